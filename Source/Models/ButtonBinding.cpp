#include "ButtonBinding.h"

#include "Logging.h"
#include "Vesk12Synth.h"

ButtonBinding::ButtonBinding (Vesk12Synth* synthToUse, int parameterNumberToBind, juce::Button* buttonToBind)
    : Binding (synthToUse, parameterNumberToBind), button (buttonToBind)
{
    jassert (button != nullptr);
    VESK_LOG (LogVerbose, "ButtonBinding::ButtonBinding", "Binding NRPN %d to Button %s (0x%x)",
              number, button->getName().toRawUTF8(), logAddress (button));
    button->addListener (this);
}

ButtonBinding::~ButtonBinding()
{
    VESK_LOG (LogVerbose, "ButtonBinding::~ButtonBinding", "Unbinding NRPN %d from Button %s (0x%x)",
              number, button->getName().toRawUTF8(), logAddress (button));
    button->removeListener (this);
}

void ButtonBinding::parameterValueChanged (std::uint16_t value)
{
    VESK_LOG (LogVerbose, "ButtonBinding::parameterValueChanged", "Binding value changed to %d", (int) value);

    const juce::MessageManagerLock lock;
    button->setToggleState (value != 0, juce::dontSendNotification);
}

void ButtonBinding::buttonClicked (juce::Button*)
{
    // Not taken without a linked instrument: the button keeps showing the held value.
    if (! synth->takesEdits())
    {
        synth->updateListenerWithLocalData (*this);
        return;
    }

    const bool wasOn = button->getToggleState();
    synth->setParameter (number, wasOn ? 0 : 1, true);
    // Also when the number has no byte and nothing was sent: the click still shows.
    button->setToggleState (! wasOn, juce::dontSendNotification);
}

//==============================================================================
// The factory sits with the class it makes, away from the synth model's own files.
std::shared_ptr<Binding> Vesk12Synth::bindButton (int number, juce::Button* button)
{
    auto binding = std::make_shared<ButtonBinding> (this, number, button);
    updateListenerWithLocalData (*binding);
    return binding;
}
