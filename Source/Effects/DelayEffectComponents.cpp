/*
 * Builds three delay panels on RotaryPanelEffectComponent, each of which is bound when its place
 * in the component hierarchy changes. The stereo delay adds twelve named knobs, labelled above in
 * the first row and below in the second, plus a feed-mode diagram. bindCallbacks ties that diagram
 * to the parameter at modeIndex. The three- and four-tap panels add one knob per entry of
 * rowsOf(true) and then an X-Feed switch. Several knobs replace their numbers with text lists.
 */
#include "Effects/DelayEffectComponents.h"

#include "Effects/EffectModels.h"
#include "UI/SliderBackgroundLabel.h"

#include <BinaryData.h>

namespace
{
// The delay factors: one text per position of "FactorL", "FactorR" and the taps' factors.
std::vector<juce::String> factorNames()
{
    // Nine texts, one per position 0 to 8; a fresh vector is returned on each call.
    return { "1/4", "3/8", "1/2", "2/3", "1", "4/3", "3/2", "2", "3" };
}

// Swaps the mapper's numbers for names, then calls valueChanged so the knob's shown value is
// redone with the new list.
void installValueList (Vesk12Slider& rotary, std::vector<juce::String> names)
{
    rotary.getValueMapper().setValueList (std::move (names));
    rotary.valueChanged();
}

} // namespace

// ------------------------------------------------------------------ Delay
const std::array<const char*, StereoDelayEffectComponent::rotaryCount> StereoDelayEffectComponent::names {
    "Mix", "Feed Mode", "Time", "Factor L", "Factor R", "Offset LR",
    "Lo Cut", "Hi Cut", "Feed Lo Cut", "Feed L", "Feed R", "Feed Hi Cut",
};

StereoDelayEffectComponent::DelayRotary::DelayRotary()
{
    setPointerImage (BinaryData::effect_delay_pointer_png, BinaryData::effect_delay_pointer_pngSize);
}

StereoDelayEffectComponent::StereoDelayEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxDelay, slot, BinaryData::effect_panel_delay_png, BinaryData::effect_panel_delay_pngSize,
                                  Binds::onHierarchyChange)
{
    // The diagram lets clicks through to the controls underneath.
    modeImage.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (modeImage);
    // Shows the stereo diagram until a bound value arrives; the picture must be set before the
    // next line reads its size.
    updateModeImage (0);
    // Placed at 355, 87 at half the picture's pixel size, the same scale the panel uses for its
    // ideal size.
    modeImage.setBounds (355, 87, modeImage.getImageWidth() / 2, modeImage.getImageHeight() / 2);

    for (int k = 0; k < rotaryCount; ++k)
    {
        auto rotary = std::make_shared<DelayRotary>();
        // Knobs 0 to 5 form the top row with labels 28 pixels above; knobs 6 to 11 have labels 23
        // pixels below.
        const bool top = k < topRotaryCount;
        rotary->setValueLabelGap (top ? topLabelGap : bottomLabelGap);
        rotary->setValueLabelPlacement (top ? Vesk12Slider::placeTop : Vesk12Slider::placeBottom);

        auto label = makeValueLabel();
        // A scale of 1.0 keeps label text from being squeezed horizontally to fit.
        label->setMinimumHorizontalScale (1.0f);
        rotary->setValueLabel (label);
        rotary->setDisplayText (names[(std::size_t) k]);
        // Every label is 90 pixels wide, which is wider than the knob.
        addRotary (rotary, labelWidth);
    }

    // The lists replace the mode of the mapper each knob already holds; the range stays.
    installValueList (getRotary (1), { "ST", "X", "M", "PP" });
    installValueList (getRotary (3), factorNames());
    installValueList (getRotary (4), factorNames());
}

void StereoDelayEffectComponent::updateModeImage (std::uint16_t value)
{
    // Clamps the value so 7 becomes 3 (ping-pong); uint16 cannot be negative, so shownMode stays
    // within 0 to 3.
    shownMode = juce::jmin (3, (int) value);
    switch (shownMode)
    {
        case 0:  modeImage.setImage (BinaryData::effect_delay_mode_stereo_png, BinaryData::effect_delay_mode_stereo_pngSize); break;
        case 1:  modeImage.setImage (BinaryData::effect_delay_mode_cross_png, BinaryData::effect_delay_mode_cross_pngSize); break;
        case 2:  modeImage.setImage (BinaryData::effect_delay_mode_mono_png, BinaryData::effect_delay_mode_mono_pngSize); break;
        default: modeImage.setImage (BinaryData::effect_delay_mode_pingpong_png, BinaryData::effect_delay_mode_pingpong_pngSize); break;
    }
}

void StereoDelayEffectComponent::bindCallbacks()
{
    // Each new value of the mode parameter redraws the diagram.
    bindParameterCallback (modeIndex, [this] (std::uint16_t value) { updateModeImage (value); });
}

// ------------------------------------------------------------------ 3Tap Delay
ThreeTapDelayEffectComponent::DelayRotary::DelayRotary()
{
    setBackgroundImage (BinaryData::effect_3tap_knob_png, BinaryData::effect_3tap_knob_pngSize);
    setPointerImage (BinaryData::effect_3tap_pointer_png, BinaryData::effect_3tap_pointer_pngSize);
}

ThreeTapDelayEffectComponent::DelayButton::DelayButton()
{
    setOnImage (BinaryData::effect_3tap_xfeed_on_png, BinaryData::effect_3tap_xfeed_on_pngSize);
    setOffImage (BinaryData::effect_3tap_xfeed_off_png, BinaryData::effect_3tap_xfeed_off_pngSize);
}

ThreeTapDelayEffectComponent::ThreeTapDelayEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxThreeTapDelay, slot, BinaryData::effect_panel_3tap_delay_png,
                                  BinaryData::effect_panel_3tap_delay_pngSize, Binds::onHierarchyChange)
{
    // One knob is added for each entry of rowsOf(true), and the single toggle follows the knobs.
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
        addRotary (std::make_shared<DelayRotary>());
    addToggle (std::make_shared<DelayButton>());

    // Only these two knobs get texts; the others keep the model's mapper.
    for (const int k : { 4, 7 }) // "FactorA", "FactorB"
        installValueList (getRotary (k), factorNames());
}

// ------------------------------------------------------------------ 4Tap Delay
FourTapDelayEffectComponent::DelayRotary::DelayRotary()
{
    setBackgroundImage (BinaryData::effect_4tap_knob_png, BinaryData::effect_4tap_knob_pngSize);
    setPointerImage (BinaryData::effect_4tap_pointer_png, BinaryData::effect_4tap_pointer_pngSize);
}

FourTapDelayEffectComponent::DelayButton::DelayButton()
{
    setOnImage (BinaryData::effect_4tap_xfeed_on_png, BinaryData::effect_4tap_xfeed_on_pngSize);
    setOffImage (BinaryData::effect_4tap_xfeed_off_png, BinaryData::effect_4tap_xfeed_off_pngSize);
}

FourTapDelayEffectComponent::FourTapDelayEffectComponent (int slot)
    : RotaryPanelEffectComponent (fxFourTapDelay, slot, BinaryData::effect_panel_4tap_delay_png,
                                  BinaryData::effect_panel_4tap_delay_pngSize, Binds::onHierarchyChange)
{
    // Same build as the three-tap panel, but no knob gets a factor list.
    for (std::size_t k = 0; k < rowsOf (true).size(); ++k)
        addRotary (std::make_shared<DelayRotary>());
    addToggle (std::make_shared<DelayButton>());
}
