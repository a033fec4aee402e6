#pragma once

#include "Models/Binding.h"
#include "Tabs/ArpeggiatorDisplay.h"
#include "Tabs/ControlSequencerDisplay.h"
#include "Tabs/OverviewFooterReadout.h"
#include "UI/GridLODComponent.h"
#include "UI/SectionHeaderLabel.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** What one footer readout shows: its caption, the parameter it follows, the range and how
    its value is written, and shorter forms of the value texts for a narrow readout. */
struct FooterReadoutSpec
{
    const char* title;
    int parameter;
    unsigned char rangeEnd;
    std::function<void (ValueMapper<unsigned char, float>&)> configure;
    int column, row;
    std::vector<juce::String> shortValueTexts = {};
};

/** A summary strip of the overview footer: a header, a step display and readouts bound to
    the global synth model when there is one. At level 0 the display and the readouts sit
    below the header; at the other levels only the header is laid out. Neither the section
    nor anything in it takes a click.

    Message thread only. */
class OverviewFooterSection : public GridLODComponent
{
public:
    static constexpr float headerCellInset = 0.4f;
    static constexpr float contentCellInset = 0.2f;
    static constexpr int readoutColumns = 2;
    static constexpr int displayColumns = 3;
    static constexpr int displayRows = 2;

    const SectionHeaderLabel& getHeaderLabel() const noexcept { return headerLabel; }
    OverviewFooterReadout& getReadout (std::size_t index) noexcept { return *readouts[index]; }
    std::size_t getReadoutCount() const noexcept { return readouts.size(); }
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void levelOfDetailChanged() override;

protected:
    OverviewFooterSection (const juce::String& title, std::unique_ptr<LODComponent> display,
                           std::vector<FooterReadoutSpec> specs);

    LODComponent& getDisplayComponent() noexcept { return *display; }
    ~OverviewFooterSection() override;

private:
    SectionHeaderLabel headerLabel;
    std::unique_ptr<LODComponent> display;
    std::vector<FooterReadoutSpec> specs;
    std::vector<std::unique_ptr<OverviewFooterReadout>> readouts;
    // Last: they point at the readouts.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewFooterSection)
};

/** "ARPEGGIATOR": the arpeggiator's step display and its eight main settings. */
class ArpeggiatorSection : public OverviewFooterSection
{
public:
    ArpeggiatorSection();
    ~ArpeggiatorSection() override;

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    ArpeggiatorDisplay& getDisplay() noexcept { return static_cast<ArpeggiatorDisplay&> (getDisplayComponent()); }
};

/** "CONTROL SEQUENCER": the sequencer's step display and its six main settings. */
class ControlSequencerSection : public OverviewFooterSection
{
public:
    ControlSequencerSection();
    ~ControlSequencerSection() override;

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    ControlSequencerDisplay& getDisplay() noexcept { return static_cast<ControlSequencerDisplay&> (getDisplayComponent()); }
};
