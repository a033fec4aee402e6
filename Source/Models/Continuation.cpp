#include "Continuation.h"

#include <algorithm>

namespace Continuation
{
namespace
{
/** Every worker that exists, for shutdown, and the threads of workers that ended by
    themselves, which are joined when the next worker starts or at shutdown. */
struct WorkerRegistry
{
    std::mutex lock;
    std::vector<continuation_thread_base*> live;
    std::vector<std::thread> ended;
};

WorkerRegistry& registry()
{
    // Never destroyed, so that a worker ending during static destruction finds it.
    static auto* instance = new WorkerRegistry();
    return *instance;
}

void joinAll (std::vector<std::thread>& threads)
{
    for (auto& thread : threads)
    {
        if (thread.get_id() == std::this_thread::get_id())
        {
            jassertfalse; // shutdown called from a worker's own callback
            thread.detach();
        }
        else
        {
            thread.join();
        }
    }
}
} // namespace

continuation_thread_base::~continuation_thread_base()
{
    // The thread is handed to the registry (or to shutdown) before the worker goes.
    jassert (! thread.joinable());
    if (thread.joinable())
        thread.detach();
}

void onMessageThread (std::function<void()> function)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        function();
    else
        juce::MessageManager::callAsync (std::move (function));
}

void continuation_thread_base::start()
{
    std::vector<std::thread> finished;
    {
        auto& workers = registry();
        const std::lock_guard<std::mutex> guard (workers.lock);
        thread = std::thread ([self = shared_from_this()] { self->run(); });
        workers.live.push_back (this);
        finished.swap (workers.ended);
    }
    // These threads have left their loop and touch nothing shared any more.
    joinAll (finished);
}

void continuation_thread_base::run()
{
    juce::Thread::setCurrentThreadName ("Continuation");

    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard (wakeLock);
            wake.wait_for (guard, pollInterval, [this] { return stopRequested(); });
        }

        while (! stopRequested() && deliverNextReady())
        {
        }

        if (stopRequested())
            break;

        if (endIfIdle())
        {
            retire();
            return;
        }
    }

    dropPending();
    retire();
}

void continuation_thread_base::requestStop()
{
    {
        const std::lock_guard<std::mutex> guard (wakeLock);
        stop = true;
    }
    wake.notify_all();
}

void continuation_thread_base::retire()
{
    auto& workers = registry();
    const std::lock_guard<std::mutex> guard (workers.lock);
    workers.live.erase (std::remove (workers.live.begin(), workers.live.end(), this), workers.live.end());

    // Unless shutdown has taken the thread to join it, leave it to be joined later.
    if (thread.joinable())
        workers.ended.push_back (std::move (thread));
}

void shutdown()
{
    auto& workers = registry();

    // A callback that was running when the stop came may have started another worker,
    // so repeat until none is left.
    for (;;)
    {
        std::vector<std::thread> stopping;
        {
            const std::lock_guard<std::mutex> guard (workers.lock);
            for (auto* worker : workers.live)
            {
                worker->requestStop();
                if (worker->thread.joinable())
                    stopping.push_back (std::move (worker->thread));
            }
            for (auto& thread : workers.ended)
                stopping.push_back (std::move (thread));
            workers.ended.clear();
        }

        if (stopping.empty())
            return;

        joinAll (stopping);
    }
}

std::size_t workerCount()
{
    auto& workers = registry();
    const std::lock_guard<std::mutex> guard (workers.lock);
    return workers.live.size();
}
} // namespace Continuation
