#pragma once

#include <cstdint>

// The one logging function of the application. Any thread may call it.
//
// Only LogError is written. Use the VESK_LOG macro rather than calling logMessage
// directly: it tests the level against the enabled mask before any argument is
// evaluated or formatted, so a disabled line (say, every incoming MIDI message at
// LogDebug) costs one branch.

enum LogLevel : int
{
    LogError   = 1,
    LogWarning = 2,
    LogInfo    = 4,
    LogDebug   = 8,
    LogVerbose = 16
};

/** The levels that are written. */
constexpr int kEnabledLogLevels = LogError;

/** Writes "thread: time[path:line] message" to juce::Logger when bit 0 of level is set.
    A message that formats to nothing goes to stderr as
    "Error generating log message with format: <format>" instead. Never fails. */
void logMessage (int level, const char* caller, const char* sourcePath, int line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__ ((format (printf, 5, 6)))
#endif
    ;

/** The part of a source path after its last folder named Source (either separator);
    the whole path when there is none. */
const char* logPathText (const char* sourcePath) noexcept;

/** The low 32 bits of an address, for the "0x%x" of a log line. */
inline unsigned int logAddress (const void* p) noexcept
{
    return static_cast<unsigned int> (reinterpret_cast<std::uintptr_t> (p));
}

#define VESK_LOG(level, caller, ...)                                                     \
    do {                                                                                 \
        if (((level) & kEnabledLogLevels) != 0)                                          \
            ::logMessage ((level), (caller), __FILE__, __LINE__, __VA_ARGS__);           \
    } while (false)
