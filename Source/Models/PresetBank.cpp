#include "PresetBank.h"

#include "Preset.h"
#include "ProgramData.h"

#include <algorithm>

PresetBank::PresetBank() = default;

PresetBank::~PresetBank() = default;

std::shared_ptr<Preset> PresetBank::getPreset (std::uint8_t n)
{
    auto& handle = presets.at (n);
    if (handle == nullptr)
        handle = std::make_shared<Preset> (shared_from_this(), n);
    return handle;
}

part_t& PresetBank::rawPresetData (std::uint8_t n)
{
    return programs.at (n);
}

void setProgramName (const juce::String& name, part_t& program)
{
    std::fill_n (program.begin() + kProgramNameOffset, kProgramNameFieldSize, (std::uint8_t) ' ');

    const auto utf8 = name.toUTF8();
    const auto length = std::min (utf8.sizeInBytes() - 1, kProgramNameSize);
    std::copy_n (reinterpret_cast<const std::uint8_t*> (utf8.getAddress()), length, program.begin() + kProgramNameOffset);
}

void setProgramName (const std::string& name, part_t& program)
{
    // juce::String of a std::string stops at a zero byte.
    setProgramName (juce::String (name), program);
}
