#include "NamedLockFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <chrono>
 #include <cstdio>
 #include <fcntl.h>
 #include <fstream>
 #include <optional>
 #include <sstream>
 #include <string>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <thread>
 #include <unistd.h>

namespace named_lock_file
{
// Tries at a name whose files keep being removed under the lock, when not waiting.
constexpr int kMostAttempts = 16;
// Where the system cannot say whether a lock file is locked: one that lives this long is
// left over (a holder keeps it for one change).
constexpr juce::int64 kLeftOverAfterMs = 60 * 1000;
// How often a waiter looks again at a lock file it may not open.
constexpr int kPollMs = 10;

/** Whether any process holds or waits for a lock on the file; nothing when the system
    cannot tell. */
std::optional<bool> isLockedByAnyone (const struct stat& info)
{
 #if JUCE_LINUX
    std::ifstream locks ("/proc/locks");
    if (! locks)
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:00:5678 0 EOF": the file as major:minor:inode. Only
    // the inode is compared: the device there is the file system's own, which stat gives
    // otherwise on some file systems (a btrfs subvolume), and a live lock must never be
    // judged free. A lock on another file of the same inode number only makes us wait.
    for (std::string line; std::getline (locks, line);)
    {
        std::istringstream words (line);
        for (std::string word; words >> word;)
        {
            unsigned devMajor = 0, devMinor = 0;
            unsigned long long inode = 0;
            if (std::sscanf (word.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) == 3 && inode == (unsigned long long) info.st_ino)
                return true;
        }
    }
    return false;
 #else
    juce::ignoreUnused (info);
    return std::nullopt;
 #endif
}

enum class Unopenable
{
    gone,     // removed meanwhile
    held,     // its holder still has it
    replaced, // moved away: the name is free again
    kept      // left over, but the folder does not allow replacing it
};

/** A lock file that exists and that this process may not open: a lock no one holds on it
    guards nothing, so it is moved away (checked to be the file judged: a live one put in
    its place meanwhile goes back). */
Unopenable replaceUnopenable (const juce::File& lockFile)
{
    const auto path = lockFile.getFullPathName();
    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? Unopenable::gone : Unopenable::kept;

    auto held = isLockedByAnyone (info);
    if (! held)
        held = juce::Time::currentTimeMillis() - (juce::int64) info.st_mtime * 1000 < kLeftOverAfterMs;
    if (*held)
        return Unopenable::held;

    const auto aside = lockFile.getSiblingFile (lockFile.getFileName() + "." + juce::String (::getpid()) + ".left");
    if (::rename (path.toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return errno == ENOENT ? Unopenable::gone : Unopenable::kept;

    // Another file put in its place, or a lock taken between the look and the move: the file
    // goes back under its name. Should a new lock file have been made there meanwhile, the
    // moved one is left beside it rather than removed under a holder.
    struct stat moved {};
    const bool judged = ::lstat (aside.getFullPathName().toRawUTF8(), &moved) == 0 && moved.st_dev == info.st_dev
                        && moved.st_ino == info.st_ino;
    const bool lockedMeanwhile = judged && isLockedByAnyone (moved).value_or (false);
    if (! judged || lockedMeanwhile)
    {
        if (::link (aside.getFullPathName().toRawUTF8(), path.toRawUTF8()) != 0)
            return Unopenable::gone;
        ::unlink (aside.getFullPathName().toRawUTF8());
        return lockedMeanwhile ? Unopenable::held : Unopenable::gone;
    }
    ::unlink (aside.getFullPathName().toRawUTF8());
    return Unopenable::replaced;
}
} // namespace named_lock_file

NamedLockFile::Outcome NamedLockFile::take (const juce::File& lockFile, LockCall lockCall, bool wait)
{
    const auto path = lockFile.getFullPathName();
    for (int attempt = 0; wait || attempt < named_lock_file::kMostAttempts; ++attempt)
    {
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
                switch (named_lock_file::replaceUnopenable (lockFile))
                {
                    case named_lock_file::Unopenable::gone:
                    case named_lock_file::Unopenable::replaced:
                        continue;
                    case named_lock_file::Unopenable::held:
                        if (! wait)
                            return { Outcome::Kind::heldElsewhere, -1, 0 };
                        std::this_thread::sleep_for (std::chrono::milliseconds (named_lock_file::kPollMs));
                        continue;
                    case named_lock_file::Unopenable::kept:
                        return { Outcome::Kind::cannotOpen, -1, failure, true };
                }
            }
        }
        if (fd < 0)
            return { Outcome::Kind::cannotOpen, -1, errno };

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
