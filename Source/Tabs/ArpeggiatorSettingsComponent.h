#pragma once

#include "Models/Binding.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardButton.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The arpeggiator's global settings, in a panel the arpeggiator page opens over itself:
    clock source, transmitting the clock, sending the arpeggio to MIDI, and whether the
    arpeggiator takes its parameters from the program or the global settings. The clock
    is only transmitted when it is the internal one, so that button is off otherwise.
    Binds when made (nothing without a synth model). Message thread only. */
class ArpeggiatorSettingsComponent : public juce::Component
{
public:
    static constexpr int clockSourceParameter = 300;
    static constexpr int arpToMidiParameter = 301;
    static constexpr int paramsSourceParameter = 338;
    static constexpr int transmitClockParameter = 345;
    static constexpr int internalClock = 0;
    static constexpr int margin = 8;
    static constexpr int headerHeight = 20;
    static constexpr float controlScale = 0.9f;
    /** The buttons' text where they have room for it; short windows shrink it to fit. */
    static constexpr int largestButtonFont = 14;

    ArpeggiatorSettingsComponent();
    ~ArpeggiatorSettingsComponent() override;

    /** From the clock-source binding. */
    void clockSourceChanged (std::uint16_t value);

    StandardDropDownBox& getClockSourceBox() noexcept { return clockSourceBox; }
    StandardButton& getTransmitClockButton() noexcept { return transmitClockButton; }
    StandardButton& getArpToMidiButton() noexcept { return arpToMidiButton; }
    StandardDropDownBox& getParamsSourceBox() noexcept { return paramsSourceBox; }
    SectionHeaderLabel& getHeader() noexcept { return header; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Image backgroundTile;
    SectionHeaderLabel header;
    StandardDropDownBox clockSourceBox;
    StandardButton transmitClockButton;
    StandardButton arpToMidiButton;
    StandardDropDownBox paramsSourceBox;
    TextSizingGroup<VeskButton> buttonTexts;
    // After the controls it binds: released first.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorSettingsComponent)
};
