// The settings page: the three tabs behind its own tab bar, shown one at a time through
// real clicks on the tabs, its layout, and the page texture behind it.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/PageParts.h"
#include "Tabs/Settings/SettingsPageOverview.h"

#include <gtest/gtest.h>

namespace settings_page_tests
{
namespace
{
/** Which of the three tabs are visible, as "C R M" letters or "-". */
juce::String visibleTabs (SettingsPageOverview& page)
{
    return juce::String (page.getConnectionsTab().isVisible() ? "C" : "-")
         + (page.getRoutingTab().isVisible() ? "R" : "-")
         + (page.getMiscTab().isVisible() ? "M" : "-");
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

class SettingsPage : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (SettingsPage, OpensOnConnectionsAndAClickOnATabShowsOnlyThatTab)
{
    widget_testing::DesktopWindow window ({ 40, 40, 900, 600 });
    SettingsPageOverview page;
    window.addAndMakeVisible (page);
    page.setBounds (window.getLocalBounds());
    auto& bar = page.getTabBar();

    EXPECT_EQ (page.getTitle(), "Settings");
    ASSERT_EQ (bar.getNumTabs(), 3u);
    EXPECT_EQ (bar.getTab (0)->getButtonText(), "Connections");
    EXPECT_EQ (bar.getTab (1)->getButtonText(), "Routing");
    EXPECT_EQ (bar.getTab (2)->getButtonText(), "Misc");
    EXPECT_EQ (visibleTabs (page), "C--");
    EXPECT_EQ (selectedTab (bar), 0);

    const auto centreOf = [&] (std::size_t i) { return window.getLocalPoint (bar.getTab (i), bar.getTab (i)->getLocalBounds().getCentre()); };
    window.clickAt (centreOf (2));
    EXPECT_EQ (visibleTabs (page), "--M");
    EXPECT_EQ (selectedTab (bar), 2);
    window.clickAt (centreOf (1));
    EXPECT_EQ (visibleTabs (page), "-R-");
    EXPECT_EQ (selectedTab (bar), 1);
    window.clickAt (centreOf (0));
    EXPECT_EQ (visibleTabs (page), "C--");

    // An index without a tab changes no visibility and leaves no tab selected.
    page.tabClicked (&bar, 3);
    EXPECT_EQ (visibleTabs (page), "C--");
    EXPECT_EQ (selectedTab (bar), -1);

    window.removeChildComponent (&page);
}

TEST_F (SettingsPage, TheTabBarSitsInsetInTheTopStripAndTheTabsShareTheAreaBelow)
{
    struct Case
    {
        juce::Rectangle<int> page, tabBar, tabs;
    };
    const Case cases[] = {
        { { 0, 0, 300, 200 }, { 15, 15, 270, 44 }, { 10, 74, 280, 116 } },
        { { 0, 0, 1024, 600 }, { 15, 15, 994, 44 }, { 10, 74, 1004, 516 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = SettingsPageOverview::layoutFor (c.page);
        EXPECT_EQ (layout.tabBar, c.tabBar) << c.page.toString();
        EXPECT_EQ (layout.tabs, c.tabs) << c.page.toString();
    }

    SettingsPageOverview page;
    page.setSize (300, 200);
    EXPECT_EQ (page.getTabBar().getBounds(), juce::Rectangle<int> (15, 15, 270, 44));
    for (juce::Component* tab : { (juce::Component*) &page.getConnectionsTab(), (juce::Component*) &page.getRoutingTab(),
                                  (juce::Component*) &page.getMiscTab() })
        EXPECT_EQ (tab->getBounds(), juce::Rectangle<int> (10, 74, 280, 116));
}

TEST_F (SettingsPage, ThePageAndItsTabsTileTheTextureFromTheirOwnOrigin)
{
    const auto texture = PageParts::backgroundTile();
    ASSERT_TRUE (texture.isValid());
    ASSERT_EQ (texture.getWidth(), 64);

    SettingsPageOverview page;
    page.setSize (300, 200);
    EXPECT_TRUE (page.isOpaque());
    const auto image = widget_testing::paintToImage (page);

    // Below the tab bar, left of the tab: the page's own tiles.
    for (const auto p : { juce::Point<int> (3, 66), juce::Point<int> (5, 150) })
        EXPECT_TRUE (widget_testing::near (image.getPixelAt (p.x, p.y), texture.getPixelAt (p.x % 64, p.y % 64)))
            << p.toString();

    // Inside the connections tab (at 10, 74), in its empty first column, the tiles start
    // again at its corner.
    const juce::Point<int> inTab (14, 114);
    const auto local = inTab - page.getConnectionsTab().getPosition();
    EXPECT_TRUE (widget_testing::near (image.getPixelAt (inTab.x, inTab.y), texture.getPixelAt (local.x % 64, local.y % 64)));
}
} // namespace settings_page_tests
