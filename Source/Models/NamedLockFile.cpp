#include "NamedLockFile.h"

#if ! JUCE_WINDOWS
 #include <algorithm>
 #include <atomic>
 #include <cctype>
 #include <cerrno>
 #include <chrono>
 #include <csignal>
 #include <cstdio>
 #include <cstdlib>
 #include <cstdint>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <fstream>
 #include <optional>
 #include <sstream>
 #include <string>
 #include <sys/file.h>
 #include <sys/mman.h>
 #include <sys/stat.h>
 #include <sys/sysmacros.h>
 #include <thread>
 #include <unistd.h>
 #include <vector>

namespace named_lock_file
{
// Tries at a name whose files keep being removed under the lock, when not waiting.
constexpr int kMostAttempts = 16;
// Where this copy cannot tell whether a lock file is locked: one that lives this long is
// left over (a holder keeps it for one change, or while linked and checks it before use).
constexpr juce::int64 kLeftOverAfterMs = 60 * 1000;
// How often a waiter looks again at a lock file it may not open.
constexpr int kPollMs = 10;

std::atomic<const char*> kernelLockList { nullptr };
std::atomic<void (*) (int)> afterMoveStep { nullptr };

void stepDone (int step)
{
    if (const auto hook = afterMoveStep.load())
        hook (step);
}

/** Whether the kernel's list of locks shows the locks of every process: only in the first
    PID namespace (the list leaves out those of processes this one cannot see). */
bool seesEveryProcess()
{
 #if JUCE_LINUX
    // The first PID namespace has this fixed inode number.
    constexpr ino_t kFirstPidNamespace = 0xEFFFFFFCu;
    static const bool sees = []
    {
        struct stat info {};
        return ::stat ("/proc/self/ns/pid", &info) == 0 && info.st_ino == kFirstPidNamespace;
    }();
    return sees;
 #else
    return false;
 #endif
}

 #if JUCE_LINUX
/** A lock this process holds while it reads the kernel's list, on a file of its own that
    lives as long as the probe: a list that leaves it out (emptied, hidden, or read from
    another namespace's view) cannot be believed about any other lock either. */
class OwnLock
{
public:
    OwnLock()
    {
        descriptor = ::memfd_create ("lock-list-probe", MFD_CLOEXEC);
        held = descriptor >= 0 && ::flock (descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat (descriptor, &info) == 0;
    }
    ~OwnLock()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    /** The file locked; none where no lock could be taken. */
    const struct stat* file() const noexcept { return held ? &info : nullptr; }

private:
    int descriptor = -1;
    bool held = false;
    struct stat info {};
};

bool isFile (unsigned devMajor, unsigned devMinor, unsigned long long inode, const struct stat& info)
{
    return inode == (unsigned long long) info.st_ino && devMajor == major (info.st_dev) && devMinor == minor (info.st_dev);
}
 #endif

/** Whether the kernel lists a lock on this very file; nothing when this copy cannot tell:
    the list cannot be read or may leave the holder out (it leaves out this process's own
    lock), or a lock is listed on a file of the same inode number on a device that stat does
    not name so (another file system, or ours seen otherwise, as a btrfs subvolume is). */
std::optional<bool> kernelListsLockOn (const struct stat& info)
{
 #if JUCE_LINUX
    const OwnLock own;
    const auto* listPath = kernelLockList.load();
    std::ifstream locks (listPath != nullptr ? listPath : "/proc/locks");
    if (! locks)
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:00:5678 0 EOF": the file as major:minor:inode.
    bool sameNumberElsewhere = false;
    bool ownListed = false;
    for (std::string line; std::getline (locks, line);)
    {
        std::istringstream words (line);
        for (std::string word; words >> word;)
        {
            unsigned devMajor = 0, devMinor = 0;
            unsigned long long inode = 0;
            if (std::sscanf (word.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) != 3)
                continue;
            if (isFile (devMajor, devMinor, inode, info))
                return true;
            sameNumberElsewhere = sameNumberElsewhere || inode == (unsigned long long) info.st_ino;
            ownListed = ownListed || (own.file() != nullptr && isFile (devMajor, devMinor, inode, *own.file()));
        }
    }
    if (sameNumberElsewhere || ! ownListed || ! seesEveryProcess())
        return std::nullopt;
    return false;
 #else
    juce::ignoreUnused (info);
    return std::nullopt;
 #endif
}

/** The one rule for a lock file this copy may not lock itself: held when the kernel lists
    a lock on it; where it cannot tell, held until it is left over by its age. */
NamedLockFile::Blocker holderOf (const struct stat& info)
{
    const auto listed = kernelListsLockOn (info);
    if (listed.value_or (false))
        return NamedLockFile::Blocker::heldByACopy;
    if (! listed && NamedLockFile::ageMs (info) < kLeftOverAfterMs)
        return NamedLockFile::Blocker::cannotTell;
    return NamedLockFile::Blocker::none;
}

bool lockedNow (const juce::String&, const struct stat& moved)
{
    return kernelListsLockOn (moved).value_or (false);
}

enum class Unopenable
{
    gone,     // removed meanwhile, or put back: the name is to be tried again
    held,     // its holder still has it (or this copy cannot tell, and it is young)
    replaced, // moved away: the name is free again
    kept      // left over, but the folder does not allow replacing it
};

/** A lock file that exists and that this process may not open: a lock no one holds on it
    guards nothing, so it is moved away (checked to be the file judged: a live one put in
    its place meanwhile goes back). `keptBy` is the error of a move the folder refused. */
Unopenable replaceUnopenable (const juce::File& lockFile, NamedLockFile::Blocker& blocker, int& keptBy)
{
    const auto path = lockFile.getFullPathName();
    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? Unopenable::gone : Unopenable::kept;

    blocker = holderOf (info);
    if (blocker != NamedLockFile::Blocker::none)
        return Unopenable::held;

    switch (NamedLockFile::removeIfSame (path, info, ".left", lockedNow))
    {
        case NamedLockFile::Removal::removed:   return Unopenable::replaced;
        case NamedLockFile::Removal::putBack:   return Unopenable::gone;
        case NamedLockFile::Removal::forbidden:
            keptBy = errno; // the refused rename's, which removeIfSame returns on at once
            return Unopenable::kept;
    }
    return Unopenable::kept;
}

std::string hostName()
{
    char name[256] {};
    return ::gethostname (name, sizeof (name) - 1) == 0 ? std::string (name) : std::string();
}

/** This process's PID namespace as "<device>:<inode>"; empty where it cannot be read. Read
    anew each time: a process forked after unshare() lives in another one than its parent. */
std::string pidNamespace()
{
 #if JUCE_LINUX
    struct stat info {};
    if (::stat ("/proc/self/ns/pid", &info) != 0)
        return {};
    return std::to_string ((unsigned long long) info.st_dev) + ":" + std::to_string ((unsigned long long) info.st_ino);
 #else
    return "none"; // a system without PID namespaces: a pid is the same process everywhere on the host
 #endif
}

/** The running system as its kernel names it for this boot (Linux): PID namespace numbers
    repeat from machine to machine (the first namespace has the same one everywhere), and
    host names may too. Empty where it cannot be read. */
std::string machineIdentity()
{
 #if JUCE_LINUX
    static const std::string identity = []
    {
        std::ifstream bootId ("/proc/sys/kernel/random/boot_id");
        std::string line;
        std::getline (bootId, line);
        std::string digits;
        for (const char c : line)
            if (std::isxdigit ((unsigned char) c))
                digits += (char) std::tolower ((unsigned char) c);
        return digits.size() == 32 ? digits : std::string();
    }();
    return identity;
 #else
    return "none"; // a system without PID namespaces: the host name tells machines apart
 #endif
}

/** This process's PID namespace and machine, in 16 hex digits, for names of files it moves
    aside; empty where either cannot be read. */
std::string ownTag()
{
    const auto space = pidNamespace();
    const auto machine = machineIdentity();
    if (space.empty() || machine.empty())
        return {};
    // FNV-1a: the same digits from every build of the application.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : machine + "/" + space)
    {
        hash ^= (unsigned char) c;
        hash *= 0x100000001b3ull;
    }
    char digits[17] {};
    std::snprintf (digits, sizeof (digits), "%016llx", (unsigned long long) hash);
    return digits;
}

const char* const kPidLabel = "pid ";
const char* const kHostLabel = "host ";
const char* const kNamespaceLabel = "pid namespace ";
const char* const kMachineLabel = "machine ";
} // namespace named_lock_file

std::string NamedLockFile::makerText (long long pid)
{
    using namespace named_lock_file;
    auto text = kPidLabel + std::to_string (pid) + "\n" + kHostLabel + hostName() + "\n";
    // Without its namespace the maker is one no other copy can tell.
    if (const auto space = pidNamespace(); ! space.empty())
        text += kNamespaceLabel + space + "\n";
    if (const auto machine = machineIdentity(); ! machine.empty())
        text += kMachineLabel + machine + "\n";
    return text;
}

NamedLockFile::Maker NamedLockFile::whoMade (const std::string& text, long long* livePid)
{
    using namespace named_lock_file;
    std::istringstream lines (text);
    std::string line;
    if (! std::getline (lines, line))
        return Maker::unread;
    // Written before namespaces were: "<pid> <host>". Its pid may be of another namespace.
    if (line.rfind (kPidLabel, 0) != 0)
        return std::atoll (line.c_str()) > 0 ? Maker::cannotTell : Maker::unread;

    const long long pid = std::atoll (line.c_str() + std::strlen (kPidLabel));
    if (pid <= 0)
        return Maker::unread;
    std::optional<std::string> host, space, machine;
    while (std::getline (lines, line))
    {
        if (line.rfind (kHostLabel, 0) == 0)
            host = line.substr (std::strlen (kHostLabel));
        else if (line.rfind (kNamespaceLabel, 0) == 0)
            space = line.substr (std::strlen (kNamespaceLabel));
        else if (line.rfind (kMachineLabel, 0) == 0)
            machine = line.substr (std::strlen (kMachineLabel));
    }
    // Written before makers named their machine: its namespace may be another machine's.
    const auto ownSpace = pidNamespace();
    const auto ownMachine = machineIdentity();
    if (host != hostName() || ! space || ownSpace.empty() || *space != ownSpace || ! machine || ownMachine.empty()
        || *machine != ownMachine)
        return Maker::cannotTell;
    if (::kill ((pid_t) pid, 0) != 0 && errno == ESRCH)
        return Maker::gone;
    if (livePid != nullptr)
        *livePid = pid;
    return Maker::live;
}

std::vector<long long> NamedLockFile::lockHolders (const juce::File& file)
{
    std::vector<long long> holders;
 #if JUCE_LINUX
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return holders;
    const auto* listPath = named_lock_file::kernelLockList.load();
    std::ifstream locks (listPath != nullptr ? listPath : "/proc/locks");
    // "1: FLOCK  ADVISORY  READ 1234 fd:00:5678 0 EOF"; a waiter's line has "->" after the number.
    for (std::string line; std::getline (locks, line);)
    {
        std::istringstream words (line);
        std::string number, type, mode, access, where;
        long long pid = 0;
        if (! (words >> number >> type) || type == "->" || ! (words >> mode >> access >> pid >> where))
            continue;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf (where.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) == 3 && named_lock_file::isFile (devMajor, devMinor, inode, info)
            && pid > 0 && pid != ::getpid() && std::find (holders.begin(), holders.end(), pid) == holders.end())
            holders.push_back (pid);
    }
 #else
    juce::ignoreUnused (file);
 #endif
    return holders;
}

bool NamedLockFile::listsEveryLockHolder()
{
    return named_lock_file::seesEveryProcess();
}

bool NamedLockFile::isStopped (long long pid)
{
 #if JUCE_LINUX
    // "1234 (name) T ...": the name may hold blanks and brackets, the state follows the last.
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    std::getline (stat, line);
    const auto end = line.rfind (')');
    return end != std::string::npos && end + 2 < line.size() && (line[end + 2] == 'T' || line[end + 2] == 't');
 #else
    juce::ignoreUnused (pid);
    return false;
 #endif
}

bool NamedLockFile::folderAllowsNoChange (int error)
{
    return error == EACCES || error == EROFS;
}

juce::int64 NamedLockFile::ageMs (const struct stat& info)
{
    return juce::Time::currentTimeMillis() - ((juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000);
}

NamedLockFile::Removal NamedLockFile::removeIfSame (const juce::String& path, const struct stat& info, const char* asideSuffix,
                                                    bool (*liveNow) (const juce::String& movedPath, const struct stat& moved))
{
    // Whose move this is, so that no copy of another PID namespace or machine clears it by a
    // pid that names another process there.
    const auto tag = named_lock_file::ownTag();
    const auto aside = path + "." + juce::String (::getpid()) + (tag.empty() ? juce::String() : "@" + juce::String (tag)) + asideSuffix;
    if (::rename (path.toRawUTF8(), aside.toRawUTF8()) != 0)
        return errno == ENOENT ? Removal::removed : Removal::forbidden;
    named_lock_file::stepDone (0);

    // Another file put in its place, or one found live now: it goes back under its name.
    // Should yet another have taken the name meanwhile, the moved one goes: a holder of it
    // finds its name lost at its next check.
    struct stat moved {};
    const bool judged = ::lstat (aside.toRawUTF8(), &moved) == 0 && moved.st_dev == info.st_dev && moved.st_ino == info.st_ino;
    const bool live = judged && liveNow != nullptr && liveNow (aside, moved);
    if (! judged || live)
    {
        (void) ::link (aside.toRawUTF8(), path.toRawUTF8());
        named_lock_file::stepDone (1);
        ::unlink (aside.toRawUTF8());
        return Removal::putBack;
    }
    ::unlink (aside.toRawUTF8());
    return Removal::removed;
}

void NamedLockFile::clearMovedAside (const juce::File& lockFile)
{
    DIR* folder = ::opendir (lockFile.getParentDirectory().getFullPathName().toRawUTF8());
    if (folder == nullptr)
        return;
    const auto prefix = lockFile.getFileName().toStdString() + ".";
    const auto tag = named_lock_file::ownTag();
    std::vector<std::string> names;
    while (const auto* entry = ::readdir (folder))
        names.emplace_back (entry->d_name);
    ::closedir (folder);

    for (const auto& name : names)
    {
        if (name.compare (0, prefix.size(), prefix) != 0)
            continue;
        // "<lock>.<pid>@<tag>.left", "<lock>.<pid>@<tag>.stale" or
        // "<lock>.turn-<n>.<pid>@<tag>.stale"; before moves said whose they were, without "@<tag>".
        auto rest = name.substr (prefix.size());
        if (rest.compare (0, 5, "turn-") == 0)
        {
            const auto dot = rest.find ('.');
            if (dot == std::string::npos || dot == 5 || rest.find_first_not_of ("0123456789", 5) != dot)
                continue;
            rest = rest.substr (dot + 1);
        }
        const auto dot = rest.find ('.');
        const auto suffix = dot == std::string::npos ? std::string() : rest.substr (dot);
        auto digits = dot == std::string::npos ? std::string() : rest.substr (0, dot);
        std::string movedBy;
        if (const auto at = digits.find ('@'); at != std::string::npos)
        {
            movedBy = digits.substr (at + 1);
            digits.resize (at);
            if (movedBy.size() != 16 || movedBy.find_first_not_of ("0123456789abcdef") != std::string::npos)
                continue;
        }
        if ((suffix != ".left" && suffix != ".stale") || digits.empty() || digits.size() > 9
            || digits.find_first_not_of ("0123456789") != std::string::npos)
            continue;

        const auto path = lockFile.getSiblingFile (juce::String (name)).getFullPathName();
        struct stat info {};
        if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            continue;
        const auto pid = (pid_t) std::stol (digits);
        // Moved aside (which sets its change time) by a process gone, or long ago.
        const auto movedMs = juce::Time::currentTimeMillis() - ((juce::int64) info.st_ctim.tv_sec * 1000 + info.st_ctim.tv_nsec / 1000000);
        // Its pid is judged only where it names a process of this namespace and machine.
        const bool ours = ! tag.empty() && movedBy == tag;
        const bool moverGone = ours && pid != ::getpid() && ::kill (pid, 0) != 0 && errno == ESRCH;
        if (moverGone || movedMs > named_lock_file::kLeftOverAfterMs)
            ::unlink (path.toRawUTF8());
    }
}

void NamedLockFile::useForTests (const char* kernelLockList, void (*afterMoveStep) (int step))
{
    named_lock_file::kernelLockList = kernelLockList;
    named_lock_file::afterMoveStep = afterMoveStep;
}

NamedLockFile::Outcome NamedLockFile::take (const juce::File& lockFile, LockCall lockCall, bool wait, Waiting* waiting)
{
    const auto path = lockFile.getFullPathName();
    for (int attempt = 0; wait || attempt < named_lock_file::kMostAttempts; ++attempt)
    {
        if (waiting != nullptr && waiting->abandoned)
            return { Outcome::Kind::heldElsewhere, -1, 0 };

        bool made = true;
        int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
        {
            made = false;
            fd = ::open (path.toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 && errno == ENOENT)
                continue; // let go of meanwhile
            if (fd < 0 && (errno == EACCES || errno == EPERM))
            {
                const int failure = errno;
                auto blocker = Blocker::none;
                int keptBy = 0;
                switch (named_lock_file::replaceUnopenable (lockFile, blocker, keptBy))
                {
                    case named_lock_file::Unopenable::gone:
                    case named_lock_file::Unopenable::replaced:
                        continue;
                    case named_lock_file::Unopenable::held:
                        if (! wait)
                            return { Outcome::Kind::heldElsewhere, -1, 0 };
                        if (waiting != nullptr)
                        {
                            waiting->blocker = blocker;
                            if (blocker == Blocker::cannotTell && waiting->stepAsideWhenBlind)
                                return { Outcome::Kind::holderUnseen, -1, 0 };
                        }
                        std::this_thread::sleep_for (std::chrono::milliseconds (named_lock_file::kPollMs));
                        continue;
                    case named_lock_file::Unopenable::kept:
                        return { Outcome::Kind::cannotOpen, -1, failure, true, folderAllowsNoChange (keptBy) };
                }
            }
        }
        if (fd < 0)
            return { Outcome::Kind::cannotOpen, -1, errno };

        if (waiting != nullptr)
            waiting->blocker = Blocker::heldByACopy;
        int locked = -1;
        do
            locked = lockCall (fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);

        if (locked != 0)
        {
            const int failure = errno;
            const bool held = failure == EWOULDBLOCK || failure == EAGAIN;
            // A lock file that can never be locked guards nothing: none is left behind.
            if (made && ! held)
                lockFile.deleteFile();
            ::close (fd);
            return { held ? Outcome::Kind::heldElsewhere : Outcome::Kind::refused, -1, failure };
        }

        if (isStillNamed (fd, lockFile))
            return { Outcome::Kind::taken, fd, 0 };
        ::close (fd);
    }
    return { Outcome::Kind::heldElsewhere, -1, 0 };
}

bool NamedLockFile::isStillNamed (int descriptor, const juce::File& lockFile)
{
    struct stat held {}, named {};
    return ::fstat (descriptor, &held) == 0 && ::stat (lockFile.getFullPathName().toRawUTF8(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void NamedLockFile::release (int descriptor, const juce::File& lockFile)
{
    if (descriptor < 0)
        return;
    // Only our own name goes: one another copy judged left over and replaced is theirs now.
    if (isStillNamed (descriptor, lockFile))
        lockFile.deleteFile();
    ::close (descriptor);
}
#endif
