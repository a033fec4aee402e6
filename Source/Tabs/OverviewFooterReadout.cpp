#include "Tabs/OverviewFooterReadout.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
/** The width a text's widest line takes at the height, with the margins. */
int roomFor (const juce::String& text, float height)
{
    juce::StringArray lines;
    lines.addLines (text);
    float width = 0.0f;
    for (const auto& line : lines)
        width = juce::jmax (width, juce::Font (height).getStringWidthFloat (line));
    return static_cast<int> (std::ceil (width)) + 2 * OverviewFooterReadout::valueTextMargin;
}

/** The title wraps at blanks: only its widest word must fit across. */
juce::String wordPerLine (const juce::String& text)
{
    return text.replaceCharacter (' ', '\n');
}

/** A title above its value has the readout's width: one line. */
juce::String oneLine (const juce::String& text)
{
    return text.replaceCharacter ('\n', ' ');
}

/** The height a label of the height leaves its text. */
int textHeightIn (int labelHeight)
{
    return labelHeight - 2 * OverviewFooterReadout::valueTextBorder;
}

/** The largest font, from the usual height down to the smallest, at which the text fits
    the label across and its lines fit it down. */
juce::Font fittedFont (const juce::String& text, juce::Rectangle<int> label)
{
    juce::StringArray lines;
    lines.addLines (text);
    const auto room = static_cast<float> (textHeightIn (label.getHeight()));
    const auto tooHigh = [room, count = static_cast<float> (lines.size())] (float height) { return count * height > room; };

    float height = OverviewFooterReadout::fontHeight;
    while (height > OverviewFooterReadout::minimumValueFontHeight
           && (roomFor (text, height) > label.getWidth() || tooHigh (height)))
        height -= 0.5f;
    return juce::Font (height);
}

ResizableImage footerPicture (const void* data, int size)
{
    constexpr int i = OverviewFooterReadout::pictureInset;
    ResizableImage image;
    image.setImage (data, size, i, i, i, i);
    return image;
}
} // namespace

OverviewFooterReadout::OverviewFooterReadout()
    : Vesk12ControlComponent<unsigned char> ((unsigned char) 0, (unsigned char) 255, (unsigned char) 0)
{
    for (auto* label : { &titleLabel, &valueLabel })
    {
        label->setFont (juce::Font (fontHeight));
        label->setJustificationType (juce::Justification::centred);
        // The fitting above leaves the text these margins, not the label's usual wider ones.
        label->setBorderSize (juce::BorderSize<int> (valueTextBorder, valueTextMargin, valueTextBorder, valueTextMargin));
        addAndMakeVisible (*label);
    }

    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setBackgroundImage (footerPicture (BinaryData::footer_effects_background_png,
                                                  BinaryData::footer_effects_background_pngSize));

    // A summary: clicks go to nothing here.
    setInterceptsMouseClicks (false, false);

    lit = false;
    applyLook();
}

OverviewFooterReadout::~OverviewFooterReadout() = default;

void OverviewFooterReadout::setTitle (const juce::String& text)
{
    titleLabel.setText (text, juce::dontSendNotification);
    layOutLabels();
}

void OverviewFooterReadout::setLit (bool shouldBeLit)
{
    if (shouldBeLit == lit)
        return;

    lit = shouldBeLit;
    applyLook();
}

void OverviewFooterReadout::applyLook()
{
    // Black text needs the amber face and white text the dark one; the other pairing would
    // leave the text unreadable.
    if (lit)
        valueLabel.setBackgroundImage (footerPicture (BinaryData::footer_segment_selected_png,
                                                      BinaryData::footer_segment_selected_pngSize));
    else
        valueLabel.setBackgroundImage (footerPicture (BinaryData::footer_segment_unselected_png,
                                                      BinaryData::footer_segment_unselected_pngSize));

    valueLabel.setColour (juce::Label::textColourId, lit ? juce::Colours::black : juce::Colours::white);
    valueLabel.repaint();
}

void OverviewFooterReadout::valueChanged()
{
    const auto value = getValue();
    const auto range = getRange();
    valueLabel.setText (valueMapper.getText (value, getNormalisedValue()), juce::dontSendNotification);
    setLit (value == 1 && range.getEnd() == 1);
    layOutLabels();
}

int OverviewFooterReadout::valueWidthFor (int width, const juce::String& title, const juce::String& value)
{
    const int shared = static_cast<int> (valueWidthShare * static_cast<float> (width));
    const int needed = roomFor (value, minimumValueFontHeight);
    if (needed <= shared)
        return shared;
    return juce::jmax (shared, juce::jmin (needed, width - roomFor (wordPerLine (title), minimumValueFontHeight)));
}

OverviewFooterReadout::Layout OverviewFooterReadout::layoutFor (juce::Rectangle<int> bounds, const juce::String& title,
                                                                const juce::String& value)
{
    const int width = bounds.getWidth();
    const int valueWidth = valueWidthFor (width, title, value);
    // Beside the title a value may wrap at its blanks; above it, it has the whole width.
    const bool wordTooWide = roomFor (wordPerLine (value), minimumValueFontHeight) > valueWidth;
    const bool fitsAcross = roomFor (value, minimumValueFontHeight) <= width;
    const bool halvesHighEnough = textHeightIn (bounds.getHeight() / 2) >= static_cast<int> (minimumValueFontHeight);

    Layout layout;
    if (wordTooWide && fitsAcross && halvesHighEnough)
    {
        layout.stacked = true;
        layout.title = bounds.withHeight (bounds.getHeight() / 2);
        layout.value = bounds.withTrimmedTop (layout.title.getHeight());
        return layout;
    }

    layout.value = bounds.withTrimmedLeft (width - valueWidth);
    layout.title = bounds.withWidth (width - valueWidth);
    return layout;
}

void OverviewFooterReadout::layOutLabels()
{
    const auto layout = layoutFor (getLocalBounds(), titleLabel.getText(), valueLabel.getText());
    valueLabel.setBounds (layout.value);
    titleLabel.setBounds (layout.title);
    fitFonts (layout.stacked);
}

void OverviewFooterReadout::fitFonts (bool stacked)
{
    valueLabel.setFont (fittedFont (valueLabel.getText(), valueLabel.getBounds()));
    const auto title = titleLabel.getText();
    titleLabel.setFont (fittedFont (stacked ? oneLine (title) : wordPerLine (title), titleLabel.getBounds()));
}

void OverviewFooterReadout::resized()
{
    layOutLabels();
}
