#pragma once

#include <chrono>

// Every interval and time-out of the link to the instrument, and the clock that ages
// requests, in one place, so that tests can shorten them or move time by hand. A value
// is read each time it is used (the device scan reads its interval when the watcher is
// made). Any thread.
namespace LinkTimings
{
using Clock = std::chrono::steady_clock;

constexpr int kDefaultDeviceScanIntervalMs = 3000;
constexpr int kDefaultRequestTimeoutMs = 15000;
constexpr int kDefaultFlashSaveIntervalMs = 200;
/** How long after our last change of a setting an old reply of it dropped meanwhile is
    asked for again: a knob being dragged changes it every few milliseconds, and every
    reply asked for during the drag would be old by the time it came. */
constexpr int kSettingSettleMs = 250;

/** The pause between two scans of the MIDI devices, and before the first one. */
int deviceScanIntervalMs() noexcept;
void setDeviceScanIntervalMs (int milliseconds) noexcept;

/** How long a request that waits for a reply is kept: it is dropped once older. */
int requestTimeoutMs() noexcept;
void setRequestTimeoutMs (int milliseconds) noexcept;

// ---- the cloud service (restored by ScopedCloudOverride, not by restoreDefaults)
constexpr int kDefaultCloudConnectTimeoutMs = 10000;
constexpr int kDefaultCloudReadTimeoutMs = 30000;

/** How long opening a connection to the cloud service may take. */
int cloudConnectTimeoutMs() noexcept;
void setCloudConnectTimeoutMs (int milliseconds) noexcept;

/** How long an exchange with the cloud service may go without receiving anything
    before it is cancelled, aged with now(). */
int cloudReadTimeoutMs() noexcept;
void setCloudReadTimeoutMs (int milliseconds) noexcept;

/** Sets the cloud time-outs for its lifetime and restores their defaults afterwards. */
class ScopedCloudOverride
{
public:
    ScopedCloudOverride (int connectTimeoutMs, int readTimeoutMs) noexcept;
    ~ScopedCloudOverride();

    ScopedCloudOverride (const ScopedCloudOverride&) = delete;
    ScopedCloudOverride& operator= (const ScopedCloudOverride&) = delete;
};

// ---- the firmware transfer (restored by ScopedFirmwareOverride, not by restoreDefaults)
constexpr int kDefaultFirmwareAcknowledgementTimeoutMs = 3000;

/** How long a firmware message waits for the instrument's acknowledgement, aged with now(). */
int firmwareAcknowledgementTimeoutMs() noexcept;
void setFirmwareAcknowledgementTimeoutMs (int milliseconds) noexcept;

/** Sets the acknowledgement time-out for its lifetime and restores its default afterwards. */
class ScopedFirmwareOverride
{
public:
    explicit ScopedFirmwareOverride (int acknowledgementTimeoutMs) noexcept;
    ~ScopedFirmwareOverride();

    ScopedFirmwareOverride (const ScopedFirmwareOverride&) = delete;
    ScopedFirmwareOverride& operator= (const ScopedFirmwareOverride&) = delete;
};

/** The pause after each program a flash-bank save sends, so the instrument keeps up
    writing its flash. */
int flashSaveIntervalMs() noexcept;
void setFlashSaveIntervalMs (int milliseconds) noexcept;

/** How often a library page on the screen looks whether the bank folder or a bank file it
    shows changed; 0 looks only when the page is shown and the window becomes active. */
constexpr int kDefaultLibraryPollIntervalMs = 1000;
int libraryPollIntervalMs() noexcept;
void setLibraryPollIntervalMs (int milliseconds) noexcept;

/** The time requests are stamped and aged with: the steady clock, or the hand-moved
    clock of a test while one exists. */
Clock::time_point now() noexcept;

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
/** A clock moved by hand: while it exists, now() reads it instead of the steady clock.
    It starts at the steady clock's current time. One at a time; any thread. */
class ManualClock
{
public:
    ManualClock() noexcept;
    ~ManualClock();

    void advance (std::chrono::milliseconds step) noexcept;
    Clock::time_point now() const noexcept;

    ManualClock (const ManualClock&) = delete;
    ManualClock& operator= (const ManualClock&) = delete;
};
} // namespace LinkTimings
