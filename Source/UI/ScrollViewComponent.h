#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <memory>

/** A scrolling container without scroll bars: it shows one content component, scrolls it
    by dragging or with the mouse wheel, and turns presses anywhere on the content into a
    click, a long press or a double click reported in content coordinates.

    Message thread only. Listeners are not owned; a listener normally lives exactly as long
    as the scroll view it listens to. */
class ScrollViewComponent : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A short single press and release without dragging. */
        virtual void contentClicked (ScrollViewComponent*, juce::Point<float> /*position*/) {}
        /** A press held without dragging for the long-press time; nothing follows on release. */
        virtual void contentLongPressed (ScrollViewComponent*, juce::Point<float> /*position*/) {}
        /** The second (or later) short click of a multiple click. */
        virtual void contentDoubleClicked (ScrollViewComponent*, juce::Point<float> /*position*/) {}
        /** The part of the content shown changed (scrolling, resizing, new content). */
        virtual void visibleAreaChanged (ScrollViewComponent*, juce::Rectangle<int> /*area*/) {}
    };

    /** Time since an arbitrary start on a monotonic clock. */
    using Clock = std::function<std::chrono::nanoseconds()>;

    /** How long a press must be held, without dragging, to count as a long press. */
    static constexpr int longPressDurationMs = 500;
    /** How often a held press checks whether it has become a long press. */
    static constexpr int longPressCheckIntervalMs = 5;
    /** Pointer movement, in screen pixels, after which a press counts as a drag. */
    static constexpr float dragThreshold = 4.0f;

    ScrollViewComponent();
    ~ScrollViewComponent() override;

    /** Shares ownership of the content and shows it; a different content starts at view
        position 0, 0. Presses on the content and on any of its nested children are
        recognised. An empty pointer shows nothing. */
    void setContentComponent (std::shared_ptr<juce::Component> content);
    std::shared_ptr<juce::Component> getContentComponent() const;

    /** Bounds of the content inside the view (its size decides how far it scrolls). */
    void setContentBounds (juce::Rectangle<int> bounds);

    /** The view position with this component's own size, in content coordinates. */
    juce::Rectangle<int> getViewArea() const;
    juce::Point<int> getViewPosition() const;

    /** Puts content point (x, y) at the top-left, limited so that the view stays within
        the content. */
    void setViewPosition (int x, int y);

    /** Brings the area into view with the least movement; an area taller or wider than
        the view is aligned at its top or left edge. */
    void scrollToShowArea (juce::Rectangle<int> area);

    /** Whether the wheel scrolls the view (the default). When off, wheel events reach this
        component's own mouseWheelMove, for a subclass that scrolls its own way. */
    void setWheelScrollsView (bool shouldScroll) noexcept { wheelScrollsView = shouldScroll; }
    bool doesWheelScrollView() const noexcept { return wheelScrollsView; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Tells every listener; the view calls it whenever its visible area changes. */
    void notifyVisibleAreaChanged (juce::Rectangle<int> area);

    /** Replaces the monotonic clock used to time presses (tests drive long presses with
        it). An empty function restores the steady clock. */
    void setClock (Clock clock);

private:
    class Pimpl;

    // Declared first so that it goes last: the listener list is released before the view.
    std::shared_ptr<Pimpl> pimpl;
    juce::ListenerList<Listener> listeners;
    bool wheelScrollsView = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollViewComponent)
};
