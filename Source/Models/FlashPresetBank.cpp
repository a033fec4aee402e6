#include "FlashPresetBank.h"

FlashPresetBank::FlashPresetBank (std::uint8_t bankNumber) : bank (bankNumber) {}

FlashPresetBank::~FlashPresetBank() = default;

void FlashPresetBank::updatePresetData (std::uint8_t program, const part_t& data)
{
    rawPresetData (program) = data;
    listeners.call ([this, program] (Listener& l) { l.presetChanged (this, program); });
}
