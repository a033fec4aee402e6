/*
 * Builds the Misc tab: it fills the drop-down boxes' option lists, places every control on a 23 by
 * 16 grid, registers the titles with two text-sizing groups and binds the controls to parameters
 * of the synth model. Values from the instrument reach the controls through the bindings without
 * notification, so nothing is echoed back. A user's choice in one of the four key-range boxes or
 * the transpose box arrives at controlValueChanged. That method composes one parameter value, from
 * the pair of boxes or from the reversed list. resized lays out the grid before it fits the fonts
 * to the new bounds.
 */
#include "Tabs/Settings/MiscSettingsComponent.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/PageParts.h"
#include "UI/FittedFont.h"
#include "Vesk12Synth.h"

namespace
{
// Grid cells spanned across and down by each caption and drop-down box.
constexpr int kMiscBoxColumns = 3;
constexpr int kCellRows = 2;
// Columns spanned by each titled switch.
constexpr int kSwitchColumns = 5;

// Copies the name list into the array type the boxes' setOptions is given; an empty list gives an
// empty array.
juce::StringArray toStringArray (const std::vector<juce::String>& names)
{
    juce::StringArray array;
    for (const auto& name : names)
        array.add (name);
    return array;
}
} // namespace

// Example: octave 5 and note 0 give 60; octave 10 and note 11 give 131, which is clamped to 127,
// and any negative sum is raised to 0.
int MiscSettingsComponent::composeNote (int octave, int note) noexcept
{
    // The boxes offer octave 10 with every note name, but a note number above 127 is no
    // note at all: the instrument is never sent one.
    return juce::jlimit (0, kHighestNote, octave * kNotesPerOctave + note);
}

MiscSettingsComponent::MiscSettingsComponent()
    : background (PageParts::backgroundTile())
{
    header.setText ("Misc Settings", juce::dontSendNotification);
    chainHeader.setText ("Poly Chain Settings", juce::dontSendNotification);
    addAndMakeVisible (header);

    // Only the range boxes and, further down, the transpose box get this listener; the other boxes
    // and switches are bound straight to their parameters.
    for (auto* box : { &lowerNoteBox, &lowerOctaveBox, &upperNoteBox, &upperOctaveBox })
        box->addListener (this);

    for (auto* button : { &chainSwitch, &programLinkSwitch, &keyRangeSwitch })
        button->setLayout (TitledIndicatorButton::inOneRow);

    // composeNote and showRange treat an octave box's value as the octave number and a note box's
    // value as the semitone 0 to 11, so these lists must keep that order.
    const auto octaves = toStringArray (numberNames (0, kOctaveCount - 1, 1));
    const auto notes = toStringArray (noteNames());
    lowerOctaveBox.setOptions (octaves);
    upperOctaveBox.setOptions (octaves);
    lowerNoteBox.setOptions (notes);
    upperNoteBox.setOptions (notes);
    for (auto* child : std::initializer_list<juce::Component*> { &chainHeader, &chainSwitch, &programLinkSwitch,
                                                                 &keyRangeSwitch, &lowerCaption, &upperCaption,
                                                                 &lowerNoteBox, &lowerOctaveBox, &upperNoteBox,
                                                                 &upperOctaveBox })
        addAndMakeVisible (child);

    pedalHeader.setText ("Pedal Settings", juce::dontSendNotification);
    pedalBox.setOptions (toStringArray (pedalAssignNames()));
    sustainBox.setOptions (toStringArray (sustainPedalModeNames()));
    modeBox.setOptions (toStringArray (sustainFunctionNames()));
    for (auto* child : std::initializer_list<juce::Component*> { &pedalHeader, &pedalBox, &sustainBox, &modeBox })
        addAndMakeVisible (child);

    globalHeader.setText ("Global Settings", juce::dontSendNotification);
    transposeBox.setOptions (toStringArray (transposeNames()));
    // The transpose box is joined by hand because its entries run opposite to the parameter; see
    // controlValueChanged.
    transposeBox.addListener (this);
    pitchBendBox.setOptions (toStringArray (allHeldNames()));
    for (auto* child : std::initializer_list<juce::Component*> { &globalHeader, &transposeBox, &pitchBendBox })
        addAndMakeVisible (child);

    // Each entry reads: component, column, row, columns spanned, rows spanned, padding; the header
    // spans all 23 columns, and the key-range captions and boxes fill columns 12 to 20 beside the
    // switches.
    layout.add (header, 0, 0, 23, 1, kHeaderPadding,
                chainHeader, 1, 2, 21, 1, kHeaderPadding,
                chainSwitch, 1, 3, kSwitchColumns, kCellRows, kCellPadding,
                programLinkSwitch, 6, 3, kSwitchColumns, kCellRows, kCellPadding,
                keyRangeSwitch, 6, 5, kSwitchColumns, kCellRows, kCellPadding,
                lowerCaption, 12, 3, kMiscBoxColumns, kCellRows, kCellPadding,
                lowerNoteBox, 15, 3, kMiscBoxColumns, kCellRows, kCellPadding,
                lowerOctaveBox, 18, 3, kMiscBoxColumns, kCellRows, kCellPadding,
                upperCaption, 12, 5, kMiscBoxColumns, kCellRows, kCellPadding,
                upperNoteBox, 15, 5, kMiscBoxColumns, kCellRows, kCellPadding,
                upperOctaveBox, 18, 5, kMiscBoxColumns, kCellRows, kCellPadding,
                pedalHeader, 1, 8, 13, 1, kHeaderPadding,
                pedalBox, 2, 9, kMiscBoxColumns, kCellRows, kCellPadding,
                sustainBox, 6, 9, kMiscBoxColumns, kCellRows, kCellPadding,
                modeBox, 10, 9, kMiscBoxColumns, kCellRows, kCellPadding,
                globalHeader, 15, 8, 7, 1, kHeaderPadding,
                transposeBox, 15, 9, kMiscBoxColumns, kCellRows, kCellPadding,
                pitchBendBox, 19, 9, kMiscBoxColumns, kCellRows, kCellPadding);

    // The sizing groups hand the texts out on every fit; until the first one the members
    // show them already.
    const std::pair<juce::Label*, const char*> labelTitles[] = {
        { &chainSwitch.getTitleLabel(), "Chain On/Off" },
        { &programLinkSwitch.getTitleLabel(), "Prog Link On/Off" },
        { &keyRangeSwitch.getTitleLabel(), "Key Range On/Off" },
        { &lowerCaption, "Range Lower" },
        { &upperCaption, "Range Upper" },
    };
    for (const auto& [label, title] : labelTitles)
    {
        label->setText (title, juce::dontSendNotification);
        labelSizing.add (label, title);
    }

    const std::pair<StandardDropDownBox*, const char*> boxTitles[] = {
        { &lowerNoteBox, "Note" }, { &lowerOctaveBox, "Octave" }, { &upperNoteBox, "Note" },
        { &upperOctaveBox, "Octave" }, { &pedalBox, "Pedal" }, { &sustainBox, "Sustain" },
        { &modeBox, "Mode" }, { &transposeBox, "Transpose" }, { &pitchBendBox, "Pitch Bend Mode" },
    };
    // The same title may appear twice, as the lower and upper note boxes show; each box is
    // registered on its own.
    for (const auto& [box, title] : boxTitles)
    {
        box->setTitle (title);
        boxSizing.add (box, title);
    }

    // Without a synth model the constructor stops here and the bindings vector stays empty. The
    // chain parameter is bound twice: once to its switch, and once to the callback that dims the
    // program link switch. The transpose value passes through transposeEntryFor before it is
    // shown.
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // Each binding shows the current value at once, so the composed boxes and the program
    // link switch are right from the start.
    bindings = {
        synth->bindButton (kChainParameter, &chainSwitch),
        synth->bindButton (kProgramLinkParameter, &programLinkSwitch),
        synth->bindButton (kKeyRangeParameter, &keyRangeSwitch),
        synth->bindCallback (kRangeLowerParameter, [this] (std::uint16_t v) { showRange (lowerOctaveBox, lowerNoteBox, v); }),
        synth->bindCallback (kRangeUpperParameter, [this] (std::uint16_t v) { showRange (upperOctaveBox, upperNoteBox, v); }),
        synth->bindCallback (kChainParameter, [this] (std::uint16_t v) { showProgramLinkAvailable (v != 0); }),
        synth->bindControl<int> (kPedalParameter, &pedalBox),
        synth->bindControl<int> (kSustainParameter, &sustainBox),
        synth->bindControl<int> (kSustainModeParameter, &modeBox),
        synth->bindCallback (kTransposeParameter,
                             [this] (std::uint16_t v) { transposeBox.setValue (transposeEntryFor (v), juce::dontSendNotification); }),
        synth->bindControl<int> (kPitchBendModeParameter, &pitchBendBox),
    };
}

// The bindings are dropped before the listeners go, so no instrument value reaches a box while it
// is being detached; these five boxes are exactly those that got the listener in the constructor.
MiscSettingsComponent::~MiscSettingsComponent()
{
    bindings.clear();
    for (auto* box : { &lowerNoteBox, &lowerOctaveBox, &upperNoteBox, &upperOctaveBox, &transposeBox })
        box->removeListener (this);
}

// Example: value 60 shows octave 5 and note 0; value 127 shows octave 10 and note 7.
void MiscSettingsComponent::showRange (StandardDropDownBox& octave, StandardDropDownBox& note, std::uint16_t value)
{
    // Without notification: what the instrument sent is not sent back.
    octave.setValue (value / kNotesPerOctave, juce::dontSendNotification);
    note.setValue (value % kNotesPerOctave, juce::dontSendNotification);
}

void MiscSettingsComponent::showProgramLinkAvailable (bool available)
{
    // The program link means nothing without a chain; its binding still shows and sends it.
    programLinkSwitch.setAlpha (available ? 1.0f : kUnavailableAlpha);
    // Clicks are turned off for the switch and its children together, so a dimmed switch cannot be
    // toggled.
    programLinkSwitch.setInterceptsMouseClicks (available, available);
}

// The new value is ignored: both boxes of a pair are read again, so a change to either the note or
// the octave sends the whole note number. Example: lower octave 3 with note 4 sends 40; transpose
// entry 0 sends 96 and entry 96 sends 0.
void MiscSettingsComponent::controlValueChanged (Vesk12Control<int>* control, int)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    if (control == &lowerNoteBox || control == &lowerOctaveBox)
        synth->setParameter (kRangeLowerParameter,
                             (std::uint16_t) composeNote (lowerOctaveBox.getValue(), lowerNoteBox.getValue()), true);
    else if (control == &upperNoteBox || control == &upperOctaveBox)
        synth->setParameter (kRangeUpperParameter,
                             (std::uint16_t) composeNote (upperOctaveBox.getValue(), upperNoteBox.getValue()), true);
    else if (control == &transposeBox)
        synth->setParameter (kTransposeParameter, (std::uint16_t) transposeParameterFor (transposeBox.getValue()), true);
}

void MiscSettingsComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);
}

// Fonts are fitted after the layout has set every control's bounds; both sizing groups use the
// same three heights.
void MiscSettingsComponent::resized()
{
    layout.layoutComponents (getLocalBounds());
    boxSizing.fitText (kMinimumFontHeight, kThresholdFontHeight, kMaximumFontHeight);
    labelSizing.fitText (kMinimumFontHeight, kThresholdFontHeight, kMaximumFontHeight);

    // Header rows of a short window are lower than the headers' usual font.
    for (auto* label : { &header, &chainHeader, &pedalHeader, &globalHeader })
        label->fitGrownFont (kSmallestHeaderFont);
}
