// Registers the list and the table with the snapshot tool: "list" (a device list with one
// item selected) and "table" (two banks of presets as sections, scrolled so that the first
// bank's header sticks to the top while a row of it is selected).
#include "SnapshotSubjects.h"

#include <UI/ListComponent.h>
#include <UI/PresetCellLabel.h>
#include <UI/ScrollViewComponent.h>
#include <UI/SectionHeaderLabel.h>
#include <UI/TableViewComponent.h>
#include <UI/Vesk12LookAndFeel.h>

namespace
{
// Used both as each row's height and as the unit of the scroll offset in paintTable, so changing
// it shifts what is in view.
constexpr int presetRowHeight = 30;
constexpr int bankHeaderHeight = 28;
// Rows per section, and also the modulus into presetNames, which has exactly twelve entries, so
// name lookups stay in bounds.
constexpr int presetsPerBank = 12;

const char* const presetNames[] = { "Warm Pad", "Glass Bells", "Bass Drive", "Brass Stack", "Slow Strings",
                                    "Pluck Echo", "Init Program", "Wide Sync", "Noise Sweep", "Soft Keys",
                                    "Acid Line", "Choir Air" };

/** A preset row: one cell label over the whole row. */
class PresetRow : public TableViewComponent::Row
{
public:
    PresetRow() { addAndMakeVisible (label); }

    // Selection is forwarded to the label, which draws the highlight.
    void setSelected (bool selected) override { label.setSelected (selected); }
    // The label is stretched over the whole row on every resize.
    void resized() override { label.setBounds (getLocalBounds()); }

    PresetCellLabel label;
};

/** Two banks of twelve presets, each bank a section under its header. */
class PresetBanks : public TableViewComponent::DataSource
{
public:
    int numberOfSections (TableViewComponent&) override { return 2; }
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t) override { return presetsPerBank; }
    std::shared_ptr<TableViewComponent::Row> createRow() override { return std::make_shared<PresetRow>(); }

    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override
    {
        const auto path = row.getIndexPath();
        // Text is the section letter, the row number plus one padded to three digits, two spaces,
        // then a name. For example, section 0, row 6 gives "A007  Init Program".
        const auto text = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + path.section))
                          + juce::String (static_cast<int> (path.row) + 1).paddedLeft ('0', 3) + "  "
                          + presetNames[path.row % presetsPerBank];
        static_cast<PresetRow&> (row).label.setText (text, juce::dontSendNotification);
    }

    int rowHeight (TableViewComponent&, const TableViewComponent::IndexPath&) override { return presetRowHeight; }
    int sectionHeaderHeight (TableViewComponent&, std::uint64_t) override { return bankHeaderHeight; }

    std::shared_ptr<juce::Component> sectionHeader (TableViewComponent&, std::uint64_t section) override
    {
        auto header = std::make_shared<SectionHeaderLabel>();
        // Section 0 gives "Bank A", section 1 gives "Bank B".
        header->setText ("Bank " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + section)),
                         juce::dontSendNotification);
        return header;
    }
};

ScrollViewComponent& scrollViewOf (TableViewComponent& table)
{
    // The table's first child is cast to ScrollViewComponent to reach its scroll position.
    return *dynamic_cast<ScrollViewComponent*> (table.getChildComponent (0));
}

void paintTable (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    PresetBanks banks;
    // banks is declared before the table, so it is destroyed after it.
    TableViewComponent table (banks);
    table.setLookAndFeel (&lookAndFeel);
    table.setBounds (area.withZeroOrigin());
    // Loads the rows from banks before any row is selected or scrolled to.
    table.reloadData();
    // Section 0, row 6 is the row configureRow labels "A007".
    table.selectRow ({ 0, 6 }, false, false);
    // 3 × 30 + 10 = 100 px down. Past bank A's 28-px header, this lands 12 px into row A003
    // (content y 88–118), while A007 (208–238) stays inside the 300-px view.
    scrollViewOf (table).setViewPosition (0, 3 * presetRowHeight + 10);

    g.fillAll (juce::Colours::black);
    Snapshot::paintComponent (table, g, area);
    // Detaches the component from the local look-and-feel before both go out of scope.
    table.setLookAndFeel (nullptr);
}

void paintList (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    ListComponent list;
    list.setLookAndFeel (&lookAndFeel);
    list.setBounds (area.withZeroOrigin());
    list.setTitle ("MIDI Inputs");
    list.setItems ({ "USB Port 1", "Sorvanta12 MIDI", "Network Session", "Loopback", "Keyboard", "Drum Pads" });
    // The item is chosen by its text, here the second of the six.
    list.selectItem ("Sorvanta12 MIDI", false);

    g.fillAll (juce::Colours::black);
    Snapshot::paintComponent (list, g, area);
    list.setLookAndFeel (nullptr);
}

// Runs during static initialization, so both subjects are registered before the tool looks them
// up.
const bool ListAndTableSubjectsRegistered = [] {
    Snapshot::add ({ "table", "TableViewComponent: two banks of preset cells, bank A's header stuck to the top, A007 selected",
                     320, 300, paintTable });
    // The height is seven item heights, one more than the six items.
    Snapshot::add ({ "list", "ListComponent: a device list titled MIDI Inputs with the second item selected",
                     260, 7 * ListComponent::itemHeight, paintList });
    return true;
}();
} // namespace
