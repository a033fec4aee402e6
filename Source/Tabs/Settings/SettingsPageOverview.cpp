/*
 * Builds the settings page. The constructor adds the three tabs hidden, fills the tab bar, then
 * shows the first tab through tabClicked, which also handles every later click. resized places the
 * bar and all three tabs from layoutFor.
 */
#include "Tabs/Settings/SettingsPageOverview.h"

#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"

SettingsPageOverview::Layout SettingsPageOverview::layoutFor (juce::Rectangle<int> bounds)
{
    const auto [strip, below] = sliceTop (kTabStripHeight, trimRectangle (bounds, kMargin), kGapBelowTabStrip);
    return { trimRectangle (strip, kTabBarInset), below };
}

SettingsPageOverview::SettingsPageOverview()
{
    setOpaque (true);
    setTitle ("Settings");
    background = PageParts::backgroundTile();

    for (auto* tab : std::initializer_list<juce::Component*> { &connections, &routing, &misc })
        addChildComponent (tab);

    tabBar.addTab ("Connections");
    tabBar.addTab ("Routing");
    tabBar.addTab ("Misc");
    tabBar.addListener (this);
    addAndMakeVisible (tabBar);

    // Going through tabClicked sets the first tab's visibility and the bar's selection the same
    // way a click does.
    tabClicked (&tabBar, connectionsTab);
}

SettingsPageOverview::~SettingsPageOverview()
{
    tabBar.removeListener (this);
}

void SettingsPageOverview::tabClicked (VESK12TabBar*, std::size_t index)
{
    // An index past miscTab leaves every tab's visibility as it is, but still reaches
    // setSelectedTab below.
    if (index <= miscTab)
    {
        connections.setVisible (index == connectionsTab);
        routing.setVisible (index == routingTab);
        misc.setVisible (index == miscTab);
    }

    tabBar.setSelectedTab (index);
}

void SettingsPageOverview::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);
}

void SettingsPageOverview::resized()
{
    const auto layout = layoutFor (getLocalBounds());
    tabBar.setBounds (layout.tabBar);
    for (auto* tab : std::initializer_list<juce::Component*> { &connections, &routing, &misc })
        tab->setBounds (layout.tabs);
}
