#include "SafeFileWriting.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

juce::File followingLinks (const juce::File& file)
{
    std::error_code failed;
    const auto real = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()), failed);
    return failed ? file : juce::File (juce::String (real.string()));
}

LinkDestination destinationOfLinks (const juce::File& file)
{
    namespace fs = std::filesystem;
    constexpr int kMostLinksFollowed = 40; // the system's own limit: more is a loop

    fs::path path (file.getFullPathName().toStdString());
    std::optional<fs::path> named; // what the file's own link names
    for (int followed = 0;; ++followed)
    {
        std::error_code failed;
        if (! fs::is_symlink (fs::symlink_status (path, failed)))
            break;
        if (followed == kMostLinksFollowed)
            return { juce::File (juce::String (named->string())), false };

        const auto next = fs::read_symlink (path, failed);
        if (failed)
            return { juce::File (juce::String ((named ? *named : path).string())), false };
        path = next.is_absolute() ? next : path.parent_path() / next;
        if (! named)
            named = path.lexically_normal();
    }

    if (! named)
        return { file, true };

    std::error_code failed;
    const bool exists = fs::exists (path, failed);
    return { juce::File (juce::String ((exists ? path : *named).lexically_normal().string())), exists && ! failed };
}

bool writeWholeFile (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::int64 intended = 0;
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk())
            return false;
        const bool written = write (out);
        out.flush(); // reaches the disk before anyone relies on it
        if (! written || ! out.getStatus().wasOk())
            return false;
        intended = out.getPosition();
    }
    return file.getSize() == intended;
}

namespace
{
/** Appends what `readSome` (bytes read into the buffer, 0 at the end, negative on a
    failure) gives, chunk by chunk, until the end or `limit` bytes in all. */
template <typename ReadSome>
bool readUpTo (juce::MemoryBlock& bytes, std::size_t limit, ReadSome&& readSome)
{
    constexpr std::size_t kChunkBytes = 64 * 1024;
    juce::HeapBlock<char> chunk (kChunkBytes);
    while (bytes.getSize() < limit)
    {
        const std::int64_t got = readSome (chunk.get(), juce::jmin (kChunkBytes, limit - bytes.getSize()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytes.append (chunk.get(), (size_t) got);
    }
    return true;
}
} // namespace

RegularFileRead readRegularFile (const juce::File& file, std::size_t maxBytes)
{
    RegularFileRead result;
    const auto limit = maxBytes + 1; // one byte past the cap tells a file that is too large

#if JUCE_WINDOWS
    if (! file.existsAsFile())
    {
        result.outcome = file.exists() ? RegularFileRead::Outcome::notARegularFile : RegularFileRead::Outcome::unreadable;
        return result;
    }
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return result;
    const bool whole = readUpTo (result.bytes, limit, [&in] (char* buffer, std::size_t wanted) -> std::int64_t {
        const auto got = in.read (buffer, (int) wanted);
        return in.getStatus().failed() ? -1 : got;
    });
#else
    // Non-blocking, so that a FIFO with no writer is not waited for; a regular file reads
    // the same either way.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return result;

    struct stat info {};
    const bool statted = ::fstat (fd, &info) == 0;
    if (! statted || ! S_ISREG (info.st_mode))
    {
        if (statted)
            result.outcome = RegularFileRead::Outcome::notARegularFile;
        ::close (fd);
        return result;
    }

    const bool whole = readUpTo (result.bytes, limit, [fd] (char* buffer, std::size_t wanted) -> std::int64_t {
        for (;;)
            if (const auto got = ::read (fd, buffer, wanted); got >= 0 || errno != EINTR)
                return got;
    });
    ::close (fd);
#endif

    if (! whole)
    {
        result.bytes.reset();
        return result;
    }
    result.outcome = result.bytes.getSize() > maxBytes ? RegularFileRead::Outcome::tooLarge : RegularFileRead::Outcome::read;
    return result;
}

namespace copy_to_new_file
{
#if ! JUCE_WINDOWS
/** Makes the file, which must not exist, empty and with the given permissions before a
    byte of it is written, and with the owner of `ownerLike` where one is given and this
    process may set it. */
bool createExclusivelyWith (const juce::File& file, mode_t mode, const struct stat* ownerLike)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (ownerLike != nullptr && (ownerLike->st_uid != ::geteuid() || ownerLike->st_gid != ::getegid()))
        (void) ::fchown (fd, ownerLike->st_uid, ownerLike->st_gid); // refused unless allowed: the owner is then this user
    const bool moded = ::fchmod (fd, mode) == 0;
    ::close (fd);
    if (! moded)
        ::unlink (file.getFullPathName().toRawUTF8());
    return moded;
}
#endif

/** Makes the copy exclusively, with the source's permissions from the start (a private
    file's copy is private too). */
bool createLike (const juce::File& source, const juce::File& target)
{
#if ! JUCE_WINDOWS
    constexpr mode_t kPermissionBits = 0777;
    struct stat info {};
    if (::stat (source.getFullPathName().toRawUTF8(), &info) == 0)
        return createExclusivelyWith (target, info.st_mode & kPermissionBits, nullptr);
#endif
    return createNewFileExclusively (target);
}
} // namespace copy_to_new_file

bool copyToNewFile (const juce::File& source, const juce::File& target, std::size_t maxBytes)
{
    // A file its size shows too large is not read at all: a caller that tries again at
    // every change would read the bound each time only to refuse it.
    if (source.getSize() > (juce::int64) maxBytes)
        return false;

    // Read whole first: what is copied is what one opened file held, and nothing is made
    // for a source that is no regular file or larger than the bound.
    const auto read = readRegularFile (source, maxBytes);
    if (read.outcome != RegularFileRead::Outcome::read || ! copy_to_new_file::createLike (source, target))
        return false;

    const auto& bytes = read.bytes;
    if (writeWholeFile (target, [&bytes] (juce::OutputStream& out) { return bytes.isEmpty() || out.write (bytes.getData(), bytes.getSize()); }))
        return true;

    target.deleteFile();
    return false;
}

namespace safe_file_writing
{
namespace
{
#if ! JUCE_WINDOWS
/** Makes the file, which must not exist, with the given owner and permissions before a
    byte of it is written: a file the user made private is never readable by others, not
    even for the moment of its writing. The owner is kept where this process may set it
    (a run as root keeps the user's file the user's); the permissions always are. */
bool createWithOwnerAndMode (const juce::File& file, const struct stat& like)
{
    constexpr mode_t kPermissionBits = 07777;
    // A file without write permission for its owner is written first, and given that
    // permission's lack last; no one else gains anything meanwhile.
    return copy_to_new_file::createExclusivelyWith (file, (like.st_mode & kPermissionBits) | S_IWUSR, &like);
}
#endif

/** Makes the replacement empty, with the owner and permissions of the file it replaces;
    a new file gets the default ones as it is first written. `finalMode` is set when the
    written replacement still needs its permissions. */
bool prepareReplacement (const juce::File& target, const juce::File& replacement, std::optional<unsigned>& finalMode)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (target, replacement, finalMode);
    return true;
#else
    struct stat info {};
    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;
    if ((info.st_mode & S_IWUSR) == 0)
        finalMode = (unsigned) (info.st_mode & 07777);
    return createWithOwnerAndMode (replacement, info);
#endif
}

bool giveFinalMode (const juce::File& replacement, const std::optional<unsigned>& finalMode)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (replacement, finalMode);
    return true;
#else
    return ! finalMode || ::chmod (replacement.getFullPathName().toRawUTF8(), (mode_t) *finalMode) == 0;
#endif
}
} // namespace
} // namespace safe_file_writing

bool replaceFileAtomically (const juce::File& linkedTarget,
                            const std::function<bool (juce::OutputStream&)>& write,
                            const std::function<bool (const juce::File& replacement)>& beforeReplacing)
{
    // A file reached through a link (into a synchronised folder, say) is written where it
    // is, and the link stays: the rename takes the place of that file, not of the link.
    // A link to nothing keeps its place: a file put there would take the link's, and the
    // two copies would drift apart unseen once its target is back.
    if (! destinationOfLinks (linkedTarget).reached)
        return false;
    const auto target = followingLinks (linkedTarget);

    // Never truncate the file in place: a crash mid-write would lose what it held.
    juce::TemporaryFile replacement (target, juce::TemporaryFile::useHiddenFile);
    std::optional<unsigned> finalMode;
    const bool written = safe_file_writing::prepareReplacement (target, replacement.getFile(), finalMode)
                      && writeWholeFile (replacement.getFile(), write)
                      && safe_file_writing::giveFinalMode (replacement.getFile(), finalMode);

    if (written && beforeReplacing != nullptr && ! beforeReplacing (replacement.getFile()))
        return false;

    return written && replacement.overwriteTargetFileWithTemporary();
}

bool replaceFileAtomically (const juce::File& target, const void* data, std::size_t size)
{
    // An empty block may have no storage at all, and nothing is to be written anyway.
    return replaceFileAtomically (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
}

bool createNewFileExclusively (const juce::File& file)
{
    // "x" makes the open fail when the name exists, decided by the file system in one step.
#if JUCE_WINDOWS
    std::FILE* made = ::_wfopen (file.getFullPathName().toWideCharPointer(), L"wbx");
#else
    std::FILE* made = std::fopen (file.getFullPathName().toRawUTF8(), "wbx");
#endif
    if (made == nullptr)
        return false;

    return std::fclose (made) == 0;
}

bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile())
        return false;

    // Holding the name first means the move below can only replace our own empty file.
    if (! createNewFileExclusively (target))
        return false;

    if (source.moveFileTo (target))
        return true;

    target.deleteFile();
    return false;
}
