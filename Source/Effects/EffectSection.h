#pragma once

#include "Effects/EffectsRoutingSwitcherComponent.h"
#include "Effects/EffectsSectionItem.h"
#include "Models/Binding.h"
#include "UI/GridLODComponent.h"
#include "UI/ResizableImage.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SegmentedControl.h"
#include "UI/SliderBackgroundLabel.h"

#include <array>
#include <functional>
#include <memory>

/** "EFFECTS", the effects summary of the overview footer: a line per slot (number, type,
    mix) beside the routing diagram and the effect mode, all bound to the global synth model
    when there is one, so it follows the effects page and the instrument. A display: neither
    it nor anything in it takes a click.

    Message thread only. */
class EffectSection : public GridLODComponent
{
public:
    static constexpr int backgroundInset = 16;
    static constexpr int segmentInset = 16;
    static constexpr float labelCellInset = 0.4f;
    static constexpr float contentCellInset = 0.2f;
    static constexpr float modeWidthScale = 0.95f;
    static constexpr float modeHeightScale = 0.9f;

    /** The four slot lines on the summary's background. */
    class List : public juce::Component
    {
    public:
        List();
        ~List() override = default;

        EffectsSectionItem& getItem (int slot) noexcept { return *items[(std::size_t) slot]; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        ResizableImage background;
        std::array<std::shared_ptr<EffectsSectionItem>, 4> items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
    };

    /** The effect mode above the routing. The routing shows as its diagram when there is
        room to read the diagram's slot labels, otherwise as the text "Routing 5": the
        footer's hundred pixels leave the diagram's labels a few pixels high. */
    class RoutingSection : public juce::Component
    {
    public:
        // The diagrams are 494 x 368; their slot labels' font is about 59 of those rows high.
        static constexpr float pictureAspect = 494.0f / 368.0f;
        static constexpr float pictureTextShare = 59.0f / 368.0f;
        // The diagram shows once its slot labels' font reaches this, a little above the
        // legible height; below it the routing shows as text.
        static constexpr float legiblePictureTextHeight = 11.8f;
        static constexpr float routingTextHeight = 14.0f;

        RoutingSection();
        ~RoutingSection() override = default;

        EffectsRoutingSwitcherComponent& getRoutingSelector() noexcept { return routingSelector; }
        SegmentedControl& getModeSelector() noexcept { return modeSelector; }
        const SliderBackgroundLabel& getRoutingText() const noexcept { return routingText; }

        /** The height the diagram's slot labels get when the diagram fits into area. */
        static float pictureTextHeightIn (juce::Rectangle<int> area);
        /** The routing as text: "Routing " and the number the diagram shows (value + 1). */
        static juce::String routingTextFor (int routing);

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        /** The selector without frame, telling every value however it arrives (bindings
            set values from the instrument without notifying listeners). */
        class Selector : public EffectsRoutingSwitcherComponent
        {
        public:
            Selector() : EffectsRoutingSwitcherComponent (false) {}
            void valueChanged() override;
            std::function<void()> onValueChanged;
        };

        Selector routingSelector;
        SliderBackgroundLabel routingText;
        SegmentedControl modeSelector;
        ResizableImage background;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingSection)
    };

    EffectSection();
    /** Releases the mode binding, then the routing binding, before the controls go. */
    ~EffectSection() override;

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;

    const SectionHeaderLabel& getHeaderLabel() const noexcept { return headerLabel; }
    List& getList() noexcept { return list; }
    RoutingSection& getRoutingSection() noexcept { return routingSection; }

    void levelOfDetailChanged() override;

private:
    SectionHeaderLabel headerLabel;
    List list;
    RoutingSection routingSection;
    // Last: they point at the routing section's controls.
    std::shared_ptr<Binding> routingBinding;
    std::shared_ptr<Binding> modeBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectSection)
};
