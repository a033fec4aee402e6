#include "Effects/EffectsSectionItem.h"

#include "Effects/EffectModels.h"
#include "Models/Bindings.h"
#include "UI/LayoutHelpers.h"
#include "UI/PictureCatalogue.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr unsigned char mixRangeEnd = 100;
constexpr unsigned char mixStep = 0;
// Above the range on purpose: the bar rests full until a binding gives it a value.
constexpr unsigned char restingMix = 128;
} // namespace

EffectsSectionItem::EffectsSectionItem (int s) : slot (s)
{
    numberLabel.setText (juce::String (slot + 1), juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    mixLabel.setText ("MIX", juce::dontSendNotification);

    mixSlider.setFillImage (BinaryData::footer_mix_fill_png, BinaryData::footer_mix_fill_pngSize,
                            PictureCatalogue::all (mixFillInset));
    mixSlider.setOrientationForLevel (Vesk12Slider::horizontal, mixLevelOfDetail);
    mixSlider.setRange (0, mixRangeEnd, mixStep);
    mixSlider.setValue (restingMix, juce::dontSendNotification);

    for (auto* child : std::initializer_list<juce::Component*> { &numberLabel, &nameLabel, &mixLabel, &mixSlider })
        addAndMakeVisible (child);

    const int typeParameter = EffectParameterNumbers::type (slot);
    auto* synth = Vesk12Synth::getInstance();

    // Another slot number has no type parameter: binding it would read an unrelated byte.
    if (synth != nullptr && slot >= 0 && slot < EffectParameterNumbers::slotCount)
        typeBinding = synth->bindCallback (typeParameter, [this] (std::uint16_t type) { effectTypeChanged ((int) type); });
    else
        effectTypeChanged (fxNone);
}

EffectsSectionItem::~EffectsSectionItem()
{
    mixBinding.reset();
    typeBinding.reset();
}

void EffectsSectionItem::effectTypeChanged (int type)
{
    const auto& model = EffectModels::getModel (type);
    nameLabel.setText (model.displayName, juce::dontSendNotification);
    fitNameFont();

    mixBinding.reset();
    boundMixParameter = -1;

    if (! model.hasMixParameter())
    {
        mixSlider.setAlpha (dimmedAlpha);
        return;
    }

    mixSlider.setAlpha (1.0f);
    if (auto* synth = Vesk12Synth::getInstance(); synth != nullptr && slot >= 0 && slot < EffectParameterNumbers::slotCount)
    {
        boundMixParameter = EffectParameterNumbers::mix (slot, model);
        mixBinding = synth->bindControl<unsigned char> (boundMixParameter, &mixSlider);
    }
}

void EffectsSectionItem::fitNameFont()
{
    // The look wraps a text that does not fit; a type's name must stay on its one line, so a
    // long name in a narrow footer gets a smaller font instead.
    const juce::Font natural (SliderBackgroundLabel::fontHeight);
    const float textWidth = natural.getStringWidthFloat (nameLabel.getText());
    const float room = (float) nameLabel.getWidth();
    const float height = textWidth > room && textWidth > 0.0f
                             ? juce::jmax (minimumNameFontHeight, SliderBackgroundLabel::fontHeight * room / textWidth)
                             : SliderBackgroundLabel::fontHeight;
    nameLabel.setFont (natural.withHeight (height));
}

void EffectsSectionItem::resized()
{
    const auto columns = columnsByWeights ({ numberShare, nameShare, mixLabelShare, mixSliderShare }, getLocalBounds(), 0);
    numberLabel.setBounds (columns[0]);
    nameLabel.setBounds (columns[1]);
    mixLabel.setBounds (columns[2]);
    mixSlider.setBounds (columns[3].reduced (mixSliderMargin));
    fitNameFont();
}
