#pragma once

#include "Models/Binding.h"
#include "Tabs/ReadoutSelectorControl.h"
#include "Tabs/ScreenSelectorControl.h"
#include "Tabs/SectionComponent.h"
#include "UI/DropDownBox.h"
#include "UI/OverviewFader.h"
#include "UI/StandardButton.h"
#include "UI/StandardDropDownBox.h"

#include <memory>
#include <vector>

/** "OSC 1": pitch modulation and pulse width with their sources, aftertouch and mod-wheel
    depths, sync, the sawtooth and square switches, the range and the pitch modulation
    target. Binds whenever its chain of parents changes, replacing the whole set.
    Message thread only. */
class DCO1Section : public SectionComponent
{
public:
    static constexpr float iconScale = 0.9f;

    /** A waveform switch. Its picture is a white icon, which vanishes on the white lit
        face: the icon is drawn in the colour the button's text has in the same state
        (dark on both faces), as the text of the SYNC button beside it. */
    class WaveformButton : public StandardButton
    {
    public:
        WaveformButton (const void* iconData, int iconSize);
        ~WaveformButton() override = default;

        /** The icon as drawn in the current toggle state (tinted, made at the size drawn). */
        const LazyPicture& getIconForState() const noexcept;

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void colourChanged() override;

    private:
        int iconSize = 0;
        LazyPicture offFaceIcon, onFaceIcon;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformButton)
    };

    DCO1Section();
    ~DCO1Section() override;

    OverviewFader& getPitchModFader() noexcept { return pitchModFader; }
    OverviewFader& getPulseWidthFader() noexcept { return pulseWidthFader; }
    OverviewFader& getAftertouchFader() noexcept { return aftertouchFader; }
    OverviewFader& getModWheelFader() noexcept { return modWheelFader; }
    StandardDropDownBox& getPitchModSourceBox() noexcept { return pitchModSourceBox; }
    StandardDropDownBox& getPulseWidthSourceBox() noexcept { return pulseWidthSourceBox; }
    StandardButton& getSyncButton() noexcept { return syncButton; }
    WaveformButton& getSawtoothButton() noexcept { return sawtoothButton; }
    WaveformButton& getSquareButton() noexcept { return squareButton; }
    ScreenSelectorControl& getRangeSelector() noexcept { return rangeSelector; }
    ReadoutSelectorControl& getTargetSelector() noexcept { return targetSelector; }
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;
    TextSizingGroup<VeskButton> getButtonSizingGroup();
    TextSizingGroup<DropDownBox> getDropDownSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void parentHierarchyChanged() override;

private:
    OverviewFader pitchModFader;
    OverviewFader pulseWidthFader;
    OverviewFader aftertouchFader;
    OverviewFader modWheelFader;
    StandardDropDownBox pitchModSourceBox;
    StandardDropDownBox pulseWidthSourceBox;
    StandardButton syncButton;
    WaveformButton sawtoothButton;
    WaveformButton squareButton;
    ScreenSelectorControl rangeSelector;
    ReadoutSelectorControl targetSelector;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DCO1Section)
};
