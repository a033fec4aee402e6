// The live link end to end: the real synth model against the emulated instrument on
// in-memory ports, from the device scan through the handshake and the connection burst.
// Expected messages are written out byte by byte: F0, the maker's 00 3F 5A, family 20,
// device id, command, arguments, F7.
#include "LinkTestFixture.h"

#include "AppConstants.h"

namespace link_end_to_end_tests
{
using namespace synth_testing;
using namespace link_testing;

namespace
{
/** What the instrument hears when the link comes up: the handshake and the burst, each
    thing asked for once. */
std::vector<Bytes> handshakeAndBurst (std::uint8_t id, std::uint8_t bank, std::uint8_t program)
{
    return {
        { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 },                         // Device Inquiry
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x00, 0xF7 },                // AppNotify
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x0E, 0x00, 0xF7 },          // EditPatternDumpRequest (162)
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x22, 0xF7 },                // favourites (888)
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x05, 0xF7 },                // GlobalsDumpRequest (889)
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x03, 0xF7 },                // EditBufferDumpRequest
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x01, bank, program, 0xF7 }, // ProgramDumpRequest
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x73, 0xF7 },                // firmware version
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x75, 0xF7 },                // device identifier
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, id, 0x24, 0xF7 },                // category names
    };
}

const Bytes kDeviceInquiry { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };

int countOf (const std::vector<Bytes>& messages, const Bytes& wanted)
{
    return (int) std::count (messages.begin(), messages.end(), wanted);
}

class LinkEndToEnd : public LinkFixture {};
} // namespace

//==============================================================================
TEST_F (LinkEndToEnd, SavedPortsReopenAfterTheFirstScanAndTheImageFillsUp)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.state().favourites[0] = 0x01;
        e.state().uuid = { 1, 2, 3, 4, 5, 6 };
    });
    saveNames (kInstrumentName, kInstrumentName);
    ActionRecorder recorder (*synth);
    EXPECT_FALSE (synth->isMidiInputOpen()) << "nothing opens before the first scan";

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    const auto devices = instrument->getDevices();
    EXPECT_TRUE (ports->isInputStarted (devices.input.identifier));
    EXPECT_TRUE (ports->isOutputOpen (devices.output.identifier));

    // The input opened first (no output yet: no inquiry), then the output: one inquiry.
    const auto out = heard();
    EXPECT_EQ (countOf (out, kDeviceInquiry), 1);
    ASSERT_FALSE (out.empty());
    EXPECT_EQ (out.front(), kDeviceInquiry);

    // Everything the instrument holds has arrived.
    InstrumentEmulator::State expected;
    instrument->withEmulator ([&] (InstrumentEmulator& e) {
        expected.editBuffer = e.state().editBuffer;
        expected.globals = e.state().globals;
        expected.editPattern = e.state().editPattern;
        expected.firmwareVersion = e.state().firmwareVersion;
        expected.uuid = e.state().uuid;
    });
    EXPECT_EQ (synth->getEditBuffer(), expected.editBuffer);
    for (int i = 0; i < (int) kGlobalsSize; ++i)
        EXPECT_EQ (synth->getParameter (300 + i), expected.globals[(size_t) i]) << 300 + i;
    for (int i = 0; i < (int) kEditPatternSize; ++i)
        EXPECT_EQ (synth->getParameter (891 + i), expected.editPattern[(size_t) i]) << 891 + i;
    EXPECT_EQ (synth->getFirmwareVersionData(), expected.firmwareVersion);
    EXPECT_EQ (synth->getDeviceUuid(), expected.uuid);
    EXPECT_TRUE (synth->isFavourite (0, 0));
    EXPECT_FALSE (synth->isFavourite (0, 1));
    EXPECT_EQ (synth->getCategoryName (16), "USER4");
    EXPECT_EQ (getConnectedModelIndex(), 1);
    EXPECT_EQ (synth->midiInterfaceTypeString(), "USB");
    EXPECT_EQ (synth->getEditBufferName(), "Program A001    ");

    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (SynthConnectedDevicesChangeMessageID), 2);
    EXPECT_EQ (recorder.count (Vesk12SynthConnectionStateChange), 3) << "states 1, 2 and 3";
    EXPECT_EQ (recorder.count (Vesk12SynthProgramIndexChanged), 1);
    EXPECT_EQ (recorder.count (FavouritedPresetsChangedMessageID), 1);
    EXPECT_EQ (recorder.count (PresetCategoryStringsChangedMessageID), 1);
    EXPECT_EQ (recorder.count (Vesk12SynthVersionStringDataChange), 1);
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getIgnoredMessages().empty(); }))
        << "the application sent nothing the instrument could not take";
}

TEST_F (LinkEndToEnd, WithoutSavedNamesNothingOpens)
{
    ASSERT_TRUE (testing_support::pumpUntil ([&] {
        return synth->getDeviceWatcher().getOutputDevices().contains (kInstrumentName);
    }));
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_FALSE (synth->isMidiOutputOpen());
    EXPECT_TRUE (heard().empty());
}

TEST_F (LinkEndToEnd, HandshakeAndBurstInTheirExactOrder)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        auto& s = e.state();
        s.setDeviceId (3);
        s.setChannelValues (3, 5);
        s.currentBank = 2;
        s.currentProgram = 7;
        s.editBuffer[162] = 5; // another arpeggiator pattern: fetched once more
    });

    connect();

    auto expected = handshakeAndBurst (3, 2, 7);
    expected.push_back ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x0E, 0x00, 0xF7 });
    EXPECT_EQ (heard(), expected);

    EXPECT_EQ (synth->getDeviceId(), 3);
    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_EQ (synth->getCurrentProgram(), 7);
    EXPECT_EQ (synth->getInterfaceType(), MidiInterfaceType::Usb);
    EXPECT_EQ (synth->rxChannel(), 2);
    EXPECT_EQ (synth->txChannel(), 4);
}

TEST_F (LinkEndToEnd, ParametersAndProgramsCrossBothWays)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().setChannelValues (3, 5); });
    connect();
    instrument->clearReceived();

    // Application to instrument, on the receive channel.
    synth->setParameter (40, 77, true);
    ASSERT_TRUE (pumpUntilEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer[40] == 77; }));
    EXPECT_EQ (heard(), nrpn (2, 40, 77));

    // Instrument to application, on its transmit channel and on channel 16.
    instrument->frontPanelChange (41, 66);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getParameter (41) == 66; }));
    instrument->frontPanelChange (300, 2, true);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getParameter (300) == 2; }));
    settle();
    EXPECT_EQ (heard(), nrpn (2, 40, 77)) << "nothing is echoed back";

    // A program chosen on the panel: the application fetches the edit buffer and the program.
    instrument->frontPanelSelectProgram (2, 4);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getEditBufferName() == "Program C005    "; }));
    settle();
    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_EQ (synth->getCurrentProgram(), 4);
    const auto out = heard();
    ASSERT_GE (out.size(), 6u);
    EXPECT_EQ (out[4], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 }));
    EXPECT_EQ (out[5], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x02, 0x04, 0xF7 }));

    // The instrument's own triggers of 888 and 889 fetch the favourites and the globals.
    instrument->clearReceived();
    for (const auto& m : nrpn (4, 888, 1))
        instrument->sendToApplication (messageOf (m));
    for (const auto& m : nrpn (4, 889, 1))
        instrument->sendToApplication (messageOf (m));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return heard().size() >= 2; }));
    settle();
    EXPECT_EQ (heard(), (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x22, 0xF7 },
                                               { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x05, 0xF7 } }));
}

TEST_F (LinkEndToEnd, MessagesQueuedBeforeTheLinkLeaveWithTheCurrentDeviceId)
{
    // The instrument takes only messages addressed to its own id.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().setDeviceId (6); });
    instrument->setHoldReplies (true);
    openByName();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);

    synth->requestFirmwareVersion();  // built with device id 0
    synth->send (messageOf ({ 0xB0, 99, 2 }), true);
    synth->send (messageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x24, 0xF7 }), true);
    EXPECT_EQ (synth->getNumPendingMessages(), 3);
    EXPECT_EQ (heard(), (std::vector<Bytes> { kDeviceInquiry }));

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    const auto out = heard();
    ASSERT_GE (out.size(), 9u);
    EXPECT_EQ (out[1], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x06, 0x00, 0xF7 }));
    // Right after the AppNotify, in the order they were asked for: what the request
    // book takes as the order they left in. The bindings' requests follow.
    EXPECT_EQ (out[2], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x06, 0x73, 0xF7 }));
    EXPECT_EQ (out[3], (Bytes { 0xB0, 99, 2 })) << "a channel message passes unchanged";
    EXPECT_EQ (out[4], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x06, 0x24, 0xF7 }));
    EXPECT_EQ (out[8], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x06, 0x03, 0xF7 }));

    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getIgnoredMessages().empty(); }));
}

TEST_F (LinkEndToEnd, APortVanishingAndComingBack)
{
    saveNames (kInstrumentName, kInstrumentName);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    const auto before = instrument->getDevices();
    ActionRecorder recorder (*synth);

    instrument->unplug();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! synth->isMidiInputOpen() && ! synth->isMidiOutputOpen(); }));
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_EQ (synth->getInputDeviceName(), "None");
    EXPECT_EQ (synth->getNumPendingMessages(), 0);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (SynthConnectedDevicesChangeMessageID), 2);
    EXPECT_EQ (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey), kInstrumentName) << "closing saves nothing";

    synth->setParameter (40, 9, true); // dropped while disconnected
    EXPECT_EQ (synth->getNumPendingMessages(), 0);

    // Back under new identifiers: reopened by name, the handshake runs again.
    instrument->plugIn();
    const auto after = instrument->getDevices();
    ASSERT_NE (after.input.identifier, before.input.identifier);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    EXPECT_TRUE (ports->isInputStarted (after.input.identifier));
    EXPECT_TRUE (ports->isOutputOpen (after.output.identifier));
    EXPECT_EQ (heard().front(), kDeviceInquiry);
    EXPECT_EQ (countOf (heard(), kDeviceInquiry), 1);
    EXPECT_NE (synth->getParameter (40), 9) << "the edit buffer came back from the instrument";
}

TEST_F (LinkEndToEnd, WrongOrForeignIdentityReplies)
{
    using Fault = InstrumentEmulator::ReplyFault;
    struct Case
    {
        Fault fault;
        ConnectionState after;
    };
    // Another model of ours fails the handshake; another maker's device, or a reply too
    // short to read, is not our instrument and changes nothing.
    const Case cases[] = {
        { Fault::WrongModel, ConnectionState::Disconnected },
        { Fault::ForeignManufacturer, ConnectionState::DeviceInquirySent },
        { Fault::Truncated, ConnectionState::DeviceInquirySent },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.fault);
        synth->setInputDevice (-1, false);
        synth->setOutputDevice (-1, false);
        instrument->reset();
        instrument->withEmulator ([&] (InstrumentEmulator& e) { e.setIdentityReplyFault (c.fault); });
        openByName();
        settle();
        EXPECT_EQ (synth->getConnectionState(), c.after);
        EXPECT_EQ (heard(), (std::vector<Bytes> { kDeviceInquiry })) << "no AppNotify";
    }

    // While connected: the same replies arriving unasked.
    instrument->reset();
    connect();
    const struct
    {
        Bytes reply;
        ConnectionState after;
    } unasked[] = {
        { { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5B, 0x20, 0x00, 0x01, 0x00, 0x12, 0x00, 0x01, 0x03, 0xF7 },
          ConnectionState::Connected },
        { { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00, 0x12, 0x00, 0x01, 0xF7 },
          ConnectionState::Connected },
        { { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x02, 0x00, 0x12, 0x00, 0x01, 0x03, 0xF7 },
          ConnectionState::Disconnected },
    };
    for (const auto& u : unasked)
    {
        instrument->sendToApplication (messageOf (u.reply));
        settle();
        EXPECT_EQ (synth->getConnectionState(), u.after);
    }
}

TEST_F (LinkEndToEnd, AnIdentityReplyAfterAFailedHandshakeStillSendsAppNotify)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.setIdentityReplyFault (InstrumentEmulator::ReplyFault::WrongModel); });
    openByName();
    settle();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);

    // In state 0 the send step drops everything; the accepted reply must not leave the
    // link waiting in state 2 for an answer to an AppNotify that never left.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.setIdentityReplyFault (InstrumentEmulator::ReplyFault::None); });
    instrument->sendToApplication (messageOf ({ 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00,
                                                0x12, 0x00, 0x01, 0x03, 0xF7 }));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    EXPECT_EQ (heard()[1], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x00, 0xF7 }));
}

TEST_F (LinkEndToEnd, ResyncWhileConnectedRunsTheWholeHandshakeAgain)
{
    connect();
    ActionRecorder recorder (*synth);

    for (int round = 0; round < 3; ++round)
    {
        instrument->clearReceived();
        synth->startHandshake();
        EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settle();
        EXPECT_EQ (heard(), handshakeAndBurst (0, 0, 0)) << "round " << round;
    }

    // The bindings were replaced, not added: one request per trigger, one broadcast
    // per changed name byte.
    ActionRecorder::flush();
    recorder.received.clear();
    instrument->clearReceived();
    for (const auto& m : nrpn (0, 888, 1))
        instrument->sendToApplication (messageOf (m));
    instrument->frontPanelChange (223, 'Q');
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getParameter (223) == 'Q'; }));
    settle();
    EXPECT_EQ (heard(), (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x22, 0xF7 } }));
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 1);
}

TEST_F (LinkEndToEnd, ALateInstrumentIsWaitedFor)
{
    instrument->setHoldReplies (true);
    openByName();
    settle();
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent) << "no time-out, no retry";
    EXPECT_EQ (countOf (heard(), kDeviceInquiry), 1);

    // Asking again in state 1 sends the inquiry again; the state does not change.
    ActionRecorder recorder (*synth);
    synth->startHandshake();
    EXPECT_EQ (countOf (heard(), kDeviceInquiry), 2);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthConnectionStateChange), 0);

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
}

//==============================================================================
// Edits and the receive channel: the instrument takes controllers only on the channel
// it listens on, so every edit has to reach it there, whatever the link did meanwhile.

TEST_F (LinkEndToEnd, AnEditMadeWhileTheLinkComesUpIsNotTakenAndTheInstrumentsValueShows)
{
    // The handshake has no time-out: an edit waiting for it could wait for ever, shown as
    // taken. Neither a plain edit nor a change of the receive channel is taken then.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.state().setChannelValues (3, 3);
        e.state().editBuffer[223] = 'P';
    });
    instrument->setHoldReplies (true);
    openByName();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);

    RecordingListener shown (223);
    synth->addParameterListener (&shown);
    synth->setParameter (312, 9, true);
    synth->setParameter (223, 'Q', true);
    synth->removeParameterListener (&shown);
    EXPECT_EQ (synth->getNumPendingMessages(), 0);
    EXPECT_EQ (synth->getParameter (223), 0) << "nothing stored";
    EXPECT_EQ (shown.values, (std::vector<std::uint16_t> { 0 })) << "what showed the edit is given the held value";

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    EXPECT_TRUE (channelMessagesOf (heard()).empty());
    EXPECT_EQ (synth->getParameter (223), 'P') << "the instrument's own value";
    EXPECT_EQ (synth->rxChannel(), 2);

    // Once linked, edits are taken and reach the instrument on its channel.
    instrument->clearReceived();
    synth->setParameter (225, 'T', true);
    settle();
    EXPECT_EQ (channelMessagesOf (heard()), nrpn (2, 225, 'T'));
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return (int) e.state().editBuffer[225]; }), 'T');
}

TEST_F (LinkEndToEnd, ChangingTheReceiveChannelKeepsTheLink)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().setChannelValues (3, 3); });
    connect();
    instrument->clearReceived();

    // Said on the channel the instrument listens on now; what follows uses the new one.
    synth->setRXChannel (9, true);
    synth->setParameter (223, 'R', true);
    settle();

    auto expected = nrpn (2, 312, 9); // the link runs over USB, whose receive channel is 312
    for (auto& message : nrpn (8, 223, 'R'))
        expected.push_back (message);
    EXPECT_EQ (channelMessagesOf (heard()), expected);
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().receiveChannel(); }), 8);
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return (int) e.state().editBuffer[223]; }), 'R');
    EXPECT_EQ (synth->rxChannel(), 8);
}
} // namespace link_end_to_end_tests
