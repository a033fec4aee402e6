#pragma once

#include "ProtocolTypes.h"

#include <cstdint>
#include <exception>
#include <future>
#include <memory>

class PresetBank;

/** Thrown by a Preset whose bank no longer exists. */
class DeallocatedPresetBankAccess : public std::exception
{
};

/** A handle to one program of a bank: a weak reference to the bank and the program
    number. Message thread. */
class Preset
{
public:
    Preset (const std::shared_ptr<PresetBank>& bank, std::uint8_t index);

    /** The program number 0-127 within its bank. */
    std::uint8_t getIndex() const noexcept { return index; }

    /** The bank, or an empty pointer when it no longer exists. Never throws. */
    std::shared_ptr<PresetBank> getBank() const { return bank.lock(); }

    /** The bank's future of this program. Throws DeallocatedPresetBankAccess when the
        bank no longer exists. */
    std::future<const part_t&> getData() const;

private:
    std::weak_ptr<PresetBank> bank;
    std::uint8_t index;
};
