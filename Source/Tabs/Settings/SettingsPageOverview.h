#pragma once

#include "Tabs/Settings/MiscSettingsComponent.h"
#include "Tabs/Settings/SettingsConnectionComponent.h"
#include "Tabs/Settings/SettingsRoutingComponent.h"
#include "UI/NavigationController.h"
#include "UI/VESK12TabBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

/** The "Settings" page: a tab bar of its own over three tabs, "Connections", "Routing" and
    "Misc", of which exactly one is visible. It opens on "Connections" every time.

    Message thread only. The tabs bind to the synth model when the page is built. */
class SettingsPageOverview : public NavigationController::Element,
                             public VESK12TabBar::Listener
{
public:
    enum TabIndex : std::size_t
    {
        connectionsTab = 0,
        routingTab = 1,
        miscTab = 2
    };

    static constexpr int kMargin = 10;
    static constexpr int kTabStripHeight = 54;
    static constexpr int kGapBelowTabStrip = 10;
    static constexpr int kTabBarInset = 5;

    /** Where the tab bar and the tabs (all three the same rectangle) go in a page of these
        bounds. */
    struct Layout
    {
        juce::Rectangle<int> tabBar;
        juce::Rectangle<int> tabs;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);

    SettingsPageOverview();
    ~SettingsPageOverview() override;

    /** Shows tab 0, 1 or 2 and hides the others (another index changes no visibility),
        then marks the index as the selected tab without telling anyone. */
    void tabClicked (VESK12TabBar* bar, std::size_t index) override;

    VESK12TabBar& getTabBar() noexcept { return tabBar; }
    SettingsConnectionComponent& getConnectionsTab() noexcept { return connections; }
    SettingsRoutingComponent& getRoutingTab() noexcept { return routing; }
    MiscSettingsComponent& getMiscTab() noexcept { return misc; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    VESK12TabBar tabBar;
    juce::Image background;
    SettingsConnectionComponent connections;
    SettingsRoutingComponent routing;
    MiscSettingsComponent misc;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPageOverview)
};
