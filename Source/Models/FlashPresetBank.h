#pragma once

#include "PresetBank.h"

/** One of the instrument's eight flash banks, as far as the synth model has received
    it. Made by Vesk12Synth::getFlashPresetBank on first use and kept for the model's
    life. Message thread.

    So far it stores what the instrument sends; fetching, writing and renaming its
    programs come with the preset library. */
class FlashPresetBank : public PresetBank
{
public:
    explicit FlashPresetBank (std::uint8_t bank);
    ~FlashPresetBank() override;

    /** The instrument's bank number, 0-7. */
    std::uint8_t getBankIndex() const noexcept { return bank; }

    /** Stores a program received from the instrument and tells the listeners; sends nothing. */
    void updatePresetData (std::uint8_t program, const part_t& data);

private:
    const std::uint8_t bank;
};
