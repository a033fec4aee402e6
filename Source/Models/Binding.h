#pragma once

#include "ParameterListener.h"

class Vesk12Synth;

/** Keeps one thing of the user interface equal to one instrument parameter. Registers
    itself with the synth model on construction and unregisters on destruction, so it
    must be destroyed before the synth model. Made and destroyed on the message thread;
    parameterValueChanged may come from any thread (subclasses take the message-manager
    lock before they touch what they bind). */
class Binding : public ParameterListener
{
public:
    Binding (Vesk12Synth* synth, int parameterNumber);
    ~Binding() override;

    int parameterNumber() const final { return number; }

protected:
    Vesk12Synth* const synth;
    const int number;

private:
    Binding (const Binding&) = delete;
    Binding& operator= (const Binding&) = delete;
};
