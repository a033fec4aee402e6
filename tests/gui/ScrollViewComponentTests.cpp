// ScrollViewComponent: view area and scrolling to an area, content replacement, and the
// gestures (click, long press, double click, drag, wheel) driven through a real window with
// a hand-moved clock, so the 500 ms long press is tested without waiting for it.
#include "GestureDriver.h"
#include "support/TestSupport.h"

#include "UI/ScrollViewComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace scroll_view_component_tests
{
namespace
{
using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;
using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

// Records each gesture callback as a kind tag with its content-space position, in order of
// arrival, and keeps visible-area reports in a separate list, so tests can check gesture order
// through kinds() without area reports getting mixed in.
struct RecordingListener : ScrollViewComponent::Listener
{
    struct Event
    {
        juce::String kind;
        juce::Point<float> position;
    };

    void contentClicked (ScrollViewComponent*, juce::Point<float> p) override { events.push_back ({ "click", p }); }
    void contentLongPressed (ScrollViewComponent*, juce::Point<float> p) override { events.push_back ({ "long", p }); }
    void contentDoubleClicked (ScrollViewComponent*, juce::Point<float> p) override { events.push_back ({ "double", p }); }
    void visibleAreaChanged (ScrollViewComponent*, Rect area) override { areas.push_back (area); }

    // Gives the tags in arrival order, separated by spaces. With no gestures it gives the empty
    // string, which is how a test checks that nothing was reported.
    juce::String kinds() const
    {
        juce::StringArray parts;
        for (const auto& e : events)
            parts.add (e.kind);
        return parts.joinIntoString (" ");
    }

    std::vector<Event> events;
    std::vector<Rect> areas;
};

/** A 200 x 100 view on 400 x 1000 content with one child that takes clicks. */
struct ScrollViewFixture : ::testing::Test
{
    // The 400 x 1000 content behind a 200 x 100 view puts the largest view position at (200, 900).
    // The child covers content x 20 to 120 and y 300 to 340. The injected manual clock makes press
    // durations depend on the test's setMs calls rather than real time.
    ScrollViewFixture()
    {
        content->addAndMakeVisible (child);
        child.setBounds (20, 300, 100, 40);
        view.setBounds (0, 0, 200, 100);
        view.setContentComponent (content);
        view.setContentBounds ({ 0, 0, 400, 1000 });
        view.addListener (&listener);
        view.setClock (clock.function());
    }

    // The destructor body runs before the members are destroyed, and the listener is declared
    // after the view, so it is destroyed first; the view must not keep a pointer to it.
    ~ScrollViewFixture() override { view.removeListener (&listener); }

    // This is a shared_ptr because the view takes shared ownership of its content; the replacement
    // test checks this through a weak_ptr.
    std::shared_ptr<juce::Component> content = std::make_shared<juce::Component>();
    juce::Component child;
    ScrollViewComponent view;
    RecordingListener listener;
    ManualClock clock;
};

using ScrollView = ScrollViewFixture;
} // namespace

// Positions are clamped to content size minus view size. (5000, 5000) becomes (400 - 200, 1000 -
// 100) = (200, 900). After resizing to 300 x 400 the limit is (100, 600), so the old position is
// pulled back to it.
TEST_F (ScrollView, ViewAreaIsTheViewPositionWithTheOwnSizeLimitedToTheContent)
{
    EXPECT_EQ (view.getViewArea(), Rect (0, 0, 200, 100));

    view.setViewPosition (30, 250);
    EXPECT_EQ (view.getViewArea(), Rect (30, 250, 200, 100));
    EXPECT_EQ (view.getViewPosition(), Point (30, 250));
    ASSERT_FALSE (listener.areas.empty());
    EXPECT_EQ (listener.areas.back(), Rect (30, 250, 200, 100));

    view.setViewPosition (5000, 5000);
    EXPECT_EQ (view.getViewPosition(), Point (200, 900));

    // The view follows the scroll view's size.
    view.setSize (300, 400);
    EXPECT_EQ (view.getViewArea().getWidth(), 300);
    EXPECT_EQ (view.getViewPosition(), Point (100, 600));
}

// Worked cases: an area with bottom 360 needs 360 - 100 = 260. A right edge of 350 needs 350 - 200
// = 150. A bottom of 80 + 44 = 124 gives 24. An area taller than the 100-pixel view keeps its top
// in view, whichever side it comes from.
TEST_F (ScrollView, ScrollToShowAreaMovesAsLittleAsPossible)
{
    struct Case
    {
        const char* name;
        Point start;
        Rect area;
        Point expected;
    };

    const Case cases[] = {
        { "fully visible stays", { 0, 200 }, { 10, 210, 50, 50 }, { 0, 200 } },
        { "below scrolls down to its bottom", { 0, 200 }, { 0, 320, 50, 40 }, { 0, 260 } },
        { "above scrolls up to its top", { 0, 200 }, { 0, 150, 50, 80 }, { 0, 150 } },
        { "right scrolls right to its edge", { 0, 0 }, { 250, 10, 100, 20 }, { 150, 0 } },
        { "left scrolls left to its edge", { 150, 0 }, { 20, 10, 50, 20 }, { 20, 0 } },
        { "taller than the view, from above, aligns its top", { 0, 0 }, { 0, 400, 50, 300 }, { 0, 400 } },
        { "taller than the view, from below, aligns its top", { 0, 800 }, { 0, 400, 50, 300 }, { 0, 400 } },
        { "partly hidden at the bottom", { 0, 0 }, { 0, 80, 50, 44 }, { 0, 24 } },
        { "empty at the origin goes to the top-left", { 100, 500 }, {}, { 0, 0 } },
    };

    // Each case first sets and asserts its start position, so a start that got clamped cannot pass
    // by accident.
    for (const auto& c : cases)
    {
        view.setViewPosition (c.start.x, c.start.y);
        ASSERT_EQ (view.getViewPosition(), c.start) << c.name;
        view.scrollToShowArea (c.area);
        EXPECT_EQ (view.getViewPosition(), c.expected) << c.name;
    }
}

// Setting the same pointer again keeps the position, while a different pointer starts again at the
// origin.
TEST_F (ScrollView, NewContentStartsAtTheOriginAndTheSameContentChangesNothing)
{
    view.setViewPosition (0, 300);
    view.setContentComponent (content);
    EXPECT_EQ (view.getViewPosition(), Point (0, 300));

    auto other = std::make_shared<juce::Component>();
    view.setContentComponent (other);
    view.setContentBounds ({ 0, 0, 400, 1000 });
    EXPECT_EQ (view.getContentComponent(), other);
    EXPECT_EQ (view.getViewPosition(), Point (0, 0));

    // The view shares the content: it outlives the caller's pointer, and the old one is free.
    std::weak_ptr<juce::Component> watched = other;
    // The weak pointer still being alive after the caller's reset shows that the view holds a
    // reference. Setting nullptr afterwards drops the last reference.
    other.reset();
    EXPECT_FALSE (watched.expired());
    view.setContentComponent (nullptr);
    EXPECT_TRUE (watched.expired());
    EXPECT_EQ (view.getContentComponent(), nullptr);
}

TEST_F (ScrollView, ShortPressIsAClickInContentCoordinatesEvenOnAChild)
{
    GestureDriver driver (view, clock);
    view.setViewPosition (0, 250);

    // With the view scrolled to y 250, view y 60 is content y 310, inside the child's rectangle.
    // The view still reports it as its own click, in content coordinates.
    driver.click ({ 30, 60 });               // on the content: content y 310, over the child
    // Moving the clock far ahead keeps the two clicks from being paired, so the expected result is
    // two plain clicks.
    clock.setMs (5000);
    driver.click ({ 150, 10 });              // on bare content

    EXPECT_EQ (listener.kinds(), "click click");
    EXPECT_EQ (listener.events[0].position, juce::Point<float> (30.0f, 310.0f));
    EXPECT_EQ (listener.events[1].position, juce::Point<float> (150.0f, 260.0f));
}

TEST_F (ScrollView, ReleaseBeforeFiveHundredMillisecondsIsAClick)
{
    GestureDriver driver (view, clock);

    driver.down ({ 50, 50 });
    clock.setMs (499);
    // Pumping lets the periodic hold check run at 499 ms. That is under the 500 ms limit, so the
    // release still counts as a click.
    testing_support::pumpFor (40);           // the check runs and finds it too short
    driver.up ({ 50, 50 });

    EXPECT_EQ (listener.kinds(), "click");
}

// The long press fires at 500 ms at content y 70 + 100 = 170. Releasing at 900 ms must not add a
// click after it.
TEST_F (ScrollView, HeldPressIsOneLongPressAndNothingOnRelease)
{
    GestureDriver driver (view, clock);
    view.setViewPosition (0, 100);

    driver.down ({ 40, 70 });
    clock.setMs (500);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! listener.events.empty(); }));
    testing_support::pumpFor (40);
    clock.setMs (900);
    driver.up ({ 40, 70 });
    testing_support::pumpFor (20);

    EXPECT_EQ (listener.kinds(), "long");
    EXPECT_EQ (listener.events[0].position, juce::Point<float> (40.0f, 170.0f));
}

// With no check run before 600 ms, the release is over the limit and is neither a click nor a long
// press.
TEST_F (ScrollView, ReleaseAfterTheLimitBeforeAnyCheckReportsNothing)
{
    GestureDriver driver (view, clock);

    driver.down ({ 50, 50 });
    clock.setMs (600);                       // the message thread was busy: no check ran
    driver.up ({ 50, 50 });
    testing_support::pumpFor (40);

    EXPECT_EQ (listener.kinds(), "");
}

TEST_F (ScrollView, DoubleClickIsAClickThenADoubleClick)
{
    GestureDriver driver (view, clock);

    // The second click, 120 ms later and one pixel off, is still paired. The view position is the
    // origin, so view and content coordinates agree.
    driver.click ({ 60, 40 }, 80);
    clock.now += std::chrono::milliseconds (120);
    driver.click ({ 61, 41 }, 80);

    EXPECT_EQ (listener.kinds(), "click double");
    EXPECT_EQ (listener.events[1].position, juce::Point<float> (61.0f, 41.0f));
}

TEST_F (ScrollView, DragScrollsAndIsNeitherAClickNorALongPress)
{
    GestureDriver driver (view, clock);
    view.setViewPosition (0, 300);

    driver.down ({ 100, 90 });
    clock.setMs (40);
    // The drag moves the pointer 60 pixels up in total, scrolling the content from 300 to 360.
    driver.drag ({ 100, 70 });
    clock.setMs (80);
    driver.drag ({ 100, 30 });
    EXPECT_EQ (view.getViewPosition().y, 360);

    // Once the press has become a drag, a hold past 500 ms must not turn into a long press.
    clock.setMs (700);                       // held long after the drag began
    testing_support::pumpFor (40);
    driver.up ({ 100, 30 });
    testing_support::pumpFor (20);

    EXPECT_EQ (listener.kinds(), "");
}

TEST_F (ScrollView, WheelOverTheContentScrollsOnceAsAPlainViewportDoes)
{
    // What JUCE's viewport does with one notch when the wheel reaches it once.
    juce::Viewport plain;
    juce::Component plainContent;
    // This viewport has hidden scrollbars and the fixture's sizes, so its scroll for one -0.25
    // notch is the reference distance. ASSERT_GT makes sure the notch scrolled at all.
    plain.setScrollBarsShown (false, false, true, true);
    plain.setViewedComponent (&plainContent, false);
    plainContent.setBounds (0, 0, 400, 1000);
    plain.setBounds (0, 0, 200, 100);
    juce::MouseWheelDetails notch { 0.0f, -0.25f, false, false, false };
    plain.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 50.0f },
                                            {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &plain, &plain, juce::Time(),
                                            { 50.0f, 50.0f }, juce::Time(), 0, false),
                          notch);
    const auto expected = plain.getViewPositionY();
    ASSERT_GT (expected, 0);

    GestureDriver driver (view, clock);
    // The view must move by exactly the reference distance, which a second handling of the same
    // wheel event would exceed.
    driver.wheel ({ 40, 50 }, -0.25f);       // over the content's child
    EXPECT_EQ (view.getViewPosition().y, expected);
}
} // namespace scroll_view_component_tests
