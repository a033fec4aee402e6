#include "MessageThreadTick.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/timerfd.h>
 #include <unistd.h>
 #include <cerrno>
 #include <cstdint>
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
bool MessageThreadTick::startLoopTimer (int intervalMs)
{
    // The loop's own wait exists once the message manager does; before, a juce::Timer
    // (which needs it too) is the only choice.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || intervalMs <= 0)
        return false;

    const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return false;

    itimerspec period {};
    period.it_interval.tv_sec = intervalMs / 1000;
    period.it_interval.tv_nsec = (long) (intervalMs % 1000) * 1000000L;
    period.it_value = period.it_interval;

    if (::timerfd_settime (fd, 0, &period, nullptr) != 0)
    {
        ::close (fd);
        return false;
    }

    descriptor = fd;
    loopTimerAlive = std::make_shared<bool> (true);

    // The loop may still call a copy of this after it was unregistered in the same round
    // (the tick's owner destroyed by a message handled just before): the flag says so.
    juce::LinuxEventLoop::registerFdCallback (fd, [this, alive = loopTimerAlive] (int readyFd) {
        if (! *alive)
            return;

        // Reading clears the count of periods that passed; one call stands for all of them.
        std::uint64_t periodsPassed = 0;
        if (::read (readyFd, &periodsPassed, sizeof (periodsPassed)) == (ssize_t) sizeof (periodsPassed))
            onTick();
    });
    return true;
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
#endif
