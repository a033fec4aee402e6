#pragma once

#include "ProtocolTypes.h"

#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class PresetBank;

/** Thrown by a Preset whose bank no longer exists. */
class DeallocatedPresetBankAccess : public std::exception
{
};

/** A handle to one program of a bank: a weak reference to the bank and the program
    number. Message thread. Every operation but getIndex and getBank throws
    DeallocatedPresetBankAccess when the bank no longer exists, and does nothing else. */
class Preset
{
public:
    Preset (const std::shared_ptr<PresetBank>& bank, std::uint8_t index);

    /** The program number 0-127 within its bank. */
    std::uint8_t getIndex() const noexcept { return index; }

    /** The bank, or an empty pointer when it no longer exists. Never throws. */
    std::shared_ptr<PresetBank> getBank() const { return bank.lock(); }

    /** The bank's future of this program. */
    std::future<const part_t&> getData() const;
    /** Replaces the program (PresetBank::replaceProgram). */
    void setData (const part_t& data);
    /** Replaces the program with the default program (PresetBank::replaceProgram). */
    void reset();
    std::future<std::string> getName() const;
    void setName (std::string name);
    std::future<unsigned char> getCategory() const;
    void setCategory (std::uint8_t category);

    /** The program in memory, as it stands, as a program dump for a bank file: device
        0x7F, bank 0, this program number. Nothing is loaded first. */
    ProgramDumpResponse getProgramDump() const;

    /** Reads from's program as the list shows it when the copy is asked for, in its turn
        (PresetBank::readInTurn: a change of it asked after the copy waits until the copy
        has its program), and, on the message thread, writes it into to's place, in the
        turn to's bank gave it then (PresetBank::reserveReplacement): a change of to's
        program asked after the copy lands after it. The future is fulfilled once the
        program is stored; it fails, writing nothing and giving the turn up, when the
        program cannot be read (a std::runtime_error with the read's failure nested inside
        it) or to's bank is gone, and with the bank's PresetBank::ChangeFailed when the
        write was refused or failed. Throws DeallocatedPresetBankAccess when from's bank is
        gone. Message thread. */
    static std::future<void> copyData (const Preset& from, Preset& to);
    /** copyData bound to what the user was shown: the copy goes ahead only while from's
        program is shownSource and to's still holds shownDestination (each when given).
        Otherwise nothing is written and the future fails with SourceNotAsShown, or with
        the destination bank's PresetBank::NotAsShown, each naming what the program holds now. */
    static std::future<void> copyData (const Preset& from, Preset& to, std::optional<part_t> shownSource,
                                       std::optional<part_t> shownDestination);

    /** The source of a copy no longer holds what the user was shown. */
    class SourceNotAsShown : public std::runtime_error
    {
    public:
        explicit SourceNotAsShown (const part_t& holdsNow) : std::runtime_error ("The copy's source is no longer the one shown"), now (holdsNow) {}
        part_t now;
    };

private:
    std::shared_ptr<PresetBank> lockBank() const;

    std::weak_ptr<PresetBank> bank;
    std::uint8_t index;
};
