// Snapshot subjects of the overview page: large, small, small with a section zoomed, and
// the footer alone, drawn with the real components bound to a synth model.
#include "SnapshotSubjects.h"

#include <Effects/EffectModels.h>
#include <InMemoryMidiPorts.h>
#include <Tabs/OverviewComponent.h>
#include <Vesk12Synth.h>

namespace overview_subjects
{
namespace
{
using Snapshot::ScopedLookAndFeel;
using Area = juce::Rectangle<int>;

/** A synth model for one drawing, with the arpeggiator and the sequencer switched on. */
class ScopedSound
{
public:
    ScopedSound()
    {
        Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
        auto& synth = *Vesk12Synth::getInstance();
        synth.setParameter (155, 1, false);   // arpeggiator on
        synth.setParameter (157, 100, false); // 120 BPM
        synth.setParameter (156, 2, false);   // "UP-DOWN"
        synth.setParameter (117, 1, false);   // sequencer on
        synth.setParameter (119, 14, false);  // 16 steps
        // The longest effect names on the summary's lines.
        synth.setParameter (EffectParameterNumbers::type (0), fxVintagePitchShift, false);
        synth.setParameter (EffectParameterNumbers::type (1), fxChorusReverb, false);
    }

    ~ScopedSound() { Vesk12Synth::deleteInstance(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedSound)
};

void paintPage (juce::Graphics& g, Area area, int zoomIndex)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSound sound;
    OverviewComponent page;
    page.setBounds (area.withZeroOrigin());
    page.setVisible (true);
    if (zoomIndex >= 0)
        page.setZoomedSection (page.getSections()[(std::size_t) zoomIndex]);

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    page.paintEntireComponent (g, false);
}

void paintFooter (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSound sound;
    OverviewFooterComponent footer;
    Snapshot::paintComponent (footer, g, area);
}

const bool OverviewSubjectsRegistered = [] {
    Snapshot::add ({ "overview/large", "the overview page at 1600 x 1000: every section at full detail", 1560, 916,
                     [] (juce::Graphics& g, Area a) { paintPage (g, a, -1); } });
    Snapshot::add ({ "overview/small", "the overview page at 1024 x 700 (window size): compact sections", 984, 616,
                     [] (juce::Graphics& g, Area a) { paintPage (g, a, -1); } });
    Snapshot::add ({ "overview/zoomed", "the small overview page with the VCF section zoomed", 984, 616,
                     [] (juce::Graphics& g, Area a) { paintPage (g, a, 5); } });
    Snapshot::add ({ "overview/zoomed-matrix", "the small overview page with the modulation matrix zoomed", 984, 616,
                     [] (juce::Graphics& g, Area a) { paintPage (g, a, 10); } });
    Snapshot::add ({ "overview/footer", "the overview footer alone, 1000 x 100", 1000, 100, paintFooter });
    return true;
}();
} // namespace
} // namespace overview_subjects
