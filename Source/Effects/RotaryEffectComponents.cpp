/*
 * Builds the panels derived from RotaryPanelEffectComponent. Each constructor passes the effect
 * type, slot, background picture and a binding mode, then makes one knob per entry of rowsOf
 * (true). Each knob is given its own pointer picture and value-label settings before addRotary
 * takes it. The enhancer adds one toggle after its knobs and the Carvex panel adds three. Four
 * panels pass Binds::onHierarchyChange. The Carvex panel passes Binds::once and calls bindControls
 * itself, after all its knobs and toggles are added.
 */
#include "Effects/RotaryEffectComponents.h"

#include "Effects/EffectModels.h"
#include "UI/SliderBackgroundLabel.h"

#include <BinaryData.h>

namespace
{
// Value labels above a knob end above the scale the picture engraves around it.
constexpr int carvexLabelGap = 6;
} // namespace

// ------------------------------------------------------------------ Plate Reverb
PlateReverbEffectComponent::ReverbRotary::ReverbRotary()
{
    setPointerImage (BinaryData::effect_plate_pointer_png, BinaryData::effect_plate_pointer_pngSize);
}

PlateReverbEffectComponent::PlateReverbEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxPlateReverb, slot, BinaryData::effect_panel_plate_png, BinaryData::effect_panel_plate_pngSize,
                                  Binds::onHierarchyChange)
{
    // The knob count follows rowsOf (true), so knobs are added in the order of its entries.
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
    {
        auto rotary = std::make_shared<ReverbRotary>();
        rotary->setValueLabelGap (labelGap);
        rotary->setValueLabelPlacement (Vesk12Slider::placeBottom);
        // Only the gap and the below placement are set here, along with a default value label.
        rotary->setValueLabel (makeValueLabel());
        addRotary (rotary, rotaryWidth);
    }
}

// ------------------------------------------------------------------ MBDistortion
MultibandDistortionEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_mb_distortion_pointer_png, BinaryData::effect_mb_distortion_pointer_pngSize);
}

MultibandDistortionEffectComponent::MultibandDistortionEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxMultibandDistortion, slot, BinaryData::effect_panel_mb_distortion_png,
                                  BinaryData::effect_panel_mb_distortion_pngSize, Binds::onHierarchyChange)
{
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
    {
        auto rotary = std::make_shared<Rotary>();
        rotary->setValueLabelGap (labelGap);
        rotary->setValueLabelSize (labelSize);
        rotary->setValueLabelPlacement (Vesk12Slider::placeTop);
        auto label = makeValueLabel();
        // This panel's value labels use their own font height, while their size, gap and top
        // placement are set like the others.
        label->setFont (juce::Font (labelFontHeight));
        rotary->setValueLabel (label);
        addRotary (rotary, rotaryWidth);
    }
}

// ------------------------------------------------------------------ VelorEQ
VelorEQEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_velor_eq_pointer_png, BinaryData::effect_velor_eq_pointer_pngSize);
}

VelorEQEffectComponent::VelorEQEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxVelorEQ, slot, BinaryData::effect_panel_velor_eq_png, BinaryData::effect_panel_velor_eq_pngSize,
                                  Binds::onHierarchyChange)
{
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
    {
        auto rotary = std::make_shared<Rotary>();
        rotary->setValueLabelSize (labelSize);
        rotary->setValueLabelGap (labelGap);
        // The labels sit above the knobs, sized and spaced by the panel's labelSize and labelGap.
        rotary->setValueLabelPlacement (Vesk12Slider::placeTop);
        rotary->setValueLabel (makeValueLabel());
        addRotary (rotary, rotaryWidth);
    }
}

// ------------------------------------------------------------------ Enhancer
StereoEnhancerEffectComponent::EnhancerRotary::EnhancerRotary()
{
    setBackgroundImage (BinaryData::effect_enhancer_knob_png, BinaryData::effect_enhancer_knob_pngSize);
    setPointerImage (BinaryData::effect_enhancer_pointer_png, BinaryData::effect_enhancer_pointer_pngSize);
}

StereoEnhancerEffectComponent::EnhancerButton::EnhancerButton()
{
    setOnImage (BinaryData::effect_enhancer_solo_on_png, BinaryData::effect_enhancer_solo_on_pngSize);
    setOffImage (BinaryData::effect_enhancer_solo_off_png, BinaryData::effect_enhancer_solo_off_pngSize);
}

StereoEnhancerEffectComponent::StereoEnhancerEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxEnhancer, slot, BinaryData::effect_panel_enhancer_png, BinaryData::effect_panel_enhancer_pngSize,
                                  Binds::onHierarchyChange)
{
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
    {
        auto rotary = std::make_shared<EnhancerRotary>();
        // A gap of 0 puts each black value label directly on top of its knob.
        rotary->setValueLabelGap (0);
        rotary->setValueLabelPlacement (Vesk12Slider::placeTop);
        auto label = makeValueLabel();
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        rotary->setValueLabel (label);
        addRotary (rotary, rotaryWidth);
    }
    // The solo button is added only after every knob, so it follows them in the panel's order.
    addToggle (std::make_shared<EnhancerButton>());
}

// ------------------------------------------------------------------ Carvex
CarvexWX7EffectComponent::CarvexRotary::CarvexRotary()
{
    setPointerImage (BinaryData::effect_carvex_pointer_png, BinaryData::effect_carvex_pointer_pngSize);
}

CarvexWX7EffectComponent::CarvexButton::CarvexButton (int style)
{
    // Style 0 gets the power pictures and style 1 the mode pictures; any other value sets no
    // pictures.
    if (style == 0)
    {
        setOnImage (BinaryData::effect_carvex_power_on_png, BinaryData::effect_carvex_power_on_pngSize);
        setOffImage (BinaryData::effect_carvex_power_off_png, BinaryData::effect_carvex_power_off_pngSize);
    }
    else if (style == 1)
    {
        setOnImage (BinaryData::effect_carvex_mode_on_png, BinaryData::effect_carvex_mode_on_pngSize);
        setOffImage (BinaryData::effect_carvex_mode_off_png, BinaryData::effect_carvex_mode_off_pngSize);
    }
}

CarvexWX7EffectComponent::CarvexWX7EffectComponent (int slot)
    : RotaryPanelEffectComponent (fxCarvex, slot, BinaryData::effect_panel_carvex_png, BinaryData::effect_panel_carvex_pngSize,
                                  Binds::once)
{
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
    {
        auto rotary = std::make_shared<CarvexRotary>();
        rotary->setValueLabelGap (carvexLabelGap);
        rotary->setValueLabelPlacement (Vesk12Slider::placeTop);
        rotary->setValueLabel (makeValueLabel());
        addRotary (rotary);
    }
    // One power toggle, then two mode toggles, added in that order after the knobs.
    for (const int style : { 0, 1, 1 })
        addToggle (std::make_shared<CarvexButton> (style));

    // Called last so the binding sees every knob and toggle. Nothing rebinds on parent changes for
    // this panel.
    bindControls();
}
