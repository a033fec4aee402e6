/*
 * Builds the control sequencer page. The constructor sets up the title, step display, on/off
 * button, slew fader and four option boxes, and places them once on a 24 by 16 grid. resized
 * derives a cell size from the bounds and lays that grid out centred in them. The synth bindings
 * are rebuilt on each parent change, only when a synth instance exists, and are cleared in the
 * destructor before the controls they point at are destroyed.
 */
#include "Tabs/ControlSequencerComponent.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

ControlSequencerComponent::ControlSequencerComponent()
    : backgroundTile (PageParts::backgroundTile())
{
    setTitle ("Control Sequencer");
    titleLabel.setText (getTitle(), juce::dontSendNotification);
    setOpaque (true);

    stepDisplay.setLevelOfDetail (2);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (stepDisplay);

    onButton.setButtonText ("On/Off");
    addAndMakeVisible (onButton);

    constexpr int detailed = 2;
    slewFader.setTitleLabelText ("Slew");
    slewFader.setLevelOfDetail (detailed);
    slewFader.setValueLabelPlacement (Vesk12Slider::placeRight);
    slewFader.setOrientationForLevel (Vesk12Slider::horizontal, detailed);
    slewFader.setValueLabelSizeFactor (slewReadoutFactor, detailed, Vesk12Slider::horizontal);
    // Lying across half-height cells, the fader's usual caption share (0.3) leaves "Slew" a
    // few pixels: give it a whole half cell so that it stays readable in a small window.
    slewFader.setTitleLabelSizeFactor (slewCaptionFactor, detailed, Vesk12Slider::horizontal);
    addAndMakeVisible (slewFader);

    lengthBox.setOptions (PageParts::optionsOf (numberNames (2, 32, 1)));
    swingBox.setOptions (PageParts::optionsOf (numberNames (50, 75, 1)));
    clockBox.setOptions (PageParts::optionsOf (clockDivisionNames()));
    keyLoopBox.setOptions (PageParts::optionsOf (ctrlSeqSyncNames()));
    lengthBox.setTitle ("Length");
    swingBox.setTitle ("Swing");
    clockBox.setTitle ("Clock");
    keyLoopBox.setTitle ("Key Loop");
    for (auto* box : { &lengthBox, &swingBox, &clockBox, &keyLoopBox })
        addAndMakeVisible (box);

    grid = GridLayout (columns, rows);
    // Arguments read as component, column, row, width, height, padding. The title fills row 0 and
    // the step display rows 1 to 11. The bottom four rows hold the on button in columns 0 to 3,
    // clock and key loop in 4 to 7, length and swing in 8 to 11, and slew in 16 to 23, so columns
    // 12 to 15 stay empty.
    grid.add (titleLabel, 0, 0, 24, 1, cellPadding,
              stepDisplay, 0, 1, 24, 11, cellPadding,
              onButton, 0, 12, 4, 2, cellPadding,
              lengthBox, 8, 12, 4, 2, cellPadding,
              swingBox, 8, 14, 4, 2, cellPadding,
              clockBox, 4, 12, 4, 2, cellPadding,
              keyLoopBox, 4, 14, 4, 2, cellPadding,
              slewFader, 16, 12, 8, 2, cellPadding);
}

ControlSequencerComponent::~ControlSequencerComponent()
{
    // Released here, before any member control is destroyed, so no binding is left pointing at a
    // control that is already gone.
    bindings.clear();
}

void ControlSequencerComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, backgroundTile);
}

void ControlSequencerComponent::resized()
{
    const auto cell = grid.getCellSize (getLocalBounds());
    // The grid's full size at that cell size; centring it in the local bounds splits any leftover
    // width or height evenly on both sides.
    const auto total = grid.getTotalSize (cell);

    // The slew fader lies across two cells: its read-out follows half a cell.
    slewFader.setCellSize (cell.getWidth() / 2, cell.getHeight() / 2);
    grid.layoutComponents (centreInRect (total.getWidth(), total.getHeight(), getLocalBounds()));
    // Run after the layout so the title's font is fitted to its new bounds.
    titleLabel.fitGrownFont();
}

void ControlSequencerComponent::parentHierarchyChanged()
{
    // Cleared first so a page taken out of its window, or one with no synth instance, holds no
    // bindings, and a re-parented page never keeps its old set beside a new one.
    bindings.clear();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // One binding per control, to parameters 117 to 122. The slew fader is bound as unsigned char
    // and the four boxes as int.
    bindings = { synth->bindButton (onParameter, &onButton),
                 synth->bindControl<unsigned char> (slewParameter, &slewFader),
                 synth->bindControl<int> (lengthParameter, &lengthBox),
                 synth->bindControl<int> (swingParameter, &swingBox),
                 synth->bindControl<int> (clockParameter, &clockBox),
                 synth->bindControl<int> (keyLoopParameter, &keyLoopBox) };
}
