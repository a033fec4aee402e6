#include "FlashPresetBank.h"

#include "Vesk12Synth.h"

#include <stdexcept>

FlashPresetBank::FlashPresetBank (std::uint8_t bankNumber, std::weak_ptr<Vesk12Synth*> ownerModel)
    : bank (bankNumber), owner (std::move (ownerModel))
{
}

FlashPresetBank::~FlashPresetBank() = default;

void FlashPresetBank::updatePresetData (std::uint8_t program, const part_t& data)
{
    rawPresetData (program) = data;
    listeners.call ([this, program] (Listener& l) { l.presetChanged (this, program); });
}

std::future<const part_t&> FlashPresetBank::getPresetData (std::uint8_t program)
{
    // Its own model, not the global one: a second model (a test's, say) keeps its banks.
    if (const auto synth = owner.lock())
        return (*synth)->getFlashPresetData (bank, program);

    std::promise<const part_t&> failed;
    failed.set_exception (std::make_exception_ptr (std::logic_error ("The synth model of this bank is gone")));
    return failed.get_future();
}
