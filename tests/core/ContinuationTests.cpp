/*
 * Tests Continuation::then, which takes a std::future and hands its value, or its failure, to a
 * callback on either the JUCE message thread or a worker thread that serves one value type
 * (continuation_thread<T>). It also tests whenAll and shutdown. Typed tests run both delivery
 * modes over five value types, among them a reference and a large array, and check when a copy
 * arrives and when the stored object itself does. The other tests cover exceptions and broken
 * promises, futures that are already ready or deferred, the order in which the worker delivers,
 * workers that end when idle, an item handed over while a worker ends, whenAll's progress, and a
 * shutdown that drops pending items. Delivery records what a callback saw, and pumpUntil runs the
 * message loop until its condition holds.
 */
#include "Models/Continuation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using testing_support::pumpUntil;

namespace
{
// Stand-ins for the value types of the instrument link: one program, a byte, a name and
// a whole bank of raw dumps.
struct Program
{
    std::array<unsigned char, 242> bytes {};
    bool operator== (const Program& other) const { return bytes == other.bytes; }
};

struct RawDump
{
    std::array<unsigned char, 291> bytes {};
    bool operator== (const RawDump& other) const { return bytes == other.bytes; }
};

using Bank = std::array<RawDump, 128>;

// Fills the bytes with seed, seed + 1, and so on, wrapping past 255, so programs made from
// different seeds differ; makeProgram (7) starts 7, 8, 9.
Program makeProgram (unsigned char seed)
{
    Program program;
    for (size_t i = 0; i < program.bytes.size(); ++i)
        program.bytes[i] = static_cast<unsigned char> (seed + i);
    return program;
}

bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}

/** What one then() saw, written from whichever thread delivered. */
struct Delivery
{
    // Guards every field, because callbacks write them from the worker or the message thread while
    // the test thread calls total().
    std::mutex lock;
    int values = 0;
    int errors = 0;
    bool valueMatched = false;
    // For ProgramCase this is true only when the reference handed to the callback points somewhere
    // other than the stored program; every other case always passes true.
    bool sawCopy = false;
    bool onMessageThread = false;
    std::thread::id thread;
    std::string errorText;

    void recordValue (bool matched, bool copy)
    {
        const std::lock_guard<std::mutex> guard (lock);
        ++values;
        valueMatched = matched;
        sawCopy = copy;
        where();
    }

    // std::current_exception is non-null only while a catch handler is running, so errorText stays
    // empty when the error callback is called outside one. Rethrowing recovers what() of a
    // std::exception; anything else is recorded as "?".
    void recordError()
    {
        const std::lock_guard<std::mutex> guard (lock);
        ++errors;
        where();
        if (auto failure = std::current_exception())
        {
            try { std::rethrow_exception (failure); }
            catch (const std::exception& e) { errorText = e.what(); }
            catch (...) { errorText = "?"; }
        }
    }

    int total()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return values + errors;
    }

private:
    // Notes which thread made the record; called only with lock already held.
    void where()
    {
        onMessageThread = ::onMessageThread();
        thread = std::this_thread::get_id();
    }
};

// ---------------------------------------------------------------- every value type

struct NothingCase
{
    using Type = void;
    // A void future carries no value, so its callback takes no argument and always counts as
    // matched.
    static void fulfil (std::promise<void>& promise) { promise.set_value(); }
    static auto callback (std::shared_ptr<Delivery> d) { return [d] { d->recordValue (true, true); }; }
};

struct ByteCase
{
    using Type = unsigned char;
    static void fulfil (std::promise<Type>& promise) { promise.set_value (0xc8); }
    static auto callback (std::shared_ptr<Delivery> d) { return [d] (unsigned char v) { d->recordValue (v == 0xc8, true); }; }
};

struct NameCase
{
    using Type = std::string;
    // The trailing spaces are part of the expected value, so the comparison shows that the string
    // arrives unchanged.
    static void fulfil (std::promise<Type>& promise) { promise.set_value ("Warm Brass Pad  "); }
    static auto callback (std::shared_ptr<Delivery> d) { return [d] (std::string v) { d->recordValue (v == "Warm Brass Pad  ", true); }; }
};

struct ProgramCase
{
    using Type = const Program&;
    // A function-local static, so the reference set into the promise stays valid and the callback
    // can compare addresses with it.
    static const Program& stored() { static const Program program = makeProgram (7); return program; }
    static void fulfil (std::promise<Type>& promise) { promise.set_value (stored()); }
    static auto callback (std::shared_ptr<Delivery> d)
    {
        // &v != &stored() is true exactly when what arrived is a copy and not the stored program
        // itself.
        return [d] (const Program& v) { d->recordValue (v == stored(), &v != &stored()); };
    }
};

struct BankCase
{
    using Type = Bank;
    static const Bank& expected()
    {
        // Dump i is filled with the byte i, so dump 3 is all 3s; a Bank arriving with its dumps
        // out of place fails the comparison.
        static const Bank bank = [] { Bank b {}; for (size_t i = 0; i < b.size(); ++i) b[i].bytes.fill (static_cast<unsigned char> (i)); return b; }();
        return bank;
    }
    static void fulfil (std::promise<Type>& promise) { promise.set_value (expected()); }
    static auto callback (std::shared_ptr<Delivery> d) { return [d] (Bank v) { d->recordValue (v == expected(), true); }; }
};

template <typename Case>
class ContinuationValueTypes : public ::testing::Test
{
protected:
    // Calls then() while the future is still pending, fulfils the promise afterwards, and then
    // pumps until one delivery is recorded. mode is one of Continuation's delivery constants,
    // passed on unchanged.
    std::shared_ptr<Delivery> deliverLater (int mode)
    {
        using T = typename Case::Type;
        auto delivery = std::make_shared<Delivery>();
        std::promise<T> promise;

        Continuation::then<T> (promise.get_future(), Case::callback (delivery), [delivery] { delivery->recordError(); }, mode);
        EXPECT_EQ (delivery->total(), 0) << "nothing may arrive before the future is ready";
        // A pending future is handed to the worker for its type, so that worker must already be
        // running before the value is set.
        EXPECT_TRUE (Continuation::continuation_thread<T>::isRunning());

        Case::fulfil (promise);
        // The loop has to run for message-thread delivery; in worker mode, pumping only waits.
        EXPECT_TRUE (pumpUntil ([&] { return delivery->total() > 0; }));
        return delivery;
    }
};

using ValueTypes = ::testing::Types<NothingCase, ByteCase, NameCase, ProgramCase, BankCase>;
TYPED_TEST_SUITE (ContinuationValueTypes, ValueTypes);

TYPED_TEST (ContinuationValueTypes, LaterValueReachesTheMessageThreadAsACopy)
{
    auto d = this->deliverLater (Continuation::deliverOnMessageThread);
    EXPECT_EQ (d->values, 1);
    EXPECT_EQ (d->errors, 0);
    EXPECT_TRUE (d->valueMatched);
    // On the message thread even ProgramCase must see a copy, not the promise's stored reference.
    EXPECT_TRUE (d->sawCopy) << "a reference must not travel to the message thread";
    EXPECT_TRUE (d->onMessageThread);
}

TYPED_TEST (ContinuationValueTypes, LaterValueReachesTheWorker)
{
    auto d = this->deliverLater (Continuation::deliverOnWorkerThread);
    EXPECT_EQ (d->values, 1);
    EXPECT_EQ (d->errors, 0);
    EXPECT_TRUE (d->valueMatched);
    EXPECT_FALSE (d->onMessageThread);
    // Worker delivery must not happen on the test's own thread.
    EXPECT_NE (d->thread, std::this_thread::get_id());
}

TEST (Continuation, ProgramOnTheWorkerIsTheStoredOneItself)
{
    auto d = std::make_shared<Delivery>();
    std::promise<const Program&> promise;
    // In worker mode the reference arrives as it is, so the callback sees the stored program
    // itself; the empty error callback is never needed here.
    Continuation::then<const Program&> (promise.get_future(), ProgramCase::callback (d), {}, Continuation::deliverOnWorkerThread);
    promise.set_value (ProgramCase::stored());

    ASSERT_TRUE (pumpUntil ([&] { return d->total() == 1; }));
    EXPECT_TRUE (d->valueMatched);
    EXPECT_FALSE (d->sawCopy);
}

// ---------------------------------------------------------------- failures

TEST (Continuation, FailureReachesTheErrorCallbackOnTheChosenThread)
{
    struct Case { int mode; bool brokenPromise; const char* text; };
    // Every combination of delivery mode and failure kind: an exception set on the promise, or a
    // promise destroyed unset.
    const Case cases[] = {
        { Continuation::deliverOnMessageThread, false, "" },
        { Continuation::deliverOnWorkerThread,  false, "no reply" },
        { Continuation::deliverOnMessageThread, true,  "" },
        { Continuation::deliverOnWorkerThread,  true,  "" }, // text checked below
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << (c.brokenPromise ? ", broken promise" : ", exception"));
        auto d = std::make_shared<Delivery>();
        // Kept on the heap so that reset() can destroy the promise without setting it, which
        // stores a std::future_error (broken_promise) in the future.
        auto promise = std::make_unique<std::promise<std::string>>();

        Continuation::then<std::string> (promise->get_future(),
                                         NameCase::callback (d),
                                         [d] { d->recordError(); },
                                         c.mode);
        if (c.brokenPromise)
            promise.reset();
        else
            promise->set_exception (std::make_exception_ptr (std::runtime_error ("no reply")));

        ASSERT_TRUE (pumpUntil ([&] { return d->total() > 0; }));
        EXPECT_EQ (d->values, 0);
        EXPECT_EQ (d->errors, 1);
        // The error callback runs on the thread the mode chose, just as a value would.
        EXPECT_EQ (d->onMessageThread, c.mode == Continuation::deliverOnMessageThread);

        if (c.mode == Continuation::deliverOnWorkerThread)
        {
            // On the worker the error callback runs inside the handler of the failure.
            if (c.brokenPromise)
            {
                // The broken-promise message comes from std::future_error and its wording depends
                // on the library, so only that it is non-empty is checked.
                EXPECT_FALSE (d->errorText.empty());
            }
            else
            {
                EXPECT_EQ (d->errorText, c.text);
            }
        }
        else
        {
            // On the message thread the error callback runs outside any catch handler, so Delivery
            // finds no current exception.
            EXPECT_TRUE (d->errorText.empty()) << "no failure is being handled on the message thread";
        }
    }
}

TEST (Continuation, EmptyCallbacksAreSkipped)
{
    std::promise<void> ok;
    std::promise<void> failed;
    // Both calls pass empty std::function callbacks, one future succeeding on the worker and one
    // failing on the message thread; delivering them must call nothing and must not stop later
    // deliveries.
    Continuation::then<void> (ok.get_future(), {}, {}, Continuation::deliverOnWorkerThread);
    Continuation::then<void> (failed.get_future(), {}, {}, Continuation::deliverOnMessageThread);
    ok.set_value();
    failed.set_exception (std::make_exception_ptr (std::runtime_error ("x")));

    // A marker queued behind both is delivered only after them.
    std::promise<void> marker;
    std::atomic<bool> done { false };
    // Reaching done shows that the message loop kept delivering after the item with empty
    // callbacks.
    Continuation::then<void> (marker.get_future(), [&] { done = true; }, {}, Continuation::deliverOnMessageThread);
    marker.set_value();
    EXPECT_TRUE (pumpUntil ([&] { return done.load(); }));
}

// ---------------------------------------------------------------- futures that are ready at once

TEST (Continuation, ReadyFutureOnTheWorkerModeIsDeliveredInsideThen)
{
    const auto caller = std::this_thread::get_id();
    for (bool fail : { false, true })
    {
        auto d = std::make_shared<Delivery>();
        std::promise<std::string> promise;
        if (fail)
            promise.set_exception (std::make_exception_ptr (std::runtime_error ("gone")));
        else
            NameCase::fulfil (promise);

        // The future is already ready, so in worker mode then() calls the callback itself on the
        // caller's thread; the failure case also shows that the error callback runs inside a
        // handler, since errorText is "gone".
        Continuation::then<std::string> (promise.get_future(), NameCase::callback (d), [d] { d->recordError(); },
                                         Continuation::deliverOnWorkerThread);

        EXPECT_EQ (d->total(), 1) << "delivered before then() returns";
        EXPECT_EQ (d->thread, caller);
        EXPECT_EQ (d->errors, fail ? 1 : 0);
        if (fail)
        {
            EXPECT_EQ (d->errorText, "gone");
        }
    }
}

TEST (Continuation, ReadyFutureOnTheMessageThreadModeArrivesOnTheNextTurn)
{
    auto d = std::make_shared<Delivery>();
    std::promise<unsigned char> promise;
    ByteCase::fulfil (promise);

    // Even a ready future is posted in message-thread mode, so nothing is recorded before the loop
    // runs.
    Continuation::then<unsigned char> (promise.get_future(), ByteCase::callback (d), [d] { d->recordError(); },
                                       Continuation::deliverOnMessageThread);
    EXPECT_EQ (d->total(), 0) << "posted, not called";

    ASSERT_TRUE (pumpUntil ([&] { return d->total() == 1; }));
    EXPECT_TRUE (d->valueMatched);
    EXPECT_TRUE (d->onMessageThread);
}

TEST (Continuation, DeferredFutureRunsOnTheCallerAndItsFailureReachesTheMessageThread)
{
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    auto d = std::make_shared<Delivery>();

    // A deferred future runs its function only when it is waited on; ranOn is compared with the
    // caller's thread to show where then() made it run.
    auto deferred = std::async (std::launch::deferred, [&]() -> std::string
    {
        ranOn = std::this_thread::get_id();
        throw std::runtime_error ("disconnected");
    });
    // The exception thrown by the deferred function becomes a failure delivered to the error
    // callback on the message thread.
    Continuation::then<std::string> (std::move (deferred), NameCase::callback (d), [d] { d->recordError(); },
                                     Continuation::deliverOnMessageThread);

    EXPECT_EQ (ranOn, caller);
    ASSERT_TRUE (pumpUntil ([&] { return d->total() == 1; }));
    EXPECT_EQ (d->errors, 1);
    EXPECT_TRUE (d->onMessageThread);
}

// ---------------------------------------------------------------- the worker

TEST (Continuation, ItemsReadyInOnePassAreDeliveredInQueueOrder)
{
    std::mutex lock;
    std::condition_variable changed;
    bool blockerRunning = false;
    bool release = false;
    std::vector<int> order;

    std::promise<int> blocker, first, second;
    // The blocker's callback holds the int worker until release, so first and second both become
    // ready during a single pass of the worker.
    Continuation::then<int> (blocker.get_future(), [&] (int)
    {
        std::unique_lock<std::mutex> guard (lock);
        blockerRunning = true;
        changed.notify_all();
        changed.wait (guard, [&] { return release; });
    }, {}, Continuation::deliverOnWorkerThread);

    auto record = [&] (int value) { const std::lock_guard<std::mutex> guard (lock); order.push_back (value); };
    Continuation::then<int> (first.get_future(), record, {}, Continuation::deliverOnWorkerThread);
    Continuation::then<int> (second.get_future(), record, {}, Continuation::deliverOnWorkerThread);

    // While the worker is busy with the blocker both become ready, the later one first.
    blocker.set_value (0);
    {
        std::unique_lock<std::mutex> guard (lock);
        ASSERT_TRUE (changed.wait_for (guard, std::chrono::seconds (30), [&] { return blockerRunning; }));
    }
    // second becomes ready before first, yet the expected order is 1, 2: items ready in the same
    // pass are delivered in the order then() queued them.
    second.set_value (2);
    first.set_value (1);
    {
        const std::lock_guard<std::mutex> guard (lock);
        release = true;
    }
    changed.notify_all();

    ASSERT_TRUE (pumpUntil ([&] { const std::lock_guard<std::mutex> guard (lock); return order.size() == 2; }));
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
}

TEST (Continuation, WorkerEndsWhenIdleAndANewOneServesTheNextItem)
{
    using Worker = Continuation::continuation_thread<double>;

    // Round one shows that the worker ends once its queue is empty; round two shows that a later
    // then() starts a new one. double is used by no other test in this file, so no other item
    // keeps this worker alive.
    for (int round = 0; round < 2; ++round)
    {
        std::promise<double> promise;
        std::atomic<int> calls { 0 };
        Continuation::then<double> (promise.get_future(), [&] (double) { ++calls; }, {}, Continuation::deliverOnWorkerThread);
        EXPECT_TRUE (Worker::isRunning());

        promise.set_value (1.5);
        ASSERT_TRUE (pumpUntil ([&] { return calls == 1; })) << "round " << round;
        EXPECT_TRUE (pumpUntil ([] { return ! Worker::isRunning(); })) << "round " << round;
    }
}

TEST (Continuation, ReadyFutureStartsNoWorker)
{
    using Worker = Continuation::continuation_thread<long>;
    std::promise<long> promise;
    promise.set_value (3);
    std::atomic<int> calls { 0 };
    // The future is ready, so the callback runs inside then() and the long worker is never
    // started.
    Continuation::then<long> (promise.get_future(), [&] (long) { ++calls; }, {}, Continuation::deliverOnWorkerThread);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (Worker::isRunning());
}

TEST (Continuation, CallbackOnTheWorkerMayHandOverAnotherFuture)
{
    std::promise<int> outer, inner;
    std::atomic<int> innerValue { 0 };

    // The outer callback calls then() on the int worker's own thread and sets the inner value
    // while it is still running; the inner item must still be delivered once the outer callback
    // returns.
    Continuation::then<int> (outer.get_future(), [&] (int)
    {
        Continuation::then<int> (inner.get_future(), [&] (int v) { innerValue = v; }, {}, Continuation::deliverOnWorkerThread);
        inner.set_value (42);
    }, {}, Continuation::deliverOnWorkerThread);

    outer.set_value (1);
    ASSERT_TRUE (pumpUntil ([&] { return innerValue == 42; }));
}

// A worker that finds its queue empty decides to end at the moment a caller may be
// handing it a new item; no item may be lost in that hand-over. Each producer hands
// over its next item right after its previous one was delivered, which is exactly
// when the worker looks at its empty queue.
TEST (Continuation, NoItemIsLostWhileAWorkerEnds)
{
    // 3 producers times 60 items: all 180 must be delivered.
    constexpr int producers = 3;
    constexpr int itemsEach = 60;
    std::atomic<int> delivered { 0 };
    std::atomic<int> lost { 0 };

    auto produce = [&]
    {
        for (int i = 0; i < itemsEach; ++i)
        {
            // Held by a shared_ptr because std::promise is move-only and the callback stored by
            // then() has to be copyable.
            auto done = std::make_shared<std::promise<void>>();
            auto doneFuture = done->get_future();
            std::promise<short> promise;
            Continuation::then<short> (promise.get_future(),
                                       [&, done] (short) { ++delivered; done->set_value(); },
                                       {}, Continuation::deliverOnWorkerThread);
            promise.set_value (1);
            // After 30 seconds the item counts as lost and the producer stops, so a lost item
            // fails the test instead of hanging it.
            if (doneFuture.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
            {
                ++lost;
                return;
            }
        }
    };

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back (produce);
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (lost, 0);
    EXPECT_EQ (delivered, producers * itemsEach);
}

// ---------------------------------------------------------------- whenAll

class WhenAll : public ::testing::Test
{
protected:
    std::vector<std::promise<const Program&>> promises { 3 };
    std::vector<float> reported;
    std::mutex lock;
    std::future<void> joined;

    void SetUp() override
    {
        std::vector<std::future<const Program&>> futures;
        for (auto& p : promises)
            futures.push_back (p.get_future());

        // The progress callback may run on a worker thread, so reported is guarded by lock.
        joined = Continuation::whenAll (std::move (futures), [this] (float fraction)
        {
            const std::lock_guard<std::mutex> guard (lock);
            reported.push_back (fraction);
        });
    }

    size_t reportCount()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return reported.size();
    }

    // A zero-second wait checks readiness without blocking.
    bool joinedIsReady() const { return joined.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }

    /** Waits until everything queued on the program worker before now has been delivered. */
    void drainProgramWorker()
    {
        std::promise<const Program&> marker;
        std::atomic<bool> seen { false };
        Continuation::then<const Program&> (marker.get_future(), [&] (const Program&) { seen = true; }, {},
                                            Continuation::deliverOnWorkerThread);
        // The marker is queued on the const Program& worker after anything already waiting there,
        // so once its callback has run, the items before it have been delivered.
        marker.set_value (program);
        ASSERT_TRUE (pumpUntil ([&] { return seen.load(); }));
    }

    Program program = makeProgram (1);
};

TEST_F (WhenAll, ReportsEachThirdThenFulfils)
{
    for (size_t i = 0; i < promises.size(); ++i)
    {
        EXPECT_FALSE (joinedIsReady());
        // Each value reports the share completed so far: after i + 1 of 3 values, (i + 1) / 3.
        promises[i].set_value (program);
        ASSERT_TRUE (pumpUntil ([&] { return reportCount() == i + 1; }));
    }

    ASSERT_TRUE (pumpUntil ([&] { return joinedIsReady(); }));
    EXPECT_NO_THROW (joined.get());
    ASSERT_EQ (reported.size(), 3u);
    EXPECT_FLOAT_EQ (reported[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (reported[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (reported[2], 1.0f);
}

TEST_F (WhenAll, FirstFailureDecidesAndLaterValuesReportNothing)
{
    promises[0].set_value (program);
    ASSERT_TRUE (pumpUntil ([&] { return reportCount() == 1; }));

    // The first failure makes the joined future fail with that same exception, even though one
    // promise is still pending.
    promises[1].set_exception (std::make_exception_ptr (std::runtime_error ("program 1 timed out")));
    ASSERT_TRUE (pumpUntil ([&] { return joinedIsReady(); }));

    promises[2].set_value (program);
    // Makes sure the third value has been delivered before checking that it reported nothing.
    drainProgramWorker();

    EXPECT_EQ (reportCount(), 1u);
    try
    {
        joined.get();
        ADD_FAILURE() << "the joined future must fail";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "program 1 timed out");
    }
}

TEST (WhenAllEdges, NoFuturesCompletesAtOnce)
{
    int progressCalls = 0;
    // With no futures, whenAll is ready at once and never reports progress.
    auto joined = Continuation::whenAll (std::vector<std::future<const Program&>> {}, [&] (float) { ++progressCalls; });
    ASSERT_EQ (joined.wait_for (std::chrono::seconds (0)), std::future_status::ready);
    EXPECT_NO_THROW (joined.get());
    EXPECT_EQ (progressCalls, 0);
}

TEST (WhenAllEdges, FuturesReadyAlreadyCompleteOnTheCaller)
{
    const auto program = makeProgram (3);
    std::vector<std::future<const Program&>> futures;
    for (int i = 0; i < 2; ++i)
    {
        std::promise<const Program&> promise;
        promise.set_value (program);
        futures.push_back (promise.get_future());
    }

    std::vector<float> reported;
    // Both futures are ready, so whenAll reports 1/2 and 2/2 on the caller before it returns; that
    // is why reported needs no lock here.
    auto joined = Continuation::whenAll (std::move (futures), [&] (float f) { reported.push_back (f); });
    ASSERT_EQ (joined.wait_for (std::chrono::seconds (0)), std::future_status::ready);
    EXPECT_EQ (reported, (std::vector<float> { 0.5f, 1.0f }));
}

// ---------------------------------------------------------------- shutdown

TEST (ContinuationShutdown, StopsEveryWorkerAndDropsPendingItemsUncalled)
{
    // Every callback holds a copy of witness; once the local copy is reset, watched expires only
    // when every pending callback has been destroyed.
    auto witness = std::make_shared<int> (0);
    std::weak_ptr<int> watched = witness;
    std::atomic<int> calls { 0 };

    std::promise<std::string> name;
    std::promise<void> bankFetched;
    std::promise<unsigned char> category;
    Continuation::then<std::string> (name.get_future(), [&, witness] (std::string) { ++calls; }, [&, witness] { ++calls; },
                                     Continuation::deliverOnMessageThread);
    Continuation::then<void> (bankFetched.get_future(), [&, witness] { ++calls; }, [&, witness] { ++calls; },
                              Continuation::deliverOnWorkerThread);
    Continuation::then<unsigned char> (category.get_future(), [&, witness] (unsigned char) { ++calls; }, [&, witness] { ++calls; },
                                       Continuation::deliverOnWorkerThread);
    witness.reset();
    // A pending future is waited on by its type's worker in either mode, so the three types here
    // give at least three workers.
    ASSERT_GE (Continuation::workerCount(), 3u);

    Continuation::shutdown();

    EXPECT_EQ (Continuation::workerCount(), 0u) << "shutdown returns only after every worker has ended";
    EXPECT_FALSE (Continuation::continuation_thread<std::string>::isRunning());
    EXPECT_FALSE (Continuation::continuation_thread<void>::isRunning());
    EXPECT_TRUE (watched.expired()) << "the pending items and their callbacks are gone";
    EXPECT_EQ (calls, 0);

    // The promises now have nobody listening; a later then() starts a fresh worker.
    name.set_value ("late");
    std::promise<std::string> next;
    std::atomic<bool> served { false };
    // A then() after shutdown starts a fresh std::string worker and is served normally.
    Continuation::then<std::string> (next.get_future(), [&] (std::string) { served = true; }, {}, Continuation::deliverOnMessageThread);
    next.set_value ("after");
    EXPECT_TRUE (pumpUntil ([&] { return served.load(); }));
    EXPECT_EQ (calls, 0);
}
} // namespace
