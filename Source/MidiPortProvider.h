#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The narrow seam through which the synth model reaches MIDI ports. Production uses
// JuceMidiPortProvider (the operating system's devices); tests and the instrument
// emulator plug in in-memory ports. Devices are named by juce::MidiDeviceInfo
// (name and identifier) and opened by identifier.

/** An open MIDI input. Between start() and stop() it hands every complete message
    to its callback on a thread of its own (never the message thread). Any thread may
    call it; once stop() has returned no callback is running and none will start. The
    destructor stops the port. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/** An open MIDI output. sendMessageNow may be called from any thread, but callers
    serialise their calls (the synth model sends under its send lock). Closing the
    port is destroying it. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

/** Lists and opens MIDI devices. Listing may be called from any thread (the device
    scan runs on a worker); opening runs on the message thread. */
class MidiPortProvider
{
public:
    virtual ~MidiPortProvider() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;

    /** Opens the input with this identifier; the port is not started yet. The callback
        must outlive the port. Returns null when the device is absent or refuses. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                                      juce::MidiInputCallback& callback) = 0;

    /** Opens the output with this identifier, or returns null. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;

    /** Names the set of devices listed here: ports of the same identifiers in the same
        scope are the same devices, whichever process opens them. The operating system's
        devices are one set for the whole machine, the empty scope. */
    virtual juce::String getDeviceScope() const { return {}; }
};
