/*
 * Declares the VCF panel component: it owns its controls and the bindings to them, exposes each
 * control by accessor, and reports grid sizes and layouts per level of detail.
 */
#pragma once

#include "Models/Binding.h"
#include "Tabs/ReadoutSelectorControl.h"
#include "Tabs/SectionComponent.h"
#include "UI/OverviewFader.h"
#include "UI/StandardButton.h"

#include <array>
#include <memory>
#include <vector>

/** The "VCF" section: the low-pass filter's nine faders, the 2-pole and invert switches and
    the selector of the modulating LFO. Binds once, in its constructor.
    Message thread only. */
class VCFSection : public SectionComponent
{
public:
    /* Sizes the fader array and the info table; the source's cell tables hold this many cells plus
       three. */
    static constexpr int faderCount = 9;

    static const std::array<FaderInfo, faderCount>& faderInfo();

    /* Parameter numbers passed to the synth's binding calls for the two buttons and the selector. */
    static constexpr int twoPoleParameter = 51;
    static constexpr int invertParameter = 50;
    static constexpr int lfoSelectParameter = 46;

    VCFSection();
    ~VCFSection() override;

    /* The index runs from 0 to faderCount - 1, in faderInfo() order. */
    OverviewFader& getFader (int index) noexcept { return faders[static_cast<std::size_t> (index)]; }
    StandardButton& getTwoPoleButton() noexcept { return twoPoleButton; }
    StandardButton& getInvertButton() noexcept { return invertButton; }
    ReadoutSelectorControl& getLfoSelector() noexcept { return lfoSelector; }

    TextSizingGroup<VeskButton> getButtonSizingGroup();
    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;

private:
    std::array<OverviewFader, faderCount> faders;
    StandardButton twoPoleButton;
    StandardButton invertButton;
    ReadoutSelectorControl lfoSelector;
    /* Filled only when a synth instance exists; cleared first on destruction. */
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCFSection)
};
