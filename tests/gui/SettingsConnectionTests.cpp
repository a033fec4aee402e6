// The connections tab against the emulated instrument: ports chosen by real clicks in the
// device lists, "Resync", the link type and the instrument's versions, device lists that
// change while a port is open, the network controls switched off, and a tab that leaves
// its registries when destroyed.
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/Settings/SettingsConnectionComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
using Tab = SettingsConnectionComponent;
using IndexPath = TableViewComponent::IndexPath;

bool listHolds (const ListComponent& list, const juce::String& item)
{
    const auto& items = list.getItems();
    return std::find (items.begin(), items.end(), item) != items.end();
}

juce::String itemsOf (const ListComponent& list)
{
    juce::StringArray texts;
    for (const auto& item : list.getItems())
        texts.add (item);
    return texts.joinIntoString ("|");
}

/** The selected item's text, or "(none)" when no row is selected. */
juce::String selectedOf (const ListComponent& list)
{
    return list.getSelectedIndexPath().isNone() ? juce::String ("(none)") : list.getSelectedItem();
}

juce::String versionsOf (Tab& tab)
{
    juce::StringArray texts;
    for (std::size_t i = 0; i < Tab::informationBoxCount; ++i)
        texts.add (tab.getInformationBox ((Tab::InformationBox) i).getText());
    return texts.joinIntoString (" ");
}

int deviceInquiriesIn (const std::vector<juce::MidiMessage>& messages)
{
    return (int) std::count_if (messages.begin(), messages.end(), [] (const juce::MidiMessage& m) {
        const auto* d = m.getRawData();
        return m.getRawDataSize() == 6 && d[0] == 0xF0 && d[1] == 0x7E && d[3] == 0x06 && d[4] == 0x01;
    });
}

class ConnectionsTab : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    /** The tab in a window on the screen, once the watcher has listed the instrument. */
    void showTab()
    {
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> { 40, 40, 1000, 620 });
        tab = std::make_unique<Tab>();
        window->addAndMakeVisible (*tab);
        tab->setBounds (window->getLocalBounds());
        ASSERT_TRUE (testing_support::pumpUntil ([&] {
            return listHolds (tab->getInputList(), instrument->getName()) && listHolds (tab->getOutputList(), instrument->getName());
        }));
    }

    void TearDown() override
    {
        if (window != nullptr && tab != nullptr)
            window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** Clicks the item's row in the list as a user would. */
    void clickItem (ListComponent& list, const juce::String& item)
    {
        const auto& items = list.getItems();
        const auto index = (std::uint64_t) (std::find (items.begin(), items.end(), item) - items.begin());
        const auto row = list.getRow (0, index);
        ASSERT_NE (row, nullptr) << item;
        window->clickAt (window->getLocalPoint (row.get(), row->getLocalBounds().getCentre()));
    }

    void click (juce::Component& component)
    {
        window->clickAt (window->getLocalPoint (&component, component.getLocalBounds().getCentre()));
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<widget_testing::DesktopWindow> window;
    std::unique_ptr<Tab> tab;
};
} // namespace

TEST_F (ConnectionsTab, WithoutDevicesEachListHoldsNoneSelectedAndNothingIsKnown)
{
    instrument->unplug();
    Tab tab;
    tab.setSize (1000, 620);

    for (auto* list : { &tab.getInputList(), &tab.getOutputList() })
    {
        EXPECT_EQ (itemsOf (*list), "None");
        EXPECT_EQ (selectedOf (*list), "None");
    }
    EXPECT_EQ (tab.getInputList().getTitle(), "Input Devices");
    EXPECT_EQ (tab.getOutputList().getTitle(), "Output Devices");
    EXPECT_EQ (tab.getConnectionTypeBox().getText(), "Disconnected");
    EXPECT_EQ (versionsOf (tab), "1.0.7 - - - - -");
    EXPECT_FALSE (tab.getFirmwareButton().isVisible());
}

TEST_F (ConnectionsTab, ChoosingBothPortsConnectsAndShowsTheLinkAndTheVersions)
{
    showTab();
    EXPECT_EQ (tab->getConnectionTypeBox().getText(), "Disconnected");

    // A port opened by the model (as it reopens a saved one) is selected in its list.
    synth->setInputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return selectedOf (tab->getInputList()) == instrument->getName(); }));
    EXPECT_EQ (selectedOf (tab->getOutputList()), "None");
    synth->setInputDeviceByName ("None", false);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return selectedOf (tab->getInputList()) == "None"; }));

    clickItem (tab->getInputList(), instrument->getName());
    clickItem (tab->getOutputList(), instrument->getName());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    EXPECT_EQ (selectedOf (tab->getInputList()), instrument->getName());
    EXPECT_EQ (selectedOf (tab->getOutputList()), instrument->getName());
    EXPECT_EQ (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey), instrument->getName());
    EXPECT_EQ (synth->getUserDefaults().get (MidiOutputDeviceUserDefaultsKey), instrument->getName());
    EXPECT_EQ (tab->getConnectionTypeBox().getText(), "USB"); // the emulator's link
    EXPECT_EQ (versionsOf (*tab), "1.0.7 1.0.4 2.1.0 1.2.3 0 1.3.0");
    // Without cloud settings nothing is looked up, and nothing is said about firmware.
    EXPECT_FALSE (tab->getFirmwareButton().isVisible());
    EXPECT_FALSE (tab->getFirmwareStatus().isVisible());

    // "None" closes the input: the link is down and the instrument's versions unknown.
    clickItem (tab->getInputList(), "None");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return tab->getConnectionTypeBox().getText() == "Disconnected"; }));
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_EQ (selectedOf (tab->getInputList()), "None");
    EXPECT_EQ (versionsOf (*tab), "1.0.7 - - - - -");
}

TEST_F (ConnectionsTab, ResyncStartsTheHandshakeAgain)
{
    showTab();
    clickItem (tab->getInputList(), instrument->getName());
    clickItem (tab->getOutputList(), instrument->getName());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    instrument->clearReceived();
    EXPECT_EQ (tab->getResyncButton().getButtonText(), "Resync");
    click (tab->getResyncButton());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return deviceInquiriesIn (instrument->getReceived()) == 1; }));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    EXPECT_EQ (tab->getConnectionTypeBox().getText(), "USB");

    // Without an output the handshake cannot start: the link is reported down.
    synth->setOutputDeviceByName ("None", false);
    instrument->clearReceived();
    click (tab->getResyncButton());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return tab->getConnectionTypeBox().getText() == "Disconnected"; }));
    EXPECT_EQ (deviceInquiriesIn (instrument->getReceived()), 0);
}

TEST_F (ConnectionsTab, ANewDeviceListKeepsTheOpenPortSelectedAndChangesNoPort)
{
    showTab();
    clickItem (tab->getInputList(), instrument->getName());
    clickItem (tab->getOutputList(), instrument->getName());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    instrument->clearReceived();

    ports->addDevicePair ("Keyboard");
    ASSERT_TRUE (testing_support::pumpUntil ([&] {
        return listHolds (tab->getInputList(), "Keyboard") && listHolds (tab->getOutputList(), "Keyboard");
    }));
    EXPECT_EQ (itemsOf (tab->getInputList()), "None|" + instrument->getName() + "|Keyboard");
    EXPECT_EQ (selectedOf (tab->getInputList()), instrument->getName());
    EXPECT_EQ (selectedOf (tab->getOutputList()), instrument->getName());
    EXPECT_TRUE (synth->isConnected());
    EXPECT_EQ (deviceInquiriesIn (instrument->getReceived()), 0); // no port reopened
}

TEST_F (ConnectionsTab, TheNetworkControlsStaySwitchedOff)
{
    showTab();
    EXPECT_EQ (tab->getAddressBox().getParentComponent(), nullptr);
    EXPECT_EQ (tab->getNetworkButton().getParentComponent(), nullptr);
    EXPECT_EQ (tab->getAddressHint().getParentComponent(), nullptr);
    EXPECT_FALSE (synth->getUserDefaults().contains (LastEnteredIPAddressUserDefaultsKey));

    // The titles sized together are the shown boxes' only.
    EXPECT_EQ (tab->getConnectionTypeBox().getTitleLabel().getText(), "Connection Type");
    EXPECT_EQ (tab->getInformationBox (Tab::wifiVersionBox).getTitleLabel().getText(), "WiFI Version");
    EXPECT_GT (tab->getInformationBox (Tab::appVersionBox).getTitleLabel().getFont().getHeight(), 1.0f);
}

// The settings page is built when first shown, often long after the ports were listed:
// the tab lists them at once, and its building opens no port. A saved port that would not
// open stays closed until its device comes back or the user chooses it.
TEST_F (ConnectionsTab, ATabBuiltAfterThePortsWereListedShowsThemAndOpensNone)
{
    saveNames (instrument->getName());
    const auto devices = instrument->getDevices();
    ports->setRefusesToOpen (devices.input.identifier, true);
    synth->getDeviceWatcher().scanNow();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getDeviceWatcher().getInputDevices().contains (instrument->getName()); }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    ASSERT_FALSE (synth->isMidiInputOpen()) << "the saved input refused to open";
    ports->setRefusesToOpen (devices.input.identifier, false);

    Tab late;
    late.setSize (1000, 620);
    for (auto* list : { &late.getInputList(), &late.getOutputList() })
        EXPECT_EQ (itemsOf (*list), "None|" + instrument->getName());
    EXPECT_EQ (selectedOf (late.getInputList()), "None");
    EXPECT_EQ (selectedOf (late.getOutputList()), instrument->getName());
    testing_support::pumpFor (50);
    EXPECT_FALSE (synth->isMidiInputOpen()) << "building the tab opened the saved input";
}

TEST_F (ConnectionsTab, ADestroyedTabHearsNothingMore)
{
    // The tab lives in storage that is scribbled over once it is destroyed: a registry that
    // still held it would call through garbage and end the test at once.
    static_assert (alignof (Tab) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* storage = ::operator new (sizeof (Tab));
    auto* doomed = new (storage) Tab();
    doomed->setSize (1000, 620);
    doomed->~Tab();
    std::memset (storage, 0xFF, sizeof (Tab));

    // Device reports, port changes and link messages after the tab has gone.
    ports->addDevicePair ("Keyboard");
    synth->getDeviceWatcher().scanNow();
    synth->getDeviceWatcher().addListener (synth, true);
    synth->setInputDeviceByName (instrument->getName(), false);
    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    testing_support::pumpFor (50);
    ::operator delete (storage);
}
