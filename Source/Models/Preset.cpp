#include "Preset.h"

#include "PresetBank.h"

Preset::Preset (const std::shared_ptr<PresetBank>& bankToUse, std::uint8_t programIndex)
    : bank (bankToUse), index (programIndex)
{
}

std::future<const part_t&> Preset::getData() const
{
    const auto owner = bank.lock();
    if (owner == nullptr)
        throw DeallocatedPresetBankAccess();
    return owner->getPresetData (index);
}
