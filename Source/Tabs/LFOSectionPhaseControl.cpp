/*
 * Implements the phase control: one byte model in which 0 is POLY, 1 is MONO and 2-255 is a start
 * phase. It is shown through a mode button, an inner fader and two lamps. A button click and a
 * fader move both end in setValue with a synchronous notification. valueChanged then calls
 * updateLook, which writes the value back to the fader without notifying it, so the two do not
 * feed each other. The destructor undoes the fader's level-listener registration and both listener
 * hookups.
 */
#include "Tabs/LFOSectionPhaseControl.h"

#include "UI/FittedFont.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

LFOSectionPhaseControl::Labels::Labels()
{
    addAndMakeVisible (poly);
    addAndMakeVisible (mono);
}

void LFOSectionPhaseControl::Labels::resized()
{
    // A lamp smaller than its name at the legible height takes more of its row.
    const auto need = legibleLabelSizeFor ({ "POLY", "MONO" }, labelBorder);
    // POLY goes in row 0 and MONO in row 1.
    const auto rows = rowsScaled (getLocalBounds(), 2, 1.0f);
    poly.setBounds (scaleAroundCentreAtLeast (rows[0], labelScale, need));
    mono.setBounds (scaleAroundCentreAtLeast (rows[1], labelScale, need));
}

LFOSectionPhaseControl::LFOSectionPhaseControl()
    : Vesk12Control<unsigned char> (0, 255, 1)
{
    // Fader positions 0-253 map to values 2-255 through firstPhaseValue; the mapper offset of 1
    // shows them as 1-254.
    phaseFader.setRange (0, faderEnd, 1);
    phaseFader.getValueMapper().setOffset (1.0f);
    phaseFader.setOrientationForLevel (Vesk12Slider::horizontal, 0);

    // Its cells are half the section's, so its labels take twice the share of a cell.
    for (int level = 0; level < LODSlider::levelCount; ++level)
        for (int orientation = 0; orientation < LODSlider::orientationCount; ++orientation)
        {
            phaseFader.setValueLabelSizeFactor (2.0f * phaseFader.getValueLabelSizeFactor (level, orientation), level, orientation);
            phaseFader.setTitleLabelSizeFactor (2.0f * phaseFader.getTitleLabelSizeFactor (level, orientation), level, orientation);
        }

    // One inset is used on all four sides of both lamp images.
    constexpr int i = pictureInset;
    litOption = makeResizableImage (BinaryData::option_lit_png, BinaryData::option_lit_pngSize, i, i, i, i);
    darkOption = makeResizableImage (BinaryData::option_dark_png, BinaryData::option_dark_pngSize, i, i, i, i);
    for (auto* label : { &labels.poly, &labels.mono })
    {
        label->setFont (juce::Font (labelFontHeight));
        label->setBorderSize (juce::BorderSize<int> (labelBorder));
    }

    // The button does not toggle; its click only cycles the mode through setMode.
    modeButton.setClickingTogglesState (false);
    addAndMakeVisible (modeButton);
    addAndMakeVisible (phaseFader);
    addAndMakeVisible (labels);
    modeButton.addListener (this);
    phaseFader.addListener (this);
    addChildElement (&phaseFader);
    // The qualification picks the grid base's addListener, which registers the fader for level
    // changes; the destructor removes it the same way.
    GridLODComponent::addListener (&phaseFader);

    // Draws the lamps and places the fader for the starting value before the mode texts are
    // grouped.
    updateLook();
    modeTexts.add (&labels.mono, "MONO");
    modeTexts.add (&labels.poly, "POLY");
}

LFOSectionPhaseControl::~LFOSectionPhaseControl()
{
    GridLODComponent::removeListener (&phaseFader);
    phaseFader.removeListener (this);
    modeButton.removeListener (this);
}

void LFOSectionPhaseControl::setMode()
{
    // jmin folds every phase value to 2, so 0 goes to 1, 1 goes to 2, and any of 2-255 goes to 3 %
    // 3 = 0.
    const int next = (juce::jmin (static_cast<int> (getValue()), static_cast<int> (firstPhaseValue)) + 1) % 3;
    setValue (static_cast<unsigned char> (next), juce::sendNotificationSync);
}

GridLayout::Size LFOSectionPhaseControl::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 0: return { 2, 2 };
        case 1: return { 3, 3 };
        case 2: return { 6, 7 };
        default: return {};
    }
}

GridLayout LFOSectionPhaseControl::getGridLayoutForLevelOfDetail (int level)
{
    const auto size = getSizeForLevelOfDetail (level);
    // The grid has twice the section's columns and rows; level 2 gives a 12 by 14 grid.
    GridLayout layout (size.columns * 2, size.rows * 2);
    layout.paddedBlocksNeverShrink = true;
    // Level 0: the fader spans the top two rows, with the button and the lamps side by side
    // beneath it.
    if (level == 0)
        layout.add (phaseFader, 0, 0, 4, 2, childPadding, modeButton, 0, 2, 2, 2, childPadding, labels, 2, 2, 2, 2);
    else if (level == 2)
        layout.add (phaseFader, 8, 0, 4, 14, childPadding, modeButton, 0, 8, 4, 4, childPadding, labels, 4, 8, 4, 4);
    return layout;
}

void LFOSectionPhaseControl::resized()
{
    GridLODComponent::resized();
    // Names too small to read are left out: the lit lamp still shows the mode.
    modeTexts.fitLegibleText (0, 0, textMaximum, legibleTextHeight);
}

void LFOSectionPhaseControl::valueChanged()
{
    updateLook();
}

void LFOSectionPhaseControl::buttonClicked (juce::Button*)
{
    setMode();
}

void LFOSectionPhaseControl::controlValueChanged (Vesk12Control<unsigned char>* control, unsigned char newValue)
{
    // Only the inner fader's changes are handled; its 0-253 becomes 2-255.
    if (control == &phaseFader)
        setValue (static_cast<unsigned char> (newValue + firstPhaseValue), juce::sendNotificationSync);
}

void LFOSectionPhaseControl::updateLook()
{
    const auto value = getValue();
    // Values 2 and above count as a phase.
    const bool phase = value >= firstPhaseValue;

    // While POLY or MONO is set, the fader takes no clicks, is dimmed to 0.2 alpha and rests at 0.
    phaseFader.setInterceptsMouseClicks (phase, phase);
    phaseFader.setAlpha (phase ? 1.0f : dimmedAlpha);
    phaseFader.setValue (phase ? static_cast<unsigned char> (value - firstPhaseValue) : 0, juce::dontSendNotification);

    const auto light = [this] (ResizableImageLabel& label, bool lit) {
        label.setBackgroundImage (lit ? litOption : darkOption);
        label.setColour (juce::Label::textColourId, lit ? juce::Colours::white : juce::Colours::black);
    };
    // At most one lamp is lit, and a phase value lights neither.
    light (labels.poly, value == polyValue);
    light (labels.mono, value == monoValue);
}
