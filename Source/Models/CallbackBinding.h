#pragma once

#include "Binding.h"

#include <functional>

/** A binding that calls a function with every new value of its parameter. The function
    runs under the message-manager lock, on the thread that changed the parameter. */
class CallbackBinding : public Binding
{
public:
    using Callback = std::function<void (std::uint16_t)>;

    CallbackBinding (Vesk12Synth* synth, int parameterNumber, Callback callback);
    ~CallbackBinding() override;

    void parameterValueChanged (std::uint16_t value) override;

private:
    Callback callback;
};
