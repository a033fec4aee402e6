// Random and truncated byte strings fed to every reader of the protocol, of JSON from
// outside (the cloud's replies, among them the token challenge's path, and the settings
// files), of version texts and of names. Run
// under the sanitiser build as well: a read past the end of a message or a bad conversion
// fails it.
#include "Models/CloudInterface/CloudMessages.h"
#include "Models/CloudInterface/CloudSettings.h"
#include "Models/OutsideJson.h"
#include "Models/PresetBank.h"
#include "Models/ValueNames.h"
#include "Models/VersionNumber.h"
#include "ProgramData.h"
#include "SysexMessages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace protocol_fuzz_tests
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kSeed = 20240611;
constexpr int kMessageCases = 120000;
constexpr int kValueCases = 100000;
constexpr int kTextCases = 20000;

Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

/** A well-formed message of every length the protocol knows, to be cut and mutated. */
std::vector<Bytes> seedMessages()
{
    std::vector<Bytes> seeds;
    for (auto value : { 2, 4, 6, 8, 11, 15, 16, 35, 37, 40, 113, 114, 116, 118 })
    {
        const auto command = static_cast<SysexCommand> (value);
        auto length = sysexMessageLength (command);
        if (length == 0)
            length = 24;
        Bytes bytes (length, 0x15);
        bytes[0] = kSysexStart;
        std::copy (kManufacturerId.begin(), kManufacturerId.end(), bytes.begin() + 1);
        bytes[4] = kFamilyByte;
        bytes[5] = 1;
        bytes[6] = (std::uint8_t) value;
        bytes[7] = 7;
        bytes.back() = kSysexEnd;
        seeds.push_back (bytes);
    }
    seeds.push_back (bytesOf (createProgramDump (0, 1, 2, defaultProgram())));
    seeds.push_back (bytesOf (createEditBufferDump (0, defaultProgram())));
    seeds.push_back (bytesOf (createSetCategoryStrRequest (0, {})));
    seeds.push_back ({ 0xF0, 0x7E, 0x05, 0x06, 0x02, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00, 0x23, 0x00, 0x01, 0x04, 0xF7 });
    seeds.push_back (bytesOf (createDeviceInquiry (0x7F)));
    seeds.push_back ({ 0xB0, 0x63, 0x01 });
    return seeds;
}

/** Exactly n bytes on the heap, so that the address sanitiser sees any read past the end. */
std::unique_ptr<std::uint8_t[]> exactCopy (const Bytes& bytes)
{
    std::unique_ptr<std::uint8_t[]> copy (new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy (bytes.begin(), bytes.end(), copy.get());
    return copy;
}

void feedEveryMessageReader (const Bytes& bytes, std::mt19937& rng)
{
    const auto raw = exactCopy (bytes);
    const auto size = bytes.size();

    part_t untouched;
    untouched.fill (0x5A);
    using RawUnpack = bool (*) (const std::uint8_t*, part_t&, std::size_t) noexcept;
    for (RawUnpack unpack : { (RawUnpack) &unpackProgramDump, (RawUnpack) &unpackEditBufferDump })
    {
        auto program = untouched;
        if (! unpack (raw.get(), program, size))
        {
            EXPECT_EQ (program, untouched);
        }
    }
    part_t program {};

    std::vector<std::uint8_t> out (size); // unpacking never writes more than asked
    std::uniform_int_distribution<std::size_t> maximum (0, size);
    const auto written = unpackSysexData (raw.get(), out.data(), size, maximum (rng));
    EXPECT_EQ (written, 7 * (size / 8));

    // Shorter than four bytes, JUCE only takes a message whose status byte fits its length.
    if (size == 0 || (size <= 3 && raw[0] < kSysexStart
                      && (raw[0] < 0x80 || juce::MidiMessage::getMessageLengthFromFirstByte (raw[0]) != (int) size)))
        return;

    const juce::MidiMessage message (raw.get(), (int) size, 0.0);
    (void) getSysexCommand (message);
    (void) isUniversalSysex (message);
    (void) isMakerSysex (message);
    (void) getUniversalSubIds (message);
    (void) getSysexPayload (message);
    (void) sysexCommandName (message);
    EXPECT_EQ (withDeviceId (message, 3).getRawDataSize(), (int) size);
    EXPECT_FALSE (describeMidiMessage (message).isEmpty());
    (void) readIdentityReply (message);
    (void) readAppNotifyResponse (message);

    std::uint8_t bank = 0;
    GlobalSettings globals {};
    EditPattern pattern {};
    ProgramNamesBlock names {};
    FavouritesSet favourites {};
    UserCategoryBlock block {};
    CategoryBytes categories {};
    FirmwareVersionBlock firmware {};
    DeviceUuid uuid {};
    (void) readGlobalsDump (message, globals);
    (void) readEditPatternDump (message, pattern);
    (void) readProgramNamesResponse (message, bank, names);
    (void) readFavoritesMemDump (message, favourites);
    (void) readGetCategoryStrResponse (message, block);
    (void) readCategoryResponse (message, bank, categories);
    (void) readFirmwareGetVersionResponse (message, firmware);
    (void) readGetDeviceUuidResponse (message, uuid);
    (void) unpackProgramDump (message, program);
    (void) unpackEditBufferDump (message, program);
}

// How deep arrays and objects nest in a parsed value.
int nestingOf (const juce::var& value)
{
    int deepest = 0;
    if (const auto* array = value.getArray())
        for (const auto& item : *array)
            deepest = juce::jmax (deepest, nestingOf (item));
    else if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            deepest = juce::jmax (deepest, nestingOf (property.value));
    else
        return 0;
    return deepest + 1;
}

// How many object members a parsed value holds, all levels together.
int membersOf (const juce::var& value)
{
    int count = 0;
    if (const auto* array = value.getArray())
        for (const auto& item : *array)
            count += membersOf (item);
    else if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            count += 1 + membersOf (property.value);
    return count;
}

// A JSON text of the given depth whose texts are full of what could be taken for
// nesting: brackets, quotes of both kinds, backslashes and characters beyond ASCII; and
// numbers with minus signs, which a reader may take the next byte after as a digit.
std::string jsonOfDepth (int depth, std::mt19937& rng)
{
    static const char* const pieces[] = { "[", "]", "{", "}", "'", "\\\"", "\\\\", "-", "a", " ", "\xc3\xa9", "\xe2\x82\xac" };
    std::uniform_int_distribution<int> piece (0, (int) std::size (pieces) - 1), length (0, 6), coin (0, 3);

    std::string text;
    for (int i = length (rng); i > 0; --i)
        text += pieces[piece (rng)];

    std::string value = "\"" + text + "\"";
    for (int level = 0; level < depth; ++level)
    {
        if (coin (rng) == 0)
            value = "{\"k\": " + value + ", \"t\": \"" + text + "\"}";
        else if (coin (rng) == 0)
            value = "[-1.5e3, " + value + ", -0]";
        else
            value = "[1, " + value + "]";
    }
    return depth > 0 ? value : "[" + value + "]";
}

// Up to `most` of the pieces put together at random, now and then with a long run of one.
template <std::size_t n>
std::string soupOf (const char* const (&pieces)[n], int most, std::mt19937& rng)
{
    std::uniform_int_distribution<int> piece (0, (int) n - 1), count (0, most), rare (0, 1999), run (1000, 100000);

    std::string bytes;
    for (int c = count (rng); c > 0; --c)
    {
        const std::string text = pieces[piece (rng)];
        const int times = rare (rng) == 0 ? run (rng) / (int) text.size() : 1;
        for (int t = 0; t < times; ++t)
            bytes += text;
    }
    return bytes;
}

// Bytes made of JSON's own tokens and of what a reader might mistake for them.
std::string tokenSoup (std::mt19937& rng)
{
    static const char* const tokens[] = { "[", "]", "{", "}", ",", ":", "\"", "'", "\\", "-", "0", "9", "1e", "400",
                                          ".5", "true", "null", "\"k\"", " ", "\xe9", "\xc3\xa9", "\\u00", "[-],", "[-\"," };
    return soupOf (tokens, 300, rng);
}

// A response path of the pieces addresses and their queries are made of, and of what a
// JSON text or a URL parser may trip on.
std::string responsePathSoup (std::mt19937& rng)
{
    static const char* const pieces[] = { "https://", "svc.example.org", ":8443", "[::1]", "/", "api/v1/r", "?", "&", "=",
                                          "#", "%", "%2B", "%zz", "+", " ", "a", "\\\"", "\\\\", "\\u0000",
                                          "\xc3\xa9", "\xe9" };
    return soupOf (pieces, 40, rng);
}
} // namespace

// The path is taken as the reply's text reads, or refused when it is longer than any real
// address; either at once, whatever it holds.
TEST (ProtocolFuzz, ChallengeResponsePathsAreTakenAsWrittenOrRefused)
{
    std::mt19937 rng (kSeed + 5);
    std::uniform_int_distribution<int> byte (0, 255), percent (0, 99);

    for (int i = 0; i < kTextCases; ++i)
    {
        auto reply = R"({"client": {"proof": "aa", "proofSalt": "bb", "salt": "cc", "responsePath": ")"
                   + responsePathSoup (rng) + "\"}}";
        const bool mutated = percent (rng) < 20;
        if (mutated)
            reply[std::uniform_int_distribution<std::size_t> (0, reply.size() - 1) (rng)] = (char) byte (rng);

        const auto read = readJson (reply.data(), reply.size());
        const auto parsed = parseTokenChallenge (read ? read.getValue() : juce::var());
        const auto path = read ? read.getValue()["client"]["responsePath"] : juce::var();
        if (parsed)
        {
            EXPECT_LE (path.toString().length(), CloudSettings::kMaxAddressLength) << reply.substr (0, 200);
            EXPECT_EQ (parsed.getValue().responsePath.toString (true), path.toString()) << reply.substr (0, 200);
        }
        else
        {
            EXPECT_EQ (parsed.getError(), "Couldn't parse client token creation response");
        }
        if (! mutated && read)
        {
            EXPECT_EQ (parsed.hasValue(), path.toString().isNotEmpty() && path.toString().length() <= CloudSettings::kMaxAddressLength)
                << reply.substr (0, 200);
        }
    }
}

TEST (ProtocolFuzz, RandomJsonIsReadOnlyWithinItsLimits)
{
    std::mt19937 rng (kSeed + 2);
    std::uniform_int_distribution<int> depth (0, kMaxJsonNesting + 8), byte (0, 255), percent (0, 99);

    for (int i = 0; i < kTextCases; ++i)
    {
        const auto levels = depth (rng);
        auto bytes = jsonOfDepth (levels, rng);
        const bool mutated = percent (rng) < 50;
        if (mutated)
            for (int m = 1 + percent (rng) % 4; m > 0; --m)
                bytes[std::uniform_int_distribution<std::size_t> (0, bytes.size() - 1) (rng)] = (char) byte (rng);

        const auto read = readJson (bytes.data(), bytes.size());
        // What is read never nests deeper than the limit...
        if (read)
        {
            EXPECT_LE (nestingOf (read.getValue()), kMaxJsonNesting) << bytes;
        }
        // ...and what is within it reads as JUCE's own parser reads it.
        if (! mutated)
        {
            const auto nesting = juce::jmax (1, levels);
            EXPECT_EQ (read.hasValue(), nesting <= kMaxJsonNesting) << bytes;
            if (read)
            {
                const auto text = testing_support::rawText (bytes);
                EXPECT_EQ (juce::JSON::toString (read.getValue()), juce::JSON::toString (juce::JSON::parse (text))) << bytes;
            }
        }
    }
}

TEST (ProtocolFuzz, TokenSoupIsReadOnlyWithinItsLimits)
{
    std::mt19937 rng (kSeed + 4);
    for (int i = 0; i < kTextCases; ++i)
    {
        const auto bytes = tokenSoup (rng);
        const auto read = readJson (bytes.data(), bytes.size());
        if (read)
        {
            EXPECT_LE (nestingOf (read.getValue()), kMaxJsonNesting) << bytes.substr (0, 200);
            EXPECT_LE (membersOf (read.getValue()), kMaxJsonMembers) << bytes.substr (0, 200);
        }
        else
        {
            EXPECT_TRUE (read.getError().startsWith ("Unreadable JSON: ")) << read.getError();
        }
    }
}

TEST (ProtocolFuzz, RandomBytesAsVersionTexts)
{
    std::mt19937 rng (kSeed + 3);
    std::uniform_int_distribution<int> length (0, 12), kind (0, 3), digit ('0', '9'), high (0x80, 0xFF), any (1, 255);
    const char separators[] = { '.', '-', ' ' };

    for (int i = 0; i < kTextCases; ++i)
    {
        std::string bytes;
        for (int n = length (rng); n > 0; --n)
        {
            switch (kind (rng))
            {
                case 0:  bytes += (char) digit (rng); break;
                case 1:  bytes += separators[(std::size_t) high (rng) % 3]; break;
                case 2:  bytes += (char) high (rng); break;
                default: bytes += (char) any (rng); break;
            }
        }
        VersionNumber v (7, 8, 9);
        v.parse (testing_support::rawText (bytes)); // a read past the text's end fails the sanitiser build
        (void) v.toString();
    }
}

TEST (ProtocolFuzz, RandomAndTruncatedMessagesAreRejectedWithoutReadingPastTheEnd)
{
    std::mt19937 rng (kSeed);
    const auto seeds = seedMessages();
    std::uniform_int_distribution<int> byte (0, 255), percent (0, 99);
    std::uniform_int_distribution<std::size_t> seedIndex (0, seeds.size() - 1), randomLength (0, 320);

    for (int i = 0; i < kMessageCases; ++i)
    {
        Bytes bytes;
        if (percent (rng) < 30)
        {
            bytes.resize (randomLength (rng));
            for (auto& b : bytes)
                b = (std::uint8_t) byte (rng);
            if (! bytes.empty() && percent (rng) < 50)
                bytes[0] = kSysexStart;
        }
        else
        {
            bytes = seeds[seedIndex (rng)];
            const auto choice = percent (rng);
            if (choice < 60)   // truncated anywhere, the end byte included
                bytes.resize (std::uniform_int_distribution<std::size_t> (0, bytes.size()) (rng));
            else if (choice < 70)   // or overlong
                bytes.resize (bytes.size() + (std::size_t) percent (rng) + 1, 0xF7);
            for (int m = percent (rng) % 4; m > 0 && ! bytes.empty(); --m)   // and a few bytes changed
                bytes[std::uniform_int_distribution<std::size_t> (0, bytes.size() - 1) (rng)] = (std::uint8_t) byte (rng);
        }
        feedEveryMessageReader (bytes, rng);
    }
}

TEST (ProtocolFuzz, RandomValuesForTheDataFunctions)
{
    std::mt19937 rng (kSeed + 1);
    std::uniform_int_distribution<int> byte (0, 255), anyInt (-1000, 1000), format (-2, 9);

    for (int i = 0; i < kValueCases; ++i)
    {
        setConnectedModelIndex (anyInt (rng) % 6);

        part_t program;
        for (auto& b : program)
            b = (std::uint8_t) byte (rng);
        upgradeProgramFormat (program, format (rng));
        programFromDeviceFormat (program);
        sanitiseProgram (program);
        EXPECT_LE (program[kPolyModeOffset], 12);
        EXPECT_LE (program[kCategoryOffset], 16);
        programToDeviceFormat (program);

        GlobalSettings globals;
        for (auto& b : globals)
            b = (std::uint8_t) byte (rng);
        sanitiseGlobals (globals);
        EXPECT_LE (globals[2], 15);

        EditPattern pattern;
        for (auto& b : pattern)
            b = (std::uint8_t) byte (rng);
        sanitiseEditPattern (pattern);

        const int value = anyInt (rng);
        (void) nearestAvailablePolyMode (value);
        (void) isPolyModeAvailable (value);
        (void) modDestinationName (value);

        // Name fields made mostly of pieces of UTF-8, so that every way of reading one is taken:
        // whatever they hold, they are handed on as valid text that a juce::String keeps.
        static constexpr std::uint8_t namePieces[] { 0x00, 'A', ' ', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x80, 0xE8, 0xFF, 0xC0, 0xED, 0xA0 };
        std::string received;
        for (int c = byte (rng) % 20; c > 0; --c)
            received += (char) namePieces[(std::size_t) byte (rng) % std::size (namePieces)];
        setProgramName (received, program);
        for (const auto& text : { programNameText (program.data() + kProgramNameOffset),
                                  readableText (reinterpret_cast<const std::uint8_t*> (received.data()), received.size()) })
        {
            ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size())) << juce::String::toHexString (text.data(), (int) text.size());
            EXPECT_EQ (juce::String::fromUTF8 (text.data(), (int) text.size()).toStdString(), text);
        }

        UserCategoryBlock block;
        for (auto& b : block)
            b = (std::uint8_t) byte (rng);
        EXPECT_LE (categoryName (block, value).length(), 7);
        const int category = value % 20;
        const auto written = setUserCategoryNameInBlock (block, juce::String::repeatedString ("x", byte (rng) % 12), category);
        EXPECT_EQ (written, category >= 13 && category <= 16);
        if (written)
        {
            EXPECT_EQ (block[(std::size_t) (category - 13) * 8 + 7], 0);
        }

        FirmwareVersionBlock firmware;
        for (auto& b : firmware)
            b = (std::uint8_t) (byte (rng) % 8 == 0 ? 0 : byte (rng));
        for (int field = -1; field <= 4; ++field)
            EXPECT_LE (firmwareVersionText (firmware, field).length(), 10);
        (void) firmwareVersionNumber (firmware);

        juce::String text;
        for (int c = byte (rng) % 16; c > 0; --c)
            text += juce::String::charToString ((juce::juce_wchar) " .-0123456789abZ"[byte (rng) % 16]);
        (void) VersionNumber (text).toString();
    }
    setConnectedModelIndex (0);
}
} // namespace protocol_fuzz_tests
