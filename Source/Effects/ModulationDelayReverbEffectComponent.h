#pragma once

#include "Effects/RotaryPanelEffectComponent.h"
#include "UI/SliderBackgroundLabel.h"

/** The panel of "ModDlyRev": twelve knobs, nine with a value label above, and a display
    window that shows the delay time, the modulation speed, the reverb decay and the reverb
    type in the display typeface.

    Message thread only. */
class ModulationDelayReverbEffectComponent : public RotaryPanelEffectComponent
{
public:
    static constexpr int labelledCount = 9;
    static constexpr int plainCount = 3;
    static constexpr int timeIndex = 0, speedIndex = 5, typeIndex = 7, decayIndex = 8;
    static constexpr int timeKnob = 0, speedKnob = 6, decayKnob = 7; // labelled knobs
    /** Six display glyphs at this height (108 pixels) fit the readouts' 116 and stay inside
        the picture's display window. */
    static constexpr float valueFontHeight = 22.0f;
    static constexpr float captionFontHeight = 24.0f;

    class ReverbRotary : public EffectComponent::Rotary
    {
    public:
        ReverbRotary();
    };

    explicit ModulationDelayReverbEffectComponent (int slot);

    /** "Amb", "Club", or "Hall" for 2 and above. */
    static juce::String reverbTypeName (int value);

    /** Knobs 0 to 8 are the labelled ones, 9 to 11 the plain ones. */
    EffectComponent::Rotary& getLabelledRotary (int k) const { return getRotary (k); }
    EffectComponent::Rotary& getPlainRotary (int k) const { return getRotary (labelledCount + k); }

    const juce::Label& getReverbTypeLabel() const noexcept { return reverbTypeLabel; }
    const juce::Label& getTimeCaption() const noexcept { return timeCaption; }
    const juce::Label& getSpeedCaption() const noexcept { return speedCaption; }
    const juce::Label& getTimeValue() const noexcept { return timeValue; }
    const juce::Label& getSpeedValue() const noexcept { return speedValue; }
    const juce::Label& getDecayValue() const noexcept { return decayValue; }

    void resized() override;

protected:
    void bindCallbacks() override;

private:
    SliderBackgroundLabel reverbTypeLabel, timeCaption, speedCaption, timeValue, speedValue, decayValue;
};
