#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** A named thread that runs one work function and then one completion function, both on
    the new thread and both given the thread (so that they can ask threadShouldExit).
    The owner starts it with startThread. Construct and destroy it on the owner's thread;
    destroying it waits, without limit, for the thread to end. An owner that must not wait
    for long hands its threads to letGo instead. */
class LambdaThread : public juce::Thread
{
public:
    using Function = std::function<void (juce::Thread&)>;

    LambdaThread (const juce::String& threadName, Function work, Function completion, size_t stackSize = 0);
    ~LambdaThread() override;

    void run() override;

    /** Gives up the threads, asking them to exit and waiting for them no longer than
        waitMs, all together. A thread still running then goes on alone: it releases its
        functions as soon as they have returned, and the thread object is destroyed once
        the thread has ended (at a later letGo, or at exit). Its functions must therefore
        hold what they use themselves (by value, or shared), never anything of the owner's.
        The owner's thread. */
    static void letGo (std::vector<std::unique_ptr<LambdaThread>> threads, int waitMs);

private:
    Function work;
    Function completion;
    std::atomic<bool> ownerGone { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaThread)
};
