#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** A steady callback on the message thread.

    A juce::Timer fires through JUCE's timer thread, which wakes, posts a message to the
    message thread and waits for it to be handled: three threads' wakes for each call. On
    Linux this instead hands the message loop a timer of the kernel's (timerfd) that the
    loop waits on beside the window system and its own messages, so each call is one wake
    of the message thread and nothing else. Where that is not available (another system, or
    no message loop yet) it is a juce::Timer.

    The message thread wakes for other reasons too (a window's vertical blank, 60 times a
    second or more): wokenAnyway() told of such a wake makes the call then when it is due, and
    the kernel's timer is kept a period behind as a stand-in for wakes that stop coming, so
    a program that is woken anyway is not woken again for its tick. The calls keep their
    rate on average; each comes at the first wake at or after its time.

    Calls are never stacked: a loop that was busy for several periods makes one call.
    Message thread only. */
class MessageThreadTick
{
public:
    explicit MessageThreadTick (std::function<void()> onTick);
    ~MessageThreadTick();

    /** Starts (or restarts) calls every intervalMs milliseconds, the first one interval from now. */
    void start (int intervalMs);
    void stop();
    bool isRunning() const noexcept { return running; }

    /** The message thread is awake anyway: makes the call now if it is due. */
    void wokenAnyway();

    /** True while the calls come from the message loop's own wait rather than a juce::Timer. */
    bool wakesTheLoopDirectly() const noexcept { return descriptor >= 0; }

private:
    struct FallbackTimer : juce::Timer
    {
        explicit FallbackTimer (MessageThreadTick& t) : owner (t) {}
        void timerCallback() override { owner.onTick(); }
        MessageThreadTick& owner;
    };

    bool startLoopTimer (int intervalMs);
    void stopLoopTimer();
    /** The call of a due time, from the kernel's timer or another wake; the timer set for
        the next. */
    void callAndSetNext (bool fromTimer);
    void setLoopTimerAt (double dueMs);
    static double nowMs();

    std::function<void()> onTick;
    FallbackTimer fallback { *this };
    int descriptor = -1;
    int interval = 0;
    double nextDueMs = 0.0;
    std::shared_ptr<bool> loopTimerAlive;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadTick)
};
