/*
 * Forwards each new value of one parameter to a stored function, under the message-manager lock.
 */
#include "CallbackBinding.h"

#include "Logging.h"

#include <juce_events/juce_events.h>

CallbackBinding::CallbackBinding (Vesk12Synth* synthToUse, int parameterNumberToBind, Callback callbackToCall)
    : Binding (synthToUse, parameterNumberToBind), callback (std::move (callbackToCall))
{
    VESK_LOG (LogVerbose, "CallbackBinding::CallbackBinding", "Binding NRPN %d to callback", number);
}

CallbackBinding::~CallbackBinding()
{
    VESK_LOG (LogVerbose, "CallbackBinding::~CallbackBinding", "Unbinding NRPN %d from callback", number);
}

void CallbackBinding::parameterValueChanged (std::uint16_t value)
{
    VESK_LOG (LogVerbose, "CallbackBinding::parameterValueChanged", "Binding value changed to %d", (int) value);

    // The lock is held for the whole call, so the function may touch components from whichever
    // thread changed the parameter.
    const juce::MessageManagerLock lock;
    // An empty function is allowed: the value is then only logged.
    if (callback)
        callback (value);
}
