#pragma once

#include "ConnectedMidiDeviceWatcher.h"
#include "MidiSessionHost.h"
#include "Models/CloudInterface/CloudInterface.h"
#include "Models/FirmwareReleaseLookUp.h"
#include "Models/VersionNumber.h"
#include "Tabs/Settings/FirmwareUpdateComponent.h"
#include "UI/GridLayout.h"
#include "UI/ListComponent.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/StackComponent.h"
#include "UI/StandardButton.h"
#include "UI/TableViewComponent.h"
#include "UI/TextSizingGroup.h"
#include "UI/ValueBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

/** The "Connections" tab of the settings page: the MIDI input and output that link the
    application to the instrument, "Resync" to start the handshake again, the interface
    that carries the link and the versions the instrument reports. Port choices and the
    handshake go through the synth model; the tab shows what the model reports back
    through its action messages and the device watcher. The network MIDI controls are
    built but stay switched off.

    It also offers a newer firmware release for the connected instrument: it shows
    "Firmware Update Available" when the release that the synth model's look-up brought
    (FirmwareReleaseLookUp, once per connection) is newer; the button opens the firmware
    update dialog. After an update the instrument restarts; the link comes back through
    "Resync" or when the port returns, never on its own from here. A finished update is
    not offered again until the instrument next reports its version: a line under the
    versions says it must be restarted to install the new firmware. The same line says
    when the look-up failed, and why. Built at any time, it shows all of this as it stands.

    Message thread only. Joins the synth model, its device watcher, its firmware look-up
    and both lists when built (nothing without a synth model) and leaves them all when
    destroyed. */
class SettingsConnectionComponent : public juce::Component,
                                    public TableViewComponent::Listener,
                                    public juce::ActionListener,
                                    public ConnectedMidiDeviceWatcher::Listener,
                                    public juce::Button::Listener,
                                    public MidiSessionHost::Listener,
                                    public FirmwareReleaseLookUp::Listener
{
public:
    /** The network MIDI controls (instrument address, session toggle). There is no network
        MIDI in this system, so they are never shown. */
    static constexpr bool kNetworkControlsEnabled = false;

    /** The instrument's address on its own WiFi network, the first suggestion when the
        network controls are on. */
    static constexpr const char* kDefaultInstrumentAddress = "192.168.4.1";
    static constexpr const char* kSessionName = "Sorvanta";
    static constexpr int kSessionPort = 5004;

    /** The information boxes in the order of the row. */
    enum InformationBox : std::size_t
    {
        appVersionBox = 0,
        hostVersionBox,
        voiceVersionBox,
        dspVersionBox,
        bootVersionBox,
        wifiVersionBox,
        informationBoxCount
    };

    /** A version the link cannot tell. */
    static constexpr const char* kUnknownText = "-";
    static constexpr const char* kNoDeviceText = "None";

    static constexpr int kGridColumns = 22;
    static constexpr int kGridRows = 15;
    static constexpr float kCellPadding = 0.2f;

    /** Font heights of the title sizing group: minimum, threshold, maximum. */
    static constexpr int kMinimumFontHeight = 0;
    static constexpr int kThresholdFontHeight = 15;
    static constexpr int kMaximumFontHeight = 40;
    /** The firmware line under the versions: at most this high, and never lower than the
        smallest window's floor. */
    static constexpr float kFirmwareStatusFontHeight = 15.0f;
    static constexpr float kSmallestFontHeight = 7.0f;

    /** The firmware line after an update finished, for the version sent. */
    static juce::String restartToInstallText (const VersionNumber& version);
    /** The firmware line after a failed look-up, for the client's error text. */
    static juce::String firmwareCheckFailedText (const juce::String& error);

    SettingsConnectionComponent();
    ~SettingsConnectionComponent() override;

    /** Selects the names of the open ports in both lists without notification; a name a
        list does not hold changes nothing there. */
    void selectCurrentDevices();
    /** The application's version and, while connected, the instrument's; "-" otherwise. */
    void updateSynthInformation();
    /** The versions, then the type of the link ("Disconnected" unless connected). */
    void updateConnectionInformation();
    /** Shows the firmware button exactly when connected, a release is known for the
        instrument, it is newer than the instrument's firmware and no update has finished
        since the instrument last reported its version; then the firmware line. */
    void updateFirmwareUpdateButton();
    /** Opens the firmware update dialog for the known release; nothing without one. */
    void openFirmwareUpdate();
    /** Closes out an update: retires the dialog, sends the report, shows the lists again. */
    void firmwareUpdateFinished (bool finished, const VersionNumber& versionBefore,
                                 const FirmwareUpdateMetadata& release, juce::Time start, juce::Time end);
    /** The open dialog, or null. */
    FirmwareUpdateComponent* getFirmwareDialog() noexcept { return dialog.get(); }
    /** Whether a closed dialog still waits to be deleted. */
    bool hasRetiredFirmwareDialog() const noexcept { return retiredDialog != nullptr; }

    /** Stores a typed network address (network controls only). */
    void ipAddressChanged (const juce::String& text);

    ListComponent& getInputList() noexcept { return inputList; }
    ListComponent& getOutputList() noexcept { return outputList; }
    ValueBox& getConnectionTypeBox() noexcept { return connectionTypeBox; }
    ValueBox& getInformationBox (InformationBox which) noexcept { return *informationBoxes[which]; }
    StandardButton& getResyncButton() noexcept { return resyncButton; }
    StandardButton& getFirmwareButton() noexcept { return *firmwareButton; }
    /** The line under the versions: a restart to install, or a failed look-up. */
    SliderBackgroundLabel& getFirmwareStatus() noexcept { return firmwareStatus; }
    ValueBox& getAddressBox() noexcept { return addressBox; }
    StandardButton& getNetworkButton() noexcept { return networkButton; }
    SliderBackgroundLabel& getAddressHint() noexcept { return addressHint; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A port chosen in a list opens it (or closes it, for "None") and saves its name. */
    void rowSelected (TableViewComponent* table, const TableViewComponent::IndexPath& path) override;
    void actionListenerCallback (const juce::String& message) override;
    void midiInputDevicesChanged (juce::StringArray added, juce::StringArray removed) override;
    void midiOutputDevicesChanged (juce::StringArray added, juce::StringArray removed) override;
    void buttonClicked (juce::Button* button) override;
    void sessionConnected() override;
    void sessionDisconnected() override;
    void firmwareLookUpChanged() override;

private:
    void showSessionState();
    void updateFirmwareStatus();
    /** The versions' titles, the firmware button's text and the firmware line, fitted to
        where they now lie. */
    void fitTexts();

    juce::Image background;
    GridLayout layout { kGridColumns, kGridRows };
    SectionHeaderLabel header;
    ListComponent inputList;
    ListComponent outputList;
    ValueBox connectionTypeBox;
    ValueBox addressBox;
    StandardButton networkButton;
    SliderBackgroundLabel addressHint;
    StandardButton resyncButton;
    SectionHeaderLabel informationHeader;
    StackComponent informationRow;
    std::array<std::shared_ptr<ValueBox>, informationBoxCount> informationBoxes;
    std::shared_ptr<StandardButton> firmwareButton;
    SliderBackgroundLabel firmwareStatus;
    // The version sent by a finished update, until the instrument reports its version again.
    std::optional<VersionNumber> sentAwaitingRestart;
    std::unique_ptr<FirmwareUpdateComponent> dialog;
    TextSizingGroup<juce::Label> titleSizing;
    // A closed dialog waits here until its own click has unwound, then goes.
    std::unique_ptr<FirmwareUpdateComponent> retiredDialog;
    juce::WeakReference<SettingsConnectionComponent>::Master masterReference;
    friend class juce::WeakReference<SettingsConnectionComponent>;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsConnectionComponent)
};
