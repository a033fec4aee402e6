#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A named thread that runs one work function and then one completion function, both on
    the new thread and both given the thread (so that they can ask threadShouldExit).
    The owner starts it with startThread. Construct and destroy it on the owner's thread;
    destroying it waits, without limit, for the thread to end. */
class LambdaThread : public juce::Thread
{
public:
    using Function = std::function<void (juce::Thread&)>;

    LambdaThread (const juce::String& threadName, Function work, Function completion, size_t stackSize = 0);
    ~LambdaThread() override;

    void run() override;

private:
    Function work;
    Function completion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaThread)
};
