#include "OutsideJson.h"

#include "OutsideText.h"

#include <nlohmann/json.hpp>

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
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return OptionalResultError { "Unreadable JSON: the file could not be opened" };

    // One byte past the cap tells a file that is too large, whatever its size said a moment ago.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<juce::pointer_sized_int> (kMaxJsonFileBytes + 1));
    if (bytes.getSize() > kMaxJsonFileBytes)
        return OptionalResultError { "Unreadable JSON: the file is larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes" };
    return readJson (bytes.getData(), bytes.getSize());
}
