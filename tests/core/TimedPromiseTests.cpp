/*
 * Tests TimedPromise and the findProcessErase helper. A promise keeps its creation time, given or
 * taken from Clock::now(), and reports its age against a given instant in whole milliseconds.
 * findProcessErase takes a vector, a predicate and a callback: matching elements are processed in
 * their order, then erased, and the number erased is returned, while the rest keep their order.
 * Erasing a promise breaks its future; futures of kept promises stay pending.
 */
#include "Models/TimedPromise.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = TimedPromise<int>::Clock;

static_assert (! std::is_copy_constructible_v<TimedPromise<int>>);
static_assert (std::is_nothrow_move_constructible_v<TimedPromise<const std::string&>>);

TEST (TimedPromise, AgeIsWholeMillisecondsSinceCreationTruncated)
{
    const auto created = Clock::time_point (1h);
    const TimedPromise<void> promise (created);

    struct Case { Clock::duration elapsed; std::int64_t age; };
    // The fraction of a millisecond is dropped, never rounded: 15000 ms plus 999 us still reads
    // 15000.
    const Case cases[] = {
        { 0ms, 0 },
        { 999us, 0 },
        { 15000ms, 15000 },
        { 15000ms + 999us, 15000 },
        { 15001ms, 15001 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (promise.getAgeMilliseconds (created + c.elapsed), c.age)
            << std::chrono::duration_cast<std::chrono::microseconds> (c.elapsed).count() << " us";

    EXPECT_EQ (promise.getCreationTime(), created);
}

TEST (TimedPromise, DefaultCreationTimeIsNow)
{
    const auto before = Clock::now();
    const TimedPromise<int> promise;
    EXPECT_GE (promise.getCreationTime(), before);
    EXPECT_LE (promise.getCreationTime(), Clock::now());
}

// The time-out sweep of pending requests: the old promises are processed in order and
// erased, which breaks them, while the young ones stay pending in their order.
TEST (FindProcessErase, DropsMatchingPromisesInOrderAndBreaksThem)
{
    const auto now = Clock::time_point (1h);
    // The sweep takes ages strictly over 15000, so indices 0, 3 and 4 go and the age of exactly
    // 15000 stays.
    const std::int64_t agesMs[] = { 15001, 20, 15000, 40000, 15001 };

    std::vector<TimedPromise<int>> pending;
    std::vector<std::future<int>> futures;
    for (auto age : agesMs)
    {
        pending.emplace_back (now - std::chrono::milliseconds (age));
        futures.push_back (pending.back().getFuture());
    }

    std::vector<std::int64_t> processed;
    const auto erased = findProcessErase (pending,
                                          [&] (const TimedPromise<int>& p) { return p.getAgeMilliseconds (now) > 15000; },
                                          [&] (TimedPromise<int>& p) { processed.push_back (p.getAgeMilliseconds (now)); });

    EXPECT_EQ (erased, 3u);
    EXPECT_EQ (processed, (std::vector<std::int64_t> { 15001, 40000, 15001 }));
    ASSERT_EQ (pending.size(), 2u);
    EXPECT_EQ (pending[0].getAgeMilliseconds (now), 20);
    EXPECT_EQ (pending[1].getAgeMilliseconds (now), 15000);

    // Each erased promise ends without a value, so reading its future throws broken_promise.
    for (size_t i : { 0u, 3u, 4u })
    {
        try
        {
            futures[i].get();
            ADD_FAILURE() << "future " << i << " must fail";
        }
        catch (const std::future_error& e)
        {
            EXPECT_EQ (e.code(), std::future_errc::broken_promise);
        }
    }
    // A zero wait checks, without blocking, that the kept promises are still unanswered.
    for (size_t i : { 1u, 2u })
        EXPECT_EQ (futures[i].wait_for (0s), std::future_status::timeout);
}

TEST (FindProcessErase, NoneOrAllMatching)
{
    for (bool all : { false, true })
    {
        std::vector<int> items { 1, 2, 3 };
        int calls = 0;
        // The predicate ignores the item: false keeps all three with no call, true processes and
        // erases all.
        const auto erased = findProcessErase (items, [&] (int) { return all; }, [&] (int) { ++calls; });
        EXPECT_EQ (erased, all ? 3u : 0u);
        EXPECT_EQ (calls, all ? 3 : 0);
        EXPECT_EQ (items.size(), all ? 0u : 3u);
    }
}
} // namespace
