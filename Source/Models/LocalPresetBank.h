#pragma once

#include "PresetBank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/** A bank file: 128 program dumps of 291 bytes (37,248 bytes), kept in the "banks"
    folder inside "VESK12" of the user's application-data folder (sub-folders included).

    Message thread; reading the file runs on worker threads, and program writes may come
    from any thread: every read and write of the file and of the programs in memory takes
    the bank's own lock, so an older image never replaces a newer one and no reader sees
    half a change. Each write replaces the file atomically and is checked: a failed write
    leaves the previous file whole; a whole image that could not be written keeps the
    bank modified, except a bank copy's, which the copy drops again so that the bank
    holds what its file holds.

    A file that is missing or of another size makes loads and program reads fail and
    every change of a program refused; its size is taken from the file system, so such a
    file is never read, and it is reported once until it changes. A file holding records
    that cannot be decoded makes reads of the affected programs fail and the whole bank
    read-only, so that the file is never replaced by what could be read of it. A change
    that is refused or cannot be written leaves the program as the file holds it and is
    told to the listeners (presetChangeFailed, then presetChanged). Once its file is
    deleted, the bank refuses every change, so that a handle still held cannot make the
    file again.

    The file is anybody's: before a change of a program, and before a program is handed
    out (a copy, a load, a blender corner), the bank compares the file with what it last
    read or wrote. Another program's content is read in and the change
    applied to it (told as bankChangedOutside); a file that is gone refuses the change and
    is never made again; and what another program writes while the new file is being
    prepared is never replaced. Whether the bank is read-only follows what the file holds
    now. Every read, whatever asked for it, tells the listeners of each program that it
    found different from what they were told (presetChanged), of every program once the
    file could not be read, and, when another program changed the file, bankChangedOutside. */
class LocalPresetBank : public PresetBank
{
public:
    static constexpr std::size_t kBankFileSize = kProgramsPerBank * kProgramDumpSize; // 37,248

    /** A bank on the file; nothing is read yet. Prefer forFile, which keeps one bank per file. */
    explicit LocalPresetBank (juce::File file);
    /** A bank on the file the path names byte for byte (a name that is not UTF-8 among
        them), shown as the readable form of that path. */
    LocalPresetBank (juce::File readable, std::string diskPath);
    ~LocalPresetBank() override;

    bool needsSync() const override { return needsLoad.load(); }
    /** The next read takes the file again; not while an image waits to be written (a
        bank copy's), which no read may replace. */
    void markNeedsSync() override;
    /** Writes the whole image in memory to the file; progress is never called. */
    std::future<void> save (ProgressCallback progress) override;
    /** The file name without its extension (in its readable form, see getFile). */
    std::string getName() const override;
    /** Gives the file a new name in its folder, made legal and unique; an empty name
        becomes "untitled"; the listeners hear the final name. When the file cannot be
        moved the bank keeps its file and name (logged), the listeners hear the name it
        keeps, and std::runtime_error is thrown with a sentence for the user. */
    void rename (std::string name) override;
    void setPresetName (std::uint8_t program, std::string name) override;
    std::future<std::string> getPresetName (std::uint8_t program) override;
    std::future<unsigned char> getPresetCategory (std::uint8_t program) override;
    void setPresetCategory (std::uint8_t program, std::uint8_t category) override;
    /** Reads the file again; progress is never called. */
    std::future<void> load (ProgressCallback progress) override;
    bool isLocal() const override { return true; }
    /** Stores the program and rewrites the file (reading it first when it was not read
        yet, or when another program changed it since). Refused, changing nothing, when the
        file cannot be read, is gone, or the bank is read-only or deleted; a failed write
        puts the program back as the file holds it.
        Either is logged and told to the listeners. Any thread. */
    void setPresetData (std::uint8_t program, const part_t& data) override;
    /** setPresetData; the future fails with ChangeFailed when the change was refused or
        could not be written. Decided before this returns. Any thread. */
    std::future<void> writePresetData (std::uint8_t program, const part_t& data) override;
    /** writePresetData, once the file has been looked at under the bank's lock (and read
        again when another program changed it): only while the program still holds shown.
        Decided before this returns. */
    std::future<void> replaceProgramIfStill (std::uint8_t program, const part_t& shown, const part_t& data) override;
    /** A copy of the program as the file holds it now, taken under the bank's lock: the file
        is read when it was not read yet, or again when another program changed it since
        (the programs found different and the outside change are told, as for any read);
        the copy never changes and lives as long as the bank. Fails when the file cannot be
        read, is gone, changed while changes of the bank's own wait to be written, or the
        program's record could not be decoded. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;
    bool isReadOnly() const override { return readOnly.load(); }
    /** Reads the file first when it was not read; why no program may be changed (a
        sentence for the user, logged), or empty when they may. */
    std::string whyChangesAreRefused() override;

    /** Reads the file on a worker thread when it was not read yet, as opening the bank
        does. Fails with a sentence for the user when the file cannot be read or the bank
        was deleted; never writes. */
    std::future<void> readIfNotRead();

    /** Reads the file on a worker thread into the programs in memory. Fails, changing
        nothing, when the file is missing or not 37,248 bytes long, or when the bank
        holds changes that could not be written yet. */
    std::future<void> readFile();
    /** Replaces the file with the image in memory. The returned future is decided
        before this returns: it fails when the bank is read-only or the write failed, and
        when the file no longer holds what the bank last read or wrote just before it
        would be replaced (another program's write is kept). */
    std::future<void> writeFile();
    /** What the file held at one moment, for a question about the whole bank: its answer
        goes ahead only while the file still holds it. */
    struct Sighting
    {
        juce::int64 size = 0;
        juce::int64 modified = 0;  // nanoseconds
        juce::MemoryBlock content; // the bytes, when the file is of a bank file's size
        /** Whether the file seen now holds what was seen: the same bytes (a bank file
            written again unchanged still holds them), any other file the same size and time. */
        bool stillHolds (const Sighting& now) const;
    };
    /** What the file holds now, looked at on its own (nothing is read into the bank, nothing
        told); nothing when it is gone. Any thread. */
    std::optional<Sighting> sightFile() const;
    /** Before the whole bank is replaced on an answer given on what the file held then
        (seen): throws std::runtime_error unless the file still holds it and the bank knows
        it does (it reads the file again when another program wrote it since, told as any
        read). The write that follows looks at the file again at its last moment, so
        nothing written after the answer is replaced unseen. Any thread. */
    void checkStillAsSighted (const std::optional<Sighting>& seen);
    /** The size and time of the bank's own file (its bytes, never the readable form of its
        name), its content left unread; nothing when it is gone. Any thread. */
    std::optional<Sighting> glanceAtFile() const;
    /** The path of the file byte for byte, as the file system names it (the readable form
        of a name that is not UTF-8 may name another file). Any thread. */
    std::string getDiskPath() const;

    /** Deletes the file; true when it no longer exists. The bank's programs can still be
        read from memory, but every change is refused from then on. */
    bool deleteFile();
    /** Whether this process deleted the file (or made another bank on its name). */
    bool wasDeleted() const noexcept { return deleted.load(); }

    /** The bank's file; for a file whose name is not UTF-8, the readable form of its path
        (each byte that starts no character read as its Latin-1 character), which may name
        another file or none: the bank's own reads, writes, renames, deletes and looks at
        the file never use it, they reach the file as it is named. */
    juce::File getFile() const;
    /** True while a change is in memory that no completed write has put in the file. */
    bool isModified() const noexcept { return modified.load(); }

    /** Why the file is no bank file that reads whole (exactly 37,248 bytes of records that
        all decode and name each of the 128 programs once), as a phrase to show after its
        name; empty when it is one. Reads the file only when its size is right; any thread. */
    static juce::String whyNotABankFile (const juce::File& file);

    /** Makes a new bank file of 128 default programs under a legal, unique form of the
        name, never replacing a file. onCreated gets the bank on the message thread once
        the file is written, or an empty pointer (after a logged error) when it could not be. */
    static void createBank (std::string name, std::function<void (std::shared_ptr<LocalPresetBank>)> onCreated);
    /** Imports a file: a new bank file holding a byte copy of source under a legal,
        unique form of the name, inside the bank folder. An empty pointer (after a logged
        error) when it could not be made; an existing file is never replaced. */
    static std::shared_ptr<LocalPresetBank> createBank (juce::File source, std::string name);
    /** The legal form of the name (see legalBankName), followed by the first number that
        makes it differ, ignoring letter case, from the name of every file below the bank folder. */
    static std::string uniqueBankName (std::string name);
    /** Where the bank folder is, whether or not it exists; nothing is made. */
    static juce::File bankFolderPlace();
    /** The bank folder, made when missing; an empty file (logged) when it cannot be. */
    static juce::File _localBankDirectory();

    /** The one bank of each bank file below the bank folder (".syx" in any letter
        case), ordered by name as compareBankNames orders them (files of one name in
        different sub-folders by their paths); a file reached through several links is
        listed once, and links that lead back up the folder are not followed. A file whose
        name is not UTF-8 is listed under the readable form of its name (a byte that starts
        no character read as Latin-1), and reached by its own bytes.

        The folder is walked once and the listing kept, shared by every caller: it is
        walked again only when this process made, renamed or deleted a bank file, when
        one of the folders walked changed since, or when another bank folder is asked for. */
    static std::vector<std::shared_ptr<LocalPresetBank>> listBanks();
    /** The bank's name as rows, headers and questions show it: its name, followed, for a
        bank file whose name reads like another listed file's (a name that is not UTF-8 and
        its UTF-8 twin, two sub-folders' files), by what tells it apart in brackets: the
        sub-folder it is in ("in Old"), "Latin-1 file name", or a number. Every other name,
        and a flash bank's, as it is. Looks at the kept listing only; any thread. */
    static juce::String nameTellingApart (const PresetBank& bank);
    /** How many times the bank folder was walked so far. */
    static int timesListed();
    /** Drops the kept listing: the next listBanks walks the folder again. */
    static void forgetListing();
    /** Whether the kept listing still holds (listBanks would not walk the folder): looks at
        the change time of each folder walked, nothing else. */
    static bool listingStillHolds();
    /** Orders bank names as a file manager does: letter case aside, and a run of digits
        by the number it writes (New Bank2 before New Bank10). Below zero when a comes
        first, zero only for equal texts. */
    static int compareBankNames (const juce::String& a, const juce::String& b);
    /** The bank of the file: the one that exists already (for the same real file,
        whichever links lead to it) unless its file was deleted, or a new one kept weakly. */
    static std::shared_ptr<LocalPresetBank> forFile (const juce::File& file);

    /** What a requested bank name becomes as a file name without ".syx": characters a
        file name cannot hold removed (nameKeeps), cut to the longest name, a trailing
        ".syx" dropped, blanks and full stops trimmed from both ends, and "untitled" when
        nothing is left. */
    static juce::String legalBankName (const juce::String& requested);

    /** The longest bank name, in characters and in bytes of UTF-8 (file systems limit
        either), with room left for ".syx" and a number that makes it unique. */
    static constexpr int longestName = 128;
    static constexpr int longestNameBytes = 240;
    /** Whether a bank's file name keeps the character: not a control character, nor one
        that some file systems refuse or read as a path. */
    static bool nameKeeps (juce::juce_wchar c) noexcept;
    /** The characters of the text that a bank name keeps, in order, as many as fit the
        longest name given the room already taken (in characters and in UTF-8 bytes). */
    static juce::String keptNamePart (const juce::String& text, int charactersTaken = 0, int bytesTaken = 0);

    /** The name a bank name's editor opens on: each character as an editor holds names
        (names_in_text::editable: a C1 control as its Windows-1252 character), and only
        what a file name keeps (keptNamePart), so the user sees what a rename would keep. */
    static juce::String nameForEditing (const juce::String& name);

    /** The bank file bytes of the programs: record n is program n (device 0x7F, bank 0,
        format 7). */
    static juce::MemoryBlock bankFileImage (const std::array<part_t, kProgramsPerBank>& programs);

protected:
    Programs programsInMemory() override;
    void replaceProgramsInMemory (const Programs& replacement) override;
    /** Drops the image no write took (unless a later write did take it): the bank is
        read from its file again and is no longer modified. */
    void revertUnsavedCopy (const Programs& before, const Programs& copied) override;

private:
    /** The size and time of a file, to tell whether it changed. */
    struct FileState
    {
        juce::int64 size = 0;
        juce::int64 modified = 0; // nanoseconds
        bool operator!= (const FileState& other) const { return size != other.size || modified != other.modified; }
    };

    /** Reads the file into memory; throws std::runtime_error with a sentence for the
        user when it cannot. Holds ioLock. */
    void readLocked();
    /** The program, after reading the file when it was not read; throws as readLocked
        does, or when its record could not be decoded. Holds ioLock. */
    const part_t& programLocked (std::uint8_t program);
    /** programLocked, after comparing the file with what the bank last read or wrote: one
        that another program changed or removed since is read again (what it now holds is
        told as any read tells it), and none is taken while changes of the bank's own wait
        to be written. Holds ioLock. */
    const part_t& programAsFileHoldsItLocked (std::uint8_t program);
    /** Writes the memory image; false (logged) when refused or failed. A file that was
        read or written and is gone now is never made again. With keepOutsideChanges, the
        write also fails when the file no longer holds what the bank last read or wrote
        just before it would be replaced. Holds ioLock. */
    bool writeLocked (juce::String& failure, bool keepOutsideChanges = false);
    /** Whether this bank read or wrote the file before and it holds something else now
        (false when it is gone). Holds ioLock. */
    bool changedSinceKnownLocked();
    /** Before a change of one program: when the file is gone, why nothing may be changed;
        when another program changed the file since the bank last read or wrote it, the
        file is read again (throwing as readLocked does; readAgainNow is set). Empty when
        the change may go ahead. Holds ioLock. */
    std::string catchUpWithFileLocked (bool& readAgainNow);
    /** Loads the file when it was not read, or again when another program changed it; why
        (a sentence for the user, logged) a program may not be changed, or empty when it
        may. Before one change, a file that is gone or changed while changes of the bank's
        own wait refuses it too (catchUpWithFileLocked); before a whole copy, the copy's
        write finds that out. Holds ioLock. */
    std::string refusalLocked (const char* caller, bool beforeOneChange);
    /** A read found the file unreadable: the programs in memory are no longer served, and
        every program is told once, so that nothing shows what the file no longer holds.
        Holds ioLock. */
    void noteUnreadableLocked();
    /** Tells the listeners presetChanged for each program that the reads since the last
        call found different (but told, which the caller tells itself); true when they
        found the file changed by another program. Never holds ioLock while telling. */
    bool tellWhatWasReadAgain (int told);
    /** bankChangedOutside, logged. */
    void tellOutsideChange (const std::string& notice);
    /** tellWhatWasReadAgain, and bankChangedOutside when another program changed the file. */
    void tellWhatWasReadAgain();
    /** Tells what the reads found when it goes, after the lock taken after it is released. */
    struct AfterReading
    {
        explicit AfterReading (LocalPresetBank& b) : bank (b) {}
        ~AfterReading();
        LocalPresetBank& bank;
    };
    /** Changes one program under the lock, writes the file and tells the listeners; the
        future fails with ChangeFailed when the change was refused or not written. A change
        that answers false declines, on the program as the file holds it: nothing is
        written or told of it, and the future fails with NotAsShown. */
    template <typename Change>
    std::future<void> changeProgram (std::uint8_t program, const char* caller, Change&& change);
    /** The file named byte for byte, shown as the readable form of that path. */
    void setDiskFile (const std::string& newDiskPath);
    /** Whether the file's name is the one shown (it is valid UTF-8). */
    bool isNamedAsShown() const;
    /** The copy of the program that getPresetData hands out. Holds ioLock. */
    const part_t& handedOutCopyLocked (std::uint8_t program);
    /** From now on every change is refused, and the sound in the edit buffer is no longer
        taken for one of the bank's programs. */
    void markDeleted();
    /** A new bank for a file this process has just made: never one kept for an earlier file
        by that name, which is marked deleted instead. */
    static std::shared_ptr<LocalPresetBank> forNewFile (const juce::File& file);
    /** Takes a new, unique bank file name for the requested one in the bank folder and
        makes the file empty through createExclusively, so that nobody else takes it; a
        name another process takes first is given up for the next, a bounded number of
        times. An empty file (after a logged error) when no name could be taken. */
    static juce::File reserveNewBankFile (const juce::String& requested,
                                          const std::function<bool (const juce::File&)>& createExclusively);
    friend class BankFileReservation; // a test fixture that plays the other process

    std::atomic<bool> needsLoad { true };
    std::atomic<bool> modified { false };
    std::atomic<bool> readOnly { false };
    std::atomic<bool> deleted { false };
    std::array<bool, kProgramsPerBank> undecoded {}; // guarded by ioLock
    std::optional<FileState> rejectedState;          // guarded by ioLock: the file last refused for its size
    std::optional<juce::MemoryBlock> knownImage;     // guarded by ioLock: what the file held when this bank last read or wrote it
    // guarded by ioLock: what reads found that the listeners have not been told yet
    std::array<bool, kProgramsPerBank> readAgain {};
    bool changedOutside = false; // a read found the file changed by another program
    bool toldUnreadable = false; // every program was told after a read failed; the next good read tells them all again
    // guarded by ioLock: the copies getPresetData handed out, never changed or freed before the bank
    MadeOnFirstUse<std::array<std::vector<std::unique_ptr<const part_t>>, kProgramsPerBank>> handedOut;

    mutable std::mutex fileLock; // guards file and diskPath alone, never held while waiting for ioLock
    juce::File file;
    std::string diskPath;

    std::recursive_mutex ioLock; // one read or write of the file at a time

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalPresetBank)
};
