#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <iterator>
#include <memory>
#include <utility>

namespace timed_promise_detail
{
/** Allocates as std::allocator does and carries an owner along. A promise made with it
    keeps a copy inside its shared state, so the owner lives as long as the state: as
    long as the promise or a future of it exists, whichever goes last. */
template <typename T>
struct KeepAliveAllocator
{
    using value_type = T;

    explicit KeepAliveAllocator (std::shared_ptr<const void> ownerToKeep) noexcept : owner (std::move (ownerToKeep)) {}
    template <typename U>
    KeepAliveAllocator (const KeepAliveAllocator<U>& other) noexcept : owner (other.owner) {}

    T* allocate (std::size_t n) { return std::allocator<T>().allocate (n); }
    void deallocate (T* p, std::size_t n) noexcept { std::allocator<T>().deallocate (p, n); }

    template <typename U>
    bool operator== (const KeepAliveAllocator<U>& other) const noexcept { return owner == other.owner; }
    template <typename U>
    bool operator!= (const KeepAliveAllocator<U>& other) const noexcept { return owner != other.owner; }

    std::shared_ptr<const void> owner;
};
} // namespace timed_promise_detail

/** Whole milliseconds from `since` to `now`, truncated: the age of a request. */
inline std::int64_t millisecondsSince (std::chrono::steady_clock::time_point since,
                                       std::chrono::steady_clock::time_point now) noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (now - since).count();
}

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

    /** A promise whose shared state keeps the owner alive: for a reference value, the
        object that holds what the reference points at, so that a future fulfilled
        with it stays readable after everybody else has let the owner go. */
    TimedPromise (Clock::time_point creationTime, std::shared_ptr<const void> owner)
        : promise (std::allocator_arg, timed_promise_detail::KeepAliveAllocator<char> (std::move (owner))),
          createdAt (creationTime)
    {
    }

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
        return millisecondsSince (createdAt, now);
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

/** Erases the requests (anything with a sentAt) that left longer ago than the time-out:
    they are no longer awaited. Returns how many were erased. */
template <typename Container>
std::size_t eraseRequestsOlderThan (Container& requests, std::chrono::steady_clock::time_point now, std::int64_t timeoutMs)
{
    return findProcessErase (
        requests, [&] (const auto& request) { return millisecondsSince (request.sentAt, now) > timeoutMs; }, [] (const auto&) {});
}
