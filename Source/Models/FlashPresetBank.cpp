#include "FlashPresetBank.h"

#include "Continuation.h"
#include "LinkTimings.h"
#include "Logging.h"
#include "NamesInText.h"
#include "Preset.h"
#include "ProgramData.h"
#include "TimedPromise.h"
#include "WritesUnderWay.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <stdexcept>

namespace
{
/** The place, made when first asked for, holding the answer now. */
const part_t& keptIn (std::unique_ptr<part_t>& place, const part_t& answer)
{
    if (place == nullptr)
        place = std::make_unique<part_t> (answer);
    else
        *place = answer;
    return *place;
}
} // namespace

FlashPresetBank::FlashPresetBank (std::uint8_t bankNumber, std::weak_ptr<Vesk12Synth*> madeBy)
    : bank (bankNumber), owner (std::move (madeBy))
{
}

FlashPresetBank::~FlashPresetBank() = default;

bool FlashPresetBank::updatePresetData (std::uint8_t program, const part_t& data)
{
    auto& place = receivingPlaceOf (program);
    place = data;
    if (&place != &rawPresetData (program))
        return false;

    listeners.call ([this, program] (Listener& l) { l.presetChanged (this, program); });
    return true;
}

void FlashPresetBank::storeReceivedName (std::uint8_t program, const std::string& name)
{
    setProgramName (name, receivingPlaceOf (program));
}

const part_t& FlashPresetBank::keepAnswer (std::uint8_t program, const part_t& answer)
{
    return keptIn (answers[program], answer);
}

const part_t& FlashPresetBank::keepAnswerAsItStood (std::uint8_t program, const part_t& answer)
{
    // Only a read in the program's line asks for it, one at a time: nothing overwrites
    // the place before its reader has copied it.
    return keptIn (answersAsTheyStood[program], answer);
}

part_t& FlashPresetBank::receivingPlaceOf (std::uint8_t program)
{
    // While the program shown is on its way in, a reply tells what the instrument
    // holds until it lands.
    return held[program] != nullptr ? *held[program] : rawPresetData (program);
}

const part_t* FlashPresetBank::programOnItsWayIn (std::uint8_t program) const
{
    return modified[program] || ! writesOnTheirWay[program].empty() ? &rawPresetData (program) : nullptr;
}

void FlashPresetBank::keepWhatTheInstrumentHolds (std::uint8_t program)
{
    if (held[program] == nullptr)
        held[program] = std::make_unique<part_t> (rawPresetData (program));
}

void FlashPresetBank::settle (std::uint8_t program)
{
    if (held[program] == nullptr || modified[program] || ! writesOnTheirWay[program].empty() || changeUnderWay[program]
        || savesUnderWay > 0)
        return;

    const part_t holds = *held[program];
    held[program].reset();
    if (rawPresetData (program) != holds)
    {
        rawPresetData (program) = holds;
        notifyPresetChanged (program);
    }
}

namespace
{
/** The failure of whatever needs the bank's synth model once that model is gone. */
std::exception_ptr modelGone()
{
    return std::make_exception_ptr (std::logic_error ("The synth model of this bank is gone"));
}

template <typename T>
std::future<T> failedWithoutSynth()
{
    std::promise<T> failed;
    failed.set_exception (modelGone());
    return failed.get_future();
}

/** What a write's caller decides, told through the promise. */
std::function<void (std::exception_ptr)> fulfilling (std::shared_ptr<std::promise<void>> done)
{
    return [done = std::move (done)] (std::exception_ptr failure) {
        if (failure != nullptr)
            done->set_exception (failure);
        else
            done->set_value();
    };
}
} // namespace

std::future<const part_t&> FlashPresetBank::getPresetData (std::uint8_t program)
{
    // Its own model, not the global one: a second model (a test's, say) keeps its banks.
    if (auto* synth = ownerModel())
        return synth->getFlashPresetData (bank, program);
    return failedWithoutSynth<const part_t&>();
}

std::future<part_t> FlashPresetBank::readInTurn (std::uint8_t program)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto read = std::make_shared<std::promise<part_t>>();
    auto result = read->get_future();
    if (ownerModel() == nullptr)
    {
        read->set_exception (modelGone());
        return result;
    }
    ProgramChange turn { "Preset::copyData", {} };
    turn.read = std::move (read);
    changeProgram (program, std::move (turn));
    return result;
}

bool FlashPresetBank::changeWaitsIn (std::uint8_t program) const
{
    const auto& waiting = changesWaiting[program];
    return std::any_of (waiting.begin(), waiting.end(), [] (const ProgramChange& c) { return c.read == nullptr; });
}

void FlashPresetBank::sendRead (std::uint8_t program, ProgramChange turn)
{
    auto read = std::move (turn.read);
    auto* synth = ownerModel();
    if (synth == nullptr)
    {
        read->set_exception (modelGone());
        return;
    }
    // Asked of the unit linked then: another one's program is not the one the list showed.
    if (turn.askedOf.has_value() && *turn.askedOf != synth->linkedUnitNow())
    {
        read->set_exception (std::make_exception_ptr (Vesk12Synth::AnotherUnitLinked()));
        return;
    }

    // Taken on the worker, where the failure can still be read, and handed over on the
    // message thread before anything behind the read goes.
    readOut[program] = copysReadOut[program] = true;
    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    const auto handOn = [self, program, read] (std::function<void (std::promise<part_t>&)> decide) {
        Continuation::onMessageThread ([self, program, read, decide] {
            self->readOut[program] = self->copysReadOut[program] = false;
            decide (*read);
            self->advanceChanges (program);
        });
    };
    Continuation::then<const part_t&> (
        synth->getFlashPresetData (bank, program, Vesk12Synth::ProgramRead::asItStoodWhenAsked),
        [handOn] (const part_t& stood) { handOn ([copy = stood] (std::promise<part_t>& r) { r.set_value (copy); }); },
        [handOn] { handOn ([failure = std::current_exception()] (std::promise<part_t>& r) { r.set_exception (failure); }); },
        Continuation::deliverOnWorkerThread);
}

Vesk12Synth* FlashPresetBank::ownerModel() const
{
    const auto alive = owner.lock();
    return alive != nullptr ? *alive : nullptr;
}

bool FlashPresetBank::needsSync() const
{
    return std::any_of (modified.begin(), modified.end(), [] (bool m) { return m; });
}

void FlashPresetBank::markNeedsSync()
{
    // The save sends these programs as they are now, whatever arrives meanwhile.
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        keepWhatTheInstrumentHolds ((std::uint8_t) n);
    if (unsent == nullptr)
        unsent = std::make_unique<Programs>();
    *unsent = programs;
    modified.fill (true);
    for (auto& marking : markings)
        ++marking;
}

void FlashPresetBank::replaceProgramsInMemory (const Programs& replacement)
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        keepWhatTheInstrumentHolds ((std::uint8_t) n);
    PresetBank::replaceProgramsInMemory (replacement);
}

std::future<void> FlashPresetBank::save (ProgressCallback progress)
{
    return saveInTurn (takeTurnsForASave(), std::move (progress));
}

FlashPresetBank::Turn FlashPresetBank::takeTurnsForASave()
{
    // Whatever is asked of a program after the save lands after the save's write of it,
    // however many programs the save sends first; a change asked earlier goes first.
    // The bank counts as saving from now on (each turn taken registers the writes under way).
    ++savesUnderWay;
    const auto save = nextTurn++;
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        ProgramChange write { "FlashPresetBank::save", {} };
        write.awaited = save;
        write.ofASave = true;
        changeProgram ((std::uint8_t) n, std::move (write));
    }
    return save;
}

std::future<void> FlashPresetBank::saveInTurn (Turn save, ProgressCallback progress)
{
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto turn = turnIn ((std::uint8_t) n, save);
        if (turn == changesWaiting[n].end())
            continue;
        if (! modified[n])
        {
            giveUp ((std::uint8_t) n, save);
            continue;
        }
        turn->replacement = (*unsent)[n];
        turn->marking = markings[n];
    }

    if (underWay != nullptr)
        underWay->setProgress (0.0);
    saveFrom (save, 0, std::make_shared<const ProgressCallback> (std::move (progress)), std::move (done));
    return result;
}

/** A bank copy's turns: the copy saves in them once its source is read, or gives them up. */
class FlashPresetBank::ReservedSave : public PresetBank::PendingSave
{
public:
    ReservedSave (std::weak_ptr<FlashPresetBank> bankToUse, Turn turnToUse) : bank (std::move (bankToUse)), turn (turnToUse) {}

    ~ReservedSave() override
    {
        if (! saved)
            Continuation::onMessageThread ([weak = bank, t = turn] {
                if (auto self = weak.lock())
                {
                    self->giveUpEveryTurnOf (t);
                    self->endSave();
                }
            });
    }

    std::future<void> save (ProgressCallback progress) override
    {
        saved = true;
        if (auto self = bank.lock())
            return self->saveInTurn (turn, std::move (progress));
        return failedWithoutSynth<void>();
    }

private:
    const std::weak_ptr<FlashPresetBank> bank;
    const Turn turn;
    bool saved = false;
};

std::shared_ptr<PresetBank::PendingSave> FlashPresetBank::reserveSave()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    return std::make_shared<ReservedSave> (std::static_pointer_cast<FlashPresetBank> (shared_from_this()), takeTurnsForASave());
}

bool FlashPresetBank::hasWritesUnderWay() const noexcept
{
    // A change that waits for its program's read is under way from the moment it is asked
    // for: quitting then would lose it as surely as a write on the wire. A copy's read of a
    // program changes nothing of it.
    if (savesUnderWay > 0
        || std::any_of (writesOnTheirWay.begin(), writesOnTheirWay.end(), [] (const auto& writes) { return ! writes.empty(); }))
        return true;
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        if (changeUnderWay[n] && (changeWaitsIn ((std::uint8_t) n) || (readOut[n] && ! copysReadOut[n])))
            return true;
    return false;
}

void FlashPresetBank::registerWritesUnderWay()
{
    if (! hasWritesUnderWay())
        underWay.reset();
    else if (underWay == nullptr)
        underWay = WritesUnderWay::begin (savesUnderWay > 0
                                              ? "A save into " + names_in_text::quoted (juce::String::fromUTF8 (getName().c_str()))
                                                    + " is under way. Quit now and leave it partly written?"
                                              : "A change of a program of " + names_in_text::quoted (juce::String::fromUTF8 (getName().c_str()))
                                                    + " has not reached the instrument yet. Quit now and lose it?");
}

void FlashPresetBank::endSave()
{
    savesUnderWay = std::max (0, savesUnderWay - 1);
    registerWritesUnderWay();
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        settle ((std::uint8_t) n);
}

void FlashPresetBank::saveFrom (Turn save, std::size_t first, std::shared_ptr<const ProgressCallback> progress,
                                std::shared_ptr<std::promise<void>> done)
{
    const auto turnOf = [this, save] (std::size_t n) { return turnIn ((std::uint8_t) n, save); };
    std::size_t program = first;
    while (program < kProgramsPerBank && turnOf (program) == changesWaiting[program].end())
        ++program;

    if (program == kProgramsPerBank)
    {
        endSave();
        done->set_value();
        return;
    }

    if (ownerModel() == nullptr)
    {
        giveUpEveryTurnOf (save);
        endSave();
        done->set_exception (modelGone());
        return;
    }

    // The program goes in its turn: at once, or once the changes asked before the save
    // are over. Its flag is cleared only once its dump has left: a write the link refuses
    // (or drops while it comes up) ends the save with that failure, and this program and
    // every later one stay marked. Another save may mark the program again meanwhile,
    // with a program of its own to send.
    auto& write = *turnOf (program);
    write.awaited = 0;
    write.decided = [weak = weak_from_this(), save, program, marking = write.marking, progress, done] (std::exception_ptr failure) {
        auto self = std::static_pointer_cast<FlashPresetBank> (weak.lock());
        if (self == nullptr)
        {
            done->set_exception (modelGone());
            return;
        }
        if (failure != nullptr)
        {
            VESK_LOG (LogError, "FlashPresetBank::save", "Program %d of flash bank %d could not be written; the save stops",
                      (int) program, (int) self->bank);
            self->giveUpEveryTurnOf (save);
            self->endSave();
            done->set_exception (failure);
            return;
        }
        if (self->markings[program] == marking)
            self->modified[program] = false;

        // The instrument needs the pause to write its flash before the next program.
        juce::Timer::callAfterDelay (LinkTimings::flashSaveIntervalMs(), [self, save, program, progress, done] {
            const auto fraction = (float) program / (float) kProgramsPerBank;
            if (*progress)
                (*progress) (fraction);
            if (self->underWay != nullptr)
                self->underWay->setProgress (fraction);
            self->saveFrom (save, program + 1, progress, done);
        });
    };
    advanceChanges ((std::uint8_t) program);
}

void FlashPresetBank::revertUnsavedCopy (const Programs& before, const Programs&)
{
    // A program stays marked until its dump has left, so every marked one is known not
    // to be in the instrument; those that left are kept.
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        if (! modified[n])
            continue;
        modified[n] = false;
        const auto program = (std::uint8_t) n;
        if (held[n] == nullptr)
            held[n] = std::make_unique<part_t> (before[n]);
        settle (program);
        notifyPresetChanged (program);
    }
}

std::string FlashPresetBank::whatItWaitsFor() const
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto& waiting = changesWaiting[n];
        const auto save = std::find_if (waiting.begin(), waiting.end(), [] (const ProgramChange& c) { return c.ofASave; });
        // A save's program still to come is the copy's source being read: that bank tells.
        if (save == waiting.end() || (save == waiting.begin() && ! readOut[n]))
            continue;
        const auto place = programPlace (bank, (int) n);
        if (readOut[n])
            return "Waiting for the instrument to send " + place + (copysReadOut[n] ? " for a copy" : " for a change") + " asked before this one.";
        return "Waiting for a change of " + place + " asked before this one to reach the instrument.";
    }
    if (const auto* synth = ownerModel(); synth != nullptr && synth->awaitsProgramOf (bank))
        return "Waiting for the instrument to send the programs of " + getName() + ".";
    return {};
}

std::string FlashPresetBank::getName() const
{
    return std::string ("Synth Bank ") + (char) ('A' + bank);
}

std::string FlashPresetBank::programPlace (int bank, int program)
{
    return (char) ('A' + bank) + std::to_string (program + 1);
}

void FlashPresetBank::rename (std::string)
{
    throw std::logic_error ("FlashPresetBank can't be renamed");
}

std::future<std::string> FlashPresetBank::getPresetName (std::uint8_t program)
{
    if (auto* synth = ownerModel())
        return synth->getFlashPresetName (bank, program);
    return failedWithoutSynth<std::string>();
}

std::future<unsigned char> FlashPresetBank::getPresetCategory (std::uint8_t program)
{
    if (auto* synth = ownerModel())
        return synth->getFlashPresetCategory (bank, program);
    return failedWithoutSynth<unsigned char>();
}

std::future<void> FlashPresetBank::load (ProgressCallback progress)
{
    if (auto* synth = ownerModel())
        return synth->getAllFlashPresetDataForBank (bank, std::move (progress));
    return failedWithoutSynth<void>();
}

void FlashPresetBank::setPresetData (std::uint8_t program, const part_t& data)
{
    writePresetData (program, data); // a failure is told to the listeners
}

std::future<void> FlashPresetBank::writePresetData (std::uint8_t program, const part_t& data)
{
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    // What the bank keeps of its writes belongs to the message thread: a write asked
    // for elsewhere is carried out there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync ([weak = weak_from_this(), program, data, done] {
            auto self = std::static_pointer_cast<FlashPresetBank> (weak.lock());
            if (self == nullptr)
            {
                done->set_exception (std::make_exception_ptr (DeallocatedPresetBankAccess()));
                return;
            }
            Continuation::then<void> (
                self->writePresetData (program, data), [done] { done->set_value(); },
                [done] { done->set_exception (std::current_exception()); }, Continuation::deliverOnWorkerThread);
        });
        return result;
    }

    // In the order asked: a write asked for while a change of the program is under way
    // (a copy waiting for its source, a save not there yet, a rename waiting for its
    // read) lands after that change, so it stands. Shown at once all the same.
    const bool behindAnother = changeUnderWay[program];
    if (behindAnother)
    {
        keepWhatTheInstrumentHolds (program);
        PresetBank::setPresetData (program, data);
    }
    changeProgram (program, { "FlashPresetBank::setPresetData", {}, data, fulfilling (done),
                              behindAnother ? std::optional (LinkTimings::now()) : std::nullopt });
    return result;
}

/** A copy's turn in its program's line: the copy hands its program over, or gives the
    turn up, on the message thread; one dropped undecided gives it up. */
class FlashPresetBank::ReservedTurn : public PresetBank::PendingReplacement
{
public:
    ReservedTurn (std::weak_ptr<FlashPresetBank> bankToUse, std::uint8_t programToUse, Turn turnToUse, std::future<void> writeToUse)
        : bank (std::move (bankToUse)), program (programToUse), turn (turnToUse), write (std::move (writeToUse))
    {
    }

    ~ReservedTurn() override
    {
        if (! decided)
            Continuation::onMessageThread ([weak = bank, n = program, t = turn] {
                if (auto self = weak.lock())
                    self->giveUp (n, t);
            });
    }

    std::future<void> arrived (const part_t& data) override
    {
        jassert (! decided);
        decided = true;
        auto self = bank.lock();
        if (self == nullptr || ! self->handOver (program, turn, data))
            return PresetBank::writeToABankThatIsGone();
        return std::move (write);
    }

    void givenUp() override
    {
        decided = true;
        if (auto self = bank.lock())
            self->giveUp (program, turn);
    }

private:
    const std::weak_ptr<FlashPresetBank> bank;
    const std::uint8_t program;
    const Turn turn;
    std::future<void> write;
    bool decided = false;
};

std::shared_ptr<PresetBank::PendingReplacement> FlashPresetBank::reserveReplacement (std::uint8_t program)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto done = std::make_shared<std::promise<void>>();
    ProgramChange copy { "Preset::copyData", {}, {}, fulfilling (done) };
    copy.awaited = nextTurn++;
    const auto turn = copy.awaited;
    changeProgram (program, std::move (copy));
    return std::make_shared<ReservedTurn> (std::static_pointer_cast<FlashPresetBank> (shared_from_this()), program, turn,
                                           done->get_future());
}

FlashPresetBank::Line::iterator FlashPresetBank::turnIn (std::uint8_t program, Turn turn)
{
    auto& waiting = changesWaiting[program];
    return std::find_if (waiting.begin(), waiting.end(), [turn] (const ProgramChange& c) { return c.awaited == turn; });
}

bool FlashPresetBank::handOver (std::uint8_t program, Turn turn, const part_t& data)
{
    const auto found = turnIn (program, turn);
    if (found == changesWaiting[program].end())
        return false;
    found->replacement = data;
    found->awaited = 0;
    // The sound in the edit buffer is no longer taken for this program's, unless a whole
    // program asked after the copy replaces it again: a save of that sound, asked later,
    // said already that it is the program's (and a reset or another copy forget it themselves).
    const bool replacedAgain = std::any_of (std::next (found), changesWaiting[program].end(),
                                            [] (const ProgramChange& c) { return ! c.change && c.read == nullptr; });
    if (! replacedAgain)
        forgetSoundFrom (program);
    advanceChanges (program);
    return true;
}

void FlashPresetBank::giveUp (std::uint8_t program, Turn turn)
{
    auto& waiting = changesWaiting[program];
    const auto left = std::remove_if (waiting.begin(), waiting.end(), [turn] (const ProgramChange& c) { return c.awaited == turn; });
    if (left == waiting.end())
        return;
    waiting.erase (left, waiting.end());
    advanceChanges (program);
}

void FlashPresetBank::giveUpEveryTurnOf (Turn save)
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        giveUp ((std::uint8_t) n, save);
}

void FlashPresetBank::sendWrite (std::uint8_t program, const part_t& data, bool show,
                                 std::optional<LinkTimings::Clock::time_point> askedAt, std::optional<std::uint64_t> askedOf,
                                 bool tell, WriteOutcome decided)
{
    keepWhatTheInstrumentHolds (program);
    const auto write = writeStarts (program);
    if (show)
        PresetBank::setPresetData (program, data);
    auto* synth = ownerModel();
    if (synth == nullptr)
    {
        const auto failure = failWrite (program, write, modelGone(), tell);
        if (decided)
            decided (failure);
        return;
    }

    auto sent = synth->setFlashPresetData (bank, program, data, askedAt, askedOf);

    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    Continuation::then<void> (
        std::move (sent),
        [self, program, write, data, decided] {
            Continuation::onMessageThread ([self, program, write, data, decided] {
                self->writeLeft (program, write, data);
                if (decided)
                    decided (nullptr);
            });
        },
        [self, program, write, tell, decided] {
            Continuation::onMessageThread ([self, program, write, tell, decided, failure = std::current_exception()] {
                const auto heard = self->failWrite (program, write, failure, tell);
                if (decided)
                    decided (heard);
            });
        },
        Continuation::deliverOnWorkerThread);
}

FlashPresetBank::WriteId FlashPresetBank::writeStarts (std::uint8_t program)
{
    const auto write = nextWrite++;
    writesOnTheirWay[program].push_back (write);
    registerWritesUnderWay();
    return write;
}

void FlashPresetBank::forgetWrite (std::uint8_t program, WriteId write)
{
    auto& onTheirWay = writesOnTheirWay[program];
    const auto found = std::find (onTheirWay.begin(), onTheirWay.end(), write);
    if (found != onTheirWay.end())
        onTheirWay.erase (found);
    registerWritesUnderWay();
}

void FlashPresetBank::writeLeft (std::uint8_t program, WriteId write, const part_t& written)
{
    forgetWrite (program, write);
    // Writes leave in the order they were started, but their completions can come back
    // here in another order (each is waited for apart): the instrument holds the newest
    // write that left, never an older one heard late.
    if (write > newestLeft[program])
    {
        newestLeft[program] = write;
        if (held[program] != nullptr)
            *held[program] = written;
    }
    settle (program);
    if (changeUnderWay[program])
        advanceChanges (program);
}

std::exception_ptr FlashPresetBank::failWrite (std::uint8_t program, WriteId write, std::exception_ptr failure, bool tell)
{
    VESK_LOG (LogError, "FlashPresetBank::setPresetData", "Program %d of flash bank %d could not be written",
              (int) program, (int) bank);

    // The instrument never got it: once no other write of the program is on its way,
    // the list shows what the instrument holds.
    forgetWrite (program, write);
    if (writesOnTheirWay[program].empty() && ! modified[program] && held[program] != nullptr)
        rawPresetData (program) = *held[program];
    settle (program);

    auto heard = failure;
    if (tell)
    {
        const std::string reason = "Program " + std::to_string (program + 1) + " of " + getName()
                                 + " could not be written into the instrument; nothing was changed.";
        notifyPresetChangeFailed (program, reason);
        heard = std::make_exception_ptr (ChangeFailed (reason));
    }
    if (changeUnderWay[program])
        advanceChanges (program);
    return heard;
}

void FlashPresetBank::changeProgram (std::uint8_t program, ProgramChange change)
{
    // One change of a program at a time: the next one reads the program only once the
    // one before has written it, so it builds on it instead of writing back what the
    // instrument held before it.
    // It is asked of the unit linked now, whenever its read, its source or its turn comes.
    if (auto* synth = ownerModel())
        change.askedOf = synth->linkedUnitNow();
    changesWaiting[program].push_back (std::move (change));
    changeUnderWay[program] = true;
    registerWritesUnderWay();
    advanceChanges (program);
}

void FlashPresetBank::advanceChanges (std::uint8_t program)
{
    // A write's completion may run at once, inside this loop, when the link sends it on
    // the spot; it comes back here, and the loop already running takes the next step.
    if (advancing[program])
        return;
    advancing[program] = true;

    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    auto& waiting = changesWaiting[program];
    for (;;)
    {
        // A change's read is out: nothing else of the program may go until it is back.
        if (readOut[program])
            break;
        if (waiting.empty())
        {
            changeUnderWay[program] = ! writesOnTheirWay[program].empty();
            break;
        }

        // A whole program still to come holds its turn: nothing asked after it goes first.
        if (waiting.front().awaited != 0)
            break;

        if (waiting.front().read != nullptr)
        {
            // A copy's read: once every write before it has left or failed, so that its
            // reply shows them; nothing asked after it goes until it is back.
            if (! writesOnTheirWay[program].empty())
                break;
            auto read = std::move (waiting.front());
            waiting.pop_front();
            sendRead (program, std::move (read));
            continue;
        }

        if (! waiting.front().change)
        {
            // Writes go to the link at once, behind what was sent before them: the link
            // keeps the order, and a write never waits for the one before it to leave.
            // A save's program is shown already, and its failure is the save's to tell.
            auto write = std::move (waiting.front());
            waiting.pop_front();
            sendWrite (program, write.replacement, ! write.ofASave && ! changeWaitsIn (program), write.askedAt, write.askedOf,
                       ! write.ofASave, std::move (write.decided));
            continue;
        }

        // A change reads the program only once every write before it has left or failed:
        // read earlier, it would write back a program those writes replace.
        if (! writesOnTheirWay[program].empty())
            break;

        // The program read for the change is the program as it was: it is kept aside, not
        // shown, since whoever shows the bank shows the change already.
        keepWhatTheInstrumentHolds (program);
        const auto next = std::move (waiting.front());
        waiting.pop_front();
        readOut[program] = true;
        Continuation::then<const part_t&> (
            getPresetData (program),
            [self, program, next] (const part_t& current) {
                self->readOut[program] = false;
                part_t changed = current;
                next.change (changed);
                // A write asked for meanwhile follows it and is what the bank shows.
                self->sendWrite (program, changed, ! self->changeWaitsIn (program), std::nullopt, next.askedOf, true, {});
                self->advanceChanges (program);

                // The edited sound shows the change once the instrument sends it again.
                if (auto* synth = self->ownerModel())
                    if (synth->getCurrentBank() == self->bank && synth->getCurrentProgram() == program)
                        synth->requestEditBuffer();
            },
            [self, program, next] {
                self->readOut[program] = false;
                VESK_LOG (LogError, next.caller, "Program %d of flash bank %d could not be fetched; nothing was changed",
                          (int) program, (int) self->bank);

                // The user asked for the change: whoever shows the bank tells them it did not
                // happen, and shows the program's values again as they stand.
                const std::string reason = "Program " + std::to_string (program + 1) + " of " + self->getName()
                                         + " could not be read from the instrument; nothing was changed.";
                self->listeners.call ([&] (Listener& l) { l.presetChangeFailed (self.get(), program, reason); });
                self->listeners.call ([&] (Listener& l) { l.presetChanged (self.get(), program); });
                self->advanceChanges (program);
            },
            Continuation::deliverOnMessageThread);
    }

    advancing[program] = false;
    registerWritesUnderWay();
    if (changeUnderWay[program])
        return;
    settle (program);
}

void FlashPresetBank::setPresetName (std::uint8_t program, std::string name)
{
    changeProgram (program, { "FlashPresetBank::setPresetName", [name] (part_t& p) { setProgramName (name, p); } });
}

void FlashPresetBank::setPresetCategory (std::uint8_t program, std::uint8_t category)
{
    changeProgram (program, { "FlashPresetBank::setPresetCategory", [category] (part_t& p) { p[kCategoryOffset] = category; } });
}
