#include "UI/LEDButton.h"

#include "UI/LEDComponent.h"
#include "UI/LayoutHelpers.h"

namespace
{
constexpr float lampShareOfRest = 0.5f;
}

LEDButton::LEDButton()
    : lampOn (LEDComponent::lampPicture (true)), lampOff (LEDComponent::lampPicture (false))
{
}

LEDButton::Layout LEDButton::layoutFor (juce::Rectangle<int> localBounds)
{
    const int h = localBounds.getHeight();
    Layout layout;
    layout.button = { 0, 0, h, h };
    layout.rest = localBounds.withTrimmedLeft (h);
    const int s = static_cast<int> (static_cast<float> (juce::jmin (layout.rest.getWidth(), layout.rest.getHeight())) * lampShareOfRest);
    layout.lamp = centreInRect (s, s, layout.rest);
    return layout;
}

void LEDButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto layout = layoutFor (getLocalBounds());

    // The square button is drawn by the same look-and-feel as this one: it has no parent
    // of its own to inherit it from.
    if (&innerButton.getLookAndFeel() != &getLookAndFeel())
        innerButton.setLookAndFeel (&getLookAndFeel());

    innerButton.setState (getState());
    innerButton.setToggleState (getToggleState(), juce::dontSendNotification);
    innerButton.setButtonText (getButtonText());
    innerButton.setBounds (layout.button);
    innerButton.paintEntireComponent (g, true);

    g.drawImageWithin (getToggleState() ? lampOn : lampOff, layout.lamp.getX(), layout.lamp.getY(),
                       layout.lamp.getWidth(), layout.lamp.getHeight(), juce::RectanglePlacement::stretchToFit);
}
