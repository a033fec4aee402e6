/*
 * Lays out a level bar: the track fills the control area and the fill covers the value's share of
 * it, from the bottom when vertical, else from the left.
 */
#include "UI/ResizableImageSlider.h"

ResizableImageSlider::ResizableImageSlider()
{
    addAndMakeVisible (track);
    addAndMakeVisible (fill);
}

void ResizableImageSlider::setFillImage (const void* data, int size, ResizableImage::Insets insets)
{
    // Null data hides the fill and leaves its previous picture in place.
    if (data == nullptr)
    {
        fill.setVisible (false);
        return;
    }

    fill.setImage (data, size, insets);
    fill.setVisible (true);
}

void ResizableImageSlider::layoutControl (juce::Rectangle<int> a)
{
    track.setBounds (a);
    const float v = getNormalisedValue();

    if (isVertical())
    {
        const int h = static_cast<int> (static_cast<float> (a.getHeight()) * v);
        fill.setBounds (a.getX(), a.getBottom() - h, a.getWidth(), h);
    }
    else
    {
        const int w = static_cast<int> (static_cast<float> (a.getWidth()) * v);
        fill.setBounds (a.getX(), a.getY(), w, a.getHeight());
    }
}
