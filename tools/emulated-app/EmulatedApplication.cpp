#include "EmulatedApplication.h"

#include "Vesk12Synth.h"

EmulatedApplication::EmulatedApplication() : EmulatedApplication (std::make_shared<InMemoryMidiPorts>())
{
}

EmulatedApplication::EmulatedApplication (std::shared_ptr<InMemoryMidiPorts> inMemoryPorts)
    : VESK12Application (inMemoryPorts),
      ports (inMemoryPorts),
      instrument (std::make_unique<EmulatedInstrument> (inMemoryPorts, kInstrumentName))
{
}

// The synth model is gone by now (shutdown); the instrument goes before its ports.
EmulatedApplication::~EmulatedApplication() = default;

void EmulatedApplication::initialise (const juce::String& commandLine)
{
    VESK12Application::initialise (commandLine);

    // Not saved: the ports chosen in the real application stay its defaults.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        synth->setInputDeviceByName (kInstrumentName, false);
        synth->setOutputDeviceByName (kInstrumentName, false);
    }
}
