/*
 * Builds the amp panel from a background picture, eight labelled knobs created in order k = 0 to
 * 7, and the cabinet button. Nothing is bound in the constructor. parentHierarchyChanged() binds
 * the knobs through bindControls and, when a synth instance exists, adds the cabinet button's
 * binding. As a result, a panel that has never been put into a parent has no bindings. The
 * destructor clears whatever bindings exist.
 */
#include "Effects/RackAmpEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
// The value labels end above the scale the picture engraves around each knob.
constexpr int rackAmpLabelGap = 6;
constexpr int rackAmpRotaryWidth = 100;
constexpr int rackAmpControlLength = 45;
constexpr float rackAmpKnobCentreY = 103.5f;
// Knob centres in panel coordinates, roughly 81 pixels apart, all on the line y = 103.5.
constexpr float rackAmpKnobCentreX[RackAmpEffectComponent::rotaryCount] { 117.5f, 199.0f, 280.0f, 361.0f, 442.0f, 523.0f, 603.0f, 685.0f };
constexpr int cabinetX = 771, cabinetY = 76, cabinetSize = 22;
} // namespace

RackAmpEffectComponent::AmpRotary::AmpRotary()
{
    setPointerImage (BinaryData::effect_amp_pointer_png, BinaryData::effect_amp_pointer_pngSize);
}

// Only an on picture: the cabinet shows while it is switched in, and the panel's own
// picture shows through while it is out.
RackAmpEffectComponent::AmpButton::AmpButton()
{
    setOnImage (BinaryData::effect_amp_cabinet_on_png, BinaryData::effect_amp_cabinet_on_pngSize);
}

RackAmpEffectComponent::RackAmpEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxRackAmp), slot)
{
    background.setImage (BinaryData::effect_panel_rack_amp_png, BinaryData::effect_panel_rack_amp_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    for (int k = 0; k < rotaryCount; ++k)
    {
        rotaries.push_back (std::make_shared<AmpRotary>());
        // The panel's shared helper receives knob k with its index and the label gap of 6.
        addLabelledRotary (*rotaries.back(), k, rackAmpLabelGap);
    }

    addAndMakeVisible (cabinetButton);
}

RackAmpEffectComponent::~RackAmpEffectComponent()
{
    clearBindings();
}

void RackAmpEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    for (int k = 0; k < rotaryCount; ++k)
        placeLabelledRotary (*rotaries[(std::size_t) k], { rackAmpKnobCentreX[k], rackAmpKnobCentreY }, rackAmpRotaryWidth, rackAmpControlLength);

    cabinetButton.setBounds (cabinetX, cabinetY, cabinetSize, cabinetSize);
}

void RackAmpEffectComponent::parentHierarchyChanged()
{
    bindControls (rotaries);

    // The cabinet binding follows the knobs' and is added only when a synth instance exists.
    if (auto* synth = Vesk12Synth::getInstance())
        addBinding (synth->bindButton (getParameterNumber (cabinetIndex), &cabinetButton));
}
