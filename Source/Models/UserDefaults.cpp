#include "UserDefaults.h"

#include "Logging.h"
#include "OutsideJson.h"
#include "OutsideText.h"
#include "SafeFileWriting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

const juce::String LastEnteredIPAddressUserDefaultsKey { "LastEnteredIPAddressUserDefaultsKey" };

namespace user_defaults
{
namespace
{
using Json = nlohmann::ordered_json;

const char* const kFolderName = "SORVANTA12";
const char* const kFileName = "UserDefaults.json";
const char* const kUnreadableFileName = "UserDefaults.unreadable.json";
const char* const kLineEnd = "\r\n";
constexpr int kIndent = 2;

constexpr std::size_t kMostBytesKept = 64 << 20; // the largest unreadable file copied aside

/** What the file holds, read anew for every load and every change. */
struct FileContent
{
    enum class Kind
    {
        empty,      // the empty file of a first start
        object,
        unreadable, // no JSON object, or one the reader refuses
        unopenable,
        notAFile    // a FIFO, a device or the like: never read, never replaced
    };

    Kind kind = Kind::empty;
    juce::String problem;    // why it is unreadable
    juce::MemoryBlock bytes; // as read, up to one byte past the reader's cap
    std::map<juce::String, juce::String> texts;
    // The members the store cannot hold: their names' JSON text as it is written, and
    // their values' JSON text as read.
    std::vector<std::pair<std::string, std::string>> others;
    juce::StringArray skipped; // a log line for each of them

    bool holds (const std::map<juce::String, juce::String>& changes) const
    {
        if (kind != Kind::object)
            return false;
        for (const auto& [key, value] : changes)
        {
            const auto found = texts.find (key);
            if (found == texts.end() || found->second != value)
                return false;
        }
        return true;
    }

    void setText (const juce::String& key, const juce::String& value);
};

juce::String textOf (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

/** A name or a text as JSON, UTF-8 as it is (only what JSON must escape is escaped). */
std::string jsonText (const std::string& utf8)
{
    return Json (utf8).dump (-1, ' ', false, Json::error_handler_t::replace);
}

void FileContent::setText (const juce::String& key, const juce::String& value)
{
    const auto nameText = jsonText (key.toStdString());
    others.erase (std::remove_if (others.begin(), others.end(), [&nameText] (const auto& other) { return other.first == nameText; }),
                  others.end());
    texts[key] = value;
}

/** The text with every byte that is not UTF-8 replaced: what the store holds and writes
    must be UTF-8, whatever a caller was given. */
juce::String validText (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text.toRawUTF8());
    const auto size = text.getNumBytesAsUTF8();
    return isStrictUtf8 (bytes, size) ? text : textOf (utf8WithReplacements (bytes, size));
}

/** The names that the file spells in more than one way of bytes (Latin-1 and UTF-8 of the
    same characters, say). */
std::set<std::string> namesSpelledTwice (const std::vector<JsonMember>& members)
{
    std::map<std::string, const std::string*> spellings;
    std::set<std::string> twice;
    for (const auto& member : members)
    {
        const auto [found, added] = spellings.emplace (member.name, &member.nameAsWritten);
        if (! added && *found->second != member.nameAsWritten)
            twice.insert (member.name);
    }
    return twice;
}

/** Whether the user (or the system) made the file one that is not to be written: no write
    permission for anyone (which root could write anyway), or none for this user. */
bool isReadOnly (const juce::File& file)
{
#if JUCE_WINDOWS
    return ! file.hasWriteAccess();
#else
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat info {};
    if (::stat (path, &info) == 0 && (info.st_mode & kAnyWrite) == 0)
        return true;
    return ::access (path, W_OK) != 0 && (errno == EACCES || errno == EROFS);
#endif
}

bool isUtf8 (const std::string& bytes)
{
    return isStrictUtf8 (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
}

bool holdsZero (const std::string& text)
{
    return text.find ('\0') != std::string::npos;
}

FileContent readContent (const juce::File& file)
{
    FileContent content;
    auto read = readRegularFile (file, kMaxJsonFileBytes);
    switch (read.outcome)
    {
        case RegularFileRead::Outcome::unreadable:
            content.kind = FileContent::Kind::unopenable;
            content.problem = "it could not be opened";
            return content;
        case RegularFileRead::Outcome::notARegularFile:
            content.kind = FileContent::Kind::notAFile;
            content.problem = "it is not a regular file";
            return content;
        case RegularFileRead::Outcome::tooLarge:
            content.kind = FileContent::Kind::unreadable;
            content.problem = "Unreadable JSON: the file is larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes";
            content.bytes = std::move (read.bytes);
            return content;
        case RegularFileRead::Outcome::read:
            break;
    }

    content.bytes = std::move (read.bytes);
    if (content.bytes.isEmpty())
        return content;

    // Members are kept as written: a JUCE object would cut a name at a zero character and
    // has no room for an empty name, a number beyond a double or anything the store skips.
    const auto members = readJsonObjectMembers (content.bytes.getData(), content.bytes.getSize());
    if (! members)
    {
        content.kind = FileContent::Kind::unreadable;
        content.problem = members.getError();
        return content;
    }

    content.kind = FileContent::Kind::object;
    const auto spelledTwice = namesSpelledTwice (members.getValue());
    for (const auto& member : members.getValue())
    {
        const auto& name = member.name;
        // A name that is no UTF-8 in the file, beside the same characters spelled otherwise,
        // is another member: it is kept apart, and written back in its own bytes.
        const bool apart = spelledTwice.count (name) > 0 && ! isUtf8 (member.nameAsWritten);
        const bool usableName = ! apart && ! name.empty() && ! holdsZero (name);
        if (member.valueText.front() == '"' && usableName)
        {
            const auto value = Json::parse (member.valueText, nullptr, false);
            if (value.is_string() && ! holdsZero (value.get_ref<const std::string&>()))
            {
                content.setText (textOf (name), textOf (value.get_ref<const std::string&>()));
                continue;
            }
        }

        if (usableName)
            content.texts.erase (textOf (name));
        auto valueText = member.valueText;
        // Outside its texts a JSON value holds only blanks between its parts: its line
        // ends become the file's when it is written.
        valueText.erase (std::remove (valueText.begin(), valueText.end(), '\r'), valueText.end());
        const auto nameText = apart ? member.nameAsWritten : jsonText (name);
        const auto same = std::find_if (content.others.begin(), content.others.end(), [&nameText] (const auto& other) { return other.first == nameText; });
        if (same != content.others.end())
            same->second = std::move (valueText);
        else
            content.others.emplace_back (nameText, std::move (valueText));

        content.skipped.add (apart                               ? "Unexpected name that is not UTF-8 beside the same name in UTF-8 stored in user defaults file"
                             : member.valueText.front() != '"' ? "Unexpected variable type stored in user defaults file"
                             : name.empty()                    ? "Unexpected empty name stored in user defaults file"
                                                               : "Unexpected zero character stored in user defaults file");
    }
    return content;
}

// One member a line, in key order, the members the store cannot hold after them as they
// were read; texts in UTF-8 as they are, so the file is no larger than its characters need.
std::string formatContent (const FileContent& content)
{
    std::string text = "{";
    bool first = true;
    const auto add = [&text, &first] (const std::string& nameText, const std::string& valueText)
    {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += nameText + ": " + valueText;
    };

    for (const auto& [key, value] : content.texts)
        add (jsonText (key.toStdString()), jsonText (value.toStdString()));
    for (const auto& [nameText, valueText] : content.others)
        add (nameText, valueText);
    text += first ? "}" : "\n}";

    // No text holds a line end of its own (JSON escapes them): each one is the file's.
    std::string bytes;
    bytes.reserve (text.size() + text.size() / 16);
    for (const char c : text)
    {
        if (c == '\n')
            bytes += kLineEnd;
        else
            bytes += c;
    }
    return bytes;
}

/** Why the store's own reader would refuse the bytes, or nothing: what is written must be
    read again whole after a restart, or every setting would be lost. */
juce::String whyUnreadable (const std::string& bytes)
{
    if (bytes.size() > kMaxJsonFileBytes)
        return "it would be larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes";
    const auto members = readJsonObjectMembers (bytes.data(), bytes.size());
    return members ? juce::String() : members.getError();
}

/** Orders the read, merge and replace of the file between running copies of the
    application: an exclusive lock on a hidden file beside it, made for the change and
    removed after it. Taking it never waits: a lock another copy holds is told as such,
    to be tried again later. A lock file that cannot be made (a read-only folder, whose
    replace fails anyway) or a lock the file system refuses leaves the change to go on
    without it. */
class FileChangeLock
{
public:
    enum class State
    {
        taken,
        heldElsewhere, // another running copy holds it
        unavailable,   // the file system refuses locks: `failure` says why
        noLockFile     // none could be made (a read-only folder)
    };

    FileChangeLock (const juce::File& file, int (*lockCall) (int descriptor, int operation))
        : lockFile (file.getSiblingFile ("." + file.getFileName() + ".lock"))
    {
#if JUCE_WINDOWS
        juce::ignoreUnused (lockCall);
        processLock = std::make_unique<juce::InterProcessLock> ("SORVANTA12-" + juce::String::toHexString (file.getFullPathName().hashCode64()));
        state = processLock->enter (0) ? State::taken : State::heldElsewhere;
        if (state != State::taken)
            processLock.reset();
#else
        const auto path = lockFile.getFullPathName();
        // Each holder removes the file as it lets go, so the lock taken must still be on
        // the file of that name, or it guards nothing; the name is tried again then.
        for (int attempt = 0; attempt < kMostAttempts; ++attempt)
        {
            bool made = true;
            fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 && errno == EEXIST)
            {
                made = false;
                fd = ::open (path.toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
                if (fd < 0 && errno == ENOENT)
                    continue; // let go of meanwhile
            }
            if (fd < 0)
            {
                failure = errno;
                state = State::noLockFile;
                return;
            }

            if (lockCall (fd, LOCK_EX | LOCK_NB) != 0)
            {
                failure = errno;
                state = failure == EWOULDBLOCK || failure == EAGAIN ? State::heldElsewhere : State::unavailable;
                // A lock file that can never be locked guards nothing: none is left behind.
                if (made && state == State::unavailable)
                    lockFile.deleteFile();
                ::close (fd);
                fd = -1;
                return;
            }

            struct stat held {}, named {};
            if (::fstat (fd, &held) == 0 && ::stat (path.toRawUTF8(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            {
                state = State::taken;
                return;
            }
            ::close (fd);
            fd = -1;
        }
        state = State::heldElsewhere;
#endif
    }

    ~FileChangeLock()
    {
#if ! JUCE_WINDOWS
        if (fd >= 0)
        {
            lockFile.deleteFile();
            ::close (fd);
        }
#endif
    }

    State getState() const noexcept { return state; }
    /** The system's error when the lock is not taken. */
    int getFailure() const noexcept { return failure; }
    const juce::File& getLockFile() const noexcept { return lockFile; }

private:
    static constexpr int kMostAttempts = 16;

    const juce::File lockFile;
    State state = State::noLockFile;
    int failure = 0;
#if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> processLock;
#else
    int fd = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (FileChangeLock)
};
} // namespace
} // namespace user_defaults

using user_defaults::FileContent;

juce::File UserDefaults::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (user_defaults::kFolderName)
        .getChildFile (user_defaults::kFileName);
}

UserDefaults::UserDefaults() : UserDefaults (defaultFile()) {}

UserDefaults::UserDefaults (juce::File fileToUse)
    : file (std::move (fileToUse)),
#if JUCE_WINDOWS
      lockCall (nullptr)
#else
      lockCall (::flock)
#endif
{
    // create() makes the missing folders and leaves an existing file alone.
    if (! file.create())
        VESK_LOG (LogError, "UserDefaults::UserDefaults", "Failed to get a directory in which to store UserDefaults file");

    loadDefaultsFromFile();
}

void UserDefaults::loadDefaultsFromFile()
{
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Attempting to use UserDefaults file that doesn't exist");
        return;
    }

    values.clear();
    unsaved.clear();
    stopTimer();
    waitingForLock = false;

    const auto content = user_defaults::readContent (file);
    if (content.kind == FileContent::Kind::unreadable || content.kind == FileContent::Kind::unopenable
        || content.kind == FileContent::Kind::notAFile)
    {
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Could not read UserDefaults file %s (%s): the defaults are used",
                  file.getFullPathName().toRawUTF8(), content.problem.toRawUTF8());
        return;
    }

    values = content.texts;
    for (const auto& line : content.skipped)
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "%s", line.toRawUTF8());
}

bool UserDefaults::keepUnreadableFile()
{
    const auto kept = file.getSiblingFile (user_defaults::kUnreadableFileName).getNonexistentSibling (true);
    // A copy cut short (a nearly full disk) is no copy: the file then stays.
    if (! copyToNewFile (file, kept, user_defaults::kMostBytesKept))
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not keep the unreadable UserDefaults file as %s: it stays as it is, and changes are not saved",
                  kept.getFullPathName().toRawUTF8());
        return false;
    }

    VESK_LOG (LogError, "UserDefaults::saveToFile", "The unreadable UserDefaults file was kept as %s", kept.getFullPathName().toRawUTF8());
    return true;
}

UserDefaults::~UserDefaults()
{
    stopTimer();
    if (unsaved.empty())
        return;

    // Quitting: what still waits for another copy's lock gets a last short while. The file
    // is never replaced under a holder, which may have read it and not yet replaced it.
    constexpr juce::uint32 kMostWaitAtQuitMs = 2000;
    constexpr int kQuitRetryMs = 5;
    const auto deadline = juce::Time::getMillisecondCounter() + kMostWaitAtQuitMs;
    while (! save (unsaved) && waitingForLock && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (kQuitRetryMs);

    if (waitingForLock)
        VESK_LOG (LogError, "UserDefaults::~UserDefaults", "Another running copy still holds the lock of UserDefaults file %s: %d changes are not saved",
                  file.getFullPathName().toRawUTF8(), (int) unsaved.size());
}

void UserDefaults::timerCallback()
{
    saveUnsaved();
}

bool UserDefaults::saveUnsaved()
{
    // Checked often: a holder keeps the lock for no longer than one change takes.
    constexpr int kRetryMs = 20;
    const bool saved = save (unsaved);
    if (! waitingForLock)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (kRetryMs);
    return saved;
}

bool UserDefaults::saveToFile()
{
    for (const auto& [key, value] : values)
        unsaved[key] = value;
    return saveUnsaved();
}

bool UserDefaults::save (const std::map<juce::String, juce::String>& changes)
{
    waitingForLock = false;
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Attempting to use UserDefaults file that doesn't exist");
        return false;
    }

    // Another running copy changes the file only after this change is written, and this
    // one only after another's: a holder may have read the file and not replaced it yet.
    using LockState = user_defaults::FileChangeLock::State;
    const user_defaults::FileChangeLock lock (file, lockCall);
    if (lock.getState() == LockState::heldElsewhere)
    {
        waitingForLock = true;
        return false;
    }
    if (lock.getState() == LockState::unavailable && ! lockFailureTold)
    {
        lockFailureTold = true;
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not lock %s (%s): changes are saved without waiting for other running copies",
                  lock.getLockFile().getFullPathName().toRawUTF8(), std::strerror (lock.getFailure()));
    }

    const auto before = user_defaults::readContent (file);
    if (before.kind == FileContent::Kind::notAFile)
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s is not a regular file: it stays as it is, and changes are not saved",
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    // What the file holds already is not written again, whatever this copy held before.
    if (before.holds (changes))
    {
        values = before.texts;
        unsaved.clear();
        return true;
    }

    // A file the user made read-only is theirs to open again.
    if (user_defaults::isReadOnly (file))
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s is read-only: it stays as it is, and changes are not saved",
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    // A file this store cannot read is the user's to look at: it is not replaced before a
    // whole copy of it is safe.
    if (before.kind == FileContent::Kind::unreadable && ! keepUnreadableFile())
        return false;

    bool unreadableNow = false;
    juce::String notReadableAgain;
    std::map<juce::String, juce::String> written;
    const bool replaced = replaceFileAtomically (
        file,
        [&] (juce::OutputStream& out)
        {
            // Read again just before the new content is written: what another running copy
            // of the application stored meanwhile is kept, save for the keys changed here.
            auto now = user_defaults::readContent (file);
            if (now.kind == FileContent::Kind::unopenable || now.kind == FileContent::Kind::notAFile
                || (now.kind == FileContent::Kind::unreadable && now.bytes != before.bytes))
            {
                unreadableNow = true;
                return false;
            }

            for (const auto& [key, value] : changes)
                now.setText (key, value);
            const auto bytes = user_defaults::formatContent (now);
            notReadableAgain = user_defaults::whyUnreadable (bytes);
            if (notReadableAgain.isNotEmpty())
                return false;
            written = now.texts;
            return out.write (bytes.data(), bytes.size());
        },
        beforeReplacingFile);

    if (! replaced)
    {
        if (unreadableNow)
            VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not read UserDefaults file %s: it stays as it is, and changes are not saved",
                      file.getFullPathName().toRawUTF8());
        else if (notReadableAgain.isNotEmpty())
            VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s would not be readable with this change (%s): it stays as it is, and changes are not saved",
                      file.getFullPathName().toRawUTF8(), notReadableAgain.toRawUTF8());
        else
            VESK_LOG (LogError, "UserDefaults::saveToFile", "Failed to write UserDefaults file %s",
                      file.getFullPathName().toRawUTF8());
        return false;
    }

    values = std::move (written);
    unsaved.clear();
    return true;
}

bool UserDefaults::contains (const juce::String& key) const
{
    return values.find (key) != values.end();
}

juce::String UserDefaults::get (const juce::String& key) const
{
    auto it = values.find (key);
    return it != values.end() ? it->second : juce::String();
}

void UserDefaults::set (const juce::String& givenKey, const juce::String& givenValue)
{
    const auto key = user_defaults::validText (givenKey);
    const auto value = user_defaults::validText (givenValue);

    // Compared with what the file holds: another running copy may have changed it since.
    auto it = values.find (key);
    if (it != values.end() && it->second == value && unsaved.empty()
        && user_defaults::readContent (file).holds ({ { key, value } }))
        return;

    values[key] = value;
    unsaved[key] = value;
    saveUnsaved();
}
