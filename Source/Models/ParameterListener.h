#pragma once

#include <cstdint>

/** Told about every new value of one instrument parameter, addressed by its NRPN
    number. Registered with the synth model (Vesk12Synth::addParameterListener), which
    calls it on the thread that changed the parameter, as a rule the message thread. */
class ParameterListener
{
public:
    virtual ~ParameterListener() = default;

    /** The NRPN number this listener is registered under; must not change. */
    virtual int parameterNumber() const = 0;

    /** The parameter now has this value (a byte, or up to 14 bits for a value that
        arrived from the instrument). */
    virtual void parameterValueChanged (std::uint16_t value) = 0;
};
