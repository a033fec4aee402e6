#include "UI/SectionHeaderLabel.h"

#include "UI/FittedFont.h"
#include "UI/Vesk12LookAndFeel.h"

#include <BinaryData.h>

namespace
{
const juce::juce_wchar kEllipsis = 0x2026;

bool fitsOnOneLine (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area)
{
    const auto layout = Vesk12LookAndFeel::layOutText (text, font, area);
    return layout.lines.size() <= 1 && layout.fits();
}
} // namespace

SectionHeaderLabel::SectionHeaderLabel()
{
    constexpr int i = pictureInset;
    setBackgroundImage (makeResizableImage (BinaryData::section_header_png, BinaryData::section_header_pngSize, i, i, i, i));
    setFont (juce::Font (fontHeight));
}

juce::String SectionHeaderLabel::shortenedToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area)
{
    if (fitsOnOneLine (text, font, area))
        return text;

    // The longest start that fits with the ellipsis: a wrapped or clipped name would show
    // its middle, cut at both sides.
    const auto withEllipsis = [&text] (int kept) { return text.substring (0, kept).trimEnd() + juce::String::charToString (kEllipsis); };
    int lo = 0;
    int hi = text.length();
    while (lo < hi)
    {
        const int mid = (lo + hi + 1) / 2;
        if (fitsOnOneLine (withEllipsis (mid), font, area))
            lo = mid;
        else
            hi = mid - 1;
    }
    return withEllipsis (lo);
}

float SectionHeaderLabel::grownFontHeight() const
{
    return juce::jmax (fontHeight, fontShare * (float) getBorderSize().subtractedFrom (getLocalBounds()).getHeight());
}

void SectionHeaderLabel::fitGrownFont (float smallest)
{
    fitLabelFont (*this, grownFontHeight(), smallest);
}

void SectionHeaderLabel::setTextShortenedToFit (const juce::String& text)
{
    wholeText = text;
    shortening = true;
    fittedText = getText();
    fitText();
}

void SectionHeaderLabel::fitText()
{
    // A text set since with setText is shown as it is.
    if (! shortening || getText() != fittedText)
    {
        shortening = false;
        return;
    }

    // Kept clear of the picture's rim at both sides.
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).reduced (shortenedTextMargin, 0);
    fittedText = area.isEmpty() ? wholeText : shortenedToFit (wholeText, getLookAndFeel().getLabelFont (*this), area);
    setText (fittedText, juce::dontSendNotification);
}

void SectionHeaderLabel::resized()
{
    ResizableImageLabel::resized();
    fitText();
}

void SectionHeaderLabel::lookAndFeelChanged()
{
    ResizableImageLabel::lookAndFeelChanged();
    fitText();
}
