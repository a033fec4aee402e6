#include "Models/OutsideText.h"

#include <algorithm>

std::size_t utf8SequenceLength (std::uint8_t lead) noexcept
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

namespace outside_text
{
namespace
{
// The length of the strict UTF-8 sequence at the start of the bytes, or 0 when none starts there.
std::size_t strictSequenceLength (const std::uint8_t* bytes, std::size_t size) noexcept
{
    const auto length = utf8SequenceLength (bytes[0]);
    if (length == 0 || length > size)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
    if (length == 3 && ((bytes[0] == 0xE0 && bytes[1] < 0xA0) || (bytes[0] == 0xED && bytes[1] >= 0xA0)))
        return 0;
    if (length == 4 && ((bytes[0] == 0xF0 && bytes[1] < 0x90) || (bytes[0] == 0xF4 && bytes[1] >= 0x90)))
        return 0;
    return length;
}

// Each strict UTF-8 sequence as it stands; each byte that starts none given to `stray`.
template <typename Stray>
std::string keepingUtf8 (const std::uint8_t* bytes, std::size_t size, Stray&& stray)
{
    std::string text;
    text.reserve (size);
    for (std::size_t i = 0; i < size;)
    {
        if (const auto length = strictSequenceLength (bytes + i, size - i); length > 0)
        {
            text.append (reinterpret_cast<const char*> (bytes + i), length);
            i += length;
            continue;
        }
        stray (text, bytes[i]);
        ++i;
    }
    return text;
}
} // namespace
} // namespace outside_text

bool isStrictUtf8 (const std::uint8_t* bytes, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size;)
    {
        const auto length = outside_text::strictSequenceLength (bytes + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string utf8FromOutsideBytes (const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr)
        return {};
    size = (std::size_t) (std::find (bytes, bytes + size, 0) - bytes);

    // Each sequence that is UTF-8 stays as it is; only a byte that starts none (written
    // by something else, Latin-1 say) is read as one character of its own, so that one
    // stray byte leaves the rest of the text as written.
    return outside_text::keepingUtf8 (bytes, size, [] (std::string& text, std::uint8_t byte)
    {
        text += (char) (0xC0 | (byte >> 6));
        text += (char) (0x80 | (byte & 0x3F));
    });
}

std::string utf8WithReplacements (const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr)
        return {};
    return outside_text::keepingUtf8 (bytes, size, [] (std::string& text, std::uint8_t) { text += "\xEF\xBF\xBD"; }); // U+FFFD
}
