#pragma once

// Every interval and time-out of the link to the instrument, in one place, so that
// tests can shorten them. A value is read each time it is used (the device scan reads
// its interval when the watcher is made). Any thread.
namespace LinkTimings
{
constexpr int kDefaultDeviceScanIntervalMs = 3000;
constexpr int kDefaultRequestTimeoutMs = 15000;

/** The pause between two scans of the MIDI devices, and before the first one. */
int deviceScanIntervalMs() noexcept;
void setDeviceScanIntervalMs (int milliseconds) noexcept;

/** How long a request that waits for a reply is kept: it is dropped once older. */
int requestTimeoutMs() noexcept;
void setRequestTimeoutMs (int milliseconds) noexcept;

/** Back to the values above. */
void restoreDefaults() noexcept;

/** Sets the given values for its lifetime and restores the defaults afterwards. */
class ScopedOverride
{
public:
    ScopedOverride (int deviceScanIntervalMs, int requestTimeoutMs) noexcept;
    ~ScopedOverride();

    ScopedOverride (const ScopedOverride&) = delete;
    ScopedOverride& operator= (const ScopedOverride&) = delete;
};
} // namespace LinkTimings
