#include "PresetBank.h"

#include "Preset.h"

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
