#pragma once

#include "PresetBank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

/** A bank file: 128 program dumps of 291 bytes (37,248 bytes), kept in the "banks"
    folder inside "VESK12" of the user's application-data folder (sub-folders included).

    Message thread; reading the file runs on worker threads, and program writes may come
    from any thread: every read and write of the file takes the bank's own lock, so an
    older image never replaces a newer one. Each write replaces the file atomically and
    is checked: a failed write leaves the previous file whole and the bank modified.

    A file that is missing or of another size makes loads and program reads fail and
    every change of a program refused; a file holding records that cannot be decoded
    makes reads of the affected programs fail and the whole bank read-only, so that the
    file is never replaced by what could be read of it. */
class LocalPresetBank : public PresetBank
{
public:
    static constexpr std::size_t kBankFileSize = kProgramsPerBank * kProgramDumpSize; // 37,248

    /** A bank on the file; nothing is read yet. Prefer forFile, which keeps one bank per file. */
    explicit LocalPresetBank (juce::File file);
    ~LocalPresetBank() override;

    bool needsSync() const override { return needsLoad.load(); }
    void markNeedsSync() override { needsLoad = true; }
    /** Writes the whole image in memory to the file; progress is never called. */
    std::future<void> save (ProgressCallback progress) override;
    /** The file name without its extension. */
    std::string getName() const override;
    /** Gives the file a new name in its folder, made legal and unique; an empty name
        becomes "untitled". When the file cannot be moved the bank keeps its file and
        name (logged) and no listener is told; otherwise the listeners hear the final name. */
    void rename (std::string name) override;
    void setPresetName (std::uint8_t program, std::string name) override;
    std::future<std::string> getPresetName (std::uint8_t program) override;
    std::future<unsigned char> getPresetCategory (std::uint8_t program) override;
    void setPresetCategory (std::uint8_t program, std::uint8_t category) override;
    /** Reads the file again; progress is never called. */
    std::future<void> load (ProgressCallback progress) override;
    bool isLocal() const override { return true; }
    /** Stores the program and rewrites the file (reading it first when it was not read
        yet). Refused, changing nothing, when the file cannot be read or the bank is
        read-only; a failed write is logged and keeps the bank modified. Any thread. */
    void setPresetData (std::uint8_t program, const part_t& data) override;
    /** The program in memory, after reading the file when it was not read yet. Fails
        when the file cannot be read or the program's record could not be decoded. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;
    bool isReadOnly() const override { return readOnly.load(); }

    /** Reads the file on a worker thread into the programs in memory. Fails, changing
        nothing, when the file is missing or not 37,248 bytes long, or when the bank
        holds changes that could not be written yet. */
    std::future<void> readFile();
    /** Replaces the file with the image in memory. The returned future is decided
        before this returns: it fails when the bank is read-only or the write failed. */
    std::future<void> writeFile();
    /** Deletes the file; true when it no longer exists. The bank stays usable in memory. */
    bool deleteFile();

    juce::File getFile() const;
    /** True while a change is in memory that no completed write has put in the file. */
    bool isModified() const noexcept { return modified.load(); }

    /** Why the file is no bank file that reads whole (exactly 37,248 bytes of records that
        all decode and name each of the 128 programs once), as a phrase to show after its
        name; empty when it is one. Reads the file; any thread. */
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
    /** The bank folder, made when missing; an empty file (logged) when it cannot be. */
    static juce::File _localBankDirectory();

    /** The one bank of each bank file below the bank folder (".syx" in any letter
        case), in the order the folder lists them. */
    static std::vector<std::shared_ptr<LocalPresetBank>> listBanks();
    /** The bank of the file: the one that exists already, or a new one kept weakly. */
    static std::shared_ptr<LocalPresetBank> forFile (const juce::File& file);

    /** What a requested bank name becomes as a file name without ".syx": characters a
        file name cannot hold removed, a trailing ".syx" dropped, blanks and full stops
        trimmed from both ends, and "untitled" when nothing is left. */
    static juce::String legalBankName (const juce::String& requested);

    /** The bank file bytes of the programs: record n is program n (device 0x7F, bank 0,
        format 7). */
    static juce::MemoryBlock bankFileImage (const std::array<part_t, kProgramsPerBank>& programs);

private:
    /** Reads the file into memory; throws std::runtime_error when it cannot. Holds ioLock. */
    void readLocked();
    /** Writes the memory image; false (logged) when refused or failed. Holds ioLock. */
    bool writeLocked (juce::String& failure);
    /** Loads the file when it was not read and refuses read-only banks; false (logged) when
        the program may not be changed. Holds ioLock. */
    bool prepareForChangeLocked (const char* caller);
    /** Changes one program under the lock, writes the file and tells the listeners. */
    template <typename Change>
    void changeProgram (std::uint8_t program, const char* caller, Change&& change);
    void setFile (const juce::File& newFile);

    std::atomic<bool> needsLoad { true };
    std::atomic<bool> modified { false };
    std::atomic<bool> readOnly { false };
    std::array<bool, kProgramsPerBank> undecoded {}; // guarded by ioLock

    mutable std::mutex fileLock; // guards file alone, never held while waiting for ioLock
    juce::File file;

    std::recursive_mutex ioLock; // one read or write of the file at a time

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalPresetBank)
};
