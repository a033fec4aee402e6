#pragma once

#include "Models/Binding.h"
#include "Tabs/ArpeggiatorDisplaySlider.h"
#include "UI/LODComponent.h"
#include "UI/ResizableImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/** The 32 step bars of the arpeggiator pattern being edited on the instrument. It binds
    every bar to its step's velocity and gate (and the gate of the step before, for ties)
    whenever it is placed in a window, follows the pattern length (bars beyond it are
    faded and take no clicks) and passes its level of detail and the page's edit mode to
    every bar. Without a synth model it binds nothing.
    Message thread only. */
class ArpeggiatorDisplay : public LODComponent
{
public:
    static constexpr int stepCount = 32;
    static constexpr int patternLengthParameter = 891; ///< the length minus 1
    static constexpr int firstVelocityParameter = 892;
    static constexpr int firstGateParameter = 924;

    ArpeggiatorDisplay();
    ~ArpeggiatorDisplay() override;

    /** 0 velocity editing, 1 gate editing; passed to every bar. */
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    /** Where the 32 bars lie, as the last layout computed it. */
    juce::Rectangle<int> getStepsArea() const noexcept { return stepsArea; }

    /** Steps 0 to value are in the pattern: those bars are enabled and take clicks, the
        others are disabled and let clicks through. */
    void setPatternLength (std::uint16_t value);

    ArpeggiatorDisplaySlider& getStep (int index) { return steps[(size_t) index]; }

    void levelOfDetailChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    int mode = ArpeggiatorDisplaySlider::velocityMode;
    std::array<ArpeggiatorDisplaySlider, stepCount> steps;
    // After the bars: the bindings point at their models and go first.
    std::vector<std::shared_ptr<Binding>> bindings;
    juce::Rectangle<int> stepsArea;
    ResizableImage background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorDisplay)
};
