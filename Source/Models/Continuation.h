#pragma once

#include "TimedPromise.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

/*  Attaching callbacks to futures without blocking.

    Continuation::then (future, onValue, onError, mode) hands a future to the polling
    worker of its value type. When the future is ready the worker calls onValue with the
    value, or onError when the future holds a failure, either on the JUCE message thread
    (deliverOnMessageThread) or on the worker itself (deliverOnWorkerThread). A future
    that is ready (or deferred) when it is handed over is delivered at once from the
    calling thread.

    There is one worker per value type, made on demand; it looks at its queue every
    10 ms and ends as soon as the queue is empty. Continuation::shutdown stops and joins
    every worker; the application calls it last in its shutdown, the tests in their
    tear-down. */

namespace Continuation
{
/** Delivery modes of then(). Other values make the item be dropped when it is due. */
constexpr int deliverOnMessageThread = 0;
constexpr int deliverOnWorkerThread  = 1;

namespace detail
{
template <typename T>
struct ValueCallbackOf { using type = std::function<void (T)>; };

template <>
struct ValueCallbackOf<void> { using type = std::function<void()>; };
} // namespace detail

/** The value callback of a future of T: it takes the value (T), or nothing for void. */
template <typename T>
using ValueCallback = typename detail::ValueCallbackOf<T>::type;

/** The error callback receives nothing. On the worker it runs inside the handler of
    the failure, so it may call std::current_exception; on the message thread it may not. */
using ErrorCallback = std::function<void()>;

/** Runs the function on the message thread: at once when called there, else posted. */
void onMessageThread (std::function<void()> function);

/** Stops every worker: sets its stop flag and joins its thread. Items still waiting in a
    queue are dropped without calling either callback (their futures and callbacks are
    destroyed). Deliveries already posted to the message thread stay posted. A later
    then() starts a new worker as usual. Call it from the message thread once nothing
    hands out futures any more; it must not be called from a worker's callback, and a
    worker's callback must not be waiting for the message thread (MessageManagerLock)
    meanwhile, or the join never ends. */
void shutdown();

/** The number of workers that exist now, of every value type. Any thread. */
std::size_t workerCount();

/** Base of the per-type workers: owns the polling thread and the stop flag; the typed
    queue lives in continuation_thread. Its operations run on the worker's own thread,
    except start (under the creation lock of the type) and the stop request (shutdown). */
class continuation_thread_base : public std::enable_shared_from_this<continuation_thread_base>
{
public:
    static constexpr std::chrono::milliseconds pollInterval { 10 };

    virtual ~continuation_thread_base();

protected:
    continuation_thread_base() = default;

    /** Registers this worker and starts its thread, which keeps it alive until it ends. */
    void start();

    bool stopRequested() const noexcept { return stop.load(); }

    /** Takes the first ready item out of the queue and delivers it; false when none is ready. */
    virtual bool deliverNextReady() = 0;

    /** Decides, under the creation lock of the type, whether the worker ends: true when
        the queue is empty, in which case the instance pointer no longer points here. */
    virtual bool endIfIdle() = 0;

    /** After a stop request: forgets the instance and destroys every queued item. */
    virtual void dropPending() = 0;

private:
    friend void shutdown();
    friend std::size_t workerCount();

    void run();
    void requestStop();
    void retire();

    std::thread thread;          // guarded by the lock of the worker registry
    std::atomic<bool> stop { false };
    std::mutex wakeLock;
    std::condition_variable wake;

    JUCE_DECLARE_NON_COPYABLE (continuation_thread_base)
};

/** The worker of value type T. Any thread may call add() and isRunning(). */
template <typename T>
class continuation_thread final : public continuation_thread_base
{
public:
    struct Item
    {
        std::future<T> future;
        ValueCallback<T> onValue;
        ErrorCallback onError;
        int mode = deliverOnMessageThread;
    };

    /** Delivers the item at once when its future is ready or deferred; otherwise queues it
        with the worker of T, making the worker when there is none. */
    static void add (std::future<T> future, ValueCallback<T> onValue, ErrorCallback onError, int mode)
    {
        Item item { std::move (future), std::move (onValue), std::move (onError), mode };

        if (isDue (item.future))
        {
            deliver (item);
            return;
        }

        // The worker decides to end under this same lock, so the item either reaches a
        // worker that will still look at it, or a new one.
        const std::lock_guard<std::mutex> creation (creationLock());
        auto& instance = instanceSlot();
        if (instance == nullptr)
        {
            std::shared_ptr<continuation_thread> worker (new continuation_thread());
            worker->start(); // may throw when no thread can be made; nothing is kept then
            instance = std::move (worker);
        }

        const std::lock_guard<std::mutex> queued (instance->queueLock);
        instance->queue.push_back (std::move (item));
    }

    /** True while a worker of T exists. */
    static bool isRunning()
    {
        const std::lock_guard<std::mutex> creation (creationLock());
        return instanceSlot() != nullptr;
    }

    /** Calls the item's callbacks as its mode says; its future must be due. */
    static void deliver (Item& item)
    {
        switch (item.mode)
        {
            case deliverOnMessageThread: deliverOnMessageThreadFrom (item); break;
            case deliverOnWorkerThread:  deliverHere (item); break;
            default:                     jassertfalse; break; // unknown mode: dropped
        }
    }

private:
    continuation_thread() = default;

    static bool isDue (const std::future<T>& future)
    {
        // An empty future can never become ready: it is delivered (as a failure) at once.
        return ! future.valid()
            || future.wait_for (std::chrono::seconds (0)) != std::future_status::timeout;
    }

    static decltype (auto) take (std::future<T>& future)
    {
        if (! future.valid())
            throw std::future_error (std::future_errc::no_state);
        return future.get();
    }

    static std::shared_future<T> shareOf (std::future<T>& future)
    {
        if (! future.valid())
            throw std::future_error (std::future_errc::no_state);
        return future.share();
    }

    static void deliverHere (Item& item)
    {
        if constexpr (std::is_void_v<T>)
        {
            try { take (item.future); }
            catch (...) { if (item.onError) item.onError(); return; }

            if (item.onValue)
                item.onValue();
        }
        else if constexpr (std::is_reference_v<T>)
        {
            // Shared, so that the state (and what it keeps alive) lasts through the call.
            std::shared_future<T> shared;
            std::remove_reference_t<T>* value = nullptr;
            try { shared = shareOf (item.future); value = &shared.get(); }
            catch (...) { if (item.onError) item.onError(); return; }

            if (item.onValue)
                item.onValue (*value);
        }
        else
        {
            std::optional<T> value;
            try { value.emplace (take (item.future)); }
            catch (...) { if (item.onError) item.onError(); return; }

            if (item.onValue)
                item.onValue (std::move (*value));
        }
    }

    static void deliverOnMessageThreadFrom (Item& item)
    {
        std::function<void()> posted;

        try
        {
            if constexpr (std::is_void_v<T>)
            {
                take (item.future);
                posted = std::move (item.onValue);
            }
            else if constexpr (std::is_reference_v<T>)
            {
                // What a reference points at belongs to the thread that wrote it (a flash
                // bank's program is written on the message thread), so it is read and
                // copied there, not here. The shared future keeps the state, and what the
                // state keeps alive, until the copy is made.
                auto shared = std::make_shared<std::shared_future<T>> (shareOf (item.future));
                posted = [shared, onValue = std::move (item.onValue), onError = std::move (item.onError)]
                {
                    std::optional<std::decay_t<T>> value;
                    try { value.emplace (shared->get()); }
                    catch (...) { if (onError) onError(); return; }

                    if (onValue)
                        onValue (*value);
                };
            }
            else
            {
                // The posted function owns a copy of the value.
                auto value = std::make_shared<std::decay_t<T>> (take (item.future));
                if (item.onValue)
                    posted = [onValue = std::move (item.onValue), value] { onValue (std::move (*value)); };
            }
        }
        catch (...)
        {
            posted = std::move (item.onError);
        }

        if (posted)
            juce::MessageManager::callAsync (std::move (posted));
    }

    bool deliverNextReady() override
    {
        std::optional<Item> next;
        {
            const std::lock_guard<std::mutex> queued (queueLock);
            for (auto it = queue.begin(); it != queue.end(); ++it)
            {
                if (isDue (it->future))
                {
                    next.emplace (std::move (*it));
                    queue.erase (it);
                    break;
                }
            }
        }

        if (! next)
            return false;

        deliver (*next); // without the lock, so that a callback may call then() again
        return true;
    }

    bool endIfIdle() override
    {
        const std::lock_guard<std::mutex> creation (creationLock());
        const std::lock_guard<std::mutex> queued (queueLock);
        if (! queue.empty())
            return false;

        forgetInstance();
        return true;
    }

    void dropPending() override
    {
        std::vector<Item> dropped;
        {
            const std::lock_guard<std::mutex> creation (creationLock());
            const std::lock_guard<std::mutex> queued (queueLock);
            dropped.swap (queue);
            forgetInstance();
        }
        // Destroyed here, outside the locks: a future of std::async waits for its task.
    }

    void forgetInstance()
    {
        // Not the last owner: the worker's own thread keeps it alive until it ends.
        auto& instance = instanceSlot();
        if (instance.get() == this)
            instance.reset();
    }

    static std::mutex& creationLock()
    {
        static std::mutex lock;
        return lock;
    }

    static std::shared_ptr<continuation_thread>& instanceSlot()
    {
        static std::shared_ptr<continuation_thread> instance;
        return instance;
    }

    std::mutex queueLock;
    std::vector<Item> queue;
};

/** Hands the future to the worker of T; returns at once. onValue and onError run on the
    message thread (deliverOnMessageThread) or on the worker (deliverOnWorkerThread), and
    at once on the calling thread in worker mode when the future is already ready. An
    empty callback means nothing to call. On the message thread a reference value
    arrives as a reference to a copy made there, just before the call. On the worker a
    reference value is handed on without being read: what it refers to belongs to the
    thread its owner names, and a worker callback must not read it unless that owner
    allows it. */
template <typename T>
void then (std::future<T> future, ValueCallback<T> onValue, ErrorCallback onError, int mode)
{
    continuation_thread<T>::add (std::move (future), std::move (onValue), std::move (onError), mode);
}

/** A promise that can be emptied once its result is decided, shared by the callbacks that
    race to decide it. Deciding (value or failure) happens at most once; later attempts
    return false and change nothing. Any thread. */
template <typename T>
class NullablePromise
{
public:
    NullablePromise() : promise (std::make_unique<std::promise<T>>()) {}

    /** May be called once, before the result is decided. */
    std::future<T> getFuture()
    {
        const std::lock_guard<std::mutex> guard (lock);
        jassert (promise != nullptr);
        return promise->get_future();
    }

    bool isEmpty() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return promise == nullptr;
    }

    template <typename... Value>
    bool setValue (Value&&... value)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (promise == nullptr)
            return false;

        promise->set_value (std::forward<Value> (value)...);
        promise.reset();
        return true;
    }

    bool setException (std::exception_ptr failure)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (promise == nullptr)
            return false;

        if (failure == nullptr)
            failure = std::make_exception_ptr (std::runtime_error ("unknown failure"));

        promise->set_exception (failure);
        promise.reset();
        return true;
    }

private:
    mutable std::mutex lock;
    std::unique_ptr<std::promise<T>> promise;

    JUCE_DECLARE_NON_COPYABLE (NullablePromise)
};

/** Joins the futures into one: it is fulfilled when all of them have a value and fails
    with the first failure; values and failures after that are ignored. After each value
    progress (if any) receives the finished fraction (1/n, 2/n ... 1). With no futures
    the joined future is fulfilled at once and progress is not called.

    Progress and the fulfilment run on the worker of T, or on the calling thread for
    futures that are ready already; a progress callback that touches the user interface
    must take the message-manager lock or post to the message thread. */
template <typename T>
std::future<void> whenAll (std::vector<std::future<T>> futures, std::function<void (float)> progress)
{
    auto joined = std::make_shared<NullablePromise<void>>();
    auto result = joined->getFuture();

    const auto count = static_cast<std::int64_t> (futures.size());
    if (count == 0)
    {
        joined->setValue();
        return result;
    }

    auto remaining = std::make_shared<std::atomic<std::int64_t>> (count);
    auto sharedProgress = std::make_shared<const std::function<void (float)>> (std::move (progress));

    for (auto& future : futures)
    {
        then<T> (std::move (future),
                 [joined, remaining, sharedProgress, count] (auto&&...)
                 {
                     if (joined->isEmpty())
                         return;

                     const auto left = --(*remaining);
                     if (*sharedProgress)
                         (*sharedProgress) (static_cast<float> (count - left) / static_cast<float> (count));

                     if (left == 0)
                         joined->setValue();
                 },
                 [joined] { joined->setException (std::current_exception()); },
                 deliverOnWorkerThread);
    }

    return result;
}
} // namespace Continuation
