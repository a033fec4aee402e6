#include "FlashPresetBank.h"

#include "Vesk12Synth.h"

#include <stdexcept>

FlashPresetBank::FlashPresetBank (std::uint8_t bankNumber) : bank (bankNumber) {}

FlashPresetBank::~FlashPresetBank() = default;

void FlashPresetBank::updatePresetData (std::uint8_t program, const part_t& data)
{
    rawPresetData (program) = data;
    listeners.call ([this, program] (Listener& l) { l.presetChanged (this, program); });
}

std::future<const part_t&> FlashPresetBank::getPresetData (std::uint8_t program)
{
    if (auto* synth = Vesk12Synth::getInstance())
        return synth->getFlashPresetData (bank, program);

    std::promise<const part_t&> failed;
    failed.set_exception (std::make_exception_ptr (std::logic_error ("No synth model to ask")));
    return failed.get_future();
}
