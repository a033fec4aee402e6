#include "VersionNumber.h"

namespace
{
constexpr int kPartCount = 3;

bool isSeparator (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '.' || c == '-';
}

std::int32_t readLittleEndian32 (const FirmwareVersionBlock& block, std::size_t offset) noexcept
{
    const auto value = (std::uint32_t) block[offset] | ((std::uint32_t) block[offset + 1] << 8)
                     | ((std::uint32_t) block[offset + 2] << 16) | ((std::uint32_t) block[offset + 3] << 24);
    return static_cast<std::int32_t> (value);
}
} // namespace

VersionNumber::VersionNumber (std::uint8_t majorValue, std::uint8_t minorValue, std::uint8_t patchValue) noexcept
    : majorPart (majorValue), minorPart (minorValue), patchPart (patchValue)
{
}

VersionNumber::VersionNumber (const juce::String& text)
{
    parse (text);
}

void VersionNumber::parse (const juce::String& text)
{
    if (text.isEmpty())
        return;

    std::uint8_t* parts[kPartCount] = { &majorPart, &minorPart, &patchPart };
    auto p = text.getCharPointer();

    for (int token = 0; token < kPartCount; ++token)
    {
        // Only the leading digits count; the value wraps to a byte as it is read.
        unsigned value = 0;
        while (! p.isEmpty() && *p >= '0' && *p <= '9')
            value = (value * 10u + (unsigned) (p.getAndAdvance() - '0')) & 0xFFu;
        *parts[token] = static_cast<std::uint8_t> (value);

        // getAndAdvance stops at the terminator even when the text ends inside a
        // character; ++ would step over it by the length the first byte announces.
        while (! p.isEmpty() && ! isSeparator (*p))
            p.getAndAdvance();
        if (p.isEmpty())
            return;
        p.getAndAdvance();   // the separator; what follows, even nothing, is the next token
    }
}

juce::String VersionNumber::toString() const
{
    return juce::String ((int) majorPart) + "." + juce::String ((int) minorPart) + "." + juce::String ((int) patchPart);
}

int VersionNumber::compare (const VersionNumber& other) const noexcept
{
    if (majorPart != other.majorPart)
        return (int) majorPart - (int) other.majorPart;
    if (minorPart != other.minorPart)
        return (int) minorPart - (int) other.minorPart;
    return (int) patchPart - (int) other.patchPart;
}

//==============================================================================
juce::String firmwareVersionText (const FirmwareVersionBlock& block, int field)
{
    if (field < 0 || field >= kFirmwareTextCount)
        return {};

    // The instrument zero-terminates each field, but a full field has no terminator:
    // never read into the next one.
    const auto* start = block.data() + (std::size_t) field * kFirmwareTextFieldSize;
    juce::String text;
    for (std::size_t i = 0; i < kFirmwareTextFieldSize && start[i] != 0; ++i)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (start[i]));
    return text;
}

std::int32_t firmwareBootVersion (const FirmwareVersionBlock& block) noexcept
{
    return readLittleEndian32 (block, kFirmwareBootVersionOffset);
}

std::int32_t firmwareModelIndex (const FirmwareVersionBlock& block) noexcept
{
    return readLittleEndian32 (block, kFirmwareModelIndexOffset);
}

VersionNumber firmwareVersionNumber (const FirmwareVersionBlock& block)
{
    return VersionNumber (firmwareVersionText (block, kFirmwareDspText));
}
