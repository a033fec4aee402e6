#pragma once

#include "Models/ValueMapper.h"
#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImageLabel.h"

/** One labelled value of the overview footer's summaries: a caption on the dark summary
    background at the left and the value's text on a segment picture at the right. It shows
    the value of the parameter its section binds it to and never changes it. On/off
    readouts (range 0..1) light up while on.

    Message thread only. */
class OverviewFooterReadout : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr float fontHeight = 12.0f;
    /** A text too wide for its label ("UP-DOWN", "Key&Loop On") shrinks its font to fit,
        down to this height. */
    static constexpr float minimumValueFontHeight = 8.0f;
    /** Room the text leaves free on each side of the value label, for the picture's rim. */
    static constexpr int valueTextMargin = 2;
    /** Room above and below the text. */
    static constexpr int valueTextBorder = 1;
    static constexpr int pictureInset = 16;
    /** The value label's share of the width, at the right. A value text that would not fit
        it even at the smallest font takes what it needs from the title's side, as long as
        the title's text keeps room at the smallest font. */
    static constexpr float valueWidthShare = 0.4f;

    /** The width of the value label in a readout of the width, for the texts shown. */
    static int valueWidthFor (int width, const juce::String& title, const juce::String& value);

    /** Where the title and the value go. */
    struct Layout
    {
        juce::Rectangle<int> title, value;
        bool stacked = false;
    };

    /** The title at the left and the value at the right (valueWidthFor); where the value
        cannot have the room it needs at the smallest font beside the title ("AS-PLAYED" in
        a narrow window), the title goes above the value, each on a half of the height, as
        long as the halves are high enough for the smallest font. */
    static Layout layoutFor (juce::Rectangle<int> bounds, const juce::String& title, const juce::String& value);

    OverviewFooterReadout();
    ~OverviewFooterReadout() override;

    void setTitle (const juce::String& text);
    /** Lit: black text on the amber segment; unlit: white text on the dark segment. Only a
        change of state changes the look. */
    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    /** Formats the value text; set before the section binds the readout. */
    ValueMapper<unsigned char, float>& getValueMapper() noexcept { return valueMapper; }

    const ResizableImageLabel& getTitleLabel() const noexcept { return titleLabel; }
    const ResizableImageLabel& getValueLabel() const noexcept { return valueLabel; }

    /** Writes the value's text and lights the readout when an on/off value is on. */
    void valueChanged() override;
    void resized() override;

private:
    void applyLook();
    void layOutLabels();
    /** Each label's text in the largest font that fits it, down to the smallest. */
    void fitFonts (bool stacked);

    ResizableImageLabel titleLabel;
    ResizableImageLabel valueLabel;
    ValueMapper<unsigned char, float> valueMapper;
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewFooterReadout)
};
