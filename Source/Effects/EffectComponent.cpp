/*
 * Base of the effect panels. It holds the effect model, falling back to "none" when given null,
 * and the slot, which maps a panel index to the synth's parameter number. It sets each slider's
 * range and value mapper from the model and keeps the panel's bindings, which clearBindings,
 * rebinding and destruction release. It also offers layout helpers for labelled knobs and image
 * rectangles. The paging defaults describe a single page.
 */
#include "Effects/EffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <cmath>

namespace
{
// Marks a control as an effect panel's (the voice sections leave the flag at 0).
constexpr int effectControlFlag = 1;
// applyRectanglesToImages places at most this many images, however long its lists are.
constexpr std::size_t maxImagesPerList = 4;

template <typename Slider>
void setUpEffectSlider (Slider& slider)
{
    // The flag marks the slider as an effect control, and its value label defaults to the top.
    slider.setFlag (effectControlFlag);
    slider.setValueLabelPlacement (Vesk12Slider::placeTop);
}

void configure (Vesk12Slider& slider, const EffectModel& model, int index)
{
    const bool known = index >= 0 && index < model.parameterCount && model.parameters != nullptr;
    // A parameter with 9 positions gives the range 0 to 8. An unknown index gives a single
    // position, so the range is 0 to 0. Counts above 256 are clamped to 255.
    const int positions = known ? model.parameters[index].getNumPositions() : 1;
    slider.setRange (0, (unsigned char) juce::jlimit (0, 255, positions - 1), 1);
    slider.setValueMapper (makeEffectParameterValueMapper (model, index));
}
} // namespace

EffectComponent::Rotary::Rotary()
{
    setUpEffectSlider (*this);
}

EffectComponent::Fader::Fader()
{
    setUpEffectSlider (*this);
}

EffectComponent::EffectComponent (const EffectModel* m, int s)
    : model (m != nullptr ? m : &EffectModels::getModel (fxNone)), slot (s)
{
}

EffectComponent::~EffectComponent()
{
    clearBindings();
}

int EffectComponent::getNumPages()
{
    // By default a panel has one page: setPage ignores its argument and getPage always returns 0.
    return 1;
}

void EffectComponent::setPage (int)
{
}

int EffectComponent::getPage()
{
    return 0;
}

int EffectComponent::getParameterNumber (int index) const noexcept
{
    // Out-of-range indices are clamped: -3 maps to parameter 0 of the slot, and anything past the
    // end maps to the last one.
    return EffectParameterNumbers::parameter (slot, juce::jlimit (0, maxEffectParameters - 1, index));
}

void EffectComponent::configureRotary (Vesk12Slider& rotary, const EffectModel& m, int index)
{
    configure (rotary, m, index);
}

void EffectComponent::configureFader (Vesk12Slider& fader, const EffectModel& m, int index)
{
    configure (fader, m, index);
}

std::shared_ptr<SliderBackgroundLabel> EffectComponent::makeValueLabel()
{
    auto label = std::make_shared<SliderBackgroundLabel>();
    // Only the height changes; the label keeps the rest of its font.
    label->setFont (label->getFont().withHeight (valueFontHeight));
    return label;
}

void EffectComponent::drawRoundedOutline (juce::Graphics& g, juce::Rectangle<float> area, float size)
{
    // The same size serves as both the corner radius and the line thickness.
    g.drawRoundedRectangle (area, size, size);
}

RectangleList EffectComponent::trimRectangles (const RectangleList& rectangles, int top, int bottom, int left, int right)
{
    RectangleList trimmed;
    trimmed.reserve (rectangles.size());
    for (const auto& r : rectangles)
        trimmed.push_back (trimRectangle (r, top, bottom, left, right));
    return trimmed;
}

void EffectComponent::applyRectanglesToImages (const RectangleList& rectangles, const std::vector<VeskImageComponent*>& images)
{
    // Pairs rectangle i with image i up to the shorter list and the cap; a null image skips its
    // rectangle without shifting the pairs.
    const auto count = std::min ({ rectangles.size(), images.size(), maxImagesPerList });
    for (std::size_t i = 0; i < count; ++i)
        if (images[i] != nullptr)
            images[i]->setBounds (rectangles[i]);
}

void EffectComponent::bindControls (const std::vector<Vesk12Control<unsigned char>*>& controls, const std::vector<int>& order)
{
    // Every earlier binding is dropped first, including callbacks and those from addBinding;
    // without a synth, the panel is left unbound.
    clearBindings();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // With order {2, 0} and three controls, control 0 edits parameter 2, control 1 edits parameter
    // 0, and control 2 stays unbound.
    const auto count = order.empty() ? controls.size() : std::min (controls.size(), order.size());
    for (std::size_t k = 0; k < count; ++k)
    {
        const int index = order.empty() ? (int) k : order[k];
        if (controls[k] != nullptr)
            bindings.push_back (synth->bindControl<unsigned char> (getParameterNumber (index), controls[k]));
    }
}

void EffectComponent::bindParameterCallback (int index, std::function<void (std::uint16_t)> callback)
{
    if (auto* synth = Vesk12Synth::getInstance())
        bindings.push_back (synth->bindCallback (getParameterNumber (index), std::move (callback)));
}

void EffectComponent::addBinding (std::shared_ptr<Binding> binding)
{
    // Null bindings are ignored, so a failed bind leaves no empty entry.
    if (binding != nullptr)
        bindings.push_back (std::move (binding));
}

void EffectComponent::clearBindings()
{
    bindings.clear();
}

void EffectComponent::addLabelledRotary (Vesk12Slider& rotary, int index, int labelGap)
{
    addAndMakeVisible (rotary);
    configureRotary (rotary, getModel(), index);
    rotary.setValueLabelGap (labelGap);
    rotary.setValueLabelPlacement (Vesk12Slider::placeTop);
    rotary.setValueLabel (makeValueLabel());
}

void EffectComponent::placeLabelledRotary (Vesk12Slider& rotary, juce::Point<float> knobCentre, int width, int controlLength)
{
    const int height = rotary.getLengthWithValueLabel (controlLength);
    const auto x = (int) std::floor (knobCentre.x - (float) width / 2.0f);
    // The label sits above and the knob fills the bottom controlLength pixels. With centre 200,
    // 100, width 90, height 70 and knob 47, the bounds start at floor(155), floor(53.5) = 155, 53.
    const auto y = (int) std::floor (knobCentre.y - ((float) height - (float) controlLength / 2.0f));
    rotary.setBounds (x, y, width, height);
}

int EffectComponent::limitPage (int page)
{
    // A panel reporting zero pages still yields page 0, because the upper bound is never below 0.
    return juce::jlimit (0, juce::jmax (0, getNumPages() - 1), page);
}
