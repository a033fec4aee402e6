#include "LambdaThread.h"

#include <mutex>

namespace lambda_thread
{
// Threads whose owners stopped waiting for them. Each is destroyed once it has ended; one
// still running when the process ends is left to end with it, since waiting for it is
// what letting it go avoids.
class LetGoThreads
{
public:
    ~LetGoThreads()
    {
        for (auto& thread : threads)
            if (thread->isThreadRunning())
                (void) thread.release();
    }

    void add (std::vector<std::unique_ptr<LambdaThread>> more)
    {
        std::vector<std::unique_ptr<LambdaThread>> ended;
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (auto& thread : more)
                threads.push_back (std::move (thread));
            for (auto it = threads.begin(); it != threads.end();)
            {
                if ((*it)->isThreadRunning())
                {
                    ++it;
                    continue;
                }
                ended.push_back (std::move (*it));
                it = threads.erase (it);
            }
        }
        // Destroyed outside the lock; an ended thread is not waited for.
        ended.clear();
    }

private:
    std::mutex lock;
    std::vector<std::unique_ptr<LambdaThread>> threads;
};

LetGoThreads& letGoThreads()
{
    static LetGoThreads keeper;
    return keeper;
}
} // namespace lambda_thread

LambdaThread::LambdaThread (const juce::String& threadName, Function workFunction, Function completionFunction, size_t stackSize)
    : juce::Thread (threadName, stackSize),
      work (std::move (workFunction)),
      completion (std::move (completionFunction))
{
}

LambdaThread::~LambdaThread()
{
    // The functions may still be running: they must outlive the thread, so wait for it
    // before they are released.
    waitForThreadToExit (-1);
}

void LambdaThread::run()
{
    if (work)
        work (*this);
    if (completion)
        completion (*this);

    // Nobody else will release them soon: what they hold goes now.
    if (ownerGone)
    {
        work = nullptr;
        completion = nullptr;
    }
}

void LambdaThread::letGo (std::vector<std::unique_ptr<LambdaThread>> threads, int waitMs)
{
    for (auto& thread : threads)
        thread->signalThreadShouldExit();

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);
    std::vector<std::unique_ptr<LambdaThread>> running;
    for (auto& thread : threads)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (thread->waitForThreadToExit (now < deadline ? (int) (deadline - now) : 0))
            continue; // ended: destroyed below, at once
        thread->ownerGone = true;
        running.push_back (std::move (thread));
    }
    threads.clear();

    lambda_thread::letGoThreads().add (std::move (running));
}
