#pragma once

#include "PresetBank.h"

#include "LinkTimings.h"
#include "WritesUnderWay.h"

#include <functional>
#include <list>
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

    /** Stores a program received from the instrument and tells the listeners; sends
        nothing. The synth model calls it only with a program the instrument holds after
        the last write of it. While the bank shows a program on its way into the
        instrument (a write or a save has yet to send it) the program only says what the
        instrument holds until then, and the bank keeps showing its own. Returns whether
        the bank shows the received program. */
    bool updatePresetData (std::uint8_t program, const part_t& data);
    /** Stores a received name as updatePresetData stores a program, telling nobody. */
    void storeReceivedName (std::uint8_t program, const std::string& name);
    /** Keeps the program that the reads of it a reply answers are handed: what the
        instrument holds (received, or last sent there), never a program shown on its way
        in. The place lives as long as the bank, so a future fulfilled with it stays
        readable once it is taken; a later answer, a later state of the instrument,
        replaces it. Message thread. */
    const part_t& keepAnswer (std::uint8_t program, const part_t& answer);
    /** The same for the reads that take the program as it stood when they left (a copy's
        source, Vesk12Synth::ProgramRead::asItStoodWhenAsked): a place of their own, as
        they may be handed another program than the reads of what it holds now. */
    const part_t& keepAnswerAsItStood (std::uint8_t program, const part_t& answer);

    /** Asks the instrument for the program through the synth model that owns the bank;
        the future fails when that model no longer exists. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;
    /** Takes a turn in the program's line now and reads it from the instrument in that
        turn, once every write before it has left: the program as the list shows it, with
        every change asked before and none asked after, which waits until the read is
        back. Fails with Vesk12Synth::AnotherUnitLinked when another unit linked since it
        was asked, else as getPresetData. Message thread. */
    std::future<part_t> readInTurn (std::uint8_t program) override;

    // What the bank's synth model offers of it; once that model is gone the futures fail.
    bool needsSync() const override;
    void markNeedsSync() override;
    /** Sends every modified program as it was when the bank was marked, in program
        order, one each flash-save interval, on the message thread. Each program's turn
        in its line is taken when the save starts: a change of it asked earlier goes
        first, one asked later once the save's program has left; a
        program's flag is cleared once its dump has left and progress then hears
        program / 128. Fails, leaving the unsent programs marked, when a write cannot go
        out (Vesk12Synth::LinkDown while the link is down, or the request time-out while
        it waits for the link) or the model is gone. Message thread; returns at once. */
    std::future<void> save (ProgressCallback progress) override;
    /** The program shown while it has yet to reach the instrument (a write or a save is
        to send it), else null: what the instrument holds is not what the bank shows.
        Message thread. */
    const part_t* programOnItsWayIn (std::uint8_t program) const;
    /** Whether a save, a program write, or a rename or category change (from the moment
        it is asked for, while it waits for its read too) is still on its way into the
        instrument; while one is, the bank is registered with WritesUnderWay. */
    bool hasWritesUnderWay() const noexcept;
    /** The first program a save waits for (a change of it asked before the save is still
        on its way: a copy into it waiting for its source, a read of it for a copy or a
        change), else the bank's programs when a read of one waits for the instrument. */
    std::string whatItWaitsFor() const override;
    /** "Synth Bank A" to "Synth Bank H". */
    std::string getName() const override;
    /** Where a flash program is, as the user is told: "E3" for program 3 (index 2) of bank E (4). */
    static std::string programPlace (int bank, int program);
    /** Flash banks keep their names: always throws std::logic_error. */
    void rename (std::string name) override;
    /** Fetches the program, renames it and writes it back; a fetch that fails is logged
        and told to the listeners (presetChangeFailed, then presetChanged). What the fetch
        brings is kept aside until the change is written: the listeners show the change
        already and never hear the program as it was. */
    void setPresetName (std::uint8_t program, std::string name) override;
    std::future<std::string> getPresetName (std::uint8_t program) override;
    std::future<unsigned char> getPresetCategory (std::uint8_t program) override;
    /** Fetches the program, changes its category and writes it back; a fetch that fails
        is logged and told to the listeners as for a rename. */
    void setPresetCategory (std::uint8_t program, std::uint8_t category) override;
    std::future<void> load (ProgressCallback progress) override;
    bool isLocal() const override { return false; }
    /** Stores the program, tells the listeners and writes it into the instrument; until
        it has left, its category is the one shown (programOnItsWayIn). A write that cannot go
        out is told (presetChangeFailed), and once no other write of the program is on
        its way the bank shows again what the instrument holds. Any thread: the write
        is carried out on the message thread. */
    void setPresetData (std::uint8_t program, const part_t& data) override;
    /** setPresetData; the future fails with ChangeFailed when the program could not be
        sent (the link is down or drops, or the model is gone). */
    std::future<void> writePresetData (std::uint8_t program, const part_t& data) override;
    /** Takes the program's turn in its line now: whatever is asked of it afterwards waits
        until the program has come and been sent, or the turn was given up. */
    std::shared_ptr<PendingReplacement> reserveReplacement (std::uint8_t program) override;
    /** Takes every program's turn now, for the save of a copy whose source is still read;
        the bank counts as saving from now on. */
    std::shared_ptr<PendingSave> reserveSave() override;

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

    /** Tells apart the turns taken in the programs' lines before their program is at hand. */
    using Turn = std::uint64_t;

    /** Takes every program's turn for a save, with the program as marked now. */
    Turn takeTurnsForASave();
    /** Runs the save whose turns were taken: each marked program goes with what it is
        marked with now; an unmarked one gives its turn back. */
    std::future<void> saveInTurn (Turn save, ProgressCallback progress);
    /** Hands the save's program of the first program from `first` on that it holds a turn
        of to that program's line. */
    void saveFrom (Turn save, std::size_t first, std::shared_ptr<const ProgressCallback> progress,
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

    /** Tells the bank's writes apart while they are on their way. */
    using WriteId = std::uint64_t;

    /** Message thread: a write of the program is about to be sent; returns its id. */
    WriteId writeStarts (std::uint8_t program);
    /** The write is no longer on its way, one way or the other. */
    void forgetWrite (std::uint8_t program, WriteId write);
    /** Message thread: the write left; the instrument holds `written` now. */
    void writeLeft (std::uint8_t program, WriteId write, const part_t& written);
    /** Message thread: the write could not be sent; shows what the instrument holds
        once no other write of it is on its way, and tells so when `tell` is set (a
        save tells its own failure). Returns the failure its caller hears. */
    std::exception_ptr failWrite (std::uint8_t program, WriteId write, std::exception_ptr failure, bool tell);

    /** Decided on the message thread once a write left (null) or failed (the failure). */
    using WriteOutcome = std::function<void (std::exception_ptr)>;

    /** A change of one program: fetched, changed and written back; or, without a
        change, a whole program to write (a write, a copy into it, a save's program). */
    struct ProgramChange
    {
        const char* caller;
        std::function<void (part_t&)> change;
        part_t replacement {};
        WriteOutcome decided {}; // the write's caller
        std::optional<LinkTimings::Clock::time_point> askedAt {}; // the write's time-out counts from then
        // The unit it was asked of (Vesk12Synth::linkedUnitNow), set when it takes its place
        // in line: its write never reaches a unit linked after that one.
        std::optional<std::uint64_t> askedOf {};
        // Set while the whole program is still to come (a copy's source being read, a
        // save not there yet): the turn is held and nothing behind it goes.
        Turn awaited = 0;
        bool ofASave = false; // shown already and told by the save
        std::uint64_t marking = 0; // a save's: the program's marking when the save was asked for
        // A copy's read of the program as it stands in this turn (readInTurn): it changes
        // nothing, and nothing behind it goes until it is back.
        std::shared_ptr<std::promise<part_t>> read {};
    };
    /** Whether a change of the program (anything but a copy's read) waits in its line. */
    bool changeWaitsIn (std::uint8_t program) const;
    /** Sends the read at the front of the program's line: the copy hears the program as
        it stood when the read left, or why it could not be read. */
    void sendRead (std::uint8_t program, ProgramChange read);
    /** Message thread: changes a program as it stands once every change of it asked for
        earlier has been written (or has failed), so a rename and a category change asked
        for in quick succession both land. */
    void changeProgram (std::uint8_t program, ProgramChange change);
    /** A program's changes in the order asked. A list: an empty one holds no memory, and
        most of the 128 lines of a bank are empty for good. */
    using Line = std::list<ProgramChange>;
    /** The change waiting in the program's line for this turn, or the line's end. */
    Line::iterator turnIn (std::uint8_t program, Turn turn);
    /** The whole program a turn waited for is here: it goes in that turn. Returns whether
        the turn was still held. */
    bool handOver (std::uint8_t program, Turn turn, const part_t& data);
    /** The turn's program will not come: its place in the line is left, nothing is sent. */
    void giveUp (std::uint8_t program, Turn turn);
    /** The save ended before it reached every program it holds a turn of. */
    void giveUpEveryTurnOf (Turn save);
    /** A copy's turn in a program's line, handed back to Preset::copyData. */
    class ReservedTurn;
    /** A bank copy's turns in every program's line, handed back to PresetBank::copy. */
    class ReservedSave;
    /** Takes the program's waiting changes in turn: writes leave at once, one after the
        other; a change reads the program only once nothing else of it is on its way, and
        nothing follows it until its read is back. Never runs inside itself: a completion
        that comes back while it runs leaves the next step to the running loop. */
    void advanceChanges (std::uint8_t program);
    /** Writes the program into the instrument now; `show` makes the bank show it (a
        write that a later one waits behind is not shown: the later one is). `decided`
        hears ChangeFailed, told to the listeners, when it could not be sent, or with
        `tell` unset the link's own failure, told to nobody. Message thread; only
        advanceChanges calls it. */
    void sendWrite (std::uint8_t program, const part_t& data, bool show, std::optional<LinkTimings::Clock::time_point> askedAt,
                    std::optional<std::uint64_t> askedOf, bool tell, WriteOutcome decided);

    const std::uint8_t bank;
    const std::weak_ptr<Vesk12Synth*> owner;
    // The places below that hold a program are made when first needed: a bank that is only
    // listed (no instrument, or none of its programs read or written) holds none of them.
    std::array<bool, kProgramsPerBank> modified {};
    std::unique_ptr<Programs> unsent; // what the save sends of each modified program; made by the first marking
    // Counts the markings of each program: a save that sent a program marked again
    // meanwhile (by a second save) leaves it marked for that one.
    std::array<std::uint64_t, kProgramsPerBank> markings {};
    // What the instrument holds of a program while the bank shows one that is not stored yet.
    std::array<std::unique_ptr<part_t>, kProgramsPerBank> held;
    // What the reads of each program were last handed, and the reads of it as it stood:
    // made at the first answer, then kept (and overwritten) for the bank's life.
    std::array<std::unique_ptr<part_t>, kProgramsPerBank> answers, answersAsTheyStood;

    std::array<Line, kProgramsPerBank> changesWaiting;
    std::array<bool, kProgramsPerBank> changeUnderWay {};
    std::array<bool, kProgramsPerBank> readOut {};   // a change's read of the program is on its way
    std::array<bool, kProgramsPerBank> copysReadOut {}; // that read is a copy's (readInTurn)
    std::array<bool, kProgramsPerBank> advancing {}; // advanceChanges is running for the program
    Turn nextTurn = 1;

    WriteId nextWrite = 1;
    std::array<std::vector<WriteId>, kProgramsPerBank> writesOnTheirWay; // sent or about to be, fate unknown
    std::array<WriteId, kProgramsPerBank> newestLeft {}; // the last write of each program known to have left
    int savesUnderWay = 0; // a second copy may start while the first one is still sending
    /** Message thread: registers the bank with WritesUnderWay while it has writes under way. */
    void registerWritesUnderWay();
    std::shared_ptr<WritesUnderWay::Registration> underWay;
};
