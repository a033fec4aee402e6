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
    return copyData (from, to, std::nullopt, std::nullopt);
}

std::future<void> Preset::copyData (const Preset& from, Preset& to, std::optional<part_t> shownSource,
                                    std::optional<part_t> shownDestination)
{
    // The source is read in its turn, as the list shows it now: a change of it asked after
    // the copy waits until the copy has its program. The destination's turn is taken next,
    // so a change of that program asked after the copy lands after it, though the source
    // is still on its way (and a copy of a program into itself reads before it writes).
    // The outcome of the read is taken on the worker, where why the program could not be
    // read can still be had; the program is stored on the message thread, which alone
    // writes a flash bank's programs.
    auto read = from.lockBank()->readInTurn (from.index);
    const auto destination = to.bank.lock();
    if (destination == nullptr)
        return PresetBank::writeToABankThatIsGone();
    std::shared_ptr<PresetBank::PendingReplacement> turn = destination->reserveReplacement (to.index);

    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    Continuation::then<part_t> (
        std::move (read),
        [done, turn, shownSource, shownDestination] (part_t arrived) {
            // A message loop that has ended (the application quitting) takes nothing more:
            // the copy then fails rather than never ending.
            const bool posted = juce::MessageManager::callAsync ([done, turn, arrived, shownSource, shownDestination] {
                // A source that is no longer what the user chose copies nothing: they are asked again.
                if (shownSource && *shownSource != arrived)
                {
                    turn->givenUp();
                    done->set_exception (std::make_exception_ptr (SourceNotAsShown (arrived)));
                    return;
                }
                // Done only once the program is stored: a refused or failed write fails the copy.
                Continuation::then<void> (
                    shownDestination ? turn->arrivedIfStill (arrived, *shownDestination) : turn->arrived (arrived),
                    [done] { done->set_value(); },
                    [done] { done->set_exception (std::current_exception()); },
                    Continuation::deliverOnWorkerThread);
            });
            if (! posted)
                done->set_exception (std::make_exception_ptr (DeallocatedPresetBankAccess()));
        },
        [done, turn] {
            const auto cause = std::current_exception();
            const auto failure = PresetBank::failureSaying (readFailureText (cause), cause);
            // Nothing is written, and what was asked of the program after the copy goes on.
            const bool posted = juce::MessageManager::callAsync ([done, turn, failure] {
                turn->givenUp();
                done->set_exception (failure);
            });
            if (! posted)
                done->set_exception (failure);
        },
        Continuation::deliverOnWorkerThread);

    return result;
}
