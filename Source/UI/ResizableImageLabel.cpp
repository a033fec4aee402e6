/*
 * Sets centred text at a fixed height over a transparent background, and repaints when the
 * background picture changes.
 */
#include "UI/ResizableImageLabel.h"

ResizableImageLabel::ResizableImageLabel()
{
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (fontHeight));
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void ResizableImageLabel::setBackgroundImage (const ResizableImage& newImage)
{
    backgroundImage = newImage;
    repaint();
}
