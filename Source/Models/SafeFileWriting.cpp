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

namespace safe_file_writing
{
namespace
{
/** What the name of a replacement written beside the target begins with (its random
    hexadecimal part and the target's extension follow). */
std::string replacementNamePrefix (const std::filesystem::path& target)
{
    return "." + target.stem().string() + "_temp";
}

/** followingLinks for a path named byte for byte. */
std::string diskPathFollowingLinks (const std::string& diskPath)
{
    std::error_code failed;
    const auto real = std::filesystem::weakly_canonical (std::filesystem::path (diskPath), failed);
    return failed ? diskPath : real.string();
}

/** destinationOfLinks for a path named byte for byte: the place reached (or named), and
    whether it was reached. */
std::pair<std::string, bool> diskDestinationOfLinks (const std::string& diskPath)
{
    namespace fs = std::filesystem;
    constexpr int kMostLinksFollowed = 40; // the system's own limit: more is a loop

    fs::path path (diskPath);
    std::optional<fs::path> named; // what the file's own link names
    for (int followed = 0;; ++followed)
    {
        std::error_code failed;
        if (! fs::is_symlink (fs::symlink_status (path, failed)))
            break;
        if (followed == kMostLinksFollowed)
            return { named->string(), false };

        const auto next = fs::read_symlink (path, failed);
        if (failed)
            return { (named ? *named : path).string(), false };
        path = next.is_absolute() ? next : path.parent_path() / next;
        if (! named)
            named = path.lexically_normal();
    }

    if (! named)
        return { diskPath, true };

    std::error_code failed;
    const bool exists = fs::exists (path, failed);
    return { (exists ? path : *named).lexically_normal().string(), exists && ! failed };
}
} // namespace
} // namespace safe_file_writing

bool isReplacementNameOf (const juce::String& name, const juce::File& target)
{
    const std::filesystem::path path (target.getFullPathName().toStdString());
    const auto prefix = safe_file_writing::replacementNamePrefix (path);
    const auto suffix = path.extension().string();
    const auto bytes = name.toStdString();
    if (bytes.size() <= prefix.size() + suffix.size() || bytes.compare (0, prefix.size(), prefix) != 0
        || bytes.compare (bytes.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const auto middle = bytes.substr (prefix.size(), bytes.size() - prefix.size() - suffix.size());
    return middle.find_first_not_of ("0123456789abcdef") == std::string::npos;
}

juce::File followingLinks (const juce::File& file)
{
    return juce::File (juce::String (safe_file_writing::diskPathFollowingLinks (file.getFullPathName().toStdString())));
}

LinkDestination destinationOfLinks (const juce::File& file)
{
    const auto [place, reached] = safe_file_writing::diskDestinationOfLinks (file.getFullPathName().toStdString());
    return { reached && place == file.getFullPathName().toStdString() ? file : juce::File (juce::String (place)), reached };
}

DiskLinkDestination destinationOfDiskLinks (const std::string& diskPath)
{
    const auto [place, reached] = safe_file_writing::diskDestinationOfLinks (diskPath);
    return { place, reached };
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
/** Narrows the mode for the open file where it did not get the owner or the group of
    `like`: the writer's own file must not run as the writer, nor as a group the file did
    not have, and another group gets no more than everyone does. */
bool narrowToOwnerAndGroup (int fd, const struct stat& like, mode_t& mode)
{
    struct stat made {};
    if (::fstat (fd, &made) != 0)
        return false;
    if (made.st_uid != like.st_uid)
        mode &= ~(mode_t) S_ISUID;
    if (made.st_gid != like.st_gid)
        mode = (mode & ~(mode_t) (S_ISGID | S_IRWXG)) | (mode & S_IRWXG & ((mode & S_IRWXO) << 3));
    return true;
}

/** Gives the new, still empty file the owner and group of `like` as far as this process
    may, and narrows `mode` to what the file may then have (narrowToOwnerAndGroup). Only
    root gives a file away; anyone else writes a file of their own, and keeps the group
    only when they belong to it. False when the file cannot be looked at. */
bool takeOwnerAndGroupOf (int fd, const struct stat& like, mode_t& mode)
{
    struct stat made {};
    if (::fstat (fd, &made) != 0)
        return false;
    if ((made.st_uid != like.st_uid || made.st_gid != like.st_gid) && ::fchown (fd, like.st_uid, like.st_gid) != 0
        && made.st_gid != like.st_gid)
        (void) ::fchown (fd, (uid_t) -1, like.st_gid); // refused unless the writer belongs to that group
    return narrowToOwnerAndGroup (fd, like, mode);
}

/** Opens the file, which must not exist, for writing, made empty and with the given
    permissions before a byte of it is written, and with the owner and group of `ownerLike`
    where one is given, as far as takeOwnerAndGroupOf may keep them. -1 when it could not
    be made so; nothing is left then. */
int openExclusivelyWith (const char* path, mode_t mode, const struct stat* ownerLike)
{
    const int fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if ((ownerLike == nullptr || takeOwnerAndGroupOf (fd, *ownerLike, mode)) && ::fchmod (fd, mode) == 0)
        return fd;
    ::close (fd);
    ::unlink (path);
    return -1;
}

/** The same, closed again at once. */
bool createExclusivelyWith (const juce::File& file, mode_t mode, const struct stat* ownerLike)
{
    const int fd = openExclusivelyWith (file.getFullPathName().toRawUTF8(), mode, ownerLike);
    return fd >= 0 && ::close (fd) == 0;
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
/** A stream into an open file: every write reaches the file at once, and a failure is
    kept, so that nothing of a short write is lost in a buffer. */
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int descriptor) : fd (descriptor) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t size) override
    {
        for (auto* p = static_cast<const char*> (data); ! failed && size > 0;)
        {
            const auto written = ::write (fd, p, size);
            if (written < 0)
            {
                failed = errno != EINTR;
                continue;
            }
            p += written;
            size -= (size_t) written;
            position += written;
        }
        return ! failed;
    }

    bool failed = false;

private:
    int fd;
    juce::int64 position = 0;
};

/** A hidden sibling's name, as juce::TemporaryFile names them ("_temp" in a name that
    begins with a dot), byte for byte from the target's. */
std::string temporarySiblingOf (const std::filesystem::path& target)
{
    const auto hex = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    return (target.parent_path() / (replacementNamePrefix (target) + hex + target.extension().string())).string();
}

/** Writes the replacement of the file named byte for byte into a new hidden sibling: made
    with the owner and permissions of the file it replaces before a byte of it is written
    (a file the user made private is never readable by others, not even for the moment of
    its writing; a run as root keeps the user's file the user's), written whole and flushed
    to the disk. The sibling's name, or empty when any step failed (nothing is left then).
    What cannot be kept: only root keeps the owner. Written by anyone else (a bank folder
    shared by several users), the replacement belongs to the writer, and the owner has no
    more access to it than the group and everyone else are given; the group is kept where
    the writer belongs to it. Nothing is widened: the writer's file never runs as the
    writer (no set-user-ID bit), and a group other than the file's gets no set-group-ID
    bit and no more than everyone else. Access-control lists and extended attributes of
    the file are not carried over. */
std::string writeReplacement (const std::string& target, const std::function<bool (juce::OutputStream&)>& write)
{
    constexpr mode_t kPermissionBits = 07777;
    struct stat like {};
    const bool replaces = ::stat (target.c_str(), &like) == 0;
    if (! replaces && errno != ENOENT)
        return {};

    // A file without write permission for its owner is written first, and given that
    // permission's lack last; no one else gains anything meanwhile.
    mode_t finalMode = like.st_mode & kPermissionBits;
    const mode_t whileWritten = finalMode | S_IWUSR;

    std::string replacement;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) // another random name when one is taken
    {
        replacement = temporarySiblingOf (target);
        // A new file gets what a new file written by JUCE gets (the umask applied).
        fd = replaces ? copy_to_new_file::openExclusivelyWith (replacement.c_str(), whileWritten, &like)
                      : ::open (replacement.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST)
            return {};
    }
    if (fd < 0)
        return {};
    // As narrowed as the mode it was made with, where the owner or group could not be kept.
    if (replaces && ! copy_to_new_file::narrowToOwnerAndGroup (fd, like, finalMode))
    {
        ::close (fd);
        ::unlink (replacement.c_str());
        return {};
    }

    DescriptorOutputStream out (fd);
    bool written = write (out) && ! out.failed;
    // Every byte on the disk before anyone relies on it, and all of them: the size is
    // asked of the file, not of the stream.
    struct stat made {};
    written = written && ::fsync (fd) == 0 && ::fstat (fd, &made) == 0 && made.st_size == out.getPosition();
    written = written && (! replaces || finalMode == whileWritten || ::fchmod (fd, finalMode) == 0);
    written = ::close (fd) == 0 && written;
    if (written)
        return replacement;

    ::unlink (replacement.c_str());
    return {};
}
#endif
} // namespace
} // namespace safe_file_writing

bool replaceDiskFileAtomically (const std::string& linkedTarget,
                                const std::function<bool (juce::OutputStream&)>& write,
                                const std::function<bool (const std::string& replacement)>& beforeReplacing)
{
    // A file reached through a link (into a synchronised folder, say) is written where it
    // is, and the link stays: the rename takes the place of that file, not of the link.
    // A link to nothing keeps its place: a file put there would take the link's, and the
    // two copies would drift apart unseen once its target is back.
    if (! safe_file_writing::diskDestinationOfLinks (linkedTarget).second)
        return false;
    const auto target = safe_file_writing::diskPathFollowingLinks (linkedTarget);

#if JUCE_WINDOWS
    // Every name is a text here.
    const juce::File file (juce::String::fromUTF8 (target.c_str()));
    juce::TemporaryFile replacement (file, juce::TemporaryFile::useHiddenFile);
    const bool written = writeWholeFile (replacement.getFile(), write);
    if (written && beforeReplacing != nullptr && ! beforeReplacing (replacement.getFile().getFullPathName().toStdString()))
        return false;
    return written && replacement.overwriteTargetFileWithTemporary();
#else
    // Never truncate the file in place: a crash mid-write would lose what it held.
    const auto replacement = safe_file_writing::writeReplacement (target, write);
    if (replacement.empty())
        return false;

    if ((beforeReplacing == nullptr || beforeReplacing (replacement)) && ::rename (replacement.c_str(), target.c_str()) == 0)
        return true;
    ::unlink (replacement.c_str());
    return false;
#endif
}

bool replaceFileAtomically (const juce::File& target,
                            const std::function<bool (juce::OutputStream&)>& write,
                            const std::function<bool (const juce::File& replacement)>& beforeReplacing)
{
    std::function<bool (const std::string&)> beforeRename;
    if (beforeReplacing != nullptr)
        beforeRename = [&beforeReplacing] (const std::string& replacement) { return beforeReplacing (juce::File (juce::String (replacement))); };
    return replaceDiskFileAtomically (target.getFullPathName().toStdString(), write, beforeRename);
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
