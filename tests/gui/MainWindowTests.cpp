// The main window and its root page: the strips of the layout, the seven pages and their
// tabs, showing pages, the window's size and limits, the shared look-and-feel, the close
// button, and the order in which the window takes itself apart.
#include "BindingAudit.h"
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "UI/LEDButton.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <iostream>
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

TEST_F (RootPage, BeforeAnyPageIsShownOnlyThePicturesAndTheStatusBarAreLaidOut)
{
    RootComponent root;
    root.setSize (1000, 600);

    EXPECT_EQ (root.getCurrentPage(), nullptr);
    EXPECT_EQ (root.getStatusBar().getBounds(), juce::Rectangle<int> (20, 0, 960, 40));
    ASSERT_EQ (root.getChildElements().size(), 7u);
    for (const auto& page : root.getChildElements())
    {
        EXPECT_FALSE (page->isVisible()) << page->getTitle();
        EXPECT_TRUE (page->getBounds().isEmpty()) << page->getTitle();
        EXPECT_EQ (page->getParentComponent(), &root);
        EXPECT_EQ (page->getParentElement(), &root);
    }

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
    const auto& pages = root->getChildElements();
    EXPECT_EQ (root->getCurrentPage(), pages[0]);
    EXPECT_EQ (pages[0]->getBounds(), juce::Rectangle<int> (20, 40, 984, 572));   // 656 less the 44 of the tabs, less 40

    // A click on a tab shows that page alone, laid out in the page area.
    controller.getTabBar().getTab (4)->triggerClick();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (selectedTab (controller), 4);
    EXPECT_EQ (root->getCurrentPage(), pages[4]);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ (pages[i]->isVisible(), i == 4) << pages[i]->getTitle();
    EXPECT_EQ (pages[4]->getBounds(), RootComponent::layoutFor (root->getLocalBounds()).page);

    // Not one of its pages: every page hidden, the current one kept.
    NavigationController::Element stranger;
    root->showChildElement (&stranger);
    for (const auto& page : pages)
        EXPECT_FALSE (page->isVisible()) << page->getTitle();
    EXPECT_EQ (root->getCurrentPage(), pages[4]);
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
        for (const auto& page : window.getRootComponent().getChildElements())
        {
            auto button = std::make_unique<LEDButton>();
            button->setButtonText ("Lamp");
            button->setLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel());
            lampButtons.push_back (std::make_unique<OwnedByPage> (*page, std::move (button)));
        }

        for (const auto& page : window.getRootComponent().getChildElements())
        {
            controller.showElement (page);
            ASSERT_TRUE (page->isVisible());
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
