#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <iterator>
#include <utility>

/** A promise together with the time it was made, so that a request nobody answers can
    be dropped once it is too old (dropping it breaks the promise, which fails its future).

    Move-only, like the promise it holds. The owner decides on which thread it lives;
    the synth model keeps its pending requests on the message thread.

    The creation time can be given explicitly so that the owner can take it from a clock
    that tests control; by default it is the steady clock's current time. */
template <typename T>
class TimedPromise
{
public:
    using Clock = std::chrono::steady_clock;

    TimedPromise() : TimedPromise (Clock::now()) {}
    explicit TimedPromise (Clock::time_point creationTime) : createdAt (creationTime) {}

    TimedPromise (TimedPromise&&) noexcept = default;
    TimedPromise& operator= (TimedPromise&&) noexcept = default;
    TimedPromise (const TimedPromise&) = delete;
    TimedPromise& operator= (const TimedPromise&) = delete;

    std::promise<T>& getPromise() noexcept             { return promise; }
    const std::promise<T>& getPromise() const noexcept { return promise; }

    /** The future of the held promise; like std::promise::get_future it may be taken once. */
    std::future<T> getFuture() { return promise.get_future(); }

    Clock::time_point getCreationTime() const noexcept { return createdAt; }

    /** Whole milliseconds from creation to now, truncated. */
    std::int64_t getAgeMilliseconds (Clock::time_point now = Clock::now()) const noexcept
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (now - createdAt).count();
    }

private:
    std::promise<T> promise;
    Clock::time_point createdAt;
};

/** Repeatedly finds the first element for which matches(element) holds, calls
    process(element) and erases it, until no element matches; returns how many were
    erased. The order of the remaining elements is kept. Each element is tested once,
    so the predicate must not depend on which elements were erased before it.
    Any thread, as long as it is the only one touching the container. */
template <typename Container, typename Predicate, typename Action>
std::size_t findProcessErase (Container& items, Predicate&& matches, Action&& process)
{
    std::size_t erased = 0;

    for (auto it = std::begin (items); it != std::end (items);)
    {
        if (! matches (*it))
        {
            ++it;
            continue;
        }

        process (*it);
        it = items.erase (it);
        ++erased;
    }
    return erased;
}
