#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A message box drawn inside the window it stands over rather than as a window of its
    own, on a dimmed backdrop that covers the whole window. A box that blocks the window
    then cannot end up hidden behind it, whatever the window manager does with focus and
    stacking (a box of its own can be left under the window it blocks, which then ignores
    every click with nothing in sight to say why), and a close request from the window
    manager reaches the window, not the box.

    The backdrop keeps the box centred on the window as the window changes size, is shown
    while the box is, and goes when the box goes (whoever owns the box). Message thread only. */
class MessageBoxBackdrop : public juce::Component,
                           private juce::ComponentListener
{
public:
    /** Moves the box (not shown yet) into the window, centred on it, with its backdrop
        just behind it. The backdrop owns itself. */
    static void placeInside (juce::AlertWindow& box, juce::Component& window);

    /** The backdrop behind the box, or null when the box does not stand inside a window. */
    static MessageBoxBackdrop* of (const juce::Component& box);

    ~MessageBoxBackdrop() override;

    void paint (juce::Graphics& g) override;

private:
    MessageBoxBackdrop (juce::AlertWindow& box, juce::Component& window);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBroughtToFront (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    void layOut();

    juce::Component::SafePointer<juce::Component> box, window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageBoxBackdrop)
};
