#pragma once

#include "Models/Binding.h"
#include "Tabs/EnvelopeGraph.h"
#include "Tabs/EnvelopeValueDisplay.h"
#include "Tabs/SectionComponent.h"
#include "UI/DropDownBox.h"
#include "UI/StandardDropDownBox.h"

#include <array>
#include <memory>
#include <vector>

/** An envelope section: the drawn envelope, the ATTACK, DECAY, SUSTAIN and RELEASE
    displays (value and curve) and the ENV TRIG drop-down. The three envelopes differ only
    in title, colour and parameter numbers. Binds whenever its chain of parents changes,
    replacing the whole set. Message thread only. */
class EnvelopeSection : public SectionComponent
{
public:
    /** attack time, attack curve, decay time, decay curve, sustain level, sustain curve,
        release time, release curve, trigger. */
    using ParameterNumbers = std::array<int, 9>;
    static constexpr int stageCount = 4;

    EnvelopeSection (const juce::String& title, juce::Colour colour, const ParameterNumbers& numbers);
    ~EnvelopeSection() override;

    /** Gives the graph the first eight numbers. */
    void updateGraphParameters();

    EnvelopeGraph& getGraph() noexcept { return graph; }
    EnvelopeValueDisplay& getDisplay (int stage) noexcept { return *displays[static_cast<std::size_t> (stage)]; }
    StandardDropDownBox& getTriggerBox() noexcept { return triggerBox; }
    const ParameterNumbers& getParameterNumbers() const noexcept { return parameterNumbers; }
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    /** Each display's value caption with its name and its curve caption with the name
        and " CURVE". */
    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;
    TextSizingGroup<DropDownBox> getDropDownSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void parentHierarchyChanged() override;

private:
    ParameterNumbers parameterNumbers;
    EnvelopeGraph graph;
    std::array<std::unique_ptr<EnvelopeValueDisplay>, stageCount> displays;
    StandardDropDownBox triggerBox;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeSection)
};

/** "VCA ENVELOPE": orange, parameters 53-61. */
class VCAEnvelopeSection : public EnvelopeSection
{
public:
    VCAEnvelopeSection();
};

/** "VCF ENVELOPE": green, parameters 62-70. */
class VCFEnvelopeSection : public EnvelopeSection
{
public:
    VCFEnvelopeSection();
};

/** "MOD ENVELOPE": blue, parameters 71-79. */
class ModEnvelopeSection : public EnvelopeSection
{
public:
    ModEnvelopeSection();
};
