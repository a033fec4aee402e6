/*
 * Works out font heights at which text fits. One-line fits are measured with the default typeface,
 * starting from a proportional guess and stepping down by half a pixel. Wrapped fits are tried
 * through the look-and-feel's own layout. A label's size comes from its widest text at the legible
 * height.
 */
#include "UI/FittedFont.h"

#include "UI/TextSizingGroup.h"

#include <cmath>

float fittedFontHeight (const juce::String& text, int width, float largest, float smallest)
{
    constexpr float step = 0.5f;
    // An empty width, an inverted range or a non-positive smallest gives 0, the same answer as
    // text that never fits.
    if (width <= 0 || largest < smallest || smallest <= 0.0f)
        return 0.0f;

    // Widths grow with the height: start from the proportional guess and step down from
    // there, since hinting and kerning do not scale exactly.
    const float widthAtLargest = juce::Font (largest).getStringWidthFloat (text);
    float height = largest;
    // Example: largest 20, width 100, measured width 160 gives 20 × 100 / 160 = 12.5, already on
    // the half-pixel grid, so the search starts at 12.5 rather than 20.
    if (widthAtLargest > (float) width)
        height = juce::jmax (smallest, std::floor (largest * (float) width / widthAtLargest / step) * step);

    for (; height >= smallest; height -= step)
        if (juce::Font (height).getStringWidthFloat (text) <= (float) width)
            return height;

    return 0.0f;
}

void fitLabelFont (juce::Label& label, float largest, float smallest)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const float height = fittedFontHeight (label.getText(), area.getWidth(), juce::jmin (largest, (float) area.getHeight()), smallest);
    if (height > 0.0f && label.getFont().getHeight() != height)
        label.setFont (label.getFont().withHeight (height));
}

float fittedWrappedFontHeight (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, float largest,
                               float smallest, Vesk12LookAndFeel::Blanks blanks)
{
    constexpr float step = 0.5f;
    // The loop tries heights down from this start, largest first, and stops at the first whose
    // layout fits.
    float height = juce::jmax (smallest, juce::jmin (largest, (float) area.getHeight()));
    for (; height > smallest; height -= step)
        if (Vesk12LookAndFeel::layOutText (text, font.withHeight (height), area, blanks).fits())
            break;
    return height;
}

juce::Point<int> legibleLabelSizeFor (const std::vector<juce::String>& texts, int border)
{
    const juce::Font font (legibleTextHeight);
    int widest = 0;
    for (const auto& text : texts)
        widest = juce::jmax (widest, font.getStringWidth (text));
    return { widest + 1 + 2 * border, static_cast<int> (legibleTextHeight) + 1 + 2 * border };
}
