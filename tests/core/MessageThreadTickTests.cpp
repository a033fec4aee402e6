#include "MessageThreadTick.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct TickCounter
{
    int calls = 0;
    bool allOnTheMessageThread = true;

    std::function<void()> callback()
    {
        return [this] {
            ++calls;
            allOnTheMessageThread = allOnTheMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        };
    }
};
} // namespace

TEST (MessageThreadTick, CallsOnTheMessageThreadUntilStoppedEvenWithAPeriodPassedUnread)
{
    TickCounter counter;
    MessageThreadTick tick (counter.callback());
    tick.start (5);
    EXPECT_TRUE (tick.isRunning());
#if JUCE_LINUX || JUCE_BSD
    EXPECT_TRUE (tick.wakesTheLoopDirectly()); // not through JUCE's timer thread
#endif

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return counter.calls >= 3; }));
    EXPECT_TRUE (counter.allOnTheMessageThread);

    // A period that passed before the stop is not called afterwards.
    juce::Thread::sleep (20);
    tick.stop();
    const auto callsAtStop = counter.calls;
    testing_support::pumpFor (50);
    EXPECT_EQ (counter.calls, callsAtStop);
    EXPECT_FALSE (tick.isRunning());

    // Started again, it calls again.
    tick.start (5);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return counter.calls > callsAtStop; }));
}

TEST (MessageThreadTick, ALoopBusyForManyPeriodsGetsOneCallForThem)
{
    TickCounter counter;
    MessageThreadTick tick (counter.callback());
    tick.start (200);

    // The message thread is held for ten periods, then runs well inside the next one.
    juce::Thread::sleep (2000);
    testing_support::pumpFor (30);
    EXPECT_GE (counter.calls, 1);
    EXPECT_LE (counter.calls, 2); // ten stacked calls would be a burst of work after each stall
}

#if JUCE_LINUX || JUCE_BSD
// The message thread woken for another reason (a window's vertical blank) makes the call when
// it is due, and its own timer then keeps out of the way until such wakes stop coming.
TEST (MessageThreadTick, AWakeForAnotherReasonMakesTheDueCallAndTheTimerTakesOverWhenWakesStop)
{
    constexpr int period = 40;
    bool insideOtherWake = false;
    int calls = 0, callsInsideOtherWakes = 0;
    MessageThreadTick tick ([&] {
        ++calls;
        callsInsideOtherWakes += insideOtherWake ? 1 : 0;
    });
    const auto otherWake = [&] {
        insideOtherWake = true;
        tick.wokenAnyway();
        insideOtherWake = false;
    };
    tick.start (period);

    otherWake();
    EXPECT_EQ (calls, 0) << "not due yet";

    // Past its time, unseen by the loop: the other wake makes the call.
    juce::Thread::sleep (period + 10);
    otherWake();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (callsInsideOtherWakes, 1);

    // The timer is now at least a period and a half away: it does not call meanwhile.
    testing_support::pumpFor (period / 2);
    EXPECT_EQ (calls, 1);

    // No other wakes come: the timer makes the calls, every period.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return calls >= 4; }));
    EXPECT_EQ (callsInsideOtherWakes, 1);

    tick.stop();
    otherWake();
    const auto atStop = calls;
    juce::Thread::sleep (period + 10);
    otherWake();
    EXPECT_EQ (calls, atStop) << "stopped";
}
#endif
