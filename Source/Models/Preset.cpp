#include "Preset.h"

#include "PresetBank.h"

Preset::Preset (const std::shared_ptr<PresetBank>& bankToUse, std::uint8_t programIndex)
    : bank (bankToUse), index (programIndex)
{
}
