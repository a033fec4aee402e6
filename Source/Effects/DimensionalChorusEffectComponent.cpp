/*
 * Builds the chorus panel: a background picture, a mix knob limited to 0 to 100, the stereo
 * switch, an inverted power switch with its inverted lamp, and four mode switches held in shared
 * pointers. When a synth instance exists, the constructor ties each control to its parameter in
 * this panel's slot: power 0, stereo 1, mix 2 and modes 3 to 6. resized() places everything at
 * fixed pixel positions.
 */
#include "Effects/DimensionalChorusEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int switchWidth = 42, switchHeight = 33;
// Mode switch i sits at x 210 + 42i, so the four start at 210, 252, 294 and 336, touching one
// another because each is 42 wide.
constexpr int firstModeX = 210, modeStepX = 42, switchRowY = 36;
constexpr int stereoX = 137;
constexpr int powerX = 832, powerY = 106;
constexpr int lampX = 842, lampY = 64, lampSize = 21;
constexpr int mixSize = 126;
constexpr int mixCentreX = 512, mixCentreY = 88;
} // namespace

// The style only chooses the on and off pictures; an unknown style leaves the button without any.
DimensionalChorusEffectComponent::ChorusButton::ChorusButton (int style)
{
    switch (style)
    {
        case powerStyle:
            setOnImage (BinaryData::effect_chorus_power_on_png, BinaryData::effect_chorus_power_on_pngSize);
            setOffImage (BinaryData::effect_chorus_power_off_png, BinaryData::effect_chorus_power_off_pngSize);
            break;
        case modeStyle:
            setOnImage (BinaryData::effect_chorus_mode_on_png, BinaryData::effect_chorus_mode_on_pngSize);
            setOffImage (BinaryData::effect_chorus_mode_off_png, BinaryData::effect_chorus_mode_off_pngSize);
            break;
        case stereoStyle:
            setOnImage (BinaryData::effect_chorus_stereo_on_png, BinaryData::effect_chorus_stereo_on_pngSize);
            setOffImage (BinaryData::effect_chorus_stereo_off_png, BinaryData::effect_chorus_stereo_off_pngSize);
            break;
        case lampStyle:
            setOffImage (BinaryData::effect_chorus_lamp_off_png, BinaryData::effect_chorus_lamp_off_pngSize);
            setOnImage (BinaryData::effect_chorus_lamp_on_png, BinaryData::effect_chorus_lamp_on_pngSize);
            break;
        default:
            break;
    }
}

DimensionalChorusEffectComponent::ChorusRotary::ChorusRotary()
{
    setPointerImage (BinaryData::effect_chorus_pointer_png, BinaryData::effect_chorus_pointer_pngSize);
}

DimensionalChorusEffectComponent::DimensionalChorusEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxDimensionalChorus), slot)
{
    background.setImage (BinaryData::effect_panel_dimensional_chorus_png, BinaryData::effect_panel_dimensional_chorus_pngSize);
    background.setInterceptsMouseClicks (false, false);

    // The mix knob keeps the slider's own plain numbers and shows no value label: the
    // picture's scale says what it does.
    mixRotary.setRange (0, mixTop, 0);

    addAndMakeVisible (background);
    // Both power controls are bound to the same parameter and inverted alike, so they always show
    // the same state.
    powerSwitch.setInvert (true);
    powerLamp.setInvert (true);
    addAndMakeVisible (stereoSwitch);
    addAndMakeVisible (powerSwitch);
    addAndMakeVisible (powerLamp);
    addAndMakeVisible (mixRotary);
    // Each mode switch is created here and owned by modeSwitches.
    for (int i = 0; i < modeSwitchCount; ++i)
    {
        modeSwitches.push_back (std::make_shared<ChorusButton> (ChorusButton::modeStyle));
        addAndMakeVisible (*modeSwitches.back());
    }

    // Bound for the panel's whole life: both power controls edit the same parameter, so a
    // click on either shows on both.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        // Two bindings are made to parameter 0, one for the switch and one for the lamp.
        addBinding (synth->bindButton (getParameterNumber (powerIndex), &powerSwitch));
        addBinding (synth->bindButton (getParameterNumber (powerIndex), &powerLamp));
        addBinding (synth->bindButton (getParameterNumber (stereoIndex), &stereoSwitch));
        addBinding (synth->bindControl<unsigned char> (getParameterNumber (mixIndex), &mixRotary));
        for (int i = 0; i < modeSwitchCount; ++i)
            addBinding (synth->bindButton (getParameterNumber (firstModeIndex + i), modeSwitches[(std::size_t) i].get()));
    }
}

DimensionalChorusEffectComponent::~DimensionalChorusEffectComponent()
{
    // Runs before the members are destroyed, so no binding outlives the switches and knob it
    // points at.
    clearBindings();
}

void DimensionalChorusEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    for (int i = 0; i < modeSwitchCount; ++i)
        modeSwitches[(std::size_t) i]->setBounds (firstModeX + modeStepX * i, switchRowY, switchWidth, switchHeight);
    stereoSwitch.setBounds (stereoX, switchRowY, switchWidth, switchHeight);
    powerSwitch.setBounds (powerX, powerY, switchWidth, switchHeight);
    powerLamp.setBounds (lampX, lampY, lampSize, lampSize);

    // The size must be set first, because setCentrePosition keeps the current size and only moves
    // the knob.
    mixRotary.setSize (mixSize, mixRotary.getLengthWithValueLabel (mixSize));
    mixRotary.setCentrePosition (mixCentreX, mixCentreY);
}
