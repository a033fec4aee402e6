#pragma once

#include "EmulatedInstrument.h"
#include "InMemoryMidiPorts.h"
#include "VESK12Application.h"

#include <memory>

/** The application as it ships, linked to an emulated instrument instead of a MIDI
    device: the synth model's ports are in-memory ports on which the emulator shows itself
    as an input and an output named kInstrumentName. Start-up opens both by name. The user
    defaults live in a temporary file of its own, removed when the application object
    goes: whatever is chosen here, the real application's settings stay as they were.
    Message thread only (the emulator itself may be reached from any thread). */
class EmulatedApplication : public VESK12Application
{
public:
    static constexpr const char* kInstrumentName = "Sorvanta12 (emulated)";

    EmulatedApplication();
    ~EmulatedApplication() override;

    /** The application's start-up, then both emulated ports opened: the handshake starts. */
    void initialise (const juce::String& commandLine) override;

    EmulatedInstrument& getInstrument() noexcept { return *instrument; }
    InMemoryMidiPorts& getPorts() noexcept { return *ports; }

private:
    EmulatedApplication (std::shared_ptr<InMemoryMidiPorts> ports, juce::File userDefaultsFile);

    std::shared_ptr<InMemoryMidiPorts> ports;
    std::unique_ptr<EmulatedInstrument> instrument;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmulatedApplication)
};
