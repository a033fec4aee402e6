/*
 * Builds the overview footer's two summary strips, arpeggiator and control sequencer, each a
 * header, a step display and read-only readouts described by a table of specs. The shared
 * constructor makes one readout per spec, gives it the range 0 to the spec's end, lets the spec's
 * configure function set up its value mapper, adds the short value texts, and binds it to its
 * parameter when a synth instance exists. At level of detail 0 the display and the readouts get
 * grid cells below the header; at other levels only the header is laid out and the rest is hidden.
 * The helpers in the anonymous namespace build mapper setups and reworded copies of name lists for
 * narrow readouts.
 */
#include "Tabs/OverviewFooterSections.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Vesk12Synth.h"

namespace
{
using Mapper = ValueMapper<unsigned char, float>;

// Arpeggiator parameters.
constexpr int arpOnParameter = 155;
constexpr int arpModeParameter = 156;
constexpr int arpClockRateParameter = 157;
constexpr int arpClockDivisionParameter = 158;
constexpr int arpKeySyncParameter = 159;
constexpr int arpGateParameter = 160;
constexpr int arpSwingParameter = 163;
constexpr int arpPatternLengthParameter = ArpeggiatorDisplay::patternLengthParameter;

// Control-sequencer parameters.
constexpr int seqOnParameter = 117;
constexpr int seqNoteLengthParameter = 118;
constexpr int seqLengthParameter = ControlSequencerDisplay::lengthParameter;
constexpr int seqSwingParameter = 120;
constexpr int seqSyncParameter = 121;
constexpr int seqSlewParameter = 122;

// Swing readouts run from 0 to swingRangeEnd and are shown shifted by this offset through
// offsetBy.
constexpr float swingOffset = 50.0f;
constexpr unsigned char swingRangeEnd = 25;

// Leaves the mapper as the readout made it, for raw 0..255 values such as Gate and Slew.
std::function<void (Mapper&)> plain()
{
    return [] (Mapper&) {};
}

// The offset is captured by value, so the function can run after this call returns, when the
// section constructor applies the spec.
std::function<void (Mapper&)> offsetBy (float offset)
{
    return [offset] (Mapper& m) { m.setOffset (offset); };
}

// Captures its own copy of the list, so the spec's function stays valid after the caller's
// temporary list is gone.
std::function<void (Mapper&)> names (std::vector<juce::String> list)
{
    return [list] (Mapper& m) { m.setValueList (list); };
}

/** The names with blanks around "&", so that a narrow readout can wrap "Key&Loop On"
    rather than shrink it below a readable size. */
std::vector<juce::String> wrappable (std::vector<juce::String> list)
{
    // Every "&" gets a blank on each side, so "Key&Loop On" becomes "Key & Loop On".
    for (auto& name : list)
        name = name.replace ("&", " & ");
    return list;
}

/** The names without their last word ("Key & Loop On" as "Key & Loop"): every one of them
    ends in the same "On", which says nothing the others do not. */
std::vector<juce::String> withoutLastWord (std::vector<juce::String> list)
{
    // Keeps the text before the last blank, without the blank; a name with no blank is returned
    // whole by JUCE's upToLastOccurrenceOf.
    for (auto& name : list)
        name = name.upToLastOccurrenceOf (" ", false, false);
    return list;
}

/** The names breakable after their hyphens ("AS-PLAYED" over two lines as "AS-" and
    "PLAYED"), for a readout too narrow for them on one line. */
std::vector<juce::String> breakableAtHyphens (std::vector<juce::String> list)
{
    // A name with no hyphen becomes empty, which the readout takes as having no shorter form.
    for (auto& name : list)
        name = name.contains ("-") ? name.replace ("-", "-\n") : juce::String();
    return list;
}

std::vector<juce::String> offOn()
{
    return { "Off", "On" };
}

// The highest index of the list, used as a readout's range end: four names give 3.
unsigned char lastIndex (const std::vector<juce::String>& list)
{
    return static_cast<unsigned char> (list.size() - 1);
}
} // namespace

// ------------------------------------------------------------------ common part
OverviewFooterSection::OverviewFooterSection (const juce::String& title, std::unique_ptr<LODComponent> stepDisplay,
                                              std::vector<FooterReadoutSpec> readoutSpecs)
    : display (std::move (stepDisplay)), specs (std::move (readoutSpecs))
{
    headerLabel.setText (title, juce::dontSendNotification);
    addAndMakeVisible (headerLabel);
    addAndMakeVisible (*display);

    for (const auto& spec : specs)
    {
        // Readouts are built in spec order, so readouts[i] always belongs to specs[i]; the binding
        // loop and the layout rely on this.
        auto readout = std::make_unique<OverviewFooterReadout>();
        readout->setTitle (spec.title);
        // The mapper is configured after the range and before the short texts and the binding, as
        // the readout requires.
        readout->setRange ((unsigned char) 0, spec.rangeEnd, (unsigned char) 0);
        spec.configure (readout->getValueMapper());
        readout->setShortValueTexts (spec.shortValueTexts);
        addAndMakeVisible (*readout);
        readouts.push_back (std::move (readout));
    }

    // Without a synth instance nothing is bound and each readout keeps the start value 0.
    if (auto* synth = Vesk12Synth::getInstance())
        for (std::size_t i = 0; i < specs.size(); ++i)
            bindings.push_back (synth->bindControl<unsigned char> (specs[i].parameter, readouts[i].get()));

    // The binding shows a value that differs from the control's first one; the others
    // still need their text once.
    for (auto& readout : readouts)
        readout->valueChanged();

    // A summary only: clicks go through to nothing, here or in the children.
    setInterceptsMouseClicks (false, false);
}

OverviewFooterSection::~OverviewFooterSection()
{
    // Cleared in the destructor body, before any member is destroyed, so no binding still points
    // at a readout while it goes.
    bindings.clear();
}

GridLayout OverviewFooterSection::getGridLayoutForLevelOfDetail (int level)
{
    // The subclass picks the grid size; the header always spans every column of row 0.
    const auto size = getSizeForLevelOfDetail (level);
    GridLayout layout (size);
    layout.add (headerLabel, 0, 0, size.columns, 1, headerCellInset);

    if (level == 0)
    {
        // With the arpeggiator's 11 x 3 grid at level 0, the display takes columns 0..2 of rows
        // 1..2, and readouts two columns wide start at columns 3, 5, 7 and 9, which fills columns
        // 3..10.
        layout.add (*display, 0, 1, displayColumns, displayRows, contentCellInset);
        for (std::size_t i = 0; i < readouts.size(); ++i)
            layout.add (*readouts[i], specs[i].column, specs[i].row, readoutColumns, 1, contentCellInset);
    }

    return layout;
}

void OverviewFooterSection::levelOfDetailChanged()
{
    // The display and the readouts are laid out at level 0 only; elsewhere they would stay
    // where the last compact layout left them.
    const bool compact = getLevelOfDetail() == 0;
    display->setVisible (compact);
    for (auto& readout : readouts)
        readout->setVisible (compact);
    // Lays the children out again for the new level.
    resized();
}

// ------------------------------------------------------------------ arpeggiator
ArpeggiatorSection::ArpeggiatorSection()
    : OverviewFooterSection ("ARPEGGIATOR", std::make_unique<ArpeggiatorDisplay>(),
                             {
                                 { "Arp", arpOnParameter, 1, names (offOn()), 3, 1 },
                                 { "BPM", arpClockRateParameter, 255,
                                   [] (Mapper& m) { m.setCustomFormatter ([] (unsigned char v, float) { return clockRateText (v); }); },
                                   5, 1 },
                                 { "Swing", arpSwingParameter, swingRangeEnd, offsetBy (swingOffset), 7, 1 },
                                 { "Steps", arpPatternLengthParameter, 31, offsetBy (1.0f), 9, 1 },
                                 { "Key Sync", arpKeySyncParameter, 1, names (offOn()), 3, 2 },
                                 { "Gate", arpGateParameter, 255, plain(), 5, 2 },
                                 { "Mode", arpModeParameter, lastIndex (arpModeNames()), names (arpModeNames()), 7, 2,
                                   breakableAtHyphens (arpModeNames()) },
                                 { "Clock", arpClockDivisionParameter, lastIndex (arpClockDivisionNames()),
                                   names (arpClockDivisionNames()), 9, 2 },
                             })
{
}

ArpeggiatorSection::~ArpeggiatorSection() = default;

// Eleven columns at level 0 hold the display plus four two-column readouts per row; every other
// level is 9 x 5.
GridLayout::Size ArpeggiatorSection::getSizeForLevelOfDetail (int level) const
{
    return level == 0 ? GridLayout::Size { 11, 3 } : GridLayout::Size { 9, 5 };
}

// ------------------------------------------------------------------ control sequencer
ControlSequencerSection::ControlSequencerSection()
    : OverviewFooterSection ("CONTROL SEQUENCER", std::make_unique<ControlSequencerDisplay>(),
                             {
                                 { "Seq", seqOnParameter, 1, names (offOn()), 3, 1 },
                                 { "Note\nLnth", seqNoteLengthParameter, lastIndex (clockDivisionNames()),
                                   names (clockDivisionNames()), 5, 1 },
                                 { "Step", seqLengthParameter, 32, offsetBy ((float) ControlSequencerDisplay::shortestLength), 7, 1 },
                                 { "Slew", seqSlewParameter, 255, plain(), 3, 2 },
                                 { "Key\nLoop", seqSyncParameter, lastIndex (ctrlSeqSyncNames()), names (wrappable (ctrlSeqSyncNames())), 5, 2,
                                   withoutLastWord (wrappable (ctrlSeqSyncNames())) },
                                 { "Swing", seqSwingParameter, swingRangeEnd, offsetBy (swingOffset), 7, 2 },
                             })
{
}

ControlSequencerSection::~ControlSequencerSection() = default;

// Level 0 falls to the default, 9 x 3: the display's three columns plus three two-column readouts
// per row.
GridLayout::Size ControlSequencerSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 1:  return { 14, 8 };
        case 2:  return { 9, 5 };
        default: return { 9, 3 };
    }
}
