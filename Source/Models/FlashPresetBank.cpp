#include "FlashPresetBank.h"

#include "Continuation.h"
#include "LinkTimings.h"
#include "Logging.h"
#include "Preset.h"
#include "ProgramData.h"
#include "TimedPromise.h"
#include "WritesUnderWay.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <stdexcept>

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

FlashPresetBank::Ticket FlashPresetBank::awaitReply (std::uint8_t program)
{
    const auto ticket = nextTicket++;
    awaited[program].push_back ({ ticket, ReplyKind::Dump, LinkTimings::now() });
    return ticket;
}

FlashPresetBank::Ticket FlashPresetBank::awaitReplyForEveryProgram (ReplyKind kind)
{
    const auto ticket = nextTicket++;
    const auto now = LinkTimings::now();
    for (auto& queue : awaited)
        queue.push_back ({ ticket, kind, now });
    return ticket;
}

void FlashPresetBank::forgetAwaitedReplies()
{
    for (auto& queue : awaited)
        queue.clear();
    for (auto& dump : undecidedDump)
        dump.reset();
    for (auto& name : undecidedName)
        name.reset();
}

FlashPresetBank::Ticket FlashPresetBank::lastWriteOf (std::uint8_t program) const
{
    // Writes start in the order of their tickets and leave the list in place: the last is the newest.
    const auto& onTheirWay = writesOnTheirWay[program];
    return std::max (onTheirWay.empty() ? Ticket {} : onTheirWay.back(), lastWriteLeft[program]);
}

std::deque<FlashPresetBank::AwaitedReply>::iterator FlashPresetBank::oldestAwaited (std::uint8_t program, ReplyKind kind)
{
    auto& queue = awaited[program];
    return std::find_if (queue.begin(), queue.end(), [kind] (const AwaitedReply& a) { return a.kind == kind; });
}

FlashPresetBank::Verdict FlashPresetBank::judge (std::uint8_t program, ReplyKind kind)
{
    Verdict verdict;
    verdict.program = program;

    auto& queue = awaited[program];
    const auto oldest = oldestAwaited (program, kind);
    if (oldest == queue.end())
        return verdict; // nobody waits for it: it tells what the instrument holds now

    const auto lastWrite = lastWriteOf (program);
    verdict.answered = oldest->ticket;
    if (oldest->ticket > lastWrite)
    {
        queue.erase (oldest);
        return verdict;
    }

    // The oldest request left before a write. If a request of this kind left after the
    // write, this reply may be that one's, the older one's being lost: only what comes
    // next tells.
    const bool laterOneIsCurrent = std::any_of (std::next (oldest), queue.end(), [&] (const AwaitedReply& a) {
        return a.kind == kind && a.ticket > lastWrite;
    });
    if (laterOneIsCurrent)
    {
        verdict.kind = Verdict::Kind::Undecided;
        return verdict;
    }

    queue.erase (oldest);
    verdict.kind = Verdict::Kind::Outdated;
    return verdict;
}

FlashPresetBank::Verdict FlashPresetBank::dropOldestAwaited (std::uint8_t program, ReplyKind kind)
{
    Verdict verdict;
    verdict.program = program;
    verdict.kind = Verdict::Kind::Outdated;

    if (const auto oldest = oldestAwaited (program, kind); oldest != awaited[program].end())
    {
        verdict.answered = oldest->ticket;
        awaited[program].erase (oldest);
    }
    return verdict;
}

void FlashPresetBank::storeCurrent (Verdict& verdict, const part_t& data)
{
    verdict.shown = updatePresetData (verdict.program, data);
}

std::vector<FlashPresetBank::Verdict> FlashPresetBank::receiveDump (std::uint8_t program, const part_t& data)
{
    std::vector<Verdict> verdicts;
    if (undecidedDump[program].has_value())
    {
        undecidedDump[program].reset();
        verdicts.push_back (dropOldestAwaited (program, ReplyKind::Dump));
    }

    auto verdict = judge (program, ReplyKind::Dump);
    if (verdict.kind == Verdict::Kind::Undecided)
        undecidedDump[program] = data;
    else if (verdict.kind == Verdict::Kind::Current)
        storeCurrent (verdict, data);
    verdicts.push_back (verdict);
    return verdicts;
}

void FlashPresetBank::storeName (std::uint8_t program, const std::string& name)
{
    setProgramName (name, receivingPlaceOf (program));
}

void FlashPresetBank::receiveNames (const std::function<std::string (std::uint8_t)>& nameOf)
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto program = (std::uint8_t) n;
        if (undecidedName[n].has_value())
        {
            undecidedName[n].reset();
            dropOldestAwaited (program, ReplyKind::Name);
        }

        const auto verdict = judge (program, ReplyKind::Name);
        if (verdict.kind == Verdict::Kind::Undecided)
            undecidedName[n] = nameOf (program);
        else if (verdict.kind == Verdict::Kind::Current)
            storeName (program, nameOf (program));
    }
}

std::vector<FlashPresetBank::Verdict> FlashPresetBank::dropRequestsOlderThan (LinkTimings::Clock::time_point now,
                                                                             std::int64_t timeoutMs)
{
    std::vector<Verdict> verdicts;
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto program = (std::uint8_t) n;
        if (eraseRequestsOlderThan (awaited[n], now, timeoutMs) == 0)
            continue;

        // A reply kept aside on account of a request that ended unanswered answers a later one.
        if (undecidedDump[n].has_value())
        {
            auto verdict = judge (program, ReplyKind::Dump);
            if (verdict.kind != Verdict::Kind::Undecided)
            {
                if (verdict.kind == Verdict::Kind::Current)
                    storeCurrent (verdict, *undecidedDump[n]);
                undecidedDump[n].reset();
                verdicts.push_back (verdict);
            }
        }
        if (undecidedName[n].has_value())
        {
            const auto verdict = judge (program, ReplyKind::Name);
            if (verdict.kind != Verdict::Kind::Undecided)
            {
                if (verdict.kind == Verdict::Kind::Current)
                    storeName (program, *undecidedName[n]);
                undecidedName[n].reset();
            }
        }
    }
    return verdicts;
}

part_t& FlashPresetBank::receivingPlaceOf (std::uint8_t program)
{
    // While the program shown is on its way in, a reply tells what the instrument
    // holds until it lands.
    return held[program].has_value() ? *held[program] : rawPresetData (program);
}

void FlashPresetBank::keepWhatTheInstrumentHolds (std::uint8_t program)
{
    if (! held[program].has_value())
        held[program] = rawPresetData (program);
}

void FlashPresetBank::settle (std::uint8_t program)
{
    if (! held[program].has_value() || modified[program] || ! writesOnTheirWay[program].empty() || saving)
        return;

    const part_t holds = *held[program];
    held[program].reset();
    if (rawPresetData (program) != holds)
    {
        rawPresetData (program) = holds;
        notifyPresetChanged (program);
    }
}

std::future<const part_t&> FlashPresetBank::getPresetData (std::uint8_t program)
{
    // Its own model, not the global one: a second model (a test's, say) keeps its banks.
    if (auto* synth = ownerModel())
        return synth->getFlashPresetData (bank, program);

    std::promise<const part_t&> failed;
    failed.set_exception (std::make_exception_ptr (std::logic_error ("The synth model of this bank is gone")));
    return failed.get_future();
}

namespace
{
template <typename T>
std::future<T> failedWithoutSynth()
{
    std::promise<T> failed;
    failed.set_exception (std::make_exception_ptr (std::logic_error ("The synth model of this bank is gone")));
    return failed.get_future();
}
} // namespace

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
    unsent = programs;
    modified.fill (true);
}

void FlashPresetBank::replaceProgramsInMemory (const Programs& replacement)
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        keepWhatTheInstrumentHolds ((std::uint8_t) n);
    PresetBank::replaceProgramsInMemory (replacement);
}

std::future<void> FlashPresetBank::save (ProgressCallback progress)
{
    auto done = std::make_shared<std::promise<void>>();
    auto result = done->get_future();

    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    self->saving = true;
    self->registerWritesUnderWay();
    self->saveFrom (0, std::make_shared<const ProgressCallback> (std::move (progress)), std::move (done));
    return result;
}

bool FlashPresetBank::hasWritesUnderWay() const noexcept
{
    return saving || std::any_of (writesOnTheirWay.begin(), writesOnTheirWay.end(), [] (const auto& tickets) { return ! tickets.empty(); });
}

void FlashPresetBank::registerWritesUnderWay()
{
    if (! hasWritesUnderWay())
        underWay.reset();
    else if (underWay == nullptr)
        underWay = WritesUnderWay::begin ("A save into '" + juce::String::fromUTF8 (getName().c_str())
                                          + "' is under way. Quit now and leave it partly written?");
}

void FlashPresetBank::endSave()
{
    saving = false;
    registerWritesUnderWay();
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        settle ((std::uint8_t) n);
}

void FlashPresetBank::saveFrom (std::size_t first, std::shared_ptr<const ProgressCallback> progress,
                                std::shared_ptr<std::promise<void>> done)
{
    std::size_t program = first;
    while (program < kProgramsPerBank && ! modified[program])
        ++program;

    if (program == kProgramsPerBank)
    {
        endSave();
        done->set_value();
        return;
    }

    auto* synth = ownerModel();
    if (synth == nullptr)
    {
        endSave();
        done->set_exception (std::make_exception_ptr (std::logic_error ("The synth model of this bank is gone")));
        return;
    }

    // Each program is sent here, on the message thread, and its flag cleared only once
    // its dump has left: a write the link refuses (or drops while it comes up) ends the
    // save with that failure, and this program and every later one stay marked.
    // Decided on the continuation worker, where the failure can be taken as it is, and
    // carried out back on the message thread.
    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    const auto n = (std::uint8_t) program;
    const auto write = writeStarts (n);
    Continuation::then<void> (
        synth->setFlashPresetData (bank, n, unsent[n]),
        [self, program, n, write, progress, done] {
            juce::MessageManager::callAsync ([self, program, n, write, progress, done] {
                self->modified[program] = false;
                self->writeLeft (n, write, self->unsent[n]);

                // The instrument needs the pause to write its flash before the next program.
                juce::Timer::callAfterDelay (LinkTimings::flashSaveIntervalMs(), [self, program, progress, done] {
                    if (*progress)
                        (*progress) ((float) program / (float) kProgramsPerBank);
                    self->saveFrom (program + 1, progress, done);
                });
            });
        },
        [self, program, n, write, done] {
            juce::MessageManager::callAsync ([self, program, n, write, done, failure = std::current_exception()] {
                VESK_LOG (LogError, "FlashPresetBank::save", "Program %d of flash bank %d could not be written; the save stops",
                          (int) program, (int) self->bank);
                self->forgetWrite (n, write);
                self->endSave();
                done->set_exception (failure);
            });
        },
        Continuation::deliverOnWorkerThread);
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
        if (! held[n].has_value())
            held[n] = before[n];
        settle (program);
        notifyPresetChanged (program);
    }
}

std::string FlashPresetBank::getName() const
{
    return std::string ("Synth Bank ") + (char) ('A' + bank);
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

    keepWhatTheInstrumentHolds (program);
    const auto write = writeStarts (program);
    PresetBank::setPresetData (program, data);
    auto* synth = ownerModel();
    if (synth == nullptr)
    {
        failWrite (program, write, done);
        return result;
    }

    auto sent = synth->setFlashPresetData (bank, program, data);
    // Told again once the model caches the new category: whoever asked for it at the
    // first news got the old one.
    notifyPresetChanged (program);

    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    Continuation::then<void> (
        std::move (sent),
        [self, program, write, data, done] {
            Continuation::onMessageThread ([self, program, write, data, done] {
                self->writeLeft (program, write, data);
                done->set_value();
            });
        },
        [self, program, write, done] {
            Continuation::onMessageThread ([self, program, write, done] { self->failWrite (program, write, done); });
        },
        Continuation::deliverOnWorkerThread);
    return result;
}

FlashPresetBank::Ticket FlashPresetBank::writeStarts (std::uint8_t program)
{
    const auto write = nextTicket++;
    writesOnTheirWay[program].push_back (write);
    registerWritesUnderWay();
    return write;
}

void FlashPresetBank::forgetWrite (std::uint8_t program, Ticket write)
{
    auto& onTheirWay = writesOnTheirWay[program];
    const auto found = std::find (onTheirWay.begin(), onTheirWay.end(), write);
    if (found != onTheirWay.end())
        onTheirWay.erase (found);
    registerWritesUnderWay();
}

void FlashPresetBank::writeLeft (std::uint8_t program, Ticket write, const part_t& written)
{
    // Replies to requests that left before it tell what the instrument held before.
    forgetWrite (program, write);
    lastWriteLeft[program] = std::max (lastWriteLeft[program], write);
    if (held[program].has_value())
        *held[program] = written;
    settle (program);
}

void FlashPresetBank::failWrite (std::uint8_t program, Ticket write, std::shared_ptr<std::promise<void>> done)
{
    VESK_LOG (LogError, "FlashPresetBank::setPresetData", "Program %d of flash bank %d could not be written",
              (int) program, (int) bank);

    // The instrument never got it: once no other write of the program is on its way,
    // the list shows what the instrument holds.
    forgetWrite (program, write);
    if (writesOnTheirWay[program].empty() && ! modified[program] && held[program].has_value())
        rawPresetData (program) = *held[program];
    settle (program);

    const std::string reason = "Program " + std::to_string (program + 1) + " of " + getName()
                             + " could not be written into the instrument; nothing was changed.";
    notifyPresetChangeFailed (program, reason);
    done->set_exception (std::make_exception_ptr (ChangeFailed (reason)));
}

template <typename Change>
void FlashPresetBank::changeProgram (std::uint8_t program, const char* caller, Change change)
{
    auto self = std::static_pointer_cast<FlashPresetBank> (shared_from_this());
    Continuation::then<const part_t&> (
        getPresetData (program),
        [self, program, change] (const part_t& current) {
            part_t changed = current;
            change (changed);
            self->setPresetData (program, changed);

            // The edited sound shows the change once the instrument sends it again.
            if (auto* synth = self->ownerModel())
                if (synth->getCurrentBank() == self->bank && synth->getCurrentProgram() == program)
                    synth->requestEditBuffer();
        },
        [self, caller, program] {
            VESK_LOG (LogError, caller, "Program %d of flash bank %d could not be fetched; nothing was changed",
                      (int) program, (int) self->bank);

            // The user asked for the change: whoever shows the bank tells them it did not
            // happen, and shows the program's values again as they stand.
            const std::string reason = "Program " + std::to_string (program + 1) + " of " + self->getName()
                                     + " could not be read from the instrument; nothing was changed.";
            self->listeners.call ([&] (Listener& l) { l.presetChangeFailed (self.get(), program, reason); });
            self->listeners.call ([&] (Listener& l) { l.presetChanged (self.get(), program); });
        },
        Continuation::deliverOnMessageThread);
}

void FlashPresetBank::setPresetName (std::uint8_t program, std::string name)
{
    changeProgram (program, "FlashPresetBank::setPresetName", [name] (part_t& p) { setProgramName (name, p); });
}

void FlashPresetBank::setPresetCategory (std::uint8_t program, std::uint8_t category)
{
    changeProgram (program, "FlashPresetBank::setPresetCategory", [category] (part_t& p) { p[kCategoryOffset] = category; });
}
