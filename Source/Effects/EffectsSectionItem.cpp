/*
 * Shows one effect slot as a row: its number, its type's name and a mix bar. The constructor binds
 * a callback to the slot's type parameter. Each type change looks up the model, refits the name,
 * drops the old mix binding, and then either dims the bar or binds it to the new type's mix
 * parameter. resized() passes catalogue-wide name widths to layoutFor, so every row gets the same
 * columns. It then calls fitName to choose a font height, or the short name, for the name column's
 * real width.
 */
#include "Effects/EffectsSectionItem.h"

#include "Effects/EffectModels.h"
#include "Models/Bindings.h"
#include "UI/LayoutHelpers.h"
#include "UI/PictureCatalogue.h"
#include "UI/TextSizingGroup.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr unsigned char itemMixRangeEnd = 100;
constexpr unsigned char mixStep = 0;
// Above the range on purpose: the bar rests full until a binding gives it a value.
constexpr unsigned char restingMix = 128;
constexpr float nameFontStep = 0.5f;

/** The room a text takes in the font, with the margins, narrower than which it is cut. */
int textRoomFor (const juce::String& text, const juce::Font& font)
{
    // Example: a text 40 pixels wide in the font needs 40 + 2 * 2 + 1 = 45 pixels of room.
    return font.getStringWidth (text) + 2 * EffectsSectionItem::textMargin + 1;
}
} // namespace

EffectsSectionItem::EffectsSectionItem (int s) : slot (s)
{
    // The shown number counts from one, so slot 0 reads "1".
    numberLabel.setText (juce::String (slot + 1), juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    mixLabel.setText ("MIX", juce::dontSendNotification);

    mixSlider.setFillImage (BinaryData::footer_mix_fill_png, BinaryData::footer_mix_fill_pngSize,
                            PictureCatalogue::all (mixFillInset));
    mixSlider.setOrientationForLevel (Vesk12Slider::horizontal, mixLevelOfDetail);
    mixSlider.setRange (0, itemMixRangeEnd, mixStep);
    mixSlider.setValue (restingMix, juce::dontSendNotification);

    for (auto* label : { &numberLabel, &nameLabel, &mixLabel })
        label->setBorderSize (juce::BorderSize<int> (1, textMargin, 1, textMargin));

    for (auto* child : std::initializer_list<juce::Component*> { &numberLabel, &nameLabel, &mixLabel, &mixSlider })
        addAndMakeVisible (child);

    // The parameter number is computed for any slot, but it is only used when the slot check below
    // passes.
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
    // Drops the item's hold on both bindings before its labels and slider are destroyed, the mix
    // binding first.
    mixBinding.reset();
    typeBinding.reset();
}

void EffectsSectionItem::effectTypeChanged (int type)
{
    // The constructor calls this with fxNone when it cannot bind, so an unbound item shows the
    // empty type's name.
    const auto& model = EffectModels::getModel (type);
    fullName = model.displayName;
    shortName = model.shortName;
    fitName();

    // Drops the old binding before any new one is made, so the bar never keeps driving the
    // previous type's mix parameter; boundMixParameter stays -1 when the type has no mix or no
    // synth is bound.
    mixBinding.reset();
    boundMixParameter = -1;

    if (! model.hasMixParameter())
    {
        // The dimmed bar is left unbound and keeps whatever position it last had.
        mixSlider.setAlpha (dimmedAlpha);
        return;
    }

    mixSlider.setAlpha (1.0f);
    // effectTypeChanged is public, so the slot is checked here again rather than trusting the
    // constructor's check.
    if (auto* synth = Vesk12Synth::getInstance(); synth != nullptr && slot >= 0 && slot < EffectParameterNumbers::slotCount)
    {
        boundMixParameter = EffectParameterNumbers::mix (slot, model);
        mixBinding = synth->bindControl<unsigned char> (boundMixParameter, &mixSlider);
    }
}

void EffectsSectionItem::fitName()
{
    // The look wraps a text that does not fit; a type's name must stay on its one line, so a
    // long name in a narrow footer gets a smaller font, or its short form.
    const int room = nameLabel.getWidth();
    const auto largestFittingHeight = [room] (const juce::String& text) {
        float height = SliderBackgroundLabel::fontHeight;
        // Steps down by 0.5 until the text fits or the height is no longer above
        // legibleTextHeight; the last height tried is returned even when it still does not fit.
        while (height > legibleTextHeight && textRoomFor (text, juce::Font (height)) > room)
            height -= nameFontStep;
        return height;
    };
    const auto fitsAt = [room] (const juce::String& text, float height) { return textRoomFor (text, juce::Font (height)) <= room; };

    juce::String text = fullName;
    float height = largestFittingHeight (fullName);
    // The short form is used only when the full name fails even at its smallest tried height; it
    // is shown even if it does not fit either.
    if (! fitsAt (fullName, height) && shortName.isNotEmpty())
    {
        text = shortName;
        height = largestFittingHeight (shortName);
    }

    nameLabel.setText (text, juce::dontSendNotification);
    nameLabel.setFont (juce::Font (SliderBackgroundLabel::fontHeight).withHeight (height));
}

namespace
{
/** The room the widest of the catalogue's names takes at the legible height. */
int widestRoomOf (const char* EffectModel::*name)
{
    const juce::Font smallest (legibleTextHeight);
    int widest = 0;
    // Measures every type number from 0 through fxSelfCal and keeps the widest.
    for (int type = 0; type <= fxSelfCal; ++type)
        widest = juce::jmax (widest, textRoomFor (EffectModels::getModel (type).*name, smallest));
    return widest;
}
} // namespace

int EffectsSectionItem::widestNameNeed()
{
    // Measured once, on the first call, and reused at each resize.
    static const int need = widestRoomOf (&EffectModel::displayName);
    return need;
}

int EffectsSectionItem::widestShortNameNeed()
{
    static const int need = widestRoomOf (&EffectModel::shortName);
    return need;
}

EffectsSectionItem::Layout EffectsSectionItem::layoutFor (juce::Rectangle<int> bounds, int nameNeed, int mixLabelNeed,
                                                            int leastNameNeed)
{
    // A negative leastNameNeed means the default: the caption goes as soon as the name lacks its
    // full need.
    if (leastNameNeed < 0)
        leastNameNeed = nameNeed;
    const auto shares = columnsByWeights ({ numberShare, nameShare, mixLabelShare, mixSliderShare }, bounds, 0);
    int number = shares[0].getWidth(), name = shares[1].getWidth(), mix = shares[2].getWidth(), bar = shares[3].getWidth();
    bool mixShown = true;

    const auto take = [&name, nameNeed] (int& from, int downTo) {
        // given is nameNeed - name, clamped to 0 and to what the donor holds above downTo.
        // Example: name 40, nameNeed 60, mix 30, mixLabelNeed 25 gives 5, so name becomes 45 and
        // mix 25; a bar of 50 then gives min(30, 15) = 15, so name becomes 60 and bar 35.
        const int given = juce::jlimit (0, juce::jmax (0, from - downTo), nameNeed - name);
        from -= given;
        name += given;
    };
    take (mix, mixLabelNeed);
    take (bar, minimumMixSliderWidth);
    if (name < leastNameNeed)
    {
        // The caption goes; what the name does not need of its room goes back to the bar.
        mixShown = false;
        // This take only fills up to nameNeed, not leastNameNeed; the caption's leftover pixels
        // then go to the bar, so no width is lost.
        take (mix, 0);
        bar += mix;
        mix = 0;
    }

    Layout layout;
    layout.mixLabelShown = mixShown;
    auto rest = bounds;
    // take only moves pixels between columns, so the four widths still add up to the bounds' width
    // and are cut left to right.
    layout.number = rest.removeFromLeft (number);
    layout.name = rest.removeFromLeft (name);
    layout.mixLabel = rest.removeFromLeft (mix);
    layout.mixSlider = rest.removeFromLeft (bar);
    return layout;
}

void EffectsSectionItem::resized()
{
    // The caption is hidden only when the name column cannot hold even the widest short name.
    const auto layout = layoutFor (getLocalBounds(), widestNameNeed(), textRoomFor (mixLabel.getText(), mixLabel.getFont()),
                                   widestShortNameNeed());
    numberLabel.setBounds (layout.number);
    nameLabel.setBounds (layout.name);
    mixLabel.setBounds (layout.mixLabel);
    mixLabel.setVisible (layout.mixLabelShown);
    // The margin is cut after layout, so the bar's drawn width is its column less 2 *
    // mixSliderMargin.
    mixSlider.setBounds (layout.mixSlider.reduced (mixSliderMargin));
    // Must follow setBounds: fitName measures against the name label's new width.
    fitName();
}
