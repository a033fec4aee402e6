// The instrument emulator on its own: what it answers, byte for byte, what it takes
// and how it can be told to misbehave.
#include "InstrumentEmulator.h"
#include "Models/VersionNumber.h"

#include <gtest/gtest.h>

#include <vector>

namespace instrument_emulator_tests
{
namespace
{
using Bytes = std::vector<std::uint8_t>;
using Fault = InstrumentEmulator::ReplyFault;

// Copies the full raw bytes of one message, status byte included, so replies can be compared with
// plain byte vectors.
Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

// Keeps the order of the emulator's replies, so the tests also check the sequence, not just the
// contents.
std::vector<Bytes> bytesOf (const InstrumentEmulator::Messages& messages)
{
    std::vector<Bytes> result;
    for (const auto& m : messages)
        result.push_back (bytesOf (m));
    return result;
}

// Builds a message from a byte vector so requests can be written out byte by byte as literals.
juce::MidiMessage messageOf (const Bytes& bytes)
{
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}

const Bytes kDeviceInquiry { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };
const Bytes kAppNotify { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x00, 0xF7 };
// The answer expected to kDeviceInquiry from an instrument still in its power-on state, as the
// first assertion of the handshake test shows.
const Bytes kIdentityReply { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00, 0x12, 0x00, 0x01, 0x03, 0xF7 };

/** The four controllers of an NRPN on a 0-based channel. */
std::vector<Bytes> nrpn (int channel, int number, int value)
{
    // The channel is ORed into the status byte, so it must be 0 to 15. For example, channel 2
    // gives 0xB2.
    const auto status = (std::uint8_t) (0xB0 | channel);
    // Splits the number and the value into 7-bit halves, high part first. For example, number 300
    // gives controllers 99 = 2 and 98 = 44, and value 200 gives 6 = 1 and 38 = 72.
    return { { status, 99, (std::uint8_t) (number >> 7) }, { status, 98, (std::uint8_t) (number & 0x7F) },
             { status, 6, (std::uint8_t) (value >> 7) }, { status, 38, (std::uint8_t) (value & 0x7F) } };
}

// Google Test builds a new fixture for each test, so each test starts from a freshly powered-on
// emulator.
class EmulatorTest : public ::testing::Test
{
protected:
    // Turns the bytes into a message, hands it to the emulator, and returns every reply it
    // produced as bytes.
    std::vector<Bytes> send (const Bytes& bytes) { return bytesOf (emulator.receive (messageOf (bytes))); }

    // For messages the emulator should take silently, such as controllers and program selection.
    // Each one must produce no reply at all.
    void sendAll (const std::vector<Bytes>& messages)
    {
        for (const auto& m : messages)
            EXPECT_TRUE (send (m).empty());
    }

    InstrumentEmulator emulator;
};
} // namespace

//==============================================================================
TEST_F (EmulatorTest, AnswersTheHandshakeWithItsIdentityAndLink)
{
    EXPECT_EQ (send (kDeviceInquiry), std::vector<Bytes> { kIdentityReply });

    // Powered on: USB, channels 1 and 1, bank 0, program 0.
    EXPECT_EQ (send (kAppNotify), (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x10, 0x00,
                                                         0x01, 0x01, 0x01, 0x00, 0x00, 0xF7 } }));

    // state() gives a reference that can be changed, and the replies below are built from whatever
    // it holds at the moment they are asked for.
    auto& state = emulator.state();
    state.setDeviceId (5);
    state.interfaceType = InstrumentEmulator::kWiFiInterface;
    // The channel values follow the scheme used further down: the first is one more than the
    // receive channel index, and a second value of 0 means no transmit channel is set.
    state.setChannelValues (3, 0);
    state.currentBank = 7;
    state.currentProgram = 127;
    state.mainVersion = 0x21;
    state.voiceMajor = 4;
    state.voiceMinor = 9;

    // Asked of all devices or of its own number; any other number is not for it.
    EXPECT_EQ (send ({ 0xF0, 0x7E, 0x05, 0x06, 0x01, 0xF7 }),
               (std::vector<Bytes> { { 0xF0, 0x7E, 0x05, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00,
                                       0x21, 0x00, 0x04, 0x09, 0xF7 } }));
    // Device id 4 is neither its own id (5) nor the all-devices form, so the inquiry gets no
    // answer at all.
    EXPECT_TRUE (send ({ 0xF0, 0x7E, 0x04, 0x06, 0x01, 0xF7 }).empty());

    // Only an AppNotify carrying its own id of 5 is answered, and the reply carries the state set
    // above.
    EXPECT_EQ (send ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x05, 0x00, 0xF7 }),
               (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x05, 0x10, 0x00, 0x03, 0x00, 0x02, 0x07, 0x7F, 0xF7 } }));
}

TEST_F (EmulatorTest, AnswersEveryPlainRequestWithItsReply)
{
    auto& state = emulator.state();
    // Stored as 0 in the state but expected as 0xE8 on the wire, which read as a signed byte is
    // 232 − 256 = −24.
    state.editBuffer[36] = 0;   // pitch-bend range -24 on the wire
    state.editBuffer[100] = 0x9C;
    state.globals[10] = 2;
    state.editPattern[64] = 128;
    state.favourites[127] = 0x80;
    state.userCategories[31] = 0;
    state.firmwareVersion[47] = 0xAB;
    state.uuid = { 0xDE, 0xAD, 0x01, 0x02, 0x03, 0xFF };

    // Pairs each request with the command its reply must carry and the reply's full length, so one
    // loop checks every plain request.
    struct Case
    {
        juce::MidiMessage request;
        SysexCommand reply;
        std::size_t length;
    };
    const Case cases[] = {
        { createEditBufferDumpRequest (0), SysexCommand::EditBufferDumpResponse, kEditBufferDumpLength },
        { createGlobalsDumpRequest (0), SysexCommand::GlobalsDumpResponse, kGlobalsDumpLength },
        { createEditPatternDumpRequest (0), SysexCommand::EditPatternDumpResponse, kEditPatternDumpLength },
        { createFavoritesMemDumpRequest (0), SysexCommand::sysexCmdFavoritesMemDumpResponse, kFavoritesMemDumpLength },
        { createGetCategoryStrRequest (0), SysexCommand::sysexCmdGetCategoryStrResponse, kGetCategoryStrResponseLength },
        { createFirmwareGetVersionRequest (0), SysexCommand::sysexCmdFirmwareGetVersionResponse, kFirmwareVersionResponseLength },
        { createGetDeviceUuidRequest (0), SysexCommand::sysexCmdGetDeviceUuidResponse, kDeviceUuidResponseLength },
    };
    for (const auto& c : cases)
    {
        const auto replies = emulator.receive (c.request);
        // ASSERT stops this test before front() could be called on an empty reply list. The
        // command's name labels any failure.
        ASSERT_EQ (replies.size(), 1u) << sysexCommandText (c.reply);
        const auto reply = bytesOf (replies.front());
        EXPECT_EQ (reply.size(), c.length) << sysexCommandText (c.reply);
        // Checks the first eight bytes of every reply: the header with device id 0, the reply's
        // command, and the current data format.
        EXPECT_EQ (Bytes (reply.begin(), reply.begin() + 8),
                   (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, (std::uint8_t) c.reply, kCurrentDataFormat }))
            << sysexCommandText (c.reply);
    }

    // The contents, read back with the application's readers.
    part_t editBuffer {};
    // Reads the edit buffer with the application's own parser. The wire-form byte is checked
    // before programFromDeviceFormat converts it back, so both directions of the conversion are
    // covered.
    ASSERT_TRUE (unpackEditBufferDump (emulator.receive (createEditBufferDumpRequest (0)).front(), editBuffer));
    EXPECT_EQ (editBuffer[36], 0xE8) << "sent in the instrument's signed form";
    programFromDeviceFormat (editBuffer);
    EXPECT_EQ (editBuffer, state.editBuffer);

    GlobalSettings globals {};
    ASSERT_TRUE (readGlobalsDump (emulator.receive (createGlobalsDumpRequest (0)).front(), globals));
    EXPECT_EQ (globals, state.globals);
    EditPattern pattern {};
    ASSERT_TRUE (readEditPatternDump (emulator.receive (createEditPatternDumpRequest (0)).front(), pattern));
    EXPECT_EQ (pattern, state.editPattern);
    FavouritesSet favourites {};
    ASSERT_TRUE (readFavoritesMemDump (emulator.receive (createFavoritesMemDumpRequest (0)).front(), favourites));
    EXPECT_EQ (favourites, state.favourites);
    UserCategoryBlock categories {};
    ASSERT_TRUE (readGetCategoryStrResponse (emulator.receive (createGetCategoryStrRequest (0)).front(), categories));
    EXPECT_EQ (categories, state.userCategories);
    FirmwareVersionBlock firmware {};
    ASSERT_TRUE (readFirmwareGetVersionResponse (emulator.receive (createFirmwareGetVersionRequest (0)).front(), firmware));
    EXPECT_EQ (firmware, state.firmwareVersion);
    DeviceUuid uuid {};
    ASSERT_TRUE (readGetDeviceUuidResponse (emulator.receive (createGetDeviceUuidRequest (0)).front(), uuid));
    EXPECT_EQ (uuid, state.uuid);

    // One program of the flash, by bank and number.
    emulator.state().program (2, 5)[100] = 0x77;
    // Bank 2, program 5. The reply echoes both at bytes 8 and 9, right after the header.
    const auto dump = emulator.receive (createProgramDumpRequest (0, 2, 5));
    ASSERT_EQ (dump.size(), 1u);
    EXPECT_EQ (bytesOf (dump.front())[8], 2);
    EXPECT_EQ (bytesOf (dump.front())[9], 5);
    part_t program {};
    ASSERT_TRUE (unpackProgramDump (dump.front(), program));
    programFromDeviceFormat (program);
    EXPECT_EQ (program, state.program (2, 5));

    // Every request in this test was understood, so nothing was set aside.
    EXPECT_TRUE (emulator.getIgnoredMessages().empty());
}

TEST_F (EmulatorTest, PowersOnWithSaneContents)
{
    const auto& state = emulator.state();
    auto globals = state.globals;
    // Sanitising a copy and finding it unchanged proves each power-on global is already within its
    // range.
    sanitiseGlobals (globals);
    EXPECT_EQ (globals, state.globals) << "every power-on global is within its range";
    EXPECT_EQ (state.deviceId(), 0);
    EXPECT_EQ (state.receiveChannel(), 0);

    // Reads 16 bytes from the name offset, space-padded. Bank index 2 shows as C and program index
    // 4 as 005.
    EXPECT_EQ (juce::String ((const char*) state.program (2, 4).data() + kProgramNameOffset, 16), "Program C005    ");
    // At power-on, the edit buffer holds the first program of the first bank.
    EXPECT_EQ (state.editBuffer, state.program (0, 0));

    EXPECT_EQ (categoryName (state.userCategories, 13), "USER1");
    EXPECT_EQ (firmwareVersionText (state.firmwareVersion, 2), "1.2.3");
    EXPECT_EQ (firmwareModelIndex (state.firmwareVersion), 1);
}

TEST_F (EmulatorTest, SetsAsideWhatIsNotForIt)
{
    emulator.state().setDeviceId (3);
    // Each entry differs from an accepted request in exactly one way, as its note says. The device
    // id is 3, so the id-0 message is addressed to someone else.
    const std::vector<Bytes> rejected = {
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 },       // another device id
        { 0xF0, 0x00, 0x3F, 0x5B, 0x20, 0x03, 0x03, 0xF7 },       // another maker
        { 0xF0, 0x00, 0x3F, 0x5A, 0x21, 0x03, 0x03, 0xF7 },       // another family
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x03, 0x00, 0xF7 }, // one byte too many
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x0E, 0xF7 },       // one byte too few
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x29, 0xF7 },       // no command
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x07, 0xF7 },       // a command only named
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x01, 0x08, 0x00, 0xF7 }, // a bank it does not have
        { 0xF0, 0x00, 0x3F, 0xF7 },                               // a stump
        { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x00, 0xF7 },             // a long Device Inquiry
        { 0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7 },                   // not an inquiry
    };
    for (const auto& message : rejected)
        EXPECT_TRUE (send (message).empty()) << juce::String::toHexString (message.data(), (int) message.size());
    // Each rejected message is recorded exactly once among the ignored messages.
    EXPECT_EQ (emulator.getIgnoredMessages().size(), rejected.size());

    // The same request as the "one byte too few" case, but with an argument byte. Its value is not
    // checked, so 0x55 is answered.
    EXPECT_EQ (send ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x0E, 0x55, 0xF7 }).size(), 1u)
        << "the pattern request's argument byte means nothing";

    // Accepting any device id lets the id-0 message, rejected above, through.
    emulator.setAcceptsAnyDeviceId (true);
    EXPECT_EQ (send (rejected.front()).size(), 1u);
}

TEST_F (EmulatorTest, TakesNrpnAndProgramSelectionOnItsReceiveChannelOnly)
{
    auto& state = emulator.state();
    // Receives on channel index 2 and transmits on index 4.
    state.setChannelValues (3, 5); // receives on channel index 2, sends on 4

    sendAll (nrpn (2, 300, 2));
    sendAll (nrpn (2, 123, 200));
    // 955 is 891 + 64, so this lands in editPattern[64]. Value 128 splits into high part 1 and low
    // part 0.
    sendAll (nrpn (2, 955, 128));
    // A lone controller 38 reapplies to the last number with the retained high part.
    sendAll ({ { 0xB2, 38, 0x05 } });
    EXPECT_EQ (state.editPattern[64], 0x85);
    sendAll (nrpn (4, 40, 99));    // its own transmit channel: not for it
    sendAll (nrpn (15, 41, 99));
    sendAll (nrpn (2, 888, 1));    // outside its parameters
    // Parameter 300 maps to the first global.
    EXPECT_EQ (state.globals[0], 2);
    EXPECT_EQ (state.editBuffer[123], 200);
    // The earlier contents are not fixed by this test, so it only checks that 99 did not arrive.
    EXPECT_NE (state.editBuffer[40], 99);
    EXPECT_NE (state.editBuffer[41], 99);

    // Bank select (controller 32) followed by a program change loads program (3, 17) into the edit
    // buffer.
    sendAll ({ { 0xB2, 32, 3 }, { 0xC2, 17 } });
    EXPECT_EQ (state.currentBank, 3);
    EXPECT_EQ (state.currentProgram, 17);
    EXPECT_EQ (state.editBuffer, state.program (3, 17));

    sendAll ({ { 0xB0, 32, 5 }, { 0xC0, 9 } }); // another channel
    EXPECT_EQ (state.currentBank, 3);
    EXPECT_EQ (state.currentProgram, 17);

    // Changing its receive channel by NRPN moves what it listens to.
    sendAll (nrpn (2, 312, 10));
    // After NRPN 312 set the receive value to 10, the emulator listens on index 9, so this message
    // is now taken.
    sendAll (nrpn (9, 0, 77));
    EXPECT_EQ (state.editBuffer[0], 77);
}

TEST_F (EmulatorTest, FrontPanelSendsOnItsTransmitChannelOrChannel16)
{
    auto& state = emulator.state();
    // With power-on channels, the change goes out on channel index 0 and is also stored in the
    // emulator's own state.
    EXPECT_EQ (bytesOf (emulator.frontPanelChange (300, 5)), nrpn (0, 300, 5));
    EXPECT_EQ (state.globals[0], 5);

    // A transmit value of 0 falls back to the receive channel, here index 1.
    state.setChannelValues (2, 0); // transmit not set: the receive channel
    EXPECT_EQ (bytesOf (emulator.frontPanelChange (162, 40)), nrpn (1, 162, 40));
    state.setChannelValues (2, 7);
    EXPECT_EQ (bytesOf (emulator.frontPanelChange (891, 300)), nrpn (6, 891, 300));
    // The edit pattern stores bytes, so 300 is kept as 300 & 0xFF = 44, even though the full 300
    // was sent.
    EXPECT_EQ (state.editPattern[0], 300 & 0xFF);
    // The third argument forces channel index 15, whatever the transmit setting.
    EXPECT_EQ (bytesOf (emulator.frontPanelChange (0, 1, true)), nrpn (15, 0, 1));
    // Parameter 500 is outside its parameters, so nothing is stored or sent.
    EXPECT_TRUE (emulator.frontPanelChange (500, 1).empty());

    // Sent on transmit channel index 6: bank select, then program change. The selected program is
    // also loaded into the edit buffer.
    EXPECT_EQ (bytesOf (emulator.frontPanelSelectProgram (6, 100)), (std::vector<Bytes> { { 0xB6, 32, 6 }, { 0xC6, 100 } }));
    EXPECT_EQ (state.editBuffer, state.program (6, 100));
    EXPECT_EQ (state.currentBank, 6);
    EXPECT_EQ (state.currentProgram, 100);
}

TEST_F (EmulatorTest, RepliesGoWrongWhenToldTo)
{
    struct Case
    {
        Fault fault;
        Bytes identity;
        Bytes appNotifyResponse;
    };
    // Each fault is applied to both the identity reply and the AppNotify reply. An empty
    // expectation means no reply is sent at all.
    const Case cases[] = {
        { Fault::Silent, {}, {} },
        { Fault::WrongModel,
          { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x02, 0x00, 0x12, 0x00, 0x01, 0x03, 0xF7 },
          { 0xF0, 0x00, 0x3F, 0x5A, 0x21, 0x00, 0x10, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0xF7 } },
        { Fault::ForeignManufacturer,
          { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5B, 0x20, 0x00, 0x01, 0x00, 0x12, 0x00, 0x01, 0x03, 0xF7 },
          { 0xF0, 0x00, 0x3F, 0x5B, 0x20, 0x00, 0x10, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0xF7 } },
        { Fault::Truncated,
          { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0xF7 },
          { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x10, 0xF7 } },
    };
    for (const auto& c : cases)
    {
        // Reset before each case, so a fault from the previous case cannot carry over.
        emulator.reset();
        emulator.setIdentityReplyFault (c.fault);
        emulator.setReplyFault (SysexCommand::AppNotify, c.fault);
        const auto identity = send (kDeviceInquiry);
        const auto response = send (kAppNotify);
        EXPECT_EQ (identity, c.identity.empty() ? std::vector<Bytes>() : std::vector<Bytes> { c.identity });
        EXPECT_EQ (response, c.appNotifyResponse.empty() ? std::vector<Bytes>() : std::vector<Bytes> { c.appNotifyResponse });
    }

    emulator.reset();
    // The fault is keyed by the request's command. The reply grows by 16 bytes but still ends with
    // the SysEx end byte.
    emulator.setReplyFault (SysexCommand::GlobalsDumpRequest, Fault::Oversized);
    const auto oversized = send (bytesOf (createGlobalsDumpRequest (0)));
    ASSERT_EQ (oversized.size(), 1u);
    EXPECT_EQ (oversized.front().size(), kGlobalsDumpLength + 16);
    EXPECT_EQ (oversized.front().back(), kSysexEnd);
    // Faults apply to one command only, so the identity reply is still exact.
    EXPECT_EQ (send (kDeviceInquiry), std::vector<Bytes> { kIdentityReply }) << "other replies are unharmed";

    // Silence suppresses replies only. Incoming controllers still change the state.
    emulator.setSilent (true);
    EXPECT_TRUE (send (kDeviceInquiry).empty());
    sendAll (nrpn (0, 5, 9));
    EXPECT_EQ (emulator.state().editBuffer[5], 9) << "a silent instrument still takes what it is sent";

    // The inquiry being answered exactly after reset shows that reset also lifts silence and the
    // oversized fault.
    emulator.reset();
    EXPECT_EQ (send (kDeviceInquiry), std::vector<Bytes> { kIdentityReply }) << "reset clears every fault";
}
} // namespace instrument_emulator_tests
