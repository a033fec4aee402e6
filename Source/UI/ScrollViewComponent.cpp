/*
 * Wraps a juce::Viewport in a private Pimpl that the scroll view owns and fills, forwarding
 * view-position calls to it and turning its visible-area changes into listener calls. The Pimpl
 * listens to mouse events on the content and all its nested children. Each press starts a polling
 * timer, and the release or a timer tick then decides whether the press was a click, a double
 * click or a long press. Press times come from a replaceable clock, so the long-press threshold is
 * measured with clock() rather than by counting timer ticks.
 */
#include "UI/ScrollViewComponent.h"

namespace
{
// The default Clock, and what an empty Clock falls back to.
std::chrono::nanoseconds steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}
} // namespace

/** The viewport that shows the content and recognises gestures on it. Message thread only. */
class ScrollViewComponent::Pimpl : public juce::Viewport,
                                   private juce::Timer
{
public:
    explicit Pimpl (ScrollViewComponent& ownerToUse) : owner (ownerToUse)
    {
        // Hides both scroll bars but still allows scrolling along both axes.
        setScrollBarsShown (false, false, true, true);
        setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    }

    ~Pimpl() override
    {
        // The timer stops first so that no long-press tick runs during teardown. The listener is
        // then removed before the viewport lets go of the content, which the shared_ptr still
        // owns.
        stopTimer();
        detachContent();
        setViewedComponent (nullptr, false);
    }

    void setContent (std::shared_ptr<juce::Component> newContent)
    {
        // The same pointer, or empty replaced by empty, changes nothing and keeps the view
        // position.
        if (newContent == content)
            return;

        // The old content must lose this listener before the pointer is replaced, because
        // afterwards it can no longer be reached.
        detachContent();
        content = std::move (newContent);
        // false: the viewport never deletes the content; ownership stays with the shared_ptr.
        setViewedComponent (content.get(), false);

        // true also listens to nested children, so presses anywhere on the content arrive here.
        if (content != nullptr)
            content->addMouseListener (this, true);
    }

    std::shared_ptr<juce::Component> getContent() const { return content; }

    void setClock (Clock newClock) { clock = newClock ? std::move (newClock) : Clock (steadyNow); }

    // The view always fills the scroll view; the content's size is the owner's business.
    void parentSizeChanged() override
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override
    {
        owner.notifyVisibleAreaChanged (newVisibleArea);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (owner.wheelScrollsView)
            juce::Viewport::mouseWheelMove (e, wheel);
        else if (e.eventComponent == this) // passed up from the content, not heard as its listener
            juce::Component::mouseWheelMove (e, wheel); // on to the owner
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // The base class runs first, so the viewport's drag-scrolling sees the press.
        juce::Viewport::mouseDown (e);

        // Kept in viewport coordinates, so timerCallback can map it into content coordinates
        // later, whichever nested child was pressed.
        pressPosition = e.getEventRelativeTo (this).getPosition();
        pressTime = clock();
        dragged = false;
        // Polls every 5 ms; the long press is decided by clock time, not by the number of ticks.
        startTimer (longPressCheckIntervalMs);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // A move of 4 screen pixels or more from the press point marks a drag and cancels the long
        // press; smaller jitter keeps the press a click candidate.
        if (hasMovedSincePress (e))
        {
            dragged = true;
            stopTimer();
        }
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        stopTimer();

        // JUCE counts a press held past 300 ms as a drag even when the pointer never moved;
        // here only movement makes a drag, so that anything shorter than a long press clicks.
        if (elapsedMs() >= longPressDurationMs || dragged || hasMovedSincePress (e) || content == nullptr)
            return;

        // Mapped into content coordinates whichever nested child received the event.
        const auto position = e.getEventRelativeTo (content.get()).position;
        const auto clicks = e.getNumberOfClicks();

        // One click is reported as clicked and two or more as double-clicked, so a third quick
        // click reports another double click.
        if (clicks == 1)
            owner.listeners.call ([&] (ScrollViewComponent::Listener& l) { l.contentClicked (&owner, position); });
        else if (clicks >= 2)
            owner.listeners.call ([&] (ScrollViewComponent::Listener& l) { l.contentDoubleClicked (&owner, position); });
    }

private:
    void timerCallback() override
    {
        // At 498 ms the tick returns and the timer keeps running; at 500 ms or later it fires.
        if (elapsedMs() < longPressDurationMs)
            return;

        // The timer stops before listeners run, so each press reports at most one long press;
        // mouseUp then sees 500 ms elapsed and reports no click.
        stopTimer();

        if (content == nullptr)
            return;

        const auto position = content->getLocalPoint (this, pressPosition).toFloat();
        owner.listeners.call ([&] (ScrollViewComponent::Listener& l) { l.contentLongPressed (&owner, position); });
    }

    std::int64_t elapsedMs() const
    {
        // The clock difference is truncated to whole milliseconds.
        return std::chrono::duration_cast<std::chrono::milliseconds> (clock() - pressTime).count();
    }

    static bool hasMovedSincePress (const juce::MouseEvent& e)
    {
        return e.getScreenPosition().toFloat().getDistanceFrom (e.getMouseDownScreenPosition().toFloat())
               >= dragThreshold;
    }

    void detachContent()
    {
        if (content != nullptr)
            content->removeMouseListener (this);
    }

    ScrollViewComponent& owner;
    // Shared with the caller; the viewport holds only a raw pointer to it.
    std::shared_ptr<juce::Component> content;
    Clock clock { steadyNow };
    // Clock reading at the last press.
    std::chrono::nanoseconds pressTime {};
    juce::Point<int> pressPosition;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

ScrollViewComponent::ScrollViewComponent() : pimpl (std::make_shared<Pimpl> (*this))
{
    addAndMakeVisible (pimpl.get());
}

ScrollViewComponent::~ScrollViewComponent() = default;

void ScrollViewComponent::setContentComponent (std::shared_ptr<juce::Component> content)
{
    pimpl->setContent (std::move (content));
}

std::shared_ptr<juce::Component> ScrollViewComponent::getContentComponent() const
{
    return pimpl->getContent();
}

void ScrollViewComponent::setContentBounds (juce::Rectangle<int> bounds)
{
    if (auto content = pimpl->getContent())
        content->setBounds (bounds);
}

juce::Rectangle<int> ScrollViewComponent::getViewArea() const
{
    // Position comes from the viewport, size from this component, which the view fills.
    return { pimpl->getViewPositionX(), pimpl->getViewPositionY(), getWidth(), getHeight() };
}

juce::Point<int> ScrollViewComponent::getViewPosition() const
{
    return getViewArea().getPosition();
}

void ScrollViewComponent::setViewPosition (int x, int y)
{
    pimpl->setViewPosition (x, y);
}

void ScrollViewComponent::scrollToShowArea (juce::Rectangle<int> area)
{
    const auto view = getViewArea();

    // An area already fully shown causes no movement.
    if (view.contains (area))
        return;

    // Moving to the far edge first and then to the near one aligns an area larger than the
    // view at its top (left) edge, whichever side the view comes from.
    auto x = view.getX();
    // View 0..100 and area 150..180: the right edge moves to 180, so x = 80. Area 50..300: x = 200
    // first, then 50 < 200 gives x = 50, aligning its left edge.
    if (area.getRight() > view.getRight())
        x = area.getRight() - view.getWidth();
    if (area.getX() < x)
        x = area.getX();

    auto y = view.getY();
    if (area.getBottom() > view.getBottom())
        y = area.getBottom() - view.getHeight();
    if (area.getY() < y)
        y = area.getY();

    setViewPosition (x, y);
}

void ScrollViewComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ScrollViewComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ScrollViewComponent::notifyVisibleAreaChanged (juce::Rectangle<int> area)
{
    // Called from Pimpl::visibleAreaChanged.
    listeners.call ([&] (ScrollViewComponent::Listener& l) { l.visibleAreaChanged (this, area); });
}

void ScrollViewComponent::setClock (Clock clock)
{
    pimpl->setClock (std::move (clock));
}
