// Registers the preset library's lists with the snapshot tool: "preset-lists/banks" (the
// eight flash banks and two bank files, one selected), "preset-lists/presets" (a flash
// bank's programs with categories and favourites) and "preset-lists/presets-file" (a bank
// file's, without markers). The rows are filled by hand: nothing is connected while the
// tool draws.
#include "SnapshotSubjects.h"

#include <InMemoryMidiPorts.h>
#include <Models/FlashPresetBank.h>
#include <Models/LocalPresetBank.h>
#include <Tabs/PresetManager/PresetBankTableViewComponent.h>
#include <Tabs/PresetManager/PresetTableViewComponent.h>
#include <UI/Vesk12LookAndFeel.h>
#include <Vesk12Synth.h>

namespace
{
/** A synth model for the length of one drawing, on ports that lead nowhere. */
class ScopedSynth
{
public:
    ScopedSynth() { Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>()); }
    ~ScopedSynth() { Vesk12Synth::deleteInstance(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedSynth)
};

juce::File notWrittenBankFile (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sorvanta-snapshot-" + name + ".syx");
}

void paintBanks (juce::Graphics& g, juce::Rectangle<int> area)
{
    ScopedSynth synth;
    Vesk12LookAndFeel lookAndFeel;
    PresetBankTableViewComponent list;
    list.setLookAndFeel (&lookAndFeel);
    list.setBounds (area.withZeroOrigin());

    std::vector<std::shared_ptr<PresetBank>> banks;
    for (int b = 0; b < 8; ++b)
        banks.push_back (Vesk12Synth::getInstance()->getFlashPresetBank (b));
    banks.push_back (LocalPresetBank::forFile (notWrittenBankFile ("Drum Kits")));
    banks.push_back (LocalPresetBank::forFile (notWrittenBankFile ("Live Set")));
    list.setBanks (banks);
    list.selectRow ({ 0, 2 }, false);

    // Bank files are shown by their file names; these have a prefix only to keep them apart.
    for (std::uint64_t n = 8; n < 10; ++n)
    {
        auto& cell = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, n)).getCell();
        cell.setText (cell.getText().fromFirstOccurrenceOf ("sorvanta-snapshot-", false, false), juce::dontSendNotification);
    }

    Snapshot::paintComponent (list, g, area);
    list.setLookAndFeel (nullptr);
}

const char* const names[] = { "Warm Pad", "Glass Bells", "Bass Drive", "Brass Stack", "Slow Strings", "Pluck Echo",
                              "Init Program", "Wide Sync", "Noise Sweep", "Soft Keys", "Acid Line" };

void fillRows (PresetTableViewComponent& list, bool favourites)
{
    for (std::uint64_t n = 0; n < 11; ++n)
    {
        auto* row = list.getRowComponent (n);
        row->getNameLabel().setText (names[n], juce::dontSendNotification);
        row->setCategory ((std::uint8_t) ((n * 5) % 14));
        if (favourites)
            row->setFavourite (n % 3 == 1);
    }
}

void paintPresets (juce::Graphics& g, juce::Rectangle<int> area, bool flashBank)
{
    ScopedSynth synth;
    Vesk12LookAndFeel lookAndFeel;
    PresetTableViewComponent list;
    list.setLookAndFeel (&lookAndFeel);
    list.setBounds (area.withZeroOrigin());
    if (flashBank)
        list.setBank (Vesk12Synth::getInstance()->getFlashPresetBank (0));
    else
        list.setBank (LocalPresetBank::forFile (notWrittenBankFile ("Live Set")));
    fillRows (list, flashBank);
    list.selectRow ({ 0, 1 }, false);

    Snapshot::paintComponent (list, g, area);
    list.setLookAndFeel (nullptr);
}

const bool PresetListSubjectsRegistered = [] {
    Snapshot::add ({ "preset-lists/banks", "PresetBankTableViewComponent: eight flash banks with the instrument icon, two bank files, Synth Bank C selected",
                     360, 470, paintBanks });
    Snapshot::add ({ "preset-lists/presets", "PresetTableViewComponent: a flash bank with categories and favourites, row 2 selected",
                     560, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPresets (g, area, true); } });
    Snapshot::add ({ "preset-lists/presets-file", "PresetTableViewComponent: a bank file (no favourite markers), row 2 selected",
                     560, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPresets (g, area, false); } });
    return true;
}();
} // namespace
