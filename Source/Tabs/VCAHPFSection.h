#pragma once

#include "Models/Binding.h"
#include "Tabs/ReadoutSelectorControl.h"
#include "Tabs/SectionComponent.h"
#include "UI/OverviewFader.h"
#include "UI/StandardButton.h"

#include <array>
#include <memory>
#include <vector>

/** The "VCA / HPF" section: output level, envelope depth, velocity sensitivity, pan
    spread, high-pass frequency, bass boost and the VCA mode (a global setting). Binds
    once, in its constructor. Message thread only. */
class VCAHPFSection : public SectionComponent
{
public:
    enum Fader : int
    {
        levelFader = 0,
        panSpreadFader,
        envelopeDepthFader,
        velocityFader,
        highPassFader,
        faderCount
    };

    /** In declaration order: level, pan spread, envelope depth, velocity, high-pass. */
    static const std::array<FaderInfo, faderCount>& faderInfo();

    static constexpr int bassBoostParameter = 52;
    static constexpr int vcaModeParameter = 347;
    /** The pan spread reads -128 to 127. */
    static constexpr float panSpreadOffset = -128.0f;

    VCAHPFSection();
    ~VCAHPFSection() override;

    OverviewFader& getFader (int index) noexcept { return faders[static_cast<std::size_t> (index)]; }
    StandardButton& getBassBoostButton() noexcept { return bassBoostButton; }
    ReadoutSelectorControl& getVcaModeSelector() noexcept { return vcaModeSelector; }

    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;
    TextSizingGroup<VeskButton> getButtonSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;

private:
    std::array<OverviewFader, faderCount> faders;
    StandardButton bassBoostButton;
    ReadoutSelectorControl vcaModeSelector;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCAHPFSection)
};
