#pragma once

#include "WidgetTestSupport.h"

#include "UI/ScrollViewComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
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

/** Puts a component into a window on the desktop (under Xvfb), at the window's origin, and
    sends it real mouse events through the window, so JUCE's own dispatch, click counting
    and drag-to-scroll run as they do for a user. Event times follow the manual clock, so
    presses, drags and double clicks are timed by the test alone. Positions are in the
    component's own coordinates.
    The window lies wholly outside the screen, whatever its size: the X server's own
    pointer can never be over it, so no crossing or motion of that pointer (which carries
    no buttons and would end a drag) reaches it, and windows of tests running side by side
    on one server never take each other's pointer. */
class GestureDriver
{
public:
    /** Left of and above any screen, yet within X's 16-bit window coordinates. */
    static constexpr int offScreen = -20000;

    GestureDriver (juce::Component& componentToDrive, ManualClock& clockToUse)
        : component (componentToDrive),
          clock (clockToUse),
          window (componentToDrive.getLocalBounds().withPosition (offScreen, offScreen)),
          baseTime (nextBaseTime())
    {
        window.addChildComponent (component);
        component.setTopLeftPosition (0, 0);
        component.setVisible (true);
    }

    ~GestureDriver() { window.removeChildComponent (&component); }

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

    juce::ComponentPeer& peer() { return *window.getPeer(); }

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
    widget_testing::DesktopWindow window;
    juce::int64 baseTime;
};
} // namespace gesture_testing
