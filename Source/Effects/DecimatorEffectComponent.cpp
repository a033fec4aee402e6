/*
 * Builds the decimator-delay panel from the shared effect model: a background picture, eleven
 * knobs in an upper row of six and a lower row of five, the decimate button and two lamps. When a
 * synth instance exists, each knob and the button are tied to the parameter of the same index in
 * this panel's slot. A parameter callback switches the lamps, and fixed pixel positions in
 * resized() place every control. Factor and filter knobs show text in place of numbers.
 */
#include "Effects/DecimatorEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/ResizableImage.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
// The knob's square side; each rotary's height is this plus the room its value label needs.
constexpr int knobSize = 47;
// Wider than the knob, its square staying centred (an odd width for the odd knob), so that
// the value texts ("1000ms", "NOTCH") fit on their labels.
constexpr int decimatorRotaryWidth = 101;
constexpr int decimatorLabelSize = 20;
constexpr int upperLabelGap = 23, lowerLabelGap = 16;
constexpr float decimatorLabelFontHeight = 16.0f;
// Centres of the six upper columns; the five lower knobs reuse the first five through k %
// upperCount, so knob 6 sits at x 226 and knob 10 at x 756.
constexpr int columnX[DecimatorEffectComponent::upperCount] { 226, 359, 491, 626, 756, 887 };
constexpr int decimatorUpperCentreY = 78, decimatorLowerCentreY = 196;
// Indices of the knobs that show texts: the two delay factors and the filter type.
constexpr int factorLeft = 3, factorRight = 4, filterType = 8;

constexpr int buttonX = 859, buttonY = 175, buttonWidth = 57, buttonHeight = 26;
constexpr int decimatorLampSize = 13, decimatorLampY = 208, leftLampX = 855, rightLampX = 907;

// Swaps the mapper's numbers for names, then calls valueChanged so the knob's shown value is
// redone with the new list.
void useDecimatorValueList (Vesk12Slider& rotary, std::vector<juce::String> names)
{
    rotary.getValueMapper().setValueList (std::move (names));
    rotary.valueChanged();
}
} // namespace

DecimatorEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_decimator_pointer_png, BinaryData::effect_decimator_pointer_pngSize);
}

DecimatorEffectComponent::DecimatorEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxDecimatorDelay), slot)
{
    background.setImage (BinaryData::effect_panel_decimator_delay_png, BinaryData::effect_panel_decimator_delay_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    decimateButton.setOffImage (BinaryData::effect_decimator_off_png, BinaryData::effect_decimator_off_pngSize);
    decimateButton.setOnImage (BinaryData::effect_decimator_on_png, BinaryData::effect_decimator_on_pngSize);
    // Both lamps are stretched to fill their 13 by 13 bounds, whatever the picture's size.
    rightLamp.setImage (decodePicture (BinaryData::effect_decimator_lamp_right_png, BinaryData::effect_decimator_lamp_right_pngSize),
                        juce::RectanglePlacement::stretchToFit);
    leftLamp.setImage (decodePicture (BinaryData::effect_decimator_lamp_left_png, BinaryData::effect_decimator_lamp_left_pngSize),
                       juce::RectanglePlacement::stretchToFit);
    rightLamp.setInterceptsMouseClicks (false, false);
    leftLamp.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (decimateButton);
    // Added hidden; updateDecimateDecals decides which of the two is visible.
    addChildComponent (rightLamp);
    addChildComponent (leftLamp);

    for (int k = 0; k < rotaryCount; ++k)
    {
        auto& rotary = rotaries[(std::size_t) k];
        // Upper-row labels stand 23 pixels from their knobs and lower-row labels 16 pixels.
        rotary.setValueLabelGap (k < upperCount ? upperLabelGap : lowerLabelGap);
        rotary.setValueLabelSize (decimatorLabelSize);
        rotary.setValueLabelPlacement (Vesk12Slider::placeTop);

        auto label = std::make_shared<SliderBackgroundLabel>();
        label->setFont (juce::Font (decimatorLabelFontHeight, juce::Font::plain));
        rotary.setValueLabel (label);
        rotary.setSize (decimatorRotaryWidth, rotary.getLengthWithValueLabel (knobSize));
        addAndMakeVisible (rotary);
        // Sets the range to 0 through the parameter's position count minus one and installs the
        // model's mapper for parameter k.
        configureRotary (rotary, getModel(), k);
    }

    // Bound for the panel's whole life; the lamps follow the parameter through the callback,
    // which runs at once with the current value.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        // Knob k edits parameter k of this slot, so the eleven knobs cover parameters 0 to 10.
        for (int k = 0; k < rotaryCount; ++k)
            addBinding (synth->bindControl<unsigned char> (getParameterNumber (k), &rotaries[(std::size_t) k]));
        addBinding (synth->bindButton (getParameterNumber (decimateIndex), &decimateButton));
    }
    bindParameterCallback (decimateIndex, [this] (std::uint16_t value) { updateDecimateDecals (value); });
    // Without a synth, bindParameterCallback binds nothing, so the lamps are set here as for value
    // 0, and the left one shows.
    if (Vesk12Synth::getInstance() == nullptr)
        updateDecimateDecals (0);

    // Nine texts, one for each of positions 0 to 8; both factor knobs share the same list.
    const std::vector<juce::String> factors { "1/4", "3/8", "1/2", "2/3", "1", "4/3", "3/2", "2", "3" };
    useDecimatorValueList (rotaries[factorLeft], factors);
    useDecimatorValueList (rotaries[factorRight], factors);
    useDecimatorValueList (rotaries[filterType], { "LP", "BP", "HP", "NOTCH" });
}

DecimatorEffectComponent::~DecimatorEffectComponent()
{
    // Runs before the members are destroyed, so no binding outlives the knobs and button it points
    // at.
    clearBindings();
}

void DecimatorEffectComponent::updateDecimateDecals (std::uint16_t value)
{
    // The two conditions are exclusive, so exactly one lamp shows after each call.
    rightLamp.setVisible (value != 0);
    leftLamp.setVisible (value == 0);
}

void DecimatorEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    decimateButton.setBounds (buttonX, buttonY, buttonWidth, buttonHeight);
    leftLamp.setBounds (leftLampX, decimatorLampY, decimatorLampSize, decimatorLampSize);
    rightLamp.setBounds (rightLampX, decimatorLampY, decimatorLampSize, decimatorLampSize);

    for (int k = 0; k < rotaryCount; ++k)
        rotaries[(std::size_t) k].setControlCentre (columnX[k % upperCount], k < upperCount ? decimatorUpperCentreY : decimatorLowerCentreY);
}
