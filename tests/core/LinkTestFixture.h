#pragma once

// The real synth model against the emulated instrument on in-memory ports, for the
// end-to-end and storm suites of the live link.

#include "EmulatedInstrument.h"
#include "LinkTimings.h"
#include "SynthTestFixture.h"

#include "AppConstants.h"
#include "ProgramData.h"

namespace link_testing
{
using synth_testing::Bytes;

const juce::String kInstrumentName = "Sorvanta12";
constexpr int kShortScanIntervalMs = 20;

class LinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument = std::make_unique<EmulatedInstrument> (ports, kInstrumentName);
        synth = std::make_unique<Vesk12Synth> (ports);
        saveNames ({}, {}); // nothing left over from another test of this process
    }

    void TearDown() override
    {
        saveNames ({}, {});
        synth.reset();
        instrument.reset();
        setConnectedModelIndex (kUnknownModelIndex); // process-wide
    }

    void saveNames (const juce::String& input, const juce::String& output)
    {
        synth->getUserDefaults().set (MidiInputDeviceUserDefaultsKey, input);
        synth->getUserDefaults().set (MidiOutputDeviceUserDefaultsKey, output);
    }

    /** Opens both ports as the connection page does (without saving); the handshake starts. */
    void openByName()
    {
        synth->setInputDeviceByName (kInstrumentName, false);
        synth->setOutputDeviceByName (kInstrumentName, false);
    }

    void connect()
    {
        openByName();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settle();
    }

    /** Waits until every reply on its way has been handled and handling sent nothing new:
        the instrument answers while it is sent to, so once a round of handling sends
        nothing, nothing more is coming. */
    void settle()
    {
        for (;;)
        {
            const auto before = instrument->getReceived().size();
            ASSERT_TRUE (ports->waitUntilDelivered());
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumIncomingMessages() == 0; }));
            if (instrument->getReceived().size() == before)
                return;
        }
    }

    /** What the instrument has heard since the last clear. */
    std::vector<Bytes> heard() const { return synth_testing::bytesOf (instrument->getReceived()); }

    bool pumpUntilEmulator (const std::function<bool (InstrumentEmulator&)>& condition)
    {
        return testing_support::pumpUntil ([&] { return instrument->readEmulator (condition); });
    }

    /** The four controllers of an NRPN on a 0-based channel. */
    static std::vector<Bytes> nrpn (int channel, int number, int value)
    {
        const auto status = (std::uint8_t) (0xB0 | channel);
        return { { status, 99, (std::uint8_t) (number >> 7) }, { status, 98, (std::uint8_t) (number & 0x7F) },
                 { status, 6, (std::uint8_t) (value >> 7) }, { status, 38, (std::uint8_t) (value & 0x7F) } };
    }

    LinkTimings::ScopedOverride timings { kShortScanIntervalMs, LinkTimings::kDefaultRequestTimeoutMs };
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::unique_ptr<EmulatedInstrument> instrument;
    std::unique_ptr<Vesk12Synth> synth;
};
} // namespace link_testing
