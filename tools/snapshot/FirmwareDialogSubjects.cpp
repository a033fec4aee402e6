// Snapshot subjects of the firmware offer: the connections tab with its update button
// showing, and the firmware update dialog over a page-sized parent, ready to begin, part
// way through a transfer, finished and failed.
#include "SnapshotSubjects.h"

#include <InMemoryMidiPorts.h>
#include <Tabs/Settings/SettingsPageOverview.h>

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

enum class Shown { ready, transferring, finished, failed };

void paintDialog (juce::Graphics& g, juce::Rectangle<int> area, Shown shown)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    ScopedDisconnectedSynth scopedSynth;
    auto& synth = *Vesk12Synth::getInstance();

    FirmwareUpdateMetadata release;
    release.version = VersionNumber (1, 2, 4);
    release.notes = kNotes;

    SettingsPageOverview page;
    page.setSize (area.getWidth(), area.getHeight());
    auto dialog = std::make_unique<FirmwareUpdateComponent> (
        std::make_unique<FirmwareUpdater> (synth, synth.takeOverMidiInput(), release));
    dialog->showOver (page, {});

    using State = FirmwareUpdater::State;
    switch (shown)
    {
        case Shown::ready:
            break;
        case Shown::failed:
            // With no instrument connected the update fails at once, as it really does.
            dialog->beginUpdate();
            dialog->updateUIElements();
            break;
        case Shown::transferring:
        case Shown::finished:
        {
            // The controls as the dialog sets them in that state; the updater itself
            // would need the instrument and the cloud to get there.
            const bool finished = shown == Shown::finished;
            dialog->getBeginButton().setVisible (false);
            dialog->getProgressBar().setVisible (true);
            dialog->getStateLabel().setVisible (true);
            dialog->getStateLabel().setText (FirmwareUpdater::getStateName (finished ? State::Finished : State::Transferring),
                                             juce::dontSendNotification);
            dialog->getActionButton().setButtonText (finished ? "Done" : "Cancel");
            break;
        }
    }

    Snapshot::paintComponent (page, g, area);
    dialog->exitModalState (0);
    page.removeChildComponent (dialog.get());
}

void paintOffer (juce::Graphics& g, juce::Rectangle<int> area)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    auto& tab = page.getConnectionsTab();
    for (auto* list : { &tab.getInputList(), &tab.getOutputList() })
    {
        list->setItems ({ "None", "Sorvanta12", "USB Keyboard" });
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
    tab.getFirmwareButton().setVisible (true);
    page.setSize (area.getWidth(), area.getHeight());
    tab.resized();

    Snapshot::paintComponent (page, g, area);
}

const bool registered = [] {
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
    return true;
}();
} // namespace
