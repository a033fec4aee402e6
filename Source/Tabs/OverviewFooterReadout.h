#pragma once

#include "Models/ValueMapper.h"
#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImageLabel.h"

#include <optional>
#include <vector>

/** One labelled value of the overview footer's summaries: a caption on the dark summary
    background at the left and the value's text on a segment picture at the right. It shows
    the value of the parameter its section binds it to and never changes it. On/off
    readouts (range 0..1) light up while on.

    Its texts are never drawn lower than the legible height: where the title and the value
    do not both fit beside each other, the title goes above the value; where that does not
    fit either, a shorter form of the value is tried, and last the value is shown alone
    (a small window leaves the title out).

    Message thread only. */
class OverviewFooterReadout : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr float fontHeight = 12.0f;
    /** Room the text leaves free on each side of a label, for the picture's rim. */
    static constexpr int valueTextMargin = 2;
    /** Room above and below the text. */
    static constexpr int valueTextBorder = 1;
    static constexpr int pictureInset = 16;
    /** The value label's share of the width, at the right, when the value fits it. */
    static constexpr float valueWidthShare = 0.4f;

    /** Where the title and the value go, and which form of the value is shown. */
    struct Layout
    {
        juce::Rectangle<int> title, value;
        bool stacked = false;
        bool titleShown = true;
        bool valueShown = true;
        int valueForm = 0;
    };

    /** The first arrangement, in this order, in which the title and a form of the value
        (the full text first, then the shorter ones) both fit: side by side, the value at
        its share of the width or the room it needs; the title above the value, each on a
        half of the height; the value alone, in its shortest form that fits. A form with a
        shorter one after it needs the usual font for both texts, the shortest the legible
        height, so that a growing readout never shows a shorter form or a lower text. Neither
        is shown when no form of the value fits the whole readout. */
    static Layout layoutFor (juce::Rectangle<int> bounds, const juce::String& title, const juce::StringArray& valueForms);

    /** The largest font from fontHeight down to the legible height, in half pixels, at which
        the text is drawn whole in a label of these bounds; none (0) when it is not. */
    static float fittedFontHeight (const juce::String& text, juce::Rectangle<int> label);

    OverviewFooterReadout();
    ~OverviewFooterReadout() override;

    void setTitle (const juce::String& text);
    /** Shorter forms of the value's texts, by value from the start of the range, for a
        readout too small for the full ones; an empty entry has none. */
    void setShortValueTexts (std::vector<juce::String> texts);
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
    /** The value's text and its shorter form, if it has one. */
    juce::StringArray valueForms() const;

    /** What a layout depends on: the same again gives the same layout. */
    struct LayoutInputs
    {
        juce::Rectangle<int> bounds;
        juce::String title;
        juce::StringArray valueForms;

        bool operator== (const LayoutInputs& other) const
        {
            return bounds == other.bounds && title == other.title && valueForms == other.valueForms;
        }
    };

    ResizableImageLabel titleLabel;
    ResizableImageLabel valueLabel;
    ValueMapper<unsigned char, float> valueMapper;
    std::vector<juce::String> shortValueTexts;
    /** The inputs of the layout the labels show; none before the first. */
    std::optional<LayoutInputs> laidOutFor;
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewFooterReadout)
};
