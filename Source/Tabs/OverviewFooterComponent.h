#pragma once

#include "Effects/EffectSection.h"
#include "Tabs/OverviewFooterSections.h"
#include "UI/ResizableImage.h"
#include "UI/VeskImageComponent.h"

#include <array>

/** The strip along the bottom of the overview page: the arpeggiator, control-sequencer
    and effects summaries side by side, two separators between them, on a framed, textured
    background. The summaries stay at level 0.

    Message thread only. */
class OverviewFooterComponent : public juce::Component
{
public:
    static constexpr int sectionGap = 10;
    static constexpr int separatorInsetY = 10;
    static constexpr int separatorInsetX = 3;
    static constexpr int frameInsetX = 12;
    static constexpr int frameInsetY = 16;
    static constexpr int textureDivisor = 4;

    /** The columns of the three summaries for the footer's bounds, in proportion to their
        compact grid widths, with a gap between neighbours. */
    struct Layout
    {
        std::array<juce::Rectangle<int>, 3> sections;
        std::array<juce::Rectangle<int>, 2> separators;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds, const std::array<int, 3>& columnCounts);

    OverviewFooterComponent();
    ~OverviewFooterComponent() override;

    ArpeggiatorSection& getArpeggiatorSection() noexcept { return arpeggiatorSection; }
    ControlSequencerSection& getControlSequencerSection() noexcept { return controlSequencerSection; }
    EffectSection& getEffectSection() noexcept { return effectSection; }
    const VeskImageComponent& getSeparator (int index) const noexcept { return separators[(std::size_t) index]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ArpeggiatorSection arpeggiatorSection;
    ControlSequencerSection controlSequencerSection;
    EffectSection effectSection;
    std::array<VeskImageComponent, 2> separators;
    ResizableImage frame;
    juce::Image texture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewFooterComponent)
};
