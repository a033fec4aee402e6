#include "UI/SectionHeaderLabel.h"

#include "Models/NamesInText.h"
#include "UI/FittedFont.h"
#include "UI/Vesk12LookAndFeel.h"

#include <BinaryData.h>

namespace
{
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
    // The longest start that fits with the ellipsis: a wrapped or clipped name would show
    // its middle, cut at both sides.
    return Vesk12LookAndFeel::endedToFit (text, [&font, area] (const juce::String& shown) { return fitsOnOneLine (shown, font, area); });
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
    // Only names are shortened: one that draws nothing is shown so that it is seen.
    wholeText = names_in_text::shown (text);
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
