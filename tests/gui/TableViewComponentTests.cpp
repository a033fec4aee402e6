// TableViewComponent: reload with row reuse, selection by keys and by mouse across
// sections, the gestures reported on rows, the sticky section header, keeping the scroll
// position, and the keys that open, commit and drop a row's editor.
#include "GestureDriver.h"
#include "support/TestSupport.h"

#include "UI/ScrollViewComponent.h"
#include "UI/TableViewComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace table_view_component_tests
{
namespace
{
using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;
using IndexPath = TableViewComponent::IndexPath;
using Point = juce::Point<int>;

// Every row is this high, so the fixture's 100-pixel view holds three whole rows and part of a
// fourth (100 / 30 + 1 = 4), which is the row count the reload cases expect to be built.
constexpr int rowHeight = 30;

juce::String describe (const IndexPath& p)
{
    // Paths become "section:row" text, or "none" for the empty path, e.g. IndexPath (1, 2) gives
    // "1:2"; the listener log and shownSelected are compared against these strings.
    return p.isNone() ? juce::String ("none") : juce::String (p.section) + ":" + juce::String (p.row);
}

/** A row that remembers what the table told it and records editor calls. */
struct TestRow : TableViewComponent::Row
{
    // Keeps the last flag the table set, so a case can read whether the table shows this row as
    // selected; paint draws from the same flag.
    void setSelected (bool s) override { selected = s; }
    bool isEditable() const override { return editable; }
    bool isBeingEdited() const override { return editing; }
    // Each editor call is appended to calls as "show", "commit" (discard false) or "drop" (discard
    // true), and editing follows it, so the key handling can be checked as one joined sequence.
    void showEditor() override { calls.add ("show"); editing = true; }
    void hideEditor (bool discard) override { calls.add (discard ? "drop" : "commit"); editing = false; }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (selected ? juce::Colours::orange : juce::Colours::darkgrey);
    }

    bool selected = false;
    bool editable = false;
    bool editing = false;
    // Counts configureRow calls on this particular row; a row reused across reloads keeps
    // counting, e.g. 2 after two reloads.
    int configured = 0;
    juce::StringArray calls;
};

struct TestSource : TableViewComponent::DataSource
{
    // One section per entry of rows, so rows = { 4, 3 } gives two sections of 4 and 3 rows.
    int numberOfSections (TableViewComponent&) override { return static_cast<int> (rows.size()); }
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t s) override { return rows[s]; }
    // Counts every row the table asks for, so a case can bound how many rows it builds.
    std::shared_ptr<TableViewComponent::Row> createRow() override
    {
        ++created;
        return std::make_shared<TestRow>();
    }
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override
    {
        ++static_cast<TestRow&> (row).configured;
        ++configured;
    }
    int rowHeight (TableViewComponent&, const IndexPath&) override { return table_view_component_tests::rowHeight; }
    int sectionHeaderHeight (TableViewComponent&, std::uint64_t) override { return headerHeight; }
    std::shared_ptr<juce::Component> sectionHeader (TableViewComponent&, std::uint64_t) override
    {
        // A header component is returned only while headerHeight is above zero; with the default 0
        // no section gets one.
        return headerHeight > 0 ? std::make_shared<juce::Component>() : nullptr;
    }

    // By default one section of ten rows: 300 pixels of content behind a 100-pixel view, so there
    // is room to scroll.
    std::vector<std::uint64_t> rows { 10 };
    int headerHeight = 0;
    int created = 0;
    int configured = 0;
};

struct RecordingListener : TableViewComponent::Listener
{
    // Each callback adds one line of text in call order, with the point as toString gives it ("x,
    // y"), so cases compare the joined log with the expected order of events.
    void rowSelected (TableViewComponent*, const IndexPath& p) override { log.add ("selected " + describe (p)); }
    void rowClicked (TableViewComponent*, const IndexPath& p, Point at) override
    {
        log.add ("clicked " + describe (p) + " at " + at.toString());
    }
    void rowDoubleClicked (TableViewComponent*, const IndexPath& p, Point at) override
    {
        log.add ("double " + describe (p) + " at " + at.toString());
    }
    void rowLongPressed (TableViewComponent*, const IndexPath& p, Point at) override
    {
        log.add ("long " + describe (p) + " at " + at.toString());
    }

    juce::StringArray log;
};

struct TableFixture : ::testing::Test
{
    // The table is 200 x 100 and not shown, so no rows exist until reloadData or setVisible.
    TableFixture()
    {
        table.setBounds (0, 0, 200, 100);
        table.addListener (&listener);
    }

    // Runs before any member is destroyed, so the listener is removed while both it and the table
    // are still alive.
    ~TableFixture() override { table.removeListener (&listener); }

    // The row must already exist: getRow gives null for paths that have no built row, and this
    // dereferences it.
    TestRow& row (std::uint64_t s, std::uint64_t r) { return static_cast<TestRow&> (*table.getRow (s, r)); }

    /** Paths of the rows that show themselves selected. */
    juce::String shownSelected()
    {
        juce::StringArray shown;
        // Visits every path, including those with no built row, and skips the null ones, so only
        // rows that exist and hold the selected flag are listed.
        table.forEachIndexPath ([&] (const IndexPath& p) {
            if (auto r = table.getRow (p); r != nullptr && static_cast<TestRow&> (*r).selected)
                shown.add (describe (p));
        });
        return shown.joinIntoString (" ");
    }

    // Relies on the scroll view being the table's first child.
    ScrollViewComponent& scrollView() { return *dynamic_cast<ScrollViewComponent*> (table.getChildComponent (0)); }
    int viewY() { return scrollView().getViewPosition().y; }

    // Returns whether the table consumed the key.
    bool press (int keyCode) { return table.keyPressed (juce::KeyPress (keyCode)); }

    // Declared before table because the table is constructed with a reference to it.
    TestSource source;
    TableViewComponent table { source };
    RecordingListener listener;
};

using TableView = TableFixture;
using TableViewPath = ::testing::Test;
} // namespace

TEST (TableViewIndexPath, NoneEqualsOnlyNoneAndRowsCompareBySectionAndRow)
{
    EXPECT_EQ (IndexPath::none(), IndexPath::none());
    EXPECT_NE (IndexPath::none(), IndexPath (0, 0));
    EXPECT_EQ (IndexPath (2, 7), IndexPath (2, 7));
    // Order matters: section 2 row 7 differs from section 7 row 2.
    EXPECT_NE (IndexPath (2, 7), IndexPath (7, 2));
    EXPECT_TRUE (IndexPath::none().isNone());
    EXPECT_FALSE (IndexPath (0, 0).isNone());
}

TEST_F (TableView, HasNoRowsUntilShownAndCountsHeightFromTheDataSource)
{
    source.rows = { 4, 3 };
    source.headerHeight = 20;

    EXPECT_EQ (table.getRow (0, 0), nullptr);
    // The height comes from the data source before any row exists: 7 rows * 30 + 2 headers * 20 =
    // 250.
    EXPECT_EQ (table.getContentHeight(), 7 * rowHeight + 2 * 20);

    int paths = 0;
    table.forEachIndexPath ([&] (const IndexPath&) { ++paths; });
    EXPECT_EQ (paths, 7);

    table.setVisible (true);                 // becoming visible reloads
    ASSERT_NE (table.getRow (1, 2), nullptr);
    EXPECT_EQ (table.getRow (1, 3), nullptr);
    EXPECT_EQ (table.getRow (2, 0), nullptr);
    EXPECT_EQ (row (1, 2).getIndexPath(), IndexPath (1, 2));
    // Bounds are within the section: a 20-pixel header and two rows above give y 20 + 60 = 80.
    EXPECT_EQ (row (1, 2).getBounds(), juce::Rectangle<int> (0, 20 + 2 * rowHeight, 200, rowHeight));
    EXPECT_NE (table.getSectionHeader (1), nullptr);
    EXPECT_EQ (table.getSectionHeader (2), nullptr);
    EXPECT_EQ (scrollView().getContentComponent()->getHeight(), table.getContentHeight());
}

TEST_F (TableView, ReloadReusesTheRowsInViewAndRenumbersAndReconfiguresThem)
{
    source.rows = { 6 };
    table.reloadData();
    const auto first = table.getRow (0, 0);
    const auto fourth = table.getRow (0, 3);

    source.rows = { 4 };
    table.reloadData();
    EXPECT_EQ (table.getRow (0, 0), first);
    EXPECT_EQ (table.getRow (0, 3), fourth);
    EXPECT_EQ (table.getRow (0, 4), nullptr);
    // Rows 0 to 3 cover y 0 to 120, enough for the 100-pixel view; the second reload made no new
    // ones.
    EXPECT_EQ (source.created, 4) << "the rows in view of 100 pixels";
    // Two reloads, one configureRow each, on the same reused row.
    EXPECT_EQ (row (0, 0).configured, 2);

    source.rows = { 2, 5 };
    table.reloadData();
    EXPECT_EQ (table.getRow (0, 0), first);
    // Section 1 starts at 2 * 30 = 60, so its rows 0 and 1 (y 60 to 120) are in view and need two
    // new rows.
    EXPECT_EQ (source.created, 4 + 2) << "the rows of the second section in view";
    EXPECT_EQ (row (1, 4).getIndexPath(), IndexPath (1, 4));
    // A row's y is within its section's parent, which itself sits at 60 in the content.
    EXPECT_EQ (row (1, 0).getY(), 0);
    EXPECT_EQ (table.getRow (1, 0)->getParentComponent()->getY(), 2 * rowHeight);
}

TEST_F (TableView, ALongListMakesOnlyTheRowsInViewAndGivesThemToTheRowsScrolledIn)
{
    source.rows = { 5000 };
    table.reloadData();
    table.selectRow ({ 0, 2 }, true, true);
    table.reloadData();
    // 100 / 30 + 1 = 4 rows cover the view at any scroll offset.
    const int inView = 100 / rowHeight + 1;
    EXPECT_LE (source.created, inView);
    // Allows three fillings of at most four rows, 12 configureRow calls, whatever the 5000-row
    // length.
    EXPECT_LE (source.configured, 3 * inView) << "each reload fills the rows in view alone";
    EXPECT_EQ (table.getContentHeight(), 5000 * rowHeight);
    EXPECT_TRUE (row (0, 2).selected);

    // A row somebody holds stays theirs; the others go to the rows that come into view.
    const auto held = table.getRow (0, 0);
    // 4000 * 30 = 120000 brings rows 4000 to 4003 into view; the held row cannot be reused, so at
    // most one new row is made.
    scrollView().setViewPosition (0, 4000 * rowHeight);
    EXPECT_LE (source.created, inView + 1);
    EXPECT_EQ (held->getIndexPath(), IndexPath (0, 0));
    // With no headers the single section starts at 0, so row 4001 sits at 4001 * 30 = 120030.
    EXPECT_EQ (row (0, 4001).getBounds(), juce::Rectangle<int> (0, 4001 * rowHeight, 200, rowHeight));
    EXPECT_TRUE (row (0, 4001).isVisible());
    // A reused row shows no selection it carried for its old path.
    EXPECT_FALSE (row (0, 4001).selected);

    // Selecting far away scrolls there and shows it; Down moves on from it.
    table.selectRow ({ 0, 4990 }, true, false);
    EXPECT_TRUE (row (0, 4990).selected);
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (0, 4991));
    EXPECT_TRUE (row (0, 4991).selected);
    EXPECT_FALSE (row (0, 4990).selected);
    // Scrolling to 4990 and moving on to 4991 reuse rows, with at most one more created.
    EXPECT_LE (source.created, inView + 2);
}

TEST_F (TableView, EmptyTableIsAsHighAsItsHeadersAndIgnoresUpAndDown)
{
    source.rows = { 0 };
    source.headerHeight = 44;
    table.reloadData();

    // With no rows the content is only the 44-pixel header.
    EXPECT_EQ (table.getContentHeight(), 44);
    // Up and Down are consumed even with nothing to select, and no listener is told.
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_TRUE (table.getSelectedIndexPath().isNone());
    EXPECT_TRUE (listener.log.isEmpty());
}

// The mended fault: Down with nothing selected used to move to row 1 with the none flag
// still set, so no row showed the selection that the listeners were told about.
TEST_F (TableView, DownWithNothingSelectedSelectsTheFirstRowVisibly)
{
    table.reloadData();
    ASSERT_TRUE (table.getSelectedIndexPath().isNone());

    // Up with nothing selected leaves the selection empty.
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_TRUE (table.getSelectedIndexPath().isNone());

    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (0, 0));
    EXPECT_FALSE (table.getSelectedIndexPath().isNone());
    EXPECT_EQ (shownSelected(), "0:0");
    EXPECT_EQ (listener.log.joinIntoString (", "), "selected 0:0");

    // Starting in an empty first section, the first row of the next one is chosen.
    source.rows = { 0, 3 };
    table.reloadData();
    // Passing none clears the selection.
    table.selectRow (IndexPath::none(), false, false);
    press (juce::KeyPress::downKey);
    // Section 0 has no rows, so Down goes on to the first row of section 1.
    EXPECT_EQ (shownSelected(), "1:0");
}

TEST_F (TableView, UpAndDownMoveWithinTheSectionAndScrollTheRowIntoView)
{
    source.rows = { 6, 2 };
    table.reloadData();

    for (int i = 0; i < 5; ++i)
        press (juce::KeyPress::downKey);
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (0, 4));
    EXPECT_EQ (shownSelected(), "0:4");
    // Row 4 spans 120 to 150; bringing its bottom to the view's bottom gives 150 - 100 = 50.
    EXPECT_EQ (viewY(), 5 * rowHeight - 100);  // row 4 just fully in view

    press (juce::KeyPress::downKey);
    // On the last row of section 0, Down is consumed but neither moves nor notifies: the log has
    // one "selected 0:5".
    EXPECT_TRUE (press (juce::KeyPress::downKey)); // last row of section 0: consumed, stays
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (0, 5));

    table.selectRow ({ 1, 0 }, true, false);
    // The log below has no entry for this selectRow call, and Up on row 0 of section 1 neither
    // moves nor notifies.
    EXPECT_TRUE (press (juce::KeyPress::upKey));   // row 0 never moves into the section before
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (1, 0));
    press (juce::KeyPress::downKey);
    EXPECT_EQ (shownSelected(), "1:1");

    for (int i = 0; i < 3; ++i)
        press (juce::KeyPress::upKey);
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (1, 0));

    EXPECT_EQ (listener.log.joinIntoString (", "),
               "selected 0:0, selected 0:1, selected 0:2, selected 0:3, selected 0:4, selected 0:5, "
               "selected 1:1, selected 1:0");
    // Keys other than those handled here are not consumed.
    EXPECT_FALSE (press (juce::KeyPress::leftKey));
}

TEST_F (TableView, ReloadKeepsTheStoredSelectionShownOnlyWhileItNamesARow)
{
    table.reloadData();
    table.selectRow ({ 0, 5 }, false, false);
    const auto selectedRow = table.getRow (0, 5);

    source.rows = { 8 };
    table.reloadData();
    // The stored path names a row again, so the same reused row shows the selection.
    EXPECT_EQ (shownSelected(), "0:5");
    EXPECT_EQ (table.getRow (0, 5), selectedRow);

    source.rows = { 3 };
    table.reloadData();
    // With three rows the stored 0:5 stays selected but no row shows it; it shows again once eight
    // rows exist, and no reload notifies the listener.
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (0, 5));
    EXPECT_EQ (shownSelected(), "");

    source.rows = { 8 };
    table.reloadData();
    EXPECT_EQ (shownSelected(), "0:5");
    EXPECT_TRUE (listener.log.isEmpty());
}

TEST_F (TableView, SelectingAPathThatNamesNoRowScrollsToTheTop)
{
    table.reloadData();
    scrollView().setViewPosition (0, 150);
    // Section 0 has only ten rows, so 0:40 names none: the view goes to the top, no row is shown
    // selected, yet the listener is told.
    table.selectRow ({ 0, 40 }, true, true);
    EXPECT_EQ (viewY(), 0);
    EXPECT_EQ (shownSelected(), "");
    EXPECT_EQ (listener.log.joinIntoString (", "), "selected 0:40");
}

TEST_F (TableView, ResizingKeepsTheScrollPositionAsFarAsTheContentAllows)
{
    table.reloadData();                      // 300 pixels of rows
    scrollView().setViewPosition (0, 150);

    table.setSize (150, 100);
    // Content 300, view 100: offsets up to 200 stay, so 150 is kept, and rows follow the new
    // width.
    EXPECT_EQ (viewY(), 150);
    EXPECT_EQ (table.getRow (0, 0)->getWidth(), 150);

    table.setSize (150, 250);
    // A 250-pixel view over 300 pixels allows at most 300 - 250 = 50.
    EXPECT_EQ (viewY(), 50);

    source.rows = { 9 };
    table.reloadData();
    // Nine rows are 270 pixels, so the offset falls to 270 - 250 = 20.
    EXPECT_EQ (viewY(), 20);
}

TEST_F (TableView, SectionHeaderSticksToTheTopUntilTheSectionEndPushesItUp)
{
    source.rows = { 10, 10 };
    source.headerHeight = 20;                // each section 320 high
    table.reloadData();
    auto* header0 = table.getSectionHeader (0);
    auto* header1 = table.getSectionHeader (1);
    ASSERT_NE (header0, nullptr);

    struct Case
    {
        int viewY, header0Y, header1Y;
    };
    // Header y is within its section. At 310 section 0 ends at 320, so its 20-pixel header stops
    // at 300; at 330 section 1 (from 320) is 10 in, so its header is at 10 and header 0 goes back
    // to 0.
    const Case cases[] = {
        { 0, 0, 0 },
        { 50, 50, 0 },
        { 299, 299, 0 },
        { 310, 300, 0 },                     // pushed up by the end of section 0
        { 330, 0, 10 },                      // section 0 out of view: header at its top
        { 0, 0, 0 },                         // section 1 out of view: header at its top
    };

    for (const auto& c : cases)
    {
        scrollView().setViewPosition (0, c.viewY);
        EXPECT_EQ (header0->getY(), c.header0Y) << "view at " << c.viewY;
        EXPECT_EQ (header1->getY(), c.header1Y) << "view at " << c.viewY;
    }
}

TEST_F (TableView, ReturnOpensAndCommitsAndEscapeDropsTheSelectedRowsEdit)
{
    table.reloadData();
    row (0, 0).editable = true;
    row (0, 2).editable = true;

    // Nothing selected: the keys act on the row at section 0, row 0.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (row (0, 0).calls.joinIntoString (" "), "show");
    press (juce::KeyPress::escapeKey);

    table.selectRow ({ 0, 2 }, false, false);
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (row (0, 2).isBeingEdited());
    // Return commits the open editor and the next Return opens it again; the Escape after that
    // drops the edit, giving "show commit show drop".
    press (juce::KeyPress::returnKey);
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    press (juce::KeyPress::escapeKey);       // not being edited any more: nothing
    EXPECT_EQ (row (0, 2).calls.joinIntoString (" "), "show commit show drop");

    table.selectRow ({ 0, 3 }, false, false);
    // A row that is not editable gets no editor calls, yet Return is still consumed.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (row (0, 3).calls.isEmpty());
}

//==============================================================================
// Gestures through a real window; the table's scroll view gets a hand-moved clock.
namespace
{
struct TableGestures : TableFixture
{
    // The scroll view reads time from this clock, so long-press and double-click timing follow the
    // values the cases set.
    TableGestures() { scrollView().setClock (clock.function()); }

    ManualClock clock;
};
} // namespace

TEST_F (TableGestures, ClickSelectsScrollsIntoViewThenTellsSelectedAndClicked)
{
    source.rows = { 2, 6 };
    GestureDriver driver (table, clock);     // shows the table, which reloads it

    // Section 0 is 60 high, so y 95 is 35 into section 1: row 1 (30 to 60) at 5 down. Its content
    // span 90 to 120 passes the view's bottom, so the view moves to 120 - 100 = 20; selection is
    // told before the click, with a row-relative point.
    driver.click ({ 40, 95 });               // section 1 row 1 (content y 95), partly hidden
    EXPECT_EQ (table.getSelectedIndexPath(), IndexPath (1, 1));
    EXPECT_EQ (shownSelected(), "1:1");
    EXPECT_EQ (viewY(), 4 * rowHeight - 100);
    EXPECT_EQ (listener.log.joinIntoString (", "), "selected 1:1, clicked 1:1 at 40, 5");
}

TEST_F (TableGestures, ClickBelowTheLastRowDoesNothing)
{
    source.rows = { 2 };
    GestureDriver driver (table, clock);

    // Two rows end at y 60, so y 80 hits no row.
    driver.click ({ 40, 80 });
    EXPECT_TRUE (table.getSelectedIndexPath().isNone());
    EXPECT_TRUE (listener.log.isEmpty());
}

TEST_F (TableGestures, LongPressTellsOnlyLongPressed)
{
    GestureDriver driver (table, clock);
    scrollView().setViewPosition (0, 40);

    driver.down ({ 12, 25 });                // content y 65: row 2, 5 down
    // At 500 ms the long press is reported from the event loop, so the loop is pumped until the
    // log fills; the long press selects nothing.
    clock.setMs (500);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! listener.log.isEmpty(); }));
    clock.setMs (800);
    driver.up ({ 12, 25 });

    EXPECT_EQ (listener.log.joinIntoString (", "), "long 0:2 at 12, 5");
    EXPECT_TRUE (table.getSelectedIndexPath().isNone());
}

TEST_F (TableGestures, DoubleClickSelectsOnTheFirstClickThenTellsDoubleClicked)
{
    GestureDriver driver (table, clock);

    driver.click ({ 70, 35 });
    // A second click 150 ms later at the same place is reported as a double click on row 1 (y 35
    // is 5 into 30 to 60).
    clock.now += std::chrono::milliseconds (150);
    driver.click ({ 70, 35 });

    EXPECT_EQ (listener.log.joinIntoString (", "), "selected 0:1, clicked 0:1 at 70, 5, double 0:1 at 70, 5");
    EXPECT_EQ (shownSelected(), "0:1");
}
} // namespace table_view_component_tests
