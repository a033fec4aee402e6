/*
 * Builds the noise gate panel from a background picture that ignores the mouse, a power button and
 * seven knobs with value labels below them. Knob k edits parameter order[k], so knob 0 edits
 * parameter 6 (the mode) and knobs 1 to 6 edit parameters 0 to 5. When a synth instance exists,
 * the constructor binds the power button first and then every knob once; the destructor clears
 * those bindings. resized() only puts each piece at fixed panel coordinates. Once configured, the
 * mode knob shows names instead of numbers.
 */
#include "Effects/NoiseGateEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int noiseGateRotarySize = 48;
// Wider than the knob, its square staying centred, so that the value texts ("-100.0dB",
// "Transient") fit on their labels.
constexpr int noiseGateRotaryWidth = 96;
constexpr int noiseGateLabelSize = 20;
constexpr int noiseGateLabelGap = 32;
constexpr float noiseGateLabelFontHeight = 16.0f;
constexpr int noiseGateKnobCentreY = 80;
// Knob centres along the row, one for each of the rotaryCount knobs, about 105 pixels apart.
constexpr int noiseGateKnobCentreX[NoiseGateEffectComponent::rotaryCount] { 139, 244, 349, 453, 558, 663, 767 };
constexpr int noiseGatePowerX = 848, noiseGatePowerY = 62, noiseGatePowerWidth = 50, noiseGatePowerHeight = 35;
} // namespace

NoiseGateEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_gate_pointer_png, BinaryData::effect_gate_pointer_pngSize);
}

NoiseGateEffectComponent::NoiseGateEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxNoiseGate), slot)
{
    background.setImage (BinaryData::effect_panel_noise_gate_png, BinaryData::effect_panel_noise_gate_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    powerButton.setOffImage (BinaryData::effect_gate_power_off_png, BinaryData::effect_gate_power_off_pngSize);
    powerButton.setOnImage (BinaryData::effect_gate_power_on_png, BinaryData::effect_gate_power_on_pngSize);
    addAndMakeVisible (powerButton);

    for (auto& rotary : rotaries)
    {
        // A gap of 32 and a size of 20 put each value label under the 48-pixel knob.
        rotary.setValueLabelGap (noiseGateLabelGap);
        rotary.setValueLabelSize (noiseGateLabelSize);
        rotary.setValueLabelPlacement (Vesk12Slider::placeBottom);

        auto label = std::make_shared<SliderBackgroundLabel>();
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setFont (juce::Font (noiseGateLabelFontHeight, juce::Font::plain));
        // The knobs are narrow: the value text takes the label's whole width.
        label->setBorderSize ({ 1, 0, 1, 0 });
        rotary.setValueLabel (label);
        // The height adds the label's room to the 48-pixel knob, as getLengthWithValueLabel
        // computes it.
        rotary.setSize (noiseGateRotaryWidth, rotary.getLengthWithValueLabel (noiseGateRotarySize));
        addAndMakeVisible (rotary);
    }

    // Bound for the panel's whole life, the power button first.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        addBinding (synth->bindButton (getParameterNumber (powerIndex), &powerButton));
        for (int k = 0; k < rotaryCount; ++k)
        {
            auto& rotary = rotaries[(std::size_t) k];
            // Knob k is configured from the model for parameter order[k] before its binding is
            // added. For example, k = 0 is configured and bound for parameter 6.
            configureRotary (rotary, getModel(), order[(std::size_t) k]);
            addBinding (synth->bindControl<unsigned char> (getParameterNumber (order[(std::size_t) k]), &rotary));
        }
    }
    else
    {
        // With no synth instance, the knobs are still configured so they can show values, but
        // nothing is bound.
        for (int k = 0; k < rotaryCount; ++k)
            configureRotary (rotaries[(std::size_t) k], getModel(), order[(std::size_t) k]);
    }

    auto& mode = rotaries[0];
    mode.getValueMapper().setValueList ({ "Gate", "Transient", "Ducker" });
    // Refreshes the value text from the new list straight away, so the current mode shows by name.
    mode.valueChanged();
}

NoiseGateEffectComponent::~NoiseGateEffectComponent()
{
    // Cleared while the power button and knobs the bindings point at still exist, because they are
    // destroyed before the base class destructor runs.
    clearBindings();
}

void NoiseGateEffectComponent::resized()
{
    background.setBounds (getLocalBounds());
    for (int k = 0; k < rotaryCount; ++k)
        rotaries[(std::size_t) k].setControlCentre (noiseGateKnobCentreX[k], noiseGateKnobCentreY);
    powerButton.setBounds (noiseGatePowerX, noiseGatePowerY, noiseGatePowerWidth, noiseGatePowerHeight);
}
