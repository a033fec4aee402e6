// Snapshot subjects of the settings page: the connections tab as a connected instrument
// shows it, the routing tab (with and without a WiFi
// interface on the connected model) and the misc tab, each shown on the page under its
// own tab bar, with values a user might have set.
#include "SettingsSubjects.h"
#include "SnapshotSubjects.h"

#include <AppConstants.h>
#include <Models/OutsideJson.h>
#include <Models/UserDefaults.h>
#include <ProgramData.h>
#include <Tabs/Settings/SettingsPageOverview.h>
#include <UI/MessageBoxes.h>
#include <VESK12Application.h>

#include <string>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace
{
using Routing = SettingsRoutingComponent;

// Sets boxes for the MIDI, USB and WiFi interfaces, and turns on thru switches 0 and 3.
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
    // Selects the Routing tab before any values are set on it.
    page.tabClicked (&page.getTabBar(), SettingsPageOverview::routingTab);
    routingValues (page.getRoutingTab());

    // The tab asks the connected model as it hears that the hardware changed.
    const int previousModel = getConnectedModelIndex();
    // Index 1 is chosen when WiFi is wanted, and kSixVoiceModelIndex otherwise.
    setConnectedModelIndex (modelHasWiFi ? 1 : kSixVoiceModelIndex);
    page.getRoutingTab().actionListenerCallback (ConnectedHardwareChangedMessageID);
    // Restores the previous index, so later subjects see the same connected model as before.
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
    // Converts the value 48 into the box's entry before it is set.
    tab.getTransposeBox().setValue (MiscSettingsComponent::transposeEntryFor (48), juce::dontSendNotification);
    // Dims the program link only when the chain is off, through alpha alone.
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

/** What the store tells of a change it could not store: one past the reader's member
    limit, or, at quit, one still waiting for another running copy's lock. */
juce::String notStoredMessage (bool atQuit)
{
    // A child of the temp directory that does not yet exist, so each call starts from an empty
    // folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sorvanta-snapshot", "", false);
    const auto file = folder.getChildFile ("SORVANTA12").getChildFile ("UserDefaults.json");
    juce::String message;
    {
        // Kept in an inner scope, so the defaults are destroyed before the folder is deleted
        // below.
        UserDefaults defaults (file);
        // Captures message by reference. The handler is only called while the defaults live inside
        // this scope.
        defaults.onNotStored = [&message] (const juce::String& told) { message = told; };
        if (! atQuit)
        {
            // Writes one device key plus kMaxJsonMembers - 1 entries named "Other 1", "Other 2"
            // and so on, so the file holds exactly kMaxJsonMembers members.
            std::string bytes = "{\"MidiInputDeviceUserDefaultsKey\": \"Sorvanta12\"";
            for (int i = 1; i < kMaxJsonMembers; ++i)
                bytes += ", \"Other " + std::to_string (i) + "\": \"v\"";
            bytes += "}";
            file.replaceWithData (bytes.data(), bytes.size());
            defaults.loadDefaultsFromFile();
            // A key the file does not yet hold, one past the limit, so the store reports through
            // onNotStored.
            defaults.set (MidiOutputDeviceUserDefaultsKey, "Sorvanta12");
        }
#if ! JUCE_WINDOWS
        else
        {
            // Another copy's lock, held here.
            const auto lockPath = file.getSiblingFile ("." + file.getFileName() + ".lock").getFullPathName();
            // Takes an exclusive flock on the sibling ".UserDefaults.json.lock" file. As a result,
            // the change set below has to wait for this lock.
            const int held = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ::flock (held, LOCK_EX);
            defaults.set (MidiInputDeviceUserDefaultsKey, "Sorvanta12");
            // Returns the text for the change still waiting. The lock is released only afterwards.
            // On Windows this branch is not compiled, so message stays empty there.
            message = defaults.dropWaitingChanges();
            ::close (held);
        }
#endif
    }
    // Removes the temp folder and the files written inside it.
    folder.deleteRecursively();
    return message;
}

/** The connections tab under the box that tells a change of settings not stored. */
void paintNotStored (juce::Graphics& g, juce::Rectangle<int> area, bool atQuit)
{
    // Built first, so its temp files are gone before the page is made.
    const auto message = notStoredMessage (atQuit);
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    SettingsSnapshots::fillConnectionsTab (page.getConnectionsTab(), { "None", "Sorvanta12", "USB Keyboard" });
    Snapshot::paintComponent (page, g, area);

    // Built after the page has been painted, then drawn over the same area.
    const auto box = MessageBoxes::make (VESK12Application::settingsNotStoredTitle, message, { "OK" }, &page);
    Snapshot::paintBoxOver (*box, g, area);
}

// The one image size shared by every settings subject.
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
    Snapshot::add ({ "settings/not-stored", "the Connections tab under the box telling a port choice the settings file could not take",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintNotStored (g, r, false); } });
    Snapshot::add ({ "settings/not-stored-at-quit", "the box telling, at quit, a change still waiting for another running copy's lock",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintNotStored (g, r, true); } });
    return true;
}();
} // namespace

// Gives both lists the same device names and selects the second entry in each. Both callers
// include that entry.
void SettingsSnapshots::fillConnectionsTab (SettingsConnectionComponent& tab, const juce::StringArray& devices)
{
    for (auto* list : { &tab.getInputList(), &tab.getOutputList() })
    {
        list->setItems (devices);
        list->selectItem ("Sorvanta12", false);
    }
    // Sets the connection type text. The version boxes below then get fixed texts, one per
    // information box.
    tab.getConnectionTypeBox().setText ("USB", false);
    using Tab = SettingsConnectionComponent;
    const std::pair<Tab::InformationBox, const char*> versions[] = {
        { Tab::hostVersionBox, "1.0.4" }, { Tab::voiceVersionBox, "2.1.0" }, { Tab::dspVersionBox, "1.2.3" },
        { Tab::bootVersionBox, "7" },     { Tab::wifiVersionBox, "1.3.0" },
    };
    for (const auto& [box, text] : versions)
        tab.getInformationBox (box).setText (text, false);
}
