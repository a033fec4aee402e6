/*
 * Builds a toggle button out of a caption, a square inner button and a lamp. It copies its own
 * toggle state onto the inner button and the lamp picture on each state change. It places the
 * three pieces by the stored layout value.
 */
#include "UI/TitledIndicatorButton.h"

#include "UI/LEDComponent.h"
#include "UI/LayoutHelpers.h"

TitledIndicatorButton::TitledIndicatorButton()
{
    for (auto* child : { static_cast<juce::Component*> (&titleLabel), static_cast<juce::Component*> (&indicator),
                         static_cast<juce::Component*> (&innerButton) })
    {
        // The pieces ignore clicks, so every press reaches this button and toggles it.
        child->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (child);
    }

    // Brings the inner button and the lamp in line with the starting toggle state.
    buttonStateChanged();
}

void TitledIndicatorButton::buttonStateChanged()
{
    const bool on = getToggleState();
    innerButton.setToggleState (on, juce::dontSendNotification);

    // Decoded each time: the lamp pictures are small and this runs only on state changes.
    indicator.setImage (LEDComponent::lampPicture (on), juce::RectanglePlacement::stretchToFit);
}

void TitledIndicatorButton::setLayout (int newLayout)
{
    layout = newLayout;
    resized();
}

void TitledIndicatorButton::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    if (layout == lampAboveButton)
    {
        // With h = 40: q = 10 and s = 30, so a 30x30 button sits at the bottom right, the title
        // beside it, and a 10x10 lamp centred above the button.
        const int q = h / 4;
        const int s = h - q;
        innerButton.setBounds (w - s, h - s, s, s);
        titleLabel.setBounds (0, q, w - s, s);
        indicator.setBounds (innerButton.getBounds().getCentreX() - q / 2, 0, q, q);
    }
    else if (layout == inOneRow)
    {
        const auto [title, afterTitle] = sliceLeft (w - h - h / 4, getLocalBounds(), 0);
        const auto [buttonStrip, afterButton] = sliceLeft (h, afterTitle, 0);
        titleLabel.setBounds (title);
        innerButton.setBounds (trimRectangle (buttonStrip, h / 6));
        indicator.setBounds (centreInRect (h / 4, h / 4, afterButton));
    }
}
