#include "LEDComponent.h"

#include <BinaryData.h>

LEDComponent::LEDComponent()
    : onImage (juce::ImageFileFormat::loadFrom (BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize)),
      offImage (juce::ImageFileFormat::loadFrom (BinaryData::lamp_off_png, BinaryData::lamp_off_pngSize))
{
}

void LEDComponent::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    repaint();
}

void LEDComponent::paint (juce::Graphics& g)
{
    g.drawImageWithin (on ? onImage : offImage, 0, 0, getWidth(), getHeight(),
                       juce::RectanglePlacement::stretchToFit, false);
}
