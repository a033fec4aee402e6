// The one reader of JSON from outside: what it reads, what it refuses, and that its limits
// hold whatever the text does around them.
#include "HostileJson.h"
#include "Models/OutsideJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <limits>

namespace outside_json_tests
{
namespace
{
// Levels of the opening text around the inner text, each closed again.
juce::String nested (int levels, const char* open, const juce::String& inner, const char* close)
{
    // Example: nested (2, "[", "1", "]") gives [[1]]; with the object opener, each level adds one
    // member "a" whose value is the next level.
    return juce::String::repeatedString (open, levels) + inner + juce::String::repeatedString (close, levels);
}

// Objects and arrays in turn, levels deep, around a number.
juce::String alternatelyNested (int levels)
{
    // For three levels, open grows to {"a": [{"a":  while close is built as }]} by prepending, so
    // the closers come back in reverse order and the result is {"a": [{"a": 1}]}.
    juce::String open, close;
    for (int i = 0; i < levels; ++i)
    {
        open << (i % 2 == 0 ? "{\"a\": " : "[");
        close = (i % 2 == 0 ? "}" : "]") + close;
    }
    return open + "1" + close;
}

// Members are named m0, m1, and so on, each holding its own index, so the count alone decides
// whether the member limit is reached.
juce::String objectOfMembers (int count)
{
    juce::StringArray members;
    for (int i = 0; i < count; ++i)
        members.add ("\"m" + juce::String (i) + "\": " + juce::String (i));
    return "{" + members.joinIntoString (", ") + "}";
}
} // namespace

TEST (OutsideJson, NestingIsLimitedWhereverTheBracketsStand)
{
    constexpr int limit = kMaxJsonNesting;
    struct Case
    {
        const char* name;
        juce::String text;
        bool readable;
    };
    // Each depth case sits exactly at kMaxJsonNesting and once one past it, for arrays, objects
    // and both mixed, so an off-by-one in the depth count fails. The other cases place brackets
    // where they open no level, or break the text before or around a deep part: an escaped
    // backslash closes its text, which leaves the nested brackets one level over.
    const Case cases[] = {
        { "a real challenge", R"({"client": {"responsePath": "https://svc.example.org/r", "proof": "aa", "proofSalt": "bb", "salt": "cc"}})", true },
        { "arrays at the limit", nested (limit, "[", "1", "]"), true },
        { "arrays one deeper", nested (limit + 1, "[", "1", "]"), false },
        { "objects at the limit", nested (limit, "{\"a\": ", "1", "}"), true },
        { "objects one deeper", nested (limit + 1, "{\"a\": ", "1", "}"), false },
        { "objects in arrays at the limit", alternatelyNested (limit), true },
        { "objects in arrays one deeper", alternatelyNested (limit + 1), false },
        { "brackets inside a text", "{\"notes\": \"" + juce::String::repeatedString ("[{", 1000) + "\"}", true },
        { "brackets after an escaped quote", "{\"notes\": \"say \\\"" + juce::String::repeatedString ("[", 1000) + "\\\"\"}", true },
        { "an escaped backslash ends its text", "[\"a\\\\\", " + nested (limit, "[", "1", "]") + "]", false },
        { "a minus sign before a bracket", "[-]", false },
        { "a minus sign before a quote", "[-\", " + nested (limit, "[", "1", "]") + "]", false },
        { "single quotes are no JSON", "['" + juce::String::repeatedString ("[", 1000) + "']", false },
        { "a byte that is not UTF-8 before a quote", testing_support::rawText ("[\xE9\"") + juce::String::repeatedString ("[", 50000), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto read = readJson (c.text);
        ASSERT_EQ (read.hasValue(), c.readable) << (read ? juce::String() : read.getError());
        if (c.readable)
        {
            // A readable document must give the same value as JUCE's own parser, compared through
            // its JSON text.
            EXPECT_EQ (juce::JSON::toString (read.getValue()), juce::JSON::toString (juce::JSON::parse (c.text)));
        }
    }
    // Pins the exact refusal message for a document one level past the limit.
    EXPECT_EQ (readJson (nested (limit + 1, "[", "1", "]")).getError(), "Unreadable JSON: it nests deeper than 32 levels");
}

TEST (OutsideJson, NumbersAreReadExactlyOrRefused)
{
    struct Case
    {
        const char* text;
        juce::var value; // void: refused
    };
    // Integers stay int while they fit and become int64 beyond that, which hasSameTypeAs checks. A
    // number outside the 64-bit range, or a double that overflows, is refused rather than wrapped
    // or rounded, so 2^64 + 29,000 never comes back as 29,000.
    const Case cases[] = {
        { "2900", 2900 },
        { "-7", -7 },
        { "2147483647", std::numeric_limits<int>::max() },
        { "4294967296", (juce::int64) 4294967296LL },
        { "9223372036854775807", std::numeric_limits<juce::int64>::max() },
        { "-9223372036854775808", std::numeric_limits<juce::int64>::min() },
        { "2.5", 2.5 },
        { "1e19", 1.0e19 },
        { "2.9e3", 2900.0 },
        { "9223372036854775808", {} },          // one past the 64-bit range
        { "18446744073709551615", {} },         // the largest unsigned 64-bit number
        { "18446744073709580616", {} },         // 2^64 + 29,000, which wraps to 29,000
        { "-9223372036854775809", {} },
        { "1e400", {} },
        { "-1e400", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto read = readJson (juce::String ("[") + c.text + "]");
        ASSERT_EQ (read.hasValue(), ! c.value.isVoid()) << (read ? juce::String() : read.getError());
        if (! read)
            continue;
        const auto& number = read.getValue()[0];
        EXPECT_TRUE (number.hasSameTypeAs (c.value)) << juce::JSON::toString (number);
        EXPECT_EQ (number, c.value);
    }
}

TEST (OutsideJson, ObjectsKeepTheirOrderAndAreBoundedInMembers)
{
    // The repeated name b leaves two properties rather than three; the nested object and the array
    // of literals come back unchanged.
    const auto read = readJson (R"({"b": 1, "a": {"c": [true, false, null]}, "b": "again"})");
    ASSERT_TRUE (read.hasValue());
    const auto& object = read.getValue();
    ASSERT_NE (object.getDynamicObject(), nullptr);
    const auto& properties = object.getDynamicObject()->getProperties();
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "b"); // a name given twice keeps its place...
    EXPECT_EQ (object["b"].toString(), "again");       // ...and its last value
    EXPECT_EQ (juce::JSON::toString (object["a"], true), R"({"c": [true, false, null]})");

    // Exactly kMaxJsonMembers members are read, and one more is refused with a message giving the
    // limit.
    EXPECT_TRUE (readJson (objectOfMembers (kMaxJsonMembers)).hasValue());
    EXPECT_EQ (readJson (objectOfMembers (kMaxJsonMembers + 1)).getError(), "Unreadable JSON: it has more than 4096 object members");
    // Counted over the whole document, not per object.
    EXPECT_FALSE (readJson ("[" + objectOfMembers (kMaxJsonMembers / 2) + "," + objectOfMembers (kMaxJsonMembers / 2 + 1) + "]").hasValue());

    EXPECT_FALSE (readJson (R"({"": 1})").hasValue()) << "an empty name, which JUCE's objects cannot hold";
}

TEST (OutsideJson, TextIsStrictJsonOfValidUtf8)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* asJson; // as JUCE reads it; nullptr: refused
    };
    // Besides strict JSON, the reader skips a leading byte-order mark, reads Latin-1 bytes as
    // their characters and stops at a zero byte. Anything after the value, empty or blank input,
    // trailing commas, comments and a lone surrogate escape are refused.
    const Case cases[] = {
        { "a byte-order mark", "\xEF\xBB\xBF{\"a\": \"b\"}", R"({"a": "b"})" },
        { "Latin-1 bytes", "[\"caf\xE9\"]", "[\"caf\xC3\xA9\"]" },
        { "escapes", R"(["\u00e9\n\"\/"])", R"(["\u00e9\n\"\/"])" },
        { "a zero byte ends the text", std::string ("[1]\0[", 5), "[1]" },
        { "a top-level text", "\"text\"", "\"text\"" },
        { "nothing", "", nullptr },
        { "blanks", " \r\n", nullptr },
        { "trailing bytes", "{\"a\": 1} x", nullptr },
        { "a trailing comma", "[1,]", nullptr },
        { "a comment", "[1 /* one */]", nullptr },
        { "a lone surrogate", R"(["\ud800"])", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The length is passed apart from the pointer so that the zero byte in one case reaches
        // the reader.
        const auto read = readJson (c.bytes.data(), c.bytes.size());
        ASSERT_EQ (read.hasValue(), c.asJson != nullptr) << (read ? juce::String() : read.getError());
        if (read)
        {
            // Expected values are parsed from their UTF-8 text by JUCE and compared in one-line
            // form, so escapes and decoded characters compare as characters rather than as
            // spellings.
            EXPECT_EQ (juce::JSON::toString (read.getValue(), true),
                       juce::JSON::toString (juce::JSON::fromString (juce::String (juce::CharPointer_UTF8 (c.asJson))), true));
        }
    }
}

TEST (OutsideJson, HostileDocumentsAtTheReplyCapAreRefusedOrRead)
{
    // Each hostile document states whether it must be read or refused, and the reader's answer
    // must match.
    for (const auto& document : hostile_json::documents())
    {
        SCOPED_TRACE (document.name);
        const auto read = readJson (document.text);
        EXPECT_EQ (read.hasValue(), document.readable) << (read ? juce::String() : read.getError());
    }
}

TEST (OutsideJson, FilesLargerThanTheCapAreNotRead)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("large.json");
    // Two quotes and two brackets around kMaxJsonFileBytes - 4 letters make the file exactly the
    // cap, which is still read; the blank appended below puts it one byte over.
    ASSERT_TRUE (file.replaceWithText ("[\"" + juce::String::repeatedString ("x", (int) kMaxJsonFileBytes - 4) + "\"]"));
    ASSERT_EQ (file.getSize(), (juce::int64) kMaxJsonFileBytes);
    EXPECT_TRUE (readJsonFile (file).hasValue());

    ASSERT_TRUE (file.appendText (" "));
    EXPECT_EQ (readJsonFile (file).getError(), "Unreadable JSON: the file is larger than 1048576 bytes");
    // A missing file is refused as well rather than read as empty.
    EXPECT_FALSE (readJsonFile (folder.get().getChildFile ("missing.json")).hasValue());
}
// The members of an object for a store that writes back what it cannot hold: any name and
// any number are taken as written, and the text is held to the same strict JSON.
TEST (OutsideJson, ObjectMembersAreTakenAsWrittenAndAsStrictly)
{
    // The document opens with a byte-order mark and a blank, repeats the name a, uses an empty
    // name and a name whose escape gives a zero character, and holds a number too large for a
    // double. Each member comes back with its name decoded and its value as the exact text
    // written.
    const std::string document = "\xEF\xBB\xBF {\"a\": 1e400, \"\": [1, {\"b\": -0.5E-3}],\r\n\"\\u0000z\": \"x\\n\", \"a\":true }";
    const auto read = readJsonObjectMembers (document.data(), document.size());
    ASSERT_TRUE (read.hasValue()) << read.getError();
    const std::vector<std::pair<std::string, std::string>> expected {
        { "a", "1e400" }, { "", "[1, {\"b\": -0.5E-3}]" }, { std::string ("\0z", 2), "\"x\\n\"" }, { "a", "true" },
    };
    ASSERT_EQ (read.getValue().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (read.getValue()[i].name, expected[i].first);
        EXPECT_EQ (read.getValue()[i].valueText, expected[i].second);
    }

    // Refused: anything but an object at the top, and any member value that is not strict JSON,
    // such as a leading zero, a bare point, a lone minus, trailing commas, a missing colon, a cut
    // literal, a bad escape, a raw control character, a comment, an unclosed array or a name that
    // is not a text.
    for (const char* refused : { "[1]", "\"text\"", "", "{", "{\"a\": 01}", "{\"a\": 1.}", "{\"a\": -}", "{\"a\": [1,]}",
                                 "{\"a\": 1,}", "{\"a\" 1}", "{\"a\": tru}", "{\"a\": 1} x", "{\"a\": \"\\ud800\"}",
                                 "{\"a\": \"\\x\"}", "{\"a\": \"\x01\"}", "{\"a\": [1 /* one */]}", "{\"a\": [1}", "{1: 2}" })
        EXPECT_FALSE (readJsonObjectMembers (refused, std::strlen (refused)).hasValue()) << refused;

    for (const auto& document : hostile_json::documents())
    {
        SCOPED_TRACE (document.name);
        const auto members = readJsonObjectMembers (document.text.toRawUTF8(), document.text.getNumBytesAsUTF8());
        // Among the hostile documents, only those whose name contains wraps are expected to be
        // read here; every other one must be refused.
        EXPECT_EQ (members.hasValue(), juce::String (document.name).contains ("wraps")) << (members ? juce::String() : members.getError());
    }
}
} // namespace outside_json_tests
