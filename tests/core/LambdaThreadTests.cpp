#include "Models/LambdaThread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using testing_support::pumpUntil;

namespace
{
struct Step
{
    std::string what;
    juce::String threadName;
    bool givenItsOwnThread = false;
    bool onMessageThread = false;
};

TEST (LambdaThread, RunsWorkThenCompletionOnTheNamedThread)
{
    std::mutex lock;
    std::vector<Step> steps;

    auto record = [&] (const char* what)
    {
        return [&, what] (juce::Thread& thread)
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto* current = juce::Thread::getCurrentThread();
            steps.push_back ({ what,
                               current != nullptr ? current->getThreadName() : juce::String(),
                               current == &thread,
                               juce::MessageManager::getInstance()->isThisTheMessageThread() });
        };
    };

    // The work returns at once; the completion must still follow it.
    LambdaThread thread ("CheckLatestFirmwareThread", record ("work"), record ("completion"), 0);
    EXPECT_EQ (thread.getThreadName(), "CheckLatestFirmwareThread");
    ASSERT_TRUE (thread.startThread());

    ASSERT_TRUE (pumpUntil ([&] { const std::lock_guard<std::mutex> guard (lock); return steps.size() == 2; }));
    ASSERT_TRUE (thread.waitForThreadToExit (30000));

    EXPECT_EQ (steps[0].what, "work");
    EXPECT_EQ (steps[1].what, "completion");
    for (const auto& step : steps)
    {
        EXPECT_EQ (step.threadName, "CheckLatestFirmwareThread") << step.what;
        EXPECT_TRUE (step.givenItsOwnThread) << step.what;
        EXPECT_FALSE (step.onMessageThread) << step.what;
    }
}

// Destroying the thread object while its work runs must wait for the work and the
// completion to end before the functions (and what they hold) are released.
TEST (LambdaThread, DestructionWaitsForTheFunctionsToFinish)
{
    std::atomic<bool> workStarted { false };
    std::atomic<bool> mayFinish { false };
    std::atomic<bool> completionRan { false };
    auto held = std::make_shared<std::string> (256, 'x');

    auto thread = std::make_unique<LambdaThread> (
        "UpdateNotify Thread",
        [&, held] (juce::Thread&)
        {
            workStarted = true;
            while (! mayFinish)
                juce::Thread::yield();
            EXPECT_EQ (held->size(), 256u); // still alive while the owner is being destroyed
        },
        [&, held] (juce::Thread&) { completionRan = held->size() == 256u; },
        0);
    held.reset();

    ASSERT_TRUE (thread->startThread());
    ASSERT_TRUE (pumpUntil ([&] { return workStarted.load(); }));

    mayFinish = true;
    thread.reset();
    EXPECT_TRUE (completionRan);
}

// An owner that must not wait long lets its threads go: one whose work no request to exit
// reaches goes on alone after the wait, then releases what its functions hold.
TEST (LambdaThread, ALetGoThreadGoesOnAloneAndReleasesItsFunctionsWhenDone)
{
    struct Gate
    {
        std::atomic<bool> workStarted { false };
        std::atomic<bool> mayFinish { false };
        std::atomic<bool> completionRan { false };
    };
    const auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<int> (0);
    const std::weak_ptr<int> watch = held;

    std::vector<std::unique_ptr<LambdaThread>> threads;
    threads.push_back (std::make_unique<LambdaThread> (
        "CloudAuthenticationThread",
        [gate, held] (juce::Thread&)
        {
            gate->workStarted = true;
            while (! gate->mayFinish)
                juce::Thread::yield();
        },
        [gate, held] (juce::Thread&) { gate->completionRan = true; },
        0));
    held.reset();
    ASSERT_TRUE (threads.front()->startThread());
    ASSERT_TRUE (pumpUntil ([&] { return gate->workStarted.load(); }));

    LambdaThread::letGo (std::move (threads), 10);
    EXPECT_FALSE (gate->completionRan) << "letGo waited for the work";
    EXPECT_FALSE (watch.expired());

    gate->mayFinish = true;
    ASSERT_TRUE (pumpUntil ([&] { return watch.expired(); }));
    EXPECT_TRUE (gate->completionRan);
}
} // namespace
