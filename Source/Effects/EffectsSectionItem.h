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
    /** Room the texts leave free at their left and right. */
    static constexpr int textMargin = 2;
    /** The narrowest mix bar a name takes room from. */
    static constexpr int minimumMixSliderWidth = 20;

    /** The columns' shares of the width: number, name, "MIX", mix bar. */
    static constexpr float numberShare = 2.0f, nameShare = 4.0f, mixLabelShare = 3.0f, mixSliderShare = 5.0f;

    /** Where the number, the name, the "MIX" caption and the mix bar go. */
    struct Layout
    {
        juce::Rectangle<int> number, name, mixLabel, mixSlider;
        bool mixLabelShown = true;
    };

    /** The columns by their shares, as long as the name's column holds nameNeed; otherwise
        the name takes what it lacks from the caption's room beyond mixLabelNeed, then from
        the bar down to its narrowest, then, when it still lacks leastNameNeed (nameNeed
        when not given), the caption's whole column (hidden), in that order. Every line gets
        the same layout, so the columns line up in the list. */
    static Layout layoutFor (juce::Rectangle<int> bounds, int nameNeed, int mixLabelNeed, int leastNameNeed = -1);

    /** The room the widest name of the catalogue takes at the legible height. */
    static int widestNameNeed();
    /** The room the widest short name takes at the legible height: a line keeps its "MIX"
        caption while its name column holds that, and a name too wide shows its short form. */
    static int widestShortNameNeed();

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
    /** The name in the largest font that fits its column, down to the legible height, or
        the short name. */
    void fitName();

    int slot;
    juce::String fullName, shortName;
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
