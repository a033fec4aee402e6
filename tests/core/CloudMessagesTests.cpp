// The records, request bodies and settings of the cloud client, as pure functions.
#include "HostileJson.h"
#include "Models/CloudInterface/CloudMessages.h"
#include "Models/CloudInterface/CloudSettings.h"
#include "Models/CloudInterface/FirmwareUpdateMetadata.h"
#include "Models/CloudInterface/ProductKey.h"
#include "Models/FirmwareUpdater.h"
#include "Models/OutsideJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// As the client reads a reply: what the reader refuses is no JSON at all.
juce::var json (const juce::String& text)
{
    // readJson's result converts to false when the reader refuses the text. In that case this
    // gives a void var, so a parser under test sees a refused reply as it sees any non-object
    // input.
    const auto read = readJson (text);
    return read ? read.getValue() : juce::var();
}

// Names come back in the object's stored order, which lets tests check key order. A void, array or
// string var has no dynamic object, so it yields an empty array and the comparison fails instead
// of crashing.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            keys.add (property.name.toString());
    return keys;
}

// Levels of the opening text around the inner text, each closed again.
juce::String nested (int levels, const char* open, const juce::String& inner, const char* close)
{
    // For example, nested (2, "[", "1", "]") gives "[[1]]". The settings test uses this to build
    // an array run that sits one level past kMaxJsonNesting once it is placed inside the outer
    // object.
    return juce::String::repeatedString (open, levels) + inner + juce::String::repeatedString (close, levels);
}

// The one complete release reply that every metadata test starts from. The size test finds
// "\"bytes\": 2900" by plain text replacement, so that field must stay written with exactly this
// spacing. The link carries '+', '/', "%2B", "==" and an empty parameter, so any decoding or
// re-encoding would show up.
const char* const kFullRelease = R"({"brand": "quorvalen", "family": "sorvanta", "model": "sorvanta12",
    "version": "1.2.3", "updatedAt": "2026-03-02", "createdAt": "2026-03-01",
    "binary": "https://files.example.org/fw/1.2.3.syx?X-Sig=ab+c/d%2B==&flag=", "md5": "ABCDEF0123", "bytes": 2900, "notes": "Notes"})";
} // namespace

// The input is hex text that is decoded to bytes before hashing. So "616263" hashes three bytes,
// not six characters, and an empty text hashes zero bytes.
TEST (CloudMessages, Sha256OfHexTextHashesTheDecodedBytes)
{
    // "abc" and nothing, the standard test vectors.
    EXPECT_EQ (sha256HexOfHexText ("616263"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ (sha256HexOfHexText (""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Joined texts hash as one run of bytes.
    EXPECT_EQ (sha256HexOfHexText ("61" + juce::String ("6263")), sha256HexOfHexText ("616263"));
}

// The body must parse back to exactly one key. This shows the helper adds no other properties to
// request bodies.
TEST (CloudMessages, JsonObjectStringIsOneTextPropertyInSeveralLines)
{
    const auto text = makeJsonObjectString ("client", "0F1E2D3C-AB");
    EXPECT_TRUE (text.containsChar ('\n'));
    EXPECT_EQ (juce::JSON::parse (text).getProperty ("client", {}).toString(), "0F1E2D3C-AB");
    EXPECT_EQ (keysOf (juce::JSON::parse (text)), juce::StringArray ("client"));
}

// All four fields must be non-empty strings, and they must sit inside the "client" object, not
// beside it.
TEST (CloudMessages, TokenChallengeNeedsFourTextsInsideClient)
{
    const auto good = parseTokenChallenge (json (R"({"client": {"responsePath": "https://svc.example.org/api/v1/r",
        "proof": "aa", "proofSalt": "bb", "salt": "cc"}})"));
    ASSERT_TRUE (good.hasValue());
    EXPECT_EQ (good.getValue().responsePath.toString (false), "https://svc.example.org/api/v1/r");
    EXPECT_EQ (good.getValue().proof, "aa");
    EXPECT_EQ (good.getValue().proofSalt, "bb");
    EXPECT_EQ (good.getValue().salt, "cc");

    // Each reply breaks one rule: fields placed at the top level, responsePath missing, proof a
    // number, salt empty, or proofSalt null. The last is text the reader refuses, which json()
    // turns into void.
    const char* const broken[] = {
        R"({"client": {"responsePath": "https://x/r"}, "proof": "aa", "proofSalt": "bb", "salt": "cc"})",
        R"({"client": {"proof": "aa", "proofSalt": "bb", "salt": "cc"}})",
        R"({"client": {"responsePath": "https://x/r", "proof": 12, "proofSalt": "bb", "salt": "cc"}})",
        R"({"client": {"responsePath": "https://x/r", "proof": "aa", "proofSalt": "bb", "salt": ""}})",
        R"({"client": {"responsePath": "https://x/r", "proof": "aa", "proofSalt": null, "salt": "cc"}})",
        "not JSON at all",
    };
    for (const auto* text : broken)
    {
        const auto result = parseTokenChallenge (json (text));
        ASSERT_FALSE (result.hasValue()) << text;
        // Every cause of failure gives the same message.
        EXPECT_EQ (result.getError(), "Couldn't parse client token creation response") << text;
    }
}

// Any host a redirected token request reaches can send the path: it is taken as written,
// or refused when longer than any real address, never parsed.
TEST (CloudMessages, AResponsePathIsTakenAsWrittenUpToTheLongestAddress)
{
    // The path is spliced raw into the JSON text. It therefore must not need escaping, and '&',
    // '+', '/' and '%' do not.
    const auto challengeWith = [] (const juce::String& path)
    {
        return parseTokenChallenge (json (R"({"client": {"responsePath": ")" + path
                                          + R"(", "proof": "aa", "proofSalt": "bb", "salt": "cc"}})"));
    };
    const juce::String start ("https://svc.example.org/api/v1/r?X-Sig=ab+c/d%2B==&flag=");
    // The path is padded with '&' to exactly kMaxAddressLength characters. This case sits on the
    // limit, and one more character crosses it.
    const auto longest = start + juce::String::repeatedString ("&", CloudSettings::kMaxAddressLength - start.length());

    const auto taken = challengeWith (longest);
    ASSERT_TRUE (taken.hasValue());
    // toString (true) includes the query. Equality therefore shows that "+", "%2B" and "==" come
    // through unchanged.
    EXPECT_EQ (taken.getValue().responsePath.toString (true), longest);

    const auto refused = challengeWith (longest + "&");
    ASSERT_FALSE (refused.hasValue());
    EXPECT_EQ (refused.getError(), "Couldn't parse client token creation response");
}

TEST (CloudMessages, OutsideBytesBecomeValidText)
{
    const std::pair<std::string, juce::String> cases[] {
        { "plain", "plain" },
        { "caf\xc3\xa9", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },    // UTF-8 stays as it is
        { "caf\xe9", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },         // Latin-1 otherwise
        // A stray byte is read alone: the UTF-8 around it stays as it is.
        { "caf\xc3\xa9 \xff \xe2\x82\xac", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xc3\xbf \xe2\x82\xac")) },
        { "cut \xe2\x82", juce::String (juce::CharPointer_UTF8 ("cut \xc3\xa2\xc2\x82")) },
        { "", "" },
    };
    for (const auto& [bytes, text] : cases)
    {
        // The length is passed explicitly rather than found by a terminator, so the empty
        // std::string gives size 0 and an empty result.
        const auto read = textFromOutsideBytes (bytes.data(), bytes.size());
        EXPECT_EQ (read, text) << bytes;
        // Beyond matching the expected text, every result must be valid UTF-8. Validity is
        // measured over the byte count from getNumBytesAsUTF8.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (read.toRawUTF8(), (int) read.getNumBytesAsUTF8())) << bytes;
    }
}

TEST (FirmwareUpdateMetadata, ParsesEveryField)
{
    // The version text becomes a VersionNumber, while the two date fields are kept as the strings
    // written.
    const auto result = parseFirmwareUpdateMetadata (json (kFullRelease));
    ASSERT_TRUE (result.hasValue());
    const auto& release = result.getValue();
    EXPECT_EQ (release.brand, "quorvalen");
    EXPECT_EQ (release.family, "sorvanta");
    EXPECT_EQ (release.model, "sorvanta12");
    EXPECT_EQ (release.version, VersionNumber (1, 2, 3));
    EXPECT_EQ (release.updatedAt, "2026-03-02");
    EXPECT_EQ (release.createdAt, "2026-03-01");
    // A signed download link is requested byte for byte as the service wrote it.
    EXPECT_EQ (release.binary.toString (true), "https://files.example.org/fw/1.2.3.syx?X-Sig=ab+c/d%2B==&flag=");
    EXPECT_EQ (release.md5, "ABCDEF0123");
    EXPECT_EQ (release.bytes, 2900);
    EXPECT_EQ (release.notes, "Notes");
}

TEST (FirmwareUpdateMetadata, AnyMissingOrEmptyFieldFailsTheParse)
{
    // Each entry spoils one field: zero bytes, empty text, null, the wrong type, or an empty
    // version. std::map keeps each key once, so every field is tried alone.
    const std::map<juce::String, juce::var> faults {
        { "bytes", 0 }, { "notes", "" }, { "md5", juce::var() }, { "createdAt", juce::var::undefined() },
        { "brand", false }, { "version", "" },
    };
    for (const auto& [key, value] : faults)
    {
        auto reply = json (kFullRelease);
        // undefined marks "remove the key". A plain var() is already used above to set a null
        // value, so it cannot also mean absence.
        if (value.isUndefined())
            reply.getDynamicObject()->removeProperty (key);
        else
            reply.getDynamicObject()->setProperty (key, value);
        const auto result = parseFirmwareUpdateMetadata (reply);
        ASSERT_FALSE (result.hasValue()) << key;
        EXPECT_EQ (result.getError(), "Couldn't parse firmware update metadata") << key;
    }
    // An HTML page is refused by the reader and arrives as void, which must fail as well.
    EXPECT_FALSE (parseFirmwareUpdateMetadata (json ("<html>")).hasValue());
}

TEST (FirmwareUpdateMetadata, TheSizeIsAWholeNumberTheUpdaterTakes)
{
    // The limit written in decimal is the largest size accepted. One more byte is refused.
    const auto largest = juce::String (FirmwareUpdater::kMaxFirmwareBytes);
    constexpr juce::int64 refused = -1;
    EXPECT_EQ (FirmwareUpdater::kMaxFirmwareBytes, 64 * 1024 * 1024);
    // Whole values are accepted even when written as "2900.0" or with an exponent. "6.7e7" is
    // 67,000,000, which is under 64 × 1024 × 1024 = 67,108,864. Refused are values over the limit,
    // values beyond double range such as "1e400", values that would wrap when narrowed, negatives,
    // fractions, and strings, booleans or arrays.
    const std::pair<juce::String, juce::int64> cases[] {
        { "2900", 2900 },
        { "1", 1 },
        { "2900.0", 2900 },
        { "2.9e3", 2900 },
        { "6.7e7", 67000000 },
        { largest, FirmwareUpdater::kMaxFirmwareBytes },
        { juce::String (FirmwareUpdater::kMaxFirmwareBytes + 1), refused },
        { "1073741824", refused }, // 1 GiB: no firmware of this family comes near
        { "3000000000", refused },
        { "4294967586", refused },
        { "1e30", refused },
        { "1e400", refused },
        { "18446744073709580616", refused }, // 2^64 + 29,000: wrapped, it would pass as 29,000
        { "-18446744073709522616", refused },
        { "-290", refused },
        { "290.9", refused },
        { "0.5", refused },
        { "\"2900\"", refused },
        { "true", refused },
        { "[2900]", refused },
    };
    for (const auto& [bytes, expected] : cases)
    {
        // The case text replaces the number as raw JSON. Quotes in it make a string, and brackets
        // make an array.
        const auto text = juce::String (kFullRelease).replace ("\"bytes\": 2900", "\"bytes\": " + bytes);
        const auto result = parseFirmwareUpdateMetadata (json (text));
        if (expected == refused)
        {
            ASSERT_FALSE (result.hasValue()) << bytes;
            EXPECT_EQ (result.getError(), "Couldn't parse firmware update metadata") << bytes;
        }
        else
        {
            ASSERT_TRUE (result.hasValue()) << bytes;
            EXPECT_EQ (result.getValue().bytes, expected) << bytes;
        }
    }
}

TEST (FirmwareUpdateMetadata, EqualityCoversEveryField)
{
    const auto a = parseFirmwareUpdateMetadata (json (kFullRelease)).getValue();
    // A copy is changed one field at a time, showing that notes and bytes both take part in
    // operator==.
    auto b = a;
    EXPECT_EQ (a, b);
    b.notes = "Other notes";
    EXPECT_NE (a, b);
    b = a;
    b.bytes = 2901;
    EXPECT_NE (a, b);
}

TEST (ProductKey, HashAndEqualityAreCaseSensitive)
{
    // The three keys differ only by the case of one letter in the brand.
    const auto key = makeDeviceDescriptor ("quorvalen", "sorvanta", "sorvanta12");
    const auto same = makeDeviceDescriptor ("quorvalen", "sorvanta", "sorvanta12");
    const auto upper = makeDeviceDescriptor ("Quorvalen", "sorvanta", "sorvanta12");
    EXPECT_EQ (std::hash<ProductKey>() (key), std::hash<ProductKey>() (same));
    EXPECT_NE (key, upper);

    // Inserting key, upper and then same: same lands on key's entry and overwrites its value with
    // 3, leaving two entries.
    std::unordered_map<ProductKey, int> cache;
    cache[key] = 1;
    cache[upper] = 2;
    cache[same] = 3;
    EXPECT_EQ (cache.size(), 2u);
}

TEST (CloudMessages, UpperHexOfTheDeviceIdentifier)
{
    // Each byte becomes two upper-case digits with leading zeros kept: 0x0a gives "0A" and 0x00
    // gives "00".
    const std::uint8_t uuid[] = { 0x0a, 0xff, 0x00, 0x12, 0x34, 0xab };
    EXPECT_EQ (toUpperHexString (uuid, sizeof (uuid)), "0AFF001234AB");
}

TEST (CloudMessages, UpdateReportKeepsItsKeyOrderAndValues)
{
    auto release = parseFirmwareUpdateMetadata (json (kFullRelease)).getValue();
    const std::uint8_t uuid[] = { 0xde, 0xad, 0xbe, 0xef, 0x01, 0x02 };
    // The time is built with milliseconds, and the end adds 42.5 seconds. The ISO 8601 round trip
    // below must therefore keep sub-second precision.
    const auto start = juce::Time (2026, 11, 14, 9, 30, 5, 123, true);
    const auto end = start + juce::RelativeTime::seconds (42.5);

    // The arguments are the release, the device identifier bytes and their count, the device's
    // current version, the start and end times, and whether the update succeeded.
    const auto text = makeUpdateReportBody (release, uuid, sizeof (uuid), VersionNumber (1, 1, 0), start, end, true);
    EXPECT_TRUE (text.containsChar ('\n'));
    const auto body = juce::JSON::parse (text);

    // keysOf reports the stored order. The expected lists are alphabetical at every level, so the
    // body is written with sorted keys.
    EXPECT_EQ (keysOf (body), juce::StringArray ({ "brand", "device", "family", "model", "result", "time", "version" }));
    EXPECT_EQ (keysOf (body["device"]), juce::StringArray ({ "id", "version" }));
    EXPECT_EQ (keysOf (body["time"]), juce::StringArray ({ "end", "start" }));

    EXPECT_EQ (body["device"]["id"].toString(), "DEADBEEF0102");
    EXPECT_EQ (body["device"]["version"].toString(), "1.1.0");
    EXPECT_EQ (body["version"].toString(), "1.2.3");
    EXPECT_EQ (body["result"].toString(), "SUCCESS");
    EXPECT_EQ (juce::Time::fromISO8601 (body["time"]["start"].toString()), start);
    EXPECT_EQ (juce::Time::fromISO8601 (body["time"]["end"].toString()), end);

    // A default VersionNumber stands in for the device version here, and only the result text is
    // checked.
    const auto failed = juce::JSON::parse (makeUpdateReportBody (release, uuid, sizeof (uuid), {}, start, end, false));
    EXPECT_EQ (failed["result"].toString(), "ERROR");
}

//==============================================================================
TEST (CloudSettings, AddressesThatMayCarryTheSecretExchange)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://cloud.example.org/api/v1/", true },
        { "http://127.0.0.1:8080/api/v1/", true },
        { "http://localhost:8080/api/v1/", true },
        { "http://[::1]:8080/api/v1/", true },
        { "http://cloud.example.org/api/v1/", false },
        { "http://127.0.0.1.example.org/api/v1/", false },
        { "https://user@cloud.example.org/api/v1/", false },
        { "ftp://cloud.example.org/", false },
        { "", false },
    };
    for (const auto& [address, acceptable] : cases)
        EXPECT_EQ (CloudSettings::isAcceptableAddress (juce::URL (address)), acceptable) << address;
}

TEST (CloudSettings, ServiceHostIsSchemeHostAndPort)
{
    CloudSettings settings;
    settings.baseAddress = juce::URL ("https://cloud.example.org/api/v1/");
    const std::pair<const char*, bool> cases[] = {
        { "https://cloud.example.org/api/v1/auth/respond", true },
        { "https://CLOUD.example.org:443/files/x.syx", true },
        { "http://cloud.example.org/api/v1/auth/respond", false },
        { "https://cloud.example.org:8443/api/v1/", false },
        { "https://evil.example.org/api/v1/", false },
        { "https://cloud.example.org.evil.example/api/v1/", false },
        { "https://cloud.example.org@evil.example/api/v1/", false },
    };
    for (const auto& [address, same] : cases)
        EXPECT_EQ (settings.isOnServiceHost (juce::URL (address)), same) << address;
}

TEST (CloudSettings, FileReadOnlyWhenPrivateAndEnvironmentOverrides)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("CloudSettings.json");
    // The secret is a 1024-character hex text, long enough that any log line containing it would
    // be found.
    const juce::String secret = juce::String::repeatedString ("0123456789abcdef", 64);
    ASSERT_TRUE (file.replaceWithText ("{\"baseAddress\": \"https://cloud.example.org/api/v1/\", \"clientId\": \"ID-1\", "
                                       "\"clientSecret\": \"" + secret + "\"}"));
    // The environment lookup is passed in as a callable, and an empty result means the variable is
    // unset.
    const auto noEnvironment = [] (const char*) { return juce::String(); };

    // With mode 0600, only the owner can read the file, and load accepts the secret.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    const auto loaded = CloudSettings::load (file, noEnvironment);
    EXPECT_TRUE (loaded.isConfigured());
    EXPECT_EQ (loaded.clientId, "ID-1");
    EXPECT_EQ (loaded.clientSecret, secret);

    // An environment value replaces only the file's clientId. The secret still comes from the
    // file.
    const auto overridden = CloudSettings::load (file, [] (const char* name)
    {
        return juce::String (name) == "SORVANTA_CLOUD_CLIENT_ID" ? juce::String ("ID-2") : juce::String();
    });
    EXPECT_EQ (overridden.clientId, "ID-2");
    EXPECT_EQ (overridden.clientSecret, secret);

    {
        testing_support::CapturingLogger log;
        // With mode 0644, others can read the file. load then drops the secret and must not write
        // it to the log.
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
        const auto exposed = CloudSettings::load (file, noEnvironment);
        EXPECT_FALSE (exposed.isConfigured());
        EXPECT_TRUE (exposed.clientSecret.isEmpty());
        EXPECT_FALSE (log.lines().joinIntoString ("\n").contains (secret));
    }

    // A missing file simply gives settings that are not configured.
    EXPECT_FALSE (CloudSettings::load (folder.get().getChildFile ("missing.json"), noEnvironment).isConfigured());
}

// The base address is parsed on the message thread at start-up: one longer than any real
// address is dropped before that, from the file as from the environment.
TEST (CloudSettings, ABaseAddressLongerThanAnyRealOneIsDroppedAndLogged)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("CloudSettings.json");
    const juce::String base ("https://cloud.example.org/api/v1/");
    // longest is exactly kMaxAddressLength characters and is accepted. tooLong exceeds the limit
    // by tens of thousands of characters.
    const auto longest = base + juce::String::repeatedString ("a", CloudSettings::kMaxAddressLength - base.length());
    const auto tooLong = base + "?" + juce::String::repeatedString ("&", 30000);
    const auto write = [&file] (const juce::String& address)
    {
        EXPECT_TRUE (file.replaceWithText ("{\"baseAddress\": \"" + address + "\", \"clientId\": \"ID-1\", \"clientSecret\": \"00ff\"}"));
        EXPECT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    };
    // This builds a lookup that answers only the base-address variable.
    const auto environment = [] (const juce::String& address)
    {
        return [address] (const char* name) { return juce::String (name) == "SORVANTA_CLOUD_BASE_ADDRESS" ? address : juce::String(); };
    };

    write (longest);
    EXPECT_TRUE (CloudSettings::load (file, environment ({})).isConfigured());
    EXPECT_TRUE (CloudSettings::load (file, environment (longest)).isConfigured());

    write (tooLong);
    const auto fromTheFile = CloudSettings::load (file, environment ({}));
    write (longest);
    // The file now holds a valid address, but the over-long environment value still overrides it.
    // The result is an empty address, not a fall back to the file's value.
    const auto fromTheEnvironment = CloudSettings::load (file, environment (tooLong));
    for (const auto* loaded : { &fromTheFile, &fromTheEnvironment })
    {
        EXPECT_FALSE (loaded->isConfigured());
        EXPECT_TRUE (loaded->baseAddress.toString (true).isEmpty());
        // Only the address is dropped, and the other fields load as usual.
        EXPECT_EQ (loaded->clientId, "ID-1");
    }

    testing_support::CapturingLogger log;
    (void) CloudSettings::load (file, environment (tooLong));
    ASSERT_EQ (log.lines().size(), 1);
    // The single log line names the variable that supplied the address.
    EXPECT_TRUE (log.lines()[0].contains ("Ignoring the cloud base address from SORVANTA_CLOUD_BASE_ADDRESS")) << log.lines()[0];
}

TEST (CloudSettings, ConfiguredNeedsAHexSecretAndASafeAddress)
{
    // The aggregate order is baseAddress, clientId, clientSecret.
    CloudSettings settings { juce::URL ("https://cloud.example.org/api/v1/"), "ID", "00ff" };
    EXPECT_TRUE (settings.isConfigured());
    // "00fg" is not hex, and "00f" has an odd length, so the secret must be whole bytes written as
    // hex.
    settings.clientSecret = "00fg";
    EXPECT_FALSE (settings.isConfigured());
    settings.clientSecret = "00f";
    EXPECT_FALSE (settings.isConfigured());
    // Plain HTTP to a non-loopback host fails the same address rule as above.
    settings = { juce::URL ("http://cloud.example.org/api/v1/"), "ID", "00ff" };
    EXPECT_FALSE (settings.isConfigured());
    settings = { juce::URL ("https://cloud.example.org/api/v1/"), "", "00ff" };
    EXPECT_FALSE (settings.isConfigured());
}

TEST (CloudSettings, AFileTheReaderRefusesIsIgnoredAndLogged)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("CloudSettings.json");
    const juce::String readable ("{\"baseAddress\": \"https://cloud.example.org/api/v1/\", \"clientId\": \"ID-1\", "
                                 "\"clientSecret\": \"00ff\"");

    // Each document is a name, a text and whether the reader accepts it. Both additions hold valid
    // settings keys, yet one over-deep value or one wrapping number makes the reader refuse the
    // whole file.
    std::vector<hostile_json::Document> documents {
        { "nested one level too deep inside", readable + ", \"extra\": " + nested (kMaxJsonNesting, "[", "1", "]") + "}", false },
        { "a number that wraps beside the settings", readable + ", \"extra\": 18446744073709580616}", false },
    };
    for (auto& document : hostile_json::documents())
        documents.push_back (document);

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document.name);
        ASSERT_TRUE (file.replaceWithText (document.text));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
        testing_support::CapturingLogger log;
        const auto loaded = CloudSettings::load (file, [] (const char*) { return juce::String(); });
        EXPECT_FALSE (loaded.isConfigured());
        // An empty clientId shows that nothing from a refused file is kept.
        EXPECT_TRUE (loaded.clientId.isEmpty());
        // Only documents the reader refuses must log exactly one line.
        if (! document.readable)
        {
            ASSERT_EQ (log.lines().size(), 1);
            EXPECT_TRUE (log.lines()[0].contains ("Ignoring cloud settings file")) << log.lines()[0];
        }
    }
}
