/*
 * Builds the ModDlyRev panel on the rotary panel base, which binds on hierarchy changes. Its
 * twelve knobs are added in order, and the first nine get value labels above them. A display
 * window holds captions and readouts. bindCallbacks adds parameter callbacks that copy the time,
 * speed and decay knobs' texts into the readouts, and map the type parameter to a reverb name.
 */
#include "Effects/ModulationDelayReverbEffectComponent.h"

#include "Effects/EffectModels.h"
#include "UI/BundledFonts.h"

#include <BinaryData.h>

namespace
{
// The value labels end above the scale the picture engraves around each knob.
constexpr int labelledGap = 6;
// Caption and type areas are in panel pixels: columns 100 wide, 120 apart.
const juce::Rectangle<int> timeCaptionArea { 430, 46, 100, 36 };
const juce::Rectangle<int> speedCaptionArea { 550, 46, 100, 36 };
const juce::Rectangle<int> reverbTypeArea { 670, 46, 100, 36 };
// The readouts end where the picture's columns end; they reach 16 pixels further left than
// the columns' 100 so that the widest texts ("1500ms", "10.00Hz": six display glyphs, the
// full stop takes no room) fit whole at the readout font, 4 pixels apart.
const juce::Rectangle<int> timeValueArea { 394, 70, 116, 36 };
const juce::Rectangle<int> speedValueArea { 514, 70, 116, 36 };
const juce::Rectangle<int> decayValueArea { 634, 70, 116, 36 };
} // namespace

ModulationDelayReverbEffectComponent::ReverbRotary::ReverbRotary()
{
    setBackgroundImage (BinaryData::effect_moddly_knob_png, BinaryData::effect_moddly_knob_pngSize);
    setPointerImage (BinaryData::effect_moddly_pointer_png, BinaryData::effect_moddly_pointer_pngSize);
}

ModulationDelayReverbEffectComponent::ModulationDelayReverbEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxModDelayReverb, slot, BinaryData::effect_panel_mod_delay_reverb_png,
                                  BinaryData::effect_panel_mod_delay_reverb_pngSize, Binds::onHierarchyChange)
{
    for (int k = 0; k < labelledCount + plainCount; ++k)
    {
        // Order matters: addRotary's order gives the knob indexes, with 0 to 8 labelled and 9 to
        // 11 plain.
        auto rotary = std::make_shared<ReverbRotary>();
        if (k < labelledCount)
        {
            rotary->setValueLabelGap (labelledGap);
            rotary->setValueLabelPlacement (Vesk12Slider::placeTop);
            rotary->setValueLabel (makeValueLabel());
        }
        addRotary (rotary);
    }

    for (auto* label : { &timeValue, &speedValue, &decayValue })
    {
        label->setFont (BundledFonts::displayFont (valueFontHeight));
        // Right-justified, so readouts of different lengths end at the same edge.
        label->setJustificationType (juce::Justification::centredRight);
    }
    for (auto* label : { &reverbTypeLabel, &timeCaption, &speedCaption })
        label->setFont (juce::Font (captionFontHeight, juce::Font::bold));

    for (auto* label : { &reverbTypeLabel, &timeCaption, &speedCaption, &timeValue, &speedValue, &decayValue })
    {
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
}

juce::String ModulationDelayReverbEffectComponent::reverbTypeName (int value)
{
    // Example: 0 gives "Amb", 1 gives "Club", and any other value, including 5, gives "Hall".
    return value == 0 ? "Amb" : value == 1 ? "Club" : "Hall";
}

void ModulationDelayReverbEffectComponent::resized()
{
    // The base lays out the knobs before the display labels are placed over the picture.
    RotaryPanelEffectComponent::resized();

    reverbTypeLabel.setBounds (reverbTypeArea);
    timeCaption.setBounds (timeCaptionArea);
    speedCaption.setBounds (speedCaptionArea);
    timeValue.setBounds (timeValueArea);
    speedValue.setBounds (speedValueArea);
    decayValue.setBounds (decayValueArea);
    timeCaption.setText ("Time", juce::dontSendNotification);
    speedCaption.setText ("Speed", juce::dontSendNotification);
}

void ModulationDelayReverbEffectComponent::bindCallbacks()
{
    // The knobs were bound first: each holds its parameter's new value when these run.
    bindParameterCallback (timeIndex, [this] (std::uint16_t) {
        timeValue.setText (getLabelledRotary (timeKnob).getValueText(), juce::dontSendNotification);
    });
    bindParameterCallback (speedIndex, [this] (std::uint16_t) {
        speedValue.setText (getLabelledRotary (speedKnob).getValueText(), juce::dontSendNotification);
    });
    bindParameterCallback (decayIndex, [this] (std::uint16_t) {
        decayValue.setText (getLabelledRotary (decayKnob).getValueText(), juce::dontSendNotification);
    });
    // The type has no knob in these readouts, so its name comes from the raw parameter value.
    bindParameterCallback (typeIndex, [this] (std::uint16_t value) {
        reverbTypeLabel.setText (reverbTypeName (value), juce::dontSendNotification);
    });
}
