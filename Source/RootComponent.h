#pragma once

#include "Tabs/StatusBarComponent.h"
#include "UI/NavigationController.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The root page under the tab bar: the status bar and two side strips around whichever
    of the seven pages is shown. The pages are built once, from pageTable(), and only
    shown or hidden afterwards. Message thread only. */
class RootComponent : public NavigationController::Element,
                      public juce::ActionListener
{
public:
    /** How much of the parts that edit the instrument shows through while none is linked:
        they take no edit then, and still read. They are drawn darkened toward the window's
        background, as at this alpha over it (an alpha of their own would let what lies
        under their opaque parts show unpainted). */
    static constexpr float kUnlinkedAlpha = 0.45f;

    static constexpr int kSideStripWidth = 20;
    static constexpr int kStatusBarHeight = 40;
    static constexpr juce::uint32 kBackgroundArgb = 0xff333333; // (51, 51, 51)

    /** Builds one page; the title is the row's, for pages that take it from the table. */
    using PageFactory = std::function<std::shared_ptr<NavigationController::Element> (const juce::String& title)>;

    struct PageEntry
    {
        juce::String title;
        PageFactory factory;
    };

    /** The seven pages in tab order, so that a test can build any one of them. */
    static const std::vector<PageEntry>& pageTable();

    /** The strips of the root page for its bounds: the side pictures at the full height,
        the status bar across the top between them, the page below it. */
    struct Layout
    {
        juce::Rectangle<int> leftSide, rightSide, statusBar, page;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);

    RootComponent();
    ~RootComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows the given page and hides the others; an element that is not one of the
        pages hides them all and keeps the current page. */
    void showChildElement (NavigationController::Element* child) override;
    /** Opens the first page once a navigation controller is known. */
    void navigationControllerChanged() override;

    StatusBarComponent& getStatusBar() noexcept { return statusBar; }
    std::shared_ptr<NavigationController::Element> getCurrentPage() const { return currentPage; }

    /** The pages and parts of pages that edit the instrument (not the connection controls,
        the bank files or the blender's choice of presets). */
    std::vector<juce::Component*> getInstrumentEditors() const;
    /** Darkens the instrument's editors while no instrument is linked. */
    void showLinkState();
    /** Tells the user which of the instrument's settings never arrived on this connection. */
    void tellUnreadConnectionData();
    void actionListenerCallback (const juce::String& message) override;

    /** True while the component is drawn darkened as a part that takes no edit. */
    static bool isShownUnlinked (const juce::Component& component);

private:
    /** Lies over a part, taking no clicks, and darkens it toward the window's background.
        An overlay rather than a component effect: an effect draws the part into an image
        of its own size first, on every paint. */
    class UnlinkedVeil : public juce::Component,
                         private juce::ComponentListener
    {
    public:
        explicit UnlinkedVeil (juce::Component& part);
        ~UnlinkedVeil() override;
        void paint (juce::Graphics& g) override;

    private:
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
        void componentChildrenChanged (juce::Component&) override;

        juce::Component& covered;
    };

    std::vector<std::unique_ptr<UnlinkedVeil>> veils;
    StatusBarComponent statusBar;
    VeskImageComponent leftSide, rightSide;   // the side picture, stretched
    std::shared_ptr<NavigationController::Element> currentPage;
    juce::WeakReference<juce::ActionBroadcaster> registeredWith;   // the synth model heard, while it lives

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RootComponent)
};
