#pragma once

#include "ProtocolTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Preset;

/** A T made when it is first asked for, once even when threads ask at the same moment. */
template <typename T>
class MadeOnFirstUse
{
public:
    MadeOnFirstUse() = default;
    ~MadeOnFirstUse() { delete made.load(); }

    T& get()
    {
        if (auto* existing = made.load (std::memory_order_acquire))
            return *existing;
        auto fresh = std::make_unique<T>();
        T* expected = nullptr;
        if (made.compare_exchange_strong (expected, fresh.get(), std::memory_order_acq_rel))
            return *fresh.release();
        return *expected; // another thread made it first
    }

    /** The T when it was made, else nullptr. */
    const T* ifMade() const noexcept { return made.load (std::memory_order_acquire); }

private:
    MadeOnFirstUse (const MadeOnFirstUse&) = delete;
    MadeOnFirstUse& operator= (const MadeOnFirstUse&) = delete;

    std::atomic<T*> made { nullptr };
};

/** A bank of 128 programs kept in memory: the instrument's flash banks and bank files
    share this base. Always owned through a shared pointer; hands out Preset handles
    that refer to it weakly. Message thread, except where an operation says otherwise;
    listeners are always told on the message thread. */
class PresetBank : public std::enable_shared_from_this<PresetBank>
{
public:
    /** Told on the message thread when a program of the bank changed or the bank was renamed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetChanged (PresetBank* bank, std::uint8_t program) { juce::ignoreUnused (bank, program); }
        /** The bank has a new name; also told with the name it keeps after a rename that
            failed, so that whoever shows the bank shows its real name again. */
        virtual void bankRenamed (PresetBank* bank, std::string newName) { juce::ignoreUnused (bank, newName); }
        /** A change of a program that the user asked for was refused or could not be
            stored; reason is a sentence to show them. presetChanged follows, so the
            program is shown again as it stands. Told on the message thread. */
        virtual void presetChangeFailed (PresetBank* bank, std::uint8_t program, std::string reason)
        {
            juce::ignoreUnused (bank, program, reason);
        }
        /** The bank's store was changed by someone else since the bank read it, and the
            bank took it in again before a change the user asked for; notice is a sentence
            for the user saying what became of that change. Told on the message thread. */
        virtual void bankChangedOutside (PresetBank* bank, std::string notice) { juce::ignoreUnused (bank, notice); }
    };

    /** The phase a bank copy is in, told to its step callback. */
    enum class OpType
    {
        readingSource = 0,
        writingDestination = 1
    };

    using ProgressCallback = std::function<void (float)>;
    using BankImage = std::array<ProgramDumpResponse, kProgramsPerBank>;
    using Programs = std::array<part_t, kProgramsPerBank>;

    /** The failure of a program change that the bank has told its listeners of already
        (presetChangeFailed): whoever waits for the change need not tell the user again. */
    class ChangeFailed : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~PresetBank();

    /** Whether the programs in memory and the bank's store differ in the way the kind of
        bank cares about (a file not read yet; flash programs waiting to be sent). */
    virtual bool needsSync() const = 0;
    /** Marks the whole bank for the next load (a file) or the next save (flash). */
    virtual void markNeedsSync() = 0;
    /** Writes what needs writing to the bank's store; fails when it could not. */
    virtual std::future<void> save (ProgressCallback progress) = 0;
    virtual std::string getName() const = 0;
    /** Renames the bank; a bank that cannot be renamed throws std::logic_error. */
    virtual void rename (std::string name) = 0;
    virtual void setPresetName (std::uint8_t program, std::string name) = 0;
    virtual std::future<std::string> getPresetName (std::uint8_t program) = 0;
    virtual std::future<unsigned char> getPresetCategory (std::uint8_t program) = 0;
    virtual void setPresetCategory (std::uint8_t program, std::uint8_t category) = 0;
    /** Reads all 128 programs from the bank's store into memory; fails when it could not. */
    virtual std::future<void> load (ProgressCallback progress) = 0;
    virtual bool isLocal() const = 0;
    /** Stores program n and tells the listeners (on the message thread). Any thread. */
    virtual void setPresetData (std::uint8_t n, const part_t& data);
    /** setPresetData, with a future that is decided once the program is stored where the
        bank keeps it: it fails with ChangeFailed (told to the listeners as well) when the
        change was refused or could not be stored. Any thread. */
    virtual std::future<void> writePresetData (std::uint8_t n, const part_t& data);
    /** Replaces program n with another whole program (a save or a copy into it, a reset):
        writePresetData, once the sound in the edit buffer is no longer taken for program
        n's (forgetSoundFrom). A save of that sound says afterwards that it is the program's
        again. Message thread. */
    std::future<void> replaceProgram (std::uint8_t n, const part_t& data);

    /** A std::runtime_error saying `why`, with the cause nested inside it
        (std::nested_exception) for whoever tells the user what went wrong. */
    static std::exception_ptr failureSaying (const std::string& why, std::exception_ptr cause);

    /** The failure of replaceProgramIfStill: the program no longer holds what the user was
        shown (another program rewrote the bank's file meanwhile). Nothing was written; now
        is what the program holds instead, for the question asked again. */
    class NotAsShown : public std::runtime_error
    {
    public:
        explicit NotAsShown (const part_t& holdsNow) : std::runtime_error ("The program is no longer the one shown"), now (holdsNow) {}
        part_t now;
    };
    /** replaceProgram, only while program n still holds `shown` where the bank keeps it;
        else the future fails with NotAsShown and nothing is written. A bank whose programs
        in memory are all it can show (a flash bank) replaces at once. Message thread. */
    virtual std::future<void> replaceProgramIfStill (std::uint8_t n, const part_t& shown, const part_t& data);
    /** Program n as the bank holds it in memory now (what its rows were told), a copy taken
        so that no write tears it; nothing is read. Any thread. */
    part_t heldProgram (std::uint8_t n) { return programsInMemory().at (n); }

    /** A write that fails at once with DeallocatedPresetBankAccess: its bank is gone. */
    static std::future<void> writeToABankThatIsGone();

    /** A replacement of one program asked for before its program is at hand (a copy into
        it whose source is still being read). Message thread. */
    class PendingReplacement
    {
    public:
        virtual ~PendingReplacement() = default;
        /** The program is here: it replaces the bank's (replaceProgram) in the turn taken
            when it was asked for. The future is replaceProgram's. */
        virtual std::future<void> arrived (const part_t& data) = 0;
        /** arrived, writing only while the program still holds what the user was shown
            (replaceProgramIfStill); a bank that replaces whatever it holds ignores shown. */
        virtual std::future<void> arrivedIfStill (const part_t& data, const part_t& shown)
        {
            juce::ignoreUnused (shown);
            return arrived (data);
        }
        /** Nothing will come: the turn is given up and nothing is written. */
        virtual void givenUp() = 0;
    };
    /** Takes program n's turn now for a whole program that comes later. A bank whose
        changes go out one after another (a flash bank) lets nothing asked of n after this
        go before it; one that stores at once only stores when the program is here. One
        dropped with neither called gives its turn up. Message thread. */
    virtual std::shared_ptr<PendingReplacement> reserveReplacement (std::uint8_t n);

    /** The save of a copy into the bank, asked for before the copy's source is read. */
    class PendingSave
    {
    public:
        virtual ~PendingSave() = default;
        /** The bank now holds the copy, marked: saves it (save) in the turn taken. */
        virtual std::future<void> save (ProgressCallback progress) = 0;
    };
    /** A copy into the bank is asked for: a bank whose changes go out one after another
        (a flash bank) takes every program's turn now for the save that follows the read,
        so a change of a program asked meanwhile lands after the copy's program. Dropped
        unsaved (the source could not be read, the copy was refused), it gives them up.
        Message thread. */
    virtual std::shared_ptr<PendingSave> reserveSave();
    /** The future of program n (0-127) as the bank obtains it (from the instrument or
        from its file). */
    virtual std::future<const part_t&> getPresetData (std::uint8_t n) = 0;
    /** Program n for a copy out of it, as the list shows it when asked: with every change
        of it asked before and none asked after. A bank whose changes go out one after
        another (a flash bank) takes a turn in n's line for the read; by default it is
        getPresetData, copied. Message thread. */
    virtual std::future<part_t> readInTurn (std::uint8_t n);
    /** True while the bank refuses to be written or copied from, because its store holds
        programs that could not be read and a rewrite would lose them. */
    virtual bool isReadOnly() const { return false; }
    /** What a read or save of the bank under way waits for now, as a sentence for the user
        ("Waiting for ..."); empty when it waits for nothing it can name. Message thread. */
    virtual std::string whatItWaitsFor() const { return {}; }
    /** Why no program of the bank may be changed now, as a sentence for the user; empty
        when they may. May read the bank's store first. Message thread. */
    virtual std::string whyChangesAreRefused() { return {}; }

    /** The handle of program n (0-127), the same one on every call. */
    std::shared_ptr<Preset> getPreset (std::uint8_t n);

    /** Whether the bank holds its programs in memory yet (a bank file does once opened). */
    bool holdsPrograms() const noexcept { return programs.areHeld(); }

    /** Program n (0-127) as held in memory: no loading, no copy, no notification. */
    part_t& rawPresetData (std::uint8_t n);
    const part_t& rawPresetData (std::uint8_t n) const;

    /** The one place the user hears of a bank file another program changed: called once
        for each change a read found, whichever view asked for the read (one that no view
        shows among them), after the bank's listeners heard bankChangedOutside. Nothing
        by default. Message thread. */
    static void setChangedOutsideTeller (std::function<void (const PresetBank& bank, const std::string& notice)> teller);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The 128 programs in memory as program dumps (device 0x7F, bank 0, program n in
        place n), built on a worker thread, after a load when loadFirst is set. Hand the
        future to Continuation::then rather than waiting for it on the message thread. */
    std::future<BankImage> getProgramDumps (bool loadFirst);

    /** Copies every program of source into destination and saves the destination: onStep
        hears readingSource, then writingDestination once the source was read; progress
        hears the load's fractions, then the save's. Nothing of the destination is touched
        when the source cannot be read or either bank is read-only; the future then fails,
        as it does when the save fails, after which the destination shows again what its
        store holds (revertUnsavedCopy). A destination that refuses changes
        (whyChangesAreRefused) is left as it is and fails the copy with its reason. A failed
        read or save fails the future with a std::runtime_error naming the bank, with the
        bank's own failure nested inside it (std::nested_exception). The destination's turn
        is taken when the copy is asked for (reserveSave). beforeReplacing, when given, runs
        once the source was read and the destination looked at, just before anything of the
        destination changes: what it throws fails the copy, with nothing changed (a copy
        confirmed on what the destination held then checks that it still holds that).
        Message thread; returns at once. */
    static std::future<void> copy (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination,
                                   ProgressCallback progress, std::function<void (OpType)> onStep,
                                   std::function<void()> beforeReplacing = {});

    /** The eight flash banks of the synth model (none when there is no model), then one
        bank per bank file. A file's bank is the same object for as long as anybody holds it. */
    static std::vector<std::shared_ptr<PresetBank>> getAllBanks();

protected:
    PresetBank();

    /** The sound in the edit buffer (Vesk12Synth::getSoundSource) is no longer taken for
        program n's, or without n for any program's of this bank: the program was replaced
        by something other than a save of that sound, or the bank is gone. A new name or
        category given to the program then leaves the sound alone. Message thread; posted
        there from any other. */
    void forgetSoundFrom (std::optional<std::uint8_t> program = std::nullopt);
    /** Tells the listeners that program n changed: at once on the message thread, posted
        there from any other thread (and dropped when the bank is gone by then). */
    void notifyPresetChanged (std::uint8_t n);
    /** Tells the listeners that a change of program n failed, then that it changed (so
        that it is shown again as it stands), on the message thread as notifyPresetChanged. */
    void notifyPresetChangeFailed (std::uint8_t n, const std::string& reason);
    /** Tells the listeners bankChangedOutside, on the message thread as notifyPresetChanged. */
    void notifyChangedOutside (const std::string& notice);

    /** A copy of the 128 programs in memory, taken so that no write of the bank tears it. Any thread. */
    virtual Programs programsInMemory();
    /** Replaces the 128 programs in memory, so that no read of the bank sees half of it;
        tells nobody. Any thread. */
    virtual void replaceProgramsInMemory (const Programs& replacement);
    /** A copy into the bank could not be saved: what its store did not take is shown as
        the store holds it again (before is what memory held ahead of the copy, copied
        what the copy put there), and the listeners are told of every program put back.
        Does nothing by default. Message thread. */
    virtual void revertUnsavedCopy (const Programs& before, const Programs& copied) { juce::ignoreUnused (before, copied); }

    /** The 128 programs in memory, made when first read or written: a bank file that is
        only listed holds none. Reading them before then gives zeroed programs. */
    class HeldPrograms
    {
    public:
        HeldPrograms& operator= (const Programs& replacement)
        {
            store.get() = replacement;
            return *this;
        }
        part_t& at (std::size_t n) { return store.get().at (n); }
        const part_t& at (std::size_t n) const { return view().at (n); }
        part_t& operator[] (std::size_t n) { return store.get()[n]; }
        operator const Programs&() const { return view(); }
        bool areHeld() const noexcept { return store.ifMade() != nullptr; }

    private:
        const Programs& view() const;
        MadeOnFirstUse<Programs> store;
    };

    HeldPrograms programs;
    MadeOnFirstUse<std::array<std::shared_ptr<Preset>, kProgramsPerBank>> presets;
    juce::ListenerList<Listener> listeners;

private:
    /** Runs tell at once on the message thread, else posted there (dropped when the bank is gone by then). */
    void tellListeners (std::function<void (PresetBank&)> tell);

    PresetBank (const PresetBank&) = delete;
    PresetBank& operator= (const PresetBank&) = delete;
};

/** Writes a name into a program: bytes 223-239 become blanks, then the name from byte 223
    (no zero byte is written): the juce::String form stores the name as it reads on screen
    (programNameBytes); one that fits no form is cut to as much of its UTF-8 form as fits
    whole characters into 16 bytes. Tells nobody. The std::string form copies its bytes
    as they stand up to its first zero byte, never through a juce::String, so that a name
    received from the instrument is stored as it was sent; a longer one is cut at the start
    of a character. */
void setProgramName (const juce::String& name, part_t& program);
void setProgramName (const std::string& name, part_t& program);
