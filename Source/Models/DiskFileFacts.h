#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/** What the file system says of a file: enough to tell that it changed since it was last
    looked at without reading it (a save moves the modification time or, when the saving
    program set that back, the status change time; a save that replaces the file makes
    another inode). The bank reads and writes its file by it, the library page's watch
    polls the files shown by it.

    Any thread. */
struct DiskFileFacts
{
    juce::int64 size = 0;
    /** Nanoseconds, to the nanosecond where the file system keeps them; compare them with
        each other and with now() only. Windows keeps no status change time: there it is
        the modification time. */
    juce::int64 modified = 0, statusChanged = 0;
    std::uint64_t device = 0, inode = 0; // 0 on Windows

    /** The facts of the regular file at the path (links followed); nothing when the path
        names no such file. */
    static std::optional<DiskFileFacts> of (const std::filesystem::path& path);

    /** Now, on the clock the times above are taken from: the system's wall clock that
        stamps files, not std::filesystem's file clock, whose epoch is another one on some
        standard libraries. */
    static juce::int64 now();
};

/** The first size bytes of the file named byte for byte into data: false when it cannot be
    opened or holds fewer. The callers ask it for a bank file's bytes only when the file is
    of a bank file's size. */
bool readDiskFile (const std::string& diskPath, std::size_t size, juce::MemoryBlock& data);
