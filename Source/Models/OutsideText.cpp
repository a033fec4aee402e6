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

bool isStrictUtf8 (const std::uint8_t* bytes, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size;)
    {
        const auto length = utf8SequenceLength (bytes[i]);
        if (length == 0 || i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        if (length == 3 && ((bytes[i] == 0xE0 && bytes[i + 1] < 0xA0) || (bytes[i] == 0xED && bytes[i + 1] >= 0xA0)))
            return false;
        if (length == 4 && ((bytes[i] == 0xF0 && bytes[i + 1] < 0x90) || (bytes[i] == 0xF4 && bytes[i + 1] >= 0x90)))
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

    if (isStrictUtf8 (bytes, size))
        return std::string (reinterpret_cast<const char*> (bytes), size);

    // Written by something else (Latin-1, say): one character per byte rather than nothing.
    std::string text;
    text.reserve (size * 2);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (bytes[i] < 0x80)
        {
            text += (char) bytes[i];
            continue;
        }
        text += (char) (0xC0 | (bytes[i] >> 6));
        text += (char) (0x80 | (bytes[i] & 0x3F));
    }
    return text;
}
