#pragma once

#include "Models/Binding.h"
#include "Tabs/LFOSectionDisplay.h"
#include "Tabs/LFOSectionPhaseControl.h"
#include "Tabs/SectionComponent.h"
#include "UI/OverviewFader.h"
#include "UI/StandardButton.h"
#include "UI/StandardDropDownBox.h"

#include <memory>
#include <vector>

/** An LFO section: the shape preview and SHAPE box, RATE, DELAY and SLEW faders, ARP SYNC
    and KEY SYNC and the phase control. While ARP SYNC is on, RATE moves in tempo divisions
    and shows their names. Bound from its constructor to its destruction.
    Message thread only. */
class LFOSection : public SectionComponent
{
public:
    /** The seven parameters of one LFO. */
    struct Parameters
    {
        int rate, delay, arpSync, keySync, phase, shape, slew;
    };

    LFOSection (const juce::String& title, Parameters parameters);
    ~LFOSection() override;

    /** The arp sync parameter's callback: RATE steps through the divisions (step 13) while
        it is not 0, through plain bytes (step 0) otherwise. RATE then shows the model's
        stored byte again (snapped to the new step) and its text follows at once. */
    void setArpSync (int value);
    bool isArpSynced() const noexcept { return arpSync; }

    /** The RATE text: the division at byte / step while synced, else the byte. */
    juce::String formatRate (unsigned char value, float normalisedPosition) const;

    const Parameters& getParameters() const noexcept { return parameters; }
    LFOSectionDisplay& getShapeDisplay() noexcept { return shapeDisplay; }
    OverviewFader& getRateFader() noexcept { return rateFader; }
    OverviewFader& getDelayFader() noexcept { return delayFader; }
    OverviewFader& getSlewFader() noexcept { return slewFader; }
    LFOSectionPhaseControl& getPhaseControl() noexcept { return phaseControl; }
    StandardDropDownBox& getShapeBox() noexcept { return shapeBox; }
    StandardButton& getArpSyncButton() noexcept { return arpSyncButton; }
    StandardButton& getKeySyncButton() noexcept { return keySyncButton; }

    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;
    TextSizingGroup<VeskButton> getButtonSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    /** Relayout, then the SHAPE box shows from level 1 on (the preview alone at level 0). */
    void levelOfDetailChanged() override;

private:
    void bindParameters();

    Parameters parameters;
    LFOSectionDisplay shapeDisplay;
    OverviewFader rateFader;
    OverviewFader delayFader;
    OverviewFader slewFader;
    LFOSectionPhaseControl phaseControl;
    StandardDropDownBox shapeBox;
    StandardButton arpSyncButton;
    StandardButton keySyncButton;
    bool arpSync = false;
    std::vector<std::shared_ptr<Binding>> bindings;
    std::vector<juce::String> divisionNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSection)
};

/** "LFO 1": parameters 0-6. */
class LFO1Section : public LFOSection
{
public:
    LFO1Section();
};

/** "LFO 2": parameters 7-13. */
class LFO2Section : public LFOSection
{
public:
    LFO2Section();
};
