#pragma once

#include "Models/Binding.h"
#include "Tabs/ControlSequencerDisplay.h"
#include "UI/GridLayout.h"
#include "UI/LEDButton.h"
#include "UI/NavigationController.h"
#include "UI/OverviewFader.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardDropDownBox.h"

#include <memory>
#include <vector>

/** The "Control Sequencer" page: the program's control sequencer (on/off, length, swing,
    clock division, key-loop mode, slew) and its 32 step values. Its controls are bound
    whenever it is placed in a window (nothing without a synth model); the step display
    binds its own steps. Message thread only. */
class ControlSequencerComponent : public NavigationController::Element
{
public:
    static constexpr int columns = 24;
    static constexpr int rows = 16;
    static constexpr float cellPadding = 0.5f;
    static constexpr int onParameter = 117;
    static constexpr int clockParameter = 118;
    static constexpr int lengthParameter = 119;
    static constexpr int swingParameter = 120;
    static constexpr int keyLoopParameter = 121;
    static constexpr int slewParameter = 122;
    static constexpr float slewReadoutFactor = 3.0f;
    static constexpr float slewCaptionFactor = 1.0f;

    ControlSequencerComponent();
    ~ControlSequencerComponent() override;

    const GridLayout& getGrid() const noexcept { return grid; }
    ControlSequencerDisplay& getStepDisplay() noexcept { return stepDisplay; }
    LEDButton& getOnButton() noexcept { return onButton; }
    OverviewFader& getSlewFader() noexcept { return slewFader; }
    StandardDropDownBox& getLengthBox() noexcept { return lengthBox; }
    StandardDropDownBox& getSwingBox() noexcept { return swingBox; }
    StandardDropDownBox& getClockBox() noexcept { return clockBox; }
    StandardDropDownBox& getKeyLoopBox() noexcept { return keyLoopBox; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    juce::Image backgroundTile;
    SectionHeaderLabel titleLabel;
    ControlSequencerDisplay stepDisplay;
    LEDButton onButton;
    OverviewFader slewFader;
    StandardDropDownBox lengthBox;
    StandardDropDownBox swingBox;
    StandardDropDownBox clockBox;
    StandardDropDownBox keyLoopBox;
    GridLayout grid;
    // After every control they bind: released first.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSequencerComponent)
};
