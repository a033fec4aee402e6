#pragma once

#include "Models/Binding.h"
#include "UI/ResizableImageSlider.h"
#include "UI/SliderBackgroundLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One line of the overview footer's effects summary: the slot's number, its type's name
    and a mix bar bound to the type's mix parameter (dimmed and unbound when the type has
    none). Bound to the global synth model when there is one. A display: it takes no clicks
    of its own accord, its owner switches them off.

    Message thread only. */
class EffectsSectionItem : public juce::Component
{
public:
    static constexpr int mixSliderMargin = 2;
    static constexpr int mixFillInset = 4;
    static constexpr int mixLevelOfDetail = 0;
    static constexpr float dimmedAlpha = 0.2f;
    /** A long name shrinks its font to fit its column, down to this height. */
    static constexpr float minimumNameFontHeight = 7.0f;

    /** The columns' shares of the width: number, name, "MIX", mix bar. */
    static constexpr float numberShare = 2.0f, nameShare = 4.0f, mixLabelShare = 3.0f, mixSliderShare = 5.0f;

    /** A slot outside 0 to 3 binds nothing and reads as an empty slot. */
    explicit EffectsSectionItem (int slot);
    ~EffectsSectionItem() override;

    int getSlot() const noexcept { return slot; }

    /** Shows the type's name; binds the mix bar to its mix parameter or dims it. */
    void effectTypeChanged (int type);

    const SliderBackgroundLabel& getNumberLabel() const noexcept { return numberLabel; }
    const SliderBackgroundLabel& getNameLabel() const noexcept { return nameLabel; }
    const SliderBackgroundLabel& getMixLabel() const noexcept { return mixLabel; }
    ResizableImageSlider& getMixSlider() noexcept { return mixSlider; }
    /** The mix binding's parameter, or -1 while the mix is unbound. */
    int getBoundMixParameter() const noexcept { return boundMixParameter; }

    void resized() override;

private:
    void fitNameFont();

    int slot;
    SliderBackgroundLabel numberLabel;
    SliderBackgroundLabel nameLabel;
    SliderBackgroundLabel mixLabel;
    ResizableImageSlider mixSlider;
    int boundMixParameter = -1;
    // Last: they point at the slider and call back into the item.
    std::shared_ptr<Binding> typeBinding;
    std::shared_ptr<Binding> mixBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsSectionItem)
};
