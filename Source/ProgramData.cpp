/*
 * Builds, checks and converts the instrument's program data. A sysex dump passes through
 * unpackDump, which checks its exact length for its format, unpacks it and upgrades older formats
 * step by step. sanitiseProgram then repairs out-of-range bytes and fits the poly mode to the
 * connected model. Program names move between text and the fixed name field, as UTF-8 when that
 * fits and otherwise one Windows-1252 byte per character. The one shared state is the atomic
 * connected-model index, which the poly-mode, voice-count and WiFi queries read.
 */
#include "ProgramData.h"

#include "Models/NamesInText.h"
#include "Models/OutsideText.h"
#include "Models/ValueNames.h"
#include "SysexMessages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>

namespace
{
//==============================================================================
// The default program.

constexpr char kDefaultProgramName[] = "Default Program";

// Constexpr so the whole table is built at compile time; every byte not listed stays 0.
constexpr part_t makeDefaultProgram()
{
    part_t p {};
    for (auto i : { 2, 9, 14, 15, 18, 19, 46, 50, 159, 164, 222 })
        p[(std::size_t) i] = 1;
    for (auto i : { 84, 121 })
        p[(std::size_t) i] = 2;
    // Two semitones each way: programs hold the ranges in the system's form.
    p[kPitchBendUpOffset] = (std::uint8_t) (kPitchBendCentre + 2);
    // Held in the system's centre-offset form, so programToDeviceFormat turns each of these into
    // the signed byte 2.
    p[kPitchBendDownOffset] = (std::uint8_t) (kPitchBendCentre + 2);
    p[35] = 5;
    p[118] = 9;
    p[158] = 9;
    p[119] = 14;
    for (auto i : { 219, 220, 221 })
        p[(std::size_t) i] = 100;
    p[157] = 120;
    for (auto i : { 43, 54, 56, 58, 60, 63, 64, 65, 67, 69, 72, 73, 74, 76, 78, 82, 83, 91,
                    95, 98, 101, 104, 107, 110, 113, 116, 160, 241 })
        p[(std::size_t) i] = 128;
    for (int i = 123; i <= 154; ++i)
        p[(std::size_t) i] = 128;
    for (auto i : { 39, 55, 80, 81 })
        p[(std::size_t) i] = 255;
    // sizeof counts the terminating zero, so i + 1 < sizeof copies only the 15 visible characters;
    // the rest of the name field stays 0.
    for (std::size_t i = 0; i + 1 < sizeof (kDefaultProgramName); ++i)
        p[kProgramNameOffset + i] = (std::uint8_t) kDefaultProgramName[i];
    return p;
}

// Also the source of replacement values in repairProgramRanges.
constexpr part_t kDefaultProgram = makeDefaultProgram();

//==============================================================================
// Range checks.

struct ByteBound
{
    std::uint8_t offset;
    // Inclusive: a byte equal to it passes.
    std::uint8_t maximum;
};

// Each checked byte of a program with its largest valid value (byte 9 is listed twice,
// as the instrument's table has it). 157's bound of 255 never triggers.
constexpr ByteBound kProgramBounds[] = {
    { 3, 1 }, { 4, 1 }, { 10, 1 }, { 11, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 }, { 38, 1 }, { 46, 1 },
    { 50, 1 }, { 51, 1 }, { 52, 1 }, { 92, 1 }, { 117, 1 }, { 155, 1 }, { 159, 1 }, { 161, 1 },
    { 14, 2 }, { 15, 2 }, { 84, 2 }, { 121, 2 }, { 222, 2 },
    { 86, 3 },
    { 57, 4 }, { 66, 4 }, { 75, 4 },
    { 16, 5 }, { 17, 5 }, { 164, 5 },
    { 2, 6 }, { 9, 6 }, { 9, 6 }, { 22, 6 }, { 32, 6 },
    { 165, 9 },
    { 156, 10 },
    { 85, 12 }, { 158, 12 },
    { 35, 13 },
    { 240, 16 },
    { 118, 19 },
    { 93, 24 }, { 96, 24 }, { 99, 24 }, { 102, 24 }, { 105, 24 }, { 108, 24 }, { 111, 24 }, { 114, 24 },
    { 120, 25 }, { 163, 25 },
    { 119, 30 },
    { 166, 35 }, { 179, 35 }, { 192, 35 }, { 205, 35 },
    { 36, 48 }, { 37, 48 },
    { 162, 64 },
    { 94, 132 }, { 97, 132 }, { 100, 132 }, { 103, 132 }, { 106, 132 }, { 109, 132 }, { 112, 132 }, { 115, 132 },
    { 218, 150 }, { 219, 150 }, { 220, 150 }, { 221, 150 },
    { 157, 255 },
};
static_assert (std::size (kProgramBounds) == 72, "the program's bound table has 72 entries");

struct GlobalBound
{
    std::uint8_t maximum;
    // Replaces any value above maximum; it is not a clamp, so 339's fallback of 2 lands above its
    // maximum.
    std::uint8_t fallback;
};

// NRPN 300 + i. 339's default (2) lies above its maximum (1): the instrument's table.
constexpr GlobalBound kGlobalBounds[kGlobalsSize] = {
    { 2, 1 },   { 1, 0 },   { 15, 0 },  { 0, 0 },   { 16, 1 },     // 300-304
    { 16, 1 },  { 3, 2 },   { 2, 1 },   { 1, 0 },   { 1, 0 },      // 305-309
    { 1, 0 },   { 0, 0 },   { 16, 1 },  { 16, 1 },  { 3, 2 },      // 310-314
    { 2, 1 },   { 1, 0 },   { 1, 0 },   { 0, 0 },   { 16, 1 },     // 315-319
    { 16, 1 },  { 3, 2 },   { 2, 1 },   { 1, 0 },   { 1, 0 },      // 320-324
    { 5, 2 },   { 1, 1 },   { 127, 0 }, { 128, 0 }, { 2, 0 },      // 325-329
    { 2, 0 },   { 255, 128 }, { 6, 0 }, { 9, 0 },   { 1, 1 },      // 330-334
    { 1, 1 },   { 9, 9 },   { 10, 9 },  { 1, 0 },   { 1, 2 },      // 335-339
    { 1, 1 },   { 1, 1 },   { 1, 1 },   { 255, 64 }, { 255, 0 },   // 340-344
    { 1, 1 },   { 1, 0 },   { 1, 0 },   { 1, 0 },   { 1, 0 },      // 345-349
    { 1, 0 },   { 127, 0 }, { 127, 127 }, { 97, 48 }, { 1, 0 },    // 350-354
};

// Layout of an edit pattern: a length byte at 0, 32 velocities at 1 to 32 and 32 gates at 33 to
// 64, so sanitiseEditPattern touches bytes up to 64.
constexpr std::size_t kPatternLengthOffset = 0;
constexpr std::uint8_t kMaximumPatternLength = 31;
constexpr std::size_t kPatternVelocityOffset = 1;
constexpr std::size_t kPatternGateOffset = 33;
constexpr std::size_t kPatternStepCount = 32;
constexpr std::uint8_t kMaximumVelocity = 127;
constexpr std::uint8_t kMaximumGate = 128;   // 128 marks a tied step

//==============================================================================
// Models and poly modes.

constexpr SynthModelInfo kModels[kModelCount] = {
    { "unknown", 0, false },
    { "Sorvanta12", 12, true },
    { "Sorvanta12D", 12, true },
    { "Sorvanta6", 6, false },
};

// Relaxed atomic: any thread may read it, but it orders no other data. Until it is set, the
// unknown model's voice count of 0 applies.
std::atomic<int> connectedModelIndex { kUnknownModelIndex };

// Indexed by poly mode. The unison modes 1 to 5 and multi-mono modes 7 to 10 below are the runs
// that nearestAvailablePolyMode steps down through.
constexpr int kPolyModeVoices[kPolyModeCount] = { 1, 2, 3, 4, 6, 12, 1, 2, 3, 4, 6, 6, 8 };
constexpr int kFirstUnisonMode = 1, kLastUnisonMode = 5;
constexpr int kFirstMultiMonoMode = 7, kLastMultiMonoMode = 10;

//==============================================================================
// Favourites.

constexpr int kBitsPerByte = 8;
constexpr int kFavouriteBitCount = (int) kFavouritesSize * kBitsPerByte;

//==============================================================================
// Dumps.

constexpr std::size_t kFormat1ProgramSize = 240;
// Written by the format 1 to 2 upgrade into fields that format 1 did not have.
constexpr std::uint8_t kNoCategory = 0;
constexpr std::uint8_t kNoTranspose = 128;

// expectedLength returns 0 for a format it does not know, which rejects the dump. The length must
// match exactly, and the packed program must end before the last byte of the message. program is
// written only on success.
bool unpackDump (const std::uint8_t* message, part_t& program, std::size_t length, std::size_t dataOffset,
                 std::size_t (*expectedLength) (int)) noexcept
{
    if (message == nullptr || length <= kFormatOffset)
        return false;

    // Read only after the check above has shown that this byte exists.
    const int format = message[kFormatOffset];
    const auto expected = expectedLength (format);
    if (expected == 0 || length != expected || dataOffset + packedSize (kProgramSize) >= length)
        return false;

    // Zero-filled so that a format-1 dump, which unpacks only 240 bytes, leaves the remaining
    // bytes 0 before the upgrade steps run.
    part_t unpacked {};
    unpackSysexData (message + dataOffset, unpacked.data(), packedSize (kProgramSize),
                     format == kOldestProgramFormat ? kFormat1ProgramSize : kProgramSize);
    upgradeProgramFormat (unpacked, format);
    program = unpacked;
    return true;
}

std::uint8_t toByte (int value) noexcept
{
    // Clamped before narrowing: -1 gives 0 and 300 gives 255, rather than wrapping.
    return static_cast<std::uint8_t> (std::clamp (value, 0, 255));
}

/** trunc(sqrt(v / 255) x 255): the square-root curve older firmware used. */
std::uint8_t squareRootCurve (std::uint8_t v) noexcept
{
    // Example: 64 gives sqrt(0.251) x 255 = 127.75, stored as 127; 0 and 255 map to themselves.
    return static_cast<std::uint8_t> (std::sqrt (static_cast<float> (v) / 255.0f) * 255.0f);
}

/** Truncates towards zero and limits to 0..255 without ever converting an out-of-range float. */
std::uint8_t truncatedByte (float value) noexcept
{
    // Also catches NaN, which fails every comparison.
    if (! (value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint8_t> (value);
}
} // namespace

//==============================================================================
const part_t& defaultProgram() noexcept
{
    return kDefaultProgram;
}

std::size_t programNameLength (const std::uint8_t* field) noexcept
{
    std::size_t length = 0;
    // The field must be readable up to kProgramNameSize bytes unless a zero ends it sooner.
    while (length < kProgramNameSize && field[length] != 0)
        ++length;
    return length;
}

namespace
{
/** The size without a multi-byte character that the end cuts off, or size when none is. */
std::size_t withoutCutOffEnd (const std::uint8_t* bytes, std::size_t size) noexcept
{
    // A lead byte among the last three, followed only by continuation bytes, too few of them.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back)
    {
        // At most three bytes back are checked, since a four-byte sequence cut short leaves at
        // most three.
        const auto byte = bytes[size - back];
        if ((byte & 0xC0) == 0x80)
            continue;
        const auto length = utf8SequenceLength (byte);
        // Example: a name ending in a lead byte that announces three bytes, followed by one
        // continuation byte: back 1 skips the continuation, and back 2 finds the lead, whose
        // length of 3 exceeds 2, so the last two bytes are dropped. An ASCII last byte keeps the
        // full size.
        return length > back ? size - back : size;
    }
    return size;
}
} // namespace

std::string readableText (const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr)
        return {};
    // The text ends at the first zero byte within size, and nothing beyond size is read.
    size = (std::size_t) (std::find (bytes, bytes + size, 0) - bytes);

    // A name cut to its field inside a character: the whole characters before it.
    if (const auto whole = withoutCutOffEnd (bytes, size); whole < size && isStrictUtf8 (bytes, whole))
        return std::string (reinterpret_cast<const char*> (bytes), whole);

    // Every other case, including bytes that are not UTF-8 at all, goes to utf8FromOutsideBytes.
    return utf8FromOutsideBytes (bytes, size);
}

std::string programNameText (const std::uint8_t* field)
{
    return readableText (field, programNameLength (field));
}

namespace
{
/** The text as it stands on screen, blanks at its end left out: what two forms of a name
    must share to read alike. */
juce::String shownWithoutPadding (const juce::String& text)
{
    return names_in_text::asShown (text).trimCharactersAtEnd (" ");
}

/** The Windows-1252 byte of the character (a C1 control stands for its own byte); none
    for 0 and for a character that has none. */
std::optional<std::uint8_t> windows1252ByteOf (juce::juce_wchar c)
{
    // Every character from 1 to 0xff maps to its own byte.
    if ((c > 0 && c < 0x80) || (c >= 0xa0 && c <= 0xff) || (c >= 0x80 && c <= 0x9f))
        return (std::uint8_t) c;
    // Otherwise, the C1 byte whose shown form is this character. U+FFFD never matches, so a byte
    // with no shown form is never picked.
    for (juce::juce_wchar byte = 0x80; byte <= 0x9f; ++byte)
        if (c != 0xfffd && names_in_text::shownAs (byte) == c)
            return (std::uint8_t) byte;
    return std::nullopt;
}

/** What programNameText reads from a field holding the bytes, padded as a field is. */
juce::String readBack (const std::string& bytes)
{
    std::array<std::uint8_t, kProgramNameSize> field;
    field.fill ((std::uint8_t) ' ');
    // bytes never exceeds the field here: programNameBytes stops before it grows beyond
    // kProgramNameSize.
    std::copy (bytes.begin(), bytes.end(), field.begin());
    const auto text = programNameText (field.data());
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace

// Returns the bytes to store for the name. It is empty when the name does not fit, when a
// character has no Windows-1252 byte, or when the stored bytes would read back as a different
// text.
std::optional<std::string> programNameBytes (const juce::String& name)
{
    // Each character as it is shown (as an editor holds it), blanks at the end left to the
    // padding of the field.
    const auto text = names_in_text::editable (name).trimCharactersAtEnd (" ");
    const auto wanted = shownWithoutPadding (text);

    // UTF-8: every reader takes it so.
    const auto utf8 = text.toStdString();
    // UTF-8 that fits is taken as it is, with no read-back check.
    if (utf8.size() <= kProgramNameSize)
        return utf8;

    // A name of a Windows program's characters keeps fitting in one byte each, as it was
    // written, unless those bytes would read as something else.
    std::string bytes;
    for (auto c : text)
    {
        const auto byte = windows1252ByteOf (c);
        // Fails on the first character without a byte, or on a character that would go past a full
        // field.
        if (! byte || bytes.size() == kProgramNameSize)
            return std::nullopt;
        bytes.push_back ((char) *byte);
    }
    // Reads the bytes back through programNameText and compares what both show, so bytes that
    // would read as other characters are refused.
    if (shownWithoutPadding (readBack (bytes)) != wanted)
        return std::nullopt;
    return bytes;
}

juce::String programNameForEditing (const juce::String& name)
{
    auto text = names_in_text::editable (name);
    // A name made only of blanks keeps them, since trimming would empty it.
    if (const auto unpadded = text.trimCharactersAtEnd (" "); unpadded.isNotEmpty())
        text = unpadded;

    // What could not be stored is not shown either: the user sees what will be kept.
    while (text.isNotEmpty() && ! programNameBytes (text))
        text = text.dropLastCharacters (1);
    return text;
}

void programFromDeviceFormat (part_t& program) noexcept
{
    for (auto offset : { kPitchBendUpOffset, kPitchBendDownOffset })
    {
        // The instrument stores a signed offset. Byte 0x02 reads as 2 and becomes centre + 2, and
        // 0xFE becomes centre - 2, both clamped to 0 to kPitchBendMaximum.
        const int signedValue = static_cast<std::int8_t> (program[offset]);
        program[offset] = static_cast<std::uint8_t> (std::clamp (signedValue + kPitchBendCentre, 0, kPitchBendMaximum));
    }
}

void programToDeviceFormat (part_t& program) noexcept
{
    for (auto offset : { kPitchBendUpOffset, kPitchBendDownOffset })
    {
        // The inverse of programFromDeviceFormat: centre + 2 becomes 2, stored as a signed byte,
        // with results limited to plus or minus the centre.
        const int value = std::clamp (static_cast<int> (program[offset]) - kPitchBendCentre, -kPitchBendCentre, kPitchBendCentre);
        program[offset] = static_cast<std::uint8_t> (static_cast<std::int8_t> (value));
    }
}

std::size_t programDumpLength (int format) noexcept
{
    // 0 marks a format outside the known range, which unpackDump rejects.
    return format >= kOldestProgramFormat && format <= kNewestProgramFormat ? kProgramDumpLength : 0;
}

std::size_t editBufferDumpLength (int format) noexcept
{
    return format >= kOldestProgramFormat && format <= kNewestProgramFormat ? kEditBufferDumpLength : 0;
}

bool unpackProgramDump (const std::uint8_t* message, part_t& program, std::size_t length) noexcept
{
    return unpackDump (message, program, length, kProgramDumpDataOffset, programDumpLength);
}

bool unpackEditBufferDump (const std::uint8_t* message, part_t& program, std::size_t length) noexcept
{
    return unpackDump (message, program, length, kEditBufferDumpDataOffset, editBufferDumpLength);
}

bool unpackProgramDump (const juce::MidiMessage& message, part_t& program) noexcept
{
    // A negative raw size becomes 0 rather than wrapping, and a size of 0 then fails the length
    // check.
    return unpackProgramDump (message.getRawData(), program, (std::size_t) std::max (0, message.getRawDataSize()));
}

bool unpackEditBufferDump (const juce::MidiMessage& message, part_t& program) noexcept
{
    return unpackEditBufferDump (message.getRawData(), program, (std::size_t) std::max (0, message.getRawDataSize()));
}

//==============================================================================
void upgradeProgramFormat (part_t& program, int format) noexcept
{
    // Each older format runs every later step in order.
    switch (format)
    {
        // A format outside 1 to 5 is left unchanged.
        case 1: upgradeProgramFormat1To2 (program); [[fallthrough]];
        case 2: upgradeProgramFormat2To3 (program); [[fallthrough]];
        case 3: upgradeProgramFormat3To4 (program); [[fallthrough]];
        case 4: upgradeProgramFormat4To5 (program); [[fallthrough]];
        case 5: upgradeProgramFormat5To6 (program); break;
        default: break;
    }
}

void upgradeProgramFormat1To2 (part_t& program) noexcept
{
    program[kCategoryOffset] = kNoCategory;
    program[kTransposeOffset] = kNoTranspose;
    // Detune and VCF LFO depth are moved onto the square-root curve.
    program[kUnisonDetuneOffset] = squareRootCurve (program[kUnisonDetuneOffset]);
    program[kVcfLfoDepthOffset] = squareRootCurve (program[kVcfLfoDepthOffset]);
}

void upgradeProgramFormat2To3 (part_t& program) noexcept
{
    const float v = program[kVcfFrequencyOffset];
    const float mapped = std::log (36.02924f * std::exp (v * 0.02314022f) / 48.31514f) / 0.02417264f;
    // truncatedByte limits the result to 0 to 255 and turns NaN into 0.
    program[kVcfFrequencyOffset] = truncatedByte (mapped);
}

void upgradeProgramFormat3To4 (part_t& program) noexcept
{
    // New destinations were inserted at 4, 7 and 63.
    for (std::size_t slot = 0; slot < kModMatrixSlotCount; ++slot)
    {
        // The second byte of each slot holds the destination. Examples: 5 becomes 6, 10 becomes
        // 12, 63 becomes 70, while 0 to 3 and 123 or more are kept.
        auto& destination = program[kModMatrixOffset + slot * kModMatrixSlotSize + 1];
        const int d = destination;
        if (d >= 4 && d <= 6)
            destination = static_cast<std::uint8_t> (d + 1);
        else if (d >= 7 && d <= 62)
            destination = static_cast<std::uint8_t> (d + 2);
        else if (d >= 63 && d <= 122)
            destination = static_cast<std::uint8_t> (d + 7);
    }
}

void upgradeProgramFormat4To5 (part_t& program) noexcept
{
    static constexpr float inputs[] = { 0.001f, 0.025f, 0.05f, 0.075f, 0.09f, 0.11f, 0.14f, 0.17f, 0.22f, 1.0f, 10.0f };
    static constexpr std::uint8_t outputs[] = { 0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255 };

    // exp(v x c) is 10000^(v / 255), so the old byte maps to a time from 0.001 (v = 0) up to 10 (v
    // = 255).
    const float c = std::log (10000.0f) / 255.0f;
    const float growth = std::exp (static_cast<float> (program[kPortamentoTimeOffset]) * c);
    const auto x = static_cast<float> (0.001 * static_cast<double> (growth));
    // Outputs come before inputs in this call. v = 0 gives x = 0.001, which falls in the first
    // interval and gives 0. v = 255 gives about 10, which yields 255 whether it lands on the last
    // breakpoint or just above it.
    program[kPortamentoTimeOffset] = interpolateBreakpoints (x, outputs, inputs, (int) std::size (inputs));

    // Halved into the upper half: 0 becomes 128, and 255 stays 255.
    program[kPortaOscBalanceOffset] = static_cast<std::uint8_t> ((program[kPortaOscBalanceOffset] >> 1) + 128);
    // 0 becomes 40, and 255 becomes 127 + 40 = 167.
    program[kArpRateOffset] = static_cast<std::uint8_t> ((program[kArpRateOffset] >> 1) + 40);
}

void upgradeProgramFormat5To6 (part_t& program) noexcept
{
    constexpr std::uint8_t kFilterBankEffect = 30;
    constexpr std::uint8_t kDoubledRateEffect = 29;
    constexpr std::size_t kBandOffsets[] = { 1, 3, 6, 9 };
    constexpr float kBandMinimum[] = { 16.0f, 80.0f, 320.0f, 1000.0f };
    constexpr float kBandMaximum[] = { 400.0f, 2000.0f, 8000.0f, 20000.0f };
    constexpr std::size_t kFilterBankModeOffset = 10;
    constexpr std::size_t kDoubledRateOffset = 5;

    program[kOsc2ShapeOffset] = squareRootCurve (program[kOsc2ShapeOffset]);

    for (std::size_t slot = 0; slot < kEffectSlotCount; ++slot)
    {
        // The type byte starts each slot, and that slot's parameters follow it from p.
        const auto typeOffset = kEffectSlotOffset + slot * kEffectSlotSize;
        const auto p = typeOffset + 1;
        const auto type = program[typeOffset];

        if (type == kFilterBankEffect)
        {
            // Frequencies were stored on an exponential scale; now as percent of each band.
            for (std::size_t j = 0; j < std::size (kBandOffsets); ++j)
            {
                const float v = program[p + kBandOffsets[j]];
                float f = 30.0f * std::exp (v / 50.0f * 6.5022902f);
                f = std::min (f, kBandMaximum[j]);
                f = std::max (f, kBandMinimum[j]);
                // Example: band 0 with v = 0 gives f = 30, and r = ln(30 / 16) / ln(400 / 16) =
                // 0.195, stored as 19. Band 1 with v = 0 is raised to its minimum of 80, giving 0.
                float r = std::log (f / kBandMinimum[j]) / std::log (kBandMaximum[j] / kBandMinimum[j]);
                r = std::clamp (r, 0.0f, 1.0f);
                program[p + kBandOffsets[j]] = static_cast<std::uint8_t> (100.0f * r);
            }
            program[p + kFilterBankModeOffset] = 1;
        }
        else if (type == kDoubledRateEffect)
        {
            // Doubled within a byte, then capped at 100: 40 becomes 80, 60 becomes 100, and 130
            // becomes 260 % 256 = 4.
            const int doubled = (2 * program[p + kDoubledRateOffset]) % 256;
            program[p + kDoubledRateOffset] = static_cast<std::uint8_t> (std::min (doubled, 100));
        }
    }
}

// Inputs must ascend. The result interpolates between the first breakpoint whose input is at least
// x and the one before it. An x above every input gives the last output, and count 1 gives
// outputs[0].
std::uint8_t interpolateBreakpoints (float x, const std::uint8_t* outputs, const float* inputs, int count) noexcept
{
    if (count <= 0)
        return 0;

    for (int i = 1; i < count; ++i)
    {
        if (inputs[i] >= x)
        {
            // The byte difference is taken as an int, so a falling pair of outputs also works.
            // Example with the portamento tables: x = 0.1 lies between 0.09 and 0.11 and gives 102
            // + 0.01 x 25 / 0.02 = 114.5, stored as 114. An x below inputs[0] extrapolates
            // downward, and truncatedByte holds the result at 0.
            const float value = static_cast<float> (outputs[i - 1])
                              + (x - inputs[i - 1]) * static_cast<float> (outputs[i] - outputs[i - 1]) / (inputs[i] - inputs[i - 1]);
            return truncatedByte (value);
        }
    }
    return outputs[count - 1];
}

//==============================================================================
void sanitiseProgram (part_t& program) noexcept
{
    // Ranges are repaired first. nearestAvailablePolyMode also turns an out-of-range mode into
    // kPolyModePoly.
    repairProgramRanges (program);
    correctPolyModeForConnectedModel (program);
}

void repairProgramRanges (part_t& program) noexcept
{
    // A byte above its bound gets the default program's byte, not the bound: byte 35 at 20 exceeds
    // 13 and becomes 5.
    for (const auto& bound : kProgramBounds)
        if (program[bound.offset] > bound.maximum)
            program[bound.offset] = kDefaultProgram[bound.offset];
}

void correctPolyModeForConnectedModel (part_t& program) noexcept
{
    program[kPolyModeOffset] = toByte (nearestAvailablePolyMode (program[kPolyModeOffset]));
}

void sanitiseGlobals (GlobalSettings& globals) noexcept
{
    // Example: index 6 (NRPN 306) at 7 exceeds 3 and becomes 2.
    for (std::size_t i = 0; i < kGlobalsSize; ++i)
        if (globals[i] > kGlobalBounds[i].maximum)
            globals[i] = kGlobalBounds[i].fallback;
}

void sanitiseEditPattern (EditPattern& pattern) noexcept
{
    // Values are capped rather than reset: a length of 40 becomes 31, and gates stop at 128, the
    // tie mark.
    pattern[kPatternLengthOffset] = std::min (pattern[kPatternLengthOffset], kMaximumPatternLength);
    for (std::size_t step = 0; step < kPatternStepCount; ++step)
    {
        auto& velocity = pattern[kPatternVelocityOffset + step];
        velocity = std::min (velocity, kMaximumVelocity);
        auto& gate = pattern[kPatternGateOffset + step];
        gate = std::min (gate, kMaximumGate);
    }
}

//==============================================================================
const SynthModelInfo& synthModelInfo (int index) noexcept
{
    // Any out-of-range index gives the unknown entry: 0 voices, no WiFi.
    return kModels[index >= 0 && index < kModelCount ? index : kUnknownModelIndex];
}

int getConnectedModelIndex() noexcept
{
    return connectedModelIndex.load (std::memory_order_relaxed);
}

void setConnectedModelIndex (int index) noexcept
{
    // The index comes from the instrument; an unknown value must never index the table.
    connectedModelIndex.store (index >= 0 && index < kModelCount ? index : kUnknownModelIndex, std::memory_order_relaxed);
}

int getConnectedModelVoiceCount() noexcept
{
    return synthModelInfo (getConnectedModelIndex()).voiceCount;
}

bool connectedModelHasWiFi() noexcept
{
    return synthModelInfo (getConnectedModelIndex()).hasWiFi;
}

int polyModeVoicesNeeded (int mode) noexcept
{
    // 0 for a mode outside the table.
    return mode >= 0 && mode < kPolyModeCount ? kPolyModeVoices[mode] : 0;
}

bool isPolyModeAvailable (int mode) noexcept
{
    if (mode < 0 || mode >= kPolyModeCount)
        return false;
    const auto index = getConnectedModelIndex();
    // Refused for the six-voice model even though its voice count alone would allow it.
    if (index == kSixVoiceModelIndex && mode == kPolyModePoly6)
        return false;
    // With the unknown model's 0 voices, every mode is refused here.
    return kPolyModeVoices[mode] <= synthModelInfo (index).voiceCount;
}

int nearestAvailablePolyMode (int mode) noexcept
{
    if (mode < 0 || mode >= kPolyModeCount)
        return kPolyModePoly;

    const auto voices = getConnectedModelVoiceCount();
    // Edit buffer, current program and bank files arrive before (or without) the
    // firmware reply that names the model: keep the user's mode until we know better.
    if (voices <= 0)
        return mode;

    // A mode that needs as many voices as the model has, or more, falls back to kPolyModePoly.
    if (mode == kPolyModePoly6 || mode == kPolyModePoly8)
        return kPolyModeVoices[mode] >= voices ? kPolyModePoly : mode;

    for (;;)
    {
        const auto needed = kPolyModeVoices[mode];
        // Trace with 6 voices: mode 5 needs 12, which is too many, so mode 4 needs 6 and is kept.
        // Mode 3 needs 4, and 6 % 4 = 2, so mode 2 needs 3, which divides 6, and is kept. The loop
        // ends once it leaves a run, at mode 0 or mode 6 at the latest.
        if (mode >= kFirstUnisonMode && mode <= kLastUnisonMode && (needed > voices || voices % needed != 0))
            --mode;
        else if (mode >= kFirstMultiMonoMode && mode <= kLastMultiMonoMode && needed > voices)
            --mode;
        else
            return mode;
    }
}

//==============================================================================
bool isFavouriteBitSet (const FavouritesSet& favourites, int index) noexcept
{
    if (index < 0 || index >= kFavouriteBitCount)
        return false;
    // Bit index % 8 of byte index / 8, least significant first: index 10 tests byte 1, mask 0x04.
    return (favourites[(std::size_t) index / kBitsPerByte] & (1u << (index % kBitsPerByte))) != 0;
}

void setFavouriteBit (FavouritesSet& favourites, int index, bool on) noexcept
{
    if (index < 0 || index >= kFavouriteBitCount)
        return;
    auto& byte = favourites[(std::size_t) index / kBitsPerByte];
    const auto bit = (std::uint8_t) (1u << (index % kBitsPerByte));
    byte = (std::uint8_t) (on ? byte | bit : byte & ~bit);
}

//==============================================================================
int firstUserCategory() noexcept
{
    // User categories take the last kUserCategoryCount indices.
    return kCategoryCount - kUserCategoryCount;
}

bool isUserCategory (int index) noexcept
{
    return index >= firstUserCategory();
}

juce::String categoryName (const UserCategoryBlock& block, int index)
{
    // Category bytes come from the instrument unchecked: anything unknown names as "NONE".
    if (index < 0 || index >= kCategoryCount)
        index = 0;

    if (! isUserCategory (index))
        return fixedCategoryNameText (index);

    // User category k lives in slot k - firstUserCategory() of the block.
    const auto* slot = block.data() + (std::size_t) (index - firstUserCategory()) * kUserCategorySlotSize;
    juce::String name;
    // Each byte becomes the character of the same value, without UTF-8 decoding, ending at the
    // first zero or at kUserCategoryNameLength.
    for (std::size_t i = 0; i < kUserCategoryNameLength && slot[i] != 0; ++i)
        name += juce::String::charToString (static_cast<juce::juce_wchar> (slot[i]));
    return name;
}

std::vector<juce::String> categoryNames (const UserCategoryBlock& block)
{
    std::vector<juce::String> names;
    names.reserve (kCategoryCount);
    for (int i = 0; i < kCategoryCount; ++i)
        names.push_back (categoryName (block, i));
    return names;
}

bool setUserCategoryNameInBlock (UserCategoryBlock& block, const juce::String& name, int index) noexcept
{
    if (index < firstUserCategory() || index >= kCategoryCount)
        return false;

    auto* slot = block.data() + (std::size_t) (index - firstUserCategory()) * kUserCategorySlotSize;
    // The whole slot is zeroed first, so no bytes of a longer previous name remain.
    std::fill (slot, slot + kUserCategorySlotSize, std::uint8_t { 0 });

    auto text = name.getCharPointer();
    // A longer name is cut silently, and each character keeps only its low 8 bits. The result is
    // false only for an index outside the user categories.
    for (std::size_t i = 0; i < kUserCategoryNameLength && ! text.isEmpty(); ++i)
        slot[i] = static_cast<std::uint8_t> (text.getAndAdvance());
    return true;
}

void clearUserCategoryBlock (UserCategoryBlock& block) noexcept
{
    block.fill (0);
}
