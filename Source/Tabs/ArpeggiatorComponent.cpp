/*
 * Builds the arpeggiator page: a title, the step display with its tie row, switches, option boxes,
 * three faders, a pattern table with load and save, and a settings panel with an overlay. A
 * GridLayout of cells places every child, and resized sizes the cells to the window before placing
 * them. Bindings connect the controls to instrument parameters, and the pattern binding's callback
 * keeps the header and the length box's enabled state current. The settings button opens the
 * panel; a click on the overlay or any change of visibility closes it. The table's selection
 * decides which pattern the load and save buttons act on.
 */
#include "Tabs/ArpeggiatorComponent.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/PageParts.h"
#include "UI/FittedFont.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

// Dark grey at 80% opacity, so the page stays faintly visible under the settings panel.
const juce::Colour ArpeggiatorComponent::overlayColour = juce::Colour (49, 49, 49).withAlpha (0.8f);

namespace
{
// Per-item cell padding in the grid: wide for controls, narrow for the step display, tie row,
// table and settings panel, which fill their cells more.
constexpr float paddingWide = 0.4f;
constexpr float paddingNarrow = 0.2f;
// Shown in the header whenever the pattern value names no pattern in the table.
const juce::String patternHeaderText { "Pattern Management" };
const juce::String patternPrefix { "Pattern - " };
} // namespace

ArpeggiatorComponent::ArpeggiatorComponent()
    : backgroundTile (PageParts::backgroundTile())
{
    // The background tile is painted over the whole component, so nothing behind it needs
    // painting.
    setOpaque (true);
    setTitle ("Arpeggiator");
    titleLabel.setText (getTitle(), juce::dontSendNotification);
    addAndMakeVisible (titleLabel);

    settingsButton.setIcon (BinaryData::icon_settings_png, BinaryData::icon_settings_pngSize);
    stepDisplay.setLevelOfDetail (2);
    for (auto* child : std::initializer_list<juce::Component*> { &stepDisplay, &tieRow, &onButton, &holdButton, &keySyncButton,
                                                                 &velocityGateButton, &settingsButton })
        addAndMakeVisible (child);
    // Only these two are handled here. The on, hold and key sync switches work through their
    // bindings.
    velocityGateButton.addListener (this);
    settingsButton.addListener (this);

    octaveBox.setOptions (PageParts::optionsOf (numberNames (1, 6, 1)));
    modeBox.setOptions (PageParts::optionsOf (arpModeNames()));
    clockBox.setOptions (PageParts::optionsOf (arpClockDivisionNames()));
    patternLengthBox.setOptions (PageParts::optionsOf (numberNames (1, 32, 1)));
    octaveBox.setTitle ("Octave");
    modeBox.setTitle ("Arpeggiator Mode");
    clockBox.setTitle ("Clock");
    patternLengthBox.setTitle ("Pattern Length");
    for (auto* box : { &patternLengthBox, &octaveBox, &modeBox, &clockBox })
        addAndMakeVisible (box);

    swingFader.setRange (0, (unsigned char) swingRangeEnd, 0);
    swingFader.getValueMapper().setOffset (swingTextOffset);
    swingFader.setTitleLabelText ("Swing");
    rateFader.setTitleLabelText ("Rate\n(BPM)");
    gateFader.setTitleLabelText ("Gate\nTime");
    // The rate fader shows clockRateText of its raw value instead of the number itself.
    rateFader.getValueMapper().setCustomFormatter ([] (unsigned char value, float) { return clockRateText (value); });
    for (auto* fader : { &swingFader, &rateFader, &gateFader })
    {
        fader->setLevelOfDetail (2);
        addAndMakeVisible (fader);
    }

    patternHeader.setText (patternHeaderText, juce::dontSendNotification);
    addAndMakeVisible (patternHeader);
    patternTable.getTable().addListener (this);
    addAndMakeVisible (patternTable);
    loadButton.setButtonText ("Load");
    saveButton.setButtonText ("Save");
    loadButton.addListener (this);
    saveButton.addListener (this);
    addAndMakeVisible (loadButton);
    addAndMakeVisible (saveButton);
    // Nothing to save into until a user pattern is chosen.
    showEnabled (saveButton, false);

    overlay.setColour (overlayColour);
    // A click anywhere outside the panel lands on the overlay, which spans the whole grid.
    overlay.onClick = [this] (const juce::MouseEvent&) { closeSettings(); };
    // Added hidden, they appear only in openSettings.
    addChildComponent (overlay);
    addChildComponent (settingsPanel);

    // Each grid entry gives a component, its column, row, width and height in cells, and
    // optionally its padding. The overlay covers all 28 by 22 cells, and the settings panel sits
    // over the switches and faders.
    grid = GridLayout (columns, rows);
    grid.add (titleLabel, 0, 0, 28, 1, paddingWide,
              stepDisplay, 0, 1, 28, 11, paddingNarrow,
              tieRow, 0, 12, 28, 2, paddingNarrow,
              onButton, 0, 14, 3, 2, paddingWide,
              holdButton, 4, 14, 2, 2, paddingWide,
              keySyncButton, 6, 14, 2, 2, paddingWide,
              velocityGateButton, 4, 16, 2, 2, paddingWide,
              settingsButton, 6, 16, 2, 2, paddingWide,
              patternLengthBox, 0, 18, 4, 2, paddingWide,
              modeBox, 4, 18, 4, 2, paddingWide,
              clockBox, 0, 20, 4, 2, paddingWide,
              octaveBox, 4, 20, 4, 2, paddingWide,
              swingFader, 8, 14, 2, 8, paddingWide,
              rateFader, 10, 14, 2, 8, paddingWide,
              gateFader, 12, 14, 2, 8, paddingWide,
              patternHeader, 14, 14, 14, 1, paddingWide,
              patternTable, 14, 15, 14, 5, paddingNarrow,
              loadButton, 14, 20, 2, 2, paddingWide,
              saveButton, 16, 20, 2, 2, paddingWide,
              overlay, 0, 0, 28, 22,
              settingsPanel, 1, 15, 18, 4, paddingNarrow);

    // Each button gets a caption, or a list of alternatives from longest to shortest for fitText
    // to choose from.
    buttonTexts.add (&onButton, "ON");
    buttonTexts.add (&holdButton, "HOLD");
    buttonTexts.add (&keySyncButton, "KEY SYNC");
    // A small window has no room for "VELOCITY" in a caption's smallest font.
    buttonTexts.add (&velocityGateButton, juce::StringArray { "VELOCITY GATE EDIT", "VEL GATE EDIT", "VEL GATE" });
    buttonTexts.add (&loadButton, "LOAD");
    buttonTexts.add (&saveButton, "SAVE");

    if (auto* synth = Vesk12Synth::getInstance())
    {
        // These bindings are kept for the component's lifetime and released first in the
        // destructor.
        bindings = { synth->bindButton (onParameter, &onButton),
                     synth->bindButton (holdParameter, &holdButton),
                     synth->bindButton (keySyncParameter, &keySyncButton),
                     synth->bindControl<int> (patternLengthParameter, &patternLengthBox),
                     synth->bindControl<int> (octaveParameter, &octaveBox),
                     synth->bindControl<int> (modeParameter, &modeBox),
                     synth->bindControl<int> (clockParameter, &clockBox),
                     synth->bindControl<unsigned char> (swingParameter, &swingFader),
                     synth->bindControl<unsigned char> (rateParameter, &rateFader),
                     synth->bindControl<unsigned char> (gateTimeParameter, &gateFader) };
        // The pattern parameter drives a callback instead of a control, as it changes several
        // children.
        bindings.push_back (synth->bindCallback (patternParameter, [this] (std::uint16_t value) { patternChanged (value); }));
    }
}

ArpeggiatorComponent::~ArpeggiatorComponent()
{
    bindings.clear();
    patternTable.getTable().removeListener (this);
    for (auto* button : { &velocityGateButton, &settingsButton, &loadButton, &saveButton })
        button->removeListener (this);
}

void ArpeggiatorComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, backgroundTile);
}

void ArpeggiatorComponent::resized()
{
    // The cell size follows from the local bounds. The grid's total size in cells times that cell
    // is then centred, so spare pixels are split on both sides.
    const auto cell = grid.getCellSize (getLocalBounds());
    const auto total = grid.getTotalSize (cell);

    // A fader's title strip is one cell high, which short windows make lower than the two
    // lines of "Rate (BPM)" and "Gate Time": the strip then grows to hold them.
    const float twoLines = 2.0f * OverviewFader::titleFontHeight + 0.5f;
    // For example, two lines that need 27 pixels over an 18-pixel cell give a factor of 1.5.
    // Taller cells keep 1, and a zero-height cell skips the division.
    const float titleFactor = cell.getHeight() > 0 ? juce::jmax (1.0f, twoLines / (float) cell.getHeight()) : 1.0f;
    for (auto* fader : { &swingFader, &rateFader, &gateFader })
    {
        fader->setTitleLabelSizeFactor (titleFactor, detailedLevel, Vesk12Slider::vertical);
        fader->setCellSize (cell.getWidth(), cell.getHeight());
    }

    // This must run before the tie row's extent is set, because that extent uses the positions
    // placed here.
    grid.layoutComponents (centreInRect (total.getWidth(), total.getHeight(), getLocalBounds()));

    // The tie buttons sit exactly under the step bars.
    const auto steps = stepDisplay.getStepsArea() + stepDisplay.getPosition() - tieRow.getPosition();
    // Adding the step display's position and subtracting the tie row's moves the steps area into
    // the tie row's local coordinates.
    tieRow.setHorizontalExtent (steps.getX(), steps.getRight());

    // Shorter captions only at a caption's smallest font or lower, where the full ones no
    // longer fit: the opening window still shows them whole.
    constexpr int smallestFont = 0, threshold = (int) legibleTextHeight + 1, largestFont = 40;
    buttonTexts.fitText (smallestFont, threshold, largestFont);

    // A header row of a short window is lower than the header's usual font.
    for (auto* header : { &titleLabel, &patternHeader })
        header->fitGrownFont (smallestHeaderFont);
}

void ArpeggiatorComponent::visibilityChanged()
{
    // Showing or hiding the page always leaves the settings panel closed, so it never reappears
    // open.
    closeSettings();
}

void ArpeggiatorComponent::openSettings()
{
    overlay.setVisible (true);
    settingsPanel.setVisible (true);

    // Over the overlay, so the pattern stays readable, but inert.
    for (auto* shown : std::initializer_list<juce::Component*> { &stepDisplay, &tieRow })
    {
        // false raises the child without taking keyboard focus.
        shown->toFront (false);
        shown->setInterceptsMouseClicks (false, false);
    }
}

void ArpeggiatorComponent::closeSettings()
{
    overlay.setVisible (false);
    settingsPanel.setVisible (false);

    for (auto* shown : std::initializer_list<juce::Component*> { &stepDisplay, &tieRow })
        shown->setInterceptsMouseClicks (true, true);
}

void ArpeggiatorComponent::patternChanged (std::uint16_t value)
{
    // The program keeps values up to 64; anything else names no pattern of the list.
    const auto name = patternTable.getPatternName (value);
    // A value that names a pattern gives a header such as "Pattern - " followed by the name; any
    // other value shows the plain header.
    patternHeader.setText (name.has_value() ? patternPrefix + *name : patternHeaderText, juce::dontSendNotification);
    patternHeader.fitGrownFont (smallestHeaderFont);
    // The pattern length can be edited only while a user pattern is loaded.
    showEnabled (patternLengthBox, isUserPattern (value));
}

void ArpeggiatorComponent::buttonClicked (juce::Button* button)
{
    if (button == &velocityGateButton)
    {
        // The button is on while gates are being edited: in gate mode a click switches to velocity
        // and turns the button off.
        const bool editingGates = stepDisplay.getMode() == ArpeggiatorDisplaySlider::gateMode;
        stepDisplay.setMode (editingGates ? ArpeggiatorDisplaySlider::velocityMode : ArpeggiatorDisplaySlider::gateMode);
        velocityGateButton.setToggleState (! editingGates, juce::dontSendNotification);
    }
    else if (button == &settingsButton)
    {
        openSettings();
    }
    else if (button == &loadButton)
    {
        loadSelectedPattern();
    }
    else if (button == &saveButton)
    {
        saveToSelectedPattern();
    }
}

void ArpeggiatorComponent::rowSelected (TableViewComponent*, const TableViewComponent::IndexPath& path)
{
    // Selecting any non-user row, or clearing the selection, disables Save again.
    showEnabled (saveButton, isUserPatternRow (path));
}

bool ArpeggiatorComponent::isUserPatternRow (const TableViewComponent::IndexPath& path) noexcept
{
    // The row is compared as an unsigned number before the cast to int, so a huge row cannot wrap
    // into the user range.
    return ! path.isNone() && path.row <= (std::uint64_t) ArpeggiatorTableView::lastUserPattern
           && isUserPattern ((int) path.row);
}

bool ArpeggiatorComponent::isUserPattern (int value) noexcept
{
    return value >= ArpeggiatorTableView::firstUserPattern && value <= ArpeggiatorTableView::lastUserPattern;
}

void ArpeggiatorComponent::loadSelectedPattern()
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // Without a selection the none path's row 0 loads "None".
    const auto path = patternTable.getTable().getSelectedIndexPath();
    // A row past the list of names is ignored instead of being written as a pattern number.
    if (path.row >= patternTable.getPatternNames().size())
        return;
    synth->setParameter (patternParameter, (std::uint16_t) path.row, true);
}

void ArpeggiatorComponent::saveToSelectedPattern()
{
    auto* synth = Vesk12Synth::getInstance();
    const auto path = patternTable.getTable().getSelectedIndexPath();

    // Only the 32 user slots take a pattern; anything else would write a slot the
    // instrument does not have.
    if (synth == nullptr || ! isUserPatternRow (path))
        return;
    // Slots count from 0, so the row firstUserPattern saves into slot 0.
    synth->saveEditPatternToUserPattern ((std::uint8_t) (path.row - ArpeggiatorTableView::firstUserPattern));
}

void ArpeggiatorComponent::showEnabled (juce::Component& component, bool enabled)
{
    component.setEnabled (enabled);
    // Disabled controls are also dimmed to dimmedAlpha, so the state is visible as well as
    // enforced.
    component.setAlpha (enabled ? 1.0f : dimmedAlpha);
}
