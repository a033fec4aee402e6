// Reception and dispatch of the instrument's system-exclusive replies, Program Change
// and Bank Select, driven through in-memory ports. Replies are written out byte by
// byte here: F0, the maker's 00 3F 5A, family 20, device id, command, format, packed data, F7.
#include "SynthTestFixture.h"

#include "AppConstants.h"
#include "ProgramData.h"
#include "SysexMessages.h"

using namespace synth_testing;
using testing_support::CapturingLogger;

namespace
{
const Bytes ourMaker { 0x00, 0x3F, 0x5A };
constexpr std::uint8_t ourFamily = 0x20;

Bytes packed (const std::uint8_t* data, std::size_t n)
{
    Bytes out (((n + 6) / 7) * 8);
    packSysexData (data, out.data(), n);
    return out;
}

/** The pieces one after another, in a message sized for all of them at the start. (GCC 12
    at -O3 takes appending to a vector that starts as the one byte F0 for a write past its
    end, a false -Warray-bounds.) */
Bytes joined (std::initializer_list<Bytes> pieces)
{
    std::size_t size = 0;
    for (const auto& piece : pieces)
        size += piece.size();

    Bytes message;
    message.reserve (size);
    for (const auto& piece : pieces)
        message.insert (message.end(), piece.begin(), piece.end());
    return message;
}

/** F0 maker family device command, the arguments, the packed data, F7. */
template <std::size_t N>
Bytes reply (std::uint8_t command, Bytes arguments, const std::array<std::uint8_t, N>& data,
             Bytes maker = ourMaker, std::uint8_t family = ourFamily)
{
    constexpr std::uint8_t deviceId = 0x00;
    return joined ({ { 0xF0 }, maker, { family, deviceId, command }, arguments, packed (data.data(), N), { 0xF7 } });
}

Bytes editBufferDump (const part_t& deviceFormProgram, std::uint8_t format = 7)
{
    return reply (0x04, { format }, deviceFormProgram);
}

/** The same message with its last data byte cut out (F7 kept). */
Bytes truncated (Bytes message)
{
    message.erase (message.end() - 2);
    return message;
}

class Reception : public SynthFixture
{
protected:
    void TearDown() override
    {
        setConnectedModelIndex (kUnknownModelIndex); // process-wide
        SynthFixture::TearDown();
    }

    /** A snapshot of every parameter byte. */
    std::vector<int> image() const
    {
        std::vector<int> bytes;
        for (int n : { 0, 36, 158, 223, 240, 241 })
            bytes.push_back (synth->getParameter (n));
        for (int n = 300; n <= 354; ++n)
            bytes.push_back (synth->getParameter (n));
        for (int n = 891; n <= 955; ++n)
            bytes.push_back (synth->getParameter (n));
        return bytes;
    }
};
} // namespace

TEST_F (Reception, GlobalsAndPatternDumpsAreSanitisedIntoTheImage)
{
    connect();
    GlobalSettings globals {};
    globals[0] = 2;    // 300 within its maximum
    globals[2] = 20;   // 302, the device id, above its maximum 15: becomes 0
    globals[4] = 16;   // 304
    EditPattern pattern {};
    pattern[0] = 40;   // length above 31
    pattern[1] = 127;
    pattern[64] = 200; // gate above 128

    RecordingListener first (300), last (354), patternEnd (955);
    for (auto* l : { &first, &last, &patternEnd })
        synth->addParameterListener (l);

    receive ({ reply (0x06, { 0x07 }, globals), reply (0x0F, { 0x07 }, pattern) });

    EXPECT_EQ (synth->getParameter (300), 2);
    EXPECT_EQ (synth->getParameter (302), 0);
    EXPECT_EQ (synth->getParameter (304), 16);
    EXPECT_EQ (synth->getParameter (891), 31);
    EXPECT_EQ (synth->getParameter (892), 127);
    EXPECT_EQ (synth->getParameter (955), 128);
    EXPECT_EQ (first.values, (std::vector<std::uint16_t> { 2 }));
    EXPECT_EQ (last.values, (std::vector<std::uint16_t> { 0 })) << "told although unchanged";
    EXPECT_EQ (patternEnd.values, (std::vector<std::uint16_t> { 128 }));

    for (auto* l : { &first, &last, &patternEnd })
        synth->removeParameterListener (l);
}

TEST_F (Reception, EditBufferDumpTellsOnlyTheListenersOfChangedBytes)
{
    connect();
    part_t program = defaultProgram();
    programToDeviceFormat (program);
    receive ({ editBufferDump (program) });
    EXPECT_EQ (synth->getEditBuffer(), defaultProgram());
    EXPECT_EQ (synth->getParameter (36), 26) << "pitch-bend range back in the system's form";
    EXPECT_EQ (synth->getEditBufferName(), "Default Program") << "bytes 238 and 239 are zero";

    RecordingListener unchanged (39), name (223), other (224);
    for (auto* l : { &unchanged, &name, &other })
        synth->addParameterListener (l);
    ActionRecorder recorder (*synth);

    program[223] = 'X';
    clearSent(); // the connection's requests the first dump proved lost are asked again
    receive ({ editBufferDump (program), editBufferDump (program) });

    EXPECT_TRUE (unchanged.values.empty());
    EXPECT_TRUE (other.values.empty());
    EXPECT_EQ (name.values, (std::vector<std::uint16_t> { 'X' }));
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 1);
    EXPECT_TRUE (sent().empty());

    for (auto* l : { &unchanged, &name, &other })
        synth->removeParameterListener (l);
}

TEST_F (Reception, ArpClockAboveTwelveIsClampedAndSentBackOnce)
{
    connect();
    part_t program {};
    program[158] = 15;
    receive ({ editBufferDump (program) });

    EXPECT_EQ (synth->getParameter (158), 12);
    // Then the connection's requests the dump proved lost are asked for again.
    auto sentBack = sent();
    sentBack.resize (std::min<std::size_t> (sentBack.size(), 5));
    EXPECT_EQ (sentBack, (std::vector<Bytes> { { 0xB0, 99, 1 }, { 0xB0, 98, 30 }, { 0xB0, 6, 0 }, { 0xB0, 38, 12 }, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x05, 0xF7 } }));
}

TEST_F (Reception, EditBufferDumpThatDoesNotUnpackChangesNothing)
{
    connect();
    part_t program {};
    program[0] = 9;
    program[158] = 15; // would be clamped and sent if it were used
    auto tooLong = editBufferDump (program);
    tooLong.insert (tooLong.end() - 1, 0x00);

    CapturingLogger logger;
    receive ({ editBufferDump (program, 0), editBufferDump (program, 8), tooLong });

    EXPECT_EQ (synth->getParameter (0), 0);
    EXPECT_EQ (synth->getParameter (158), 0);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (logger.lines().size(), 3);
}

TEST_F (Reception, RepliesFillTheCachesAndAnnounceThemselves)
{
    connect();
    FavouritesSet favourites {};
    favourites[(1 * 128 + 9) / 8] = 1 << ((1 * 128 + 9) % 8); // bank 1, program 9
    UserCategoryBlock categories {};
    categories[0] = 'D'; categories[1] = 'R'; categories[2] = 'U'; categories[3] = 'M';
    FirmwareVersionBlock firmware {};
    firmware[20] = '2'; firmware[21] = '.'; firmware[22] = '1';
    firmware[44] = 3; // the six-voice model, little-endian
    DeviceUuid uuid { 1, 2, 3, 4, 5, 250 };

    // In the order the connection asked for them: a reply answers the oldest request it
    // can, and proves those before it lost.
    ActionRecorder recorder (*synth);
    receive ({ reply (0x23, { 0x07 }, favourites), reply (0x74, { 0x07 }, firmware), reply (0x76, { 0x07 }, uuid),
               reply (0x25, { 0x07 }, categories) });

    EXPECT_TRUE (synth->isFavourite (1, 9));
    EXPECT_FALSE (synth->isFavourite (1, 8));
    EXPECT_EQ (synth->getCategoryName (13), "DRUM");
    EXPECT_EQ (synth->getCategoryNames().size(), 17u);
    EXPECT_EQ (synth->getFirmwareVersionData(), firmware);
    EXPECT_EQ (getConnectedModelIndex(), 3);
    EXPECT_EQ (synth->getDeviceUuid(), uuid);

    ActionRecorder::flush();
    const juce::StringArray expected (FavouritedPresetsChangedMessageID, Vesk12SynthVersionStringDataChange,
                                      ConnectedHardwareChangedMessageID, PresetCategoryStringsChangedMessageID);
    EXPECT_EQ (recorder.received, expected);
}

TEST_F (Reception, MessagesOfAnotherDeviceAreIgnored)
{
    connect();
    GlobalSettings globals {};
    globals[0] = 2;
    FavouritesSet favourites {};
    favourites[0] = 1;
    const auto before = image();
    RecordingListener listener (300);
    synth->addParameterListener (&listener);
    ActionRecorder recorder (*synth);
    CapturingLogger logger;

    receive ({ reply (0x06, { 0x07 }, globals, { 0x00, 0x3F, 0x5B }),
               reply (0x06, { 0x07 }, globals, { 0x41, 0x3F, 0x5A }),
               reply (0x06, { 0x07 }, globals, ourMaker, 0x21),
               reply (0x23, { 0x07 }, favourites, { 0x00, 0x00, 0x0E }),
               { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0xF7 },      // too short to be in the frame
               { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7 } });   // universal, not ours to answer here

    EXPECT_EQ (image(), before);
    EXPECT_TRUE (listener.values.empty());
    EXPECT_FALSE (synth->isFavourite (0, 0));
    ActionRecorder::flush();
    EXPECT_TRUE (recorder.received.isEmpty());
    EXPECT_TRUE (logger.lines().isEmpty()) << "another device's traffic is no error";
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Connected);
    synth->removeParameterListener (&listener);
}

TEST_F (Reception, TruncatedRepliesAreLoggedAndDroppedBeforeAnyByteIsRead)
{
    connect();
    GlobalSettings globals {};
    globals[0] = 2;
    EditPattern pattern {};
    pattern[0] = 5;
    part_t program {};
    program[0] = 9;
    FavouritesSet favourites {};
    favourites[0] = 1;
    UserCategoryBlock categories {};
    categories[0] = 'A';
    FirmwareVersionBlock firmware {};
    firmware[44] = 2;
    DeviceUuid uuid { 9, 9, 9, 9, 9, 9 };

    const std::vector<Bytes> cut {
        truncated (editBufferDump (program)), truncated (reply (0x06, { 0x07 }, globals)),
        truncated (reply (0x0F, { 0x07 }, pattern)), truncated (reply (0x23, { 0x07 }, favourites)),
        truncated (reply (0x25, { 0x07 }, categories)), truncated (reply (0x74, { 0x07 }, firmware)),
        truncated (reply (0x76, { 0x07 }, uuid)),
        { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x06, 0xF7 },  // a globals reply with nothing in it
    };
    const auto before = image();
    ActionRecorder recorder (*synth);
    CapturingLogger logger;

    receive (cut);

    EXPECT_EQ (image(), before);
    EXPECT_FALSE (synth->isFavourite (0, 0));
    EXPECT_EQ (synth->getCategoryName (13), "");
    EXPECT_EQ (getConnectedModelIndex(), kUnknownModelIndex);
    EXPECT_EQ (synth->getDeviceUuid(), DeviceUuid {});
    ActionRecorder::flush();
    EXPECT_TRUE (recorder.received.isEmpty());

    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), (int) cut.size());
    EXPECT_TRUE (lines[0].endsWith ("Dropping EditBufferDumpResponse of 288 bytes, 289 expected")) << lines[0];
    EXPECT_TRUE (lines[7].endsWith ("Dropping GlobalsDumpResponse of 8 bytes, 73 expected")) << lines[7];
}

TEST_F (Reception, FirmwareAndUnknownCommandsOutsideTheirPlace)
{
    connect();
    CapturingLogger logger;
    receive ({ { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x72, 0x00, 0xF7 },    // 114
               { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x11, 0x00, 0xF7 },    // 17: names only
               { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x32, 0x00, 0xF7 },    // 50: no command
               { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x08, 0x07, 0x00, 0xF7 } }); // short user pattern

    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith ("Received FirmwareUpgradeResponse during normal operation"));
    EXPECT_TRUE (lines[1].contains ("Dropping UserPatternDumpResponse"));
    EXPECT_TRUE (sent().empty());
}

TEST_F (Reception, ProgramChangeOnAnyChannelRequestsTheEditBufferAndTheProgram)
{
    connect();
    synth->setDeviceId (3, false);
    synth->setParameter (305, 2, false); // transmit channel 2 (0-based 1)
    ActionRecorder recorder (*synth);

    receive ({ { 0xB1, 32, 2 },    // Bank Select on the transmit channel
               { 0xB5, 32, 6 } }); // and on another channel: ignored
    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_TRUE (sent().empty()) << "Bank Select alone requests nothing";

    receive ({ { 0xC7, 5 } });
    EXPECT_EQ (synth->getCurrentProgram(), 5);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x03, 0xF7 },
                                             { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x01, 0x02, 0x05, 0xF7 } }));
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthProgramIndexChanged), 1);

    receive ({ { 0xBF, 32, 7 } }); // channel 16 is always heard
    EXPECT_EQ (synth->getCurrentBank(), 7);
}

TEST_F (Reception, WaitingMessagesLeaveWithTheCurrentDeviceId)
{
    openPorts();
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    synth->requestEditBuffer();               // queued with device id 0
    synth->send (juce::MidiMessage (0xB0, 99, 0), true); // a controller, queued
    synth->setDeviceId (9, false);
    clearSent();

    synth->setConnectionState (ConnectionState::Connected);

    // First, in the order they were asked for; the requests of the connection's bindings follow.
    const auto out = sent();
    ASSERT_GE (out.size(), 5u);
    EXPECT_EQ (out[0], (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x09, 0x03, 0xF7 }));
    EXPECT_EQ (out[1], (Bytes { 0xB0, 99, 0 })) << "controllers pass unchanged";
}
