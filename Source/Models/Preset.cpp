#include "Preset.h"

#include "Continuation.h"
#include "PresetBank.h"
#include "ProgramData.h"
#include "SysexMessages.h"

#include <stdexcept>

namespace
{
constexpr std::uint8_t kBankFileDeviceId = 0x7F;
constexpr std::uint8_t kBankFileBankNumber = 0;

/** What the user hears of a source program that could not be read: its bank's reason when
    it gave one (a file that is gone, cut short or changed while changes wait). */
std::string readFailureText (std::exception_ptr failure)
{
    try
    {
        if (failure != nullptr)
            std::rethrow_exception (failure);
    }
    catch (const std::runtime_error& e)
    {
        const std::string reason = e.what();
        if (! reason.empty())
            return reason + (reason.back() == '.' ? " " : ". ") + "The preset was not copied.";
    }
    catch (...)
    {
    }
    return "The preset could not be read";
}
} // namespace

Preset::Preset (const std::shared_ptr<PresetBank>& bankToUse, std::uint8_t programIndex)
    : bank (bankToUse), index (programIndex)
{
}

std::shared_ptr<PresetBank> Preset::lockBank() const
{
    auto owner = bank.lock();
    if (owner == nullptr)
        throw DeallocatedPresetBankAccess();
    return owner;
}

std::future<const part_t&> Preset::getData() const { return lockBank()->getPresetData (index); }

// Whole programs go in through replaceProgram: the sound played is no longer this one's.
void Preset::setData (const part_t& data) { lockBank()->replaceProgram (index, data); }

void Preset::reset() { lockBank()->replaceProgram (index, defaultProgram()); }

std::future<std::string> Preset::getName() const { return lockBank()->getPresetName (index); }

void Preset::setName (std::string name) { lockBank()->setPresetName (index, std::move (name)); }

std::future<unsigned char> Preset::getCategory() const { return lockBank()->getPresetCategory (index); }

void Preset::setCategory (std::uint8_t category) { lockBank()->setPresetCategory (index, category); }

ProgramDumpResponse Preset::getProgramDump() const
{
    return buildProgramDump (kBankFileDeviceId, kBankFileBankNumber, index, lockBank()->rawPresetData (index));
}

std::future<void> Preset::copyData (const Preset& from, Preset& to)
{
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    // The destination is held by its bank and number, not by reference: the caller's
    // handle may be gone before the program arrives. The outcome is taken on the worker,
    // where why the program could not be read can still be had; the program itself is
    // read and stored on the message thread, which alone writes a flash bank's programs,
    // and its bank is kept until then, so that the program read stays.
    auto read = from.getData();
    Continuation::then<const part_t&> (
        std::move (read),
        [done, source = from.getBank(), target = to.bank, program = to.index] (const part_t& arrived) {
            // A message loop that has ended (the application quitting) takes nothing more:
            // the copy then fails rather than never ending.
            const bool posted = juce::MessageManager::callAsync ([done, source, target, program, data = &arrived] {
                if (auto destination = target.lock())
                {
                    // Done only once the program is stored: a refused or failed write fails the copy.
                    Continuation::then<void> (
                        destination->replaceProgram (program, *data),
                        [done] { done->set_value(); },
                        [done] { done->set_exception (std::current_exception()); },
                        Continuation::deliverOnWorkerThread);
                }
                else
                {
                    done->set_exception (std::make_exception_ptr (DeallocatedPresetBankAccess()));
                }
            });
            if (! posted)
                done->set_exception (std::make_exception_ptr (DeallocatedPresetBankAccess()));
        },
        [done] { done->set_exception (std::make_exception_ptr (std::runtime_error (readFailureText (std::current_exception())))); },
        Continuation::deliverOnWorkerThread);

    return result;
}
