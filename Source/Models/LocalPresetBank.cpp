#include "LocalPresetBank.h"

#include "Continuation.h"
#include "Logging.h"
#include "Preset.h"
#include "ProgramData.h"
#include "SafeFileWriting.h"
#include "SysexMessages.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace
{
const char* const kVendorFolderName = "VESK12";
const char* const kBankFolderName = "banks";
const char* const kBankExtension = ".syx";
const char* const kUntitledName = "untitled";
const char* const kTemporaryMarker = "_temp"; // juce::TemporaryFile names its hidden files so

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

/** The bank of each file: one object per file, for as long as anybody holds it. */
struct BankRegistry
{
    std::mutex lock;
    std::map<juce::String, std::weak_ptr<LocalPresetBank>> banks;

    static BankRegistry& get()
    {
        static BankRegistry registry;
        return registry;
    }
};

/** A hidden file left by a write that was cut off: it is not a bank of its own. */
bool isLeftOverTemporary (const juce::File& file)
{
    const auto name = file.getFileName();
    return name.startsWithChar ('.') && file.getFileNameWithoutExtension().contains (kTemporaryMarker);
}

juce::Array<juce::File> everyFileBelow (const juce::File& folder)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return {};
    return folder.findChildFiles (juce::File::findFiles, true, "*");
}

bool nameIsTaken (const juce::Array<juce::File>& existing, const juce::File& folder, const juce::String& candidate)
{
    if (folder.getChildFile (candidate + kBankExtension).exists())
        return true;

    for (const auto& f : existing)
        if (f.getFileNameWithoutExtension().equalsIgnoreCase (candidate)
            || f.getFileName().equalsIgnoreCase (candidate + kBankExtension))
            return true;
    return false;
}

juce::String uniqueIn (const juce::Array<juce::File>& existing, const juce::File& folder, const juce::String& legal)
{
    for (int i = 0; i < kMaximumUniqueSuffix; ++i)
    {
        const auto candidate = i == 0 ? legal : legal + juce::String (i);
        if (! nameIsTaken (existing, folder, candidate))
            return candidate;
    }
    return {};
}

/** Takes a new, unique bank file name in the bank folder and creates the file empty, so
    that nobody else can take it; an empty file when that is impossible. */
juce::File reserveNewBankFile (const juce::String& requested)
{
    const auto folder = LocalPresetBank::_localBankDirectory();
    if (folder == juce::File())
        return {};

    const auto legal = LocalPresetBank::legalBankName (requested);
    for (int attempt = 0; attempt < kMaximumUniqueSuffix; ++attempt)
    {
        const auto unique = uniqueIn (everyFileBelow (folder), folder, legal);
        if (unique.isEmpty())
            return {};

        const auto target = folder.getChildFile (unique + kBankExtension);
        // A name from outside must not lead anywhere but straight into the bank folder.
        if (target.getParentDirectory() != folder)
            return {};

        if (createNewFileExclusively (target))
            return target;
        if (! target.exists())
            return {}; // not a lost race: the folder refuses new files
    }
    return {};
}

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

std::string nameFieldText (const part_t& program)
{
    const auto* field = program.data() + kProgramNameOffset;
    return std::string (reinterpret_cast<const char*> (field), programNameLength (field));
}
} // namespace

//==============================================================================
LocalPresetBank::LocalPresetBank (juce::File bankFile) : file (std::move (bankFile)) {}

LocalPresetBank::~LocalPresetBank() = default;

juce::File LocalPresetBank::getFile() const
{
    const std::lock_guard<std::mutex> guard (fileLock);
    return file;
}

void LocalPresetBank::setFile (const juce::File& newFile)
{
    const std::lock_guard<std::mutex> guard (fileLock);
    file = newFile;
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

    // What is in memory and not yet in the file must not be read over.
    if (modified && ! needsLoad)
        throw std::runtime_error ("The bank '" + getName() + "' holds changes that could not be written yet");

    juce::MemoryBlock data;
    if (bankFile.existsAsFile() && ! bankFile.loadFileAsData (data))
        throw std::runtime_error ("The bank file " + bankFile.getFullPathName().toStdString() + " could not be read");

    if (data.getSize() != kBankFileSize)
    {
        VESK_LOG (LogError, "LocalPresetBank::readFile", "LocalPresetBank file is of an unusual size %db (should be %db)",
                  (int) data.getSize(), (int) kBankFileSize);
        throw std::runtime_error ("The bank file " + bankFile.getFullPathName().toStdString() + " is "
                                  + std::to_string (data.getSize()) + " bytes long instead of "
                                  + std::to_string (kBankFileSize));
    }

    auto decoded = programs;
    std::array<bool, kProgramsPerBank> named {};
    const bool everyRecordDecoded = decodeBankImage (static_cast<const std::uint8_t*> (data.getData()), decoded, named);

    bool everySlotNamed = true;
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        undecoded[n] = ! named[n];
        everySlotNamed = everySlotNamed && named[n];
    }

    programs = decoded;
    readOnly = ! (everyRecordDecoded && everySlotNamed);
    modified = false;
    needsLoad = false;

    if (readOnly)
        VESK_LOG (LogError, "LocalPresetBank::readFile", "The bank file %s holds records that could not be read; it is kept read-only",
                  bankFile.getFullPathName().toRawUTF8());
}

juce::String LocalPresetBank::whyNotABankFile (const juce::File& candidate)
{
    juce::MemoryBlock data;
    if (! candidate.existsAsFile() || ! candidate.loadFileAsData (data))
        return "it could not be read";

    if (data.getSize() != kBankFileSize)
        return "it is " + juce::String ((juce::int64) data.getSize()) + " bytes long instead of "
               + juce::String ((juce::int64) kBankFileSize);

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
    return std::async (std::launch::async, [self] { self->readLocked(); });
}

std::future<void> LocalPresetBank::load (ProgressCallback)
{
    return readFile();
}

std::future<const part_t&> LocalPresetBank::getPresetData (std::uint8_t program)
{
    auto self = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
    return std::async (std::launch::async, [self, program]() -> const part_t& {
        const std::lock_guard<std::recursive_mutex> io (self->ioLock);
        if (self->needsLoad)
            self->readLocked();

        if (self->undecoded.at (program))
            throw std::runtime_error ("Program " + std::to_string (program + 1) + " of the bank '" + self->getName()
                                      + "' could not be read from its file");
        return self->programs.at (program);
    });
}

//==============================================================================
bool LocalPresetBank::writeLocked (juce::String& failure)
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    const auto bankFile = getFile();

    if (readOnly)
    {
        failure = "The bank file " + bankFile.getFullPathName() + " holds programs that could not be read; it is not replaced";
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    const auto image = bankFileImage (programs);
    if (! replaceFileAtomically (bankFile, image.getData(), image.getSize()))
    {
        failure = "The bank file " + bankFile.getFullPathName() + " could not be written";
        VESK_LOG (LogError, "LocalPresetBank::writeFile", "%s", failure.toRawUTF8());
        return false;
    }

    modified = false;
    return true;
}

std::future<void> LocalPresetBank::writeFile()
{
    juce::String failure;
    if (! writeLocked (failure))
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

bool LocalPresetBank::prepareForChangeLocked (const char* caller)
{
    try
    {
        if (needsLoad)
            readLocked();
    }
    catch (const std::exception& e)
    {
        VESK_LOG (LogError, caller, "Nothing was changed: %s", e.what());
        return false;
    }

    if (readOnly)
    {
        VESK_LOG (LogError, caller, "Nothing was changed: the bank file %s holds programs that could not be read",
                  getFile().getFullPathName().toRawUTF8());
        return false;
    }
    return true;
}

template <typename Change>
void LocalPresetBank::changeProgram (std::uint8_t program, const char* caller, Change&& change)
{
    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        if (! prepareForChangeLocked (caller))
            return;

        change (programs.at (program));
        modified = true;
        juce::String failure;
        writeLocked (failure); // logged there; the bank stays modified
    }
    notifyPresetChanged (program);
}

void LocalPresetBank::setPresetData (std::uint8_t program, const part_t& data)
{
    changeProgram (program, "LocalPresetBank::setPresetData", [&data] (part_t& p) { p = data; });
}

void LocalPresetBank::setPresetName (std::uint8_t program, std::string name)
{
    changeProgram (program, "LocalPresetBank::setPresetName", [&name] (part_t& p) { setProgramName (name, p); });
}

void LocalPresetBank::setPresetCategory (std::uint8_t program, std::uint8_t category)
{
    changeProgram (program, "LocalPresetBank::setPresetCategory", [category] (part_t& p) { p[kCategoryOffset] = category; });
}

std::future<std::string> LocalPresetBank::getPresetName (std::uint8_t program)
{
    auto named = std::make_shared<std::promise<std::string>>();
    auto result = named->get_future();
    // Decided on the worker, so that the reason of a failure travels with it.
    Continuation::then<const part_t&> (
        getPresetData (program),
        [named] (const part_t& p) { named->set_value (nameFieldText (p)); },
        [named] { named->set_exception (std::current_exception()); },
        Continuation::deliverOnWorkerThread);
    return result;
}

std::future<unsigned char> LocalPresetBank::getPresetCategory (std::uint8_t program)
{
    auto categorised = std::make_shared<std::promise<unsigned char>>();
    auto result = categorised->get_future();
    Continuation::then<const part_t&> (
        getPresetData (program),
        [categorised] (const part_t& p) { categorised->set_value (p[kCategoryOffset]); },
        [categorised] { categorised->set_exception (std::current_exception()); },
        Continuation::deliverOnWorkerThread);
    return result;
}

//==============================================================================
void LocalPresetBank::rename (std::string requested)
{
    if (requested.empty())
        requested = kUntitledName;
    if (requested == getName())
        return;

    {
        const std::lock_guard<std::recursive_mutex> io (ioLock);
        const auto current = getFile();
        const auto folder = current.getParentDirectory();
        const auto bankFolder = _localBankDirectory();
        auto existing = everyFileBelow (bankFolder);
        existing.addArray (everyFileBelow (folder));

        const auto unique = uniqueIn (existing, folder, legalBankName (requested));
        const auto target = folder.getChildFile (unique + kBankExtension);
        if (unique.isEmpty() || target.getParentDirectory() != folder || ! moveFileWithoutReplacing (current, target))
        {
            VESK_LOG (LogError, "LocalPresetBank::rename", "Failed to rename the bank file %s to '%s'",
                      current.getFullPathName().toRawUTF8(), requested.c_str());
            return;
        }

        auto& registry = BankRegistry::get();
        const std::lock_guard<std::mutex> guard (registry.lock);
        registry.banks.erase (current.getFullPathName());
        registry.banks[target.getFullPathName()] = std::static_pointer_cast<LocalPresetBank> (shared_from_this());
        setFile (target);
    }

    const auto finalName = getName();
    listeners.call ([this, &finalName] (Listener& l) { l.bankRenamed (this, finalName); });
}

bool LocalPresetBank::deleteFile()
{
    const std::lock_guard<std::recursive_mutex> io (ioLock);
    return getFile().deleteFile();
}

//==============================================================================
juce::String LocalPresetBank::legalBankName (const juce::String& requested)
{
    auto name = juce::File::createLegalFileName (requested);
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
    return uniqueIn (everyFileBelow (folder), folder, legalBankName (name)).toStdString();
}

juce::File LocalPresetBank::_localBankDirectory()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile (kVendorFolderName)
                            .getChildFile (kBankFolderName);
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        VESK_LOG (LogError, "LocalPresetBank::_localBankDirectory", "Failed to get a directory in which to store LocalPresetBank files");
        return {};
    }
    return folder;
}

std::shared_ptr<LocalPresetBank> LocalPresetBank::forFile (const juce::File& bankFile)
{
    auto& registry = BankRegistry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);

    auto& slot = registry.banks[bankFile.getFullPathName()];
    if (auto existing = slot.lock())
        return existing;

    // Forget the files whose banks are gone, so the registry does not grow with every listing.
    for (auto it = registry.banks.begin(); it != registry.banks.end();)
        it = (it->second.expired() && &it->second != &slot) ? registry.banks.erase (it) : std::next (it);

    auto made = std::make_shared<LocalPresetBank> (bankFile);
    slot = made;
    return made;
}

std::vector<std::shared_ptr<LocalPresetBank>> LocalPresetBank::listBanks()
{
    std::vector<std::shared_ptr<LocalPresetBank>> banks;
    for (const auto& f : everyFileBelow (_localBankDirectory()))
        if (f.getFileExtension().equalsIgnoreCase (kBankExtension) && ! isLeftOverTemporary (f))
            banks.push_back (forFile (f));
    return banks;
}

void LocalPresetBank::createBank (std::string name, std::function<void (std::shared_ptr<LocalPresetBank>)> onCreated)
{
    auto deliver = [onCreated = std::move (onCreated)] (std::shared_ptr<LocalPresetBank> bank) {
        if (onCreated)
            juce::MessageManager::callAsync ([onCreated, bank] { onCreated (bank); });
    };

    const auto target = reserveNewBankFile (name);
    if (target == juce::File())
    {
        VESK_LOG (LogError, "LocalPresetBank::createBank", "Failed to create an syx file for LocalPresetBank '%s'", name.c_str());
        deliver (nullptr);
        return;
    }

    auto bank = forFile (target);
    juce::String failure;
    bool written = false;
    {
        // The bank object may be an old one of a deleted file by this name: what it knew
        // of that file no longer holds.
        const std::lock_guard<std::recursive_mutex> io (bank->ioLock);
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            bank->programs[n] = defaultProgram();
        bank->undecoded.fill (false);
        bank->readOnly = false;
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
    const auto target = readable ? reserveNewBankFile (name) : juce::File();

    if (target == juce::File() || ! replaceFileAtomically (target, content.getData(), content.getSize()))
    {
        if (target != juce::File())
            target.deleteFile(); // only the empty file this call made
        VESK_LOG (LogError, "LocalPresetBank::createBank", "Failed to copy an syx file for LocalPresetBank '%s'",
                  legalBankName (name).toRawUTF8());
        return nullptr;
    }

    return forFile (target);
}
