#include "LinkTimings.h"

#include <atomic>

namespace LinkTimings
{
namespace
{
std::atomic<int> deviceScanInterval { kDefaultDeviceScanIntervalMs };
std::atomic<int> requestTimeout { kDefaultRequestTimeoutMs };
} // namespace

int deviceScanIntervalMs() noexcept { return deviceScanInterval.load(); }
void setDeviceScanIntervalMs (int milliseconds) noexcept { deviceScanInterval.store (milliseconds); }

int requestTimeoutMs() noexcept { return requestTimeout.load(); }
void setRequestTimeoutMs (int milliseconds) noexcept { requestTimeout.store (milliseconds); }

void restoreDefaults() noexcept
{
    setDeviceScanIntervalMs (kDefaultDeviceScanIntervalMs);
    setRequestTimeoutMs (kDefaultRequestTimeoutMs);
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
} // namespace LinkTimings
