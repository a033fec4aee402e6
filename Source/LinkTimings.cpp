#include "LinkTimings.h"

#include <atomic>

namespace LinkTimings
{
namespace
{
std::atomic<int> deviceScanInterval { kDefaultDeviceScanIntervalMs };
std::atomic<int> requestTimeout { kDefaultRequestTimeoutMs };
std::atomic<int> flashSaveInterval { kDefaultFlashSaveIntervalMs };

std::atomic<bool> manualClockActive { false };
std::atomic<Clock::rep> manualClockTicks { 0 };
} // namespace

int deviceScanIntervalMs() noexcept { return deviceScanInterval.load(); }
void setDeviceScanIntervalMs (int milliseconds) noexcept { deviceScanInterval.store (milliseconds); }

int requestTimeoutMs() noexcept { return requestTimeout.load(); }
void setRequestTimeoutMs (int milliseconds) noexcept { requestTimeout.store (milliseconds); }

int flashSaveIntervalMs() noexcept { return flashSaveInterval.load(); }
void setFlashSaveIntervalMs (int milliseconds) noexcept { flashSaveInterval.store (milliseconds); }

Clock::time_point now() noexcept
{
    if (manualClockActive.load())
        return Clock::time_point (Clock::duration (manualClockTicks.load()));
    return Clock::now();
}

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
    manualClockTicks.store (Clock::now().time_since_epoch().count());
    manualClockActive.store (true);
}

ManualClock::~ManualClock()
{
    manualClockActive.store (false);
}

void ManualClock::advance (std::chrono::milliseconds step) noexcept
{
    manualClockTicks.fetch_add (std::chrono::duration_cast<Clock::duration> (step).count());
}

Clock::time_point ManualClock::now() const noexcept
{
    return Clock::time_point (Clock::duration (manualClockTicks.load()));
}
} // namespace LinkTimings
