// JUCE declares its X window system and the X symbols only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "UI/QueuedWindowEventsDispatcher.h"

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
::Display* xDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->isX11Available() ? windowSystem->getDisplay() : nullptr;
}

/** True when Xlib holds events that nobody has dispatched yet. Reads nothing from the
    socket: what is still there wakes the message loop by itself. */
bool eventsWaitInXlib()
{
    auto* display = xDisplay();
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

/** JUCE's own handler for the X connection, which dispatches everything queued. */
void dispatchQueuedEvents()
{
    if (auto* display = xDisplay())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
}

/** A round trip to the server: every event it made before now is in Xlib's queue. */
void readEverythingSentSoFar()
{
    if (auto* display = xDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }
}
#else
bool eventsWaitInXlib() { return false; }
void dispatchQueuedEvents() {}
void readEverythingSentSoFar() {}
#endif
} // namespace

QueuedWindowEventsDispatcher::QueuedWindowEventsDispatcher()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (checkIntervalMs);
#endif
}

QueuedWindowEventsDispatcher::~QueuedWindowEventsDispatcher()
{
    stopTimer();
    *alive = false;
}

void QueuedWindowEventsDispatcher::dispatchEventsGivenSoFar()
{
    readEverythingSentSoFar();
    if (eventsWaitInXlib())
        dispatchQueuedEvents();
}

void QueuedWindowEventsDispatcher::check()
{
    if (dispatchPosted || ! eventsWaitInXlib())
        return;

    // Dispatched as a message of its own, as the loop dispatches X events, not from inside
    // the timer callback: a handler may open a modal loop, which would hold every timer.
    dispatchPosted = true;
    juce::MessageManager::callAsync ([this, alive = alive] {
        if (! *alive)
            return;
        dispatchPosted = false;
        dispatchQueuedEvents();
    });
}
