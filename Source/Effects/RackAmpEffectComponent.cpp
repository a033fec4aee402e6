#include "Effects/RackAmpEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr int labelGap = 4;
constexpr int rotaryWidth = 100;
constexpr int controlLength = 45;
constexpr float knobCentreY = 103.5f;
constexpr float knobCentreX[RackAmpEffectComponent::rotaryCount] { 117.5f, 199.0f, 280.0f, 361.0f, 442.0f, 523.0f, 603.0f, 685.0f };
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
        rotaries.push_back (std::make_shared<AmpRotary>());

    for (int k = 0; k < rotaryCount; ++k)
    {
        auto& rotary = *rotaries[(std::size_t) k];
        addAndMakeVisible (rotary);
        configureRotary (rotary, getModel(), k);
        rotary.setValueLabelGap (labelGap);
        rotary.setValueLabelPlacement (Vesk12Slider::placeTop);
        rotary.setValueLabel (std::make_shared<SliderBackgroundLabel>());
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
    {
        auto& rotary = *rotaries[(std::size_t) k];
        const int h = rotary.getLengthWithValueLabel (controlLength);
        const auto x = (int) std::floor (knobCentreX[k] - (float) rotaryWidth / 2.0f);
        const auto y = (int) std::floor (knobCentreY - ((float) h - (float) controlLength / 2.0f));
        rotary.setBounds (x, y, rotaryWidth, h);
    }

    cabinetButton.setBounds (cabinetX, cabinetY, cabinetSize, cabinetSize);
}

void RackAmpEffectComponent::parentHierarchyChanged()
{
    std::vector<Vesk12Control<unsigned char>*> controls;
    for (auto& rotary : rotaries)
        controls.push_back (rotary.get());
    bindControls (controls);

    if (auto* synth = Vesk12Synth::getInstance())
        addBinding (synth->bindButton (getParameterNumber (cabinetIndex), &cabinetButton));
}
