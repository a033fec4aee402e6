// The main window and its root page: the strips of the layout, the seven pages and their
// tabs, showing pages, the window's size and limits, the shared look-and-feel, the close
// button, and the order in which the window takes itself apart.
#include "BindingAudit.h"
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "Tabs/EnvelopeValueDisplay.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "UI/LEDButton.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

namespace
{
//==============================================================================
struct RootLayoutCase
{
    int width, height;
};

TEST (RootLayout, StripsKeepTheirSizeAndOnlyThePageGrows)
{
    for (const auto& c : { RootLayoutCase { 1024, 656 }, RootLayoutCase { 800, 456 }, RootLayoutCase { 2048, 2004 } })
    {
        const auto layout = RootComponent::layoutFor ({ 0, 0, c.width, c.height });
        EXPECT_EQ (layout.leftSide, juce::Rectangle<int> (0, 0, 20, c.height));
        EXPECT_EQ (layout.rightSide, juce::Rectangle<int> (c.width - 20, 0, 20, c.height));
        EXPECT_EQ (layout.statusBar, juce::Rectangle<int> (20, 0, c.width - 40, 40));
        EXPECT_EQ (layout.page, juce::Rectangle<int> (20, 40, c.width - 40, c.height - 40));
    }
}

TEST (RootPages, TheTableHoldsTheSevenPagesInTabOrder)
{
    juce::StringArray titles;
    for (const auto& entry : RootComponent::pageTable())
    {
        const auto page = entry.factory (entry.title);
        ASSERT_NE (page, nullptr) << entry.title;
        EXPECT_EQ (page->getTitle(), entry.title);
        titles.add (entry.title);
    }
    EXPECT_EQ (titles, juce::StringArray ({ "Overview", "Preset Manager", "Preset Blender", "Effects",
                                            "Control Sequencer", "Arpeggiator", "Settings" }));
}

juce::StringArray tabTitles (NavigationController& controller)
{
    juce::StringArray titles;
    for (std::size_t i = 0; i < controller.getTabBar().getNumTabs(); ++i)
        titles.add (controller.getTabBar().getTab (i)->getButtonText());
    return titles;
}

int selectedTab (NavigationController& controller)
{
    for (std::size_t i = 0; i < controller.getTabBar().getNumTabs(); ++i)
        if (controller.getTabBar().getTab (i)->getToggleState())
            return static_cast<int> (i);
    return -1;
}

//==============================================================================
/** The root page on the global synth model, without a window. */
class RootPage : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

TEST_F (RootPage, BeforeAnyPageIsShownOnlyThePicturesAndTheStatusBarAreLaidOutAndNoPageIsBuilt)
{
    RootComponent root;
    root.setSize (1000, 600);

    EXPECT_EQ (root.getCurrentPage(), nullptr);
    EXPECT_EQ (root.getStatusBar().getBounds(), juce::Rectangle<int> (20, 0, 960, 40));
    // The tabs' elements are there, each with its row's title; none is on the screen.
    ASSERT_EQ (root.getChildElements().size(), RootComponent::pageTable().size());
    for (std::size_t index = 0; index < root.getChildElements().size(); ++index)
    {
        const auto& element = root.getChildElements()[index];
        EXPECT_EQ (element->getTitle(), RootComponent::pageTable()[index].title);
        EXPECT_EQ (element->getParentElement(), &root);
        EXPECT_EQ (element->getParentComponent(), nullptr) << element->getTitle();
        EXPECT_EQ (root.builtPageAt (index), nullptr) << element->getTitle();
    }
    EXPECT_EQ (root.getNumChildComponents(), 3) << "the side pictures and the status bar";

    // The root paints itself opaque in its own grey under the strips.
    EXPECT_TRUE (root.isOpaque());
    const auto image = widget_testing::paintToImage (root);
    EXPECT_TRUE (widget_testing::near (image.getPixelAt (500, 300), juce::Colour (RootComponent::kBackgroundArgb)))
        << widget_testing::describe (image.getPixelAt (500, 300));
}

TEST_F (RootPage, ShowingAPageHidesTheOthersAndAForeignElementHidesAll)
{
    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setSize (1024, 656);

    // The controller opens the first page with its tab selected.
    EXPECT_EQ (tabTitles (controller), juce::StringArray ({ "Overview", "Preset Manager", "Preset Blender", "Effects",
                                                            "Control Sequencer", "Arpeggiator", "Settings" }));
    EXPECT_EQ (selectedTab (controller), 0);
    const auto first = root->builtPageAt (0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (root->getCurrentPage(), first);
    EXPECT_EQ (first->getParentComponent(), root.get());
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (20, 40, 984, 572));   // 656 less the 44 of the tabs, less 40
    for (std::size_t i = 1; i < root->getChildElements().size(); ++i)
        EXPECT_EQ (root->builtPageAt (i), nullptr) << "built before it was shown: " << root->getChildElements()[i]->getTitle();

    // A click on a tab builds that page and shows it alone, laid out in the page area.
    controller.getTabBar().getTab (4)->triggerClick();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (selectedTab (controller), 4);
    const auto fifth = root->builtPageAt (4);
    ASSERT_NE (fifth, nullptr);
    EXPECT_EQ (fifth->getTitle(), "Control Sequencer");
    EXPECT_EQ (root->getCurrentPage(), fifth);
    EXPECT_TRUE (fifth->isVisible());
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (fifth->getBounds(), RootComponent::layoutFor (root->getLocalBounds()).page);
    for (std::size_t i : { 1u, 2u, 3u, 5u, 6u })
        EXPECT_EQ (root->builtPageAt (i), nullptr) << root->getChildElements()[i]->getTitle();

    // Hidden and shown again, each page is the one built first.
    controller.getTabBar().getTab (0)->triggerClick();
    controller.getTabBar().getTab (4)->triggerClick();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (root->builtPageAt (0), first);
    EXPECT_EQ (root->getCurrentPage(), fifth);

    // Showing a page reaches the page itself, as the page alone: the overview lets go of its zoom.
    auto& overview = dynamic_cast<OverviewComponent&> (*first);
    controller.showElement (root->getChildElements()[0]);
    overview.setZoomedSection (overview.getSections()[2]);
    ASSERT_NE (overview.getZoomedSection(), nullptr);
    controller.showElement (root->getChildElements()[0]);
    EXPECT_EQ (overview.getZoomedSection(), nullptr);
    controller.showElement (root->getChildElements()[4]);

    // Not one of its pages: every page hidden, the current one kept.
    NavigationController::Element stranger;
    root->showChildElement (&stranger);
    EXPECT_FALSE (first->isVisible());
    EXPECT_FALSE (fifth->isVisible());
    EXPECT_EQ (root->getCurrentPage(), fifth);
}

TEST_F (RootPage, APageAskedForIsBuiltHiddenOnceAndFoundByItsClass)
{
    RootComponent root;
    root.setSize (1000, 600);

    auto& blender = root.getPage<PresetBlenderComponent>();
    EXPECT_EQ (RootComponent::indexOfPage<PresetBlenderComponent>(), 2u);
    EXPECT_EQ (root.builtPageAt (2).get(), &blender);
    EXPECT_EQ (root.pageAt (2).get(), &blender);
    EXPECT_EQ (blender.getParentComponent(), &root);
    EXPECT_FALSE (blender.isVisible());
    EXPECT_EQ (root.getCurrentPage(), nullptr) << "built, not shown";
    EXPECT_EQ (root.pageAt (7), nullptr);
}

//==============================================================================
/** Redirects what JUCE writes to the standard error stream (its assertion reports among
    it) for its lifetime. */
class CapturedStandardError
{
public:
    CapturedStandardError() : previous (std::cerr.rdbuf (captured.rdbuf())) {}
    ~CapturedStandardError() { std::cerr.rdbuf (previous); }

    juce::String text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* previous;
};

/** A component that belongs to a page: it is destroyed the moment the page is. */
class OwnedByPage : private juce::ComponentListener
{
public:
    OwnedByPage (juce::Component& page, std::unique_ptr<juce::Component> owned) : component (std::move (owned))
    {
        page.addComponentListener (this);
        page.addAndMakeVisible (*component);
        component->setBounds (10, 10, 160, 40);
    }

    ~OwnedByPage() override
    {
        if (component != nullptr)
            if (auto* page = component->getParentComponent())
                page->removeComponentListener (this);
    }

private:
    void componentBeingDeleted (juce::Component& page) override
    {
        page.removeComponentListener (this);
        component.reset();
    }

    std::unique_ptr<juce::Component> component;
};

class MainWindowFixture : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
    }
};

TEST_F (MainWindowFixture, OpensCentredAtItsDefaultSizeWithItsLimitsAndLookAndFeel)
{
    MainWindow window ("Sorvanta12", true);

    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_EQ (window.getName(), "Sorvanta12");
    EXPECT_EQ (window.getWidth(), 1024);
    EXPECT_EQ (window.getHeight(), 700);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), screen.getCentreY(), 1);

    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMinimumHeight(), 500);
    EXPECT_EQ (limits->getMaximumWidth(), 2048);
    EXPECT_EQ (limits->getMaximumHeight(), 2048);
    EXPECT_TRUE (window.isResizable());

    auto* lookAndFeel = dynamic_cast<Vesk12LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr) << "the window makes the application's look-and-feel the default";
    EXPECT_EQ (lookAndFeel->findColour (juce::Slider::thumbColourId), juce::Colours::green);

    // The navigation controller fills the window below the tab bar with the root page.
    EXPECT_EQ (window.getContentComponent(), &window.getNavigationController());
    EXPECT_EQ (window.getNavigationController().getRootView().get(), &window.getRootComponent());
    EXPECT_EQ (window.getRootComponent().getY(), NavigationController::defaultTabBarHeight);
}

TEST_F (MainWindowFixture, SidesAndStatusBarKeepTheirSizeAtEveryWindowSize)
{
    MainWindow window ("Sorvanta12", true);
    window.setUsingNativeTitleBar (true);

    for (const auto& size : { juce::Point<int> (800, 500), juce::Point<int> (1280, 1000), juce::Point<int> (2048, 2048) })
    {
        window.setSize (size.x, size.y);
        auto& root = window.getRootComponent();
        EXPECT_EQ (root.getHeight(), window.getContentComponent()->getHeight() - NavigationController::defaultTabBarHeight);
        EXPECT_EQ (root.getStatusBar().getBounds(), juce::Rectangle<int> (20, 0, root.getWidth() - 40, 40));
        EXPECT_EQ (root.getCurrentPage()->getBounds(), RootComponent::layoutFor (root.getLocalBounds()).page);
    }
}

//==============================================================================
TEST (MainWindowLimits, TheContentKeepsItsLimitsWhateverTheFrame)
{
    struct Case
    {
        juce::BorderSize<int> frame, contentBorder;
    };
    // BorderSize is top, left, bottom, right: a frame of 1, 1, 20, 5 in the window system's
    // left, right, top, bottom order is (20, 1, 5, 1).
    const Case cases[] = { { {}, {} }, { { 20, 1, 5, 1 }, {} }, { { 30, 4, 4, 4 }, { 26, 1, 1, 1 } } };
    for (const auto& c : cases)
    {
        const auto limits = MainWindow::limitsFor (c.frame, c.contentBorder);
        const int aroundW = c.frame.getLeftAndRight() + c.contentBorder.getLeftAndRight();
        const int aroundH = c.frame.getTopAndBottom() + c.contentBorder.getTopAndBottom();
        EXPECT_EQ (limits.minWidth - aroundW, MainWindow::kMinWidth);
        EXPECT_EQ (limits.minHeight - aroundH, MainWindow::kMinHeight);
        EXPECT_EQ (limits.maxWidth - aroundW, MainWindow::kMaxWidth);
        EXPECT_EQ (limits.maxHeight - aroundH, MainWindow::kMaxHeight);
    }
}

/** A second connection to the display, through the system's X library: it plays the window
    manager's part of framing a window and reads what the window asked of the manager. */
class WindowManagerStandIn
{
public:
    WindowManagerStandIn()
    {
        library = ::dlopen ("libX11.so.6", RTLD_LAZY);
        if (library == nullptr)
            return;
        openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (library, "XCloseDisplay"));
        internAtom = reinterpret_cast<InternAtom> (::dlsym (library, "XInternAtom"));
        changeProperty = reinterpret_cast<ChangeProperty> (::dlsym (library, "XChangeProperty"));
        sync = reinterpret_cast<Sync> (::dlsym (library, "XSync"));
        getNormalHints = reinterpret_cast<GetNormalHints> (::dlsym (library, "XGetWMNormalHints"));
        if (openDisplay != nullptr && closeDisplay != nullptr && internAtom != nullptr && changeProperty != nullptr
            && sync != nullptr && getNormalHints != nullptr)
            display = openDisplay (nullptr);
    }

    ~WindowManagerStandIn()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            ::dlclose (library);
    }

    bool isReady() const noexcept { return display != nullptr; }

    /** Says the window has a frame of these widths, as a window manager does once it has
        framed it (_NET_FRAME_EXTENTS: left, right, top, bottom). */
    void frame (juce::ComponentPeer& peer, long left, long right, long top, long bottom)
    {
        constexpr unsigned long cardinal = 6;
        constexpr int replace = 0;
        const std::array<long, 4> extents { left, right, top, bottom };
        changeProperty (display, windowOf (peer), internAtom (display, "_NET_FRAME_EXTENTS", 0), cardinal, 32,
                        replace, reinterpret_cast<const unsigned char*> (extents.data()), 4);
        sync (display, 0);
    }

    /** The smallest size the window asks the window manager for, once it asks for one. */
    std::optional<juce::Point<int>> minimumSizeAskedBy (juce::ComponentPeer& peer)
    {
        SizeHints hints {};
        long supplied = 0;
        constexpr long minimumGiven = 1L << 4;
        if (getNormalHints (display, windowOf (peer), &hints, &supplied) == 0 || (hints.flags & minimumGiven) == 0)
            return std::nullopt;
        return juce::Point<int> (hints.minWidth, hints.minHeight);
    }

private:
    // The X library's XSizeHints, field for field.
    struct SizeHints
    {
        long flags;
        int x, y, width, height, minWidth, minHeight, maxWidth, maxHeight, widthInc, heightInc;
        int minAspectX, minAspectY, maxAspectX, maxAspectY;
        int baseWidth, baseHeight, gravity;
    };
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ChangeProperty = int (*) (void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using Sync = int (*) (void*, int);
    using GetNormalHints = int (*) (void*, unsigned long, SizeHints*, long*);

    static unsigned long windowOf (juce::ComponentPeer& peer)
    {
        return static_cast<unsigned long> (reinterpret_cast<std::uintptr_t> (peer.getNativeHandle()));
    }

    void* library = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    InternAtom internAtom = nullptr;
    ChangeProperty changeProperty = nullptr;
    Sync sync = nullptr;
    GetNormalHints getNormalHints = nullptr;
};

/** The envelope read-outs on show in the window that draw no digits. */
juce::StringArray blankEnvelopeReadouts (MainWindow& window)
{
    juce::StringArray blank;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        if (auto* readout = dynamic_cast<EnvelopeValueDisplay::Slider*> (&c))
            if (readout->isShowing() && readout->getReadoutLayout().lines.empty())
                blank.add (readout->getBounds().toString() + " in " + readout->getParentComponent()->getBounds().toString());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (window);
    return blank;
}

/** How many envelope read-outs are on show in the window. */
int envelopeReadoutsShown (MainWindow& window)
{
    int shown = 0;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        if (auto* readout = dynamic_cast<EnvelopeValueDisplay::Slider*> (&c))
            shown += readout->isShowing() ? 1 : 0;
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (window);
    return shown;
}

// A window manager's frame of 1, 1, 20, 5 (left, right, top, bottom) once let the content
// shrink to 798 x 475, where the envelope read-outs drew no digits.
TEST_F (MainWindowFixture, AFramedWindowAtItsSmallestKeepsItsContentAtTheMinimumWithEveryEnvelopeValue)
{
    WindowManagerStandIn manager;
    ASSERT_TRUE (manager.isReady());

    MainWindow window ("Sorvanta12", true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    manager.frame (*peer, 1, 1, 20, 5);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { const auto frame = peer->getFrameSizeIfPresent();
        return frame && *frame == juce::BorderSize<int> (20, 1, 5, 1); }));

    // As small as the window may be made, from the resize corner or the window manager.
    window.setBoundsConstrained (window.getBounds().withSize (700, 400));
    auto* content = window.getContentComponent();
    EXPECT_GE (content->getWidth(), MainWindow::kMinWidth);
    EXPECT_GE (content->getHeight(), MainWindow::kMinHeight);

    std::optional<juce::Point<int>> asked;
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return (asked = manager.minimumSizeAskedBy (*peer)).has_value(); }));
    EXPECT_GE (asked->x, MainWindow::kMinWidth);
    EXPECT_GE (asked->y, MainWindow::kMinHeight);

    // The window manager's answer to that request: the content at the smallest size asked.
    window.setBounds (window.getBounds().withSize (asked->x, asked->y));
    EXPECT_EQ (content->getBounds().getWidth(), asked->x);
    EXPECT_EQ (content->getBounds().getHeight(), asked->y);
    EXPECT_EQ (envelopeReadoutsShown (window), 12);
    EXPECT_TRUE (blankEnvelopeReadouts (window).isEmpty()) << blankEnvelopeReadouts (window).joinIntoString ("\n");
}

// A window manager that ignores the limits may make the window smaller still: its content
// is then cut at the right and bottom, never laid out smaller than it is made for.
TEST_F (MainWindowFixture, AWindowMadeSmallerThanItsLimitsCutsItsContentRatherThanSqueezingIt)
{
    MainWindow window ("Sorvanta12", true);
    window.setBounds (window.getBounds().withSize (700, 400));

    const auto* content = window.getContentComponent();
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, MainWindow::kMinWidth, MainWindow::kMinHeight));
    EXPECT_TRUE (blankEnvelopeReadouts (window).isEmpty()) << blankEnvelopeReadouts (window).joinIntoString ("\n");

    window.setBounds (window.getBounds().withSize (900, 600));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
}

TEST_F (MainWindowFixture, TheCloseButtonAsksTheApplicationToQuitAndLeavesTheWindowOpen)
{
    widget_testing::ScopedInProcessApplication inProcess;
    struct QuitRecorder : juce::JUCEApplication
    {
        const juce::String getApplicationName() override { return "recorder"; }
        const juce::String getApplicationVersion() override { return "0"; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        void systemRequestedQuit() override { ++quitRequests; }
        int quitRequests = 0;
    } application;

    MainWindow window ("Sorvanta12", true);
    window.closeButtonPressed();
    EXPECT_EQ (application.quitRequests, 1);
    EXPECT_TRUE (window.isVisible());
}

TEST_F (MainWindowFixture, ClosedAfterEveryPageHasPaintedThePagesGoBeforeTheLookAndFeel)
{
    // JUCE reports a look-and-feel destroyed while a component still refers to it (or
    // while it is still the default) as an assertion on the standard error stream.
    CapturedStandardError errors;
    std::vector<std::unique_ptr<OwnedByPage>> lampButtons;

    {
        MainWindow window ("Sorvanta12", true);
        auto& controller = window.getNavigationController();

        // Every page carries a lamp button that holds on to the shared look-and-feel, as
        // a lamp button's hidden inner button does once painted under another one.
        auto& root = window.getRootComponent();
        for (std::size_t index = 0; index < root.getChildElements().size(); ++index)
        {
            const auto page = root.pageAt (index);
            auto button = std::make_unique<LEDButton>();
            button->setButtonText ("Lamp");
            button->setLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel());
            lampButtons.push_back (std::make_unique<OwnedByPage> (*page, std::move (button)));
        }

        for (std::size_t index = 0; index < root.getChildElements().size(); ++index)
        {
            controller.showElement (root.getChildElements()[index]);
            ASSERT_TRUE (root.builtPageAt (index)->isVisible());
            juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
            juce::Graphics g (image);
            window.paintEntireComponent (g, true);
        }
    }

    EXPECT_EQ (dynamic_cast<Vesk12LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "no longer the default once the window is gone";
    EXPECT_FALSE (errors.text().contains ("juce_LookAndFeel.cpp")) << errors.text();
    EXPECT_FALSE (errors.text().contains ("JUCE Assertion failure")) << errors.text();
}
} // namespace
