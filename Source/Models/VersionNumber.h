#pragma once

#include "ProtocolTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** A three-part version (major.minor.patch, each a byte), used to compare the
    instrument's firmware with the newest release. A value type; any thread. */
class VersionNumber
{
public:
    VersionNumber() = default;
    VersionNumber (std::uint8_t majorPart, std::uint8_t minorPart, std::uint8_t patchPart) noexcept;
    explicit VersionNumber (const juce::String& text);

    /** Sets the parts from the first three tokens of the text split at blanks, full
        stops and hyphens. A token counts as the number its leading digits spell (0
        without one), kept to its low 8 bits; a part without a token keeps its value. */
    void parse (const juce::String& text);

    /** "major.minor.patch" in decimal. */
    juce::String toString() const;

    /** Negative, zero or positive as this version is older, equal or newer. */
    int compare (const VersionNumber& other) const noexcept;

    bool operator>  (const VersionNumber& other) const noexcept { return compare (other) > 0; }
    bool operator<  (const VersionNumber& other) const noexcept { return compare (other) < 0; }
    bool operator== (const VersionNumber& other) const noexcept { return compare (other) == 0; }
    bool operator!= (const VersionNumber& other) const noexcept { return compare (other) != 0; }

    std::uint8_t getMajor() const noexcept { return majorPart; }
    std::uint8_t getMinor() const noexcept { return minorPart; }
    std::uint8_t getPatch() const noexcept { return patchPart; }

private:
    std::uint8_t majorPart = 0;
    std::uint8_t minorPart = 0;
    std::uint8_t patchPart = 0;
};

//==============================================================================
// The firmware-version block: four texts of 10 bytes (host, voice, DSP, WiFi), a
// 32-bit boot version at 40 and the connected-model index at 44, both little-endian.

constexpr std::size_t kFirmwareTextFieldSize = 10;
constexpr int kFirmwareHostText = 0;
constexpr int kFirmwareVoiceText = 1;
constexpr int kFirmwareDspText = 2;
constexpr int kFirmwareWifiText = 3;
constexpr int kFirmwareTextCount = 4;
constexpr std::size_t kFirmwareBootVersionOffset = 40;
constexpr std::size_t kFirmwareModelIndexOffset = 44;

/** Text field 0-3 of the block, ending at its first zero byte or at the end of its
    10-byte field, whichever comes first; empty for another field number. */
juce::String firmwareVersionText (const FirmwareVersionBlock& block, int field);

/** The signed 32-bit boot version at byte 40. */
std::int32_t firmwareBootVersion (const FirmwareVersionBlock& block) noexcept;

/** The connected-model index at byte 44, as the instrument sent it. */
std::int32_t firmwareModelIndex (const FirmwareVersionBlock& block) noexcept;

/** The version parsed from the DSP text (byte 20). */
VersionNumber firmwareVersionNumber (const FirmwareVersionBlock& block);
