#include "MessageThreadTick.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/timerfd.h>
 #include <unistd.h>
 #include <cerrno>
 #include <cstdint>
 #include <ctime>
#endif

MessageThreadTick::MessageThreadTick (std::function<void()> callback)
    : onTick (std::move (callback))
{
}

MessageThreadTick::~MessageThreadTick()
{
    stop();
}

void MessageThreadTick::start (int intervalMs)
{
    stop();
    running = true;

    if (! startLoopTimer (intervalMs))
        fallback.startTimer (intervalMs);
}

void MessageThreadTick::stop()
{
    running = false;
    fallback.stopTimer();
    stopLoopTimer();
}

#if JUCE_LINUX || JUCE_BSD
double MessageThreadTick::nowMs()
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

bool MessageThreadTick::startLoopTimer (int intervalMs)
{
    // The loop's own wait exists once the message manager does; before, a juce::Timer
    // (which needs it too) is the only choice.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || intervalMs <= 0)
        return false;

    const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return false;

    descriptor = fd;
    interval = intervalMs;
    nextDueMs = nowMs() + intervalMs;
    setLoopTimerAt (nextDueMs);
    loopTimerAlive = std::make_shared<bool> (true);

    // The loop may still call a copy of this after it was unregistered in the same round
    // (the tick's owner destroyed by a message handled just before): the flag says so.
    juce::LinuxEventLoop::registerFdCallback (fd, [this, alive = loopTimerAlive] (int readyFd) {
        if (! *alive)
            return;

        // Reading clears the expiry; it may have been moved on since it was seen ready.
        std::uint64_t expired = 0;
        if (::read (readyFd, &expired, sizeof (expired)) == (ssize_t) sizeof (expired))
            callAndSetNext (true);
    });
    return true;
}

void MessageThreadTick::setLoopTimerAt (double dueMs)
{
    itimerspec at {};
    const auto whole = (long long) dueMs;
    at.it_value.tv_sec = (time_t) (whole / 1000);
    at.it_value.tv_nsec = (long) ((whole % 1000) * 1000000LL + (long long) ((dueMs - (double) whole) * 1.0e6));
    if (at.it_value.tv_sec == 0 && at.it_value.tv_nsec == 0)
        at.it_value.tv_nsec = 1; // zero would disarm it
    ::timerfd_settime (descriptor, TFD_TIMER_ABSTIME, &at, nullptr);
}

void MessageThreadTick::callAndSetNext (bool fromTimer)
{
    const double now = nowMs();
    // Never stacked: after a stall the next call is a period on. Called from other wakes,
    // whose own rate may be a little slower than the tick's, the next is at least half a
    // period on, so the calls follow those wakes rather than fall behind them until the
    // timer takes over.
    nextDueMs = std::max (nextDueMs + interval, now + (fromTimer ? interval : interval / 2.0));
    // While other wakes make the calls the timer stays a period behind them, so it fires
    // only when they stop.
    setLoopTimerAt (fromTimer ? nextDueMs : nextDueMs + interval);
    onTick();
}

void MessageThreadTick::wokenAnyway()
{
    // A wake a little early for the due time is taken: the next would be a period late.
    constexpr double earlyMs = 1.0;
    if (running && descriptor >= 0 && nowMs() >= nextDueMs - earlyMs)
        callAndSetNext (false);
}

void MessageThreadTick::stopLoopTimer()
{
    if (descriptor < 0)
        return;

    *loopTimerAlive = false;
    juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    ::close (descriptor);
    descriptor = -1;
}
#else
bool MessageThreadTick::startLoopTimer (int) { return false; }
void MessageThreadTick::stopLoopTimer() {}
void MessageThreadTick::wokenAnyway() {} // a juce::Timer calls on its own
#endif
