/*
 * Builds OSC 2: seven faders described by a static table of parameter numbers and caption forms, a
 * range selector and two source boxes. Placement comes from two per-level cell tables, read in the
 * same order as the controls list built in getGridLayoutForLevelOfDetail. It binds once, in its
 * constructor, and only if a synth instance exists at that moment. A level-of-detail change
 * switches the range selector's arrangement before the relayout.
 */
#include "Tabs/DCO2Section.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/SectionOptions.h"
#include "Vesk12Synth.h"

namespace
{
using Cell = SectionComponent::Cell;

// The seven faders in declaration order, the range selector, the two boxes.
constexpr int dco2ControlCount = DCO2Section::faderCount + 3;
// At level 0 the first five faders are 1-by-4 columns and the aftertouch and mod-wheel faders are
// 2-by-1 rows at (5,1) and (5,2). The range selector is 1 by 2 at (7,1) and the boxes sit at rows
// 3 and 4, giving an 8-by-5 extent.
constexpr Cell dco2LevelZeroCells[dco2ControlCount] = {
    { 0, 1, 1, 4 }, { 1, 1, 1, 4 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 }, { 4, 1, 1, 4 },
    { 5, 1, 2, 1 }, { 5, 2, 2, 1 }, { 7, 1, 1, 2 }, { 5, 3, 2, 1 }, { 5, 4, 2, 1 },
};
// At level two all faders are 2 by 9: pitch mod at column 0, aftertouch and mod wheel at 2 and 4,
// and the rest at 10 to 16. The selector and boxes stack 4 wide at column 6, giving an 18-by-10
// extent.
constexpr Cell dco2LevelTwoCells[dco2ControlCount] = {
    { 0, 1, 2, 9 }, { 10, 1, 2, 9 }, { 12, 1, 2, 9 }, { 14, 1, 2, 9 }, { 16, 1, 2, 9 },
    { 2, 1, 2, 9 }, { 4, 1, 2, 9 },  { 6, 2, 4, 2 },  { 6, 4, 4, 2 },  { 6, 6, 4, 2 },
};
} // namespace

const std::array<DCO2Section::FaderInfo, DCO2Section::faderCount>& DCO2Section::faderInfo()
{
    // Entries follow the order of the faders array: the parameter number, then the caption's long
    // and short forms.
    static const std::array<FaderInfo, faderCount> info { {
        { 29, { "PITCH MOD", "P. MOD" } },
        { 28, { "TONE MOD", "T. MOD" } },
        { 27, { "PITCH", "P." } },
        { 26, { "LEVEL", "LVL" } },
        { 33, { "NOISE", "NSE" } },
        { 30, { "AFT > LFO", "AF>LFO", "A > L" } },
        { 31, { "MOD > LFO", "MD>LFO", "M > L" } },
    } };
    return info;
}

DCO2Section::DCO2Section()
    : SectionComponent ("OSC 2")
{
    rangeSelector.setOptions (oscRangeNames());
    pitchModSourceBox.setOptions (toStringArray (oscPitchModSourceNames()));
    toneModSourceBox.setOptions (toStringArray (oscModSourceNames()));
    // These two faders lie horizontally at level 0, matching their 2-by-1 cells there.
    faders[aftertouchFader].setOrientationForLevel (Vesk12Slider::horizontal, 0);
    faders[modWheelFader].setOrientationForLevel (Vesk12Slider::horizontal, 0);

    for (auto& fader : faders)
        addAndMakeVisible (fader);
    addAndMakeVisible (rangeSelector);
    addAndMakeVisible (pitchModSourceBox);
    addAndMakeVisible (toneModSourceBox);

    followLayout (faders);
    // Applies the current level's arrangement and layout at once.
    levelOfDetailChanged();

    // No later rebinding is done here, so a section built with no synth instance keeps no
    // bindings.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        std::vector<std::shared_ptr<Binding>> made;
        bindFaders (*synth, faders, faderInfo(), made);
        made.push_back (synth->bindControl<int> (15, &rangeSelector));
        made.push_back (synth->bindControl<int> (32, &pitchModSourceBox));
        made.push_back (synth->bindControl<int> (17, &toneModSourceBox));
        bindings = std::move (made);
    }
}

DCO2Section::~DCO2Section()
{
    bindings.clear();
    // Ends the layout following that the constructor started.
    stopFollowingLayout (faders);
}

void DCO2Section::levelOfDetailChanged()
{
    // Chosen before the relayout so that the selector is laid out in its new arrangement at
    // once, even when its rectangle does not change.
    rangeSelector.arrangement = getLevelOfDetail() == 0 ? ScreenSelectorControl::buttonAbove : ScreenSelectorControl::buttonLeft;
    SectionComponent::levelOfDetailChanged();
    rangeSelector.resized();
}

TextSizingGroup<juce::Label> DCO2Section::getCaptionSizingGroup()
{
    return makeCaptionSizingGroup (faders, faderInfo());
}

TextSizingGroup<VeskButton> DCO2Section::getButtonSizingGroup()
{
    TextSizingGroup<VeskButton> group;
    group.add (&rangeSelector.getButton(), juce::StringArray { "RANGE", "RNG" });
    return group;
}

TextSizingGroup<DropDownBox> DCO2Section::getDropDownSizingGroup()
{
    TextSizingGroup<DropDownBox> group;
    group.add (&pitchModSourceBox, juce::StringArray { "P.MOD SOURCE", "P.MOD SRC" });
    group.add (&toneModSourceBox, juce::StringArray { "T.MOD SOURCE", "T.MOD SRC" });
    return group;
}

GridLayout::Size DCO2Section::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        // Level 0 and level 2 match the extents of their cell tables.
        case 0: return { 8, 5 };
        case 1: return { 10, 8 };
        case 2: return { 18, 10 };
        default: return {};
    }
}

GridLayout DCO2Section::getGridLayoutForLevelOfDetail (int level)
{
    std::vector<juce::Component*> controls;
    for (auto& fader : faders)
        controls.push_back (&fader);
    // The order here must match the cell tables: faders first, then the range selector and the two
    // boxes.
    controls.insert (controls.end(), { &rangeSelector, &pitchModSourceBox, &toneModSourceBox });
    return makeGridWithCells (level, controls, dco2LevelZeroCells, dco2LevelTwoCells, dco2ControlCount);
}
