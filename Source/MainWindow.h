#pragma once

#include "UI/QueuedWindowEventsDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NavigationController;
class RootComponent;
class Vesk12LookAndFeel;

/** The application's one document window: it makes the shared look-and-feel JUCE's
    default and shows the root page with its tab bar through a navigation controller.
    Made after the synth model and destroyed before it. Message thread only. */
class MainWindow : public juce::DocumentWindow
{
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 700;
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 500;
    static constexpr int kMaxWidth = 2048;
    static constexpr int kMaxHeight = 2048;

    /** Size limits of the window as JUCE takes them: the size with the frame the window
        system draws around it, of which it tells the window manager the limits less that
        frame. */
    struct SizeLimits
    {
        int minWidth, minHeight, maxWidth, maxHeight;
    };

    /** The limits that keep the content between kMinWidth x kMinHeight and kMaxWidth x
        kMaxHeight, for the window system's frame and the border the window keeps around its
        content (none with the operating system's title bar). */
    static SizeLimits limitsFor (juce::BorderSize<int> frame, juce::BorderSize<int> contentBorder);

    /** Builds the root page with its tabs and the first page (the others are built when
        first shown; pages bind to the synth model) and shows the window centred at its
        default size, with the operating system's title bar from the start: its native
        window is made once. Message boxes stand over it while it exists. */
    MainWindow (const juce::String& name, bool addToDesktop);
    /** The pages go first, then the look-and-feel stops being the default and goes. */
    ~MainWindow() override;

    /** Asks the application to quit; the window does not close itself. */
    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;

    /** Lays the content out no smaller than its minimum, and fits the limits to the frame
        once the window system has told it. */
    void resized() override;
    void moved() override;
    /** Ends a paint of the whole window: pictures it did not draw are let go (DrawnPictures). */
    void paintOverChildren (juce::Graphics& g) override;
    /** Follows the native window (made, or made again) with the model's tick. */
    void parentHierarchyChanged() override;

    NavigationController& getNavigationController() const noexcept { return *navigationController; }
    RootComponent& getRootComponent() const noexcept { return *rootComponent; }

private:
    /** The limits for the frame known now; a window below the new minimum grows to it. */
    void fitLimitsToFrame();
    /** A window made smaller than its limits (a window manager that ignores them) clips the
        content at its right and bottom rather than squeezing it below the size its pages
        are laid out for. */
    void holdContentMinimum();

    /** The native window's vertical blanks wake the message thread anyway: the model's tick
        runs on them when due, rather than waking it again on a timer of its own. */
    struct TickOnVerticalBlank : juce::ComponentPeer::VBlankListener
    {
        void onVBlank() override;
    };
    /** Moves the tick to this native window's blanks (none: to none). */
    void tickOnVerticalBlanksOf (juce::ComponentPeer* peer);
    TickOnVerticalBlank tickOnVerticalBlank;
    juce::ComponentPeer* peerWithTick = nullptr;

    // Declared first so that it is released last: a page's components may hold on to the
    // look-and-feel until they are destroyed.
    std::shared_ptr<Vesk12LookAndFeel> lookAndFeel;
    std::shared_ptr<NavigationController> navigationController;
    RootComponent* rootComponent = nullptr;   // owned by the navigation controller
    // Clicks the window system read ahead reach the window (and its dialogs) at once.
    QueuedWindowEventsDispatcher queuedEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
