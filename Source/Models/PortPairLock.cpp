#include "PortPairLock.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cerrno>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace port_pair_lock
{
namespace
{
// Each holder removes the file as it lets go, so a lock taken on a file that has lost its
// name meanwhile guards nothing: the name is tried again, this many times at most.
constexpr int kMostAttempts = 16;
} // namespace
} // namespace port_pair_lock

juce::String PortPairLock::fileNameFor (const juce::String& scope, const juce::String& inputIdentifier,
                                        const juce::String& outputIdentifier)
{
    // Each part's length goes first, so that no two pairs run together into the same text.
    juce::String key;
    for (const auto* part : { &scope, &inputIdentifier, &outputIdentifier })
        key << part->getNumBytesAsUTF8() << ':' << *part << '\n';
    return ".ports-" + juce::SHA256 (key.toUTF8()).toHexString().substring (0, 32) + ".lock";
}

PortPairLock::PortPairLock (const juce::File& folder, const juce::String& scope, const juce::String& inputIdentifier,
                            const juce::String& outputIdentifier, LockCall lockCall)
    : lockFile (folder.getChildFile (fileNameFor (scope, inputIdentifier, outputIdentifier)))
{
#if JUCE_WINDOWS
    juce::ignoreUnused (lockCall);
    processLock = std::make_unique<juce::InterProcessLock> ("SORVANTA12-" + lockFile.getFileNameWithoutExtension().substring (1));
    state = processLock->enter (0) ? State::taken : State::heldElsewhere;
    if (state != State::taken)
        processLock.reset();
#else
    if (lockCall == nullptr)
        lockCall = ::flock;

    const auto path = lockFile.getFullPathName();
    for (int attempt = 0; attempt < port_pair_lock::kMostAttempts; ++attempt)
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
            state = State::unavailable;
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
        if (::fstat (fd, &held) == 0 && ::stat (path.toRawUTF8(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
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

PortPairLock::~PortPairLock()
{
#if ! JUCE_WINDOWS
    if (fd >= 0)
    {
        // Removed while still locked: a copy that opens it now finds it nameless and
        // tries the name again.
        lockFile.deleteFile();
        ::close (fd);
    }
#endif
}
