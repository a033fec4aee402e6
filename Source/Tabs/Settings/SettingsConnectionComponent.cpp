/*
 * Builds the Connection tab: MIDI input and output device lists, the connection type, optional
 * network address and Wifi MIDI controls, a resync button, a row of firmware version boxes, a
 * firmware-update button and a status line. It listens to the synth model's action messages, its
 * device watcher and its firmware release look-up, and to its MIDI session host when network
 * controls are enabled. Each report leads to an update method that fetches
 * Vesk12Synth::getInstance() again rather than keeping it. The firmware button opens a
 * FirmwareUpdateComponent that owns a FirmwareUpdater. Its completion runs firmwareUpdateFinished,
 * which retires the dialog for a deferred deletion, reports the result to the cloud interface and,
 * after a finished update, withholds the offer until the instrument reports its version again.
 */
#include "Tabs/Settings/SettingsConnectionComponent.h"

#include "AppConstants.h"
#include "Models/UserDefaults.h"
#include "Models/VersionNumber.h"
#include "Tabs/PageParts.h"
#include "UI/FittedFont.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
// The list-panel picture behind both device lists: a nine-slice drawn at four times the
// size it is shown.
constexpr int kListPictureSide = 16;
constexpr int kListPictureTop = 0;
constexpr int kListPictureBottom = 16;
constexpr int kListPictureScale = 4;

// Indexed like informationBoxes, so this order must match the box indexes that
// updateSynthInformation writes to.
const char* const kInformationTitles[SettingsConnectionComponent::informationBoxCount] = {
    "App Version", "Host Version", "Voice Version", "DSP Version", "Boot Version", "WiFI Version",
};

/** The largest font, at most largest, at which the button's text wraps into its text area
    whole; the smallest when none does. */
void fitButtonFont (VeskButton& button, float largest, float smallest)
{
    const float height = fittedWrappedFontHeight (button.getButtonText(), button.getFont(), button.getTextArea(), largest,
                                                  smallest, Vesk12LookAndFeel::Blanks::keep);
    // Only the height changes; the button keeps its typeface and style.
    button.setFont (button.getFont().withHeight (height));
}

// kNoDeviceText always comes first, so an empty device list still gives one entry, and choosing
// that entry names no device.
juce::StringArray deviceItems (const juce::StringArray& devices)
{
    juce::StringArray items (SettingsConnectionComponent::kNoDeviceText);
    items.addArray (devices);
    return items;
}
} // namespace

SettingsConnectionComponent::SettingsConnectionComponent()
    : background (PageParts::backgroundTile())
{
    auto* synth = Vesk12Synth::getInstance();

    header.setText ("Connection", juce::dontSendNotification);
    addAndMakeVisible (header);

    // One picture is shared by both lists.
    const auto listPicture = makeResizableImage (BinaryData::arp_background_png, BinaryData::arp_background_pngSize,
                                                 kListPictureSide, kListPictureSide, kListPictureTop, kListPictureBottom,
                                                 kListPictureScale);
    for (auto* list : { &inputList, &outputList })
    {
        list->setBackgroundImage (listPicture);
        addAndMakeVisible (list);
        list->addListener (this);
    }
    inputList.setTitle ("Input Devices");
    outputList.setTitle ("Output Devices");

    if (synth != nullptr)
    {
        synth->addActionListener (this);
        // The lists fill and select the open ports. Told to this tab alone: the watcher
        // would tell every listener that each listed device was added, and the synth model
        // would open a saved port that is closed just because the tab was built.
        auto& watcher = synth->getDeviceWatcher();
        watcher.addListener (this, false);
        // Called by hand with the devices now present and nothing removed; both handlers ignore
        // their arguments and read the watcher again.
        midiInputDevicesChanged (watcher.getInputDevices(), {});
        midiOutputDevicesChanged (watcher.getOutputDevices(), {});
        synth->getFirmwareReleaseLookUp().addListener (this);
    }
    else
    {
        // Without a synth model each list holds only the no-device entry.
        inputList.setItems (deviceItems ({}));
        outputList.setItems (deviceItems ({}));
    }

    connectionTypeBox.getTitleLabel().setText ("Connection Type", juce::dontSendNotification);
    titleSizing.add (&connectionTypeBox.getTitleLabel(), "Connection Type");
    addAndMakeVisible (connectionTypeBox);

    // With network controls off or no synth model, the address box, Wifi button and hint are still
    // placed in the grid but never made visible.
    if (kNetworkControlsEnabled && synth != nullptr)
    {
        auto& defaults = synth->getUserDefaults();
        // Seeded only when the key is missing, so an address entered in an earlier run is kept.
        if (! defaults.contains (LastEnteredIPAddressUserDefaultsKey))
            defaults.set (LastEnteredIPAddressUserDefaultsKey, kDefaultInstrumentAddress);

        // ipAddressChanged writes the normalised address back into the box and into the user
        // defaults.
        addressBox.onTextChanged = [this] (const juce::String& text) { ipAddressChanged (text); };
        synth->getMidiSessionHost().addListener (this);

        addressBox.getTitleLabel().setText ("Synth IP Address", juce::dontSendNotification);
        titleSizing.add (&addressBox.getTitleLabel(), "Synth IP Address");
        addressBox.setText (defaults.get (LastEnteredIPAddressUserDefaultsKey), false);
        addressBox.setEditable (true);
        addAndMakeVisible (addressBox);

        networkButton.addListener (this);
        networkButton.setButtonText ("Wifi MIDI");
        addAndMakeVisible (networkButton);

        addressHint.setText ("Must match IP address of Sorvanta synth", juce::dontSendNotification);
        addAndMakeVisible (addressHint);
    }

    resyncButton.setButtonText ("Resync");
    resyncButton.addListener (this);
    addAndMakeVisible (resyncButton);

    informationHeader.setText ("Synth Information", juce::dontSendNotification);
    addAndMakeVisible (informationHeader);

    // Each box's title joins the same sizing group as the connection and address titles, so all of
    // them are fitted with one call.
    for (std::size_t i = 0; i < informationBoxes.size(); ++i)
    {
        informationBoxes[i] = std::make_shared<ValueBox>();
        auto& title = informationBoxes[i]->getTitleLabel();
        title.setText (kInformationTitles[i], juce::dontSendNotification);
        titleSizing.add (&title, kInformationTitles[i]);
    }
    firmwareButton = std::make_shared<StandardButton>();
    firmwareButton->setButtonText ("Firmware Update Available");
    firmwareButton->addListener (this);

    // The firmware button is added after the six version boxes.
    for (const auto& box : informationBoxes)
        informationRow.addItem (box);
    informationRow.addItem (firmwareButton);
    // Shown only when a newer release is known for the connected instrument.
    firmwareButton->setVisible (false);
    addAndMakeVisible (informationRow);

    firmwareStatus.setJustificationType (juce::Justification::centredRight);
    // Added hidden: updateFirmwareStatus shows it only while it has text.
    addChildComponent (firmwareStatus);

    // Grid placement reads component, column, row, columns spanned, rows spanned, padding; the two
    // device lists take rows 1 to 6 side by side.
    layout.add (header, 0, 0, 22, 1, kCellPadding,
                inputList, 1, 1, 9, 6, kCellPadding,
                outputList, 12, 1, 9, 6, kCellPadding,
                connectionTypeBox, 1, 8, 4, 2, kCellPadding,
                addressBox, 7, 8, 4, 2, kCellPadding,
                networkButton, 11, 8, 4, 2, kCellPadding,
                addressHint, 7, 10, 8, 1, kCellPadding,
                resyncButton, 19, 8, 2, 2, kCellPadding,
                informationHeader, 1, 11, 20, 1, kCellPadding,
                informationRow, 1, 12, 20, 2, kCellPadding,
                firmwareStatus, 1, 14, 20, 1, kCellPadding);

    updateConnectionInformation();
    // A tab built after the look-up ended offers its release (or says why there is none) at once.
    updateFirmwareUpdateButton();
}

SettingsConnectionComponent::~SettingsConnectionComponent()
{
    // Leave every registry first, so that no message, watcher report or session report can
    // reach the tab while its members go.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        synth->removeActionListener (this);
        synth->getDeviceWatcher().removeListener (this);
        synth->getFirmwareReleaseLookUp().removeListener (this);
        if (kNetworkControlsEnabled)
            synth->getMidiSessionHost().removeListener (this);
    }
    for (auto* list : { &inputList, &outputList })
        list->removeListener (this);
    resyncButton.removeListener (this);
    networkButton.removeListener (this);
    firmwareButton->removeListener (this);
    // An open or closed dialog goes before the synth model does, handing its MIDI input back.
    dialog.reset();
    retiredDialog.reset();
    // Clearing the master reference makes every weak reference taken in openFirmwareUpdate and
    // firmwareUpdateFinished return null, so a queued deletion or a late completion finds no tab.
    masterReference.clear();
}

// Selects without notification, so showing the model's ports never calls rowSelected and reopens
// them.
void SettingsConnectionComponent::selectCurrentDevices()
{
    if (auto* synth = Vesk12Synth::getInstance())
    {
        inputList.selectItem (synth->getInputDeviceName(), false);
        outputList.selectItem (synth->getOutputDeviceName(), false);
    }
}

void SettingsConnectionComponent::updateSynthInformation()
{
    // The application's own version is shown whether or not an instrument is connected.
    informationBoxes[appVersionBox]->setText (ApplicationVersionText, false);

    auto* synth = Vesk12Synth::getInstance();
    if (synth != nullptr && synth->isConnected())
    {
        const auto& block = synth->getFirmwareVersionData();
        informationBoxes[hostVersionBox]->setText (firmwareVersionText (block, kFirmwareHostText), false);
        informationBoxes[voiceVersionBox]->setText (firmwareVersionText (block, kFirmwareVoiceText), false);
        informationBoxes[dspVersionBox]->setText (firmwareVersionText (block, kFirmwareDspText), false);
        informationBoxes[bootVersionBox]->setText (juce::String (firmwareBootVersion (block)), false);
        informationBoxes[wifiVersionBox]->setText (firmwareVersionText (block, kFirmwareWifiText), false);
        return;
    }

    // Without a connection every box from hostVersionBox to the end shows kUnknownText; the
    // application box must sit before hostVersionBox, or its text would be overwritten.
    for (std::size_t i = hostVersionBox; i < informationBoxes.size(); ++i)
        informationBoxes[i]->setText (kUnknownText, false);
}

void SettingsConnectionComponent::updateConnectionInformation()
{
    updateSynthInformation();
    auto* synth = Vesk12Synth::getInstance();
    // "Disconnected" is shown only when there is no synth model; otherwise the model names its own
    // interface type.
    connectionTypeBox.setText (synth != nullptr ? synth->midiInterfaceTypeString() : juce::String ("Disconnected"), false);
}

// Disconnecting the session here means the next Wifi MIDI click connects with the new address read
// from the box. Nothing happens without a synth model.
void SettingsConnectionComponent::ipAddressChanged (const juce::String& text)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    auto& host = synth->getMidiSessionHost();
    const auto address = host.normaliseAddress (text);
    addressBox.setText (address, false);
    synth->getUserDefaults().set (LastEnteredIPAddressUserDefaultsKey, address);
    host.disconnect();
}

void SettingsConnectionComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);
}

void SettingsConnectionComponent::resized()
{
    layout.layoutComponents (getLocalBounds());
    fitTexts();
}

void SettingsConnectionComponent::fitTexts()
{
    titleSizing.fitText (kMinimumFontHeight, kThresholdFontHeight, kMaximumFontHeight);
    fitButtonFont (*firmwareButton, kFirmwareStatusFontHeight, kSmallestFontHeight);
    // The status font is set back to its full height first, so the fit starts from the largest
    // size rather than from the last result.
    firmwareStatus.setFont (firmwareStatus.getFont().withHeight (kFirmwareStatusFontHeight));
    fitLabelFont (firmwareStatus, kFirmwareStatusFontHeight, kSmallestFontHeight);
    for (auto* label : { &header, &informationHeader })
        label->fitGrownFont();
}

void SettingsConnectionComponent::rowSelected (TableViewComponent* table, const TableViewComponent::IndexPath&)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // "None" names no device: the model closes that port.
    if (table == &inputList)
        synth->setInputDeviceByName (inputList.getSelectedItem(), true);
    else if (table == &outputList)
        synth->setOutputDeviceByName (outputList.getSelectedItem(), true);
}

// Device changes only move the selections; a new version report clears the pending restart before
// the offer is worked out again; a connection change also refreshes the connection type. Other
// messages are ignored.
void SettingsConnectionComponent::actionListenerCallback (const juce::String& message)
{
    if (message == SynthConnectedDevicesChangeMessageID)
        selectCurrentDevices();
    else if (message == Vesk12SynthVersionStringDataChange)
    {
        // The instrument has told its version again (restarted or not): offer what is newer.
        sentAwaitingRestart.reset();
        updateSynthInformation();
        updateFirmwareUpdateButton();
    }
    else if (message == Vesk12SynthConnectionStateChange)
    {
        updateConnectionInformation();
        updateFirmwareUpdateButton();
    }
}

void SettingsConnectionComponent::firmwareLookUpChanged()
{
    updateFirmwareUpdateButton();
}

juce::String SettingsConnectionComponent::restartToInstallText (const VersionNumber& version)
{
    return "Firmware " + version.toString() + " was sent to the instrument. Restart the instrument to install it.";
}

// Example: "Received status code 403" keeps the digits after "code", giving "403", and reads as
// refused; "Received status code 500" gives the error text with (500); any text not matched here
// keeps the default reason.
juce::String SettingsConnectionComponent::firmwareCheckFailedText (const juce::String& error)
{
    // The client's texts name the step that failed; the user needs what it means.
    juce::String reason ("the service's answer could not be used.");
    if (error == "Couldn't open stream")
        reason = "the service did not answer.";
    else if (error.startsWith ("Received status code") || error.startsWith ("Received unknown status code"))
    {
        const auto status = error.fromFirstOccurrenceOf ("code", false, false).retainCharacters ("0123456789").substring (0, 3);
        reason = (status == "401" || status == "403") ? "the service refused this application."
                                                      : "the service answered with an error (" + status + ").";
    }
    else if (error == "Couldn't parse firmware update metadata")
        reason = "the service's description of the release is incomplete.";
    return "Couldn't check for firmware: " + reason;
}

// The restart notice takes precedence over a failed look-up, and a failure is shown only while no
// release is offered; with neither, the text is empty and the label is hidden. Fonts are refitted
// only when the text changes.
void SettingsConnectionComponent::updateFirmwareStatus()
{
    auto* synth = Vesk12Synth::getInstance();
    const auto failure = synth != nullptr ? synth->getFirmwareReleaseLookUp().getFailure() : juce::String();
    juce::String text;
    if (sentAwaitingRestart.has_value())
        text = restartToInstallText (*sentAwaitingRestart);
    else if (failure.isNotEmpty() && ! firmwareButton->isVisible()) // a release known before still stands
        text = firmwareCheckFailedText (failure);

    if (text != firmwareStatus.getText())
    {
        firmwareStatus.setText (text, juce::dontSendNotification);
        fitTexts();
    }
    firmwareStatus.setVisible (text.isNotEmpty());
}

// Offers the release only when there is a synth model, a connection, no release waiting for a
// restart, a known release for this product key and a release version above the instrument's. The
// button's visibility is set before updateFirmwareStatus runs, because that method reads it.
void SettingsConnectionComponent::updateFirmwareUpdateButton()
{
    auto* synth = Vesk12Synth::getInstance();
    bool offer = false;
    if (synth != nullptr && synth->isConnected() && ! sentAwaitingRestart.has_value())
    {
        auto& cloud = synth->getCloudInterface();
        const auto key = synth->getProductKey();
        if (cloud.hasLatestFirmware (key))
            offer = cloud.getLatestFirmware (key).version > firmwareVersionNumber (synth->getFirmwareVersionData());
    }
    if (firmwareButton->isVisible() != offer)
    {
        firmwareButton->setVisible (offer);
        // The row is laid out again only when the button appears or disappears.
        informationRow.resized();
        // The boxes narrow to make room for the button: their titles are fitted anew.
        fitTexts();
    }
    updateFirmwareStatus();
}

// Returns without opening when there is no synth model, a dialog is already open or no release is
// known for the product key; the updater takes over the synth model's MIDI input.
void SettingsConnectionComponent::openFirmwareUpdate()
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || dialog != nullptr)
        return;
    auto& cloud = synth->getCloudInterface();
    const auto key = synth->getProductKey();
    if (! cloud.hasLatestFirmware (key))
        return;

    const auto release = cloud.getLatestFirmware (key);
    dialog = std::make_unique<FirmwareUpdateComponent> (
        std::make_unique<FirmwareUpdater> (*synth, synth->takeOverMidiInput(), release));
    // Read before the update runs, so the cloud interface is later told the version the instrument
    // had beforehand.
    const auto versionBefore = firmwareVersionNumber (synth->getFirmwareVersionData());

    juce::WeakReference<SettingsConnectionComponent> weakThis (this);
    // The completion holds only a weak reference to the tab, so it does nothing once the tab is
    // destroyed.
    dialog->showOver (*this, [weakThis, versionBefore, release] (bool finished, juce::Time start, juce::Time end) {
        if (auto* tab = weakThis.get())
        {
            // Copies: the completion belongs to the dialog being retired.
            const auto before = versionBefore;
            const auto updated = release;
            tab->firmwareUpdateFinished (finished, before, updated, start, end);
        }
    });

    // The device lists stay hidden until firmwareUpdateFinished shows them again.
    inputList.setVisible (false);
    outputList.setVisible (false);
}

void SettingsConnectionComponent::firmwareUpdateFinished (bool finished, const VersionNumber& versionBefore,
                                                          const FirmwareUpdateMetadata& release, juce::Time start,
                                                          juce::Time end)
{
    // The dialog's own button click is still on the stack: it is deleted once that has
    // unwound (or with the tab), which ends its updater and hands the MIDI input back.
    if (dialog != nullptr)
    {
        retiredDialog = std::move (dialog);
        juce::WeakReference<SettingsConnectionComponent> weakThis (this);
        juce::MessageManager::callAsync ([weakThis] {
            if (auto* tab = weakThis.get())
                tab->retiredDialog.reset();
        });
    }

    // The cloud interface is told of every outcome, finished or not, with the version from before
    // and both times.
    if (auto* synth = Vesk12Synth::getInstance())
        synth->getCloudInterface().notifyUpdateResult (release, versionBefore, start, end, finished);

    // The instrument installs what it received only when restarted: until it reports its
    // version again, the same release is not offered (Begin Update would send it all again).
    if (finished)
        sentAwaitingRestart = release.version;
    // A stopped or failed update does not set sentAwaitingRestart, so the same release can be
    // offered again.
    updateFirmwareUpdateButton();

    inputList.setVisible (true);
    outputList.setVisible (true);
}

// Both arrays are ignored: the list is rebuilt from the watcher's full current list, with the
// no-device entry first.
void SettingsConnectionComponent::midiInputDevicesChanged (juce::StringArray, juce::StringArray)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    inputList.setItems (deviceItems (synth->getDeviceWatcher().getInputDevices()));
    // Without notification: rebuilding the list never reopens a port.
    inputList.selectItem (synth->getInputDeviceName(), false);
}

void SettingsConnectionComponent::midiOutputDevicesChanged (juce::StringArray, juce::StringArray)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    outputList.setItems (deviceItems (synth->getDeviceWatcher().getOutputDevices()));
    outputList.selectItem (synth->getOutputDeviceName(), false);
}

// No button does anything without a synth model; Resync starts the handshake, and the network
// button connects or disconnects the session depending on its current state.
void SettingsConnectionComponent::buttonClicked (juce::Button* button)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    if (button == &resyncButton)
    {
        synth->startHandshake();
    }
    else if (button == firmwareButton.get())
    {
        openFirmwareUpdate();
    }
    else if (button == &networkButton)
    {
        // A connection uses whatever the address box holds at the moment of the click.
        auto& host = synth->getMidiSessionHost();
        if (host.isConnected())
            host.disconnect();
        else
            host.connect (kSessionName, addressBox.getText(), kSessionPort);
    }
}

void SettingsConnectionComponent::sessionConnected() { showSessionState(); }
void SettingsConnectionComponent::sessionDisconnected() { showSessionState(); }

// Set without notification, so showing the session's state never reaches buttonClicked and never
// toggles the connection again.
void SettingsConnectionComponent::showSessionState()
{
    if (auto* synth = Vesk12Synth::getInstance())
        networkButton.setToggleState (synth->getMidiSessionHost().isConnected(), juce::dontSendNotification);
}
