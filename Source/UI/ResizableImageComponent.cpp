/*
 * Holds one ResizableImage, repainting when its picture changes and drawing it over the whole
 * local bounds.
 */
#include "ResizableImageComponent.h"

void ResizableImageComponent::setImage (const void* data, int size, int left, int right, int top, int bottom)
{
    picture.setImage (data, size, left, right, top, bottom);
    repaint();
}

void ResizableImageComponent::setImage (const void* data, int size, ResizableImage::Insets insets)
{
    picture.setImage (data, size, insets);
    repaint();
}

void ResizableImageComponent::paint (juce::Graphics& g)
{
    // isValid decodes the picture; one without pixels paints nothing.
    if (picture.isValid())
        picture.draw (g, getLocalBounds());
}
