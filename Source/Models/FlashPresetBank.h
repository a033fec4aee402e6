#pragma once

#include "PresetBank.h"

#include <memory>

class Vesk12Synth;

/** One of the instrument's eight flash banks, as far as the synth model has received
    it. Made by Vesk12Synth::getFlashPresetBank on first use and kept for the model's
    life. Message thread.

    So far it stores what the instrument sends and reads single programs; the other
    fetches, writing and renaming come with the preset library. */
class FlashPresetBank : public PresetBank
{
public:
    /** The bank of this number of the synth model whose lifetime token is given (the
        model that makes it); reads go to that model while it exists. */
    FlashPresetBank (std::uint8_t bank, std::weak_ptr<Vesk12Synth*> owner);
    ~FlashPresetBank() override;

    /** The instrument's bank number, 0-7. */
    std::uint8_t getBankIndex() const noexcept { return bank; }

    /** Stores a program received from the instrument and tells the listeners; sends nothing. */
    void updatePresetData (std::uint8_t program, const part_t& data);

    /** Asks the instrument for the program through the synth model that owns the bank;
        the future fails when that model no longer exists. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;

private:
    const std::uint8_t bank;
    const std::weak_ptr<Vesk12Synth*> owner;
};
