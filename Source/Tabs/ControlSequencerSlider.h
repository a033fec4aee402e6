#pragma once

#include "UI/LODSlider.h"
#include "UI/ResizableImageComponent.h"

/** One step of the control sequencer: a vertical slider of 0..255 shown as the value
    minus 128, drawn as a bar that grows up or down from the middle of its control area,
    with the value in a read-out above it at level 2. A press jumps to the pointer.
    Message thread only. */
class ControlSequencerSlider : public LODSlider
{
public:
    static constexpr int valueOffset = -128;
    static constexpr int readoutGap = 8;
    static constexpr int defaultCellSize = 35;
    static constexpr float readoutFontHeight = 11.0f;
    /** The least height of a bar, so that a step at zero shows as a line. */
    static constexpr int zeroLineHeight = 1;

    /** The three bar parts in a control area: the cap of the given height at the value's
        end of the bar, the body between it and the middle line. A bar is never less than
        the zero line's height. */
    struct BarLayout
    {
        juce::Rectangle<int> bar;
        juce::Rectangle<int> top;
        juce::Rectangle<int> middle;
        juce::Rectangle<int> bottom;
    };

    static BarLayout computeBarLayout (juce::Rectangle<int> controlArea, float normalisedValue, int capHeight);

    ControlSequencerSlider();
    ~ControlSequencerSlider() override = default;

    /** 0 orange, 1 yellow; another style changes no picture. */
    void setBarStyle (int style);
    int getBarStyle() const noexcept { return barStyle; }

    const ResizableImageComponent& getBarTop() const noexcept { return barTop; }
    const ResizableImageComponent& getBarMiddle() const noexcept { return barMiddle; }
    const ResizableImageComponent& getBarBottom() const noexcept { return barBottom; }

    void layoutControl (juce::Rectangle<int> controlArea) override;
    void levelOfDetailChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void applyPictures();

    ResizableImageComponent barTop;
    ResizableImageComponent barMiddle;
    ResizableImageComponent barBottom;
    int barStyle = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSequencerSlider)
};
