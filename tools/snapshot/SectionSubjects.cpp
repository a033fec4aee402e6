// Snapshot subjects of the voice sections at levels 0 and 2, on the page's tile as the
// overview shows them, with their text-sizing groups fitted as the page fits them.
#include "SnapshotSubjects.h"

#include <Tabs/DCO1Section.h>
#include <Tabs/DCO2Section.h>
#include <Tabs/EnvelopeSection.h>
#include <Tabs/ModMatrixSection.h>
#include <Tabs/PortamentoSection.h>
#include <Tabs/LFOSection.h>
#include <Tabs/SectionComponent.h>
#include <Tabs/VCAHPFSection.h>
#include <Tabs/VCFSection.h>

#include <functional>
#include <memory>

namespace
{
using Area = juce::Rectangle<int>;

/** Pixels of one grid cell in the sheets. */
constexpr int cellPixels = 48;
// Blank border in pixels on every side of a subject: addSection adds 2 * margin to each image
// dimension and paintSection shifts the origin by margin. For example, VCF at level 0 is 9 * 48 +
// 20 = 452 pixels wide.
constexpr int margin = 10;

/** Lays the section out at its level's grid size, fits its groups as the overview page does,
    and paints it (and its children) at the area's top left. */
template <typename Section>
void paintSection (juce::Graphics& g, Area area, int level, const std::function<void (Section&)>& fitGroups)
{
    // Declared before the section, so it outlives the section, which is destroyed first when the
    // function returns.
    Snapshot::ScopedLookAndFeel lookAndFeel;
    // The tile covers the whole area, margins included, before anything is drawn over it.
    Snapshot::fillWithTile (g, area);

    Section section;
    // The level is set before its size is asked for, so the size and the layout both come from the
    // same level.
    section.setLevelOfDetail (level);
    const auto size = section.getSizeForLevelOfDetail (level);
    // The section sizes itself from its own grid counts. The counts given to addSection only size
    // the image, so the two must agree. For example, VCF at level 2 is 18 x 10 cells, which is 864
    // x 480 pixels.
    section.setBounds (0, 0, size.columns * cellPixels, size.rows * cellPixels);
    section.setVisible (true);

    // Titles are fitted for every section, and then the section-specific groups are fitted through
    // fitGroups.
    auto titles = section.getTitleSizingGroup();
    titles.fitText (0, 16, 40);
    fitGroups (section);

    // Restores the graphics origin when the function returns, after the paint below.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition() + juce::Point<int> (margin, margin));
    // In JUCE, false for ignoreAlphaLevel means the section's alpha is honoured while painting.
    section.paintEntireComponent (g, false);
}

// The default fit for addSection: captions and buttons, with no drop-down group.
template <typename Section>
void fitCaptionsAndButtons (Section& section)
{
    auto captions = section.getCaptionSizingGroup();
    captions.fitText (0, 16, 40);
    auto buttons = section.getButtonSizingGroup();
    buttons.fitText (0, 16, 40);
}

// Used for both oscillator sections, which also have drop-down boxes to fit.
template <typename Section>
void fitAllGroups (Section& section)
{
    fitCaptionsAndButtons (section);
    auto boxes = section.getDropDownSizingGroup();
    boxes.fitText (0, 16, 40);
}

/** An envelope with every stage visible, as a program might hold it. */
template <typename Section>
void fitEnvelope (Section& section)
{
    // The graph controls and the stage displays below get the same numbers, so the graph and the
    // sliders agree. Every value fits in unsigned char.
    const std::pair<int, int> values[] = { { EnvelopeGraph::attackTimeId, 60 },   { EnvelopeGraph::decayTimeId, 90 },
                                           { EnvelopeGraph::sustainLevelId, 160 }, { EnvelopeGraph::releaseTimeId, 120 },
                                           { EnvelopeGraph::attackCurveId, 100 },  { EnvelopeGraph::decayCurveId, 40 },
                                           { EnvelopeGraph::sustainCurveId, 128 }, { EnvelopeGraph::releaseCurveId, 60 } };
    for (const auto& [id, value] : values)
        section.getGraph().getControl (id).setValue (static_cast<unsigned char> (value), juce::dontSendNotification);
    // Indexed by stage, so these two arrays hold four entries and cover stageCount only while it
    // is at most four.
    const int stageValues[] = { 60, 90, 160, 120 }, curveValues[] = { 100, 40, 128, 60 };
    for (int s = 0; s < EnvelopeSection::stageCount; ++s)
    {
        section.getDisplay (s).getValueSlider().setValue (static_cast<unsigned char> (stageValues[s]), juce::dontSendNotification);
        section.getDisplay (s).getCurveSlider().setValue (static_cast<unsigned char> (curveValues[s]), juce::dontSendNotification);
    }
    // Envelopes fit captions and drop-downs but not buttons.
    auto captions = section.getCaptionSizingGroup();
    captions.fitText (0, 16, 40);
    auto boxes = section.getDropDownSizingGroup();
    boxes.fitText (0, 16, 40);
}

// The same groups as an envelope, without setting any values.
void fitPortamento (PortamentoSection& section)
{
    auto captions = section.getCaptionSizingGroup();
    captions.fitText (0, 16, 40);
    auto boxes = section.getDropDownSizingGroup();
    boxes.fitText (0, 16, 40);
}

void fitMatrix (ModMatrixSection& section)
{
    for (int slot = 0; slot < ModMatrixSection::slotCount; ++slot)
    {
        // The hue steps by one eighth per slot, so slot 3 gets hue 0.375.
        section.getItem (slot).setTint (juce::Colour::fromHSV (static_cast<float> (slot) / 8.0f, 0.6f, 0.9f, 1.0f));
        section.getItem (slot).getSourceBox().setValue (slot + 1, juce::dontSendNotification);
        section.getItem (slot).getDestinationBox().setValue (slot + 2, juce::dontSendNotification);
        // Source is slot + 1, destination is slot + 2, and amount is 40 + 25 * slot, so slot 0
        // gets 40 and slot 8 gets 240. This stays within unsigned char up to slot 8.
        section.getItem (slot).getAmountFader().setValue (static_cast<unsigned char> (40 + 25 * slot), juce::dontSendNotification);
    }
    auto boxes = section.getDropDownSizingGroup();
    boxes.fitText (0, 16, 40);
}

// Registers two subjects per section, one for level 0 and one for level 2, named for example
// "section/vcf/0" and "section/vcf/2".
template <typename Section>
void addSection (const juce::String& name, const juce::String& description, int columns0, int rows0, int columns2, int rows2,
                 void (*fit) (Section&) = fitCaptionsAndButtons<Section>)
{
    for (const int level : { 0, 2 })
    {
        // For example, VCF at level 0 is 9 * 48 + 2 * 10 = 452 wide and 5 * 48 + 20 = 260 high.
        const int w = (level == 0 ? columns0 : columns2) * cellPixels + 2 * margin;
        const int h = (level == 0 ? rows0 : rows2) * cellPixels + 2 * margin;
        Snapshot::add ({ "section/" + name + "/" + juce::String (level), description + " at level " + juce::String (level), w, h,
                         [level, fit] (juce::Graphics& g, Area area) {
                             paintSection<Section> (g, area, level, fit);
                         } });
    }
}

// Runs during static initialization to register every section. The bool exists only to force this
// call.
const bool SectionSubjectsRegistered = [] {
    addSection<VCFSection> ("vcf", "the VCF section", 9, 5, 18, 10);
    addSection<VCAHPFSection> ("vca-hpf", "the VCA / HPF section", 6, 5, 12, 10);
    addSection<DCO1Section> ("osc1", "the OSC 1 section", 6, 5, 12, 11, fitAllGroups<DCO1Section>);
    addSection<DCO2Section> ("osc2", "the OSC 2 section", 8, 5, 18, 10, fitAllGroups<DCO2Section>);
    addSection<LFO1Section> ("lfo1", "the LFO 1 section", 6, 5, 12, 12);
    addSection<LFO2Section> ("lfo2", "the LFO 2 section", 6, 5, 12, 12);
    addSection<VCAEnvelopeSection> ("vca-envelope", "the VCA envelope section", 6, 5, 12, 13, fitEnvelope<VCAEnvelopeSection>);
    addSection<VCFEnvelopeSection> ("vcf-envelope", "the VCF envelope section", 6, 5, 12, 13, fitEnvelope<VCFEnvelopeSection>);
    addSection<ModEnvelopeSection> ("mod-envelope", "the MOD envelope section", 6, 5, 12, 13, fitEnvelope<ModEnvelopeSection>);
    addSection<PortamentoSection> ("portamento", "the PORTAMENTO section", 10, 5, 24, 10, fitPortamento);
    addSection<ModMatrixSection> ("mod-matrix", "the MODULATION MATRIX section", 8, 5, 16, 17, fitMatrix);
    return true;
}();
} // namespace
