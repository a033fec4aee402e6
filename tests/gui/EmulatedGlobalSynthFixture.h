#pragma once

// The global synth model linked to the emulated instrument through a real handshake, for
// page tests that watch what reaches the instrument and what the connected model changes.

#include "EmulatedInstrument.h"
#include "InMemoryMidiPorts.h"
#include "LinkTimings.h"
#include "Models/VersionNumber.h"
#include "AppConstants.h"
#include "ProgramData.h"
#include "Vesk12Synth.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace settings_testing
{
class EmulatedGlobalSynthFixture : public ::testing::Test
{
protected:
    static constexpr int kShortScanIntervalMs = 20;

    void SetUp() override
    {
        ports = std::make_shared<InMemoryMidiPorts>();
        instrument = std::make_unique<EmulatedInstrument> (ports, "Sorvanta12");
        Vesk12Synth::createInstance (ports);
        synth = Vesk12Synth::getInstance();
        ASSERT_NE (synth, nullptr);
        saveNames ({}); // nothing left over from another test of this process
    }

    void TearDown() override
    {
        saveNames ({});
        synth = nullptr;
        Vesk12Synth::deleteInstance();
        testing_support::pumpFor (5); // posted calls of the model's last tick
        instrument.reset();
        setConnectedModelIndex (kUnknownModelIndex); // process-wide
    }

    void saveNames (const juce::String& name)
    {
        synth->getUserDefaults().set (MidiInputDeviceUserDefaultsKey, name);
        synth->getUserDefaults().set (MidiOutputDeviceUserDefaultsKey, name);
    }

    /** The instrument reports this model index in its firmware-version reply. */
    void setInstrumentModel (int modelIndex)
    {
        instrument->withEmulator ([modelIndex] (InstrumentEmulator& e) {
            e.state().firmwareVersion[kFirmwareModelIndexOffset] = (std::uint8_t) modelIndex;
        });
    }

    /** Opens both ports, waits for the handshake and for every reply of the connection. */
    void connect()
    {
        synth->setInputDeviceByName (instrument->getName(), false);
        synth->setOutputDeviceByName (instrument->getName(), false);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settle();
    }

    /** Waits until every reply on its way has been handled and handling sent nothing new,
        then lets the model's action messages arrive. */
    void settle()
    {
        for (;;)
        {
            const auto before = instrument->getReceived().size();
            ASSERT_TRUE (ports->waitUntilDelivered());
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumIncomingMessages() == 0; }));
            if (instrument->getReceived().size() == before)
                break;
        }
        testing_support::pumpFor (5); // action messages are delivered asynchronously
    }

    /** The instrument's stored byte of a parameter. */
    int instrumentParameter (int number)
    {
        return instrument->readEmulator ([number] (InstrumentEmulator& e) {
            const auto* byte = e.state().parameter (number);
            return byte != nullptr ? (int) *byte : -1;
        });
    }

    /** Pumps until the instrument holds the value for the parameter. */
    bool instrumentReaches (int number, int value)
    {
        return testing_support::pumpUntil ([&] { return instrumentParameter (number) == value; });
    }

    LinkTimings::ScopedOverride timings { kShortScanIntervalMs, LinkTimings::kDefaultRequestTimeoutMs };
    std::shared_ptr<InMemoryMidiPorts> ports;
    std::unique_ptr<EmulatedInstrument> instrument;
    Vesk12Synth* synth = nullptr;
};
} // namespace settings_testing
