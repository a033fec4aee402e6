#pragma once

#include "Tabs/StatusBarComponent.h"
#include "UI/NavigationController.h"
#include "UI/PageSlot.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

/** The root page under the tab bar: the status bar and two side strips around whichever
    of the seven pages is shown. Its child elements are the seven rows of pageTable(), as
    slots (PageSlot) that make the tabs from the start; a page is built the first time it
    is shown or asked for (pageAt), and only shown or hidden afterwards. A page built while
    no instrument is linked is veiled at once, as those built before it are. A page is a
    child component of the root itself, never of its slot. Message thread only. */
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
    using PageFactory = PageSlot::Factory;

    struct PageEntry
    {
        juce::String title;
        std::type_index type; // the class the factory builds
        PageFactory factory;
    };

    /** The seven pages in tab order, so that a test can build any one of them. */
    static const std::vector<PageEntry>& pageTable();
    /** The row of the table that builds pages of this class; asserts, and gives the
        table's size, for a class no row builds. */
    static std::size_t indexOfPage (std::type_index type);
    template <typename Page>
    static std::size_t indexOfPage() { return indexOfPage (std::type_index (typeid (Page))); }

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
    /** The page shown last (it is hidden while an element that is no page is shown); null
        before any page was shown. */
    std::shared_ptr<NavigationController::Element> getCurrentPage() const { return currentPage; }

    /** The page of the table's row, built now (hidden) when it was not yet; null for a row
        that does not exist. Showing it is the navigation controller's business, with the
        row's child element. */
    std::shared_ptr<NavigationController::Element> pageAt (std::size_t index);
    /** The page of the row if it was built; null otherwise. */
    std::shared_ptr<NavigationController::Element> builtPageAt (std::size_t index) const;
    /** pageAt for the row of the page class. */
    template <typename Page>
    Page& getPage() { return dynamic_cast<Page&> (*pageAt (indexOfPage<Page>())); }

    /** The pages built so far and the parts of them that edit the instrument (not the
        connection controls, the bank files or the blender's choice of presets). */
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

    PageSlot& slotAt (std::size_t index) const;
    /** A page just built becomes a hidden child, veiled at once while nothing is linked. */
    void pageBuilt (NavigationController::Element& page);
    /** The page's parts that edit the instrument (see getInstrumentEditors). */
    static std::vector<juce::Component*> editorsOf (NavigationController::Element& page);
    bool isLinked() const;

    std::vector<std::unique_ptr<UnlinkedVeil>> veils;
    StatusBarComponent statusBar;
    VeskImageComponent leftSide, rightSide;   // the side picture, stretched
    std::shared_ptr<NavigationController::Element> currentPage;
    juce::WeakReference<juce::ActionBroadcaster> registeredWith;   // the synth model heard, while it lives

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RootComponent)
};
