/*
 * Builds the portamento section: ten faders and four drop-down boxes, each tied to a synth
 * parameter by number. Tables indexed by PortamentoSection::Fader and by box index hold the
 * parameters, the caption and title texts, and the grid cells for levels 0 and 2. The constructor
 * sets options, orientations and value mappings. Each call of parentHierarchyChanged replaces the
 * whole set of bindings. The poly mode box asks this section for its popup row heights, which hide
 * modes the connected model lacks, and a connected-hardware change closes that popup.
 */
#include "Tabs/PortamentoSection.h"

#include "AppConstants.h"
#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "ProgramData.h"
#include "Tabs/SectionOptions.h"
#include "Vesk12Synth.h"

namespace
{
using Cell = SectionComponent::Cell;

// Captions run longest first, up to three; entries left out of an initializer are null, and
// getCaptionSizingGroup skips them.
struct FaderInfo
{
    int parameter;
    const char* captions[3];
};

// In the order of PortamentoSection::Fader.
const FaderInfo faderInfo[PortamentoSection::faderCount] = {
    { 34, { "TIME" } },
    { 331, { "GLOBAL TUNE", "GLB TUNE", "GLB TN" } },
    { 87, { "UNISON DETUNE", "UNI DET" } },
    { 241, { "TRANSPOSE", "TRANS", "TRNS" } },
    { 36, { "P, BEND+" } },
    { 37, { "P, BEND-" } },
    { 91, { "PORTA> OSC BAL", "PORTA BAL" } },
    { 88, { "OSC DRIFT", "OSC DRFT" } },
    { 89, { "PARAM DRIFT", "PRM DRFT" } },
    { 90, { "DRIFT RATE", "DRFT RATE" } },
};

// With the linear mapping the constructor sets, 128, the middle of 80..176, reads as 0 on the
// -48..48 scale.
constexpr unsigned char transposeNeutral = 128;
// Indexed like boxes, so boxParameters[b] is bound to boxes[b].
constexpr int boxParameters[PortamentoSection::boxCount] = { 35, 85, 84, 86 };
const char* const boxTitles[PortamentoSection::boxCount] = { "PORTA MODE", "POLY MODE", "NOTE PRIORITY", "ENV TRIGGER" };
const juce::StringArray boxTitleTexts[PortamentoSection::boxCount] = {
    { "PORTA MODE", "PRT MODE" },
    { "POLY MODE", "PLY MODE" },
    { "NOTE PRIORITY", "NOTE PRTY", "NTE PRI" },
    { "TRIGGER MODE", "TRIG MODE", "TRIG MD" },
};

// Faders in the order of PortamentoSection::Fader, then the four boxes.
constexpr int portamentoControlCount = PortamentoSection::faderCount + PortamentoSection::boxCount;
// Faders in Fader order, then the boxes, matching the order of the controls vector in
// getGridLayoutForLevelOfDetail.
constexpr Cell portamentoLevelZeroCells[portamentoControlCount] = {
    { 0, 1, 1, 4 }, { 1, 1, 1, 4 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 }, { 6, 1, 2, 1 }, { 6, 2, 2, 1 }, { 6, 3, 2, 1 },
    { 6, 4, 2, 1 }, { 8, 1, 1, 4 }, { 9, 1, 1, 4 }, { 4, 1, 2, 1 }, { 4, 2, 2, 1 }, { 4, 3, 2, 1 }, { 4, 4, 2, 1 },
};
// Cells of the 24 x 10 level-2 grid, in the same control order.
constexpr Cell portamentoLevelTwoCells[portamentoControlCount] = {
    { 0, 1, 2, 9 },  { 2, 1, 2, 9 },  { 4, 1, 2, 9 },  { 6, 1, 2, 9 },  { 8, 1, 2, 9 },  { 10, 1, 2, 9 }, { 16, 1, 2, 9 },
    { 12, 1, 2, 9 }, { 14, 1, 2, 9 }, { 18, 1, 2, 9 }, { 20, 1, 4, 2 }, { 20, 3, 4, 2 }, { 20, 5, 4, 2 }, { 20, 7, 4, 2 },
};

// The order the faders are added and bound in: 1, 2, 3, 4, 9, 10, 12, 13, 11, 14.
constexpr PortamentoSection::Fader faderOrder[PortamentoSection::faderCount] = {
    PortamentoSection::timeFader,     PortamentoSection::globalTuneFader, PortamentoSection::unisonDetuneFader,
    PortamentoSection::transposeFader, PortamentoSection::bendUpFader,    PortamentoSection::bendDownFader,
    PortamentoSection::oscDriftFader, PortamentoSection::paramDriftFader, PortamentoSection::balanceFader,
    PortamentoSection::driftRateFader,
};
} // namespace

// Any index outside 0..faderCount-1 gives -1.
int PortamentoSection::faderParameter (int index) noexcept
{
    return index >= 0 && index < faderCount ? faderInfo[index].parameter : -1;
}

int PortamentoSection::boxParameter (int index) noexcept
{
    return index >= 0 && index < boxCount ? boxParameters[index] : -1;
}

PortamentoSection::PortamentoSection()
    : SectionComponent ("PORTAMENTO")
{
    // The listener is registered only when an instance exists now; the destructor removes it from
    // whatever instance exists then.
    if (auto* synth = Vesk12Synth::getInstance())
        synth->addActionListener (this);

    // Options follow each name list's order, so an option's index is the parameter value.
    boxes[portaModeBox].setOptions (toStringArray (portamentoModeNames()));
    boxes[polyModeBox].setOptions (toStringArray (polyModeNames()));
    boxes[notePriorityBox].setOptions (toStringArray (notePriorityNames()));
    boxes[triggerModeBox].setOptions (toStringArray (envelopeTriggerModeNames()));

    // These four are the faders whose level-0 cells are two columns wide and one row high.
    for (auto f : { bendUpFader, bendDownFader, balanceFader, oscDriftFader })
        faders[f].setOrientationForLevel (Vesk12Slider::horizontal, 0);
    // With this delegate the poly mode box asks popupRowHeight for the height of each option row.
    boxes[polyModeBox].setLayoutDelegate (this);

    for (auto f : faderOrder)
        addAndMakeVisible (faders[f]);
    for (auto& box : boxes)
        addAndMakeVisible (box);

    using Mapper = ValueMapper<unsigned char, float>;
    // With the offset, a stored 128 reads as 0.
    faders[globalTuneFader].getValueMapper().setOffset (-128.0f);
    faders[transposeFader].setRange (80, 176, 0);
    // A control starts at 0 whatever its range; until the first binding brings the
    // program's value the fader shows no transposition instead of a value below its range.
    faders[transposeFader].setValue (transposeNeutral, juce::dontSendNotification);
    faders[transposeFader].getValueMapper().setMode (Mapper::linearMode);
    faders[transposeFader].getValueMapper().setRange (-48.0f, 48.0f);
    // Bend up spans 0..48 shown shifted by -24.
    faders[bendUpFader].setRange (0, 48, 0);
    faders[bendUpFader].getValueMapper().setOffset (-24.0f);
    faders[bendDownFader].setRange (0, 48, 0);
    // The reversed range makes bend down read 24 at 0 and -24 at 48.
    faders[bendDownFader].getValueMapper().setMode (Mapper::linearMode);
    faders[bendDownFader].getValueMapper().setRange (24.0f, -24.0f);
    faders[balanceFader].getValueMapper().setMode (Mapper::linearMode);
    faders[balanceFader].getValueMapper().setRange (-128.0f, 127.0f);

    // Paired with stopFollowingLayout in the destructor.
    followLayout (faders);
    for (auto& fader : faders)
        fader.valueChanged(); // the read-out follows the mapping set above
}

PortamentoSection::~PortamentoSection()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->removeActionListener (this);
    // The bindings go first, before the delegate is unset and before the faders and boxes are
    // destroyed.
    bindings.clear();
    boxes[polyModeBox].setLayoutDelegate (nullptr);
    stopFollowingLayout (faders);
}

void PortamentoSection::parentHierarchyChanged()
{
    SectionComponent::parentHierarchyChanged();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // Built in a local vector and moved in at the end, so the previous bindings are replaced in
    // one step; creation order is the first four faders of faderOrder, the four boxes, then the
    // remaining six faders.
    std::vector<std::shared_ptr<Binding>> made;
    for (int i = 0; i < 4; ++i)
        made.push_back (synth->bindControl<unsigned char> (faderInfo[faderOrder[i]].parameter, &faders[faderOrder[i]]));
    for (int b = 0; b < boxCount; ++b)
        made.push_back (synth->bindControl<int> (boxParameters[b], &boxes[static_cast<std::size_t> (b)]));
    for (int i = 4; i < faderCount; ++i)
        made.push_back (synth->bindControl<unsigned char> (faderInfo[faderOrder[i]].parameter, &faders[faderOrder[i]]));
    bindings = std::move (made);
}

int PortamentoSection::popupRowHeight (DropDownBox& box, std::uint64_t optionIndex)
{
    // Every row of the other boxes keeps its full height.
    if (&box != &boxes[polyModeBox])
        return rowHeight;

    // Until the instrument has said which model it is, every mode stays on offer: an empty
    // list would leave nothing to pick.
    if (getConnectedModelIndex() == kUnknownModelIndex)
        return rowHeight;

    // A height of 0 hides the row of a mode the connected model does not offer.
    return isPolyModeAvailable (static_cast<int> (optionIndex)) ? rowHeight : 0;
}

void PortamentoSection::actionListenerCallback (const juce::String& message)
{
    // Closes the poly mode popup, since which rows it hides depends on the connected model.
    if (message == ConnectedHardwareChangedMessageID)
        boxes[polyModeBox].closePopup();
}

TextSizingGroup<DropDownBox> PortamentoSection::getDropDownSizingGroup()
{
    TextSizingGroup<DropDownBox> group;
    for (int b = 0; b < boxCount; ++b)
    {
        auto& box = boxes[static_cast<std::size_t> (b)];
        // Building the group also gives each box its title.
        box.setTitle (boxTitles[b]);
        group.add (&box, boxTitleTexts[b]);
    }
    return group;
}

TextSizingGroup<juce::Label> PortamentoSection::getCaptionSizingGroup()
{
    TextSizingGroup<juce::Label> group;
    // Null captions are skipped, so "TIME" contributes one text and "GLOBAL TUNE" three.
    for (auto f : faderOrder)
    {
        juce::StringArray texts;
        for (const auto* text : faderInfo[f].captions)
            if (text != nullptr)
                texts.add (text);
        group.add (faders[f].getTitleLabel().get(), texts);
    }
    return group;
}

GridLayout::Size PortamentoSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        // Any other level gets a default-constructed size.
        case 0: return { 10, 5 };
        case 1: return { 14, 8 };
        case 2: return { 24, 10 };
        default: return {};
    }
}

GridLayout PortamentoSection::getGridLayoutForLevelOfDetail (int level)
{
    // Faders go in Fader order, not faderOrder, because the cell tables list them that way.
    std::vector<juce::Component*> controls;
    for (auto& fader : faders)
        controls.push_back (&fader);
    for (auto& box : boxes)
        controls.push_back (&box);
    return makeGridWithCells (level, controls, portamentoLevelZeroCells, portamentoLevelTwoCells, portamentoControlCount);
}
