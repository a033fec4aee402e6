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
