#pragma once

#include "Models/Binding.h"
#include "Tabs/ScreenSelectorControl.h"
#include "Tabs/SectionComponent.h"
#include "UI/DropDownBox.h"
#include "UI/OverviewFader.h"
#include "UI/StandardDropDownBox.h"

#include <array>
#include <memory>
#include <vector>

/** "OSC 2": pitch and tone modulation, pitch, level, noise, aftertouch and mod-wheel
    depths, the range and the two modulation sources. Binds once, in its constructor.
    Message thread only. */
class DCO2Section : public SectionComponent
{
public:
    enum Fader : int
    {
        pitchModFader = 0,
        toneModFader,
        pitchFader,
        levelFader,
        noiseFader,
        aftertouchFader,
        modWheelFader,
        faderCount
    };

    static const std::array<FaderInfo, faderCount>& faderInfo();

    DCO2Section();
    ~DCO2Section() override;

    OverviewFader& getFader (int index) noexcept { return faders[static_cast<std::size_t> (index)]; }
    ScreenSelectorControl& getRangeSelector() noexcept { return rangeSelector; }
    StandardDropDownBox& getPitchModSourceBox() noexcept { return pitchModSourceBox; }
    StandardDropDownBox& getToneModSourceBox() noexcept { return toneModSourceBox; }

    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;
    TextSizingGroup<VeskButton> getButtonSizingGroup();
    TextSizingGroup<DropDownBox> getDropDownSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    /** The range selector's button sits above its screen at level 0 and beside it above. */
    void levelOfDetailChanged() override;

private:
    std::array<OverviewFader, faderCount> faders;
    ScreenSelectorControl rangeSelector;
    StandardDropDownBox pitchModSourceBox;
    StandardDropDownBox toneModSourceBox;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DCO2Section)
};
