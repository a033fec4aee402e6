#pragma once

#include "Binding.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a toggle button equal to one parameter: on for any value but 0. A click sends
    the opposite of the button's state and toggles the button; the binding does the
    toggling, so a bound button must not toggle itself on a click (the two flips would
    cancel). Made, clicked and destroyed on the message thread, before the button goes;
    parameterValueChanged may come from any thread and takes the message-manager lock. */
class ButtonBinding : public Binding,
                      public juce::Button::Listener
{
public:
    ButtonBinding (Vesk12Synth* synth, int parameterNumber, juce::Button* button);
    ~ButtonBinding() override;

    void parameterValueChanged (std::uint16_t value) override;
    void buttonClicked (juce::Button* clicked) override;

private:
    juce::Button* const button;
};
