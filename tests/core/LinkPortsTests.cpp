// Ports by position and by name, the AppNotifyResponse in its corners, the interface
// types and the inert network session host.
#include "LinkTestFixture.h"

#include "InstrumentMessages.h"

using namespace synth_testing;
using namespace link_testing;
using testing_support::CapturingLogger;

namespace
{
class LinkPorts : public LinkFixture
{
protected:
    static juce::MidiMessage appNotifyResponse (std::uint8_t id, std::uint8_t rx, std::uint8_t tx, std::uint8_t interface,
                                                std::uint8_t bank, std::uint8_t program)
    {
        return messageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x10, 0x00, rx, tx, interface, bank, program, 0xF7 });
    }

    /** An Identity Reply makes the model send AppNotify, which the instrument leaves
        unanswered (told so beforehand); the response given answers it. */
    void answerAppNotify (const juce::MidiMessage& response)
    {
        instrument->sendToApplication (messageOf ({ 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00,
                                                    0x12, 0x00, 0x01, 0x03, 0xF7 }));
        settle();
        instrument->sendToApplication (response);
        settle();
    }
};
} // namespace

TEST_F (LinkPorts, ByNameOpensTheDeviceOfThatNameAsListedNow)
{
    // The watcher still lists a device that has gone since its last scan, so the
    // instrument's position in its list is not its position now.
    const auto other = ports->addDevicePair ("Other");
    synth->getDeviceWatcher().updateInputDevices ({ "Sorvanta12", "Other" });
    synth->getDeviceWatcher().updateOutputDevices ({ "Sorvanta12", "Other" });
    instrument->unplug();
    instrument->plugIn(); // listed again, behind "Other", under new identifiers
    const auto devices = instrument->getDevices();

    openByName();
    EXPECT_TRUE (ports->isInputStarted (devices.input.identifier));
    EXPECT_TRUE (ports->isOutputOpen (devices.output.identifier));
    EXPECT_FALSE (ports->isInputOpen (other.input.identifier));
    EXPECT_FALSE (ports->isOutputOpen (other.output.identifier));
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);

    // A name not listed now closes the port.
    synth->setInputDeviceByName ("Gone", false);
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
}

TEST_F (LinkPorts, ByPositionSavesOnlyWhatOpened)
{
    CapturingLogger logger;
    ActionRecorder recorder (*synth);
    ports->addDevicePair ("Other"); // listed behind the instrument
    // After the first scan no scan changes anything (and reopens nothing) here.
    ASSERT_TRUE (testing_support::pumpUntil ([&] {
        auto& watcher = synth->getDeviceWatcher();
        return watcher.getInputDevices().size() == 2 && watcher.getOutputDevices().size() == 2;
    }));

    synth->setInputDevice (1, true);
    synth->setOutputDevice (0, true);
    EXPECT_EQ (synth->getInputDeviceName(), "Other");
    EXPECT_EQ (synth->getOutputDeviceName(), kInstrumentName);
    EXPECT_EQ (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey), "Other");
    EXPECT_EQ (synth->getUserDefaults().get (MidiOutputDeviceUserDefaultsKey), kInstrumentName);
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (SynthConnectedDevicesChangeMessageID), 2);

    // A position that does not exist, and a device that refuses: logged, disconnected,
    // nothing saved, nothing broadcast.
    recorder.received.clear();
    synth->setInputDevice (2, true);
    ports->setRefusesToOpen (instrument->getDevices().output.identifier, true);
    synth->setOutputDevice (0, true);
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_FALSE (synth->isMidiOutputOpen());
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_EQ (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey), "Other");
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (SynthConnectedDevicesChangeMessageID), 0);
    const auto lines = logger.lines().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("Midi Input device is nullptr"));
    EXPECT_TRUE (lines.contains ("Midi Output device is nullptr"));

    // Closing is the negative position: it broadcasts.
    synth->setOutputDevice (-1, false);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (SynthConnectedDevicesChangeMessageID), 1);
}

TEST_F (LinkPorts, SavedPortsReconnectWithALogLine)
{
    CapturingLogger logger;
    saveNames (kInstrumentName, kInstrumentName);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith ("Attempting to reconnect input to Sorvanta12")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("Attempting to reconnect output to Sorvanta12")) << lines[1];

    // An open port is never replaced, not even by the saved device appearing.
    synth->getUserDefaults().set (MidiInputDeviceUserDefaultsKey, "Other");
    synth->getDeviceWatcher().updateInputDevices ({ "Sorvanta12", "Other" });
    EXPECT_EQ (synth->getInputDeviceName(), kInstrumentName);
}

TEST_F (LinkPorts, AListenerJoiningWithNotifyMakesTheModelReopenItsSavedPorts)
{
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getDeviceWatcher().getOutputDevices().size() == 1; }));
    EXPECT_FALSE (synth->isMidiInputOpen()) << "nothing saved yet";

    // Every registered listener, the model included, hears that all present devices were added.
    saveNames (kInstrumentName, kInstrumentName);
    ConnectedMidiDeviceWatcher::Listener page;
    synth->getDeviceWatcher().addListener (&page, true);
    EXPECT_TRUE (synth->isMidiInputOpen());
    EXPECT_TRUE (synth->isMidiOutputOpen());
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    synth->getDeviceWatcher().removeListener (&page);
}

TEST_F (LinkPorts, AppNotifyResponseInItsCorners)
{
    // Only the input open: nothing can be connected.
    synth->setInputDeviceByName (kInstrumentName, false);
    instrument->sendToApplication (appNotifyResponse (4, 7, 8, 0, 3, 9));
    settle();
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_EQ (synth->getDeviceId(), 0);

    // Waiting for the Identity Reply: a response to no AppNotify of this handshake (one
    // left over from an earlier handshake or link) connects nothing.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.setIdentityReplyFault (InstrumentEmulator::ReplyFault::Silent); });
    synth->setOutputDeviceByName (kInstrumentName, false);
    settle();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    instrument->sendToApplication (appNotifyResponse (4, 7, 8, 0, 3, 9));
    settle();
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    EXPECT_EQ (synth->getDeviceId(), 0);

    // The answer to this handshake's AppNotify connects: channels, device id, bank and program.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.setIdentityReplyFault (InstrumentEmulator::ReplyFault::None);
        e.setReplyFault (SysexCommand::AppNotify, InstrumentEmulator::ReplyFault::Silent);
    });
    answerAppNotify (appNotifyResponse (4, 7, 8, 0, 3, 9));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    EXPECT_EQ (synth->getDeviceId(), 4);
    EXPECT_EQ (synth->getInterfaceType(), MidiInterfaceType::Midi);
    EXPECT_EQ (synth->getParameter (304), 7);
    EXPECT_EQ (synth->getParameter (305), 8);
    EXPECT_EQ (synth->rxChannel(), 6);
    EXPECT_EQ (synth->txChannel(), 7);
    EXPECT_EQ (synth->getCurrentBank(), 3);
    EXPECT_EQ (synth->getCurrentProgram(), 9);

    // Unasked while connected: nothing changes, nothing is sent.
    instrument->clearReceived();
    instrument->sendToApplication (appNotifyResponse (5, 2, 2, 1, 1, 1));
    settle();
    EXPECT_TRUE (heard().empty());
    EXPECT_EQ (synth->getDeviceId(), 4);
    EXPECT_EQ (synth->getInterfaceType(), MidiInterfaceType::Midi);
    EXPECT_EQ (synth->getCurrentBank(), 3);
    EXPECT_EQ (synth->getCurrentProgram(), 9);

    // WiFi keeps its channels in 319 and 320 (a Resync first: connected, another
    // Identity Reply sends no AppNotify).
    synth->startHandshake();
    answerAppNotify (appNotifyResponse (4, 2, 0, 2, 3, 9));
    settle();
    EXPECT_EQ (synth->midiInterfaceTypeString(), "WiFi");
    EXPECT_EQ (synth->getParameter (319), 2);
    EXPECT_EQ (synth->getParameter (320), 0);
    EXPECT_EQ (synth->txChannel(), 1) << "an unset transmit channel is the receive channel";

    // An interface the model does not know: logged, channel 1 both ways, "Error".
    CapturingLogger logger;
    synth->startHandshake();
    answerAppNotify (appNotifyResponse (4, 5, 5, 7, 3, 9));
    settle();
    EXPECT_EQ (synth->midiInterfaceTypeString(), "Error");
    EXPECT_EQ (synth->rxChannel(), 0);
    EXPECT_TRUE (logger.lines().joinIntoString ("\n").contains ("Attempting to use unknown midi interface type"));
}

TEST_F (LinkPorts, TheNetworkSessionHostIsInert)
{
    struct Listener : MidiSessionHost::Listener
    {
        void sessionConnected() override { ++calls; }
        void sessionDisconnected() override { ++calls; }
        int calls = 0;
    } listener;

    auto& host = synth->getMidiSessionHost();
    host.addListener (&listener);
    host.connect ("Sorvanta", "192.168.1.20", 5004);
    EXPECT_FALSE (host.isConnected());
    host.disconnect();
    EXPECT_EQ (host.normaliseAddress (" 10.0.0.1 "), " 10.0.0.1 ");
    EXPECT_EQ (listener.calls, 0);
    host.removeListener (&listener);
}
