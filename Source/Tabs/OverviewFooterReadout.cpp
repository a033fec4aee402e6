#include "Tabs/OverviewFooterReadout.h"

#include <BinaryData.h>

namespace
{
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
    fitValueFont();
}

void OverviewFooterReadout::fitValueFont()
{
    const int room = valueLabel.getWidth() - 2 * valueTextMargin;
    const auto text = valueLabel.getText();
    float height = fontHeight;
    while (height > minimumValueFontHeight && juce::Font (height).getStringWidthFloat (text) > static_cast<float> (room))
        height -= 0.5f;
    valueLabel.setFont (juce::Font (height));
}

void OverviewFooterReadout::resized()
{
    const auto bounds = getLocalBounds();
    const int valueWidth = static_cast<int> (valueWidthShare * static_cast<float> (bounds.getWidth()));
    valueLabel.setBounds (bounds.withTrimmedLeft (bounds.getWidth() - valueWidth));
    titleLabel.setBounds (bounds.withWidth (bounds.getWidth() - valueWidth));
    fitValueFont();
}
