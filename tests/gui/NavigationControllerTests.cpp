// Page navigation: the element tree and its hooks, the tab row the controller builds from
// the shown element, selection through real clicks on the tab buttons, and the tab bar's
// own layout, fitting and drawing.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/NavigationController.h"
#include "UI/VESK12TabBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Element = NavigationController::Element;

/** A page that writes every hook call into a shared log and, like the root page, shows
    only the child it is told about. */
struct Page : Element
{
    Page (const juce::String& title, juce::StringArray& sharedLog) : log (sharedLog) { setTitle (title); }

    void showChildElement (Element* child) override
    {
        log.add (getTitle() + ".show(" + (child != nullptr ? child->getTitle() : juce::String ("null")) + ")");
        for (auto& c : getChildElements())
            c->setVisible (c.get() == child);
    }

    void navigationControllerChanged() override
    {
        log.add (getTitle() + ".controller(" + (getNavigationController() != nullptr ? "set" : "null") + ")");
        if (showFirstChildOnController && getNavigationController() != nullptr && ! getChildElements().empty())
            getNavigationController()->showElement (getChildElements().front());
    }

    std::shared_ptr<Page> add (const juce::String& title)
    {
        auto child = std::make_shared<Page> (title, log);
        addChildElement (child);
        addChildComponent (*child);
        return child;
    }

    juce::StringArray& log;
    bool showFirstChildOnController = false;
};

juce::StringArray titlesOf (VESK12TabBar& bar)
{
    juce::StringArray titles;
    for (std::size_t i = 0; i < bar.getNumTabs(); ++i)
        titles.add (bar.getTab (i)->getButtonText());
    return titles;
}

/** The index of the one selected tab, -1 for none, -2 for several. */
int selectedTab (VESK12TabBar& bar)
{
    int found = -1;
    for (std::size_t i = 0; i < bar.getNumTabs(); ++i)
        if (bar.getTab (i)->getToggleState())
            found = found == -1 ? static_cast<int> (i) : -2;
    return found;
}

/** The window's tree: a root page that shows its first page when it gets the controller,
    three top-level pages, the second with two sub-pages. */
struct Navigation : ::testing::Test
{
    Navigation()
    {
        root = std::make_shared<Page> ("Root", log);
        root->showFirstChildOnController = true;
        overview = root->add ("Overview");
        presets = root->add ("Presets");
        settings = root->add ("Settings");
        connections = presets->add ("Connections");
        routing = presets->add ("Routing");
    }

    juce::StringArray log;
    std::shared_ptr<Page> root, overview, presets, settings, connections, routing;
};
} // namespace

TEST_F (Navigation, ChildrenLearnTheControllerBeforeTheirParentAndTheRootShowsItsFirstPage)
{
    // Built before any controller exists: the tree knows none yet.
    EXPECT_EQ (connections->getParentElement(), presets.get());
    EXPECT_EQ (presets->getParentElement(), root.get());
    EXPECT_EQ (root->getParentElement(), nullptr);
    EXPECT_EQ (connections->getNavigationController(), nullptr);
    EXPECT_FALSE (root->isParentOf (connections.get()) && connections->isVisible());
    log.clear();

    NavigationController controller (root);

    EXPECT_EQ (connections->getNavigationController(), &controller);
    EXPECT_EQ (root->getNavigationController(), &controller);
    const juce::StringArray expected { "Overview.controller(set)", "Connections.controller(set)", "Routing.controller(set)",
                                       "Presets.controller(set)", "Settings.controller(set)", "Root.controller(set)",
                                       "Root.show(Overview)", "Overview.show(null)" };
    EXPECT_EQ (log, expected);

    EXPECT_EQ (controller.getCurrentElement(), overview);
    EXPECT_EQ (titlesOf (controller.getTabBar()), juce::StringArray ({ "Overview", "Presets", "Settings" }));
    EXPECT_EQ (selectedTab (controller.getTabBar()), 0);
    EXPECT_TRUE (overview->isVisible());
    EXPECT_FALSE (presets->isVisible());

    // A child added later gets the controller at once.
    auto extra = settings->add ("Extra");
    EXPECT_EQ (extra->getNavigationController(), &controller);
}

TEST_F (Navigation, ShowingAnElementTellsThePathFromTheRootDownAndBuildsTheTabRowFromItsPlace)
{
    NavigationController controller (root);
    controller.setBounds (0, 0, 600, 400);
    // Safe pointers: a rebuilt row destroys its buttons (whose addresses may come back).
    juce::Component::SafePointer<juce::Component> firstTab (controller.getTabBar().getTab (0));
    log.clear();

    // A page with children: its children become the tabs, none of which is the page.
    controller.showElement (presets);
    EXPECT_EQ (log, juce::StringArray ({ "Root.show(Presets)", "Presets.show(null)" }));
    EXPECT_EQ (titlesOf (controller.getTabBar()), juce::StringArray ({ "Connections", "Routing" }));
    EXPECT_EQ (selectedTab (controller.getTabBar()), 1);   // the page's own place among its siblings

    // A leaf two levels down: root first, the leaf's parent last, then the leaf itself.
    log.clear();
    controller.showElement (routing);
    EXPECT_EQ (log, juce::StringArray ({ "Root.show(Presets)", "Presets.show(Routing)", "Routing.show(null)" }));
    EXPECT_EQ (controller.getCurrentElement(), routing);
    EXPECT_EQ (selectedTab (controller.getTabBar()), 1);

    // Its sibling: the same titles, so the buttons stay and only the selection moves.
    juce::Component::SafePointer<juce::Component> connectionsTab (controller.getTabBar().getTab (0));
    controller.showElement (connections);
    ASSERT_NE (connectionsTab, nullptr);
    EXPECT_EQ (controller.getTabBar().getTab (0), connectionsTab.getComponent());
    EXPECT_EQ (selectedTab (controller.getTabBar()), 0);

    // Back at the top level the row is rebuilt from the root's pages.
    controller.showElement (settings);
    EXPECT_EQ (titlesOf (controller.getTabBar()), juce::StringArray ({ "Overview", "Presets", "Settings" }));
    EXPECT_EQ (firstTab, nullptr);
    EXPECT_EQ (selectedTab (controller.getTabBar()), 2);
    EXPECT_TRUE (settings->isVisible());
    EXPECT_FALSE (overview->isVisible());
}

TEST_F (Navigation, ARenamedPageShowsInTheRowOnlyAtTheNextShowAndTheRootTakesTheAreaBelowTheTabs)
{
    NavigationController controller (root);
    controller.setBounds (0, 0, 600, 400);
    EXPECT_EQ (controller.getTabBar().getBounds(), juce::Rectangle<int> (0, 0, 600, 44));
    EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (0, 44, 600, 356));

    auto* tab = controller.getTabBar().getTab (1);
    juce::Component::SafePointer<juce::Component> tabStillThere (tab);
    presets->setTitle ("Library");
    EXPECT_EQ (tab->getButtonText(), "Presets");

    controller.showElement (overview);
    EXPECT_EQ (tabStillThere, nullptr);
    EXPECT_EQ (titlesOf (controller.getTabBar()), juce::StringArray ({ "Overview", "Library", "Settings" }));
    EXPECT_EQ (selectedTab (controller.getTabBar()), 0);
}

TEST_F (Navigation, ANewRootReplacesTheTreeAndTheOldRootForgetsTheController)
{
    NavigationController controller (root);

    juce::StringArray otherLog;
    auto other = std::make_shared<Page> ("Other", otherLog);
    auto only = other->add ("Only");
    log.clear();

    controller.setRootView (other);
    EXPECT_TRUE (log.isEmpty());                        // the old root's hook does not run
    EXPECT_EQ (root->getNavigationController(), nullptr);
    EXPECT_EQ (root->getParentComponent(), nullptr);
    EXPECT_EQ (other->getParentComponent(), &controller);
    EXPECT_EQ (only->getNavigationController(), &controller);
    EXPECT_EQ (controller.getCurrentElement(), other);
    EXPECT_EQ (titlesOf (controller.getTabBar()), juce::StringArray ({ "Only" }));
    EXPECT_EQ (selectedTab (controller.getTabBar()), -1); // nobody showed a page yet
}

TEST_F (Navigation, ClickingATabShowsItsPageAndSelectsItAgainWhenAlreadySelected)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window ({ 40, 40, 600, 300 });
    auto controller = std::make_unique<NavigationController> (root);
    window.addAndMakeVisible (*controller);
    controller->setBounds (window.getLocalBounds());
    auto& bar = controller->getTabBar();

    const auto centreOf = [&] (std::size_t i) { return window.getLocalPoint (bar.getTab (i), bar.getTab (i)->getLocalBounds().getCentre()); };

    log.clear();
    window.clickAt (centreOf (2));
    EXPECT_EQ (controller->getCurrentElement(), settings);
    EXPECT_EQ (selectedTab (bar), 2);
    EXPECT_TRUE (settings->isVisible());
    EXPECT_EQ (log, juce::StringArray ({ "Root.show(Settings)", "Settings.show(null)" }));

    // The tab does not toggle itself: a click on the selected one shows its page again.
    log.clear();
    window.clickAt (centreOf (2));
    EXPECT_EQ (selectedTab (bar), 2);
    EXPECT_EQ (log, juce::StringArray ({ "Root.show(Settings)", "Settings.show(null)" }));

    // A click that rebuilds the row (a page with children) destroys the clicked button
    // inside its own click: the controller and the bar carry on.
    window.clickAt (centreOf (1));
    EXPECT_EQ (titlesOf (bar), juce::StringArray ({ "Connections", "Routing" }));
    window.clickAt (centreOf (0));
    EXPECT_EQ (controller->getCurrentElement(), connections);
    EXPECT_EQ (selectedTab (bar), 0);

    window.removeChildComponent (controller.get());
}

TEST (VESK12TabBar, ColumnsFillTheBarWithExtraPixelsAtTheLeftAndTitlesShareOneFont)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    VESK12TabBar bar;
    bar.setBounds (0, 0, 100, 44);
    bar.resized();   // no tabs: nothing to do

    bar.addTab ("Arp");
    bar.addTab ("Sequencer");
    bar.addTab ("FX");
    EXPECT_EQ (bar.getTab (0)->getBounds(), juce::Rectangle<int> (0, 0, 34, 44));
    EXPECT_EQ (bar.getTab (1)->getBounds(), juce::Rectangle<int> (34, 0, 33, 44));
    EXPECT_EQ (bar.getTab (2)->getBounds(), juce::Rectangle<int> (67, 0, 33, 44));
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (bar.getTab (i)->getTabIndex(), i);
        EXPECT_TRUE (bar.getTab (i)->isVisible());
    }

    // One font for all: the largest at which "Sequencer" fits its 33 - 8 pixels.
    const float height = bar.getTab (0)->getFont().getHeight();
    EXPECT_EQ (bar.getTab (1)->getFont().getHeight(), height);
    EXPECT_EQ (bar.getTab (2)->getFont().getHeight(), height);
    EXPECT_LT (juce::Font (height).getStringWidth ("Sequencer"), bar.getTab (1)->getTextArea().getWidth());
    EXPECT_GE (juce::Font (height + 1.0f).getStringWidth ("Sequencer"), bar.getTab (1)->getTextArea().getWidth());

    bar.setSelectedTab (1);
    EXPECT_EQ (selectedTab (bar), 1);
    bar.setSelectedTab (7);
    EXPECT_EQ (selectedTab (bar), -1);

    bar.clear();
    EXPECT_EQ (bar.getNumTabs(), 0u);
    EXPECT_EQ (bar.getNumChildComponents(), 0);
}

TEST (VESK12TabBar, ClicksReachListenersWithTheTabIndexAndOtherButtonsAreIgnored)
{
    struct Recorder : VESK12TabBar::Listener
    {
        void tabClicked (VESK12TabBar* bar, std::size_t index) override { clicks.push_back ({ bar, index }); }
        std::vector<std::pair<VESK12TabBar*, std::size_t>> clicks;
    } recorder;

    VESK12TabBar bar;
    bar.addListener (&recorder);
    bar.addTab ("A");
    bar.addTab ("B");
    bar.setSelectedTab (0);

    bar.getTab (1)->triggerClick();
    juce::TextButton stranger;
    bar.buttonClicked (&stranger);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! recorder.clicks.empty(); }));
    testing_support::pumpFor (20);

    ASSERT_EQ (recorder.clicks.size(), 1u);
    EXPECT_EQ (recorder.clicks[0].first, &bar);
    EXPECT_EQ (recorder.clicks[0].second, 1u);
    EXPECT_EQ (selectedTab (bar), 0);   // a click alone selects nothing
    bar.removeListener (&recorder);
}

TEST (VESK12TabBar, IsOpaqueInItsOwnColourAndTheControllerPaintsBlack)
{
    VESK12TabBar bar;
    bar.setBounds (0, 0, 50, 44);
    EXPECT_TRUE (bar.isOpaque());
    EXPECT_EQ (widget_testing::paintToImage (bar).getPixelAt (25, 22), juce::Colour (23, 24, 26));

    auto root = std::make_shared<Element>();
    NavigationController controller (root);
    controller.setBounds (0, 0, 50, 100);
    root->setVisible (false);
    EXPECT_EQ (widget_testing::paintToImage (controller).getPixelAt (25, 80), juce::Colours::black);
}
