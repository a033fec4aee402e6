/*
 * Stores a selected flag and two pictures for the look-and-feel to draw, repainting when either
 * changes; the constructor sets centred text at fontHeight.
 */
#include "UI/SelectableLabel.h"

SelectableLabel::SelectableLabel()
{
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (fontHeight));
}

void SelectableLabel::setSelected (bool shouldBeSelected)
{
    if (shouldBeSelected == selected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void SelectableLabel::setImages (const ResizableImage& newSelectedImage, const ResizableImage& newUnselectedImage)
{
    selectedImage = newSelectedImage;
    unselectedImage = newUnselectedImage;
    repaint();
}
