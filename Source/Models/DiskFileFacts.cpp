#include "DiskFileFacts.h"

#include <chrono>
#include <fstream>
#include <system_error>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <time.h>
#endif

std::optional<DiskFileFacts> DiskFileFacts::of (const std::filesystem::path& path)
{
    DiskFileFacts facts;
#if JUCE_WINDOWS
    // No status change time nor inode to be had: the modification time (in 100 ns steps)
    // and, where the callers keep them, the bytes of a file changed lately tell.
    namespace fs = std::filesystem;
    std::error_code failed;
    if (! fs::is_regular_file (path, failed) || failed)
        return std::nullopt;
    const auto size = fs::file_size (path, failed);
    if (failed)
        return std::nullopt;
    facts.size = (juce::int64) size;
    const auto time = fs::last_write_time (path, failed);
    facts.modified = failed ? 0 : (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (time.time_since_epoch()).count();
    facts.statusChanged = facts.modified;
#else
    struct stat seen {};
    if (::stat (path.c_str(), &seen) != 0 || ! S_ISREG (seen.st_mode))
        return std::nullopt;
    constexpr juce::int64 perSecond = 1'000'000'000LL;
 #if JUCE_MAC
    const auto& modifiedAt = seen.st_mtimespec;
    const auto& changedAt = seen.st_ctimespec;
 #else
    const auto& modifiedAt = seen.st_mtim;
    const auto& changedAt = seen.st_ctim;
 #endif
    facts.size = (juce::int64) seen.st_size;
    facts.modified = (juce::int64) modifiedAt.tv_sec * perSecond + (juce::int64) modifiedAt.tv_nsec;
    facts.statusChanged = (juce::int64) changedAt.tv_sec * perSecond + (juce::int64) changedAt.tv_nsec;
    facts.device = (std::uint64_t) seen.st_dev;
    facts.inode = (std::uint64_t) seen.st_ino;
#endif
    return facts;
}

juce::int64 DiskFileFacts::now()
{
#if JUCE_WINDOWS
    // The times above come from std::filesystem there, so its clock is theirs.
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::filesystem::file_time_type::clock::now().time_since_epoch())
        .count();
#else
    // stat's times are the real-time clock's, counted from 1970.
    timespec at {};
    ::clock_gettime (CLOCK_REALTIME, &at);
    return (juce::int64) at.tv_sec * 1'000'000'000LL + (juce::int64) at.tv_nsec;
#endif
}

bool readDiskFile (const std::string& diskPath, std::size_t size, juce::MemoryBlock& data)
{
    std::ifstream in (diskPath, std::ios::binary);
    if (! in)
        return false;
    data.setSize (size, false);
    in.read (static_cast<char*> (data.getData()), (std::streamsize) size);
    return in.gcount() == (std::streamsize) size;
}
