/*
 * Pins the system-exclusive layer byte for byte: the 7-to-8 packing and its unpacking, the request
 * and dump builders, device-identifier rewriting, message descriptions and command names, and the
 * readers of the instrument's replies. Every maker frame here starts F0 00 3F 5A 20, puts the
 * device identifier at index 5 and the command at index 6, and dumps follow with a 0x07 format
 * byte and any bank or program before the packed data. Expectations are literal frames, so any
 * change to layout, offsets or padding shows up as a failure.
 */
#include "ProgramData.h"
#include "SysexMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// For system exclusive the raw data holds the opening F0 and the closing F7, so expectations
// compare whole frames.
Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

// Precondition: from + count must not exceed bytes.size(); the range is built directly from
// iterators.
Bytes slice (const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes (bytes.begin() + (long) from, bytes.begin() + (long) (from + count));
}

// Lets tests wrap hand-written frames, including truncated, foreign or malformed ones, into
// messages for the readers.
juce::MidiMessage sysexMessageOf (const Bytes& bytes)
{
    return makeSysexMessage (bytes);
}

Bytes packed (const Bytes& data)
{
    // The 0xEE fill exposes any position packSysexData leaves unwritten, since no packed byte can
    // be 0xEE.
    Bytes out (packedSize (data.size()), 0xEE);
    // The returned length must equal packedSize, so the helper also checks the count on every
    // call.
    EXPECT_EQ (packSysexData (data.data(), out.data(), data.size()), out.size());
    return out;
}
} // namespace

//==============================================================================
TEST (SysexPacking, GroupsOfSevenBecomeEightWithTheTopBitsFirst)
{
    // 242 zero bytes make 35 groups of 8, so 280 zero bytes.
    EXPECT_EQ (packed (Bytes (242, 0)), Bytes (280, 0));
    // The top bit of 0xFF becomes bit 0 of the lead byte, its low seven bits 0x7F follow, and the
    // six missing positions pad with zero.
    EXPECT_EQ (packed ({ 0xFF }), (Bytes { 0x01, 0x7F, 0, 0, 0, 0, 0, 0 }));
    // Only the seventh byte has its top bit set, so the lead byte gets bit 6, 0x40.
    EXPECT_EQ (packed ({ 1, 2, 3, 4, 5, 6, 0x87 }), (Bytes { 0x40, 1, 2, 3, 4, 5, 6, 7 }));
    // Top bits on positions 0, 2, 4 and 6 give 0x01 | 0x04 | 0x10 | 0x40 = 0x55.
    EXPECT_EQ (packed ({ 0x81, 0x02, 0x83, 0x04, 0x85, 0x06, 0x87 }), (Bytes { 0x55, 1, 2, 3, 4, 5, 6, 7 }));

    // A short last group: missing positions are 0 and add no top bit.
    EXPECT_EQ (packed ({ 0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0xFF }),
               (Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x00, 0x7F, 0x7F, 0, 0, 0, 0 }));
}

TEST (SysexPacking, BlockSizes)
{
    // Each pair is input length and ceil(n / 7) * 8: 128 bytes need 19 groups, so 152; 2048 need
    // 293, so 2344; an empty input packs to nothing.
    const std::pair<std::size_t, std::size_t> sizes[] = {
        { 242, 280 }, { 128, 152 }, { 65, 80 }, { 55, 64 }, { 48, 56 }, { 32, 40 }, { 6, 8 }, { 2048, 2344 }, { 0, 0 }
    };
    for (auto [n, expected] : sizes)
    {
        EXPECT_EQ (packedSize (n), expected) << n;
        // The output has one byte more than the packed size, and that last sentinel must survive.
        Bytes data (n, 0xA5), out (expected + 1, 0xEE);
        EXPECT_EQ (packSysexData (data.data(), out.data(), n), expected) << n;
        EXPECT_EQ (out.back(), 0xEE) << "wrote past the packed size for " << n;
    }
}

TEST (SysexPacking, UnpackWritesOnlyBelowTheMaximumAndCountsWholeGroups)
{
    // With 0x7F as every group's lead byte, all seven top bits are set, so each data byte 0x7F
    // unpacks to 0xFF.
    Bytes packedBlock (280, 0x7F);
    for (std::size_t g = 0; g < 35; ++g)
        packedBlock[g * 8] = 0x7F;   // every top bit set: every byte unpacks to FF

    Bytes out (242, 0x11);
    // The maximum of 240 caps what is written, but the return still counts every whole group read:
    // 35 * 7 = 245.
    EXPECT_EQ (unpackSysexData (packedBlock.data(), out.data(), 280, 240), 245u);
    EXPECT_EQ (Bytes (out.begin(), out.begin() + 240), Bytes (240, 0xFF));
    // Positions 240 and 241 keep their 0x11 fill, showing nothing past the maximum is written.
    EXPECT_EQ (out[240], 0x11);
    EXPECT_EQ (out[241], 0x11);

    // 12 bytes: one whole group, the partial one ignored.
    const Bytes twelve { 0x01, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x7F, 0x7F, 0x7F, 0x7F };
    Bytes seven (14, 0x22);
    // Twelve bytes hold one whole group plus four trailing bytes that are ignored, so 7 comes
    // back; lead byte 0x01 restores the top bit of the first byte, 0x00 to 0x80.
    EXPECT_EQ (unpackSysexData (twelve.data(), seven.data(), twelve.size(), seven.size()), 7u);
    // Everything after the seventh output byte keeps its 0x22 fill.
    EXPECT_EQ (seven, (Bytes { 0x80, 2, 3, 4, 5, 6, 7, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22 }));

    // Seven input bytes are less than one group, so nothing is unpacked and the count is 0.
    EXPECT_EQ (unpackSysexData (twelve.data(), seven.data(), 7, 100), 0u);
}

//==============================================================================
TEST (SysexBuilders, RequestsHaveTheirExactBytes)
{
    // A maker request is the five header bytes, the device identifier, the command, any arguments
    // and F7; createProgramDumpRequest (1, 2, 5) gives identifier 1, command 0x01, bank 2, program
    // 5. The last case is the standard universal non-real-time identity request (7E, sub-ids 06
    // 01) sent to 0x7F.
    const std::pair<juce::MidiMessage, Bytes> cases[] = {
        { createAppNotify (5), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x05, 0x00, 0xF7 } },
        { createProgramDumpRequest (1, 2, 5), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x01, 0x01, 0x02, 0x05, 0xF7 } },
        { createEditBufferDumpRequest (0), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 } },
        { createGlobalsDumpRequest (0), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x05, 0xF7 } },
        { createBankDumpRequest (0, 3), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x09, 0x03, 0x00, 0x7F, 0xF7 } },
        { createProgramNamesRequest (2, 6), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x02, 0x0A, 0x06, 0xF7 } },
        { createEditPatternDumpRequest (0), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0E, 0x00, 0xF7 } },
        { createFavoritesMemDumpRequest (4), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x04, 0x22, 0xF7 } },
        { createGetCategoryStrRequest (0), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x24, 0xF7 } },
        { createCategoryRequest (0, 7), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x27, 0x07, 0xF7 } },
        { createFirmwareGetVersionRequest (15), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x0F, 0x73, 0xF7 } },
        { createGetDeviceUuidRequest (0), { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x75, 0xF7 } },
        { createDeviceInquiry (0x7F), { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } },
    };

    for (const auto& [message, expected] : cases)
    {
        EXPECT_EQ (bytesOf (message), expected) << describeMidiMessage (message);
        // Builders leave the time stamp at zero.
        EXPECT_EQ (message.getTimeStamp(), 0.0);
    }
}

TEST (SysexBuilders, ProgramDumpIsTheDeviceFormPackedBehindFormatBankAndProgram)
{
    const auto& program = defaultProgram();
    // A copy kept to prove that building the dump leaves the caller's program unchanged.
    const auto before = program;
    const auto bytes = bytesOf (createProgramDump (3, 1, 4, program));

    // 291 = 10 header bytes + 280 packed bytes for the 242-byte program + F7.
    ASSERT_EQ (bytes.size(), 291u);
    // Identifier 3, command 0x02, format byte 0x07, bank 1, program 4.
    EXPECT_EQ (slice (bytes, 0, 10), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x02, 0x07, 0x01, 0x04 }));
    // Group 0: bytes 0-6 of the default program (only byte 2 is 1).
    EXPECT_EQ (slice (bytes, 10, 8), (Bytes { 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00 }));
    // Group 5: bytes 35-41 = 5, pitch bend 26 and 26 sent as +2, 0, 255, 0, 0.
    EXPECT_EQ (slice (bytes, 50, 8), (Bytes { 0x10, 0x05, 0x02, 0x02, 0x00, 0x7F, 0x00, 0x00 }));
    // Group 31: bytes 217-223 = 0, 0, 100, 100, 100, 1, 'D'.
    EXPECT_EQ (slice (bytes, 258, 8), (Bytes { 0x00, 0x00, 0x00, 0x64, 0x64, 0x64, 0x01, 0x44 }));
    // Group 34: bytes 238-241 = 0, 0, 0, 128, then padding.
    EXPECT_EQ (slice (bytes, 282, 8), (Bytes { 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (bytes[290], 0xF7);

    EXPECT_EQ (program, before) << "the caller's program must not be converted";

    // buildProgramDump must yield the same frame as createProgramDump, as a byte container.
    const auto record = buildProgramDump (3, 1, 4, program);
    EXPECT_EQ (Bytes (record.begin(), record.end()), bytes);
}

TEST (SysexBuilders, EditBufferDumpHasItsDataAtOffsetEight)
{
    const auto bytes = bytesOf (createEditBufferDump (0, defaultProgram()));
    // 289 = 8 header bytes, with no bank or program, + 280 + F7, so group 5 starts at 8 + 5 * 8 =
    // 48 instead of 50.
    ASSERT_EQ (bytes.size(), 289u);
    EXPECT_EQ (slice (bytes, 0, 8), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x04, 0x07 }));
    EXPECT_EQ (slice (bytes, 48, 8), (Bytes { 0x10, 0x05, 0x02, 0x02, 0x00, 0x7F, 0x00, 0x00 }));
    EXPECT_EQ (bytes[288], 0xF7);
}

TEST (SysexBuilders, PatternFavouritesAndCategoryBlocks)
{
    EditPattern pattern {};
    pattern[0] = 16;
    pattern[64] = 128;
    // Identifier 1, command 0x08, format 0x07, pattern number 4, ten packed groups of 8, then F7:
    // 9 + 80 + 1 = 90.
    auto bytes = bytesOf (createUserPatternDump (1, 4, pattern));
    ASSERT_EQ (bytes.size(), 90u);
    EXPECT_EQ (slice (bytes, 0, 9), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x01, 0x08, 0x07, 0x04 }));
    // pattern[0] = 16 has no top bit, so it appears as 0x10 after a zero lead byte.
    EXPECT_EQ (slice (bytes, 9, 8), (Bytes { 0x00, 0x10, 0, 0, 0, 0, 0, 0 }));
    // pattern[64] = 128 is index 1 of group 9 (bytes 63 to 69), so that group's lead byte is 0x02
    // and the data byte is 0.
    EXPECT_EQ (slice (bytes, 81, 9), (Bytes { 0x02, 0, 0, 0, 0, 0, 0, 0, 0xF7 }));

    FavouritesSet favourites {};
    favourites[0] = 0x01;     // bank 0, program 0
    favourites[127] = 0x80;   // bank 7, program 127
    bytes = bytesOf (createFavoritesMemDump (0, favourites));
    // 128 favourite bytes pack into 152, so 8 + 152 + 1 = 161; byte 127 is index 1 of group 18,
    // giving lead byte 0x02 at offset 8 + 144 = 152.
    ASSERT_EQ (bytes.size(), 161u);
    EXPECT_EQ (slice (bytes, 0, 8), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x23, 0x07 }));
    EXPECT_EQ (slice (bytes, 8, 8), (Bytes { 0x00, 0x01, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (slice (bytes, 152, 9), (Bytes { 0x02, 0, 0, 0, 0, 0, 0, 0, 0xF7 }));

    UserCategoryBlock block {};
    block[0] = 'W'; block[1] = 'A'; block[2] = 'R'; block[3] = 'M';
    block[31] = 0x80;
    bytes = bytesOf (createSetCategoryStrRequest (2, block));
    // The 32-byte block packs into 40 after a 7-byte header, so 48 in all; block[31] is index 3 of
    // group 4, giving 0x08 at offset 7 + 32 = 39.
    ASSERT_EQ (bytes.size(), 48u);
    EXPECT_EQ (slice (bytes, 0, 15), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x02, 0x26,
                                              0x00, 'W', 'A', 'R', 'M', 0, 0, 0 }))
        << "the block follows the command directly: no format byte";
    EXPECT_EQ (slice (bytes, 39, 9), (Bytes { 0x08, 0, 0, 0, 0, 0, 0, 0, 0xF7 }));
}

//==============================================================================
TEST (SysexDeviceId, EveryMakerMessageButAppNotifyGetsTheNewIdentifier)
{
    const auto cc = juce::MidiMessage::controllerEvent (1, 7, 100);
    // Channel messages, AppNotify and universal messages come back byte for byte.
    EXPECT_EQ (bytesOf (withDeviceId (cc, 9)), bytesOf (cc));

    const auto notify = createAppNotify (0);
    EXPECT_EQ (bytesOf (withDeviceId (notify, 9)), bytesOf (notify));

    const auto inquiry = createDeviceInquiry (0x7F);
    EXPECT_EQ (bytesOf (withDeviceId (inquiry, 9)), bytesOf (inquiry));

    const auto request = bytesOf (withDeviceId (createProgramDumpRequest (0, 2, 5), 9));
    // Only index 5 changes, from 0 to 9.
    EXPECT_EQ (request, (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x09, 0x01, 0x02, 0x05, 0xF7 }));

    // Requests queued during the handshake beyond the classic program requests.
    for (const auto& message : { createFavoritesMemDumpRequest (0), createGetCategoryStrRequest (0),
                                 createFirmwareGetVersionRequest (0), createSetCategoryStrRequest (0, {}),
                                 createFavoritesMemDump (0, {}), createEditBufferDump (0, defaultProgram()) })
    {
        auto expected = bytesOf (message);
        // Each expectation is the original frame with index 5 set to 9, so the rewrite may touch
        // nothing but the device identifier.
        expected[5] = 9;
        EXPECT_EQ (bytesOf (withDeviceId (message, 9)), expected) << sysexCommandName (message);
    }

    // Another maker's system exclusive is not ours to rewrite.
    const Bytes foreign { 0xF0, 0x00, 0x20, 0x33, 0x20, 0x01, 0x03, 0xF7 };
    // Manufacturer 00 20 33 differs from 00 3F 5A, so the frame is left as it is.
    EXPECT_EQ (bytesOf (withDeviceId (sysexMessageOf (foreign), 9)), foreign);
}

TEST (SysexDescription, HexBytesWithTheCommandNameForMakerMessages)
{
    // Universal and channel messages are described as bare lowercase hex separated by spaces;
    // maker messages add a first line with the command name.
    EXPECT_EQ (describeMidiMessage (createDeviceInquiry (0x7F)), "f0 7e 7f 06 01 f7");
    EXPECT_EQ (describeMidiMessage (createEditBufferDumpRequest (0)), "EditBufferDumpRequest\nf0 00 3f 5a 20 00 03 f7");
    EXPECT_EQ (describeMidiMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), "90 3c 64");
    // An unnamed command such as 0x29 still gets the name line, empty, so the text starts with a
    // newline.
    EXPECT_EQ (describeMidiMessage (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x29, 0xF7 })),
               "\nf0 00 3f 5a 20 00 29 f7");

    const auto dump = describeMidiMessage (createProgramDump (0, 1, 4, defaultProgram()));
    // For a program dump the name line adds the bank and program from the header.
    EXPECT_TRUE (dump.startsWith ("ProgramDumpResponse: bank = 1, program = 4\nf0 00 3f 5a 20 00 02 07 01 04 ")) << dump;
    EXPECT_TRUE (dump.endsWith (" f7"));
}

TEST (SysexDescription, CommandNames)
{
    // Command byte to name, checked verbatim; unnamed commands such as 41, 112, 119 and 127 give
    // an empty string.
    const std::pair<int, const char*> names[] = {
        { 0, "App Notify" }, { 1, "ProgramDumpRequest" }, { 3, "EditBufferDumpRequest" }, { 4, "EditBufferDumpResponse" },
        { 6, "GlobalsDumpResponse" }, { 7, "UserPatterDumpRequest" }, { 8, "UserPatternDumpResponse" },
        { 11, "ProgramNamesResponse" }, { 13, "ProgramNameResponse" }, { 15, "EditPatternDumpResponse" },
        { 16, "AppNotifyResponse" }, { 17, "sysexCmdCalDataDumpRequest" }, { 23, "sysexCmdButtonChangeDumpResponse" },
        { 31, "sysexCmdWifiConfigDumpResponse" }, { 32, "sysexCmdHWStatusRequest" }, { 33, "sysexCmdHWStatusRequest" },
        { 35, "sysexCmdFavoritesMemDumpResponse" }, { 38, "sysexCmdSetCategoryStrRequest" },
        { 40, "sysexCmdCategoryResponse" }, { 41, "" }, { 112, "" }, { 113, "FirmwareUpgradeRequest" },
        { 114, "FirmwareUpgradeResponse" }, { 116, "sysexCmdFirmwareGetVersionResponse" },
        { 118, "sysexCmdGetDeviceUuidResponse" }, { 119, "" }, { 127, "" },
    };
    for (auto [command, name] : names)
        EXPECT_EQ (sysexCommandName (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, (std::uint8_t) command, 0xF7 })),
                   juce::String (name)) << command;

    // Messages that are not maker frames have no command name.
    EXPECT_EQ (sysexCommandName (juce::MidiMessage::controllerEvent (1, 7, 1)), "");
    EXPECT_EQ (sysexCommandName (createDeviceInquiry (0x7F)), "");
    // A dump cut short before its bank and program is named without them.
    EXPECT_EQ (sysexCommandName (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x02, 0x07, 0x01 })), "ProgramDumpResponse");
}

//==============================================================================
TEST (SysexReaders, FrameQueriesCheckTheLength)
{
    EXPECT_EQ (getSysexCommand (createGetCategoryStrRequest (0)), SysexCommand::sysexCmdGetCategoryStrRequest);
    // The command is the byte at index 6; a frame that ends before it, or a non-sysex message,
    // gives no value.
    EXPECT_FALSE (getSysexCommand (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00 })).has_value());
    EXPECT_FALSE (getSysexCommand (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1)).has_value());

    EXPECT_TRUE (isUniversalSysex (createDeviceInquiry (0x7F)));
    EXPECT_FALSE (isUniversalSysex (createAppNotify (0)));
    EXPECT_TRUE (isMakerSysex (createAppNotify (0)));
    // isMakerSysex needs manufacturer 00 3F 5A, 0x20 at index 4 and a command byte before F7;
    // changing 5A, changing 20 or dropping the command each fails.
    EXPECT_FALSE (isMakerSysex (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5B, 0x20, 0x00, 0x03, 0xF7 })));
    EXPECT_FALSE (isMakerSysex (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x21, 0x00, 0x03, 0xF7 })));
    EXPECT_FALSE (isMakerSysex (sysexMessageOf ({ 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0xF7 })));

    const std::pair<std::uint8_t, std::uint8_t> inquirySubIds { 0x06, 0x01 };
    // The universal sub-ids sit at indices 3 and 4; a frame ending after index 3 has none.
    EXPECT_EQ (getUniversalSubIds (createDeviceInquiry (0x7F)), inquirySubIds);
    EXPECT_FALSE (getUniversalSubIds (sysexMessageOf ({ 0xF0, 0x7E, 0x7F, 0x06 })).has_value());

    // The payload runs from index 5 to the end: device identifier 3, command 0, then F7; a
    // four-byte frame has nothing there.
    EXPECT_EQ (getSysexPayload (createAppNotify (3)), (Bytes { 0x03, 0x00, 0xF7 }));
    EXPECT_TRUE (getSysexPayload (sysexMessageOf ({ 0xF0, 0x7E, 0x7F, 0xF7 })).empty());
}

TEST (SysexReaders, IdentityReply)
{
    // A standard identity reply: F0 7E, device identifier 5, sub-ids 06 02, manufacturer 00 3F 5A,
    // family 20 00, member 01 00, then four version bytes 23 00 01 04 and F7.
    const Bytes reply { 0xF0, 0x7E, 0x05, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00, 0x23, 0x00, 0x01, 0x04, 0xF7 };
    const auto identity = readIdentityReply (sysexMessageOf (reply));
    ASSERT_TRUE (identity.has_value());
    EXPECT_EQ (identity->deviceId, 5);
    EXPECT_TRUE (identity->isOurFamily());
    // The main version is split from the one byte 0x23 at index 12: high nibble 2, low nibble 3;
    // the voice versions are the plain bytes at indices 14 and 15.
    EXPECT_EQ (identity->mainMajor(), 2);
    EXPECT_EQ (identity->mainMinor(), 3);
    EXPECT_EQ (identity->voiceMajor, 1);
    EXPECT_EQ (identity->voiceMinor, 4);
    EXPECT_EQ (identity->manufacturer, kManufacturerId);

    auto otherMember = reply;
    otherMember[10] = 0x02;
    // A different member at index 10 still parses, but isOurFamily rejects it.
    EXPECT_FALSE (readIdentityReply (sysexMessageOf (otherMember))->isOurFamily());

    // Without the closing F7, at 16 bytes, the reply is refused.
    EXPECT_FALSE (readIdentityReply (sysexMessageOf (slice (reply, 0, 16))).has_value());
    auto notAReply = reply;
    // Sub-id 01 marks a request, so it is not read as a reply.
    notAReply[4] = 0x01;
    EXPECT_FALSE (readIdentityReply (sysexMessageOf (notAReply)).has_value());
}

TEST (SysexReaders, AppNotifyResponse)
{
    // Identifier 3, command 0x10, format 0x07, then receive channel, transmit channel, interface
    // type, bank and program, then F7: 14 bytes.
    const Bytes response { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x03, 0x10, 0x07, 0x01, 0x02, 0x01, 0x04, 0x05, 0xF7 };
    const auto data = readAppNotifyResponse (sysexMessageOf (response));
    ASSERT_TRUE (data.has_value());
    EXPECT_EQ (data->deviceId, 3);
    EXPECT_EQ (data->receiveChannel, 1);
    EXPECT_EQ (data->transmitChannel, 2);
    EXPECT_EQ (data->interfaceType, 1);
    EXPECT_EQ (data->bank, 4);
    EXPECT_EQ (data->program, 5);

    // One byte short, with no F7, fails.
    EXPECT_FALSE (readAppNotifyResponse (sysexMessageOf (slice (response, 0, 13))).has_value());
    auto foreign = response;
    // A different manufacturer byte at index 2 fails.
    foreign[2] = 0x40;
    EXPECT_FALSE (readAppNotifyResponse (sysexMessageOf (foreign)).has_value());
}

TEST (SysexReaders, DataRepliesUnpackOrLeaveTheOutputAlone)
{
    // 73 = 8 header bytes + 64 packed bytes + F7; only group 0 carries data, and its lead byte
    // 0x01 turns 0x02 back into 0x82.
    Bytes globalsReply (73, 0);
    const Bytes head { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x06, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };
    std::copy (head.begin(), head.end(), globalsReply.begin());
    globalsReply[72] = 0xF7;

    GlobalSettings globals;
    globals.fill (0x33);
    ASSERT_TRUE (readGlobalsDump (sysexMessageOf (globalsReply), globals));
    EXPECT_EQ (Bytes (globals.begin(), globals.begin() + 8), (Bytes { 0x82, 3, 4, 5, 6, 7, 8, 0 }));
    // The zero groups overwrite the 0x33 fill, so globals[7] and globals[54] read 0.
    EXPECT_EQ (globals[54], 0);

    globals.fill (0x33);
    EXPECT_FALSE (readGlobalsDump (sysexMessageOf (slice (globalsReply, 0, 72)), globals));
    // A frame one byte short is refused and leaves the output untouched.
    EXPECT_EQ (globals[0], 0x33);
    EditPattern pattern {};
    // The globals command 0x06 is refused by the edit-pattern reader.
    EXPECT_FALSE (readEditPatternDump (sysexMessageOf (globalsReply), pattern)) << "a globals dump is not an edit pattern";

    // Category bytes of bank 6: program 0 in category 13, program 127 in 16.
    Bytes categoryReply (162, 0);
    const Bytes categoryHead { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x28, 0x07, 0x06, 0x00, 0x0D };
    std::copy (categoryHead.begin(), categoryHead.end(), categoryReply.begin());
    // 9 + 18 * 8 = 153 is the lead byte of group 18, which covers bytes 126 to 132.
    categoryReply[9 + 18 * 8] = 0x00;
    categoryReply[9 + 18 * 8 + 2] = 0x10;   // byte 127 = index 126 + 1 of the last group
    categoryReply[161] = 0xF7;
    // The bank starts at 99 so the test shows it is written from index 8.
    std::uint8_t bank = 99;
    CategoryBytes categories {};
    ASSERT_TRUE (readCategoryResponse (sysexMessageOf (categoryReply), bank, categories));
    EXPECT_EQ (bank, 6);
    EXPECT_EQ (categories[0], 13);
    EXPECT_EQ (categories[127], 16);

    // The firmware-version block, device identifier, names, favourites and category
    // strings read back what the instrument would send.
    FirmwareVersionBlock block {};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = (std::uint8_t) (i * 5);
    Bytes firmwareReply { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x74, 0x07 };
    // Room for the 8 header bytes and 56 packed bytes, which are packed in place before F7 is
    // appended.
    firmwareReply.resize (8 + 56);
    packSysexData (block.data(), firmwareReply.data() + 8, block.size());
    firmwareReply.push_back (0xF7);
    FirmwareVersionBlock read {};
    ASSERT_TRUE (readFirmwareGetVersionResponse (sysexMessageOf (firmwareReply), read));
    EXPECT_EQ (read, block);

    const Bytes uuidReply { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x76, 0x07, 0x21, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7 };
    DeviceUuid uuid {};
    ASSERT_TRUE (readGetDeviceUuidResponse (sysexMessageOf (uuidReply), uuid));
    // One packed group: lead byte 0x21 sets bits 0 and 5, so the first byte is 0x01 | 0x80 = 0x81
    // and the sixth 0x06 | 0x80 = 0x86.
    EXPECT_EQ (uuid, (DeviceUuid { 0x81, 0x02, 0x03, 0x04, 0x05, 0x86 }));
}
