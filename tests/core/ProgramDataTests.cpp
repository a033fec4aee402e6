/*
 * Exercises the program-data helpers one group at a time: the default program image, pitch-bend
 * bytes in the instrument's form and in the form held here, dump lengths and 7-bit unpacking, the
 * chain of format upgrades, sanitising of programs, globals and edit patterns, the connected-model
 * queries, category names and favourite bits. dumpMessage builds dumps by hand so that unpacking
 * can be checked against known packed groups. The connected model is process-wide state, so tests
 * change it only through the ConnectedModel guard, which puts index 0 back.
 */
#include "ProgramData.h"
#include "SysexMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** Sets the connected model for one test and restores the unknown model afterwards. */
class ConnectedModel
{
public:
    // The index is process-wide and read by the voice-count, poly-mode and sanitising functions,
    // so a guard must be a scoped local; index 0, which the destructor puts back, is the unknown
    // model that keeps every poly mode.
    explicit ConnectedModel (int index) { setConnectedModelIndex (index); }
    ~ConnectedModel() { setConnectedModelIndex (0); }
};

/** A program dump (291) or edit-buffer dump (289) message with the given packed groups. */
Bytes dumpMessage (bool programDump, std::uint8_t format, const std::map<std::size_t, Bytes>& groups)
{
    // Both kinds carry 35 groups of 8 bytes after the header, then the closing F7: 10 + 280 + 1 =
    // 291 and 8 + 280 + 1 = 289.
    const std::size_t length = programDump ? 291 : 289;
    const std::size_t dataOffset = programDump ? 10 : 8;
    Bytes bytes (length, 0);
    // Byte 6 tells the kinds apart (02 program dump, 04 edit buffer) and byte 7 is the format; the
    // copy stops at dataOffset, so the last two head bytes appear only in a program dump.
    const Bytes head { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, (std::uint8_t) (programDump ? 0x02 : 0x04), format, 0x01, 0x02 };
    std::copy (head.begin(), head.begin() + (long) dataOffset, bytes.begin());
    for (const auto& [group, content] : groups)
        std::copy (content.begin(), content.end(), bytes.begin() + (long) (dataOffset + group * 8));
    bytes.back() = 0xF7;
    return bytes;
}

part_t filled (std::uint8_t value)
{
    // The array starts uninitialised and is then overwritten whole; tests later use 0x55 to spot
    // bytes that a call did not write.
    part_t p;
    p.fill (value);
    return p;
}
} // namespace

//==============================================================================
TEST (ProgramData, DefaultProgramBytes)
{
    // Only non-zero bytes are listed; every offset absent from the map is expected to be 0.
    std::map<std::size_t, std::uint8_t> expected;
    for (auto i : { 2, 9, 14, 15, 18, 19, 46, 50, 159, 164, 222 }) expected[(std::size_t) i] = 1;
    for (auto i : { 84, 121 }) expected[(std::size_t) i] = 2;
    expected[36] = expected[37] = 26; // +2 semitones each way, in the system's form
    expected[35] = 5;
    expected[118] = 9;
    expected[158] = 9;
    expected[119] = 14;
    for (auto i : { 219, 220, 221 }) expected[(std::size_t) i] = 100;
    expected[157] = 120;
    for (auto i : { 43, 54, 56, 58, 60, 63, 64, 65, 67, 69, 72, 73, 74, 76, 78, 82, 83, 91, 95, 98, 101, 104,
                    107, 110, 113, 116, 160, 241 })
        expected[(std::size_t) i] = 128;
    for (std::size_t i = 123; i <= 154; ++i) expected[i] = 128;
    for (auto i : { 39, 55, 80, 81 }) expected[(std::size_t) i] = 255;
    const char name[] = "Default Program";
    // Fifteen characters land at 223-237, and bytes 238 and 239 are expected to stay 0.
    for (std::size_t i = 0; i < 15; ++i) expected[223 + i] = (std::uint8_t) name[i];

    const auto& program = defaultProgram();
    // count is checked before operator[], so an absent offset is never inserted into the map; the
    // streamed suffix names the failing offset.
    for (std::size_t i = 0; i < kProgramSize; ++i)
        EXPECT_EQ (program[i], expected.count (i) ? expected[i] : 0) << "byte " << i;
}

TEST (ProgramData, PitchBendRangesBetweenDeviceAndSystemForm)
{
    // The cases bear out system = device read as a signed byte plus 24, clamped to 0..48: E8 is
    // -24 so 0, EA is -22 so 2, 7F (127) clamps to 48 and 80 (-128) clamps to 0.
    part_t p {};
    const std::pair<std::uint8_t, std::uint8_t> fromDevice[] = {
        { 0xE8, 0 }, { 0x18, 48 }, { 0x7F, 48 }, { 0x80, 0 }, { 0xE7, 0 }, { 0x00, 24 }, { 0xEA, 2 },
    };
    for (auto [device, system] : fromDevice)
    {
        p[36] = p[37] = device;
        // The neighbours 35 and 38 get a marker to show that only the two range bytes are
        // converted.
        p[35] = p[38] = 0x99;
        programFromDeviceFormat (p);
        EXPECT_EQ (p[36], system) << (int) device;
        EXPECT_EQ (p[37], system);
        EXPECT_EQ (p[35], 0x99);
        EXPECT_EQ (p[38], 0x99);
    }

    // Back the other way: 2 - 24 = -22 gives EA, 24 gives 0, and 200 is first clamped to 48,
    // giving 18.
    const std::pair<std::uint8_t, std::uint8_t> toDevice[] = { { 0, 0xE8 }, { 48, 0x18 }, { 2, 0xEA }, { 24, 0 }, { 200, 0x18 } };
    for (auto [system, device] : toDevice)
    {
        p[36] = p[37] = system;
        programToDeviceFormat (p);
        EXPECT_EQ (p[36], device) << (int) system;
        EXPECT_EQ (p[37], device);
    }
}

//==============================================================================
TEST (ProgramDumps, LengthsByFormat)
{
    // Only formats 1 to 7 have a length; anything else, negative or above 127 included, gives 0,
    // and dumps of formats 0 and 8 are refused further down.
    for (int format : { -1, 0, 8, 127, 255 })
    {
        EXPECT_EQ (programDumpLength (format), 0u) << format;
        EXPECT_EQ (editBufferDumpLength (format), 0u) << format;
    }
    for (int format = 1; format <= 7; ++format)
    {
        EXPECT_EQ (programDumpLength (format), 291u);
        EXPECT_EQ (editBufferDumpLength (format), 289u);
    }
}

TEST (ProgramDumps, CurrentFormatUnpacksAllBytes)
{
    // Group 5 holds bytes 35-41: 5, EA, EA, 0, FF, 0, 0; group 34 bytes 238-241: 0, 0, 0x41, 0x80.
    const auto message = dumpMessage (true, 7, { { 5, { 0x16, 0x05, 0x6A, 0x6A, 0x00, 0x7F, 0x00, 0x00 } },
                                                 { 34, { 0x08, 0x00, 0x00, 0x41, 0x00, 0, 0, 0 } } });
    // Each group's first byte holds the top bits of the next seven: 0x16 sets bits 1, 2 and 4, so
    // 6A becomes EA at 36 and 37 and 7F becomes FF at 39; in group 34, 0x08 sets bit 3, turning
    // the 00 at 241 into 80. The 0x55 fill shows every other byte is written as 0.
    part_t program = filled (0x55);
    ASSERT_TRUE (unpackProgramDump (message.data(), program, message.size()));

    part_t expected {};
    expected[35] = 5;
    expected[36] = expected[37] = 0xEA;
    expected[39] = 0xFF;
    expected[240] = 0x41;
    expected[241] = 0x80;
    EXPECT_EQ (program, expected);

    // Unpacking leaves the instrument's form; converting afterwards turns EA into 2, as in the
    // pitch-bend test.
    programFromDeviceFormat (program);
    EXPECT_EQ (program[36], 2);

    // The same groups in a format-6 edit buffer start at offset 8 instead of 10 and must unpack to
    // the same image.
    const auto editBuffer = dumpMessage (false, 6, { { 5, { 0x16, 0x05, 0x6A, 0x6A, 0x00, 0x7F, 0x00, 0x00 } },
                                                     { 34, { 0x08, 0x00, 0x00, 0x41, 0x00, 0, 0, 0 } } });
    part_t fromEditBuffer = filled (0x55);
    ASSERT_TRUE (unpackEditBufferDump (makeSysexMessage (editBuffer), fromEditBuffer));
    EXPECT_EQ (fromEditBuffer, expected);
}

TEST (ProgramDumps, FormatOneGetsCategoryAndTransposeFromTheUpgrade)
{
    // Every packed byte 7F with all top bits: the data would say FF everywhere.
    std::map<std::size_t, Bytes> groups;
    for (std::size_t g = 0; g < 35; ++g)
        groups[g] = Bytes (8, 0x7F);
    // Unpacking a format-1 dump runs the upgrades, so 240, 241, 39 and 157 move off FF while byte
    // 0 stays FF.
    const auto message = dumpMessage (true, 1, groups);

    part_t program {};
    ASSERT_TRUE (unpackProgramDump (message.data(), program, message.size()));
    EXPECT_EQ (program[240], 0);
    EXPECT_EQ (program[241], 128);
    EXPECT_EQ (program[0], 0xFF);
    EXPECT_EQ (program[39], 231) << "2 to 3: 255 becomes 231";
    EXPECT_EQ (program[157], 167) << "4 to 5: (255 >> 1) + 40";
}

TEST (ProgramDumps, RejectedDumpsLeaveTheOutputUntouched)
{
    // A valid empty format-7 dump; each case below breaks one property of it: format, length, kind
    // or presence of data.
    const auto good = dumpMessage (true, 7, {});
    const auto untouched = filled (0x55);

    struct Case { const char* what; Bytes bytes; };
    const Case cases[] = {
        { "format 0", dumpMessage (true, 0, {}) },
        { "format 8", dumpMessage (true, 8, {}) },
        { "one byte short", Bytes (good.begin(), good.end() - 1) },
        { "one byte long", [&] { auto b = good; b.push_back (0xF7); return b; }() },
        { "edit-buffer length", dumpMessage (false, 7, {}) },
        { "header only", Bytes (good.begin(), good.begin() + 7) },
        { "empty", Bytes {} },
    };
    for (const auto& c : cases)
    {
        // A rejection must come before anything is written into the output.
        auto program = untouched;
        EXPECT_FALSE (unpackProgramDump (c.bytes.data(), program, c.bytes.size())) << c.what;
        EXPECT_EQ (program, untouched) << c.what;
    }

    auto program = untouched;
    // A null pointer is refused even with the right length 291, and a 291-byte program dump handed
    // over as an edit buffer is refused as well.
    EXPECT_FALSE (unpackProgramDump (nullptr, program, 291));
    EXPECT_FALSE (unpackEditBufferDump (good.data(), program, good.size()));
    EXPECT_EQ (program, untouched);
}

//==============================================================================
TEST (ProgramUpgrades, OneToTwo)
{
    auto p = filled (0);
    p[87] = 64;
    p[45] = 255;
    p[240] = 9;
    p[241] = 9;
    // Byte 45 at 255 is expected to stay 255, and 240 and 241 are overwritten whatever their input
    // 9.
    upgradeProgramFormat1To2 (p);
    EXPECT_EQ (p[87], 127);   // trunc(sqrt(64 / 255) x 255) = trunc(127.75)
    EXPECT_EQ (p[45], 255);
    EXPECT_EQ (p[240], 0);
    EXPECT_EQ (p[241], 128);
}

TEST (ProgramUpgrades, TwoToThreeFilterFrequency)
{
    // The mapping is not a plain scale by 231/255: that would give 128 × 231 / 255, about 116, yet
    // 110 is expected.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = { { 0, 0 }, { 255, 231 }, { 128, 110 } };
    for (auto [before, after] : cases)
    {
        auto p = filled (0);
        p[39] = before;
        upgradeProgramFormat2To3 (p);
        EXPECT_EQ (p[39], after) << (int) before;
    }
}

TEST (ProgramUpgrades, ThreeToFourRenumbersModulationDestinations)
{
    auto p = filled (0);
    // Each modulation slot is three bytes from 93, eight slots reaching 116; only the middle byte
    // is renumbered: 4 to 5, 6 to 7, 7 to 9, 62 to 64, 63 to 70 and 122 to 129, while 3 and 123
    // are kept.
    const std::uint8_t before[] = { 3, 4, 62, 63, 122, 123, 6, 7 };
    const std::uint8_t after[] = { 3, 5, 64, 70, 129, 123, 7, 9 };
    for (std::size_t slot = 0; slot < 8; ++slot)
    {
        p[93 + 3 * slot] = before[slot];       // sources stay
        p[94 + 3 * slot] = before[slot];
        p[95 + 3 * slot] = before[slot];       // amounts stay
    }
    upgradeProgramFormat3To4 (p);
    for (std::size_t slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ (p[93 + 3 * slot], before[slot]);
        EXPECT_EQ (p[94 + 3 * slot], after[slot]) << "slot " << slot;
        EXPECT_EQ (p[95 + 3 * slot], before[slot]);
    }
}

TEST (ProgramUpgrades, FourToFivePortamentoBalanceAndArpRate)
{
    auto p = filled (0);
    // 200 becomes (200 >> 1) + 40 = 140, the same rule that gives 167 from 255 in the format-1
    // test.
    p[157] = 200;
    upgradeProgramFormat4To5 (p);
    EXPECT_EQ (p[157], 140);
    // With byte 83 at 0 the step writes 128 into it, while 255 there is kept; byte 34 at 0 stays
    // 0.
    EXPECT_EQ (p[83], 128);
    EXPECT_EQ (p[34], 0);

    p = filled (0);
    p[83] = 255;
    p[34] = 128;   // x = 0.001 x 10000^(128/255), about 0.1018: 102 + 0.0118 x 25 / 0.02
    upgradeProgramFormat4To5 (p);
    EXPECT_EQ (p[83], 255);
    EXPECT_EQ (p[34], 116);
}

TEST (ProgramUpgrades, FiveToSixEffectSlots)
{
    struct Case { std::uint8_t value; std::uint8_t expected; };
    // Effect slot n has its type at 166 + 13n and its parameters from 167 + 13n; slot 1 therefore
    // has its type at 179 and parameter 5 at 185, which type 29 rewrites.
    for (auto [value, expected] : { Case { 60, 100 }, Case { 30, 60 }, Case { 130, 4 } })
    {
        auto p = filled (0);
        p[166 + 13] = 29;            // slot 1
        p[167 + 13 + 5] = value;
        upgradeProgramFormat5To6 (p);
        EXPECT_EQ (p[167 + 13 + 5], expected) << (int) value;
    }

    struct BankCase { std::uint8_t value; std::uint8_t expected[4]; };
    // For type 30, parameters 1, 3, 6 and 9 are converted together: 0 gives 19, 0, 0, 0 and 10
    // gives 59, 9, 0, 0, while 50 and 200 both reach 100; parameter 10 is set to 1 in every case.
    const BankCase banks[] = { { 0, { 19, 0, 0, 0 } }, { 10, { 59, 9, 0, 0 } }, { 50, { 100, 100, 100, 100 } },
                               { 200, { 100, 100, 100, 100 } } };
    for (const auto& c : banks)
    {
        auto p = filled (0);
        const std::size_t slot = 3, params = 167 + 13 * slot;
        p[166 + 13 * slot] = 30;
        for (auto j : { 1, 3, 6, 9 })
            p[params + (std::size_t) j] = c.value;
        upgradeProgramFormat5To6 (p);
        EXPECT_EQ (p[params + 1], c.expected[0]) << (int) c.value;
        EXPECT_EQ (p[params + 3], c.expected[1]) << (int) c.value;
        EXPECT_EQ (p[params + 6], c.expected[2]) << (int) c.value;
        EXPECT_EQ (p[params + 9], c.expected[3]) << (int) c.value;
        EXPECT_EQ (p[params + 10], 1);
    }

    auto p = filled (0);
    // Byte 33 is converted on its own, 64 giving 127, while slot 0 with type 5 keeps parameter 5
    // (byte 172) at 60.
    p[33] = 64;
    p[166] = 5;         // other effect types are left alone
    p[172] = 60;
    upgradeProgramFormat5To6 (p);
    EXPECT_EQ (p[33], 127);
    EXPECT_EQ (p[172], 60);
}

TEST (ProgramUpgrades, EachFormatRunsTheLaterStepsOnly)
{
    // Byte 157 only changes in 4 to 5; byte 39 only in 2 to 3.
    for (int format = 1; format <= 7; ++format)
    {
        // For format f the steps from f onward run, so 157 changes for f ≤ 4, 39 for f ≤ 2, and
        // 241 is set only for f = 1; format 7 leaves all three alone.
        auto p = filled (0);
        p[157] = 200;
        p[39] = 255;
        upgradeProgramFormat (p, format);
        EXPECT_EQ (p[157], format <= 4 ? 140 : 200) << format;
        EXPECT_EQ (p[39], format <= 2 ? 231 : 255) << format;
        EXPECT_EQ (p[241], format == 1 ? 128 : 0) << format;
    }
}

TEST (ProgramUpgrades, InterpolateBreakpoints)
{
    // Between breakpoints the result is linear: 0.5 lies halfway from 0 to 1 giving 50, and 2.0
    // halfway from 1 to 3 giving 150; inputs past either end take the end output, so 3.5 gives 200
    // and -1 gives 0.
    const float inputs[] = { 0.0f, 1.0f, 3.0f };
    const std::uint8_t outputs[] = { 0, 100, 200 };
    EXPECT_EQ (interpolateBreakpoints (0.0f, outputs, inputs, 3), 0);
    EXPECT_EQ (interpolateBreakpoints (0.5f, outputs, inputs, 3), 50);
    EXPECT_EQ (interpolateBreakpoints (1.0f, outputs, inputs, 3), 100);
    EXPECT_EQ (interpolateBreakpoints (2.0f, outputs, inputs, 3), 150);
    EXPECT_EQ (interpolateBreakpoints (3.5f, outputs, inputs, 3), 200);
    EXPECT_EQ (interpolateBreakpoints (-1.0f, outputs, inputs, 3), 0) << "never wraps below zero";
}

//==============================================================================
TEST (Sanitising, ProgramBoundsFallBackToTheDefaultProgram)
{
    // A bounded byte out of range is replaced by the default program's byte, not clamped: 36 at 49
    // returns to 26, 9 at 7 to 1, and 94, 85, 218 and 240 to 0; 157 at 255 is in range and kept.
    auto p = defaultProgram();
    p[240] = 17;
    p[157] = 255;
    p[36] = 49;
    p[94] = 133;
    p[85] = 13;
    p[9] = 7;
    p[218] = 151;
    p[0] = 255;     // unbounded
    p[241] = 255;   // unbounded
    sanitiseProgram (p);
    EXPECT_EQ (p[240], 0);
    EXPECT_EQ (p[157], 255);
    EXPECT_EQ (p[36], 26);
    EXPECT_EQ (p[94], 0);
    EXPECT_EQ (p[85], 0);
    EXPECT_EQ (p[9], 1);
    EXPECT_EQ (p[218], 0);
    EXPECT_EQ (p[0], 255);
    EXPECT_EQ (p[241], 255);

    // With every byte at 255, each listed offset shows its default, while 39 and 160 keep 255
    // because that value is allowed there.
    auto allMax = filled (255);
    sanitiseProgram (allMax);
    const std::pair<std::size_t, std::uint8_t> checks[] = {
        { 2, 1 }, { 14, 1 }, { 35, 5 }, { 39, 255 }, { 118, 9 }, { 119, 14 }, { 160, 255 }, { 219, 100 }, { 222, 1 },
        { 162, 0 }, { 166, 0 }, { 93, 0 }, { 115, 0 }, { 240, 0 },
    };
    for (auto [offset, value] : checks)
        EXPECT_EQ (allMax[offset], value) << "byte " << offset;

    // A valid program passes through unchanged, so sanitising the default image changes nothing.
    auto valid = defaultProgram();
    sanitiseProgram (valid);
    EXPECT_EQ (valid, defaultProgram());
}

TEST (Sanitising, GlobalsFallBackToTheirDefaults)
{
    // Index i stands for NRPN 300 + i; after a fill with 255, each setting whose maximum is below
    // 255 takes its default, and 31, 43 and 44 keep 255.
    GlobalSettings globals;
    globals.fill (255);
    sanitiseGlobals (globals);
    const std::uint8_t defaults[55] = {
        1, 0, 0, 0, 1, 1, 2, 1, 0, 0,
        0, 0, 1, 1, 2, 1, 0, 0, 0, 1,
        1, 2, 1, 0, 0, 2, 1, 0, 0, 0,
        0, 255, 0, 0, 1, 1, 9, 9, 0, 2,
        1, 1, 1, 255, 255, 1, 0, 0, 0, 0,
        0, 0, 127, 48, 0,
    };
    for (std::size_t i = 0; i < 55; ++i)
        EXPECT_EQ (globals[i], defaults[i]) << "NRPN " << 300 + i;

    // At the maximum nothing changes; 339 (max 1) above it becomes 2.
    GlobalSettings atMaximum {};
    // Each of these values sits exactly at its maximum, so the copy must come back equal; one step
    // over at index 2 brings back its default 0.
    atMaximum[2] = 15;
    atMaximum[4] = 16;
    atMaximum[28] = 128;
    atMaximum[53] = 97;
    atMaximum[39] = 2;
    auto copy = atMaximum;
    sanitiseGlobals (copy);
    EXPECT_EQ (copy, atMaximum);
    atMaximum[2] = 16;
    sanitiseGlobals (atMaximum);
    EXPECT_EQ (atMaximum[2], 0) << "device id above 15";
}

TEST (Sanitising, EditPattern)
{
    EditPattern pattern;
    // Byte 0 ends up as 31, bytes 1-32 as 127 and bytes 33-64 as 128; the 127 at 5 and the 128 at
    // 40 already have those values.
    pattern.fill (200);
    pattern[5] = 127;
    pattern[40] = 128;
    sanitiseEditPattern (pattern);
    EXPECT_EQ (pattern[0], 31);
    for (std::size_t i = 1; i <= 32; ++i)
        EXPECT_EQ (pattern[i], 127) << i;
    for (std::size_t i = 33; i <= 64; ++i)
        EXPECT_EQ (pattern[i], 128) << i;

    EditPattern small {};
    // Small in-range values, zeros included, survive unchanged.
    small[0] = 31;
    small[1] = 1;
    auto copy = small;
    sanitiseEditPattern (copy);
    EXPECT_EQ (copy, small);
}

//==============================================================================
TEST (SynthModels, ConnectedModelFacts)
{
    // Each tuple holds the index set, the index read back, the voice count and Wi-Fi; indices
    // outside 0-3 are stored as 0, the unknown model with no voices and no Wi-Fi.
    const std::tuple<int, int, int, bool> cases[] = {
        { 0, 0, 0, false }, { 1, 1, 12, true }, { 2, 2, 12, true }, { 3, 3, 6, false },
        { 4, 0, 0, false }, { -1, 0, 0, false }, { 0x7FFFFFFF, 0, 0, false },
    };
    for (auto [index, stored, voices, wifi] : cases)
    {
        ConnectedModel model (index);
        EXPECT_EQ (getConnectedModelIndex(), stored) << index;
        EXPECT_EQ (getConnectedModelVoiceCount(), voices) << index;
        EXPECT_EQ (connectedModelHasWiFi(), wifi) << index;
    }
    // Each guard has left scope by now, so the unknown model is back.
    EXPECT_EQ (getConnectedModelIndex(), 0);
    EXPECT_STREQ (synthModelInfo (2).name, "Sorvanta12D");
    // An index with no model record falls back to the entry named "unknown".
    EXPECT_STREQ (synthModelInfo (99).name, "unknown");
}

TEST (SynthModels, NearestAvailablePolyModePerVoiceCount)
{
    //                         mode:  0  1  2  3  4  5  6  7  8  9 10 11 12
    const int sixVoices[13]     = { 0, 1, 2, 2, 4, 4, 6, 7, 8, 9, 10, 0, 0 };
    const int twelveVoices[13]  = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    {
        ConnectedModel model (3);
        for (int mode = 0; mode < 13; ++mode)
            EXPECT_EQ (nearestAvailablePolyMode (mode), sixVoices[mode]) << "six voices, mode " << mode;
    }
    for (int index : { 1, 2 })
    {
        ConnectedModel model (index);
        for (int mode = 0; mode < 13; ++mode)
            EXPECT_EQ (nearestAvailablePolyMode (mode), twelveVoices[mode]) << "twelve voices, mode " << mode;
    }
}

TEST (SynthModels, UnknownModelKeepsEveryPolyMode)
{
    // Programs arrive before the firmware reply names the model: nothing may be lost.
    ConnectedModel model (0);
    for (int mode = 0; mode < 13; ++mode)
        EXPECT_EQ (nearestAvailablePolyMode (mode), mode) << mode;

    // The same program keeps mode 12 while the model is unknown, then loses it to 0 once a
    // six-voice model is set, since nearestAvailablePolyMode (12) is 0 there.
    auto p = defaultProgram();
    p[85] = 12;   // Poly-8
    sanitiseProgram (p);
    EXPECT_EQ (p[85], 12);

    ConnectedModel sixVoices (3);
    sanitiseProgram (p);
    EXPECT_EQ (p[85], 0);
}

TEST (SynthModels, PolyModeAvailability)
{
    {
        // On the six-voice model, 5, 11 and 12 are unavailable, and 13 lies outside the modes
        // altogether.
        ConnectedModel model (3);
        EXPECT_FALSE (isPolyModeAvailable (11));
        EXPECT_TRUE (isPolyModeAvailable (10));
        EXPECT_FALSE (isPolyModeAvailable (12));
        EXPECT_FALSE (isPolyModeAvailable (5));
        EXPECT_TRUE (isPolyModeAvailable (4));
        EXPECT_FALSE (isPolyModeAvailable (13));
    }
    for (int index : { 1, 2 })
    {
        ConnectedModel model (index);
        for (int mode = 0; mode < 13; ++mode)
            EXPECT_TRUE (isPolyModeAvailable (mode)) << mode;
    }
}

//==============================================================================
TEST (Categories, FixedAndUserNames)
{
    // Indices 0-12 have fixed names padded to seven characters, 13-16 read the four 8-byte slots
    // of the block, and any other index gives the name of 0.
    UserCategoryBlock block {};
    // The slots hold WARM, ABCDEFG, an empty slot and XYZ, 32 bytes in all.
    const char slots[] = "WARM\0\0\0\0ABCDEFG\0\0\0\0\0\0\0\0\0XYZ\0\0\0\0\0";
    std::copy (slots, slots + 32, block.begin());
    block[15] = 'H';   // slot 1 has seven letters and its eighth byte is not zero

    EXPECT_EQ (categoryName (block, 0), "NONE   ");
    EXPECT_EQ (categoryName (block, 12), "MODULAR");
    EXPECT_EQ (categoryName (block, 13), "WARM");
    // At most seven characters are read, so the H in byte 15 is not part of the name.
    EXPECT_EQ (categoryName (block, 14), "ABCDEFG");
    // An all-zero slot gives an empty name, not the fallback.
    EXPECT_EQ (categoryName (block, 15), "");
    EXPECT_EQ (categoryName (block, 16), "XYZ");
    for (int outside : { 17, 200, 255, -1 })
        EXPECT_EQ (categoryName (block, outside), "NONE   ") << outside;

    const auto names = categoryNames (block);
    // 13 fixed names plus 4 user names.
    ASSERT_EQ (names.size(), 17u);
    EXPECT_EQ (names[5], "POLY   ");
    EXPECT_EQ (names[13], "WARM");
    EXPECT_EQ (names[16], "XYZ");

    EXPECT_EQ (firstUserCategory(), 13);
    EXPECT_FALSE (isUserCategory (12));
    EXPECT_TRUE (isUserCategory (13));
    EXPECT_TRUE (isUserCategory (16));
}

TEST (Categories, SettingAUserName)
{
    UserCategoryBlock block;
    block.fill (0x7E);
    // Index 14 is slot 1, at bytes 8-15: the name is cut to seven characters and a zero is written
    // in the eighth; the 7E filler on either side shows nothing outside the slot changes.
    EXPECT_TRUE (setUserCategoryNameInBlock (block, "LONGNAMES", 14));
    EXPECT_EQ (Bytes (block.begin() + 8, block.begin() + 16), (Bytes { 'L', 'O', 'N', 'G', 'N', 'A', 'M', 0 }));
    EXPECT_EQ (block[7], 0x7E);
    EXPECT_EQ (block[16], 0x7E);

    // A short name is padded with zeros to the end of its slot; index 16 covers bytes 24-31.
    EXPECT_TRUE (setUserCategoryNameInBlock (block, "Hi", 16));
    EXPECT_EQ (Bytes (block.begin() + 24, block.end()), (Bytes { 'H', 'i', 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (categoryName (block, 16), "Hi");

    const auto before = block;
    // Fixed indices and indices past the last slot return false and leave the block as it was.
    EXPECT_FALSE (setUserCategoryNameInBlock (block, "X", 12));
    EXPECT_FALSE (setUserCategoryNameInBlock (block, "X", 17));
    EXPECT_EQ (block, before);

    clearUserCategoryBlock (block);
    EXPECT_EQ (block, UserCategoryBlock {});
}

TEST (Favourites, BitsFromTheLowEndAndNothingOutsideTheSet)
{
    FavouritesSet set {};
    // Bit n lives in byte n / 8 at bit n % 8: 131 is byte 16, bit 3 (0x08), and 1023 is byte 127,
    // bit 7 (0x80), the last of 1024 bits.
    setFavouriteBit (set, 0, true);
    setFavouriteBit (set, 131, true);  // bank 1, program 3
    setFavouriteBit (set, 1023, true); // bank 7, program 127
    EXPECT_EQ (set[0], 0x01);
    EXPECT_EQ (set[16], 0x08);
    EXPECT_EQ (set[127], 0x80);
    EXPECT_TRUE (isFavouriteBitSet (set, 131));
    EXPECT_FALSE (isFavouriteBitSet (set, 130));

    const auto before = set;
    // Indices outside 0-1023 are ignored when setting and read as unset.
    setFavouriteBit (set, -1, true);
    setFavouriteBit (set, 1024, true);
    EXPECT_EQ (set, before);
    EXPECT_FALSE (isFavouriteBitSet (set, -1));
    EXPECT_FALSE (isFavouriteBitSet (set, 1024));

    // Clearing touches only its own bit.
    setFavouriteBit (set, 131, false);
    EXPECT_EQ (set[16], 0x00);
    EXPECT_EQ (set[0], 0x01);
}
