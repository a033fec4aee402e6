/*
 * Builds the "VCF" panel: nine faders, the 2-pole and invert buttons and the LFO selector, bound
 * to synth parameters once in the constructor and released in the destructor. The fader array,
 * faderInfo() and the cell tables share one order, so fader i takes info entry i and cell i.
 */
#include "Tabs/VCFSection.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Vesk12Synth.h"

namespace
{
/** (column, row, columns, rows) of one control. */
using Cell = SectionComponent::Cell;

// Faders 1-9, then the 2-pole button, the invert button and the LFO selector.
constexpr int controlCount = VCFSection::faderCount + 3;
// The shorter faders (second, fifth, seventh and eighth) end at row 3, leaving row 4 for the
// 2-pole button, the invert button and the LFO selector, which spans columns 6 and 7.
constexpr Cell levelZeroCells[controlCount] = {
    { 0, 1, 1, 4 }, { 1, 1, 1, 3 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 }, { 4, 1, 1, 3 }, { 5, 1, 1, 4 },
    { 6, 1, 1, 3 }, { 7, 1, 1, 3 }, { 8, 1, 1, 4 }, { 1, 4, 1, 1 }, { 4, 4, 1, 1 }, { 6, 4, 2, 1 },
};
// Here the shorter faders start at row 3 instead, and the three buttons sit above them in rows 1
// and 2.
constexpr Cell levelTwoCells[controlCount] = {
    { 0, 1, 2, 9 },  { 2, 3, 2, 7 },  { 4, 1, 2, 9 },  { 6, 1, 2, 9 },  { 8, 3, 2, 7 },  { 10, 1, 2, 9 },
    { 12, 3, 2, 7 }, { 14, 3, 2, 7 }, { 16, 1, 2, 9 }, { 2, 1, 2, 2 },  { 8, 1, 2, 2 },  { 12, 1, 4, 2 },
};
} // namespace

const std::array<VCFSection::FaderInfo, VCFSection::faderCount>& VCFSection::faderInfo()
{
    static const std::array<FaderInfo, faderCount> info { {
        { 39, { "FREQ", "FRQ" } },
        { 44, { "P.BEND FREQ", "PBND FREQ" } },
        { 41, { "RES" } },
        { 42, { "ENV" } },
        { 43, { "VEL> SENS" } },
        { 45, { "LFO" } },
        { 47, { "AFT> LFO" } },
        { 48, { "MOD> LFO" } },
        { 49, { "KEYBOARD", "KYBD" } },
    } };
    return info;
}

VCFSection::VCFSection()
    : SectionComponent ("VCF")
{
    for (auto& fader : faders)
        addAndMakeVisible (fader);

    twoPoleButton.setButtonText ("2\nPOLE");
    invertButton.setButtonText ("INV");
    // The switch reads "on" while the filter is not inverted (parameter 50 at 0).
    invertButton.setInvert (true);
    lfoSelector.setButtonText ("LFO");
    lfoSelector.setOptions (vcfLfoSelectNames());
    addAndMakeVisible (twoPoleButton);
    addAndMakeVisible (invertButton);
    addAndMakeVisible (lfoSelector);

    followLayout (faders);

    // With no synth instance the controls stay unbound and bindings stays empty.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        std::vector<std::shared_ptr<Binding>> made;
        bindFaders (*synth, faders, faderInfo(), made);
        made.push_back (synth->bindButton (twoPoleParameter, &twoPoleButton));
        made.push_back (synth->bindButton (invertParameter, &invertButton));
        made.push_back (synth->bindControl<int> (lfoSelectParameter, &lfoSelector));
        bindings = std::move (made);
    }
}

VCFSection::~VCFSection()
{
    // The bindings go first, while their controls still exist.
    bindings.clear();
    stopFollowingLayout (faders);
}

TextSizingGroup<VeskButton> VCFSection::getButtonSizingGroup()
{
    TextSizingGroup<VeskButton> group;
    group.add (&twoPoleButton, "2 POLE");
    group.add (&invertButton, juce::StringArray { "INVERSE", "INV" });
    group.add (&lfoSelector.getButton(), "LFO");
    return group;
}

TextSizingGroup<juce::Label> VCFSection::getCaptionSizingGroup()
{
    return makeCaptionSizingGroup (faders, faderInfo());
}

GridLayout::Size VCFSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        // Each size covers its table's cells: level 0 reaches column 8 and row 4, and level 2
        // reaches column 17 and row 9. Any other level gets a default-constructed size.
        case 0: return { 9, 5 };
        case 1: return { 14, 8 };
        case 2: return { 18, 10 };
        default: return {};
    }
}

GridLayout VCFSection::getGridLayoutForLevelOfDetail (int level)
{
    std::vector<juce::Component*> controls;
    for (auto& fader : faders)
        controls.push_back (&fader);
    // The three other controls follow the faders, in the order of the last three cells.
    controls.insert (controls.end(), { &twoPoleButton, &invertButton, &lfoSelector });
    return makeGridWithCells (level, controls, levelZeroCells, levelTwoCells, controlCount);
}
