/*
 * Builds the arpeggiator settings panel and ties its four controls to the instrument. The
 * constructor titles the boxes and registers both button texts with the sizing group. When a synth
 * model exists, it binds each control, plus a clock-source callback that disables transmit clock
 * for any source other than the internal one. resized places a header above four equal columns.
 */
#include "Tabs/ArpeggiatorSettingsComponent.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

ArpeggiatorSettingsComponent::ArpeggiatorSettingsComponent()
    : backgroundTile (PageParts::backgroundTile())
{
    header.setText ("Arpeggiator Settings", juce::dontSendNotification);
    clockSourceBox.setTitle ("CLOCK");
    clockSourceBox.setOptions (PageParts::optionsOf (clockSourceNames()));
    transmitClockButton.setButtonText ("TRANSMIT CLOCK");
    arpToMidiButton.setButtonText ("ARP TO MIDI");
    buttonTexts.add (&transmitClockButton, transmitClockButton.getButtonText());
    buttonTexts.add (&arpToMidiButton, arpToMidiButton.getButtonText());
    paramsSourceBox.setTitle ("ARP PARAMS");
    paramsSourceBox.setOptions (PageParts::optionsOf (arpParamsSourceNames()));

    for (auto* child : std::initializer_list<juce::Component*> { &header, &clockSourceBox, &transmitClockButton,
                                                                 &arpToMidiButton, &paramsSourceBox })
        addAndMakeVisible (child);

    // Without a synth model the controls stay unbound, and transmit clock keeps its default
    // enablement.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        // The clock source is bound twice: once to drive its box, and once to the callback that
        // enables or disables transmit clock.
        bindings = { synth->bindControl<int> (clockSourceParameter, &clockSourceBox),
                     synth->bindControl<int> (paramsSourceParameter, &paramsSourceBox),
                     synth->bindButton (transmitClockParameter, &transmitClockButton),
                     synth->bindButton (arpToMidiParameter, &arpToMidiButton),
                     synth->bindCallback (clockSourceParameter, [this] (std::uint16_t value) { clockSourceChanged (value); }) };
    }
}

ArpeggiatorSettingsComponent::~ArpeggiatorSettingsComponent()
{
    bindings.clear();
}

void ArpeggiatorSettingsComponent::clockSourceChanged (std::uint16_t value)
{
    // An external clock is passed on by the instrument's own rules; only the internal
    // one can be transmitted.
    transmitClockButton.setEnabled (value == internalClock);
}

void ArpeggiatorSettingsComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, backgroundTile);
}

void ArpeggiatorSettingsComponent::resized()
{
    // A margin of 8 comes off every side, then a 20-pixel header strip comes off the top.
    const auto area = trimRectangle (getLocalBounds(), margin);
    const auto [top, rest] = sliceTop (headerHeight, area, 0);
    header.setBounds (top);

    const auto columns = columnsScaled (rest, 4, 1.0f);
    const std::vector<juce::Component*> controls { &clockSourceBox, &transmitClockButton, &arpToMidiButton, &paramsSourceBox };
    for (size_t i = 0; i < columns.size(); ++i)
        controls[i]->setBounds (scaleAroundCentre (columns[i], controlScale, controlScale));

    // No shorter texts: below the threshold of 0 the group never swaps one in.
    buttonTexts.fitText (0, 0, largestButtonFont);
}
