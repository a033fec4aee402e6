#include "LocalPresetBank.h"

#include "BankFolderListing.h"
#include "CaseFolding.h"
#include "Continuation.h"
#include "DiskFileFacts.h"
#include "Logging.h"
#include "NamesInText.h"
#include "OutsideText.h"
#include "Preset.h"
#include "ProgramData.h"
#include "SafeFileWriting.h"
#include "SysexMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include <unistd.h>

namespace
{
const char* const kVendorFolderName = "VESK12";
const char* const kBankFolderName = "banks";
const char* const kBankExtension = ".syx";
const char* const kUntitledName = "untitled";

constexpr std::uint8_t kBankFileDeviceId = 0x7F;
constexpr std::uint8_t kBankFileBankNumber = 0;
constexpr int kMaximumUniqueSuffix = 100000;

template <typename T>
std::future<T> failedFuture (const juce::String& why)
{
    std::promise<T> promise;
    promise.set_exception (std::make_exception_ptr (std::runtime_error (why.toStdString())));
    return promise.get_future();
}

std::future<void> doneFuture()
{
    std::promise<void> promise;
    promise.set_value();
    return promise.get_future();
}

/** One name per real file, whatever links lead to it: the registry's key. */
std::string realPathOf (const juce::File& file)
{
    return BankFolderListing::realPathOf (BankFolderListing::nativePathOf (file));
}

/** The bank of each file: one object per file, for as long as anybody holds it. */
struct BankRegistry
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<LocalPresetBank>> banks;
    std::size_t sizeAfterCleaning = 0;

    static BankRegistry& get()
    {
        static BankRegistry registry;
        return registry;
    }

    /** Forgets the files whose banks are gone, so the registry does not grow with every
        listing; only once it has doubled since the last time, so that making many banks in
        a row costs no walk of the registry each. Holds lock. */
    void forgetGoneBanksNowAndThen()
    {
        if (banks.size() < 2 * sizeAfterCleaning + 64)
            return;
        for (auto it = banks.begin(); it != banks.end();)
            it = it->second.expired() ? banks.erase (it) : std::next (it);
        sizeAfterCleaning = banks.size();
    }
};

/** The bank folder's listing, kept for every caller until it may no longer hold. The
    banks are kept weakly: one nobody holds goes, and is made again from its file's entry
    when it is listed next. */
struct BankListing
{
    std::mutex lock;
    std::string folder;
    std::vector<BankFolderListing::ListedFile> files; // in the listing's order
    std::vector<std::weak_ptr<LocalPresetBank>> banks; // one per file
    std::vector<std::pair<std::string, juce::int64>> folders; // each folder walked, with its change time
    std::map<std::string, juce::String> tellingApart; // by disk path: what tells a name apart from one that reads alike
    std::uint64_t generation = 0;
    bool listed = false;
    bool unsure = false; // a folder changed so shortly before the walk that a change after it could carry the same time
    int walks = 0;

    /** Counts the changes this process made to the bank folder's files. */
    static std::atomic<std::uint64_t>& changes()
    {
        static std::atomic<std::uint64_t> count { 0 };
        return count;
    }

    static BankListing& get()
    {
        static BankListing listing;
        return listing;
    }

    /** Holds lock. */
    bool stillHolds (const std::string& currentFolder) const
    {
        if (! listed || unsure || currentFolder != folder || generation != changes().load())
            return false;
        for (const auto& [path, time] : folders)
            if (BankFolderListing::folderChangeTime (path) != time)
                return false;
        return true;
    }
};

/** What a name looks like on screen (one that draws nothing, as its code points): two
    names with the same look read alike. */
juce::String lookOf (const juce::String& name)
{
    return CaseFolding::decomposed (names_in_text::asShown (names_in_text::shown (name)));
}

/** For each listed file whose name reads like another's, by its disk path, what tells it
    apart (a sub-folder, a name that is not UTF-8, else a number), in words a user reads:
    "in Old", "Latin-1 file name", "2". Files whose names read like no other's are left out. */
std::map<std::string, juce::String> whatTellsApart (const std::vector<BankFolderListing::ListedFile>& files, const juce::File& folder)
{
    std::map<juce::String, std::vector<std::size_t>> byLook;
    for (std::size_t n = 0; n < files.size(); ++n)
        byLook[lookOf (files[n].name)].push_back (n);

    std::map<std::string, juce::String> told;
    for (const auto& [look, alike] : byLook)
    {
        if (alike.size() < 2)
            continue;
        const auto folderOf = [&] (std::size_t n) {
            const auto parent = files[n].readable.getParentDirectory();
            return parent == folder ? juce::String() : parent.getRelativePathFrom (folder);
        };
        const auto notUtf8 = [&] (std::size_t n) {
            const auto name = std::filesystem::path (files[n].diskPath).filename().native();
            return ! isStrictUtf8 (reinterpret_cast<const std::uint8_t*> (name.data()), name.size());
        };
        std::map<juce::String, int> seen; // what was told so far, and how often
        for (const auto n : alike)
        {
            juce::StringArray parts;
            const auto inFolder = folderOf (n);
            const bool foldersDiffer = std::any_of (alike.begin(), alike.end(), [&] (std::size_t m) { return folderOf (m) != inFolder; });
            if (foldersDiffer && inFolder.isNotEmpty())
                parts.add ("in " + inFolder);
            if (notUtf8 (n))
                parts.add ("Latin-1 file name");
            const auto count = ++seen[parts.joinIntoString (", ")];
            if (count > 1)
                parts.add (juce::String (count));
            if (! parts.isEmpty())
                told[files[n].diskPath] = parts.joinIntoString (", ");
        }
    }
    return told;
}

/** A change time no later change can share, even on a file system that keeps times in
    whole seconds (or two): a folder changed within this of the walk is looked at again. */
constexpr juce::int64 kChangeTimeMarginNanoseconds = 3'000'000'000LL;

juce::int64 nowInFileTime()
{
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::filesystem::file_time_type::clock::now().time_since_epoch())
        .count();
}

/** The bank folder's listing is stale: this process changed its files. */
void bankFilesChanged()
{
    ++BankListing::changes();
}

/** What the file named byte for byte holds now: nullopt when it is no file at all; an
    empty block when it is not of a bank file's size or cannot be read. */
std::optional<juce::MemoryBlock> currentImageOf (const std::string& diskPath)
{
    const auto facts = DiskFileFacts::of (diskPath);
    if (! facts)
        return std::nullopt;
    juce::MemoryBlock data;
    if (facts->size != (juce::int64) LocalPresetBank::kBankFileSize || ! readDiskFile (diskPath, LocalPresetBank::kBankFileSize, data))
        data.reset();
    return data;
}

/** createNewFileExclusively for a path named byte for byte. */
bool createNewDiskFileExclusively (const std::string& path)
{
    std::FILE* made = std::fopen (path.c_str(), "wbx");
    return made != nullptr && std::fclose (made) == 0;
}

/** moveFileWithoutReplacing for a source and a target named byte for byte. */
bool moveDiskFileWithoutReplacing (const std::string& source, const std::string& target)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    if (! fs::is_regular_file (fs::path (source), failed))
        return false;
    // Holding the name first means the rename can only replace our own empty file.
    if (! createNewDiskFileExclusively (target))
        return false;
    fs::rename (fs::path (source), fs::path (target), failed);
    if (! failed)
        return true;
    fs::remove (fs::path (target), failed);
    return false;
}

/** Whether the entry is the bank's own file under its own name (not another link to it). */
bool isOwnEntry (const std::string& entry, const std::string& ownDiskPath)
{
    namespace fs = std::filesystem;
    if (ownDiskPath.empty() || fs::path (entry).filename() != fs::path (ownDiskPath).filename())
        return false;
    std::error_code failed;
    return fs::equivalent (fs::path (entry), fs::path (ownDiskPath), failed) && ! failed;
}

/** Puts the file under the other letters of its own name on a file system that takes both
    for one name (the target is the file itself, so no move that refuses to replace can
    reach it): by way of a free name of its own, then under the new letters, held first.
    What fails puts the file back under its old name. */
bool moveDiskFileToItsOwnNameInOtherLetters (const std::string& source, const std::string& target)
{
    namespace fs = std::filesystem;
    const auto folder = fs::path (source).parent_path();
    std::error_code failed;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto aside = (folder / (".renaming-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                      + kBankExtension)
                                         .toStdString())
                               .native();
        if (! createNewDiskFileExclusively (aside))
            continue;
        fs::rename (fs::path (source), fs::path (aside), failed);
        if (failed)
        {
            fs::remove (fs::path (aside), failed);
            return false;
        }
        if (createNewDiskFileExclusively (target))
        {
            fs::rename (fs::path (aside), fs::path (target), failed);
            if (! failed)
                return true;
            fs::remove (fs::path (target), failed);
        }
        fs::rename (fs::path (aside), fs::path (source), failed);
        if (failed)
            VESK_LOG (LogError, "LocalPresetBank::rename", "The bank file %s could not be given its name back; it stays as %s",
                      source.c_str(), aside.c_str());
        return false;
    }
    return false;
}

juce::Array<juce::File> everyFileBelow (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};
    // A link back up the tree would otherwise list the same files again and again.
    return folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles);
}

/** The names of the files as the user reads them: a name that is not UTF-8 counts under its
    readable form, so that no new name reads like one that is taken. A bank's own file
    (`ownDiskPath`) takes no name from itself. */
juce::StringArray readableNamesOf (const juce::Array<juce::File>& files, const std::string& ownDiskPath = {})
{
    juce::StringArray names;
    names.ensureStorageAllocated (files.size());
    for (const auto& f : files)
        if (ownDiskPath.empty() || ! isOwnEntry (BankFolderListing::nativePathOf (f), ownDiskPath))
            names.add (BankFolderListing::readableText (f.getFileName().toStdString()));
    return names;
}

/** Adds the readable names of the entries of the folder named byte for byte, but for the
    bank's own file (none when ownDiskPath is empty). */
void addNamesIn (const std::string& folderOnDisk, juce::StringArray& names, const std::string& ownDiskPath = {})
{
    namespace fs = std::filesystem;
    std::error_code failed;
    for (fs::directory_iterator it (fs::path (folderOnDisk), failed), end; ! failed && it != end; it.increment (failed))
        if (! isOwnEntry (it->path().native(), ownDiskPath))
            names.add (BankFolderListing::readableText (it->path().filename().native()));
}

/** The names taken in a folder, letter case set aside in every script as a case-blind file
    system sets it aside: the whole file names and their names without extension. */
struct TakenNames
{
    /** ownDiskPath: a renamed bank's file, which never takes a name from itself. */
    explicit TakenNames (const juce::StringArray& names, std::string ownDiskPath = {}) : own (std::move (ownDiskPath))
    {
        for (const auto& name : names)
        {
            const auto stem = name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
            stems.insert (CaseFolding::fold (stem).toStdString());
            wholeNames.insert (CaseFolding::fold (name).toStdString());
        }
    }

    bool has (const std::string& folderOnDisk, const juce::String& candidate) const
    {
        namespace fs = std::filesystem;
        const auto fileName = candidate + kBankExtension;
        std::error_code failed;
        const auto onDisk = fs::path (folderOnDisk) / fileName.toStdString();
        if (fs::exists (fs::symlink_status (onDisk, failed)) && ! isOwnFileInOtherLetters (onDisk, fileName))
            return true;
        return stems.count (CaseFolding::fold (candidate).toStdString()) > 0
            || wholeNames.count (CaseFolding::fold (fileName).toStdString()) > 0;
    }

    /** A file system blind to letter case (or to composition) finds the bank's own file
        under the other letters of its name. */
    bool isOwnFileInOtherLetters (const std::filesystem::path& found, const juce::String& fileName) const
    {
        if (own.empty())
            return false;
        const auto ownName = BankFolderListing::readableText (std::filesystem::path (own).filename().native());
        if (CaseFolding::fold (fileName) != CaseFolding::fold (ownName))
            return false;
        std::error_code failed;
        return std::filesystem::equivalent (found, std::filesystem::path (own), failed) && ! failed;
    }

    std::unordered_set<std::string> stems, wholeNames;
    std::string own;
};

juce::String uniqueIn (const juce::StringArray& names, const std::string& folderOnDisk, const juce::String& legal,
                       const std::string& ownDiskPath = {})
{
    const TakenNames taken (names, ownDiskPath);
    for (int i = 0; i < kMaximumUniqueSuffix; ++i)
    {
        const auto candidate = i == 0 ? legal : legal + juce::String (i);
        if (! taken.has (folderOnDisk, candidate))
            return candidate;
    }
    return {};
}

/** The names tried before the creation of a new bank file is given up: each is taken by
    another process at the very moment this one makes it only in a rare race, and a name
    that stays taken though no listing shows it must not be tried without end. */
constexpr int kMostNewFileAttempts = 16;

/** Decodes the 128 records of a bank image of kBankFileSize bytes into the programs each
    record names; named tells which programs got one. False when a record could not be
    decoded or named a program outside the bank (those records are skipped). */
bool decodeBankImage (const std::uint8_t* records, std::array<part_t, kProgramsPerBank>& decoded,
                      std::array<bool, kProgramsPerBank>& named)
{
    bool everyRecordDecoded = true;
    for (std::size_t r = 0; r < kProgramsPerBank; ++r)
    {
        const auto* record = records + r * kProgramDumpSize;
        const auto slot = record[kProgramDumpProgramOffset];
        if (slot >= kProgramsPerBank)
        {
            VESK_LOG (LogDebug, "LocalPresetBank::readFile", "Invalid program number in sysex file");
            everyRecordDecoded = false;
            continue;
        }

        part_t program = decoded[slot];
        if (! unpackProgramDump (record, program, programDumpLength (record[kFormatOffset])))
        {
            everyRecordDecoded = false;
            continue;
        }

        // Only repairs that hold for every model: the poly mode is fitted to the
        // instrument when the program is sent to it.
        programFromDeviceFormat (program);
        repairProgramRanges (program);
        decoded[slot] = program;
        named[slot] = true;
    }
    return everyRecordDecoded;
}

/** Why the bank cannot be written where its file's link leads (a sentence for the user),
    or empty when it is no link or its link leads to a file. */
juce::String unreachableLinkFailure (const std::string& bankName, const std::string& diskPath)
{
    // The bank's own file, by its bytes: a link named like its readable form is another file.
    const auto destination = destinationOfDiskLinks (diskPath);
    if (destination.reached)
        return {};
    return "The bank " + names_in_text::quoted (juce::String::fromUTF8 (bankName.c_str())) + " could not be written: its file is a link to "
         + names_in_text::isolated (BankFolderListing::readableText (destination.target)) + " which cannot be reached";
}

/** What the user is told when a read that no change of theirs asked for found the file
    changed by another program. */
std::string readAgainNotice (const std::string& bankName)
{
    return "The bank file " + names_in_text::quoted (bankName) + " was changed by another program since it was opened; the bank shows the file's "
           "presets as they stand.";
}

std::string nameFieldText (const part_t& program)
{
    // The file is anybody's: its bytes may end inside a character or be no UTF-8 at all.
    return programNameText (program.data() + kProgramNameOffset);
}
} // namespace

//==============================================================================
LocalPresetBank::LocalPresetBank (juce::File bankFile)
    : file (std::move (bankFile)), diskPath (BankFolderListing::nativePathOf (file))
{
}

LocalPresetBank::LocalPresetBank (juce::File readable, std::string path) : file (std::move (readable)), diskPath (std::move (path)) {}

LocalPresetBank::~LocalPresetBank() = default;

juce::File LocalPresetBank::getFile() const
{
    const std::lock_guard<std::mutex> guard (fileLock);
    return file;
}

void LocalPresetBank::setDiskFile (const std::string& newDiskPath)
{
    const std::lock_guard<std::mutex> guard (fileLock);
    file = juce::File (BankFolderListing::readableText (newDiskPath));
    diskPath = newDiskPath;
}

std::string LocalPresetBank::getDiskPath() const
{
    const std::lock_guard<std::mutex> guard (fileLock);
    return diskPath;
}

bool LocalPresetBank::isNamedAsShown() const
{
    const std::lock_guard<std::mutex> guard (fileLock);
    return diskPath == BankFolderListing::nativePathOf (file);
}

std::string LocalPresetBank::getName() const
{
    return getFile().getFileNameWithoutExtension().toStdString();
}

//==============================================================================
juce::MemoryBlock LocalPresetBank::bankFileImage (const std::array<part_t, kProgramsPerBank>& source)
{
    juce::MemoryBlock image (kBankFileSize, false);
    auto* out = static_cast<std::uint8_t*> (image.getData());
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto record = buildProgramDump (kBankFileDeviceId, kBankFileBankNumber, (std::uint8_t) n, source[n]);
        std::copy (record.begin(), record.end(), out + n * kProgramDumpSize);
    }
    return image;
}

void LocalPresetBank::readLocked()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto bankFile = getFile();
    const auto couldNotBeRead = "The bank " + names_in_text::quoted (getName()) + " could not be read: ";

    // What is in memory and not yet in the file must not be read over.
    if (modified && ! needsLoad)
        throw std::runtime_error ("The bank " + names_in_text::quoted (getName()) + " holds changes that could not be written yet");
    if (deleted)
        throw std::runtime_error ("The bank " + names_in_text::quoted (getName()) + " was deleted");

    // The size comes from the file system: a file of another size is never read, however
    // large it is, and is reported once until it changes.
    const auto path = getDiskPath();
    const auto facts = DiskFileFacts::of (path);
    const bool exists = facts.has_value();
    const FileState state { exists ? facts->size : 0, exists ? facts->modified : 0 };
    if (! exists || state.size != (juce::int64) kBankFileSize)
    {
        if (! rejectedState || *rejectedState != state)
        {
            VESK_LOG (LogError, "LocalPresetBank::readFile", "LocalPresetBank file is of an unusual size %db (should be %db)",
                      (int) state.size, (int) kBankFileSize);
            rejectedState = state;
        }
        noteUnreadableLocked();
        throw std::runtime_error (couldNotBeRead + (exists ? "its file is " + std::to_string (state.size) + " bytes long instead of "
                                                              + std::to_string (kBankFileSize)
                                                        : std::string ("its file is missing")));
    }
    rejectedState.reset();

    juce::MemoryBlock data;
    if (! readDiskFile (path, kBankFileSize, data))
    {
        noteUnreadableLocked();
        throw std::runtime_error (couldNotBeRead + "its file could not be opened");
    }

    Programs decoded = programs;
    std::array<bool, kProgramsPerBank> named {};
    const bool everyRecordDecoded = decodeBankImage (static_cast<const std::uint8_t*> (data.getData()), decoded, named);

    // What the listeners were told is compared with what the file holds now: the programs
    // that differ (all of them after a failed read) are told again.
    const bool shownBefore = knownImage.has_value();
    bool everySlotNamed = true;
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        if (toldUnreadable || (shownBefore && (decoded[n] != programs.at (n) || undecoded[n] == named[n])))
            readAgain[n] = true;
        undecoded[n] = ! named[n];
        everySlotNamed = everySlotNamed && named[n];
    }
    if (shownBefore && data != *knownImage)
        changedOutside = true;
    toldUnreadable = false;

    programs = decoded;
    knownImage = std::move (data);
    readOnly = ! (everyRecordDecoded && everySlotNamed);
    modified = false;
    needsLoad = false;

    if (readOnly)
        VESK_LOG (LogError, "LocalPresetBank::readFile", "The bank file %s holds records that could not be read; it is kept read-only",
                  bankFile.getFullPathName().toRawUTF8());
}

juce::String LocalPresetBank::whyNotABankFile (const juce::File& candidate)
{
    if (! candidate.existsAsFile())
        return "it could not be read";

    // Asked of the file system first: a file of another size is never read into memory.
    const auto size = candidate.getSize();
    if (size != (juce::int64) kBankFileSize)
        return "it is " + juce::String (size) + " bytes long instead of " + juce::String ((juce::int64) kBankFileSize);

    juce::MemoryBlock data;
    if (! candidate.loadFileAsData (data) || data.getSize() != kBankFileSize)
        return "it could not be read";

    // The test the reader makes: anything it would keep read-only is no bank to import.
    std::array<part_t, kProgramsPerBank> decoded {};
    std::array<bool, kProgramsPerBank> named {};
    const bool everyRecordDecoded = decodeBankImage (static_cast<const std::uint8_t*> (data.getData()), decoded, named);
    const bool everySlotNamed = std::all_of (named.begin(), named.end(), [] (bool b) { return b; });
    if (! everyRecordDecoded || ! everySlotNamed)
        return "its records do not hold the 128 programs of a bank";

    return {};
}

std::future<void> LocalPresetBank::readFile()
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self] {
        const AfterReading told (*self);
        self->readLocked();
    });
}

std::future<void> LocalPresetBank::load (ProgressCallback)
{
    return readFile();
}

std::future<void> LocalPresetBank::readIfNotRead()
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self] {
        const AfterReading told (*self);
        const std::lock_guard<std::recursive_mutex> io (self->ioLock);
        if (self->deleted)
            throw std::runtime_error ("The bank " + names_in_text::quoted (self->getName()) + " was deleted");
        // Opened again after another program changed or removed the file: the rows show it
        // as it stands (a file that is gone is told as any unreadable one).
        const bool gone = self->knownImage && ! DiskFileFacts::of (self->getDiskPath());
        if (self->needsLoad || (! self->modified && (gone || self->changedSinceKnownLocked())))
        {
            self->needsLoad = true;
            self->readLocked();
        }
    });
}

std::string LocalPresetBank::whyChangesAreRefused()
{
    auto refusal = refusalLocked ("LocalPresetBank::copy", false);
    if (tellWhatWasReadAgain (-1) && refusal.empty())
        tellOutsideChange (readAgainNotice (getName()));
    return refusal;
}

std::future<const part_t&> LocalPresetBank::getPresetData (std::uint8_t program)
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self, program]() -> const part_t& {
        const AfterReading told (*self);
        const std::lock_guard<std::recursive_mutex> io (self->ioLock);
        return self->handedOutCopyLocked (program);
    });
}

const part_t& LocalPresetBank::handedOutCopyLocked (std::uint8_t program)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto& current = programAsFileHoldsItLocked (program);

    // The reader gets the reference once the lock is gone (a copy continuation reads it on
    // the message thread while a reload may run): it refers to a copy that never changes
    // and lives as long as the bank. A new copy is made only after the program changed.
    auto& copies = handedOut.get().at (program);
    if (copies.empty() || *copies.back() != current)
        copies.push_back (std::make_unique<const part_t> (current));
    return *copies.back();
}

const part_t& LocalPresetBank::programAsFileHoldsItLocked (std::uint8_t program)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    // A deleted bank serves what it held; nothing else may take its place.
    if (! deleted && ! needsLoad && knownImage)
    {
        // Looked at as an edit looks: a program copied or played out of the bank is the
        // one its file holds now, not the one read before another program rewrote it.
        const auto current = currentImageOf (getDiskPath());
        if (current != knownImage)
        {
            // What waits to be written is not read over, nor served as the file's.
            if (modified)
                throw std::runtime_error ("The bank " + names_in_text::quoted (getName()) + " was changed by another program while changes of its own wait "
                                          "to be written; its preset was not read.");
            // Gone or changed: read again, which says what became of the file.
            needsLoad = true;
        }
    }
    return programLocked (program);
}

const part_t& LocalPresetBank::programLocked (std::uint8_t program)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    if (needsLoad)
        readLocked();

    if (undecoded.at (program))
        throw std::runtime_error ("Program " + std::to_string (program + 1) + " of the bank " + names_in_text::quoted (getName())
                                  + " could not be read from its file");
    return programs.at (program);
}

PresetBank::Programs LocalPresetBank::programsInMemory()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    return programs;
}

void LocalPresetBank::replaceProgramsInMemory (const Programs& replacement)
{
    // From here until the next write the image is the bank's: no read takes it back
    // from the file meanwhile.
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    programs = replacement;
    undecoded.fill (false);
    modified = true;
    needsLoad = false;
}

void LocalPresetBank::revertUnsavedCopy (const Programs& before, const Programs&)
{
    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        if (! modified)
            return; // a later change wrote the whole image: the file holds the copy

        // What the bank had until the next read, which takes the file again.
        programs = before;
        modified = false;
        needsLoad = true;
    }

    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        notifyPresetChanged ((std::uint8_t) n);
}

void LocalPresetBank::markNeedsSync()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    if (! modified)
        needsLoad = true;
}

//==============================================================================
bool LocalPresetBank::writeLocked (juce::String& failure, bool keepOutsideChanges)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto bankFile = getFile();

    if (deleted)
    {
        failure = "The bank file " + names_in_text::isolated (bankFile.getFullPathName()) + " was deleted; it is not made again";
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    if (readOnly)
    {
        failure = "The bank file " + names_in_text::isolated (bankFile.getFullPathName()) + " holds programs that could not be read; it is not replaced";
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    // A link whose target is away (a drive not mounted, a synchronised folder being moved)
    // keeps its place; the user hears where it leads.
    if (const auto unreachable = unreachableLinkFailure (getName(), getDiskPath()); unreachable.isNotEmpty())
    {
        failure = unreachable;
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    // A file this bank read or wrote and that is gone now was deleted or moved by someone
    // else: it is not made again behind their back.
    const auto path = getDiskPath();
    if (knownImage && ! DiskFileFacts::of (path))
    {
        failure = "The bank file " + names_in_text::isolated (bankFile.getFullPathName()) + " is gone: another program deleted or moved it; it is not made again";
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    // Looked at again at the last moment: what another program wrote meanwhile is kept.
    bool changedMeanwhile = false;
    const auto stillAsKnown = [this, &path, &changedMeanwhile, keepOutsideChanges] {
        if (keepOutsideChanges && knownImage && currentImageOf (path) != knownImage)
            changedMeanwhile = true;
        return ! changedMeanwhile;
    };

    const auto image = bankFileImage (programs);
    // Whatever bytes its name holds: the file is reached as it is named.
    const bool replaced = replaceDiskFileAtomically (
        path, [&image] (juce::OutputStream& out) { return out.write (image.getData(), image.getSize()); },
        [&stillAsKnown] (const std::string&) { return stillAsKnown(); });
    if (! replaced)
    {
        failure = "The bank file " + names_in_text::isolated (bankFile.getFullPathName())
                + (changedMeanwhile ? " was changed by another program while it was being written; it is kept as that program left it"
                                    : " could not be written");
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    knownImage = image;
    modified = false;
    return true;
}

std::future<void> LocalPresetBank::writeFile()
{
    juce::String failure;
    if (! writeLocked (failure, true))
    {
        modified = true; // still waiting to reach the file
        return failedFuture<void> (failure);
    }

    std::promise<void> written;
    written.set_value();
    return written.get_future();
}

std::future<void> LocalPresetBank::save (ProgressCallback)
{
    return writeFile();
}

std::string LocalPresetBank::refusalLocked (const char* caller, bool beforeOneChange)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    std::string refusal;
    bool caughtUp = false; // the file was read again because another program changed it
    if (deleted)
    {
        refusal = "The bank " + names_in_text::quoted (getName()) + " was deleted; nothing was changed.";
    }
    else
    {
        try
        {
            if (needsLoad)
                readLocked();
            else if (beforeOneChange)
                refusal = catchUpWithFileLocked (caughtUp);
            else if (! modified && changedSinceKnownLocked())
            {
                // A whole copy replaces every program: only whether it may is looked at again.
                caughtUp = true;
                needsLoad = true;
                readLocked();
            }
        }
        catch (const std::exception& e)
        {
            refusal = std::string (e.what()) + "; nothing was changed.";
        }
    }

    // Decided by what the file holds now, which was just looked at.
    if (refusal.empty() && readOnly)
        refusal = "The bank " + names_in_text::quoted (getName()) + (caughtUp ? " was changed by another program and now holds" : " holds")
                + " programs that could not be read; nothing was changed, so that they are kept.";

    if (! refusal.empty())
        VESK_LOG (LogError, caller, "%s", refusal.c_str());
    return refusal;
}

bool LocalPresetBank::changedSinceKnownLocked()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    if (! knownImage)
        return false;
    const auto current = currentImageOf (getDiskPath());
    return current && *current != *knownImage;
}

std::string LocalPresetBank::catchUpWithFileLocked (bool& readAgainNow)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    if (! knownImage)
        return {};

    // A link that leads nowhere is told by the write, with where it leads.
    if (unreachableLinkFailure (getName(), getDiskPath()).isNotEmpty())
        return {};

    const auto current = currentImageOf (getDiskPath());
    if (! current)
        return "The bank " + names_in_text::quoted (getName()) + " could not be changed: its file is gone (another program deleted or moved it); nothing was changed.";
    if (*current == *knownImage)
        return {};

    // Another program wrote the file since: the change goes onto what it holds now.
    if (modified)
        return "The bank " + names_in_text::quoted (getName()) + " was changed by another program while changes of its own wait to be written; nothing was changed.";

    needsLoad = true;
    readAgainNow = true;
    readLocked();
    return {};
}

void LocalPresetBank::noteUnreadableLocked()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    // What memory holds is no longer what the file holds: every use reads the file again.
    needsLoad = true;
    // Told once: the rows asking again read the file again, and fail again.
    if (toldUnreadable)
        return;
    toldUnreadable = true;
    if (knownImage) // else nothing was shown: the rows asking failed already
        readAgain.fill (true);
}

bool LocalPresetBank::tellWhatWasReadAgain (int told)
{
    std::vector<std::uint8_t> again;
    bool outside = false;
    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            if (std::exchange (readAgain[n], false) && (int) n != told)
                again.push_back ((std::uint8_t) n);
        outside = std::exchange (changedOutside, false);
    }

    for (const auto n : again)
        notifyPresetChanged (n);
    return outside;
}

void LocalPresetBank::tellOutsideChange (const std::string& notice)
{
    VESK_LOG (LogWarning, "LocalPresetBank::changeProgram", "%s", notice.c_str());
    notifyChangedOutside (notice);
}

void LocalPresetBank::tellWhatWasReadAgain()
{
    if (tellWhatWasReadAgain (-1))
        tellOutsideChange (readAgainNotice (getName()));
}

LocalPresetBank::AfterReading::~AfterReading()
{
    try
    {
        bank.tellWhatWasReadAgain();
    }
    catch (...)
    {
        // Only posting can fail here, and the rows are asked again at the next read.
    }
}

template <typename Change>
std::future<void> LocalPresetBank::changeProgram (std::uint8_t program, const char* caller, Change&& change)
{
    std::string refusal;
    std::optional<part_t> declined; // what the program held when the change declined it
    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        refusal = refusalLocked (caller, true);
        if (refusal.empty())
        {
            const auto before = programs.at (program);
            const bool wasModified = modified;
            if constexpr (std::is_same_v<decltype (change (programs.at (program))), bool>)
            {
                if (! change (programs.at (program)))
                    declined = before;
            }
            else
            {
                change (programs.at (program));
            }
            if (! declined)
                modified = true;

            juce::String failure;
            if (! declined && ! writeLocked (failure, true))
            {
                // The bank shows what its file holds: a change that could not be stored is undone.
                programs.at (program) = before;
                modified = wasModified;
                const auto unreachable = unreachableLinkFailure (getName(), getDiskPath());
                const auto now = currentImageOf (getDiskPath());
                if (unreachable.isNotEmpty())
                    refusal = unreachable.toStdString();
                else if (knownImage && now != knownImage)
                    refusal = failure.toStdString() + "; nothing was changed."; // written or deleted meanwhile
                else
                    refusal = "The bank " + names_in_text::quoted (getName()) + " could not be written to its file; nothing was changed.";
            }
        }
    }

    // What was read again is shown as the file holds it, whatever became of the change;
    // a refusal says itself what became of it.
    const bool changedOutsideBefore = tellWhatWasReadAgain (declined ? -1 : program);

    // Whoever asked asks the user again, naming what the program holds now.
    if (declined)
    {
        std::promise<void> notAsShown;
        notAsShown.set_exception (std::make_exception_ptr (NotAsShown (*declined)));
        return notAsShown.get_future();
    }

    if (! refusal.empty())
    {
        notifyPresetChangeFailed (program, refusal);
        std::promise<void> refused;
        refused.set_exception (std::make_exception_ptr (ChangeFailed (refusal)));
        return refused.get_future();
    }

    notifyPresetChanged (program);
    if (changedOutsideBefore)
        tellOutsideChange ("The bank file " + names_in_text::quoted (getName()) + " was changed by another program since it was opened. Your change was made to "
                           "what the file holds now, and the bank shows the file's presets as they stand.");
    return doneFuture();
}

void LocalPresetBank::setPresetData (std::uint8_t program, const part_t& data)
{
    writePresetData (program, data); // a failure is told to the listeners
}

std::future<void> LocalPresetBank::writePresetData (std::uint8_t program, const part_t& data)
{
    return changeProgram (program, "LocalPresetBank::setPresetData", [&data] (part_t& p) { p = data; });
}

std::future<void> LocalPresetBank::replaceProgramIfStill (std::uint8_t program, const part_t& shown, const part_t& data)
{
    // Decided before changeProgram returns.
    const auto outcome = changeProgram (program, "LocalPresetBank::replaceProgramIfStill", [&shown, &data] (part_t& p) {
                             if (p != shown)
                                 return false;
                             p = data;
                             return true;
                         }).share();
    std::promise<void> result;
    try
    {
        outcome.get();
        result.set_value();
    }
    catch (const NotAsShown&)
    {
        // Nothing was replaced: the sound played from the program is still its own.
        result.set_exception (std::current_exception());
        return result.get_future();
    }
    catch (...)
    {
        result.set_exception (std::current_exception());
    }
    forgetSoundFrom (program); // as replaceProgram does
    return result.get_future();
}

void LocalPresetBank::setPresetName (std::uint8_t program, std::string name)
{
    changeProgram (program, "LocalPresetBank::setPresetName", [&name] (part_t& p) { setProgramName (name, p); });
}

void LocalPresetBank::setPresetCategory (std::uint8_t program, std::uint8_t category)
{
    changeProgram (program, "LocalPresetBank::setPresetCategory", [category] (part_t& p) { p[kCategoryOffset] = category; });
}

// The field is read under the bank's lock, on a worker: a change of the same program
// may be under way on another thread.
std::future<std::string> LocalPresetBank::getPresetName (std::uint8_t program)
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self, program] {
        const AfterReading told (*self);
        const std::lock_guard<std::recursive_mutex> io (self->ioLock);
        return nameFieldText (self->programLocked (program));
    });
}

std::future<unsigned char> LocalPresetBank::getPresetCategory (std::uint8_t program)
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self, program] {
        const AfterReading told (*self);
        const std::lock_guard<std::recursive_mutex> io (self->ioLock);
        return (unsigned char) self->programLocked (program)[kCategoryOffset];
    });
}

//==============================================================================
void LocalPresetBank::rename (std::string requested)
{
    if (requested.empty())
        requested = kUntitledName;
    if (requested == getName())
        return;

    bool moved = false;
    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        // The folder as the file system names it: one whose name is not UTF-8 is reached
        // by its own bytes, never by the readable form shown.
        const auto currentOnDisk = getDiskPath();
        const auto folderOnDisk = std::filesystem::path (currentOnDisk).parent_path().native();
        // The bank's own file takes no name from itself: "Plain" may become "PLAIN", and a
        // name typed in another composition is the typed one. Every other file still counts.
        auto names = readableNamesOf (everyFileBelow (_localBankDirectory()), currentOnDisk);
        addNamesIn (folderOnDisk, names, currentOnDisk);

        const auto unique = uniqueIn (names, folderOnDisk, legalBankName (requested), currentOnDisk);
        const auto target = (std::filesystem::path (folderOnDisk) / (unique + kBankExtension).toStdString()).native();
        const bool inPlace = target == currentOnDisk; // the typed name's legal form is the name it has
        std::error_code notSame;
        const bool sameFile = ! inPlace && std::filesystem::equivalent (target, currentOnDisk, notSame) && ! notSame;
        moved = ! deleted && unique.isNotEmpty() && std::filesystem::path (target).parent_path() == folderOnDisk
                && (inPlace
                    || (sameFile ? moveDiskFileToItsOwnNameInOtherLetters (currentOnDisk, target)
                                 : moveDiskFileWithoutReplacing (currentOnDisk, target)));
        if (moved && ! inPlace)
        {
            bankFilesChanged();
            auto& registry = BankRegistry::get();
            const std::lock_guard<std::mutex> guard (registry.lock);
            registry.banks.erase (BankFolderListing::realPathOf (currentOnDisk));
            registry.banks[BankFolderListing::realPathOf (target)] = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
            setDiskFile (target);
        }
    }

    if (! moved)
    {
        VESK_LOG (LogError, "LocalPresetBank::rename", "Failed to rename the bank file %s to '%s'",
                  getFile().getFullPathName().toRawUTF8(), requested.c_str());
        // Whoever shows the typed name shows the real one again.
        const auto keptName = getName();
        listeners.call ([this, &keptName] (Listener& l) { l.bankRenamed (this, keptName); });
        throw std::runtime_error ("The bank " + names_in_text::quoted (keptName) + " could not be renamed to " + names_in_text::quoted (requested) + "; it keeps its name.");
    }

    const auto finalName = getName();
    listeners.call ([this, &finalName] (Listener& l) { l.bankRenamed (this, finalName); });
}

std::optional<LocalPresetBank::Sighting> LocalPresetBank::sightFile() const
{
    const auto path = getDiskPath();
    const auto facts = DiskFileFacts::of (path);
    if (! facts)
        return std::nullopt;
    Sighting seen { facts->size, facts->modified, {} };
    if (facts->size == (juce::int64) kBankFileSize && ! readDiskFile (path, kBankFileSize, seen.content))
        seen.content.reset();
    return seen;
}

void LocalPresetBank::checkStillAsSighted (const std::optional<Sighting>& seen)
{
    const AfterReading told (*this); // what a read finds is told once the lock is released
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto now = sightFile();
    if (now.has_value() != seen.has_value() || (now && ! seen->stillHolds (*now)))
        throw std::runtime_error ("The bank file " + names_in_text::quoted (getName()) + " was changed by another program since it was shown");
    if (! now || now->content.isEmpty())
        return; // no bank file to replace: the write says why

    // The write compares the file with what the bank knows of it: that must be what was seen.
    if (! modified && knownImage != now->content)
    {
        needsLoad = true;
        readLocked();
    }
    if (knownImage != now->content)
        throw std::runtime_error ("The bank " + names_in_text::quoted (getName()) + " holds changes that could not be written yet");
}

std::optional<LocalPresetBank::Sighting> LocalPresetBank::glanceAtFile() const
{
    const auto facts = DiskFileFacts::of (getDiskPath());
    if (! facts)
        return std::nullopt;
    return Sighting { facts->size, facts->modified, {} };
}

bool LocalPresetBank::Sighting::stillHolds (const Sighting& now) const
{
    if (size != now.size)
        return false;
    if (! content.isEmpty() || ! now.content.isEmpty())
        return content == now.content;
    return modified == now.modified;
}

bool LocalPresetBank::deleteFile()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto bankFile = getFile();
    const auto onDisk = getDiskPath();
    const auto key = BankFolderListing::realPathOf (onDisk);
    if (isNamedAsShown())
    {
        if (! bankFile.deleteFile())
            return false;
    }
    else
    {
        // A name that is not UTF-8 is reached by its own bytes.
        std::error_code failed;
        std::filesystem::remove (std::filesystem::path (onDisk), failed);
        if (failed)
            return false;
    }
    // A handle still held must not make the file again; a new file by this name is
    // another bank.
    markDeleted();
    bankFilesChanged();

    auto& registry = BankRegistry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);
    const auto entry = registry.banks.find (key);
    if (entry != registry.banks.end() && entry->second.lock().get() == this)
        registry.banks.erase (entry);
    return true;
}

void LocalPresetBank::markDeleted()
{
    deleted = true;
    forgetSoundFrom();
}

//==============================================================================
bool LocalPresetBank::nameKeeps (juce::juce_wchar c) noexcept
{
    // The characters juce::File::createLegalFileName removes, and control characters.
    const char* const refused = "\"#@,;:<>*^|?\\/";
    return c >= 0x20 && c != 0x7F && ! (c < 0x80 && std::strchr (refused, (int) c) != nullptr);
}

juce::String LocalPresetBank::keptNamePart (const juce::String& text, int charactersTaken, int bytesTaken)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! nameKeeps (c))
            continue;
        const auto bytes = (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (charactersTaken + 1 > longestName || bytesTaken + bytes > longestNameBytes)
            break;
        kept += juce::String::charToString (c);
        ++charactersTaken;
        bytesTaken += bytes;
    }
    return kept;
}

juce::String LocalPresetBank::nameForEditing (const juce::String& name)
{
    return keptNamePart (names_in_text::editable (name));
}

juce::String LocalPresetBank::legalBankName (const juce::String& requested)
{
    auto name = keptNamePart (requested);
    if (name.endsWithIgnoreCase (kBankExtension))
        name = name.dropLastCharacters ((int) std::strlen (kBankExtension));

    // Leading full stops would hide the file; trailing ones and blanks are lost on some systems.
    name = name.trim();
    while (name.startsWithChar ('.') || name.endsWithChar ('.'))
        name = (name.startsWithChar ('.') ? name.substring (1) : name.dropLastCharacters (1)).trim();

    return name.isEmpty() ? juce::String (kUntitledName) : name;
}

std::string LocalPresetBank::uniqueBankName (std::string name)
{
    const auto folder = _localBankDirectory();
    return uniqueIn (readableNamesOf (everyFileBelow (folder)), BankFolderListing::nativePathOf (folder), legalBankName (name)).toStdString();
}

juce::File LocalPresetBank::bankFolderPlace()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (kVendorFolderName).getChildFile (kBankFolderName);
}

juce::File LocalPresetBank::_localBankDirectory()
{
    // Asked at every look of a library page's poll: a fault is logged when it appears, not
    // at every look while it lasts (whoever needs the folder tells the user why it failed).
    static std::mutex faultLock;
    static std::string faultyFolder; // guarded by faultLock: the folder whose fault was logged last
    const auto folder = bankFolderPlace();
    const auto path = folder.getFullPathName().toStdString();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        const std::lock_guard<std::mutex> guard (faultLock);
        if (std::exchange (faultyFolder, path) != path)
            VESK_LOG (LogError, "LocalPresetBank::_localBankDirectory", "Failed to get a directory in which to store LocalPresetBank files");
        return {};
    }
    const std::lock_guard<std::mutex> guard (faultLock);
    faultyFolder.clear();
    return folder;
}

std::shared_ptr<LocalPresetBank> LocalPresetBank::forFile (const juce::File& bankFile)
{
    auto& registry = BankRegistry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);

    registry.forgetGoneBanksNowAndThen();
    auto& slot = registry.banks[realPathOf (bankFile)];
    if (auto existing = slot.lock(); existing != nullptr && ! existing->deleted)
        return existing;

    auto made = std::make_shared<LocalPresetBank> (bankFile);
    slot = made;
    return made;
}

std::shared_ptr<LocalPresetBank> LocalPresetBank::forNewFile (const juce::File& bankFile)
{
    auto& registry = BankRegistry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);

    // The file was just made where none was, so a bank still kept for this name belongs
    // to one that is gone: it refuses every change from now on, and what it held is
    // never shown as the new file's.
    bankFilesChanged();
    auto& slot = registry.banks[realPathOf (bankFile)];
    if (auto previous = slot.lock())
        previous->markDeleted();

    auto made = std::make_shared<LocalPresetBank> (bankFile);
    slot = made;
    return made;
}

int LocalPresetBank::compareBankNames (const juce::String& a, const juce::String& b)
{
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    int zerosFirst = 0; // equal numbers: the one written with fewer leading zeros first

    while (! p.isEmpty() && ! q.isEmpty())
    {
        if (isDigit (*p) && isDigit (*q))
        {
            int zerosP = 0, zerosQ = 0;
            for (; *p == '0'; ++p) ++zerosP;
            for (; *q == '0'; ++q) ++zerosQ;

            // The runs are compared where they stand: no copy of any digit is made.
            int lengthP = 0, lengthQ = 0;
            for (auto r = p; isDigit (*r); ++r) ++lengthP;
            for (auto r = q; isDigit (*r); ++r) ++lengthQ;

            // Without leading zeros, the longer run is the larger number.
            if (lengthP != lengthQ)
                return lengthP < lengthQ ? -1 : 1;
            for (int i = 0; i < lengthP; ++i, ++p, ++q)
                if (*p != *q)
                    return *p < *q ? -1 : 1;
            if (zerosFirst == 0 && zerosP != zerosQ)
                zerosFirst = zerosP < zerosQ ? -1 : 1;
            continue;
        }

        const auto c = juce::CharacterFunctions::toLowerCase (p.getAndAdvance());
        const auto d = juce::CharacterFunctions::toLowerCase (q.getAndAdvance());
        if (c != d)
            return c < d ? -1 : 1;
    }

    if (p.isEmpty() != q.isEmpty())
        return p.isEmpty() ? -1 : 1;
    if (zerosFirst != 0)
        return zerosFirst;
    return a.compare (b); // names that differ only in letter case still have one order
}

int LocalPresetBank::timesListed()
{
    auto& listing = BankListing::get();
    const std::lock_guard<std::mutex> guard (listing.lock);
    return listing.walks;
}

void LocalPresetBank::forgetListing()
{
    auto& listing = BankListing::get();
    const std::lock_guard<std::mutex> guard (listing.lock);
    listing.listed = false;
    listing.files.clear();
    listing.banks.clear();
    listing.tellingApart.clear();
}

juce::String LocalPresetBank::nameTellingApart (const PresetBank& bank)
{
    const auto name = juce::String::fromUTF8 (bank.getName().c_str());
    const auto* local = dynamic_cast<const LocalPresetBank*> (&bank);
    if (local == nullptr)
        return name;

    auto& listing = BankListing::get();
    const std::lock_guard<std::mutex> guard (listing.lock);
    const auto told = listing.tellingApart.find (local->getDiskPath());
    // A name that draws nothing keeps the code points it is shown by before what tells it apart.
    return told == listing.tellingApart.end() ? name : names_in_text::shown (name) + " (" + told->second + ")";
}

bool LocalPresetBank::listingStillHolds()
{
    auto& listing = BankListing::get();
    const std::lock_guard<std::mutex> guard (listing.lock);
    return listing.stillHolds (BankFolderListing::nativePathOf (_localBankDirectory()));
}

std::vector<std::shared_ptr<LocalPresetBank>> LocalPresetBank::listBanks()
{
    auto& listing = BankListing::get();
    const std::lock_guard<std::mutex> guard (listing.lock);

    const auto folder = _localBankDirectory();
    const auto folderPath = BankFolderListing::nativePathOf (folder);
    if (! listing.stillHolds (folderPath))
    {
        const auto generation = BankListing::changes().load();
        const auto startedAt = nowInFileTime();
        auto walk = BankFolderListing::walk (folder);
        ++listing.walks;

        // The folder's own order is no order at all: a new bank would land anywhere.
        auto& files = walk.files;
        std::vector<std::size_t> order (files.size());
        std::iota (order.begin(), order.end(), std::size_t { 0 });
        std::vector<juce::String> paths;
        paths.reserve (files.size());
        for (const auto& f : files)
            paths.push_back (f.readable.getFullPathName());
        std::sort (order.begin(), order.end(), [&] (std::size_t x, std::size_t y) {
            if (const int byName = compareBankNames (files[x].name, files[y].name); byName != 0)
                return byName < 0;
            if (const int byPath = compareBankNames (paths[x], paths[y]); byPath != 0)
                return byPath < 0;
            return files[x].diskPath < files[y].diskPath; // readable forms alike: the bytes decide
        });

        listing.files.clear();
        listing.files.reserve (files.size());
        for (const auto index : order)
            listing.files.push_back (std::move (files[index]));
        listing.banks.assign (listing.files.size(), {});
        listing.folder = folderPath;
        listing.folders = std::move (walk.folders);
        listing.tellingApart = whatTellsApart (listing.files, folder);
        listing.generation = generation;
        listing.listed = true;
        listing.unsure = std::any_of (listing.folders.begin(), listing.folders.end(), [startedAt] (const auto& entry) {
            return entry.second == BankFolderListing::kUnknownChangeTime || entry.second > startedAt - kChangeTimeMarginNanoseconds;
        });
    }

    std::vector<std::shared_ptr<LocalPresetBank>> banks;
    banks.reserve (listing.files.size());
    auto& registry = BankRegistry::get();
    const std::lock_guard<std::mutex> registryGuard (registry.lock);
    registry.forgetGoneBanksNowAndThen();
    for (std::size_t n = 0; n < listing.files.size(); ++n)
    {
        auto bank = listing.banks[n].lock();
        if (bank == nullptr || bank->deleted)
        {
            const auto& f = listing.files[n];
            auto& slot = registry.banks[f.realPath];
            bank = slot.lock();
            if (bank == nullptr || bank->deleted)
            {
                bank = std::make_shared<LocalPresetBank> (f.readable, f.diskPath);
                slot = bank;
            }
            listing.banks[n] = bank;
        }
        banks.push_back (std::move (bank));
    }
    return banks;
}

juce::File LocalPresetBank::reserveNewBankFile (const juce::String& requested,
                                                const std::function<bool (const juce::File&)>& createExclusively)
{
    const auto folder = _localBankDirectory();
    if (folder == juce::File())
        return {};

    const auto legal = legalBankName (requested);
    juce::StringArray lost; // names another process took first, seen by a listing or not
    for (int attempt = 0; attempt < kMostNewFileAttempts; ++attempt)
    {
        auto names = readableNamesOf (everyFileBelow (folder));
        names.addArray (lost);
        const auto unique = uniqueIn (names, BankFolderListing::nativePathOf (folder), legal);
        if (unique.isEmpty())
            return {};

        const auto target = folder.getChildFile (unique + kBankExtension);
        // A name from outside must not lead anywhere but straight into the bank folder.
        if (target.getParentDirectory() != folder)
            return {};

        if (createExclusively (target))
            return target;
        if (! target.exists())
            return {}; // not a lost race: the folder refuses new files
        lost.add (target.getFileName());
    }

    VESK_LOG (LogError, "LocalPresetBank::reserveNewBankFile", "Gave up making a new bank file for '%s': %d names were taken as they were made",
              requested.toRawUTF8(), kMostNewFileAttempts);
    return {};
}

void LocalPresetBank::createBank (std::string name, std::function<void (std::shared_ptr<LocalPresetBank>)> onCreated)
{
    auto deliver = [onCreated = std::move (onCreated)] (std::shared_ptr<LocalPresetBank> bank) {
        if (onCreated)
            juce::MessageManager::callAsync ([onCreated, bank] { onCreated (bank); });
    };

    const auto target = reserveNewBankFile (name, createNewFileExclusively);
    if (target == juce::File())
    {
        VESK_LOG (LogError, "LocalPresetBank::createBank", "Failed to create an syx file for LocalPresetBank '%s'", name.c_str());
        deliver (nullptr);
        return;
    }

    auto bank = forNewFile (target);
    juce::String failure;
    bool written = false;
    {
        const std::lock_guard<std::recursive_mutex> io (bank->ioLock);
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            bank->programs[n] = defaultProgram();
        bank->modified = true;
        written = bank->writeLocked (failure);
    }

    if (! written)
    {
        target.deleteFile(); // only the empty file this call made
        deliver (nullptr);
        return;
    }
    deliver (bank);
}

std::shared_ptr<LocalPresetBank> LocalPresetBank::createBank (juce::File source, std::string name)
{
    juce::MemoryBlock content;
    const bool readable = source.existsAsFile() && source.loadFileAsData (content);
    const auto target = readable ? reserveNewBankFile (name, createNewFileExclusively) : juce::File();

    if (target == juce::File() || ! replaceFileAtomically (target, content.getData(), content.getSize()))
    {
        if (target != juce::File())
            target.deleteFile(); // only the empty file this call made
        VESK_LOG (LogError, "LocalPresetBank::createBank", "Failed to copy an syx file for LocalPresetBank '%s'",
                  legalBankName (name).toRawUTF8());
        return nullptr;
    }

    return forNewFile (target);
}
