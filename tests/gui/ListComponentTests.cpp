// ListComponent: items and reloads, selecting by text, the selected item (also when the
// selection lies beyond the items), the title header, selection by mouse and keys, and a
// snapshot for a person to look at.
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/ListComponent.h"
#include "UI/ResizableImageLabel.h"
#include "UI/ScrollViewComponent.h"

#include <gtest/gtest.h>

namespace
{
using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;
using IndexPath = TableViewComponent::IndexPath;

// Keeps the row of each rowSelected call as text, so a whole run of notifications can be compared
// as one joined string such as "1 2 3".
struct SelectionLog : TableViewComponent::Listener
{
    // Only the row is kept; every index path these tests select lies in section 0.
    void rowSelected (TableViewComponent*, const IndexPath& p) override { rows.add (juce::String (p.row)); }
    juce::StringArray rows;
};

// Each test gets a 240-pixel-wide list, four items tall, that reports to the log and has its title
// set before any items. Members are destroyed in reverse order, so the log goes before the list;
// removing the listener in the destructor body keeps the list from holding it once it is gone.
struct ListFixture : ::testing::Test
{
    ListFixture()
    {
        // Four items of height are less than the header plus seven items, so rows near the end lie
        // below the view and selecting them has to scroll.
        list.setBounds (0, 0, 240, 4 * ListComponent::itemHeight);
        list.addListener (&log);
        list.setTitle ("MIDI Inputs");
    }

    ~ListFixture() override { list.removeListener (&log); }

    // Reads row r of section 0. A dynamic_cast to a reference throws std::bad_cast if that row is
    // not a ListComponent::Row.
    const ListComponent::Row& row (std::uint64_t r) { return dynamic_cast<const ListComponent::Row&> (*list.getRow (0, r)); }
    // Gives nullptr when section 0's header is not a ResizableImageLabel, which the first test
    // asserts against.
    ResizableImageLabel* header() { return dynamic_cast<ResizableImageLabel*> (list.getSectionHeader (0)); }
    // Takes the list's first child as its scroll view; the tests read its scroll position from it
    // and hand it their clock.
    ScrollViewComponent& scrollView() { return *dynamic_cast<ScrollViewComponent*> (list.getChildComponent (0)); }

    ListComponent list;
    SelectionLog log;
};

using List = ListFixture;

// Seven names with one text at both index 1 and index 4, so selecting by text can show that the
// first match, row 1, wins.
const juce::StringArray devices { "USB Port 1", "Sorvanta12 MIDI", "Network Session", "Loopback",
                                  "Sorvanta12 MIDI", "Keyboard", "Drum Pads" };
} // namespace

TEST_F (List, RowsShowTheItemsOverTheCellPicturesUnderTheTitle)
{
    list.setItems (devices);

    // One item height per item plus one more: seven devices give 8 * itemHeight.
    EXPECT_EQ (list.getContentHeight(), ListComponent::itemHeight * (devices.size() + 1));
    ASSERT_NE (header(), nullptr);
    EXPECT_EQ (header()->getText(), "MIDI Inputs");
    EXPECT_EQ (header()->getHeight(), ListComponent::titleHeight);
    EXPECT_TRUE (header()->getBackgroundImage().isValid());

    EXPECT_EQ (row (2).getLabel().getText(), "Network Session");
    EXPECT_EQ (row (2).getLabel().getBounds(), juce::Rectangle<int> (0, 0, 240, ListComponent::itemHeight));
    EXPECT_EQ (row (2).getLabel().getSelectedImage().getImageHeight(), 180);
    EXPECT_EQ (row (2).getLabel().getUnselectedImage().getImageHeight(), 180);
    // The selected and unselected pictures differ, which is what makes a selection visible in the
    // cell.
    EXPECT_NE (row (2).getLabel().getSelectedImage(), row (2).getLabel().getUnselectedImage());
}

TEST_F (List, SameItemsDoNotReloadAndAnyDifferenceDoes)
{
    list.setItems (devices);
    const auto* firstHeader = header();     // every reload makes a new header

    // Setting an equal list again keeps the same header object, which shows that the list did not
    // reload.
    list.setItems (devices);
    EXPECT_EQ (header(), firstHeader);

    auto reordered = devices;
    // move (0, 1) swaps the first two names. The same items in a new order still count as a
    // difference.
    reordered.move (0, 1);
    list.setItems (reordered);
    EXPECT_NE (header(), firstHeader);
    EXPECT_EQ (row (0).getLabel().getText(), "Sorvanta12 MIDI");
    EXPECT_EQ (header()->getText(), "MIDI Inputs");
}

TEST_F (List, SelectItemTakesTheFirstEqualTextAndIgnoresAnAbsentOne)
{
    list.setItems (devices);

    list.selectItem ("Sorvanta12 MIDI", true);
    EXPECT_EQ (list.getSelectedIndexPath(), IndexPath (0, 1));
    EXPECT_TRUE (row (1).getLabel().isSelected());

    list.selectItem ("Sorvanta12 MIDI", true);        // already selected: told again
    list.selectItem ("sorvanta12 midi", true);        // case matters: nothing
    list.selectItem ("Drum Pads", false);             // scrolled into view, nobody told
    // Drum Pads is row 6, below the four-item view, so selecting it scrolls even though no
    // listener is told.
    EXPECT_EQ (list.getSelectedItem(), "Drum Pads");
    const auto scrolled = scrollView().getViewPosition();
    EXPECT_GT (scrolled.y, 0);

    list.selectItem ("Not There", true);
    EXPECT_EQ (list.getSelectedItem(), "Drum Pads");
    EXPECT_EQ (scrollView().getViewPosition(), scrolled);
    // Only the two notifying selections of row 1 reach the log. The case mismatch, the silent
    // selection and the absent text add nothing.
    EXPECT_EQ (log.rows.joinIntoString (" "), "1 1");
}

// The mended fault: a selection left beyond the items by a shorter list read past the end
// of the items; it now gives an empty text.
TEST_F (List, SelectedItemIsTheFirstWithNoSelectionAndEmptyBeyondTheItems)
{
    EXPECT_EQ (list.getSelectedItem(), "");           // empty list, nothing selected

    list.setItems (devices);
    EXPECT_EQ (list.getSelectedItem(), "USB Port 1"); // nothing selected reads row 0

    list.selectItem ("Keyboard", false);
    // Keyboard was row 5. The two-item list keeps the selection at row 5, past its end, and that
    // selection reads as empty text.
    list.setItems ({ "USB Port 1", "Loopback" });
    EXPECT_EQ (list.getSelectedIndexPath(), IndexPath (0, 5));
    EXPECT_EQ (list.getSelectedItem(), "");

    list.setItems ({});
    // IndexPath::none() clears the selection; an empty list then still answers with empty text.
    list.selectRow (IndexPath::none(), false, false);
    EXPECT_EQ (list.getSelectedItem(), "");
}

TEST_F (List, TitleChangesShowAtOnceAndSurviveAReload)
{
    list.setItems (devices);
    list.setTitle ("MIDI Outputs");
    EXPECT_EQ (header()->getText(), "MIDI Outputs");

    list.setItems ({ "Loopback" });
    EXPECT_EQ (header()->getText(), "MIDI Outputs");
}

TEST_F (List, SelectionByMouseAndKeys)
{
    ManualClock clock;
    // The scroll view and the gesture driver share one manual clock, so the gesture's time
    // advances only as the driver moves it.
    scrollView().setClock (clock.function());
    list.setItems (devices);
    GestureDriver driver (list, clock);

    // The y value lies 10 pixels into the second item under the title, so with nothing scrolled
    // the click selects row 1.
    driver.click ({ 100, ListComponent::titleHeight + ListComponent::itemHeight + 10 });
    EXPECT_EQ (list.getSelectedItem(), "Sorvanta12 MIDI");

    // Each down key moves the selection one row and notifies: 1 becomes 2, then 3 (Loopback),
    // which gives the log "1 2 3".
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (list.getSelectedItem(), "Loopback");
    EXPECT_TRUE (row (3).getLabel().isSelected());
    EXPECT_FALSE (row (1).getLabel().isSelected());
    EXPECT_EQ (log.rows.joinIntoString (" "), "1 2 3");
}

TEST_F (List, Snapshot)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    list.setSize (260, 6 * ListComponent::itemHeight);
    list.setItems (devices);
    list.setVisible (true);
    list.selectItem ("Network Session", false);

    // The saved picture is for a person to look at. Only the two pixels below are checked here.
    const auto image = widget_testing::paintToImage (list);
    testing_support::saveSnapshot (image, "list");

    // The header's dark picture at the top, the selected cell's rim around row 2.
    EXPECT_TRUE (image.getPixelAt (130, 4).isOpaque());
    EXPECT_NE (image.getPixelAt (130, ListComponent::titleHeight + 2 * ListComponent::itemHeight + 22),
               image.getPixelAt (130, ListComponent::titleHeight + 22));
}
