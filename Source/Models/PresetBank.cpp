#include "PresetBank.h"

#include "Continuation.h"
#include "FlashPresetBank.h"
#include "LocalPresetBank.h"
#include "NamesInText.h"
#include "Preset.h"
#include "ProgramData.h"
#include "SysexMessages.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr std::uint8_t kBankImageDeviceId = 0x7F;
constexpr std::uint8_t kBankImageBankNumber = 0;

std::exception_ptr copyFailure (const std::string& why)
{
    return std::make_exception_ptr (std::runtime_error (why));
}


bool isUtf8Continuation (std::uint8_t byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

const PresetBank::Programs& PresetBank::HeldPrograms::view() const
{
    static const Programs none {};
    const auto* held = store.ifMade();
    return held != nullptr ? *held : none;
}

PresetBank::PresetBank() = default;

PresetBank::~PresetBank() = default;

std::shared_ptr<Preset> PresetBank::getPreset (std::uint8_t n)
{
    auto& handle = presets.get().at (n);
    if (handle == nullptr)
        handle = std::make_shared<Preset> (shared_from_this(), n);
    return handle;
}

part_t& PresetBank::rawPresetData (std::uint8_t n)
{
    return programs.at (n);
}

const part_t& PresetBank::rawPresetData (std::uint8_t n) const
{
    return programs.at (n);
}

void PresetBank::setPresetData (std::uint8_t n, const part_t& data)
{
    programs.at (n) = data;
    notifyPresetChanged (n);
}

std::future<void> PresetBank::writePresetData (std::uint8_t n, const part_t& data)
{
    setPresetData (n, data);
    std::promise<void> stored;
    stored.set_value();
    return stored.get_future();
}

std::exception_ptr PresetBank::failureSaying (const std::string& why, std::exception_ptr cause)
{
    try
    {
        try
        {
            std::rethrow_exception (cause);
        }
        catch (...)
        {
            std::throw_with_nested (std::runtime_error (why));
        }
    }
    catch (...)
    {
        return std::current_exception();
    }
}

std::future<part_t> PresetBank::readInTurn (std::uint8_t n)
{
    auto read = std::make_shared<std::promise<part_t>>();
    auto result = read->get_future();
    // The bank is kept until the program it hands out is copied.
    Continuation::then<const part_t&> (
        getPresetData (n), [read, self = shared_from_this()] (const part_t& program) { read->set_value (program); },
        [read] { read->set_exception (std::current_exception()); }, Continuation::deliverOnWorkerThread);
    return result;
}

std::future<void> PresetBank::replaceProgram (std::uint8_t n, const part_t& data)
{
    forgetSoundFrom (n);
    return writePresetData (n, data);
}

std::future<void> PresetBank::replaceProgramIfStill (std::uint8_t n, const part_t&, const part_t& data)
{
    return replaceProgram (n, data);
}

namespace
{
/** A bank that stores at once keeps no line: the program is stored when it is here. */
class ReplacementOnArrival : public PresetBank::PendingReplacement
{
public:
    ReplacementOnArrival (std::weak_ptr<PresetBank> bankToUse, std::uint8_t program) : bank (std::move (bankToUse)), n (program) {}

    std::future<void> arrived (const part_t& data) override
    {
        if (auto destination = bank.lock())
            return destination->replaceProgram (n, data);
        return PresetBank::writeToABankThatIsGone();
    }

    std::future<void> arrivedIfStill (const part_t& data, const part_t& shown) override
    {
        if (auto destination = bank.lock())
            return destination->replaceProgramIfStill (n, shown, data);
        return PresetBank::writeToABankThatIsGone();
    }

    void givenUp() override {}

private:
    std::weak_ptr<PresetBank> bank;
    std::uint8_t n;
};
} // namespace

std::future<void> PresetBank::writeToABankThatIsGone()
{
    std::promise<void> gone;
    gone.set_exception (std::make_exception_ptr (DeallocatedPresetBankAccess()));
    return gone.get_future();
}

std::shared_ptr<PresetBank::PendingReplacement> PresetBank::reserveReplacement (std::uint8_t n)
{
    return std::make_shared<ReplacementOnArrival> (weak_from_this(), n);
}

namespace
{
/** A bank that stores at once saves when asked. */
class SaveWhenAsked : public PresetBank::PendingSave
{
public:
    explicit SaveWhenAsked (std::weak_ptr<PresetBank> bankToUse) : bank (std::move (bankToUse)) {}

    std::future<void> save (PresetBank::ProgressCallback progress) override
    {
        if (auto destination = bank.lock())
            return destination->save (std::move (progress));
        return PresetBank::writeToABankThatIsGone();
    }

private:
    std::weak_ptr<PresetBank> bank;
};
} // namespace

std::shared_ptr<PresetBank::PendingSave> PresetBank::reserveSave()
{
    return std::make_shared<SaveWhenAsked> (weak_from_this());
}

void PresetBank::forgetSoundFrom (std::optional<std::uint8_t> program)
{
    // The sound source belongs to the message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([weak = weak_from_this(), program] {
            if (auto bank = weak.lock())
                bank->forgetSoundFrom (program);
        });
        return;
    }

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;
    const auto source = synth->getSoundSource();
    if (source != nullptr && source->getBank().get() == this && (! program.has_value() || source->getIndex() == *program))
        synth->setSoundSource (nullptr);
}

PresetBank::Programs PresetBank::programsInMemory()
{
    return programs;
}

void PresetBank::replaceProgramsInMemory (const Programs& replacement)
{
    programs = replacement;
}

void PresetBank::tellListeners (std::function<void (PresetBank&)> tell)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        tell (*this);
        return;
    }

    juce::MessageManager::callAsync ([weak = weak_from_this(), tell = std::move (tell)] {
        if (auto bank = weak.lock())
            tell (*bank);
    });
}

void PresetBank::notifyPresetChangeFailed (std::uint8_t n, const std::string& reason)
{
    tellListeners ([n, reason] (PresetBank& bank) {
        bank.listeners.call ([&bank, n, &reason] (Listener& l) { l.presetChangeFailed (&bank, n, reason); });
        bank.listeners.call ([&bank, n] (Listener& l) { l.presetChanged (&bank, n); });
    });
}

namespace
{
std::function<void (const PresetBank&, const std::string&)>& changedOutsideTeller()
{
    static std::function<void (const PresetBank&, const std::string&)> teller;
    return teller;
}
} // namespace

void PresetBank::setChangedOutsideTeller (std::function<void (const PresetBank& bank, const std::string& notice)> teller)
{
    changedOutsideTeller() = std::move (teller);
}

void PresetBank::notifyChangedOutside (const std::string& notice)
{
    tellListeners ([notice] (PresetBank& bank) {
        bank.listeners.call ([&bank, &notice] (Listener& l) { l.bankChangedOutside (&bank, notice); });
        // Told once, whoever listens: the read that found the change has cleared it.
        if (const auto teller = changedOutsideTeller())
            teller (bank, notice);
    });
}

void PresetBank::notifyPresetChanged (std::uint8_t n)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        listeners.call ([this, n] (Listener& l) { l.presetChanged (this, n); });
        return;
    }

    // A worker never waits for the message thread: the news is posted instead.
    juce::MessageManager::callAsync ([weak = weak_from_this(), n] {
        if (auto bank = weak.lock())
            bank->listeners.call ([raw = bank.get(), n] (Listener& l) { l.presetChanged (raw, n); });
    });
}

std::future<PresetBank::BankImage> PresetBank::getProgramDumps (bool loadFirst)
{
    return std::async (std::launch::async, [self = shared_from_this(), loadFirst] {
        if (loadFirst)
            self->load ({}).get(); // a failed load fails the image

        // One copy, so that a program changed meanwhile is never half in the image.
        const auto programs = self->programsInMemory();
        BankImage image {};
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            image[n] = buildProgramDump (kBankImageDeviceId, kBankImageBankNumber, (std::uint8_t) n, programs[n]);
        return image;
    });
}

std::future<void> PresetBank::copy (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination,
                                    ProgressCallback progress, std::function<void (OpType)> onStep,
                                    std::function<void()> beforeReplacing)
{
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    if (source == nullptr || destination == nullptr || source == destination)
    {
        done->set_exception (copyFailure ("A bank can only be copied into another bank"));
        return result;
    }

    // The destination's turn is taken now: a change of one of its programs asked while
    // the source is read lands after the copy's program.
    auto turn = destination->reserveSave();

    if (onStep)
        onStep (OpType::readingSource);

    auto afterLoad = [source, destination, progress, onStep, done, turn, beforeReplacing] {
        // Checked before the first byte of the destination changes. The destination looks
        // at its store first: whether it is read-only follows what the store holds now.
        const auto refusal = destination->whyChangesAreRefused();
        if (source->isReadOnly())
        {
            done->set_exception (copyFailure ("The bank " + names_in_text::quoted (source->getName()) + " holds programs that could not be read; it is not copied"));
            return;
        }
        // A bank that refuses every single change (a file of the wrong size, say) refuses
        // a whole copy as well: its file is kept.
        if (! refusal.empty())
        {
            done->set_exception (copyFailure (refusal));
            return;
        }
        if (destination->isReadOnly())
        {
            done->set_exception (copyFailure ("The bank " + names_in_text::quoted (destination->getName()) + " holds programs that could not be read; it is not replaced"));
            return;
        }
        if (beforeReplacing)
        {
            try
            {
                beforeReplacing();
            }
            catch (...)
            {
                done->set_exception (std::current_exception());
                return;
            }
        }

        // Whole banks under their own locks: a name read of either may be running.
        const auto before = destination->programsInMemory();
        const auto copied = source->programsInMemory();
        destination->replaceProgramsInMemory (copied);
        destination->forgetSoundFrom();
        destination->markNeedsSync();

        if (onStep)
            onStep (OpType::writingDestination);

        // The failures are taken on the worker, where what went wrong can still be read.
        Continuation::then<void> (
            turn->save (progress),
            [done] { done->set_value(); },
            [done, destination, before, copied, name = destination->getName()] {
                const auto failure = PresetBank::failureSaying ("The bank " + names_in_text::quoted (name) + " could not be written", std::current_exception());
                juce::MessageManager::callAsync ([done, destination, before, copied, failure] {
                    // The screen never shows programs the destination did not store.
                    destination->revertUnsavedCopy (before, copied);
                    done->set_exception (failure);
                });
            },
            Continuation::deliverOnWorkerThread);
    };

    Continuation::then<void> (
        source->load (progress), [afterLoad = std::move (afterLoad)] { juce::MessageManager::callAsync (afterLoad); },
        [done, name = source->getName()] {
            // Says which bank failed, with what it reported nested inside (a time-out, a link
            // that went down), for whoever tells the user.
            done->set_exception (PresetBank::failureSaying ("The bank " + names_in_text::quoted (name) + " could not be read", std::current_exception()));
        },
        Continuation::deliverOnWorkerThread);

    return result;
}

std::vector<std::shared_ptr<PresetBank>> PresetBank::getAllBanks()
{
    std::vector<std::shared_ptr<PresetBank>> banks;

    if (auto* synth = Vesk12Synth::getInstance())
        for (int bank = 0; bank < (int) kFlashBankCount; ++bank)
            banks.push_back (synth->getFlashPresetBank (bank));

    for (auto& local : LocalPresetBank::listBanks())
        banks.push_back (std::move (local));

    return banks;
}

void setProgramName (const juce::String& name, part_t& program)
{
    // A name the user left on screen is stored as it reads there.
    if (const auto bytes = programNameBytes (name))
    {
        setProgramName (*bytes, program);
        return;
    }

    std::fill_n (program.begin() + kProgramNameOffset, kProgramNameFieldSize, (std::uint8_t) ' ');

    const auto utf8 = name.toUTF8();
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (utf8.getAddress());
    const auto available = utf8.sizeInBytes() - 1;

    // Never end inside a character: a cut there would leave bytes no reader can decode.
    auto length = std::min (available, kProgramNameSize);
    if (length < available)
        while (length > 0 && isUtf8Continuation (bytes[length]))
            --length;

    std::copy_n (bytes, length, program.begin() + kProgramNameOffset);
}

void setProgramName (const std::string& name, part_t& program)
{
    // The bytes as they come, never through a juce::String: a name received from the
    // instrument is stored as it was sent, whatever it holds. A zero byte ends the name.
    std::fill_n (program.begin() + kProgramNameOffset, kProgramNameFieldSize, (std::uint8_t) ' ');

    const auto* bytes = reinterpret_cast<const std::uint8_t*> (name.data());
    const auto available = (std::size_t) (std::find (bytes, bytes + name.size(), 0) - bytes);

    // Never end inside a character: a cut there would leave bytes no reader can decode.
    auto length = std::min (available, kProgramNameSize);
    if (length < available)
        while (length > 0 && isUtf8Continuation (bytes[length]))
            --length;

    std::copy_n (bytes, length, program.begin() + kProgramNameOffset);
}
