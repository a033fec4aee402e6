// A table of preset cells as the preset pages build it: rows whose cell label is edited in
// place through KeyboardController_fallback, opened, committed and dropped with the table's
// keys; and a snapshot of such a table for a person to look at.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/KeyboardController_fallback.h"
#include "UI/PresetCellLabel.h"
#include "UI/ScrollViewComponent.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/TableViewComponent.h"

#include <gtest/gtest.h>

namespace
{
using IndexPath = TableViewComponent::IndexPath;
using testing_support::pumpUntil;

// Every row is 30 high. A header is 28 high, and only tables with more than one section have
// headers.
constexpr int cellHeight = 30;
constexpr int headerHeight = 28;

/** A preset row whose name is edited in place in its cell label. */
class PresetRow : public TableViewComponent::Row
{
public:
    PresetRow() { addAndMakeVisible (label); }

    void setSelected (bool selected) override { label.setSelected (selected); }
    void resized() override { label.setBounds (getLocalBounds()); }

    bool isEditable() const override { return true; }
    // Editing goes through the shared controller, which is keyed by this row's label; the row
    // itself holds no editing state.
    bool isBeingEdited() const override { return controller().isEditing (&label); }
    // Collects each text that the controller reports back. The tests expect one entry for each
    // edit that ends, whether it is committed or dropped.
    void showEditor() override { controller().beginEditing (&label, [this] (const juce::String& t) { reported.add (t); }); }
    void hideEditor (bool discard) override { controller().endEditing (&label, discard); }

    PresetCellLabel label;
    juce::StringArray reported;

private:
    // One shared controller serves every row and every test, so its state carries over between
    // them.
    static KeyboardController_fallback& controller() { return KeyboardController_fallback::getInstance(); }
};

struct PresetBanks : TableViewComponent::DataSource
{
    int numberOfSections (TableViewComponent&) override { return sections; }
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t) override { return 12; }
    std::shared_ptr<TableViewComponent::Row> createRow() override { return std::make_shared<PresetRow>(); }
    // Each row is named from its index path, so section 0 row 2 reads "Preset 0-2"; a test can
    // therefore tell whether a row was edited.
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override
    {
        const auto p = row.getIndexPath();
        static_cast<PresetRow&> (row).label.setText ("Preset " + juce::String (p.section) + "-" + juce::String (p.row),
                                                     juce::dontSendNotification);
    }
    int rowHeight (TableViewComponent&, const IndexPath&) override { return cellHeight; }
    // With one section there are no headers and they take no height. Header numbers start from 1,
    // so section 0 is "Bank 1".
    int sectionHeaderHeight (TableViewComponent&, std::uint64_t) override { return sections > 1 ? headerHeight : 0; }
    std::shared_ptr<juce::Component> sectionHeader (TableViewComponent&, std::uint64_t s) override
    {
        if (sections == 1)
            return nullptr;
        auto header = std::make_shared<SectionHeaderLabel>();
        header->setText ("Bank " + juce::String (s + 1), juce::dontSendNotification);
        return header;
    }

    int sections = 1;
};

/** Typing needs the editor to hold the keyboard focus, so the table is in a window. */
class TableRowEditing : public ::testing::Test
{
protected:
    TableRowEditing()
    {
        window.addAndMakeVisible (table);
        table.setBounds (window.getLocalBounds());
    }

    // The shared controller is handed a null label and callback in the destructor body, which runs
    // before the rows and their labels are destroyed.
    ~TableRowEditing() override { KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr); }

    // The cast holds because createRow only ever makes PresetRow objects.
    PresetRow& row (std::uint64_t r) { return static_cast<PresetRow&> (*table.getRow (0, r)); }

    bool pressReturnAndWaitForFocus (PresetRow& target)
    {
        // The editor does not have focus at once, so the message loop is pumped until the row's
        // editor exists and holds the keyboard focus. The result of the wait is returned so a test
        // can assert on it.
        table.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return pumpUntil ([&target] {
            auto* editor = target.label.getCurrentTextEditor();
            return editor != nullptr && editor->hasKeyboardFocus (true);
        });
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        // Each character goes straight to the editor as a key press with no key code and no
        // modifiers.
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    }

    widget_testing::DesktopWindow window { { 100, 100, 240, 200 } };
    // Members are built in the order they are declared, so the data source exists before the table
    // that is given it.
    PresetBanks banks;
    TableViewComponent table { banks };
};
} // namespace

TEST_F (TableRowEditing, ReturnOpensTheSelectedRowsEditorReturnCommitsEscapeDrops)
{
    table.selectRow ({ 0, 2 }, true, false);
    auto& target = row (2);

    ASSERT_TRUE (pressReturnAndWaitForFocus (target));
    EXPECT_TRUE (target.isBeingEdited());
    type (*target.label.getCurrentTextEditor(), "Night Pad");
    table.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (target.isBeingEdited());
    EXPECT_EQ (target.label.getText(), "Night Pad");

    ASSERT_TRUE (pressReturnAndWaitForFocus (target));
    type (*target.label.getCurrentTextEditor(), "Scratch");
    table.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (target.isBeingEdited());
    EXPECT_EQ (target.label.getText(), "Night Pad");
    // Both the commit and the drop reported back, yet only the commit changed the label.
    EXPECT_EQ (target.reported.size(), 2);

    // Only the selected row is edited; the others never opened an editor.
    EXPECT_EQ (row (1).label.getText(), "Preset 0-1");
    EXPECT_TRUE (row (1).reported.isEmpty());
}

TEST_F (TableRowEditing, EscapeWithoutAnOpenEditorDoesNothing)
{
    table.selectRow ({ 0, 4 }, true, false);
    // Escape is still reported as handled when no editor is open.
    EXPECT_TRUE (table.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (row (4).isBeingEdited());
    EXPECT_TRUE (row (4).reported.isEmpty());
    EXPECT_EQ (row (4).label.getText(), "Preset 0-4");
}

TEST (TableSnapshot, PresetBanksWithAStickyHeaderAndASelectedRow)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    PresetBanks banks;
    banks.sections = 2;
    TableViewComponent table (banks);
    table.setSize (260, 240);
    table.setVisible (true);
    table.selectRow ({ 0, 6 }, false, false);
    // The table's first child is taken to be its scroll view, and scrolling it by 100 shows rows
    // from partway down bank 1.
    auto& view = *dynamic_cast<ScrollViewComponent*> (table.getChildComponent (0));
    view.setViewPosition (0, 100);

    const auto image = widget_testing::paintToImage (table);
    testing_support::saveSnapshot (image, "table");

    // Bank 1's header stays at the top of the view; row 6 shows the highlighted cell face.
    EXPECT_EQ (table.getSectionHeader (0)->getY(), 100);
    // The selected row's centre in the image: header 28, plus 6 rows of 30, plus half a row of 15,
    // less the scroll of 100, gives 123.
    const int selectedCentre = headerHeight + 6 * cellHeight + cellHeight / 2 - 100;
    EXPECT_TRUE (widget_testing::near (image.getPixelAt (200, selectedCentre), juce::Colour (60, 44, 16), 12))
        << widget_testing::describe (image.getPixelAt (200, selectedCentre));
}
