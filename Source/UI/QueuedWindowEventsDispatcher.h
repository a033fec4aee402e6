#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/** Hands JUCE at once the window system's input events that were read off the
    connection ahead of time.

    On Linux, JUCE dispatches X events only when the X connection's socket becomes
    readable. Other X calls read whatever input has arrived into Xlib's own queue on the
    way (a repaint waiting for its shared-memory completion, a new window being set up),
    and from there the message loop never sees it: the second click of a double click then
    waits until the next event arrives on the socket, typically the next mouse move, and
    its button acts seconds late. This looks at Xlib's queue every few milliseconds and,
    when something waits there, has JUCE's own handler dispatch it.

    Does nothing where there is no X connection. Message thread only. */
class QueuedWindowEventsDispatcher : private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 10;

    QueuedWindowEventsDispatcher();
    ~QueuedWindowEventsDispatcher() override;

    /** Reads every input event the user gave up to now off the window system's connection
        and dispatches it at once, ahead of messages posted meanwhile: for a decision that
        an answer already given must be able to change. Does nothing without X. */
    static void dispatchEventsGivenSoFar();

    /** Looks at Xlib's queue now. An owner with a timer of its own at about this rate
        calls it from there and stops this one's timer (stopOwnTimer), so the program
        wakes once for both. */
    void check();
    void stopOwnTimer() { stopTimer(); }

private:
    void timerCallback() override { check(); }

    bool dispatchPosted = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedWindowEventsDispatcher)
};
