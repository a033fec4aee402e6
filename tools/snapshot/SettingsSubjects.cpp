// Snapshot subjects of the settings page: the connections tab as a connected instrument
// shows it, the routing tab (with and without a WiFi
// interface on the connected model) and the misc tab, each shown on the page under its
// own tab bar, with values a user might have set.
#include "SettingsSubjects.h"
#include "SnapshotSubjects.h"

#include <AppConstants.h>
#include <ProgramData.h>
#include <Tabs/Settings/SettingsPageOverview.h>

namespace
{
using Routing = SettingsRoutingComponent;

void routingValues (Routing& tab)
{
    tab.getBox (Routing::midiInterface, Routing::controllerModeBox).setValue (1, juce::dontSendNotification);
    tab.getBox (Routing::midiInterface, Routing::receiveChannelBox).setValue (1, juce::dontSendNotification);
    tab.getBox (Routing::usbInterface, Routing::controllerModeBox).setValue (2, juce::dontSendNotification);
    tab.getBox (Routing::usbInterface, Routing::programChangeBox).setValue (2, juce::dontSendNotification);
    tab.getBox (Routing::usbInterface, Routing::transmitChannelBox).setValue (16, juce::dontSendNotification);
    tab.getBox (Routing::wifiInterface, Routing::programChangeBox).setValue (3, juce::dontSendNotification);
    tab.getThruSwitch (0).setToggleState (true, juce::dontSendNotification);
    tab.getThruSwitch (3).setToggleState (true, juce::dontSendNotification);
}

void paintRouting (juce::Graphics& g, juce::Rectangle<int> area, bool modelHasWiFi)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    page.tabClicked (&page.getTabBar(), SettingsPageOverview::routingTab);
    routingValues (page.getRoutingTab());

    // The tab asks the connected model as it hears that the hardware changed.
    const int previousModel = getConnectedModelIndex();
    setConnectedModelIndex (modelHasWiFi ? 1 : kSixVoiceModelIndex);
    page.getRoutingTab().actionListenerCallback (ConnectedHardwareChangedMessageID);
    setConnectedModelIndex (previousModel);

    Snapshot::paintComponent (page, g, area);
}

void paintMisc (juce::Graphics& g, juce::Rectangle<int> area, bool chainOn)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    page.tabClicked (&page.getTabBar(), SettingsPageOverview::miscTab);
    auto& tab = page.getMiscTab();
    tab.getChainSwitch().setToggleState (chainOn, juce::dontSendNotification);
    tab.getKeyRangeSwitch().setToggleState (true, juce::dontSendNotification);
    tab.getLowerNoteBox().setValue (0, juce::dontSendNotification);
    tab.getLowerOctaveBox().setValue (3, juce::dontSendNotification);
    tab.getUpperNoteBox().setValue (7, juce::dontSendNotification);
    tab.getUpperOctaveBox().setValue (6, juce::dontSendNotification);
    tab.getSustainBox().setValue (1, juce::dontSendNotification);
    tab.getTransposeBox().setValue (MiscSettingsComponent::transposeEntryFor (48), juce::dontSendNotification);
    if (! chainOn)
        tab.getProgramLinkSwitch().setAlpha (MiscSettingsComponent::kUnavailableAlpha);

    Snapshot::paintComponent (page, g, area);
}

void paintConnections (juce::Graphics& g, juce::Rectangle<int> area)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    SettingsSnapshots::fillConnectionsTab (page.getConnectionsTab(),
                                           { "None", "Sorvanta12", "USB Keyboard", "Loopback MIDI Port 1" });
    Snapshot::paintComponent (page, g, area);
}

constexpr int kPageWidth = 1004;
constexpr int kPageHeight = 580;

const bool SettingsSubjectsRegistered = [] {
    Snapshot::add ({ "settings/connections", "the settings page on its Connections tab: ports chosen, link and versions shown",
                     kPageWidth, kPageHeight, paintConnections });
    Snapshot::add ({ "settings/routing", "the settings page on its Routing tab, the connected model with WiFi",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintRouting (g, r, true); } });
    Snapshot::add ({ "settings/routing-no-wifi", "the Routing tab for a model without WiFi: the WiFi group dimmed",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintRouting (g, r, false); } });
    Snapshot::add ({ "settings/misc", "the settings page on its Misc tab, poly chain on",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintMisc (g, r, true); } });
    Snapshot::add ({ "settings/misc-chain-off", "the Misc tab with the chain off: the program link dimmed",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintMisc (g, r, false); } });
    return true;
}();
} // namespace

void SettingsSnapshots::fillConnectionsTab (SettingsConnectionComponent& tab, const juce::StringArray& devices)
{
    for (auto* list : { &tab.getInputList(), &tab.getOutputList() })
    {
        list->setItems (devices);
        list->selectItem ("Sorvanta12", false);
    }
    tab.getConnectionTypeBox().setText ("USB", false);
    using Tab = SettingsConnectionComponent;
    const std::pair<Tab::InformationBox, const char*> versions[] = {
        { Tab::hostVersionBox, "1.0.4" }, { Tab::voiceVersionBox, "2.1.0" }, { Tab::dspVersionBox, "1.2.3" },
        { Tab::bootVersionBox, "7" },     { Tab::wifiVersionBox, "1.3.0" },
    };
    for (const auto& [box, text] : versions)
        tab.getInformationBox (box).setText (text, false);
}
