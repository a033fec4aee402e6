#pragma once

#include "UI/DropDownBox.h"
#include "UI/ResizableImageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The drop-down box of every page: the title on a dark frame above the current option on
    a light one, the box split into two halves. A box without a title (a sizing group leaves
    it out where it would be too small to read) gives the option the whole box. Neither
    label takes clicks, so a click anywhere opens the popup. A value beyond the options
    shows an empty text.

    Message thread only. */
class StandardDropDownBox : public DropDownBox
{
public:
    /** The texts' font in a low box, and their floor in any box. */
    static constexpr float labelFontHeight = 11.0f;
    /** A higher half takes a font of this share of its height (less where the text would
        not fit its width): the texts grow with the box. */
    static constexpr float labelFontShare = 0.6f;
    static constexpr int frameInset = 64;
    static constexpr int titleBorder = 4;
    /** Above the title only the frame's thin transparent edge: a compact section's box is
        low, and its title still reaches a readable font. */
    static constexpr int titleTopBorder = 2;

    /** The height of a titled box's upper part, the title's: half the box, but in a low box
        the room of a legible line first (its top border, the line and a pixel), as long as
        the value keeps as much below. A compact section's box is low, and a window only a
        little different would otherwise leave every title of the section out. */
    static int titleHeightFor (int boxHeight) noexcept
    {
        constexpr int legibleLine = (int) labelFontHeight + 1;
        const int titleRoom = juce::jmin (titleTopBorder + legibleLine, boxHeight - legibleLine);
        return juce::jlimit (0, juce::jmax (0, boxHeight), juce::jmax (boxHeight / 2, titleRoom));
    }

    StandardDropDownBox();
    ~StandardDropDownBox() override = default;

    /** Replaces both frames by their pictures tinted with the colour (cached per picture
        and colour). */
    void setTint (juce::Colour colour);

    ResizableImageLabel& getTitleLabel() noexcept { return titleLabel; }
    ResizableImageLabel& getValueLabel() noexcept { return valueLabel; }

    /** From then on the title keeps this font (a text sizing group's) instead of growing
        with the box. */
    void setTitleFont (const juce::Font& font) override;
    /** Where the title's text goes in its half, with or without a title now. */
    juce::Rectangle<int> getTitleTextArea() const override;
    void updateTitle() override;

    /** The range becomes 0 .. options - 1 (0 .. 0 without options); the stored value is
        not clamped, only shown again. */
    void updateOptions() override;

    void valueChanged() override;
    void resized() override;

private:
    void layOutLabels();
    void fitValueFont();

    /** The font of the share of the label's text height, at least labelFontHeight, lowered
        until each of the texts, then the last text, fits the width on one line (never below
        labelFontHeight). */
    static float grownFontHeight (const juce::Label& label, const juce::StringArray& texts, const juce::String& lastText);

    ResizableImageLabel titleLabel;
    ResizableImageLabel valueLabel;
    bool titleFontFromGroup = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardDropDownBox)
};

/** A standard box in a text sizing group is reached as a drop-down box. */
template <>
struct TextSizingMember<StandardDropDownBox> : TextSizingMember<DropDownBox>
{
};

extern template class TextSizingGroup<StandardDropDownBox>;
