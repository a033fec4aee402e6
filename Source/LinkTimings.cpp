/*
 * Keeps each link timing as an atomic that the getters and setters read and write directly, so any
 * thread sees the latest value without a lock. The scoped override classes set values in their
 * constructors and put back the compile-time defaults, not the prior values, in their destructors,
 * so when nested overrides of the same value end, the value returns to its default. ManualClock
 * shares a flag and a tick count with the free now(), which returns the hand-moved time while the
 * flag is set.
 */
#include "LinkTimings.h"

#include <atomic>

namespace LinkTimings
{
namespace
{
std::atomic<int> deviceScanInterval { kDefaultDeviceScanIntervalMs };
std::atomic<int> requestTimeout { kDefaultRequestTimeoutMs };
std::atomic<int> flashSaveInterval { kDefaultFlashSaveIntervalMs };
std::atomic<int> libraryPollInterval { kDefaultLibraryPollIntervalMs };

std::atomic<bool> manualClockActive { false };
// Counts in the steady clock's own duration unit from its epoch, so now() rebuilds a time_point
// from it without conversion.
std::atomic<Clock::rep> manualClockTicks { 0 };
} // namespace

int deviceScanIntervalMs() noexcept { return deviceScanInterval.load(); }
void setDeviceScanIntervalMs (int milliseconds) noexcept { deviceScanInterval.store (milliseconds); }

int requestTimeoutMs() noexcept { return requestTimeout.load(); }
void setRequestTimeoutMs (int milliseconds) noexcept { requestTimeout.store (milliseconds); }

int flashSaveIntervalMs() noexcept { return flashSaveInterval.load(); }
void setFlashSaveIntervalMs (int milliseconds) noexcept { flashSaveInterval.store (milliseconds); }
int libraryPollIntervalMs() noexcept { return libraryPollInterval.load(); }
void setLibraryPollIntervalMs (int milliseconds) noexcept { libraryPollInterval.store (milliseconds); }

Clock::time_point now() noexcept
{
    if (manualClockActive.load())
        return Clock::time_point (Clock::duration (manualClockTicks.load()));
    return Clock::now();
}

// Resets only the device scan interval, the request timeout and the flash save pause;
// ScopedOverride's destructor uses it, so ending one also puts the flash save pause back to its
// default.
void restoreDefaults() noexcept
{
    setDeviceScanIntervalMs (kDefaultDeviceScanIntervalMs);
    setRequestTimeoutMs (kDefaultRequestTimeoutMs);
    setFlashSaveIntervalMs (kDefaultFlashSaveIntervalMs);
}

ScopedOverride::ScopedOverride (int scanIntervalMs, int timeoutMs) noexcept
{
    setDeviceScanIntervalMs (scanIntervalMs);
    setRequestTimeoutMs (timeoutMs);
}

ScopedOverride::~ScopedOverride()
{
    restoreDefaults();
}

ManualClock::ManualClock() noexcept
{
    // The tick count is stored before the flag is set, so a thread that sees the flag reads the
    // starting time rather than the count left by an earlier clock.
    manualClockTicks.store (Clock::now().time_since_epoch().count());
    manualClockActive.store (true);
}

ManualClock::~ManualClock()
{
    manualClockActive.store (false);
}

void ManualClock::advance (std::chrono::milliseconds step) noexcept
{
    // The step is converted to the clock's units first: with a nanosecond duration, advancing by
    // 250 ms adds 250000000 ticks.
    manualClockTicks.fetch_add (std::chrono::duration_cast<Clock::duration> (step).count());
}

Clock::time_point ManualClock::now() const noexcept
{
    return Clock::time_point (Clock::duration (manualClockTicks.load()));
}

// ---- the cloud service
namespace
{
std::atomic<int> cloudConnectTimeout { kDefaultCloudConnectTimeoutMs };
std::atomic<int> cloudReadTimeout { kDefaultCloudReadTimeoutMs };
} // namespace

int cloudConnectTimeoutMs() noexcept { return cloudConnectTimeout.load(); }
void setCloudConnectTimeoutMs (int milliseconds) noexcept { cloudConnectTimeout.store (milliseconds); }
int cloudReadTimeoutMs() noexcept { return cloudReadTimeout.load(); }
void setCloudReadTimeoutMs (int milliseconds) noexcept { cloudReadTimeout.store (milliseconds); }

ScopedCloudOverride::ScopedCloudOverride (int connectTimeoutMs, int readTimeoutMs) noexcept
{
    setCloudConnectTimeoutMs (connectTimeoutMs);
    setCloudReadTimeoutMs (readTimeoutMs);
}

ScopedCloudOverride::~ScopedCloudOverride()
{
    setCloudConnectTimeoutMs (kDefaultCloudConnectTimeoutMs);
    setCloudReadTimeoutMs (kDefaultCloudReadTimeoutMs);
}

// ---- the firmware transfer
namespace
{
std::atomic<int> firmwareAcknowledgementTimeout { kDefaultFirmwareAcknowledgementTimeoutMs };
} // namespace

int firmwareAcknowledgementTimeoutMs() noexcept { return firmwareAcknowledgementTimeout.load(); }
void setFirmwareAcknowledgementTimeoutMs (int milliseconds) noexcept { firmwareAcknowledgementTimeout.store (milliseconds); }

ScopedFirmwareOverride::ScopedFirmwareOverride (int acknowledgementTimeoutMs) noexcept
{
    setFirmwareAcknowledgementTimeoutMs (acknowledgementTimeoutMs);
}

ScopedFirmwareOverride::~ScopedFirmwareOverride()
{
    setFirmwareAcknowledgementTimeoutMs (kDefaultFirmwareAcknowledgementTimeoutMs);
}
} // namespace LinkTimings
