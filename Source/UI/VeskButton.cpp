#include "UI/VeskButton.h"

VeskButton::VeskButton() : juce::TextButton (juce::String())
{
    // Nothing draws a focused button, so one that kept the focus after a click would be
    // clicked unseen by a later Return; keys belong to visible editors only.
    setWantsKeyboardFocus (false);
}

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
