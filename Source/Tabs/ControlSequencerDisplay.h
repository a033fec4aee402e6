#pragma once

#include "Models/Binding.h"
#include "Tabs/ControlSequencerSlider.h"
#include "UI/LODComponent.h"
#include "UI/ResizableImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/** The 32 step sliders of the control sequencer. Whenever it is placed in a window it
    binds slider i to step parameter 123 + i and follows the sequencer length (parameter
    119 holds the step count minus 2): sliders beyond it are faded and take no clicks.
    Without a synth model it binds nothing. Message thread only. */
class ControlSequencerDisplay : public LODComponent
{
public:
    static constexpr int stepCount = 32;
    static constexpr int firstStepParameter = 123;
    static constexpr int lengthParameter = 119;
    /** The length parameter counts from 2 steps. */
    static constexpr int shortestLength = 2;

    ControlSequencerDisplay();
    ~ControlSequencerDisplay() override;

    /** Sliders below the count are enabled and take clicks; the others not. A count equal
        to the last one changes nothing. */
    void setActiveStepCount (std::uint16_t count);
    std::optional<std::uint16_t> getActiveStepCount() const noexcept { return activeStepCount; }

    ControlSequencerSlider& getSlider (int index) { return *sliders[(size_t) index]; }
    juce::Rectangle<int> getStepArea() const noexcept { return stepArea; }

    void levelOfDetailChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    std::vector<std::shared_ptr<ControlSequencerSlider>> sliders;
    // After the sliders: the bindings point at their models and go first.
    std::vector<std::shared_ptr<Binding>> bindings;
    std::optional<std::uint16_t> activeStepCount;
    juce::Rectangle<int> stepArea;
    ResizableImage background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSequencerDisplay)
};
