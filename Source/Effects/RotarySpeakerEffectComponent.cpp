/*
 * Draws the rotary speaker panel from fixed pixel positions rather than a layout table: six
 * labelled knobs in one row, the motor button and the slow/fast switch. The constructor builds and
 * labels the knobs, and resized places everything from the constants in this file. Every time the
 * panel enters or leaves a parent, the knobs are rebound through the base class and the two
 * switches to parameters 6 and 7. SpeedButton is a two-value control that takes its value from the
 * half of it where the mouse is released, and it swaps its picture whenever that value changes.
 */
#include "Effects/RotarySpeakerEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int labelGap = 17;
// Each knob area is 80 square, which is less than the spacing of roughly 100 between centres, so
// neighbouring knobs do not overlap.
constexpr int rotaryWidth = 80;
constexpr int knobCentreY = 132;
// Entry k is the centre x of knob k; all six share the centre y above.
constexpr int knobCentreX[RotarySpeakerEffectComponent::rotaryCount] { 248, 349, 451, 554, 656, 758 };
constexpr int motorX = 527, motorY = 222, motorSize = 22;
constexpr int speedX = 223, speedY = 221, speedWidth = 147, speedHeight = 38;
} // namespace

RotarySpeakerEffectComponent::SpeakerRotary::SpeakerRotary()
{
    setBackgroundImage (BinaryData::effect_speaker_knob_png, BinaryData::effect_speaker_knob_pngSize);
    setPointerImage (BinaryData::effect_speaker_pointer_png, BinaryData::effect_speaker_pointer_pngSize);
}

RotarySpeakerEffectComponent::SpeakerButton::SpeakerButton()
{
    setOnImage (BinaryData::effect_speaker_motor_on_png, BinaryData::effect_speaker_motor_on_pngSize);
    setOffImage (BinaryData::effect_speaker_motor_off_png, BinaryData::effect_speaker_motor_off_pngSize);
}

// ------------------------------------------------------------------ speed switch
RotarySpeakerEffectComponent::SpeedButton::SpeedButton()
    : Vesk12ControlComponent<unsigned char> (0, 1, 1)
{
    // The picture lets clicks through, so mouseUp reaches the switch itself.
    picture.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);
    // The switch starts on the slow picture, which matches fastShown being false, until a value
    // arrives through valueChanged.
    picture.setImage (BinaryData::effect_speaker_speed_slow_png, BinaryData::effect_speaker_speed_slow_pngSize);
}

RotarySpeakerEffectComponent::SpeedButton::~SpeedButton() = default;

void RotarySpeakerEffectComponent::SpeedButton::resized()
{
    picture.setBounds (getLocalBounds());
}

void RotarySpeakerEffectComponent::SpeedButton::mouseUp (const juce::MouseEvent& event)
{
    // The position is converted into the switch's own coordinates, in case the event came through
    // a child.
    const auto position = event.getEventRelativeTo (this).getPosition();

    // Edges count as inside: a release on the right edge still chooses fast.
    if (position.x < 0 || position.y < 0 || position.x > getWidth() || position.y > getHeight())
        return;

    // With a width of 147, getWidth() / 2 is 73 in integer division, so x from 74 to 147 chooses
    // fast (1) and x from 0 to 73 chooses slow (0).
    setValue (position.x > getWidth() / 2 ? 1 : 0, juce::sendNotification);
}

void RotarySpeakerEffectComponent::SpeedButton::updateLook()
{
    // Any non-zero value counts as fast, although the constructor's range only allows 0 and 1.
    fastShown = getValue() != 0;
    if (fastShown)
        picture.setImage (BinaryData::effect_speaker_speed_fast_png, BinaryData::effect_speaker_speed_fast_pngSize);
    else
        picture.setImage (BinaryData::effect_speaker_speed_slow_png, BinaryData::effect_speaker_speed_slow_pngSize);
}

// ------------------------------------------------------------------ panel
RotarySpeakerEffectComponent::RotarySpeakerEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxRotarySpeaker), slot)
{
    background.setImage (BinaryData::effect_panel_rotary_speaker_png, BinaryData::effect_panel_rotary_speaker_pngSize);
    // The picture lets clicks through to the knobs and buttons above it.
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    for (int k = 0; k < rotaryCount; ++k)
    {
        // The knob is stored before it is labelled, so rotaries[k] is always the knob added with
        // index k.
        rotaries.push_back (std::make_shared<SpeakerRotary>());
        addLabelledRotary (*rotaries.back(), k, labelGap);
    }

    addAndMakeVisible (motorButton);
    addAndMakeVisible (speedSwitch);
}

RotarySpeakerEffectComponent::~RotarySpeakerEffectComponent()
{
    // Bindings are dropped before the knobs and buttons they point at are destroyed.
    clearBindings();
}

void RotarySpeakerEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    for (int k = 0; k < rotaryCount; ++k)
        placeLabelledRotary (*rotaries[(std::size_t) k], { (float) knobCentreX[k], (float) knobCentreY }, rotaryWidth, rotaryWidth);

    motorButton.setBounds (motorX, motorY, motorSize, motorSize);
    speedSwitch.setBounds (speedX, speedY, speedWidth, speedHeight);
}

void RotarySpeakerEffectComponent::parentHierarchyChanged()
{
    // This runs both when the panel enters a parent and when it leaves one, so the bindings are
    // made again each time.
    bindPanelControls();
}

void RotarySpeakerEffectComponent::bindPanelControls()
{
    bindControls (rotaries);

    // The two switch bindings need the synth instance and are skipped without it.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        addBinding (synth->bindButton (getParameterNumber (motorIndex), &motorButton));
        // The speed switch is a 0/1 value control rather than a button, so it takes a value
        // binding instead of bindButton.
        addBinding (synth->bindControl<unsigned char> (getParameterNumber (speedIndex), &speedSwitch));
    }
}
