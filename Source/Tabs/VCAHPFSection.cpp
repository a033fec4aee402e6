/*
 * Builds the "VCA / HPF" panel: five faders, a bass boost button and a VCA mode selector, each
 * bound to a synth parameter once in the constructor and released in the destructor. faderInfo()
 * feeds both the binding and the caption sizing, and the two cell tables place the controls for
 * the grid layouts.
 */
#include "Tabs/VCAHPFSection.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Vesk12Synth.h"

namespace
{
using Cell = SectionComponent::Cell;

// Level, envelope depth, velocity, pan spread and high-pass faders (left to right), then
// the bass boost button and the VCA mode selector.
constexpr int vcaHpfControlCount = 7;
// Each cell is (column, row, columns, rows), indexed by the control list in
// getGridLayoutForLevelOfDetail, not by the Fader enum. Bass boost takes row 1 of column 5, with
// the mode selector in rows 2 and 3 below it.
constexpr Cell vcaHpfLevelZeroCells[vcaHpfControlCount] = {
    { 0, 1, 1, 4 }, { 1, 1, 1, 4 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 }, { 4, 1, 1, 4 }, { 5, 1, 1, 1 }, { 5, 2, 1, 2 },
};
constexpr Cell vcaHpfLevelTwoCells[vcaHpfControlCount] = {
    { 0, 1, 2, 9 }, { 2, 1, 2, 9 }, { 4, 1, 2, 9 }, { 6, 1, 2, 9 }, { 8, 1, 2, 9 }, { 10, 1, 2, 2 }, { 10, 3, 2, 4 },
};
} // namespace

const std::array<VCAHPFSection::FaderInfo, VCAHPFSection::faderCount>& VCAHPFSection::faderInfo()
{
    // Entries follow the Fader enum, so pan spread is second here although it is the fourth fader
    // on screen.
    static const std::array<FaderInfo, faderCount> info { {
        { 80, { "LEVEL", "LVL" } },
        { 83, { "PAN SPREAD", "PAN SPRD" } },
        { 81, { "ENV DEPTH", "ENV DPTH" } },
        { 82, { "VEL> SENS" } },
        { 40, { "HPF FREQ", "HPF FRQ", "HPF" } },
    } };
    return info;
}

VCAHPFSection::VCAHPFSection()
    : SectionComponent ("VCA / HPF")
{
    vcaModeSelector.arrangement = ReadoutSelectorControl::buttonAbove;
    vcaModeSelector.setOptions (vcaModeNames(), { "Transp", "Ballsy" });
    faders[panSpreadFader].getValueMapper().setOffset (panSpreadOffset);

    for (auto& fader : faders)
        addAndMakeVisible (fader);
    addAndMakeVisible (bassBoostButton);
    addAndMakeVisible (vcaModeSelector);

    followLayout (faders);

    // Without a synth instance the controls are shown unbound. Bindings collect locally and reach
    // the member in one move.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        std::vector<std::shared_ptr<Binding>> made;
        bindFaders (*synth, faders, faderInfo(), made);
        made.push_back (synth->bindButton (bassBoostParameter, &bassBoostButton));
        made.push_back (synth->bindControl<int> (vcaModeParameter, &vcaModeSelector));
        bindings = std::move (made);
    }
}

VCAHPFSection::~VCAHPFSection()
{
    // The bindings go while their controls still exist; then the constructor's followLayout is
    // undone.
    bindings.clear();
    stopFollowingLayout (faders);
}

TextSizingGroup<juce::Label> VCAHPFSection::getCaptionSizingGroup()
{
    return makeCaptionSizingGroup (faders, faderInfo());
}

TextSizingGroup<VeskButton> VCAHPFSection::getButtonSizingGroup()
{
    TextSizingGroup<VeskButton> group;
    group.add (&bassBoostButton, juce::StringArray { "BASS BOOST", "BASS BST", "BSS BST" });
    group.add (&vcaModeSelector.getButton(), juce::StringArray { "VCA MODE", "MODE" });
    return group;
}

GridLayout::Size VCAHPFSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 0: return { 6, 5 };
        case 1: return { 6, 8 };
        case 2: return { 12, 10 };
        default: return {};
    }
}

GridLayout VCAHPFSection::getGridLayoutForLevelOfDetail (int level)
{
    // Listed in on-screen order to match the cell tables; reordering this list moves controls
    // between cells.
    const std::vector<juce::Component*> controls { &faders[levelFader],    &faders[envelopeDepthFader],
                                                   &faders[velocityFader], &faders[panSpreadFader],
                                                   &faders[highPassFader], &bassBoostButton,
                                                   &vcaModeSelector };
    auto layout = makeGridWithCells (level, controls, vcaHpfLevelZeroCells, vcaHpfLevelTwoCells, vcaHpfControlCount);
    if (level == 0)
        setPadding (layout, { &bassBoostButton, &vcaModeSelector }, compactButtonPadding);
    return layout;
}
