// Snapshot subjects of the firmware offer: the connections tab with its update button
// showing, and the firmware update dialog over a page-sized parent, ready to begin, part
// way through a transfer, finished and failed.
#include "SettingsSubjects.h"
#include "SnapshotSubjects.h"

#include <EmulatedInstrument.h>
#include <FakeCloud.h>
#include <InMemoryMidiPorts.h>
#include <LinkTimings.h>
#include <RootComponent.h>
#include <Tabs/Settings/SettingsPageOverview.h>
#include <UI/NavigationController.h>

#include <juce_cryptography/juce_cryptography.h>

#include <cstdlib>

namespace
{
constexpr int kPageWidth = 1004;
constexpr int kPageHeight = 580;

const char* const kNotes = "Version 1.2.4\n\n"
                           "- Faster preset loading from the internal banks\n"
                           "- The arpeggiator keeps its latch across program changes\n"
                           "- Fixed a stuck note when the sustain pedal is released during a split\n"
                           "- Lower idle noise on the voice board";

/** A synth model with no instrument behind it, for the updater the dialog owns. */
struct ScopedDisconnectedSynth
{
    ScopedDisconnectedSynth() { Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>()); }
    ~ScopedDisconnectedSynth() { Vesk12Synth::deleteInstance(); }
};

bool pumpUntil (const std::function<bool()>& condition)
{
    constexpr int sliceMs = 5, limitMs = 20000;
    for (int waited = 0; waited < limitMs; waited += sliceMs)
    {
        if (condition())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMs);
    }
    return condition();
}

/** The emulated instrument linked to the synth model, and a loopback stand-in for the cloud
    serving a firmware file of five messages: the dialog's updater really downloads and
    sends it, so the bar shows the updater's own progress. */
class ScopedUpdateRig
{
public:
    static constexpr int messageCount = 5;
    static constexpr int answeredBeforeStall = 2;

    /** Serves the release newer than the instrument's firmware, or answers the look-up
        with the status alone. */
    explicit ScopedUpdateRig (int lookUpStatus = 200)
    {
        for (int m = 0; m < messageCount; ++m)
        {
            std::vector<std::uint8_t> message (FirmwareUpdater::kMessageSize, 0x11);
            const std::uint8_t header[] { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x71, 0x01, (std::uint8_t) m };
            std::copy (std::begin (header), std::end (header), message.begin());
            message.back() = 0xF7;
            firmware.append (message.data(), message.size());
        }
        cloud.start();
        cloud.setBinary (firmware, false);
        cloud.setLatestReply (lookUpStatus, lookUpStatus == 200 ? cloud.metadataJson (firmware, "1.2.4") : juce::String());

        // The model's cloud client reads its settings when it is built.
        const char* const variables[] { "SORVANTA_CLOUD_BASE_ADDRESS", "SORVANTA_CLOUD_CLIENT_ID", "SORVANTA_CLOUD_CLIENT_SECRET" };
        const juce::String values[] { cloud.baseAddress(), clientId, secret };
        for (std::size_t i = 0; i < std::size (variables); ++i)
            ::setenv (variables[i], values[i].toRawUTF8(), 1);
        Vesk12Synth::createInstance (ports);
        for (const auto* variable : variables)
            ::unsetenv (variable);

        auto& synth = *Vesk12Synth::getInstance();
        synth.setInputDeviceByName (instrument.getName(), false);
        synth.setOutputDeviceByName (instrument.getName(), false);
        pumpUntil ([&synth] { return synth.isConnected(); });
    }

    ~ScopedUpdateRig()
    {
        Vesk12Synth::deleteInstance();
        pumpUntil ([] { return true; });
    }

    FirmwareUpdateMetadata release() const
    {
        FirmwareUpdateMetadata metadata;
        metadata.version = VersionNumber (1, 2, 4);
        metadata.notes = kNotes;
        metadata.binary = cloud.binaryUrl();
        metadata.bytes = (juce::int64) firmware.getSize();
        metadata.md5 = juce::MD5 (firmware.getData(), firmware.getSize()).toHexString();
        return metadata;
    }

    /** The instrument answers the first messages, then takes the next one in silence:
        the transfer stops part way, the third of five messages out. */
    void stallPartWay()
    {
        instrument.withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter (answeredBeforeStall); });
    }

    int firmwareMessagesTaken()
    {
        return instrument.readEmulator ([] (InstrumentEmulator& e) { return (int) e.getFirmwareMessages().size(); });
    }

    void refuseEverything() { instrument.withEmulator ([] (InstrumentEmulator& e) { e.refuseFirmwareMessages (1000); }); }

    /** The file host sends forty times the file the release describes. */
    void serveMoreThanAnnounced()
    {
        juce::MemoryBlock larger;
        for (int copy = 0; copy < 40; ++copy)
            larger.append (firmware.getData(), firmware.getSize());
        cloud.setBinary (larger, false);
    }

private:
    // The device lists fill at the first scan: soon, rather than after the usual pause.
    LinkTimings::ScopedOverride timings { 50, LinkTimings::kDefaultRequestTimeoutMs };
    const juce::String clientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    const juce::String secret = juce::String::repeatedString ("c0ffee", 170) + "0123";
    juce::MemoryBlock firmware;
    FakeCloud cloud { clientId, secret };
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    EmulatedInstrument instrument { ports, "Sorvanta12" };
};

enum class Shown { ready, transferring, finished, failed, tooLarge };

void showDialog (juce::Graphics& g, juce::Rectangle<int> area, const FirmwareUpdateMetadata& release,
                 const std::function<void (FirmwareUpdateComponent&)>& drive)
{
    auto& synth = *Vesk12Synth::getInstance();
    SettingsPageOverview page;
    page.setSize (area.getWidth(), area.getHeight());
    auto dialog = std::make_unique<FirmwareUpdateComponent> (
        std::make_unique<FirmwareUpdater> (synth, synth.takeOverMidiInput(), release));
    dialog->showOver (page, {});

    drive (*dialog);
    // The bar follows its value on a timer of its own, moving up by at most 0.8 of its
    // length a second: give it the time to show the value the dialog holds.
    constexpr int barCatchUpMs = 1500;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (barCatchUpMs);

    Snapshot::paintComponent (page, g, area);
    dialog->exitModalState (0);
    page.removeChildComponent (dialog.get());
}

void paintDialog (juce::Graphics& g, juce::Rectangle<int> area, Shown shown)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    using State = FirmwareUpdater::State;

    if (shown == Shown::ready || shown == Shown::failed)
    {
        ScopedDisconnectedSynth scopedSynth;
        FirmwareUpdateMetadata release;
        release.version = VersionNumber (1, 2, 4);
        release.notes = kNotes;
        showDialog (g, area, release, [shown] (FirmwareUpdateComponent& dialog) {
            // With no instrument connected the update fails at once, as it really does.
            if (shown == Shown::failed)
                dialog.beginUpdate();
        });
        return;
    }

    ScopedUpdateRig rig;
    if (shown == Shown::transferring)
        rig.stallPartWay();
    if (shown == Shown::tooLarge)
        rig.serveMoreThanAnnounced();

    showDialog (g, area, rig.release(), [shown, &rig] (FirmwareUpdateComponent& dialog) {
        dialog.beginUpdate();
        auto& updater = dialog.getUpdater();
        const auto failed = [&updater] { return updater.getState() == State::Failed; };
        if (shown == Shown::finished)
            pumpUntil ([&] { return updater.getState() == State::Finished || failed(); });
        else if (shown == Shown::tooLarge)
            pumpUntil (failed);
        else
            pumpUntil ([&] { return rig.firmwareMessagesTaken() > ScopedUpdateRig::answeredBeforeStall || failed(); });
    });
}

void paintOffer (juce::Graphics& g, juce::Rectangle<int> area)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    auto& tab = page.getConnectionsTab();
    SettingsSnapshots::fillConnectionsTab (tab, { "None", "Sorvanta12", "USB Keyboard" });
    tab.getFirmwareButton().setVisible (true);
    page.setSize (area.getWidth(), area.getHeight());
    tab.resized();

    Snapshot::paintComponent (page, g, area);
}

enum class WindowShows { offer, lookUpFailed, ready, asking, stopped, refused, finished, restart };

/** The whole window on the Connections tab, linked to the emulated instrument, with the
    cloud offering a newer release (or failing the look-up); the dialog opened and driven
    by its own buttons where the subject needs it. */
void paintWindow (juce::Graphics& g, juce::Rectangle<int> area, WindowShows shows)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    ScopedUpdateRig rig (shows == WindowShows::lookUpFailed ? 500 : 200);
    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setBounds (area.withZeroOrigin());

    controller.showElement (root->getChildElements().at (RootComponent::indexOfPage<SettingsPageOverview>()));
    auto& tab = root->getPage<SettingsPageOverview>().getConnectionsTab();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // the device lists
    // The synth model looked the release up when the rig's instrument told its versions.
    if (shows == WindowShows::lookUpFailed)
        pumpUntil ([&tab] { return tab.getFirmwareStatus().isVisible(); });
    else
        pumpUntil ([&tab] { return tab.getFirmwareButton().isVisible(); });

    if (shows != WindowShows::offer && shows != WindowShows::lookUpFailed)
    {
        tab.getFirmwareButton().triggerClick();
        pumpUntil ([&tab] { return tab.getFirmwareDialog() != nullptr; });
        auto& dialog = *tab.getFirmwareDialog();
        auto& updater = dialog.getUpdater();
        using State = FirmwareUpdater::State;
        const auto ended = [&updater] { return updater.getState() == State::Finished || updater.getState() == State::Failed; };

        if (shows == WindowShows::asking || shows == WindowShows::stopped)
            rig.stallPartWay();
        if (shows == WindowShows::refused)
            rig.refuseEverything();

        if (shows != WindowShows::ready)
        {
            dialog.getBeginButton().triggerClick();
            pumpUntil ([&] { return ended() || rig.firmwareMessagesTaken() > ScopedUpdateRig::answeredBeforeStall; });
        }
        if (shows == WindowShows::asking || shows == WindowShows::stopped)
        {
            dialog.getActionButton().triggerClick();
            pumpUntil ([&dialog] { return dialog.isAskingToStop(); });
            if (shows == WindowShows::stopped)
            {
                dialog.getStopButton().triggerClick();
                pumpUntil (ended);
            }
        }
        if (shows == WindowShows::refused || shows == WindowShows::finished || shows == WindowShows::restart)
            pumpUntil (ended);
        if (shows == WindowShows::restart)
        {
            dialog.getActionButton().triggerClick();
            pumpUntil ([&tab] { return tab.getFirmwareDialog() == nullptr && ! tab.hasRetiredFirmwareDialog(); });
        }
    }

    // The bar follows its value on a timer of its own: give it the time to catch up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    Snapshot::paintComponent (controller, g, area);
    if (auto* dialog = tab.getFirmwareDialog())
    {
        dialog->exitModalState (0);
        controller.removeChildComponent (dialog);
    }
}

const bool FirmwareDialogSubjectsRegistered = [] {
    const std::pair<const char*, WindowShows> windows[] = {
        { "offer", WindowShows::offer }, { "look-up-failed", WindowShows::lookUpFailed }, { "ready", WindowShows::ready },
        { "asking", WindowShows::asking }, { "stopped", WindowShows::stopped }, { "refused", WindowShows::refused },
        { "finished", WindowShows::finished }, { "restart", WindowShows::restart },
    };
    for (const auto& [name, shows] : windows)
        Snapshot::add ({ juce::String ("app/firmware/") + name,
                         "the window at 1024 x 700 on the Connections tab, firmware: " + juce::String (name), 1024, 700,
                         [shows = shows] (juce::Graphics& g, juce::Rectangle<int> r) { paintWindow (g, r, shows); } });

    Snapshot::add ({ "settings/connections-offer", "the Connections tab offering a newer firmware release",
                     kPageWidth, kPageHeight, paintOffer });
    Snapshot::add ({ "firmware/ready", "the firmware update dialog before the update begins: version, notes, Begin Update",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintDialog (g, r, Shown::ready); } });
    Snapshot::add ({ "firmware/transferring", "the firmware update dialog during the transfer",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintDialog (g, r, Shown::transferring); } });
    Snapshot::add ({ "firmware/finished", "the firmware update dialog after the last message was taken",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintDialog (g, r, Shown::finished); } });
    Snapshot::add ({ "firmware/failed", "the firmware update dialog after a failure: red bar, error text",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintDialog (g, r, Shown::failed); } });
    Snapshot::add ({ "firmware/too-large", "the firmware update dialog after the file host sent more than the release gives",
                     kPageWidth, kPageHeight, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintDialog (g, r, Shown::tooLarge); } });
    return true;
}();
} // namespace
