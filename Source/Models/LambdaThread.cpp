#include "LambdaThread.h"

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
}
