/*
 * Fills the whole component with its stored colour and hands each press to onClick when one is
 * set.
 */
#include "UI/ColouredComponent.h"

void ColouredComponent::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void ColouredComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

void ColouredComponent::mouseDown (const juce::MouseEvent& e)
{
    // With no handler set, a press does nothing.
    if (onClick)
        onClick (e);
}
