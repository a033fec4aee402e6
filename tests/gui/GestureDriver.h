#pragma once

#include "UI/ScrollViewComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <dlfcn.h>
#include <memory>

namespace gesture_testing
{
/** A monotonic clock the test moves by hand, for ScrollViewComponent::setClock. */
struct ManualClock
{
    std::chrono::milliseconds now { 0 };

    ScrollViewComponent::Clock function()
    {
        return [this] { return std::chrono::duration_cast<std::chrono::nanoseconds> (now); };
    }

    void setMs (int ms) { now = std::chrono::milliseconds (ms); }
};

/** Outside a JUCE application (as in a test executable) JUCE leaves Xlib's default error
    handler in place, which ends the process on the first X error; without a window manager
    JUCE's window set-up makes harmless ones (atoms that only a window manager creates).
    A JUCE application ignores such errors; this does the same, once per process. */
inline void ignoreXErrorsLikeAnApplication()
{
    static const bool installed = [] {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto set = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
                return set ([] (void*, void*) { return 0; }), true;
        return false;
    }();
    juce::ignoreUnused (installed);
}

/** Puts a component on the desktop (under Xvfb) and sends it real mouse events through its
    window, so JUCE's own dispatch, click counting and drag-to-scroll run as they do for a
    user. Event times follow the manual clock, so presses, drags and double clicks are timed
    by the test alone. Positions are in the component's own coordinates. */
class GestureDriver
{
public:
    GestureDriver (juce::Component& componentToDrive, ManualClock& clockToUse)
        : component (componentToDrive), clock (clockToUse), baseTime (nextBaseTime())
    {
        ignoreXErrorsLikeAnApplication();
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~GestureDriver() { component.removeFromDesktop(); }

    void move (juce::Point<int> p) { send (p, {}); }
    // JUCE presses the component that was under the pointer before, so move there first.
    void down (juce::Point<int> p)
    {
        send (p, {});
        send (p, juce::ModifierKeys::leftButtonModifier);
    }
    void drag (juce::Point<int> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void up (juce::Point<int> p) { send (p, {}); }

    /** Down, clock forward, up: a click held for heldMs. */
    void click (juce::Point<int> p, int heldMs = 50)
    {
        down (p);
        clock.now += std::chrono::milliseconds (heldMs);
        up (p);
    }

    void wheel (juce::Point<int> p, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), now(), details);
    }

private:
    void send (juce::Point<int> p, juce::ModifierKeys buttons)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 now());
    }

    juce::ComponentPeer& peer() { return *component.getPeer(); }

    juce::int64 now() const { return baseTime + static_cast<juce::int64> (clock.now.count()); }

    // Each driver starts far from the last, so no click of one test joins a click of another.
    static juce::int64 nextBaseTime()
    {
        static juce::int64 next = juce::Time::currentTimeMillis();
        next += 100000;
        return next;
    }

    juce::Component& component;
    ManualClock& clock;
    juce::int64 baseTime;
};
} // namespace gesture_testing
