#include "UI/VeskButton.h"

VeskButton::VeskButton() : juce::TextButton (juce::String()) {}

void VeskButton::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void VeskButton::setTextInsets (juce::BorderSize<int> newInsets)
{
    if (newInsets == textInsets)
        return;

    textInsets = newInsets;
    repaint();
}

juce::Rectangle<int> VeskButton::getTextArea() const
{
    return textInsets.subtractedFrom (getLocalBounds());
}
