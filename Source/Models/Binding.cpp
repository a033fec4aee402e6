/*
 * Ties a binding's registration with the synth model to its own lifetime.
 */
#include "Binding.h"

#include "Vesk12Synth.h"

Binding::Binding (Vesk12Synth* synthToUse, int parameterNumberToBind)
    : synth (synthToUse), number (parameterNumberToBind)
{
    synth->addParameterListener (this);
}

Binding::~Binding()
{
    synth->removeParameterListener (this);
}
