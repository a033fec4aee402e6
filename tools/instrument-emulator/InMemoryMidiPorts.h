#pragma once

#include "MidiPortProvider.h"

#include <functional>
#include <memory>
#include <vector>

/** MIDI devices that live in memory, for tests and the instrument emulator.

    Behaves as the operating system's devices do for the synth model: inputs and
    outputs are listed with a name and an identifier and opened by identifier; an
    open, started input hands each message to its callback on a delivery thread of
    its own ("InMemoryMidiInput"), in the order the far end delivered them; an output
    records every message sent to it and can pass each to a listener (the emulator's
    ear).

    Any thread may call every operation. */
class InMemoryMidiPorts : public MidiPortProvider
{
public:
    struct DevicePair
    {
        juce::MidiDeviceInfo input;
        juce::MidiDeviceInfo output;
    };

    /** Called on the sending thread with each message sent to an output. */
    using SendListener = std::function<void (const juce::MidiMessage&)>;

    InMemoryMidiPorts();
    ~InMemoryMidiPorts() override;

    // ---- devices
    juce::MidiDeviceInfo addInput (const juce::String& name);
    juce::MidiDeviceInfo addOutput (const juce::String& name);
    /** An input and an output of the same name, as an instrument shows itself. */
    DevicePair addDevicePair (const juce::String& name);
    /** Takes the device off the lists; a port already open stays usable. */
    void removeInput (const juce::String& identifier);
    void removeOutput (const juce::String& identifier);
    /** A refusing device is listed but cannot be opened. */
    void setRefusesToOpen (const juce::String& identifier, bool refuses);

    /** What happened to the ports, in order: "input opened", "input started", "input
        stopped", "input closed", "output opened" and "output closed", each followed by
        a blank and the device identifier. */
    std::vector<juce::String> getPortEvents() const;

    bool isInputOpen (const juce::String& identifier) const;
    bool isInputStarted (const juce::String& identifier) const;
    bool isOutputOpen (const juce::String& identifier) const;

    // ---- the far end of the inputs
    /** Queues a message for the input; it reaches the callback of every started port
        of that input on the delivery thread, and is dropped when none is started. */
    void deliver (const juce::String& inputIdentifier, const juce::MidiMessage& message);
    /** Waits until every delivered message has been handed over and no callback runs. */
    bool waitUntilDelivered (int timeoutMs = 30000) const;

    // ---- the far end of the outputs
    std::vector<juce::MidiMessage> getSent (const juce::String& outputIdentifier) const;
    void clearSent (const juce::String& outputIdentifier);
    void setSendListener (const juce::String& outputIdentifier, SendListener listener);

    // ---- MidiPortProvider
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
    /** These devices exist in this object only: two of them never share a port, whatever
        their identifiers. */
    juce::String getDeviceScope() const override { return scope; }

    struct State;

private:
    class DeliveryThread;

    const juce::String scope = "in-memory-" + juce::Uuid().toString();
    std::shared_ptr<State> state;
    std::unique_ptr<DeliveryThread> deliveryThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InMemoryMidiPorts)
};
