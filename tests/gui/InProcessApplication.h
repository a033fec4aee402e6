#pragma once

#include <juce_events/juce_events.h>

namespace widget_testing
{
/** Lets a test make an application object in the test process: JUCE expects one only in
    a process it started as an application (one with an application factory), so a
    factory that makes nothing stands in for as long as this lives. */
class ScopedInProcessApplication
{
public:
    ScopedInProcessApplication() : previous (juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }

    ~ScopedInProcessApplication() { juce::JUCEApplicationBase::createInstance = previous; }

private:
    juce::JUCEApplicationBase::CreateInstanceFunction previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedInProcessApplication)
};
} // namespace widget_testing
