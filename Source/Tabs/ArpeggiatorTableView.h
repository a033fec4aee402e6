#pragma once

#include "UI/PresetCellLabel.h"
#include "UI/TableViewComponent.h"

#include <optional>
#include <vector>

/** The list of the instrument's arpeggiator patterns: "None", 32 preset patterns and 32
    user patterns, one cell per row; row i is pattern value i. Message thread only. */
class ArpeggiatorTableView : public juce::Component,
                             public TableViewComponent::DataSource
{
public:
    static constexpr int rowHeightPixels = 44;
    static constexpr int firstUserPattern = 33;
    static constexpr int lastUserPattern = 64;

    /** One pattern's cell. */
    class Row : public TableViewComponent::Row
    {
    public:
        Row();
        ~Row() override = default;

        void setSelected (bool selected) override;
        PresetCellLabel& getLabel() noexcept { return label; }
        void resized() override;

    private:
        PresetCellLabel label;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    ArpeggiatorTableView();
    ~ArpeggiatorTableView() override = default;

    TableViewComponent& getTable() noexcept { return table; }
    const std::vector<juce::String>& getPatternNames() const noexcept { return patternNames; }

    /** The pattern's name, or nothing for a value no pattern has. */
    std::optional<juce::String> getPatternName (int value) const;

    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t section) override;
    std::shared_ptr<TableViewComponent::Row> createRow() override;
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override;
    int rowHeight (TableViewComponent&, const TableViewComponent::IndexPath&) override { return rowHeightPixels; }

    void resized() override;

private:
    std::vector<juce::String> patternNames;
    TableViewComponent table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorTableView)
};
