#include "UserDefaults.h"

#include "Logging.h"
#include "NamedLockFile.h"
#include "NamesInText.h"
#include "OutsideJson.h"
#include "OutsideText.h"
#include "SafeFileWriting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <dirent.h>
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
    // The bytes themselves: JUCE's own count stops where its decoder does.
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (text.toRawUTF8());
    const auto size = std::strlen (text.toRawUTF8());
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

/** The first folder on the file's path that cannot be searched, so that whether the file
    is there cannot even be seen; none when each can be. */
std::optional<juce::File> closedFolderOn (const juce::File& file)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (file);
    return std::nullopt;
#else
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 || errno != EACCES)
        return std::nullopt;
    // From the root down: the first whose own entries cannot be reached.
    juce::Array<juce::File> folders;
    for (auto folder = file.getParentDirectory(); ! folder.isRoot(); folder = folder.getParentDirectory())
        folders.insert (0, folder);
    for (const auto& folder : folders)
        if (::stat ((folder.getFullPathName() + "/.").toRawUTF8(), &info) != 0 && errno == EACCES)
            return folder;
    return file.getParentDirectory();
#endif
}

/** Removes the hidden replacements that saves cut off between their write and their
    rename left beside the file (named as juce::TemporaryFile names them). Called under the
    lock, so no copy is writing one. */
void removeLeftOverReplacements (const juce::File& file)
{
    const auto target = followingLinks (file);
    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*", juce::File::findFiles))
    {
        if (! isReplacementNameOf (entry.getFile().getFileName(), target))
            continue;
#if ! JUCE_WINDOWS
        struct stat info {};
        if (::lstat (entry.getFile().getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            continue;
#endif
        entry.getFile().deleteFile();
    }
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

} // namespace

/** The reason told for a change the file could not be read back with. */
juce::String pastTheReadersLimits (const juce::String& whyUnreadable)
{
    const juce::String prefix ("Unreadable JSON: ");
    return "the file could not be read back with this change ("
         + (whyUnreadable.startsWith (prefix) ? whyUnreadable.substring (prefix.length()) : whyUnreadable) + ")";
}

/** A turn file beside the lock file, where the file system refuses locks. */
juce::File turnFileOf (const juce::File& lockFile, unsigned long long number)
{
    return lockFile.getSiblingFile (lockFile.getFileName() + ".turn-" + juce::String ((juce::uint64) number));
}

/** Orders the read, merge and replace of the file between running copies of the
    application: an exclusive lock on a hidden file beside it, made for the change and
    removed after it. Taken without waiting (the message thread), a lock another copy
    holds is told as such; taken waiting (a worker), it is had in turn with the other
    copies waiting. A copy that waits holds a shared lock on the folder meanwhile, and a
    copy that would take the lock without waiting first lets every such waiter go ahead:
    the kernel wakes a waiter when the lock is let go, but a copy changing settings
    without pause could otherwise take it again before the waiter runs, for ever. A waiter
    that cannot see who holds the lock file (another user's, its holder perhaps in another
    PID namespace) may wait up to a minute for it: it leaves the line meanwhile, so that
    copies that can see the holder, or that can open the file, are not held up behind it.
    Where the file system refuses locks, the lock file, made exclusively, is the lock, and
    numbered turn files beside it give the waiters their turns. A lock file that cannot be
    made (a read-only folder, whose replace fails anyway) leaves the change to go on
    without it; one that is there and may not be opened (another user's, which could not
    be replaced) stops the change, which is told. */
class FileChangeLock
{
public:
    using LockCall = int (*) (int descriptor, int operation);

    enum class State
    {
        taken,
        heldElsewhere, // another running copy holds it
        noLockFile,    // none could be made (a read-only folder)
        notOurs        // another user's is there, which this process may neither open nor replace
    };

    FileChangeLock (const juce::File& file, LockCall lockCallToUse, bool wait, NamedLockFile::Waiting* waiting = nullptr)
        : lockFile (file.getSiblingFile ("." + file.getFileName() + ".lock")), lockCall (lockCallToUse)
    {
#if JUCE_WINDOWS
        juce::ignoreUnused (lockCall, waiting);
        processLock = std::make_unique<juce::InterProcessLock> ("SORVANTA12-" + juce::String::toHexString (file.getFullPathName().hashCode64()));
        state = processLock->enter (wait ? -1 : 0) ? State::taken : State::heldElsewhere;
        if (state != State::taken)
            processLock.reset();
#else
        const int gate = ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Free only when no copy waits.
        if (gate >= 0 && ! wait && lockCall (gate, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno == EWOULDBLOCK || errno == EAGAIN)
            {
                ::close (gate);
                state = State::heldElsewhere;
                return;
            }
            refusal = errno;
        }

        if (refusal == 0)
        {
            if (gate >= 0 && wait)
                takeLockInLine (gate, waiting);
            else
                takeLock (wait, waiting);
        }
        if (refusal != 0)
            takeLockFile (wait, waiting);

        if (gate >= 0)
            ::close (gate);
#endif
    }

    ~FileChangeLock()
    {
#if ! JUCE_WINDOWS
        // A lock file taken over meanwhile (this copy stopped for more than a minute) is
        // another's now: release leaves a name that is no longer ours.
        if (fd >= 0)
            NamedLockFile::release (fd, lockFile);
#endif
    }

    State getState() const noexcept { return state; }
    /** The system's error when the file system refuses locks (the lock file alone is the
        lock then); 0 otherwise. */
    int getRefusal() const noexcept { return refusal; }
    const juce::File& getLockFile() const noexcept { return lockFile; }
    /** notOurs: the folder allows no change, so removing the lock file would not help. */
    bool isInReadOnlyFolder() const noexcept { return folderReadOnly; }

    /** Whether this copy still holds the lock, asked just before the file is replaced,
        whatever the lock: its lock file still bears the name. Another copy replaces one it
        judges left over: under refused locks one older than a minute (this copy having been
        stopped meanwhile), and under working locks one whose lock it cannot see (another
        PID namespace, another user's file). Under refused locks it starts that minute
        again. */
    bool isStillHeld() const
    {
#if ! JUCE_WINDOWS
        if (fd < 0)
            return true;
        if (! NamedLockFile::isStillNamed (fd, lockFile))
            return false;
        if (refusal != 0)
            ::futimens (fd, nullptr);
#endif
        return true;
    }

private:
#if ! JUCE_WINDOWS
    static constexpr juce::int64 kStaleAfterMs = 60 * 1000;
    // A maker writes its name at once: a lock or turn file that holds none this long has
    // lost its maker (killed right after making it), or is another user's, unreadable here.
    static constexpr juce::int64 kMakerUnknownAfterMs = 2 * 1000;
    static constexpr int kLockFilePollMs = 5;

    int lockWaiting (int descriptor, int operation) const
    {
        int result = -1;
        do
            result = lockCall (descriptor, operation);
        while (result != 0 && errno == EINTR);
        return result;
    }

    /** Takes the lock; what take() came back with. */
    NamedLockFile::Outcome::Kind takeLock (bool wait, NamedLockFile::Waiting* waiting)
    {
        const auto outcome = NamedLockFile::take (lockFile, lockCall, wait, waiting);
        fd = outcome.descriptor;
        switch (outcome.kind)
        {
            case NamedLockFile::Outcome::Kind::taken:         state = State::taken; break;
            case NamedLockFile::Outcome::Kind::heldElsewhere:
            case NamedLockFile::Outcome::Kind::holderUnseen:  state = State::heldElsewhere; break;
            case NamedLockFile::Outcome::Kind::refused:       refusal = outcome.error; break;
            case NamedLockFile::Outcome::Kind::cannotOpen:
                state = outcome.lockFileThere ? State::notOurs : State::noLockFile;
                folderReadOnly = outcome.folderReadOnly;
                break;
        }
        return outcome.kind;
    }

    /** Waits for the lock as one of the copies in line at the folder. While the lock file is
        one this copy may not open and whose holder it cannot see, it steps out of the line
        and looks again now and then, each time in line anew. */
    void takeLockInLine (int gate, NamedLockFile::Waiting* waiting)
    {
        if (waiting != nullptr)
            waiting->stepAsideWhenBlind = true;
        for (;;)
        {
            if (waiting != nullptr && waiting->abandoned)
            {
                state = State::heldElsewhere;
                return;
            }
            if (joinLine (gate, waiting) != 0)
            {
                refusal = errno;
                return;
            }
            if (takeLock (true, waiting) != NamedLockFile::Outcome::Kind::holderUnseen)
                return;
            (void) lockCall (gate, LOCK_UN);
            std::this_thread::sleep_for (std::chrono::milliseconds (kLockFilePollMs));
        }
    }

    /** Those already waiting go first (what this copy then waits for is theirs: a running
        copy holds the lock, or waits for it); then this copy waits as one of them. */
    int joinLine (int gate, NamedLockFile::Waiting* waiting) const
    {
        if (lockCall (gate, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EAGAIN)
                return -1;
            if (waiting != nullptr)
            {
                waiting->blocker = NamedLockFile::Blocker::aheadInLine;
                waiting->turnAhead = 0;
            }
            if (lockWaiting (gate, LOCK_EX) != 0)
                return -1;
        }
        return lockWaiting (gate, LOCK_SH);
    }

    /** The lock file itself as the lock: whoever made it holds it. Waiters take turns, as
        the folder lock gives them elsewhere: each makes a numbered turn file beside the lock
        file (one past the highest there) and tries only while its turn is the lowest; a copy
        that would take the lock without waiting gives way while any turn waits. A waiter
        keeps its turn fresh; one stopped for over a minute is passed over, and takes a new
        turn when it goes on. */
    void takeLockFile (bool wait, NamedLockFile::Waiting* waiting)
    {
        auto blocker = NamedLockFile::Blocker::none;
        if (! wait)
        {
            state = anyTurnBefore (std::numeric_limits<unsigned long long>::max(), blocker, nullptr) ? State::heldElsewhere : tryLockFile (blocker);
            return;
        }

        Turn turn;
        takeTurn (turn);
        auto kept = std::chrono::steady_clock::now();
        for (;;)
        {
            if (waiting != nullptr && waiting->abandoned)
            {
                state = State::heldElsewhere;
                break;
            }
            if (turn.fd >= 0 && ! NamedLockFile::isStillNamed (turn.fd, turn.file))
            {
                ::close (turn.fd);
                takeTurn (turn);
            }
            else if (turn.fd >= 0 && std::chrono::steady_clock::now() - kept > std::chrono::seconds (1))
            {
                ::futimens (turn.fd, nullptr);
                kept = std::chrono::steady_clock::now();
            }

            // Without a turn (none could be made) it tries as it always could.
            unsigned long long ahead = 0;
            if (turn.fd < 0 || ! anyTurnBefore (turn.number, blocker, &ahead))
            {
                const auto made = tryLockFile (blocker);
                if (made != State::heldElsewhere)
                {
                    state = made;
                    break;
                }
            }
            else
                removeLockFileLeftOver();
            if (waiting != nullptr)
            {
                waiting->blocker = blocker;
                waiting->turnAhead = ahead;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (kLockFilePollMs));
        }

        if (turn.fd >= 0)
        {
            if (NamedLockFile::isStillNamed (turn.fd, turn.file))
                turn.file.deleteFile();
            ::close (turn.fd);
        }
    }

    /** Makes the lock file, or takes over one whose maker is gone; what holds it up when
        it cannot. A left-over one the folder does not let this copy move is not ours. */
    State tryLockFile (NamedLockFile::Blocker& blocker)
    {
        const auto path = lockFile.getFullPathName();
        for (;;)
        {
            fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0)
            {
                const auto maker = NamedLockFile::makerText (::getpid());
                (void) ::write (fd, maker.data(), maker.size());
                return State::taken;
            }
            if (errno != EEXIST)
                return State::noLockFile;

            struct stat info {};
            if (::lstat (path.toRawUTF8(), &info) != 0)
            {
                if (errno == ENOENT)
                    continue;
                blocker = NamedLockFile::Blocker::cannotTell;
                return State::heldElsewhere;
            }
            blocker = makerOf (path, info);
            if (blocker != NamedLockFile::Blocker::none)
                return State::heldElsewhere;
            if (NamedLockFile::removeIfSame (path, info, ".stale", madeByACopyThatMayRun) == NamedLockFile::Removal::forbidden)
            {
                folderReadOnly = NamedLockFile::folderAllowsNoChange (errno); // the refused rename's
                return State::notOurs;
            }
        }
    }

    struct Turn
    {
        juce::File file;
        unsigned long long number = 0;
        int fd = -1;
    };

    juce::String turnPrefix() const { return lockFile.getFileName() + ".turn-"; }

    /** The numbers of the turn files beside the lock file. */
    std::vector<unsigned long long> turnNumbers() const
    {
        std::vector<unsigned long long> numbers;
        DIR* folder = ::opendir (lockFile.getParentDirectory().getFullPathName().toRawUTF8());
        if (folder == nullptr)
            return numbers;
        const auto prefix = turnPrefix().toStdString();
        while (const auto* entry = ::readdir (folder))
        {
            const std::string name (entry->d_name);
            if (name.size() <= prefix.size() || name.compare (0, prefix.size(), prefix) != 0)
                continue;
            const auto digits = name.substr (prefix.size());
            if (digits.size() <= 19 && digits.find_first_not_of ("0123456789") == std::string::npos)
                numbers.push_back (std::stoull (digits));
        }
        ::closedir (folder);
        return numbers;
    }

    juce::File turnFile (unsigned long long number) const { return turnFileOf (lockFile, number); }

    /** Joins the waiters, after the last of them; no turn (fd -1) where none can be made. */
    void takeTurn (Turn& turn) const
    {
        const auto numbers = turnNumbers();
        turn.number = numbers.empty() ? 1 : *std::max_element (numbers.begin(), numbers.end()) + 1;
        for (int tries = 0; tries < 64; ++tries, ++turn.number)
        {
            turn.file = turnFile (turn.number);
            turn.fd = ::open (turn.file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (turn.fd >= 0)
            {
                const auto maker = NamedLockFile::makerText (::getpid());
                (void) ::write (turn.fd, maker.data(), maker.size());
                return;
            }
            if (errno != EEXIST)
                break;
        }
        turn.fd = -1;
    }

    /** Whether a live turn comes before the given number (`blocker` says whose, `ahead` its
        number); the turns of copies that are gone (or stopped for over a minute) are removed
        on the way, or passed over where the folder keeps them. */
    bool anyTurnBefore (unsigned long long number, NamedLockFile::Blocker& blocker, unsigned long long* ahead) const
    {
        for (const auto other : turnNumbers())
        {
            if (other >= number)
                continue;
            const auto path = turnFile (other).getFullPathName();
            struct stat info {};
            if (::lstat (path.toRawUTF8(), &info) != 0)
                continue;
            blocker = makerOf (path, info);
            if (blocker != NamedLockFile::Blocker::none)
            {
                if (ahead != nullptr)
                    *ahead = other;
                return true;
            }
            (void) NamedLockFile::removeIfSame (path, info, ".stale", madeByACopyThatMayRun);
        }
        return false;
    }

    /** Removes a lock file whose maker this copy can tell is gone, while a turn before its
        own waits: the copy of that turn may be unable to tell (it runs in another PID
        namespace, or on another machine) and would wait a minute for it, holding up every
        copy behind it. That copy then goes on in its turn; a lock file whose maker runs, or
        that this copy cannot tell either, stays. */
    void removeLockFileLeftOver() const
    {
        const auto path = lockFile.getFullPathName();
        struct stat info {};
        if (::lstat (path.toRawUTF8(), &info) == 0 && makerOf (path, info) == NamedLockFile::Blocker::none)
            (void) NamedLockFile::removeIfSame (path, info, ".stale", madeByACopyThatMayRun);
    }

    /** A lock or turn file judged left over and moved aside is judged again by what it says
        now: another copy's file that took the name meanwhile (it may even have the same
        inode number) goes back. */
    static bool madeByACopyThatMayRun (const juce::String& movedPath, const struct stat& moved)
    {
        return makerOf (movedPath, moved) != NamedLockFile::Blocker::none;
    }

    /** Who holds a lock or turn file: none once its maker is gone (its process no longer
        runs, seen in the PID namespace it was made in, or the file is older than a minute).
        Where this copy cannot tell (made on another host, machine or PID namespace, or not
        saying in which), it is held until it is older than a minute; a few seconds for a
        maker that cannot be read. */
    static NamedLockFile::Blocker makerOf (const juce::String& path, const struct stat& info)
    {
        const auto ageMs = NamedLockFile::ageMs (info);
        if (ageMs > kStaleAfterMs)
            return NamedLockFile::Blocker::none;

        switch (NamedLockFile::whoMade (juce::File (path).loadFileAsString().toStdString()))
        {
            case NamedLockFile::Maker::unread:
                return ageMs > kMakerUnknownAfterMs ? NamedLockFile::Blocker::none : NamedLockFile::Blocker::cannotTell;
            case NamedLockFile::Maker::gone:       return NamedLockFile::Blocker::none;
            case NamedLockFile::Maker::live:       return NamedLockFile::Blocker::heldByACopy;
            case NamedLockFile::Maker::cannotTell: return NamedLockFile::Blocker::cannotTell;
        }
        return NamedLockFile::Blocker::cannotTell;
    }
#endif

    const juce::File lockFile;
    LockCall lockCall;
    State state = State::noLockFile;
    int refusal = 0;
    bool folderReadOnly = false;
#if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> processLock;
#else
    int fd = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (FileChangeLock)
};
} // namespace user_defaults

using user_defaults::FileContent;
using user_defaults::FileChangeLock;

/** The worker waiting for the lock, and what it hands to the message thread. */
struct UserDefaults::LockWaiter
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::unique_ptr<FileChangeLock> lock; // once taken
    bool finished = false;
    bool tellDue = false;             // the changes have waited past the bound
    bool told = false;                // the wait is told (or was before this worker)
    NamedLockFile::Waiting waiting;   // abandoned (stops a polling worker), and what blocks it
    juce::AsyncUpdater* owner = nullptr; // told once the lock is taken; none once abandoned
};

namespace user_defaults
{
// Every wait for the lock is told once it lasts this long.
constexpr auto kTellWaitAfter = std::chrono::seconds (3);

// A reason that names a file no longer there waits this long and is made again; past the
// last of these looks the wait is told whatever it names (it is never silent).
constexpr auto kLookAgainAfter = std::chrono::milliseconds (20);
constexpr auto kLastLookAfter = std::chrono::milliseconds (500);

/** Who holds up this copy, where it can be seen: the processes holding a lock on `file` as
    the kernel lists them (where locks work), else the maker of `file` where it runs (where
    the lock and turn files are the lock). */
std::vector<long long> copiesHolding (const juce::File& file)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (file);
    return {};
#else
    auto pids = NamedLockFile::lockHolders (file);
    long long maker = 0;
    if (pids.empty() && ! file.isDirectory()
        && NamedLockFile::whoMade (file.loadFileAsString().toStdString(), &maker) == NamedLockFile::Maker::live && maker != ::getpid())
        pids.push_back (maker);
    return pids;
#endif
}

juce::String processesNamed (const std::vector<long long>& pids)
{
    juce::StringArray numbers;
    for (const auto pid : pids)
        numbers.add (juce::String (pid));
    return (pids.size() == 1 ? "process " : "processes ") + numbers.joinIntoString (", ");
}

/** "another running copy of the application (process 12)" and what it then does, with what
    holds it where it is stopped: such a copy holds up the others until it goes on. */
juce::String runningCopy (const std::vector<long long>& pids, const juce::String& doing)
{
    auto text = "another running copy of the application" + (pids.empty() ? juce::String() : " (" + processesNamed (pids) + ")") + " " + doing;
    std::vector<long long> stopped;
#if ! JUCE_WINDOWS
    std::copy_if (pids.begin(), pids.end(), std::back_inserter (stopped), [] (long long pid) { return NamedLockFile::isStopped (pid); });
#endif
    if (! stopped.empty())
        text << "; " << (stopped.size() == pids.size() ? juce::String (pids.size() == 1 ? "it" : "they") : processesNamed (stopped))
             << (stopped.size() == 1 ? " is" : " are") << " stopped (suspended, or held in a debugger), and this change waits until "
             << (stopped.size() == 1 ? "it goes on or quits" : "they go on or quit");
    return text;
}

/** What a wait is told for, and whether it holds once made: a worker may have moved on
    since it said what held it (the lock file let go of meanwhile). */
struct WaitReason
{
    juce::String text;
    bool holds = true;
};

/** Whether a lock file said to be held has a holder, where one can be looked for: its maker
    runs (where the lock file is the lock), or the kernel lists the lock on it. */
bool holderFound (const juce::File& lockFile, const std::vector<long long>& seen)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (lockFile, seen);
    return true;
#else
    return ! seen.empty() || ! NamedLockFile::listsEveryLockHolder()
        || NamedLockFile::whoMade (lockFile.loadFileAsString().toStdString()) == NamedLockFile::Maker::live;
#endif
}

/** The one reason told for a lock this copy waits for: what it waits for itself, the lock
    file, a copy before it in line (where locks work) or the turn file of a copy waiting
    before it (where they are refused). It holds when the file it names is there once it is
    made, and a lock file said to be held has a holder where one can be looked for. */
WaitReason lockReason (const juce::File& lockFile, NamedLockFile::Blocker blocker, unsigned long long turnAhead)
{
    const bool unseen = blocker == NamedLockFile::Blocker::cannotTell;
    const juce::String whyUnseen ("cannot be seen from here (it is another user's, made on another computer or in another PID namespace, "
                                  "or does not say by whom)");
    if (turnAhead != 0)
    {
        const auto turnFile = turnFileOf (lockFile, turnAhead);
        const auto turnName = names_in_text::isolated (turnFile.getFullPathName());
        auto text = unseen ? "the turn file " + turnName + " of a copy waiting for the lock before this one is there, and whether that copy still runs "
                                 + whyUnseen + "; the turn is passed over once it is a minute old, or once the file is removed"
                           : runningCopy (copiesHolding (turnFile), "waits for the lock before this one, and keeps the turn file " + turnName);
        return { std::move (text), turnFile.exists() };
    }
    if (blocker == NamedLockFile::Blocker::aheadInLine)
        return { runningCopy (copiesHolding (lockFile.getParentDirectory()), "waits for the lock before this one"), true };
    const auto lockName = "its lock file " + names_in_text::isolated (lockFile.getFullPathName()) + " cannot be taken: ";
    if (unseen)
        return { lockName + "whether a running copy holds it " + whyUnseen + "; it is taken over once it is old enough to be left over, or once it is removed",
                 lockFile.exists() };
    const auto holders = copiesHolding (lockFile);
    auto text = lockName + runningCopy (holders, "holds it");
    const bool holds = holderFound (lockFile, holders) && lockFile.exists();
    return { std::move (text), holds };
}

/** The reason told for another user's lock file that could neither be opened nor replaced. */
juce::String lockFileNotOursReason (const juce::File& lockFile, bool folderReadOnly)
{
    return "its lock file " + names_in_text::isolated (lockFile.getFullPathName())
         + " cannot be taken: it belongs to another user, and could neither be opened nor replaced; "
         + (folderReadOnly ? "the folder allows no change, so no other lock file can be made there either"
                           : "removing it lets settings be stored again");
}
} // namespace user_defaults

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
    stopWaiting();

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
    cancelPendingUpdate();
    // Quitting: what still waits for another copy's lock gets a last short while. The file
    // is never replaced under a holder, which may have read it and not yet replaced it.
    constexpr int kMostWaitAtQuitMs = 2000;
    if (! saveWaitingChanges (kMostWaitAtQuitMs))
        VESK_LOG (LogError, "UserDefaults::~UserDefaults", "Another running copy still holds the lock of UserDefaults file %s: %d changes are not saved",
                  file.getFullPathName().toRawUTF8(), (int) unsaved.size());
    stopWaiting();
}

void UserDefaults::startWaiting()
{
    if (! waitingSince)
        waitingSince = std::chrono::steady_clock::now();
    waiter = std::make_shared<LockWaiter>();
    waiter->owner = this;
    waiter->told = waitTold;
    // No wait is silent: past the bound the message thread tells why the change waits (asked
    // again shortly while what held the worker up has just gone).
    watcherThread = std::thread ([waiting = waiter, tellAt = *waitingSince + user_defaults::kTellWaitAfter]
    {
        std::unique_lock<std::mutex> guard (waiting->mutex);
        for (auto next = tellAt;; next = std::chrono::steady_clock::now() + user_defaults::kLookAgainAfter)
        {
            if (waiting->arrived.wait_until (guard, next, [&waiting] { return waiting->finished || waiting->waiting.abandoned || waiting->told; }))
                return;
            waiting->tellDue = true;
            if (waiting->owner != nullptr)
                waiting->owner->triggerAsyncUpdate();
        }
    });
    waiterThread = std::thread ([waiting = waiter, lockedFile = file, call = lockCall]
    {
        auto lock = std::make_unique<FileChangeLock> (lockedFile, call, true, &waiting->waiting);
        const std::lock_guard<std::mutex> guard (waiting->mutex);
        waiting->finished = true;
        if (waiting->waiting.abandoned)
        {
            waiting->arrived.notify_all();
            return; // let go again as it goes
        }
        waiting->lock = std::move (lock);
        if (waiting->owner != nullptr)
            waiting->owner->triggerAsyncUpdate();
        waiting->arrived.notify_all();
    });
}

void UserDefaults::stopWaiting()
{
    if (waiter == nullptr)
        return;

    bool finished = false;
    {
        std::unique_lock<std::mutex> guard (waiter->mutex);
        waiter->waiting.abandoned = true;
        waiter->owner = nullptr;
        waiter->lock.reset();
        waiter->arrived.notify_all();
        // One polling for a lock file (where locks are refused) ends at once, and is not
        // left running while the process quits.
        constexpr int kMostWaitForPollerMs = 50;
        waiter->arrived.wait_for (guard, std::chrono::milliseconds (kMostWaitForPollerMs), [this] { return waiter->finished; });
        finished = waiter->finished;
    }
    // A worker still blocked in the lock call cannot be woken: it lets the lock go as soon
    // as it has it, and ends then.
    if (finished)
        waiterThread.join();
    else
        waiterThread.detach();
    watcherThread.join();
    waiter.reset();
    waitingSince.reset();
    waitTold = false;
}

void UserDefaults::handleAsyncUpdate()
{
    auto blocker = NamedLockFile::Blocker::none;
    unsigned long long turnAhead = 0;
    bool tell = false;
    const auto lockFile = file.getSiblingFile ("." + file.getFileName() + ".lock");
    if (waiter != nullptr)
    {
        const std::lock_guard<std::mutex> guard (waiter->mutex);
        tell = std::exchange (waiter->tellDue, false) && ! waiter->finished && ! waitTold;
        blocker = waiter->waiting.blocker;
        turnAhead = waiter->waiting.turnAhead;
    }
    juce::String reason;
    if (tell)
    {
        // A reason that no longer holds is made again shortly (the watcher asks again).
        const auto made = user_defaults::lockReason (lockFile, blocker, turnAhead);
        reason = made.text;
        tell = made.holds || std::chrono::steady_clock::now() > *waitingSince + user_defaults::kTellWaitAfter + user_defaults::kLastLookAfter;
    }
    if (tell)
    {
        const std::lock_guard<std::mutex> guard (waiter->mutex);
        waiter->told = true;
        waiter->arrived.notify_all();
    }
    if (tell && ! std::exchange (waitTold, true))
    {
        if (onNotStored != nullptr)
            onNotStored ("A change of settings is not stored yet in " + names_in_text::isolated (file.getFullPathName()) + ": " + reason
                         + ". It is stored as soon as the lock can be taken; should the application quit first, "
                           "the change will not be there when it starts again.");
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Changes of UserDefaults file %s wait for the lock: %s",
                  file.getFullPathName().toRawUTF8(), reason.toRawUTF8());
    }
    saveWithArrivedLock();
    settleWaiting();
}

void UserDefaults::settleWaiting()
{
    if (waiter == nullptr)
    {
        waitingSince.reset();
        waitTold = false;
    }
}

bool UserDefaults::saveWithArrivedLock()
{
    std::unique_ptr<FileChangeLock> lock;
    {
        if (waiter == nullptr)
            return false;
        const std::lock_guard<std::mutex> guard (waiter->mutex);
        if (! waiter->finished)
            return false;
        lock = std::move (waiter->lock);
    }
    waiterThread.join();
    watcherThread.join();
    waiter.reset();

    if (unsaved.empty() || lock == nullptr)
        return unsaved.empty();
    if (lock->getState() == FileChangeLock::State::heldElsewhere)
    {
        startWaiting();
        return false;
    }
    bool lockLost = false;
    const bool saved = save (*lock, lockLost);
    if (! lockLost)
        return saved;
    lock.reset();
    return saveUnsaved();
}

bool UserDefaults::saveUnsaved()
{
    if (waiter != nullptr)
    {
        const bool saved = saveWithArrivedLock();
        settleWaiting();
        return saved;
    }

    for (;;)
    {
        if (unsaved.empty())
        {
            settleWaiting();
            return true;
        }

        const FileChangeLock lock (file, lockCall, false);
        if (lock.getState() == FileChangeLock::State::heldElsewhere)
        {
            startWaiting();
            return false;
        }
        bool lockLost = false;
        const bool saved = save (lock, lockLost);
        if (! lockLost)
        {
            settleWaiting();
            return saved;
        }
    }
}

bool UserDefaults::saveWaitingChanges (int mostWaitMs)
{
    if (unsaved.empty())
        return true;
    if (waiter == nullptr && saveUnsaved())
        return true;

    if (waiter != nullptr)
    {
        std::unique_lock<std::mutex> guard (waiter->mutex);
        waiter->arrived.wait_for (guard, std::chrono::milliseconds (mostWaitMs), [this] { return waiter->finished; });
    }
    saveWithArrivedLock();
    settleWaiting();
    return unsaved.empty();
}

juce::String UserDefaults::dropWaitingChanges()
{
    if (unsaved.empty())
        return {};

    stopWaiting();
    const auto count = (int) unsaved.size();
    unsaved.clear();
    VESK_LOG (LogError, "UserDefaults::dropWaitingChanges", "Another running copy still holds the lock of UserDefaults file %s: %d changes are not saved",
              file.getFullPathName().toRawUTF8(), count);
    return "Another running copy of the application still holds the lock of the settings file " + names_in_text::isolated (file.getFullPathName())
         + ": " + (count == 1 ? juce::String ("the last change of a setting is") : juce::String (count) + " changes of settings are")
         + " not stored, and will not be there when the application starts again.";
}

bool UserDefaults::saveToFile()
{
    for (const auto& [key, value] : values)
        unsaved[key] = value;
    return saveUnsaved();
}

void UserDefaults::refuse (Cause cause, const juce::String& reason)
{
    // Dropped from what waits, so that it does not take the later changes with it; this
    // run keeps it in memory.
    unsaved.clear();
    if (causesTold.insert (cause).second && onNotStored != nullptr)
        onNotStored ("A change of settings could not be stored in " + names_in_text::isolated (file.getFullPathName()) + ": " + reason
                     + ". It will not be there when the application starts again.");
}

bool UserDefaults::save (const FileChangeLock& lock, bool& lockLost)
{
    const auto changes = unsaved;
    // A folder that cannot be searched hides a file that is there.
    if (const auto closed = user_defaults::closedFolderOn (file))
    {
        const auto folder = *closed;
        VESK_LOG (LogError, "UserDefaults::saveToFile", "The folder %s on the path of the UserDefaults file cannot be entered: changes are not saved",
                  folder.getFullPathName().toRawUTF8());
        refuse (Cause::folderClosed, "the folder " + names_in_text::isolated (folder.getFullPathName()) + " cannot be entered, so the file cannot be reached");
        return false;
    }
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Attempting to use UserDefaults file that doesn't exist");
        refuse (Cause::writeFailed, "the file does not exist and could not be made");
        return false;
    }

    // Saved unlocked, changes of two copies would undo each other's unseen.
    if (lock.getState() == FileChangeLock::State::notOurs)
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "The lock file %s cannot be opened, nor replaced: changes are not saved",
                  lock.getLockFile().getFullPathName().toRawUTF8());
        refuse (Cause::lockFile, user_defaults::lockFileNotOursReason (lock.getLockFile(), lock.isInReadOnlyFolder()));
        return false;
    }

    if (lock.getState() == FileChangeLock::State::taken && ! leftoversCleared)
    {
        leftoversCleared = true;
        user_defaults::removeLeftOverReplacements (file);
#if ! JUCE_WINDOWS
        NamedLockFile::clearMovedAside (lock.getLockFile());
#endif
    }

    if (lock.getRefusal() != 0 && ! lockFailureTold)
    {
        lockFailureTold = true;
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not lock %s (%s): the lock file alone orders changes between running copies",
                  lock.getLockFile().getFullPathName().toRawUTF8(), std::strerror (lock.getRefusal()));
    }

    const auto before = user_defaults::readContent (file);
    if (before.kind == FileContent::Kind::notAFile)
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s is not a regular file: it stays as it is, and changes are not saved",
                  file.getFullPathName().toRawUTF8());
        refuse (Cause::notAFile, "it is not a regular file");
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
        refuse (Cause::readOnly, "the file is read-only");
        return false;
    }

    // A file this store cannot read is the user's to look at: it is not replaced before a
    // whole copy of it is safe. It is copied once, however often saves fail after it.
    if (before.kind == FileContent::Kind::unreadable)
    {
        const auto digest = std::hash<std::string_view>() (std::string_view (static_cast<const char*> (before.bytes.getData()), before.bytes.getSize()))
                          ^ (std::size_t) file.getSize();
        if (keptAside != digest)
        {
            if (! keepUnreadableFile())
            {
                refuse (Cause::unreadable, "the file cannot be read, and no copy of it could be kept before replacing it");
                return false;
            }
            keptAside = digest;
        }
    }

    bool unreadableNow = false;
    juce::String notReadableAgain;
    std::set<juce::String> refusedKeys;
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

            auto all = now;
            for (const auto& [key, value] : changes)
                all.setText (key, value);
            auto bytes = user_defaults::formatContent (all);
            notReadableAgain = user_defaults::whyUnreadable (bytes);
            if (notReadableAgain.isNotEmpty())
            {
                // Each change that the reader would refuse is left out; the others are stored.
                for (const auto& [key, value] : changes)
                {
                    auto with = now;
                    with.setText (key, value);
                    if (user_defaults::whyUnreadable (user_defaults::formatContent (with)).isEmpty())
                        now = std::move (with);
                    else
                        refusedKeys.insert (key);
                }
                if (refusedKeys.size() == changes.size())
                    return false;
                bytes = user_defaults::formatContent (now);
                all = std::move (now);
            }
            written = all.texts;
            return out.write (bytes.data(), bytes.size());
        },
        [&] (const juce::File& replacement)
        {
            if (beforeReplacingFile != nullptr && ! beforeReplacingFile (replacement))
                return false;
            lockLost = ! lock.isStillHeld();
            return ! lockLost;
        });

    if (lockLost)
    {
        // Judged left over by another copy (this one stopped past the minute, or its lock
        // unseen there): what the other stored is read again.
        VESK_LOG (LogError, "UserDefaults::saveToFile", "The lock of UserDefaults file %s was taken over by another copy that judged it left over: the changes are merged again",
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    const auto notStored = [&] (Cause cause, const juce::String& reason)
    {
        refuse (cause, reason);
        return false;
    };
    if (notReadableAgain.isNotEmpty())
        VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s would not be readable with this change (%s): it stays as it is, and changes are not saved",
                  file.getFullPathName().toRawUTF8(), notReadableAgain.toRawUTF8());

    if (! replaced)
    {
        if (unreadableNow)
        {
            VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not read UserDefaults file %s: it stays as it is, and changes are not saved",
                      file.getFullPathName().toRawUTF8());
            return notStored (Cause::unreadable, "the file could not be read again");
        }
        if (notReadableAgain.isNotEmpty())
            return notStored (Cause::limits, user_defaults::pastTheReadersLimits (notReadableAgain));
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Failed to write UserDefaults file %s", file.getFullPathName().toRawUTF8());
        return notStored (Cause::writeFailed, "the file could not be written");
    }

    values = std::move (written);
    unsaved.clear();
    if (! refusedKeys.empty())
    {
        // Refused keys stay in memory, as every refused change does.
        for (const auto& key : refusedKeys)
            values[key] = changes.at (key);
        refuse (Cause::limits, user_defaults::pastTheReadersLimits (notReadableAgain));
        return false;
    }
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
