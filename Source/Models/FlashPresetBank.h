#pragma once

#include "PresetBank.h"

#include "LinkTimings.h"
#include "WritesUnderWay.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Vesk12Synth;

/** One of the instrument's eight flash banks, as far as the synth model has received
    it. Made by Vesk12Synth::getFlashPresetBank on first use and kept for the model's
    life. Message thread.

    Names, categories and programs are read and written through the synth model that
    made the bank; a save sends the modified programs one at a time. */
class FlashPresetBank : public PresetBank
{
public:
    /** The bank of this number of the synth model whose lifetime token is given (the
        model that makes it); reads and writes go to that model while it exists, and
        fail without one. */
    explicit FlashPresetBank (std::uint8_t bank, std::weak_ptr<Vesk12Synth*> owner = {});
    ~FlashPresetBank() override;

    /** The instrument's bank number, 0-7. */
    std::uint8_t getBankIndex() const noexcept { return bank; }

    /** Orders the requests and writes of the bank as they leave: a later one has a
        larger ticket. */
    using Ticket = std::uint64_t;

    /** What a reply carries: a program's dump, or the names of every program. */
    enum class ReplyKind
    {
        Dump,
        Name
    };

    /** Which request a received dump answers, as far as it can be told. */
    struct Verdict
    {
        enum class Kind
        {
            Current,   // it left after the program's last write: stored (or nobody asked)
            Outdated,  // it answers a request that left before a write: dropped
            Undecided  // kept aside until the older request's fate is known
        };

        std::uint8_t program = 0;
        Kind kind = Kind::Current;
        Ticket answered = 0; // the request it answers, 0 when nobody waited for it
        bool shown = false;  // a current dump the bank now shows (not one kept aside for a write)
    };

    /** Stores a program received from the instrument and tells the listeners; sends
        nothing. While the bank shows a program on its way into the instrument (a write
        or a save has yet to send it) the program only says what the instrument holds
        until then, and the bank keeps showing its own. Returns whether the bank shows
        the received program. */
    bool updatePresetData (std::uint8_t program, const part_t& data);

    /** A dump of the program arrived. The instrument answers in order, so it answers the
        oldest request of the program still awaited; when that one left before a write
        of the program while a later one left after it, the dump may answer either (the
        older one's reply may be lost) and is kept aside until a later dump arrives
        (then it was the older one's) or the older request ends without a reply (then
        it is the later one's). Returns what became of this dump and of any kept aside
        before it, in order; a current one is stored with updatePresetData. */
    std::vector<Verdict> receiveDump (std::uint8_t program, const part_t& data);
    /** The names of every program arrived; each is judged as a dump is and stored
        without telling anybody. */
    void receiveNames (const std::function<std::string (std::uint8_t)>& nameOf);

    /** The synth model asks the instrument for the program's dump, or for every
        program of the bank (their dumps or names): a reply is on its way for each.
        Returns the request's ticket. */
    Ticket awaitReply (std::uint8_t program);
    Ticket awaitReplyForEveryProgram (ReplyKind kind);
    /** Every request that left longer ago than the time-out ends without a reply;
        returns what became of the dumps kept aside on their account. */
    std::vector<Verdict> dropRequestsOlderThan (LinkTimings::Clock::time_point now, std::int64_t timeoutMs);
    /** A new link starts: no reply asked for on the last one is awaited any more. */
    void forgetAwaitedReplies();

    /** Asks the instrument for the program through the synth model that owns the bank;
        the future fails when that model no longer exists. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;

    // What the bank's synth model offers of it; once that model is gone the futures fail.
    bool needsSync() const override;
    void markNeedsSync() override;
    /** Sends every modified program as it was when the bank was marked, in program
        order, one each flash-save interval, on the message thread; a program's flag is
        cleared once its dump has left and progress then hears program / 128. Fails,
        leaving the unsent programs marked, when a write cannot go out (Vesk12Synth::LinkDown
        while the link is down, or the request time-out while it waits for the link) or
        the model is gone. Message thread; returns at once. */
    std::future<void> save (ProgressCallback progress) override;
    /** Whether a save or a program write is still on its way into the instrument; while
        one is, the bank is registered with WritesUnderWay. */
    bool hasWritesUnderWay() const noexcept;
    /** "Synth Bank A" to "Synth Bank H". */
    std::string getName() const override;
    /** Flash banks keep their names: always throws std::logic_error. */
    void rename (std::string name) override;
    /** Fetches the program, renames it and writes it back; a fetch that fails is logged
        and told to the listeners (presetChangeFailed, then presetChanged). */
    void setPresetName (std::uint8_t program, std::string name) override;
    std::future<std::string> getPresetName (std::uint8_t program) override;
    std::future<unsigned char> getPresetCategory (std::uint8_t program) override;
    /** Fetches the program, changes its category and writes it back; a fetch that fails
        is logged and told to the listeners as for a rename. */
    void setPresetCategory (std::uint8_t program, std::uint8_t category) override;
    std::future<void> load (ProgressCallback progress) override;
    bool isLocal() const override { return false; }
    /** Stores the program, tells the listeners, writes it into the instrument and tells
        the listeners again, once the model holds its category. A write that cannot go
        out is told (presetChangeFailed), and once no other write of the program is on
        its way the bank shows again what the instrument holds. Any thread: the write
        is carried out on the message thread. */
    void setPresetData (std::uint8_t program, const part_t& data) override;
    /** setPresetData; the future fails with ChangeFailed when the program could not be
        sent (the link is down or drops, or the model is gone). */
    std::future<void> writePresetData (std::uint8_t program, const part_t& data) override;

protected:
    /** Every program the save left unsent shows again what the instrument holds (what
        the bank held before the copy, or what the instrument sent meanwhile) and is no
        longer marked: the instrument never got it. */
    void revertUnsavedCopy (const Programs& before, const Programs& copied) override;
    /** The copy's programs, shown from now on; what the instrument holds is kept aside
        until they are stored. */
    void replaceProgramsInMemory (const Programs& replacement) override;

private:
    /** The model that made the bank, or null once it is gone. */
    Vesk12Synth* ownerModel() const;

    void saveFrom (std::size_t first, std::shared_ptr<const ProgressCallback> progress,
                   std::shared_ptr<std::promise<void>> done);
    /** The save is over, one way or the other. */
    void endSave();

    /** The program shown is about to differ from what the instrument holds: keeps that aside. */
    void keepWhatTheInstrumentHolds (std::uint8_t program);
    /** Where a current reply of the program goes: the program shown, or what is kept
        aside while the program shown is on its way in. */
    part_t& receivingPlaceOf (std::uint8_t program);
    /** Once nothing of the program waits to be sent, shows what the instrument holds. */
    void settle (std::uint8_t program);

    /** Message thread: a write of the program is about to be sent; returns its ticket. */
    Ticket writeStarts (std::uint8_t program);
    /** The write is no longer on its way, one way or the other. */
    void forgetWrite (std::uint8_t program, Ticket write);
    /** Message thread: the write of this ticket left; the instrument holds it now. */
    void writeLeft (std::uint8_t program, Ticket write, const part_t& written);
    /** Message thread: the write of this ticket could not be sent; shows what the
        instrument holds once no other write of it is on its way, and tells so. */
    void failWrite (std::uint8_t program, Ticket write, std::shared_ptr<std::promise<void>> done);
    /** The ticket of the program's last write that left or may still leave. */
    Ticket lastWriteOf (std::uint8_t program) const;
    /** Judges a reply of this kind against the requests awaited: see receiveDump. */
    Verdict judge (std::uint8_t program, ReplyKind kind);
    /** A reply kept aside was followed by another: it answered the oldest request. */
    Verdict dropOldestAwaited (std::uint8_t program, ReplyKind kind);
    /** Stores a current dump and says so in the verdict. */
    void storeCurrent (Verdict& verdict, const part_t& data);
    void storeName (std::uint8_t program, const std::string& name);

    template <typename Change>
    void changeProgram (std::uint8_t program, const char* caller, Change change);

    const std::uint8_t bank;
    const std::weak_ptr<Vesk12Synth*> owner;
    std::array<bool, kProgramsPerBank> modified {};
    Programs unsent {}; // what the save sends of each modified program
    // What the instrument holds of a program while the bank shows one that is not stored yet.
    std::array<std::optional<part_t>, kProgramsPerBank> held;

    // Requests and writes are told apart by their tickets, in the order they leave.
    struct AwaitedReply
    {
        Ticket ticket = 0;
        ReplyKind kind = ReplyKind::Dump;
        LinkTimings::Clock::time_point sentAt;
    };
    Ticket nextTicket = 1;
    std::array<std::deque<AwaitedReply>, kProgramsPerBank> awaited;
    /** The program's oldest awaited request of this kind, or the end of its queue. */
    std::deque<AwaitedReply>::iterator oldestAwaited (std::uint8_t program, ReplyKind kind);
    std::array<std::vector<Ticket>, kProgramsPerBank> writesOnTheirWay; // sent or about to be, fate unknown
    std::array<Ticket, kProgramsPerBank> lastWriteLeft {};
    // A reply that may answer a request that left before a write, or a later one.
    std::array<std::optional<part_t>, kProgramsPerBank> undecidedDump;
    std::array<std::optional<std::string>, kProgramsPerBank> undecidedName;
    bool saving = false;
    /** Message thread: registers the bank with WritesUnderWay while it has writes under way. */
    void registerWritesUnderWay();
    std::shared_ptr<WritesUnderWay::Registration> underWay;
};
