#pragma once

// A real Vesk12Synth wired to in-memory ports, for the synth-model suites.

#include "InMemoryMidiPorts.h"
#include "Models/Bindings.h"
#include "Vesk12Synth.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace synth_testing
{
using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return Bytes (data, data + message.getRawDataSize());
}

inline std::vector<Bytes> bytesOf (const std::vector<juce::MidiMessage>& messages)
{
    std::vector<Bytes> result;
    for (const auto& m : messages)
        result.push_back (bytesOf (m));
    return result;
}

/** The messages that are not system exclusive: what a test sent itself, without the
    requests that reaching the connected state adds. */
inline std::vector<Bytes> channelMessagesOf (const std::vector<Bytes>& messages)
{
    std::vector<Bytes> result;
    for (const auto& m : messages)
        if (! m.empty() && m.front() != 0xF0)
            result.push_back (m);
    return result;
}

inline juce::MidiMessage messageOf (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

/** Records the action messages of a broadcaster, on the message thread. */
class ActionRecorder : public juce::ActionListener
{
public:
    explicit ActionRecorder (juce::ActionBroadcaster& b) : broadcaster (b) { broadcaster.addActionListener (this); }
    ~ActionRecorder() override { broadcaster.removeActionListener (this); }

    void actionListenerCallback (const juce::String& message) override { received.add (message); }

    int count (const juce::String& message) const
    {
        int n = 0;
        for (auto& m : received)
            n += (m == message) ? 1 : 0;
        return n;
    }

    /** Lets the asynchronous broadcasts sent so far arrive. */
    static void flush() { testing_support::pumpFor (20); }

    juce::StringArray received;

private:
    juce::ActionBroadcaster& broadcaster;
};

class SynthFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ports = std::make_shared<InMemoryMidiPorts>();
        device = ports->addDevicePair ("Sorvanta12");
        synth = std::make_unique<Vesk12Synth> (ports);
    }

    void TearDown() override
    {
        synth.reset();
        ports.reset();
    }

    void openPorts()
    {
        ASSERT_TRUE (synth->openMidiInput (device.input.identifier));
        ASSERT_TRUE (synth->openMidiOutput (device.output.identifier));
    }

    /** Opens the ports and raises the link straight to the connected state. */
    void connect()
    {
        openPorts();
        synth->setConnectionState (ConnectionState::Connected);
        ports->clearSent (device.output.identifier);
    }

    /** Sends the messages from the instrument's side and waits until the synth model's
        tick has handled every one of them. */
    void receive (const std::vector<Bytes>& messages)
    {
        for (const auto& bytes : messages)
            ports->deliver (device.input.identifier, messageOf (bytes));
        ASSERT_TRUE (ports->waitUntilDelivered());
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return synth->getNumIncomingMessages() == 0; }));
    }

    std::vector<Bytes> sent() const { return bytesOf (ports->getSent (device.output.identifier)); }
    void clearSent() { ports->clearSent (device.output.identifier); }

    /** The four controllers of an NRPN as the application sends them. */
    static std::vector<Bytes> nrpn (int channel, int number, int value)
    {
        const auto status = (std::uint8_t) (0xB0 | channel);
        return { { status, 99, (std::uint8_t) (number >> 7) },
                 { status, 98, (std::uint8_t) (number & 0x7F) },
                 { status, 6, (std::uint8_t) (value >> 7) },
                 { status, 38, (std::uint8_t) (value & 0x7F) } };
    }

    std::shared_ptr<InMemoryMidiPorts> ports;
    InMemoryMidiPorts::DevicePair device;
    std::unique_ptr<Vesk12Synth> synth;
};

/** A listener that records every value it is given. */
class RecordingListener : public ParameterListener
{
public:
    explicit RecordingListener (int n) : number (n) {}
    int parameterNumber() const override { return number; }
    void parameterValueChanged (std::uint16_t value) override
    {
        values.push_back (value);
        if (onChange)
            onChange (value);
    }

    int number;
    std::vector<std::uint16_t> values;
    std::function<void (std::uint16_t)> onChange;
};
} // namespace synth_testing
