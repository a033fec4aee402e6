/*
 * Builds the Mood Filter panel: a background picture, eleven knobs in two rows and a poles button.
 * The upper row holds six knobs and the lower row five, skipping the second column. Knob k is
 * configured for parameter k, with a bold value label above it and a caption as its display text.
 * Two knobs show their values as names. parentHierarchyChanged binds the knobs in their list
 * order, then binds the poles button when a synth exists. The destructor clears the bindings.
 */
#include "Effects/MoodFilterEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
constexpr int moodFilterLabelGap = 14;
constexpr int moodFilterRotaryWidth = 100;
constexpr int moodFilterControlLength = 52;
const juce::Colour labelColour (44, 44, 44);

constexpr float moodFilterUpperCentreY = 91.0f, moodFilterLowerCentreY = 199.0f;
constexpr float upperCentreX[MoodFilterEffectComponent::upperCount] { 128.5f, 254.5f, 381.0f, 507.0f, 633.5f, 759.5f };
// The lower row leaves the second column empty.
constexpr float lowerCentreX[MoodFilterEffectComponent::lowerCount] { 128.5f, 381.0f, 507.0f, 633.5f, 759.5f };
constexpr int polesX = 859, polesY = 135, polesWidth = 106, polesHeight = 19;

const char* const captions[MoodFilterEffectComponent::rotaryCount] {
    "speed", "depth", "reso", "base", "mode", "mix", "wave", "env mod", "attack", "release", "drive"
};

void place (Vesk12Slider& rotary, float centreX, float centreY)
{
    // h is the full height with the value label; the control itself is the bottom
    // moodFilterControlLength rows.
    const int h = rotary.getLengthWithValueLabel (moodFilterControlLength);
    const auto x = (int) std::floor (centreX - (float) moodFilterRotaryWidth / 2.0f);
    // Puts the control's middle on centreY. Example: with h 80 the top is floor(91 - 54) = 37, the
    // control spans rows 65 to 117, and its middle is at 91.
    const auto y = (int) std::floor (centreY - (float) (h - moodFilterControlLength / 2));
    rotary.setBounds (x, y, moodFilterRotaryWidth, h);
}

void useMoodFilterValueList (Vesk12Slider& rotary, std::vector<juce::String> names)
{
    rotary.getValueMapper().setValueList (std::move (names));
    rotary.getValueMapper().setMode (ValueMapper<unsigned char, float>::valueListMode);
    // Calling valueChanged refreshes the shown text at once in the new list mode.
    rotary.valueChanged();
}
} // namespace

MoodFilterEffectComponent::FilterRotary::FilterRotary()
{
    setPointerImage (BinaryData::effect_filter_pointer_png, BinaryData::effect_filter_pointer_pngSize);
}

MoodFilterEffectComponent::FilterButton::FilterButton()
{
    setOnImage (BinaryData::effect_filter_poles_on_png, BinaryData::effect_filter_poles_on_pngSize);
    setOffImage (BinaryData::effect_filter_poles_off_png, BinaryData::effect_filter_poles_off_pngSize);
}

MoodFilterEffectComponent::MoodFilterEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxMoodFilter), slot)
{
    background.setImage (BinaryData::effect_panel_mood_filter_png, BinaryData::effect_panel_mood_filter_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    for (int k = 0; k < upperCount; ++k)
        upperRotaries.push_back (std::make_shared<FilterRotary>());
    for (int k = 0; k < lowerCount; ++k)
        lowerRotaries.push_back (std::make_shared<FilterRotary>());
    // Upper knobs first, then lower, so indexes 0 to 5 are the upper row, 6 to 10 the lower, and
    // captions and parameter numbers follow that order.
    allRotaries = upperRotaries;
    allRotaries.insert (allRotaries.end(), lowerRotaries.begin(), lowerRotaries.end());

    for (int k = 0; k < rotaryCount; ++k)
    {
        auto& rotary = *allRotaries[(std::size_t) k];
        addAndMakeVisible (rotary);
        // Unlike FairComp, there is no offset: knob k drives parameter k.
        configureRotary (rotary, getModel(), k);
        rotary.setValueLabelGap (moodFilterLabelGap);
        rotary.setValueLabelPlacement (Vesk12Slider::placeTop);

        auto label = makeValueLabel();
        label->setColour (juce::Label::textColourId, labelColour);
        label->setFont (label->getFont().boldened());
        rotary.setValueLabel (label);
        rotary.setDisplayText (captions[k]);
    }

    addAndMakeVisible (polesButton);

    // Filter type and LFO wave show their names while dragged.
    useMoodFilterValueList (*allRotaries[modeRotary], { "LP", "HP", "BP", "NO" });
    useMoodFilterValueList (*allRotaries[waveRotary], { "TRI", "SIN", "SAW", "SAW-", "RMP", "SQU", "RND" });
}

MoodFilterEffectComponent::~MoodFilterEffectComponent()
{
    // Releases the bindings while the knobs and button they reference still exist.
    clearBindings();
}

void MoodFilterEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    for (int k = 0; k < upperCount; ++k)
        place (*upperRotaries[(std::size_t) k], upperCentreX[k], moodFilterUpperCentreY);
    for (int k = 0; k < lowerCount; ++k)
        place (*lowerRotaries[(std::size_t) k], lowerCentreX[k], moodFilterLowerCentreY);

    polesButton.setBounds (polesX, polesY, polesWidth, polesHeight);
}

void MoodFilterEffectComponent::parentHierarchyChanged()
{
    // Knobs are bound in allRotaries order, which must match the configureRotary parameter numbers
    // above.
    bindControls (allRotaries);

    if (auto* synth = Vesk12Synth::getInstance())
        addBinding (synth->bindButton (getParameterNumber (polesIndex), &polesButton));
}
