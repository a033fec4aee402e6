#include "OutsideJson.h"

#include "OutsideText.h"
#include "SafeFileWriting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace outside_json
{
namespace
{
using Json = nlohmann::json;

// JUCE's own parser recurses once per level; this one does not. The document is
// built as the parser reports it, and every limit is checked at the event that would pass
// it, which then stops the parse.
class VarBuilder
{
public:
    bool null()                                  { return add (juce::var()); }
    bool boolean (bool value)                    { return add (juce::var (value)); }
    bool number_integer (Json::number_integer_t value) { return add (integerVar (value)); }

    bool number_unsigned (Json::number_unsigned_t value)
    {
        if (value > (Json::number_unsigned_t) std::numeric_limits<juce::int64>::max())
            return refuse ("it holds an integer too large to be read exactly");
        return add (integerVar ((juce::int64) value));
    }

    // Integers outside the 64-bit range arrive here too, rounded: one read as a double
    // would be a different number.
    bool number_float (Json::number_float_t value, const std::string& text)
    {
        if (text.find_first_of (".eE") == std::string::npos)
            return refuse ("it holds an integer too large to be read exactly");
        return add (juce::var (value));
    }

    bool string (std::string& value)            { return add (juce::var (textOf (value))); }
    bool binary (Json::binary_t&)               { return refuse ("it is not JSON"); }

    bool start_object (std::size_t)             { return open (juce::var (new juce::DynamicObject())); }
    bool end_object()                           { return close(); }
    bool start_array (std::size_t)              { return open (juce::var (juce::Array<juce::var>())); }
    bool end_array()                            { return close(); }

    bool key (std::string& name)
    {
        if (++members > kMaxJsonMembers)
            return refuse ("it has more than " + juce::String (kMaxJsonMembers) + " object members");
        const auto text = textOf (name);
        if (text.isEmpty())
            return refuse ("it holds an empty property name");
        pendingName = juce::Identifier (text);
        return true;
    }

    bool parse_error (std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        constexpr int kOutOfRangeNumber = 406; // nlohmann's id for a number beyond a double
        if (error.id == kOutOfRangeNumber)
            return refuse ("it holds a number too large to be read");
        return refuse ("it is not JSON (at byte " + juce::String ((juce::int64) position) + ")");
    }

    juce::var takeResult()         { return std::move (root); }
    juce::String getRefusal() const { return refusal; }

private:
    static juce::var integerVar (juce::int64 value)
    {
        // As JUCE's own reader gives them: an int when it fits.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return juce::var ((int) value);
        return juce::var (value);
    }

    static juce::String textOf (const std::string& utf8)
    {
        // The parser has checked the UTF-8 already.
        return juce::String (juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()));
    }

    // A container joins its parent as it opens: both hold the same array or object.
    bool open (juce::var container)
    {
        if ((int) openContainers.size() == kMaxJsonNesting)
            return refuse ("it nests deeper than " + juce::String (kMaxJsonNesting) + " levels");
        add (container);
        openContainers.push_back (std::move (container));
        return true;
    }

    bool close()
    {
        openContainers.pop_back();
        return true;
    }

    bool add (juce::var value)
    {
        if (openContainers.empty())
        {
            root = std::move (value);
            return true;
        }

        auto& parent = openContainers.back();
        if (auto* array = parent.getArray())
            array->add (std::move (value));
        else
            parent.getDynamicObject()->setProperty (pendingName, value);
        return true;
    }

    bool refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;
        return false;
    }

    juce::var root;
    std::vector<juce::var> openContainers;
    juce::Identifier pendingName;
    int members = 0;
    juce::String refusal;
};
} // namespace
} // namespace outside_json

OptionalResult<juce::var> readJson (const void* bytes, std::size_t size)
{
    const auto text = utf8FromOutsideBytes (static_cast<const std::uint8_t*> (bytes), size);

    outside_json::VarBuilder builder;
    const bool read = nlohmann::json::sax_parse (text.data(), text.data() + text.size(), &builder);
    if (! read)
    {
        const auto why = builder.getRefusal();
        return OptionalResultError { "Unreadable JSON: " + (why.isNotEmpty() ? why : juce::String ("it is not JSON")) };
    }
    return builder.takeResult();
}

OptionalResult<juce::var> readJson (const juce::String& text)
{
    return readJson (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

OptionalResult<juce::var> readJsonFile (const juce::File& file)
{
    const auto read = readRegularFile (file, kMaxJsonFileBytes);
    switch (read.outcome)
    {
        case RegularFileRead::Outcome::read:
            return readJson (read.bytes.getData(), read.bytes.getSize());
        case RegularFileRead::Outcome::tooLarge:
            return OptionalResultError { "Unreadable JSON: the file is larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes" };
        case RegularFileRead::Outcome::notARegularFile:
            return OptionalResultError { "Unreadable JSON: it is not a regular file" };
        case RegularFileRead::Outcome::unreadable:
            break;
    }
    return OptionalResultError { "Unreadable JSON: the file could not be opened" };
}

namespace outside_json
{
namespace
{
// Checks strict JSON in one pass without recursion and notes where each member of the
// top-level object stands. Strings, numbers and literals are checked here; the names and
// texts a store reads are decoded by the parser afterwards.
class MemberScanner
{
public:
    explicit MemberScanner (const std::string& textToScan)
        : text (textToScan), p (text.data()), end (text.data() + text.size())
    {
    }

    bool scan()
    {
        // The parser skips a UTF-8 byte-order mark at the start; so does this.
        if (end - p >= 3 && (unsigned char) p[0] == 0xEF && (unsigned char) p[1] == 0xBB && (unsigned char) p[2] == 0xBF)
            p += 3;

        enum class Expect { value, valueOrClose, name, nameOrClose, colon, commaOrClose };
        auto expect = Expect::value;
        skipBlanks();
        if (p == end)
            return refuse ("it is not JSON");
        rootIsObject = *p == '{';

        for (;;)
        {
            skipBlanks();
            if (p == end)
                return refuse ("it is not JSON");
            const char c = *p;

            if (expect == Expect::colon)
            {
                if (c != ':')
                    return notJson();
                ++p;
                expect = Expect::value;
                continue;
            }

            if (expect == Expect::commaOrClose || ((expect == Expect::valueOrClose || expect == Expect::nameOrClose)
                                                   && (c == ']' || c == '}')))
            {
                if (c == ',' && expect == Expect::commaOrClose)
                {
                    ++p;
                    expect = open.back() == '{' ? Expect::name : Expect::value;
                    continue;
                }
                if ((c == '}' && open.back() == '{') || (c == ']' && open.back() == '['))
                {
                    ++p;
                    open.pop_back();
                    if (valueEnded())
                        return true;
                    expect = Expect::commaOrClose;
                    continue;
                }
                return notJson();
            }

            if (expect == Expect::name || expect == Expect::nameOrClose)
            {
                if (c != '"')
                    return notJson();
                if (++members > kMaxJsonMembers)
                    return refuse ("it has more than " + juce::String (kMaxJsonMembers) + " object members");
                const auto start = p;
                if (! skipString())
                    return notJson();
                if (open.size() == 1)
                    nameText.assign (start, p);
                expect = Expect::colon;
                continue;
            }

            // A value.
            if (open.size() == 1 && open.back() == '{')
                valueStart = p;
            if (c == '{' || c == '[')
            {
                if ((int) open.size() == kMaxJsonNesting)
                    return refuse ("it nests deeper than " + juce::String (kMaxJsonNesting) + " levels");
                open.push_back (c);
                ++p;
                expect = c == '{' ? Expect::nameOrClose : Expect::valueOrClose;
                continue;
            }
            const bool scanned = c == '"' ? skipString() : (c == '-' || isDigit (c)) ? skipNumber() : skipLiteral();
            if (! scanned)
                return notJson();
            if (valueEnded())
                return true;
            expect = Expect::commaOrClose;
        }
    }

    bool holdsObject() const noexcept { return rootIsObject; }
    juce::String getRefusal() const { return refusal; }

    struct Span
    {
        std::string name; // as written, quotes included
        std::string value;
    };
    std::vector<Span> spans;

private:
    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    static bool isHex (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    void skipBlanks() noexcept
    {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    // Called when a value has ended: true when it was the whole document (then nothing
    // but blanks may follow).
    bool valueEnded()
    {
        if (open.size() == 1 && open.back() == '{')
            spans.push_back ({ nameText, std::string (valueStart, p) });
        if (! open.empty())
            return false;
        skipBlanks();
        finished = p == end;
        if (! finished)
            notJson();
        return true;
    }

    bool skipLiteral() noexcept
    {
        for (const char* literal : { "true", "false", "null" })
        {
            const auto length = std::char_traits<char>::length (literal);
            if ((std::size_t) (end - p) >= length && std::equal (literal, literal + length, p))
            {
                p += length;
                return true;
            }
        }
        return false;
    }

    bool skipDigits() noexcept
    {
        const auto start = p;
        while (p != end && isDigit (*p))
            ++p;
        return p != start;
    }

    bool skipNumber() noexcept
    {
        if (*p == '-')
            ++p;
        if (p == end)
            return false;
        if (*p == '0')
            ++p;
        else if (! skipDigits())
            return false;
        if (p != end && *p == '.')
        {
            ++p;
            if (! skipDigits())
                return false;
        }
        if (p != end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            if (p != end && (*p == '+' || *p == '-'))
                ++p;
            if (! skipDigits())
                return false;
        }
        return true;
    }

    // The four hex digits of a \u escape, as a number, or -1.
    long readEscapedUnit() noexcept
    {
        if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
            return -1;
        long unit = 0;
        for (int i = 2; i < 6; ++i)
        {
            if (! isHex (p[i]))
                return -1;
            unit = unit * 16 + (isDigit (p[i]) ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
        }
        p += 6;
        return unit;
    }

    // Control bytes, escapes and surrogate pairs are checked as the parser checks them;
    // any byte past 0x7F is a character of the text (Latin-1 when it is no UTF-8).
    bool skipString() noexcept
    {
        ++p; // the opening quote
        while (p != end)
        {
            const auto c = (unsigned char) *p;
            if (c == '"')
            {
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\')
            {
                ++p;
                continue;
            }
            if (end - p < 2)
                return false;
            if (p[1] != 'u')
            {
                if (std::char_traits<char>::find ("\"\\/bfnrt", 8, p[1]) == nullptr)
                    return false;
                p += 2;
                continue;
            }
            const auto unit = readEscapedUnit();
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF)
            {
                const auto low = readEscapedUnit();
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
            }
        }
        return false;
    }

    bool notJson()
    {
        return refuse ("it is not JSON (at byte " + juce::String ((juce::int64) (p - text.data())) + ")");
    }

    bool refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;
        failed = true;
        return true;
    }

public:
    bool succeeded() const noexcept { return finished && ! failed; }

private:
    const std::string& text;
    const char* p;
    const char* end;
    std::vector<char> open; // '{' or '[' for each container open
    const char* valueStart = nullptr;
    std::string nameText;
    int members = 0;
    bool rootIsObject = false;
    bool finished = false;
    bool failed = false;
    juce::String refusal;
};
} // namespace
} // namespace outside_json

OptionalResult<std::vector<JsonMember>> readJsonObjectMembers (const void* bytes, std::size_t size)
{
    // Scanned as the bytes stand, so that each name is also known as it was written: two
    // names that differ in their bytes stay two, though one is read as Latin-1 and the
    // other as UTF-8 of the same characters. Bytes past 0x7F are never part of the syntax,
    // so the scan is the same as that of the text made UTF-8.
    const auto* first = static_cast<const char*> (bytes);
    const std::string text (first, first == nullptr ? 0 : (std::size_t) (std::find (first, first + size, '\0') - first));

    outside_json::MemberScanner scanner (text);
    scanner.scan();
    if (! scanner.succeeded())
        return OptionalResultError { "Unreadable JSON: " + scanner.getRefusal() };
    if (! scanner.holdsObject())
        return OptionalResultError { juce::String ("Unreadable JSON: it holds no JSON object") };

    std::vector<JsonMember> members;
    members.reserve (scanner.spans.size());
    const auto utf8Of = [] (const std::string& part)
    {
        return utf8FromOutsideBytes (reinterpret_cast<const std::uint8_t*> (part.data()), part.size());
    };
    for (const auto& span : scanner.spans)
    {
        // Checked above: the parser takes every name.
        const auto name = nlohmann::json::parse (utf8Of (span.name), nullptr, false);
        if (! name.is_string())
            return OptionalResultError { juce::String ("Unreadable JSON: it is not JSON") };
        members.push_back ({ name.get<std::string>(), utf8Of (span.value), span.name });
    }
    return members;
}
