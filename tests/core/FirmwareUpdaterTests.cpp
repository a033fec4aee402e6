// The firmware updater end to end: the fake cloud serves the release, the emulated
// instrument acknowledges each message; faults on either side, and cancellation.
#include "FakeCloud.h"
#include "LinkTestFixture.h"
#include "Models/FirmwareUpdater.h"
#include "Models/WritesUnderWay.h"

#include <gtest/gtest.h>

namespace firmware_updater_tests
{
using link_testing::LinkFixture;
using synth_testing::ActionRecorder;
using testing_support::pumpUntil;

namespace
{
// The client id and the secret below go both to the fake cloud and to the environment the synth
// model reads in SetUp, so the client and the cloud hold the same pair.
const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const juce::String kSecret = juce::String::repeatedString ("c0ffee", 170) + "0123"; // 1,024 hex digits

// Goes at byte 6 of every firmware message header; the instrument's acknowledgements carry 0x72 in
// the same place.
constexpr std::uint8_t kFirmwareCommand = 0x71;
// Ten messages make each message worth a tenth of the transfer stage, which the progress checks
// below rely on: three sent gives a stage progress of 0.3.
constexpr int kMessages = 10;

/** A firmware file: `count` well-framed 290-byte messages, each with its own tag. */
juce::MemoryBlock firmwareFile (int count)
{
    juce::MemoryBlock data;
    for (int m = 0; m < count; ++m)
    {
        // Each message is a whole kMessageSize block; its first nine bytes are then overwritten by
        // the header and its last byte by the end marker.
        std::vector<std::uint8_t> message (FirmwareUpdater::kMessageSize);
        for (std::size_t i = 0; i < message.size(); ++i)
            message[i] = (std::uint8_t) ((m * 31 + (int) i * 7) & 0x7F);
        // Byte 8 is the message's tag, m & 0x7F, which the instrument echoes back in its
        // acknowledgement; tags are distinct only up to 128 messages and repeat after that.
        const std::uint8_t header[] = { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, kFirmwareCommand, 0x01, (std::uint8_t) (m & 0x7F) };
        std::copy (std::begin (header), std::end (header), message.begin());
        // The trailing 0xF7 closes the system-exclusive frame, and the updater's framing check
        // looks for it.
        message.back() = 0xF7;
        data.append (message.data(), message.size());
    }
    return data;
}

juce::MemoryBlock chunk (const juce::MemoryBlock& data, int index)
{
    // Returns the index-th kMessageSize slice of the file; index must stay below the number of
    // whole messages in data, because nothing here checks the bounds.
    return { static_cast<const char*> (data.getData()) + (std::size_t) index * FirmwareUpdater::kMessageSize,
             FirmwareUpdater::kMessageSize };
}

juce::MemoryBlock bytesOfMessage (const juce::MidiMessage& m)
{
    // Turns a received message into a MemoryBlock so that it compares byte for byte with chunk().
    return { m.getRawData(), (std::size_t) m.getRawDataSize() };
}

/** An acknowledgement as the instrument sends it. */
juce::MidiMessage acknowledgement (std::uint8_t tag, std::uint8_t status)
{
    // The tag sits at byte 8 and the status at byte 9; the emulator answers 1 when it takes a
    // message and 0 when it refuses one.
    const std::uint8_t bytes[] = { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x72, 0x00, tag, status, 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

class UpdaterFixture : public LinkFixture
{
protected:
    void SetUp() override
    {
        // The cloud has to be listening before the link fixture is set up, because the environment
        // hands its base address to the client built there.
        ASSERT_TRUE (cloud.start());
        // The synth model's client reads these when it is built.
        {
            // The environment is scoped to this block, so only the synth model's construction sees
            // these settings.
            const testing_support::ScopedCloudEnvironment environment (cloud.baseAddress(), kClientId, kSecret);
            LinkFixture::SetUp();
        }
        ASSERT_TRUE (synth->getCloudInterface().isConfigured());
    }

    void TearDown() override
    {
        // The updater goes first so that nothing reacts to its tasks while the cloud tasks are
        // drained; the link fixture is torn down only once the cloud interface has no active
        // tasks.
        dropUpdater();
        ASSERT_TRUE (pumpUntil ([this] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        LinkFixture::TearDown();
    }

    /** Serves the file and describes it; the updater holds the input. */
    void prepare (const juce::MemoryBlock& file)
    {
        // The undamaged file is kept in data so that the checks can compare against chunk() later.
        data = file;
        cloud.setBinary (file, true);
        // The description comes from the cloud's own metadata for the file, so its size and digest
        // match; tests spoil release afterwards when the description itself is the fault.
        release = parseFirmwareUpdateMetadata (juce::JSON::parse (cloud.metadataJson (file))).getValue();
    }

    /** The recorder listens to the updater, so it goes first. */
    void dropUpdater()
    {
        // The recorder was built on *updater and listens to it, so destroying the updater first
        // would leave the recorder holding a dangling reference.
        recorder.reset();
        updater.reset();
    }

    void makeUpdater()
    {
        // Dropping the old updater first hands the MIDI input back before the new one takes it
        // over.
        dropUpdater();
        updater = std::make_unique<FirmwareUpdater> (*synth, synth->takeOverMidiInput(), release);
        recorder = std::make_unique<ActionRecorder> (*updater);
    }

    /** Links the instrument. Every connection looks the latest release up (the synth
        model's look-up): it ends here, so that only the updater's exchanges follow. */
    void connect()
    {
        // Taken before connecting so the wait below can tell whether the connection has made a
        // cloud request of its own.
        const auto before = cloud.getRequests().size();
        LinkFixture::connect();
        auto& client = synth->getCloudInterface();
        ASSERT_TRUE (pumpUntil ([&] {
            // The look-up counts as answered once the latest firmware is known or once a failure
            // is recorded; either way the wait also needs zero active tasks, so none of the
            // look-up's requests mixes with the updater's, for example in the token counts.
            const bool answered = client.hasLatestFirmware (synth->getProductKey())
                               || synth->getFirmwareReleaseLookUp().getFailure().isNotEmpty();
            return cloud.getRequests().size() > before && answered && client.getNumActiveTasks() == 0;
        }));
    }

    void connectAndStart()
    {
        connect();
        // Clearing after the handshake traffic leaves only the updater's messages in the
        // instrument's received list.
        instrument->clearReceived();
        makeUpdater();
        updater->start();
    }

    bool ended() const
    {
        // Finished and Failed are the two states from which the updater goes no further.
        return updater->getState() == FirmwareUpdater::State::Finished || updater->getState() == FirmwareUpdater::State::Failed;
    }

    /** Every firmware message that went out to the instrument, resends included. */
    std::vector<juce::MidiMessage> firmwareSent() const
    {
        std::vector<juce::MidiMessage> result;
        for (const auto& m : instrument->getReceived())
            if ((std::size_t) m.getRawDataSize() == FirmwareUpdater::kMessageSize)
                result.push_back (m);
        return result;
    }

    std::vector<juce::MidiMessage> firmwareTaken()
    {
        // Unlike firmwareSent(), this lists only the messages the emulator took; refused messages
        // are not in it.
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getFirmwareMessages(); });
    }

    void expectAllTakenInOrder()
    {
        const auto taken = firmwareTaken();
        // ASSERT stops the loop from indexing past the file when the emulator took a different
        // number of messages.
        ASSERT_EQ ((int) taken.size(), (int) (data.getSize() / FirmwareUpdater::kMessageSize));
        for (int i = 0; i < (int) taken.size(); ++i)
            EXPECT_EQ (bytesOfMessage (taken[(std::size_t) i]), chunk (data, i)) << i;
    }

    // Members are built in declaration order, so both timing overrides are in place before the
    // cloud exists and outlast it at destruction.
    LinkTimings::ScopedCloudOverride cloudTimings { 10000, 5000 };
    LinkTimings::ScopedFirmwareOverride ackTimings { 3000 };
    FakeCloud cloud { kClientId, kSecret };
    juce::MemoryBlock data;
    FirmwareUpdateMetadata release;
    std::unique_ptr<FirmwareUpdater> updater;
    std::unique_ptr<ActionRecorder> recorder;
};
} // namespace

//==============================================================================
TEST_F (UpdaterFixture, FullUpdateSendsEveryMessageInOrderAndGivesTheInputBack)
{
    prepare (firmwareFile (kMessages));
    // Upper-casing the expected digest checks that the updater compares digests without regard to
    // letter case.
    release.md5 = release.md5.toUpperCase(); // the digest's letter case does not matter
    connectAndStart();

    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Finished);
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::None);
    expectAllTakenInOrder();
    EXPECT_EQ ((int) firmwareSent().size(), kMessages);
    EXPECT_EQ (updater->getStageProgress(), 1.0f);
    EXPECT_EQ (updater->getOverallProgress(), 1.0f);
    EXPECT_LE (updater->getStartTime(), updater->getEndTime());
    // The last request carried the token the cloud issued, so the download was made with
    // authorization.
    EXPECT_EQ (cloud.getRequests().back().header ("authorization"), "Bearer " + cloud.getIssuedToken());

    // Waits until the recorder has seen at least fifteen state changes, so the notifications have
    // arrived before the input is checked.
    ASSERT_TRUE (pumpUntil ([&] { return recorder->count ("StateChanged") >= kMessages + 5; }));
    // The MIDI input stays taken over after Finished and is given back only when the updater is
    // destroyed.
    EXPECT_TRUE (synth->isMidiInputTakenOver());
    dropUpdater();
    EXPECT_FALSE (synth->isMidiInputTakenOver());
}

TEST_F (UpdaterFixture, RefusedMessagesAreSentAgainUpToALimit)
{
    prepare (firmwareFile (kMessages));
    // Each refused message is sent again, so kMaxSendsPerMessage - 1 refusals add that many extra
    // sends while the transfer still finishes.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.refuseFirmwareMessages (FirmwareUpdater::kMaxSendsPerMessage - 1); });
    connectAndStart();

    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Finished);
    expectAllTakenInOrder();
    EXPECT_EQ ((int) firmwareSent().size(), kMessages + FirmwareUpdater::kMaxSendsPerMessage - 1);

    // One refusal more than the limit ends the transfer.
    dropUpdater();
    instrument->clearReceived();
    // The reset empties the emulator's list of taken messages from the first run; then each of the
    // kMaxSendsPerMessage sends of the first message is refused, and the next refusal would be one
    // too many.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.reset(); e.refuseFirmwareMessages (FirmwareUpdater::kMaxSendsPerMessage); });
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Failed);
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::TransferFailed);
    EXPECT_EQ ((int) firmwareSent().size(), FirmwareUpdater::kMaxSendsPerMessage);
}

TEST_F (UpdaterFixture, UnansweredMessagesTimeOut)
{
    // Each fault leaves the instrument without a valid acknowledgement: no reply, a cut-short
    // reply, or a reply under another manufacturer.
    const InstrumentEmulator::ReplyFault faults[] = { InstrumentEmulator::ReplyFault::Silent,
                                                      InstrumentEmulator::ReplyFault::Truncated,
                                                      InstrumentEmulator::ReplyFault::ForeignManufacturer };
    prepare (firmwareFile (3));
    connect();

    for (const auto fault : faults)
    {
        // A manual clock for each fault, so the acknowledgement timeout passes only when advance()
        // is called.
        LinkTimings::ManualClock clock;
        instrument->withEmulator ([fault] (InstrumentEmulator& e) { e.setReplyFault (SysexCommand::FirmwareUpgradeRequest, fault); });
        instrument->clearReceived();
        makeUpdater();
        updater->start();

        for (int send = 1; send <= FirmwareUpdater::kMaxSendsPerMessage; ++send)
        {
            ASSERT_TRUE (pumpUntil ([&] { return (int) firmwareSent().size() == send; })) << (int) fault;
            // The 30 ms pump shows the updater does not time out on wall-clock time while the
            // manual clock stands still.
            testing_support::pumpFor (30);
            EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Transferring); // nothing ends before its time
            // One millisecond past the timeout causes the next resend, or ends the transfer after
            // the last one.
            clock.advance (std::chrono::milliseconds (LinkTimings::firmwareAcknowledgementTimeoutMs() + 1));
        }
        ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
        EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::TransferTimedOut) << (int) fault;
        EXPECT_EQ (FirmwareUpdater::getErrorName (updater->getError()), "Timed out while transferring update to the synth");
        EXPECT_EQ (updater->describeEnding(), "The instrument stopped answering at part 1 of 3. Run the update again.");
        // The download stage counts as 0.1 of the overall progress, so a transfer that ends before
        // any acknowledgement stops the bar at 0.1.
        EXPECT_FLOAT_EQ (updater->getProgressWhereEnded(), 0.1f);
        for (const auto& m : firmwareSent())
            EXPECT_EQ (bytesOfMessage (m), chunk (data, 0)); // always the first message again
    }
}

TEST_F (UpdaterFixture, ALateSecondAnswerToAResentMessageIsNotAnError)
{
    LinkTimings::ManualClock clock;
    prepare (firmwareFile (3));
    connect();
    instrument->clearReceived();
    instrument->setHoldReplies (true);
    makeUpdater();
    updater->start();

    // The first message times out and goes again; both sends are answered late.
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    // Replies are held, so the first send goes unanswered until the clock passes the timeout and
    // causes the resend.
    clock.advance (std::chrono::milliseconds (LinkTimings::firmwareAcknowledgementTimeoutMs() + 1));
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 2; }));
    // Both acknowledgements for tag 0 now arrive. The first moves the updater on to message 1 (the
    // third send); the second arrives while tag 1 is awaited and must be ignored rather than
    // failing the transfer.
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 3; }));
    testing_support::pumpFor (30);
    // Message 1's own acknowledgement is held again, so the transfer stays in progress.
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Transferring);

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Finished);
    const auto sent = firmwareSent();
    // Four sends: the first message twice, then each later message once.
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (bytesOfMessage (sent[1]), chunk (data, 0));
    EXPECT_EQ (bytesOfMessage (sent[2]), chunk (data, 1));
    EXPECT_EQ (bytesOfMessage (sent[3]), chunk (data, 2));
}

TEST_F (UpdaterFixture, FilesThatDoNotMatchOrAreNotFirmwareAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&, FirmwareUpdateMetadata&)> spoil;
        FirmwareUpdater::Error error;
    };
    // Each case spoils either the file or its description; the expected error shows which check
    // refuses it.
    const Case cases[] = {
        { "one byte more described", [] (juce::MemoryBlock&, FirmwareUpdateMetadata& r) { r.bytes += 1; }, FirmwareUpdater::Error::SizeMismatch },
        { "another digest", [] (juce::MemoryBlock&, FirmwareUpdateMetadata& r) { r.md5 = juce::String::repeatedString ("0", 32); }, FirmwareUpdater::Error::ChecksumMismatch },
        { "tail after the last message", [] (juce::MemoryBlock& d, FirmwareUpdateMetadata&) { d.setSize (1000); }, FirmwareUpdater::Error::TransferFailed },
        { "shorter than one message", [] (juce::MemoryBlock& d, FirmwareUpdateMetadata&) { d.setSize (200); }, FirmwareUpdater::Error::TransferFailed },
        { "broken framing", [] (juce::MemoryBlock& d, FirmwareUpdateMetadata&) { static_cast<std::uint8_t*> (d.getData())[290 + 100] = 0xF7; }, FirmwareUpdater::Error::TransferFailed },
    };

    connect();
    for (const auto& c : cases)
    {
        auto file = firmwareFile (kMessages);
        FirmwareUpdateMetadata unused;
        // Spoiling the unused metadata here changes only the file, so prepare() describes the file
        // as it now stands.
        c.spoil (file, unused);
        prepare (file); // described as it is...
        // The second call changes release only for the metadata cases; the file-spoiling cases
        // write the same change again.
        c.spoil (file, release); // ...except where the description itself is the fault
        instrument->clearReceived();
        makeUpdater();
        updater->start();

        ASSERT_TRUE (pumpUntil ([&] { return ended(); })) << c.name;
        EXPECT_EQ (updater->getError(), c.error) << c.name;
        EXPECT_TRUE (firmwareSent().empty()) << c.name;
        EXPECT_EQ (updater->getOverallProgress(), 0.0f);
        // Said in so many words; the bar stops where the download ended.
        EXPECT_TRUE (updater->describeEnding().endsWith ("Nothing was sent to the instrument.")) << updater->describeEnding();
        // The bar stops at 0.1, where the download stage ended, even though the overall progress
        // reads 0.
        EXPECT_FLOAT_EQ (updater->getProgressWhereEnded(), 0.1f);
    }
}

TEST_F (UpdaterFixture, AFileLargerThanTheReleaseGivesIsCutOffAndNeverLoaded)
{
    // 100 messages of 290 bytes are 29,000 bytes; 6400 messages are 1,856,000.
    prepare (firmwareFile (100)); // 29,000 bytes described...
    // With no length given, the updater finds the oversize only by counting what arrives, and then
    // stops the download.
    cloud.setBinary (firmwareFile (6400), true, false); // ...1,856,000 served, with no length said
    connectAndStart();

    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Failed);
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::SizeMismatch);
    EXPECT_EQ (updater->getEnding(), FirmwareUpdater::Ending::DownloadTooLarge);
    EXPECT_EQ (updater->describeEnding(),
               "The firmware file is larger than the release gives (29000 bytes): the download was stopped. "
               "Nothing was sent to the instrument.");
    EXPECT_TRUE (firmwareSent().empty());
}

TEST_F (UpdaterFixture, DownloadFailuresEndTheUpdate)
{
    prepare (firmwareFile (2));

    // No token after the last attempt (nor for the connection's look-up before).
    cloud.setTokenStatus (403);
    connect();
    // Counted after connect(), so the connection's own look-up requests are left out of the count.
    const int tokenRequests = cloud.countRequests ("/api/v1/auth/tokens");
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::DownloadFailed);
    // Each download attempt makes one token request, so the difference equals the number of
    // attempts.
    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens") - tokenRequests, FirmwareUpdater::kDownloadAttempts);

    // The file is not there.
    cloud.setTokenMode (FakeCloud::TokenMode::Correct);
    // With a valid token, the binary address now points at a path the cloud does not serve.
    release.binary = juce::URL (cloud.baseAddress() + "no/such/file.syx");
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::DownloadFailed);
    EXPECT_TRUE (firmwareSent().empty());
}

TEST_F (UpdaterFixture, StartingWithoutTheInstrumentDownloadsNothing)
{
    prepare (firmwareFile (2));
    makeUpdater();
    updater->start();
    // Read right after start() with no pumping: with no instrument, the updater fails
    // synchronously.
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Failed);
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::NoSynthConnected);
    testing_support::pumpFor (50);
    // The 50 ms pump shows that no cloud request is made later either.
    EXPECT_TRUE (cloud.getRequests().empty());
}

TEST_F (UpdaterFixture, AcknowledgementsCountOnlyWhenOneIsAwaited)
{
    prepare (firmwareFile (kMessages));
    connect();
    instrument->clearReceived();
    makeUpdater();

    // Before the transfer nothing is in flight: an acknowledgement changes nothing, and
    // short, foreign, universal and channel messages are never read past their end.
    const auto noise = std::vector<juce::MidiMessage> {
        acknowledgement (0, 1),
        juce::MidiMessage (std::vector<std::uint8_t> { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x72, 0xF7 }.data(), 8),
        juce::MidiMessage (std::vector<std::uint8_t> { 0xF0, 0x00, 0x3F, 0x5B, 0x20, 0x00, 0x72, 0x00, 0x00, 0x01, 0xF7 }.data(), 11),
        juce::MidiMessage (std::vector<std::uint8_t> { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }.data(), 6),
        juce::MidiMessage (std::vector<std::uint8_t> { 0xF0, 0xF7 }.data(), 2),
        juce::MidiMessage::noteOn (1, 60, (std::uint8_t) 100),
    };
    for (const auto& m : noise)
        updater->handleIncomingMidiMessage (nullptr, m);
    testing_support::pumpFor (30);
    // Nothing awaited, so even the valid acknowledgement leaves the updater in Ready.
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Ready);
    EXPECT_TRUE (firmwareSent().empty());

    // During the transfer the same noise is ignored; an answer with another tag fails it.
    instrument->setHoldReplies (true);
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    // The valid acknowledgement is skipped here because its tag 0 matches the message in flight
    // and would move the transfer on.
    for (const auto& m : std::vector<juce::MidiMessage> (noise.begin() + 1, noise.end()))
        updater->handleIncomingMidiMessage (nullptr, m);
    testing_support::pumpFor (30);
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Transferring);
    EXPECT_EQ (updater->getSentCount(), 1);

    // Delivered through the ports, so it reaches the updater over the real input path; tag 0x55 is
    // not the tag awaited.
    ports->deliver (instrument->getDevices().input.identifier, acknowledgement (0x55, 1));
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::TransferFailed);
    EXPECT_EQ (FirmwareUpdater::getErrorName (updater->getError()), "Transfer failed");
}

TEST_F (UpdaterFixture, ProgressFollowsTheMessagesAndAVanishedOutputFailsTheTransfer)
{
    prepare (firmwareFile (kMessages));
    connect();
    instrument->clearReceived();
    instrument->setHoldReplies (true);
    makeUpdater();
    updater->start();

    // Three of ten out (two acknowledged, one in flight).
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    for (int acknowledged = 1; acknowledged <= 2; ++acknowledged)
    {
        instrument->releaseHeldReplies();
        ASSERT_TRUE (pumpUntil ([&] { return (int) firmwareSent().size() == acknowledged + 1; }));
    }
    // Two acknowledged and one in flight give three sent: stage 3/10 = 0.3, and overall 0.1 + 0.9
    // × 0.3 = 0.37.
    ASSERT_TRUE (pumpUntil ([&] { return updater->getSentCount() == 3; }));
    EXPECT_FLOAT_EQ (updater->getStageProgress(), 0.3f);
    EXPECT_FLOAT_EQ (updater->getOverallProgress(), 0.37f);

    // The output goes while a message waits for its answer: the next send fails cleanly.
    synth->closeMidiOutput();
    // The held acknowledgement of message 2 arrives and the updater tries to send the next message
    // into the closed output.
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::TransferFailed);
    EXPECT_EQ (updater->getStageProgress(), 0.0f);
    EXPECT_EQ (updater->getOverallProgress(), 0.0f);
    EXPECT_EQ (updater->getEnding(), FirmwareUpdater::Ending::Disconnected);
    // Three parts counted: the acknowledgement released just before the failed send made the
    // third.
    EXPECT_EQ (updater->describeEnding(), "The instrument was disconnected after 3 of 10 parts. Reconnect it and run the update again.");
    // The bar stops at 0.37, where the stage stood before the failure, even though both progress
    // values now read 0.
    EXPECT_FLOAT_EQ (updater->getProgressWhereEnded(), 0.1f + 0.9f * 0.3f);
}

TEST_F (UpdaterFixture, CancellingInEachStateLeavesNothingBehind)
{
    prepare (firmwareFile (kMessages));
    connect();

    // Checks that a gone updater has given the input back and let the cloud tasks finish, and that
    // releasing held replies causes no further firmware sends.
    const auto expectNothingBehind = [this] (const char* when)
    {
        dropUpdater();
        EXPECT_FALSE (synth->isMidiInputTakenOver()) << when;
        ASSERT_TRUE (pumpUntil ([this] { return synth->getCloudInterface().getNumActiveTasks() == 0; })) << when;
        const auto sent = firmwareSent().size();
        instrument->releaseHeldReplies();
        testing_support::pumpFor (50);
        EXPECT_EQ (firmwareSent().size(), sent) << when;
    };

    // Ready.
    makeUpdater();
    expectNothingBehind ("ready");

    // Downloading: the file stalls; the download is called off.
    cloud.setStall (FakeCloud::kBinaryPath);
    makeUpdater();
    updater->start();
    // Waits until the cloud holds the binary request open, so that the updater is really in the
    // middle of downloading.
    ASSERT_TRUE (pumpUntil ([&] { return cloud.isStalling(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Downloading);
    expectNothingBehind ("downloading");
    // Dropping the updater has to call the stalled request off before the stall is cleared for the
    // cases that follow.
    ASSERT_TRUE (pumpUntil ([&] { return ! cloud.isStalling(); }));
    cloud.setStall ({});

    // Transferring, a message in flight and its answer held back; cancelled first.
    instrument->clearReceived();
    instrument->setHoldReplies (true);
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    updater->cancel();
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Failed);
    EXPECT_EQ (updater->getError(), FirmwareUpdater::Error::None);
    EXPECT_TRUE (updater->wasStopped());
    // The part count is of acknowledged parts, so it reads 0 although one message went out.
    EXPECT_EQ (updater->describeEnding(), "The update was stopped after 0 of 10 parts. Run the update again.");
    EXPECT_LE (updater->getStartTime(), updater->getEndTime());
    instrument->releaseHeldReplies();
    testing_support::pumpFor (50);
    EXPECT_EQ (firmwareSent().size(), 1u);

    // Transferring again, destroyed with an acknowledgement on its way.
    instrument->clearReceived();
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    instrument->setHoldReplies (false);
    // The acknowledgement is already on its way when expectNothingBehind destroys the updater; it
    // must reach nothing.
    ports->deliver (instrument->getDevices().input.identifier, acknowledgement (0, 1));
    expectNothingBehind ("transferring");
}

TEST_F (UpdaterFixture, QuittingIsAskedAboutOnlyWhileTheFirmwareIsBeingSent)
{
    prepare (firmwareFile (kMessages));
    connect();
    EXPECT_TRUE (WritesUnderWay::quitQuestion().isEmpty());

    // Held on the first message: the instrument has part of its firmware.
    instrument->clearReceived();
    instrument->setHoldReplies (true);
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    ASSERT_EQ (updater->getState(), FirmwareUpdater::State::Transferring);
    EXPECT_EQ (WritesUnderWay::quitQuestion(),
               "A firmware update is under way. Quit now and leave the instrument's firmware partly written?");

    // The question shows how far the transfer has got: one part taken.
    EXPECT_EQ (WritesUnderWay::progress(), 0.0);
    // Releases a single held reply, the acknowledgement of the first message; the second is then
    // sent and held.
    instrument->releaseHeldReplies (1);
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 2; }));
    // One of ten messages acknowledged gives 0.1.
    EXPECT_DOUBLE_EQ (WritesUnderWay::progress(), 1.0 / kMessages);

    // Ended one way or another (cancelled, or the updater gone): nothing to ask.
    updater->cancel();
    EXPECT_TRUE (WritesUnderWay::quitQuestion().isEmpty());
    instrument->releaseHeldReplies();

    instrument->clearReceived();
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return firmwareSent().size() == 1; }));
    EXPECT_FALSE (WritesUnderWay::quitQuestion().isEmpty());
    dropUpdater();
    EXPECT_TRUE (WritesUnderWay::quitQuestion().isEmpty());
    // Replies are no longer held, and whatever was held is released, so the last run can go
    // through to the end.
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();

    // Through to the end.
    makeUpdater();
    updater->start();
    ASSERT_TRUE (pumpUntil ([&] { return ended(); }));
    EXPECT_EQ (updater->getState(), FirmwareUpdater::State::Finished);
    EXPECT_TRUE (WritesUnderWay::quitQuestion().isEmpty());
}

TEST (FirmwareUpdater, StateAndErrorTexts)
{
    using S = FirmwareUpdater::State;
    using E = FirmwareUpdater::Error;
    // The names are fixed display texts for each state and error.
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Ready), "Ready to begin");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Downloading), "Downloading firmware file");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Verifying), "Verifying downloaded firmware file");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::DownloadComplete), "Download complete, ready to transfer");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Transferring), "Transferring firmware to synth");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Finished), "Finished transferring firmware to synth, reboot the unit to install");
    EXPECT_EQ (FirmwareUpdater::getStateName (S::Failed), "Failed to complete");
    EXPECT_EQ (FirmwareUpdater::getErrorName (E::None), "No error");
    EXPECT_EQ (FirmwareUpdater::getErrorName (E::NoSynthConnected), "No synth connected");
    EXPECT_EQ (FirmwareUpdater::getErrorName (E::DownloadFailed), "Download failed");
    EXPECT_EQ (FirmwareUpdater::getErrorName (E::SizeMismatch), "Downloaded file size doesn't match server's description");
    EXPECT_EQ (FirmwareUpdater::getErrorName (E::ChecksumMismatch), "Downloaded file checksum doesn't match server's description");
}

TEST (InstrumentEmulatorFirmware, AcknowledgesEachMessageEchoingItsTag)
{
    InstrumentEmulator emulator;
    const auto deviceId = emulator.state().deviceId();

    std::vector<std::uint8_t> bytes (290, 0x00);
    bytes[0] = 0xF0;
    // Bytes 1 to 8: byte 5 is a device id the emulator does not check, byte 6 the firmware
    // command, and byte 8 the tag 0x12.
    const std::uint8_t header[] = { 0x00, 0x3F, 0x5A, 0x20, 0x6B, 0x71, 0x01, 0x12 }; // any device id
    std::copy (std::begin (header), std::end (header), bytes.begin() + 1);
    bytes.back() = 0xF7;
    const juce::MidiMessage message (bytes.data(), (int) bytes.size());

    const auto expected = [deviceId] (std::uint8_t status)
    {
        // The reply carries the emulator's own device id and echoes tag 0x12, with the status
        // second to last.
        return std::vector<std::uint8_t> { 0xF0, 0x00, 0x3F, 0x5A, 0x20, deviceId, 0x72, 0x00, 0x12, status, 0xF7 };
    };

    auto replies = emulator.receive (message);
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (synth_testing::bytesOf (replies[0]), expected (0x01));

    emulator.refuseFirmwareMessages (1);
    replies = emulator.receive (message);
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (synth_testing::bytesOf (replies[0]), expected (0x00));
    // Refused messages are answered with status 0 but not stored, so only the first message
    // counts.
    EXPECT_EQ (emulator.getFirmwareMessages().size(), 1u); // the refused one was not taken

    // Stalled after the first: later messages are taken and never answered.
    emulator.stallFirmwareAfter (1);
    // A stalled emulator stores the message but sends no reply.
    EXPECT_TRUE (emulator.receive (message).empty());
    EXPECT_EQ (emulator.getFirmwareMessages().size(), 2u);

    // Another length is not a firmware message.
    bytes.erase (bytes.begin() + 100);
    EXPECT_TRUE (emulator.receive (juce::MidiMessage (bytes.data(), (int) bytes.size())).empty());
}
} // namespace firmware_updater_tests
