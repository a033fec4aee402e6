/*
 * Shows a cycling selector: each button click moves an integer value on by one and wraps to 0
 * after the last option. valueChanged shows the matching option name on the image-backed screen
 * label. setOptions sets the value range to the option indices.
 */
#include "Tabs/ScreenSelectorControl.h"

#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

ScreenSelectorControl::ScreenSelectorControl()
    : Vesk12ControlComponent<int> (0, 0, 0)
{
    constexpr int i = pictureInset;
    screen.setBackgroundImage (makeResizableImage (BinaryData::selector_screen_png, BinaryData::selector_screen_pngSize, i, i, i, i));
    screen.setFont (juce::Font (screenFontHeight));
    screen.setColour (juce::Label::textColourId, juce::Colours::white);

    button.setClickingTogglesState (false);
    addAndMakeVisible (screen);
    addAndMakeVisible (button);
    button.addListener (this);
}

ScreenSelectorControl::~ScreenSelectorControl()
{
    button.removeListener (this);
}

void ScreenSelectorControl::setOptions (const std::vector<juce::String>& newOptions)
{
    jassert (! newOptions.empty());
    options = newOptions;
    // With one option the range is 0 .. 0, and jmax keeps the top at 0 for an empty list.
    setRange (0, juce::jmax (0, static_cast<int> (options.size()) - 1), 1);
}

void ScreenSelectorControl::resized()
{
    const auto bounds = getLocalBounds();
    // Splits the bounds side by side when the button is on the left, otherwise one above the
    // other; the button always takes the first part.
    const auto parts = arrangement == buttonLeft ? columnsScaled (bounds, 2, 1.0f) : rowsScaled (bounds, 2, 1.0f);
    button.setBounds (parts[0]);
    screen.setBounds (parts[1]);
}

void ScreenSelectorControl::valueChanged()
{
    const int value = getValue();
    // An index outside the list, such as any value while no options are set, blanks the screen.
    const bool known = value >= 0 && value < static_cast<int> (options.size());
    screen.setText (known ? options[static_cast<std::size_t> (value)] : juce::String(), juce::dontSendNotification);
}

void ScreenSelectorControl::buttonClicked (juce::Button*)
{
    // No options: nothing to step through (and nothing to divide by).
    if (options.empty())
        return;
    // With three options the value goes 0, 1, 2, then back to 0.
    setValue ((getValue() + 1) % static_cast<int> (options.size()), juce::sendNotificationSync);
}
