#include "NamedLockFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>

namespace named_lock_file
{
// Tries at a name whose files keep being removed under the lock, when not waiting.
constexpr int kMostAttempts = 16;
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

void NamedLockFile::release (int descriptor, const juce::File& lockFile, bool removeName)
{
    if (descriptor < 0)
        return;
    if (removeName)
        lockFile.deleteFile();
    ::close (descriptor);
}
#endif
