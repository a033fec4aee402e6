/*
 * Provides the shared base for panels whose knobs come from an EffectPanelLayout page. Each
 * concrete panel passes a Style (effect type, background picture, when to bind, whether knob 0 is
 * unlabelled) and a factory that makes its knob class. The constructor takes page 0 and the knob
 * labels of the type, then makes one knob per control of the page. Each knob is configured for its
 * control's parameter and sized with or without a value label. Binding happens either at the end
 * of the constructor or on every parent change, as the Style says. resized() centres each knob
 * across its square and lifts it by the label's room when the label goes above.
 */
#include "Effects/RotaryEffectComponent.h"

#include "Effects/EffectModels.h"
#include "UI/SliderBackgroundLabel.h"

#include <BinaryData.h>

namespace
{
using Style = RotaryEffectComponent::Style;

// Pairs a BinaryData resource with its size by pasting tokens: PICTURE (x_png) gives {
// BinaryData::x_png, BinaryData::x_pngSize }.
#define PICTURE(name) RotaryEffectComponent::Picture { BinaryData::name, BinaryData::name##Size }

template <typename RotaryClass>
RotaryEffectComponent::RotaryFactory factoryOf()
{
    // The knob index is ignored, so every knob of the panel is the same class.
    return [] (int) { return std::make_shared<RotaryClass>(); };
}

void setPointer (Vesk12ImageRotary& rotary, RotaryEffectComponent::Picture picture)
{
    rotary.setPointerImage (picture.data, picture.size);
}

void setBodyAndPointer (Vesk12ImageRotary& rotary, RotaryEffectComponent::Picture body, RotaryEffectComponent::Picture pointer)
{
    rotary.setPointerImage (pointer.data, pointer.size);
    rotary.setBackgroundImage (body.data, body.size);
}

// Fields in order: type, background, bindsInConstructor, bindsOnParentChange, firstKnobUnlabelled.
// Each style below sets exactly one of the two binding flags, and only vornVerbStyle leaves its
// first knob without a label.
const Style chorusReverbStyle { fxChorusReverb, PICTURE (effect_panel_chorus_reverb_png), true, false, false };
const Style flangerReverbStyle { fxFlangerReverb, PICTURE (effect_panel_flanger_reverb_png), false, true, false };
const Style delayReverbStyle { fxDelayReverb, PICTURE (effect_panel_delay_reverb_png), true, false, false };
const Style reverseReverbStyle { fxReverseReverb, PICTURE (effect_panel_reverse_reverb_png), false, true, false };
const Style gatedReverbStyle { fxGatedReverb, PICTURE (effect_panel_gated_reverb_png), false, true, false };
const Style tremoloStyle { fxAutoPanTremolo, PICTURE (effect_panel_stereo_tremolo_png), false, true, false };
const Style phaserStyle { fxPhaser, PICTURE (effect_panel_stereo_phaser_png), false, true, false };
const Style chorusStyle { fxChorus, PICTURE (effect_panel_stereo_chorus_png), false, true, false };
const Style flangerStyle { fxFlanger, PICTURE (effect_panel_stereo_flanger_png), false, true, false };
const Style dualPitchStyle { fxDualPitch, PICTURE (effect_panel_dual_pitch_png), true, false, false };
const Style vintagePitchStyle { fxVintagePitchShift, PICTURE (effect_panel_vintage_pitch_png), true, false, false };
const Style tRayStyle { fxTRayDelay, PICTURE (effect_panel_t_ray_delay_png), false, true, false };
const Style vornVerbStyle { fxYXVornVerb, PICTURE (effect_panel_yx_vorn_verb_png), true, false, true };

const EffectPanelLayout::Page& layoutOf (int type)
{
    // Every panel of the family has its page in the table.
    const auto* page = EffectPanelLayout::findPage (type, 0);
    // Page 0 of the type is used; the assertion stops debug builds when the type has no page.
    jassert (page != nullptr);
    return *page;
}

const EffectPanelLayout::KnobLabels& labelsOf (int type)
{
    // The assertion stops debug builds when the type has no knob-label entry.
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    jassert (labels != nullptr);
    return *labels;
}
} // namespace

// layout and labels are held as references into the table, so those entries must stay valid for
// the panel's whole life.
RotaryEffectComponent::RotaryEffectComponent (const Style& s, int slot, const RotaryFactory& makeRotary)
    : EffectComponent (&EffectModels::getModel (s.type), slot),
      style (s),
      layout (layoutOf (s.type)),
      labels (labelsOf (s.type))
{
    background.setImage (style.background.data, style.background.size);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // One knob is made per control of the page, in table order, so rotaries[k] always matches
    // layout.controls[k].
    for (int k = 0; k < layout.controlCount; ++k)
    {
        const auto& square = layout.controls[k];
        auto rotary = makeRotary (k);
        addAndMakeVisible (*rotary);
        // Knob k is configured for the parameter its square names, not for parameter k.
        configureRotary (*rotary, getModel(), square.parameterIndex);

        // A positive labels.rotaryWidth overrides the square's width for every knob. For example,
        // with rotaryWidth 0 and a 40-pixel square, the knob is 40 wide.
        const int width = labels.rotaryWidth > 0 ? labels.rotaryWidth : square.width;
        if (isLabelled (k))
        {
            rotary->setValueLabelGap (labels.gap);
            rotary->setValueLabelSize (labels.size);
            rotary->setValueLabelPlacement (labels.placement);

            auto label = makeValueLabel();
            if (labels.blackText)
                label->setColour (juce::Label::textColourId, juce::Colours::black);
            rotary->setValueLabel (label);
            // The height is the square's height plus the room getLengthWithValueLabel adds for the
            // label.
            rotary->setSize (width, rotary->getLengthWithValueLabel (square.height));
        }
        else
        {
            // A label size of 0 leaves no room for text, so the knob is exactly its square's
            // height.
            rotary->setValueLabelSize (0);
            rotary->setSize (width, square.height);
        }

        rotaries.push_back (std::move (rotary));
    }

    // Styles that bind here are bound once; parentHierarchyChanged() then does nothing for them.
    if (style.bindsInConstructor)
        bindRotaries();
}

RotaryEffectComponent::~RotaryEffectComponent()
{
    // Cleared while the knobs the bindings point at still exist, before the base class destructor
    // runs.
    clearBindings();
}

int RotaryEffectComponent::getIdealWidth()
{
    return background.getImageWidth() / 2;
}

int RotaryEffectComponent::getIdealHeight()
{
    return background.getImageHeight() / 2;
}

int RotaryEffectComponent::getParameterIndex (int knob) const noexcept
{
    // Returns -1 for any knob outside 0 to controlCount - 1.
    return knob >= 0 && knob < layout.controlCount ? layout.controls[knob].parameterIndex : -1;
}

juce::Point<int> RotaryEffectComponent::getKnobCentre (int knob) const noexcept
{
    // An out-of-range knob gives a default point, which is (0, 0).
    if (knob < 0 || knob >= layout.controlCount)
        return {};
    const auto& c = layout.controls[knob];
    // For example, a square at (100, 50) that is 40 by 40 gives the centre (120, 70).
    return juce::Rectangle<int> (c.x, c.y, c.width, c.height).getCentre();
}

bool RotaryEffectComponent::isLabelled (int knob) const noexcept
{
    // A negative placement removes labels from every knob; otherwise only knob 0 can lose its
    // label, and only when the style asks for that.
    return labels.placement >= 0 && ! (style.firstKnobUnlabelled && knob == 0);
}

void RotaryEffectComponent::bindRotaries()
{
    // Two parallel lists, knob pointers and their parameter indices in the same order, are handed
    // to bindControls together.
    std::vector<Vesk12Control<unsigned char>*> controls;
    std::vector<int> order;
    for (int k = 0; k < (int) rotaries.size(); ++k)
    {
        controls.push_back (rotaries[(std::size_t) k].get());
        // Indexing layout.controls by k holds because the constructor built one knob per control
        // in the same order.
        order.push_back (layout.controls[k].parameterIndex);
    }
    bindControls (controls, order);
}

void RotaryEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    // The knob fills its square of the table; the value label stacks above or below it.
    for (int k = 0; k < (int) rotaries.size(); ++k)
    {
        auto& rotary = *rotaries[(std::size_t) k];
        const auto& square = layout.controls[k];
        // Centres the knob across its square. For example, a square at x 100 that is 40 wide with
        // a 60-wide knob gives x = 100 + (40 - 60) / 2 = 90.
        const int x = square.x + (square.width - rotary.getWidth()) / 2;
        const bool labelAbove = isLabelled (k) && labels.placement == Vesk12Slider::placeTop;
        // When the label is above, the top moves up by the label size plus the gap, so the knob
        // itself still starts at square.y. For example, y 50, size 20 and gap 6 give 24.
        const int y = labelAbove ? square.y - labels.size - labels.gap : square.y;
        rotary.setTopLeftPosition (x, y);
    }
}

void RotaryEffectComponent::parentHierarchyChanged()
{
    // Binds again on every call, both when the panel is put into a parent and when it is taken
    // out.
    if (style.bindsOnParentChange)
        bindRotaries();
}

// ---------------------------------------------------------------- the panels

ChorusReverbEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_chorus_reverb_png)); }
FlangerReverbEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_flanger_reverb_png)); }
DelayReverbEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_delay_reverb_png)); }
ReverseReverbEffectComponent::ReverbRotary::ReverbRotary() { setPointer (*this, PICTURE (effect_knob_reverse_reverb_png)); }
gatedReverbEffectComponent::ReverbRotary::ReverbRotary() { setPointer (*this, PICTURE (effect_knob_gated_reverb_png)); }
StereoTremoloEffectComponent::TremoloRotary::TremoloRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_tremolo_body_png), PICTURE (effect_knob_tremolo_pointer_png));
}
StereoPhaserEffectComponent::PhaserRotary::PhaserRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_phaser_body_png), PICTURE (effect_knob_phaser_pointer_png));
}
StereoChorusEffectComponent::ChorusRotary::ChorusRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_chorus_body_png), PICTURE (effect_knob_chorus_pointer_png));
}
StereoFlangerEffectComponent::FlangerRotary::FlangerRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_flanger_body_png), PICTURE (effect_knob_flanger_pointer_png));
}
DualPitchEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_dual_pitch_png)); }
VintagePitchEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_vintage_pitch_png)); }
TRayDelayEffectComponent::Rotary::Rotary() { setPointer (*this, PICTURE (effect_knob_t_ray_png)); }
YXVornVerbEffectComponent::LargeRotary::LargeRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_vorn_large_body_png), PICTURE (effect_knob_vorn_large_pointer_png));
}
YXVornVerbEffectComponent::SmallRotary::SmallRotary()
{
    setBodyAndPointer (*this, PICTURE (effect_knob_vorn_small_body_png), PICTURE (effect_knob_vorn_small_pointer_png));
}

ChorusReverbEffectComponent::ChorusReverbEffectComponent (int slot)
    : RotaryEffectComponent (chorusReverbStyle, slot, factoryOf<Rotary>()) {}
FlangerReverbEffectComponent::FlangerReverbEffectComponent (int slot)
    : RotaryEffectComponent (flangerReverbStyle, slot, factoryOf<Rotary>()) {}
ReverseReverbEffectComponent::ReverseReverbEffectComponent (int slot)
    : RotaryEffectComponent (reverseReverbStyle, slot, factoryOf<ReverbRotary>()) {}
gatedReverbEffectComponent::gatedReverbEffectComponent (int slot)
    : RotaryEffectComponent (gatedReverbStyle, slot, factoryOf<ReverbRotary>()) {}
StereoTremoloEffectComponent::StereoTremoloEffectComponent (int slot)
    : RotaryEffectComponent (tremoloStyle, slot, factoryOf<TremoloRotary>()) {}
StereoPhaserEffectComponent::StereoPhaserEffectComponent (int slot)
    : RotaryEffectComponent (phaserStyle, slot, factoryOf<PhaserRotary>()) {}
StereoChorusEffectComponent::StereoChorusEffectComponent (int slot)
    : RotaryEffectComponent (chorusStyle, slot, factoryOf<ChorusRotary>()) {}
StereoFlangerEffectComponent::StereoFlangerEffectComponent (int slot)
    : RotaryEffectComponent (flangerStyle, slot, factoryOf<FlangerRotary>()) {}
DualPitchEffectComponent::DualPitchEffectComponent (int slot)
    : RotaryEffectComponent (dualPitchStyle, slot, factoryOf<Rotary>()) {}
VintagePitchEffectComponent::VintagePitchEffectComponent (int slot)
    : RotaryEffectComponent (vintagePitchStyle, slot, factoryOf<Rotary>()) {}
TRayDelayEffectComponent::TRayDelayEffectComponent (int slot)
    : RotaryEffectComponent (tRayStyle, slot, factoryOf<Rotary>()) {}
YXVornVerbEffectComponent::YXVornVerbEffectComponent (int slot)
    : RotaryEffectComponent (vornVerbStyle, slot, [] (int knob) -> std::shared_ptr<EffectComponent::Rotary> {
          // Knob 0 gets the large pictures and every later knob gets the small ones.
          if (knob == 0)
              return std::make_shared<LargeRotary>();
          return std::make_shared<SmallRotary>();
      })
{
}

const std::vector<juce::String>& DelayReverbEffectComponent::getPatternNames()
{
    // Fourteen names, so pattern values 0 to 13 map to them in order.
    static const std::vector<juce::String> names { "1/4", "1/3", "3/8", "1/2", "2/3", "3/4", "1",
                                                   "1/4x", "1/3x", "3/8x", "1/2x", "2/3x", "3/4x", "1x" };
    return names;
}

DelayReverbEffectComponent::DelayReverbEffectComponent (int slot)
    : RotaryEffectComponent (delayReverbStyle, slot, factoryOf<Rotary>())
{
    // The taps' rhythms by name rather than their position numbers, shown at once.
    auto& pattern = *getRotaries()[(std::size_t) patternKnob];
    pattern.getValueMapper().setValueList (getPatternNames());
    // Redraws the value text from the name list straight away, without waiting for a change.
    pattern.valueChanged();
}
