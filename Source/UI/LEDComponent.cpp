/*
 * Decodes the lit and dark lamp pictures from embedded binary data and draws the one matching the
 * on flag, stretched over the whole component.
 */
#include "LEDComponent.h"

#include "ResizableImage.h"

#include <BinaryData.h>

juce::Image LEDComponent::lampPicture (bool lit)
{
    return lit ? decodePicture (BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize)
               : decodePicture (BinaryData::lamp_off_png, BinaryData::lamp_off_pngSize);
}

LEDComponent::LEDComponent() : onImage (lampPicture (true)), offImage (lampPicture (false))
{
}

void LEDComponent::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    repaint();
}

void LEDComponent::paint (juce::Graphics& g)
{
    // stretchToFit ignores the picture's aspect ratio; false draws the image in its own colours
    // instead of filling its alpha with the current brush.
    g.drawImageWithin (on ? onImage : offImage, 0, 0, getWidth(), getHeight(),
                       juce::RectanglePlacement::stretchToFit, false);
}
