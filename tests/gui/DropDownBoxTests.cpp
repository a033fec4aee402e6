// Drop-down boxes in a window on the screen: the popup opened by a click, navigated and
// chosen, closed through its modal callback (the loop pumped until the box lets it go);
// its size and place; the clicks that dismiss it; hidden options; the value shown beyond
// the options; the popup following its box; the standard box's halves, tint and titles.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/DropDownBox.h"
#include "UI/DropDownBoxPopupComponent.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"
#include "UI/TintedImages.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing_support::pumpUntil;
using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

namespace
{
juce::StringArray numberedOptions (int count)
{
    juce::StringArray options;
    for (int i = 0; i < count; ++i)
        options.add ("Item " + juce::String (i));
    return options;
}

/** A standard box at (40, 30, 100 x 44) in a 600 x 400 window, with three short options
    and a listener that records every notified value. */
struct DropDown : ::testing::Test, Vesk12Control<int>::Listener
{
    DropDown()
    {
        window.addAndMakeVisible (box);
        box.setBounds (40, 30, 100, 44);
        box.setTitle ("SHAPE");
        box.setOptions ({ "Sine", "Saw", "Sqr" });
        box.addListener (this);
    }

    ~DropDown() override
    {
        box.removeListener (this);
        box.closePopup();
    }

    void controlValueChanged (Vesk12Control<int>*, int value) override { notified.push_back (value); }

    DropDownBox::Popup& popup() { return *box.getPopup(); }
    juce::Component& popupComponent() { return *popup().getComponent(); }
    TableViewComponent& table() { return popup().getTable(); }

    DropDownBox::Row& row (int i) { return static_cast<DropDownBox::Row&> (*table().getRow (0, static_cast<std::uint64_t> (i))); }

    /** The centre of a row, in the window. */
    Point rowCentre (int i) { return window.getLocalPoint (&row (i), row (i).getLocalBounds().getCentre()); }

    void clickBox() { window.clickAt (box.getBounds().getCentre()); }

    /** A key through the window's peer, as the window system delivers it. */
    void press (int keyCode)
    {
        ASSERT_NE (window.getPeer(), nullptr);
        window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    /** Waits until the modal callback has released the popup and its component has gone. */
    bool closesThroughTheModalCallback()
    {
        return pumpUntil ([this] { return ! box.isPopupOpen(); }) && window.getNumChildComponents() == 1;
    }

    /** Indices of the rows that show themselves selected. */
    std::vector<int> selectedRows()
    {
        std::vector<int> rows;
        for (int i = 0; i < box.getOptions().size(); ++i)
            if (row (i).isSelected())
                rows.push_back (i);
        return rows;
    }

    void wheel (Point at, float deltaY)
    {
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                             juce::Time::currentTimeMillis(), details);
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window { { 60, 60, 600, 400 } };
    StandardDropDownBox box;
    std::vector<int> notified;
};
} // namespace

TEST_F (DropDown, OpensOnAClickWithTheValuesRowSelectedAndChoosingARowSetsItAndCloses)
{
    box.setValue (1, juce::dontSendNotification);
    clickBox();

    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (popupComponent().getParentComponent(), &window);
    EXPECT_TRUE (popupComponent().isCurrentlyModal());
    EXPECT_EQ (popup().getPopupContent().getHeader().getText(), "SHAPE");
    EXPECT_EQ (popup().getPopupContent().getHeader().getFont().getHeight(), 11.0f);

    // 3 rows of 44 plus the 35 pixel header and 16 pixel footer, from the box's top-left.
    EXPECT_EQ (popupComponent().getBounds(), Rect (40, 30, 100, 3 * 44 + 51));
    EXPECT_EQ (row (2).getBounds().getHeight(), 44);
    EXPECT_EQ (row (2).getLabel().getText(), "Sqr");
    EXPECT_EQ (selectedRows(), std::vector<int> { 1 });
    EXPECT_TRUE (notified.empty());

    // While open, the rest of the window is blocked: the box itself gets no clicks.
    EXPECT_TRUE (box.isCurrentlyBlockedByAnotherModalComponent());

    window.clickAt (rowCentre (2));
    EXPECT_EQ (box.getValue(), 2);
    EXPECT_EQ (notified, std::vector<int> { 2 });
    EXPECT_EQ (box.getValueLabel().getText(), "Sqr");
    EXPECT_FALSE (popupComponent().isCurrentlyModal());
    ASSERT_TRUE (closesThroughTheModalCallback());

    // Opens again from the closed state.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (selectedRows(), std::vector<int> { 2 });
}

TEST_F (DropDown, ALongListIsScrolledToTheValueAndNavigatedByWheelAndKeys)
{
    box.setOptions (numberedOptions (20));
    box.setValue (17, juce::dontSendNotification);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (popupComponent().getHeight(), 400);   // 931 wanted, at most 500, no higher than the window
    EXPECT_EQ (popupComponent().getY(), 0);

    // The value's row is scrolled into the list's view.
    auto& list = popup().getPopupContent().getTable();
    const auto rowInList = list.getLocalArea (&row (17), row (17).getLocalBounds());
    EXPECT_TRUE (list.getLocalBounds().contains (rowInList)) << rowInList.toString();
    EXPECT_TRUE (notified.empty());

    // Up to the top with the wheel, then a click on the fourth row.
    for (int i = 0; i < 10; ++i)
        wheel (popupComponent().getBounds().getCentre(), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return list.getLocalArea (&row (0), row (0).getLocalBounds()).getY() == 0; }));
    window.clickAt (rowCentre (3));
    EXPECT_EQ (box.getValue(), 3);
    ASSERT_TRUE (closesThroughTheModalCallback());

    // Down walks the highlight to the bottom, scrolling the rows into view as it goes.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_TRUE (table().getWantsKeyboardFocus());
    for (int i = 0; i < 20; ++i)
        press (juce::KeyPress::downKey);
    EXPECT_EQ (selectedRows(), std::vector<int> { 19 });
    const auto lastRow = table().getLocalArea (&row (19), row (19).getLocalBounds());
    EXPECT_TRUE (table().getLocalBounds().contains (lastRow)) << lastRow.toString();
    EXPECT_EQ (box.getValue(), 3);
    EXPECT_TRUE (box.isPopupOpen());
}

// What the keys do in an open list: the arrows move the highlight and nothing else, Return
// chooses the highlighted option, Escape closes the list as it was; and the next click acts.
TEST_F (DropDown, ArrowKeysOnlyMoveTheHighlightReturnChoosesAndEscapeClosesUnchanged)
{
    box.setOptions (numberedOptions (5));
    box.setValue (1, juce::dontSendNotification);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());

    const struct
    {
        int key;
        int highlighted;
    } walk[] = {
        { juce::KeyPress::downKey, 2 }, { juce::KeyPress::downKey, 3 }, { juce::KeyPress::upKey, 2 },
        { juce::KeyPress::upKey, 1 },   { juce::KeyPress::upKey, 0 },   { juce::KeyPress::upKey, 0 }, // stays on the first
        { juce::KeyPress::downKey, 1 }, { juce::KeyPress::downKey, 2 },
    };
    for (const auto& step : walk)
    {
        press (step.key);
        SCOPED_TRACE (juce::KeyPress (step.key).getTextDescription());
        ASSERT_TRUE (box.isPopupOpen());
        EXPECT_EQ (selectedRows(), std::vector<int> { step.highlighted });
        EXPECT_EQ (popup().getHighlightedOption(), step.highlighted);
        EXPECT_EQ (box.getValue(), 1);
        EXPECT_EQ (box.getValueLabel().getText(), "Item 1");
    }
    EXPECT_TRUE (notified.empty());

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (box.getValue(), 2);
    EXPECT_EQ (notified, std::vector<int> { 2 });
    ASSERT_TRUE (closesThroughTheModalCallback());

    // Escape after a walk: closed, the value as it was; the next click is the window's.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (closesThroughTheModalCallback());
    EXPECT_EQ (box.getValue(), 2);
    EXPECT_EQ (notified, std::vector<int> { 2 });
    window.clickAt ({ 400, 300 });
    EXPECT_EQ (window.mouseDownsReceived, 1);

    // Down at the last option stays there; Return on the value's own row notifies nobody.
    box.setValue (4, juce::dontSendNotification);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    press (juce::KeyPress::downKey);
    EXPECT_EQ (selectedRows(), std::vector<int> { 4 });
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (closesThroughTheModalCallback());
    EXPECT_EQ (box.getValue(), 4);
    EXPECT_EQ (notified, std::vector<int> { 2 });
}

TEST_F (DropDown, WithNoOptionHighlightedDownStartsAtTheFirstUpAtTheLastAndReturnChoosesNothing)
{
    // A shorter list keeps the value beyond its options: no row shows it.
    box.setOptions (numberedOptions (5));
    box.setValue (4, juce::dontSendNotification);
    box.setOptions (numberedOptions (4));

    for (const auto& [key, highlighted] : { std::pair { (int) juce::KeyPress::downKey, 0 }, std::pair { (int) juce::KeyPress::upKey, 3 } })
    {
        clickBox();
        ASSERT_TRUE (box.isPopupOpen());
        EXPECT_EQ (popup().getHighlightedOption(), -1);
        press (juce::KeyPress::returnKey);
        EXPECT_TRUE (box.isPopupOpen());

        press (key);
        EXPECT_EQ (selectedRows(), std::vector<int> { highlighted });
        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (closesThroughTheModalCallback());
    }
    EXPECT_EQ (box.getValue(), 4);
    EXPECT_TRUE (notified.empty());
}

TEST (DropDownPopupPlacement, CoversTheBoxFromItsTopAndStaysInsideTheWindow)
{
    const struct
    {
        Rect box;
        int topWidth, topHeight, preferred, content;
        Rect expected;
    } cases[] = {
        { { 10, 20, 100, 40 }, 600, 400, 80, 183, { 10, 20, 100, 183 } },     // as wide as the box
        { { 10, 20, 100, 40 }, 600, 400, 0, 51, { 10, 20, 100, 51 } },        // no options
        { { 10, 20, 100, 40 }, 600, 400, 150, 183, { 10, 20, 150, 183 } },    // wider options
        { { 10, 20, 100, 40 }, 600, 400, 700, 183, { 0, 20, 600, 183 } },     // no wider than the window
        { { 550, 20, 40, 40 }, 600, 400, 100, 183, { 500, 20, 100, 183 } },   // moved left
        { { 10, 350, 100, 40 }, 600, 400, 80, 183, { 10, 217, 100, 183 } },   // moved up
        { { 10, 20, 100, 40 }, 600, 700, 80, 931, { 10, 20, 100, 500 } },     // 20 options: 500
        { { 10, 20, 100, 40 }, 600, 300, 80, 931, { 10, 0, 100, 300 } },      // a low window
        { { 590, 390, 40, 40 }, 600, 400, 100, 183, { 500, 217, 100, 183 } }, // both
    };
    for (const auto& c : cases)
        EXPECT_EQ (DropDownBox::popupBounds (c.box, c.topWidth, c.topHeight, c.preferred, c.content), c.expected)
            << "box " << c.box.toString() << " preferred " << c.preferred << " content " << c.content;

    EXPECT_EQ (DropDownBox::preferredPopupWidth ({}), 0);
    EXPECT_EQ (DropDownBox::preferredPopupWidth ({ "a", "Sample & Hold" }), juce::Font (25.0f).getStringWidth ("Sample & Hold") + 32);
}

TEST_F (DropDown, OptionsWiderThanTheBoxWidenThePopupAndABoxAtTheEdgesMovesItIn)
{
    box.setOptions ({ "Sine", "Sample & Hold" });
    const int wide = DropDownBox::preferredPopupWidth (box.getOptions());
    ASSERT_GT (wide, 100);

    box.setBounds (600 - 60, 400 - 50, 60, 44);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (popupComponent().getBounds(), Rect (600 - wide, 400 - (2 * 44 + 51), wide, 2 * 44 + 51));
}

// A box narrower than its longest options (the arpeggiator's mode at the smallest window):
// the popup widens so that every option's text stands clear of the rows' side bars.
TEST_F (DropDown, APopupWidenedForItsOptionsKeepsTheirTextsClearOfTheSideBars)
{
    // The orange bar and its dark edge at each side of a row, and the clear room wanted
    // between them and the text.
    constexpr int sideBar = 5;
    constexpr int clearance = 3;

    box.setOptions ({ "UP-DOWN", "DOWN-INV", "UP-DN-INV", "DOWN-ALT", "AS-PLAYED" });
    box.setBounds (40, 30, 60, 44);
    box.setValue (4, juce::dontSendNotification);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());

    for (int i = 0; i < box.getOptions().size(); ++i)
    {
        auto& optionRow = row (i);
        SCOPED_TRACE (box.getOptions()[i] + (optionRow.isSelected() ? " (selected)" : ""));
        const auto image = widget_testing::paintToImage (optionRow);
        const auto inner = image.getBounds().reduced (sideBar, 0);
        const auto ink = widget_testing::inkBounds (image, inner, image.getPixelAt (inner.getCentreX(), 1));
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GE (ink.getX() - inner.getX(), clearance) << ink.toString() << " in " << inner.toString();
        EXPECT_GE (inner.getRight() - ink.getRight(), clearance) << ink.toString() << " in " << inner.toString();
    }
}

TEST_F (DropDown, AClickOutsideOrOnTheHeaderClosesWithoutChangingTheValue)
{
    // Outside: closes, and goes on to what it hit, as with JUCE's own menus.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    window.clickAt ({ 400, 300 });
    EXPECT_EQ (window.mouseDownsReceived, 1);
    ASSERT_TRUE (closesThroughTheModalCallback());

    // On the box itself (a box taller than its list of one): closes only; the click does
    // not open the list again.
    box.setOptions ({ "Sine" });
    box.setSize (100, 44 + 51 + 40);
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    const auto belowTheList = box.getBounds().getBottomLeft() + Point (50, -10);
    ASSERT_FALSE (popupComponent().getBounds().contains (belowTheList));
    window.clickAt (belowTheList);
    ASSERT_TRUE (closesThroughTheModalCallback());
    testing_support::pumpFor (50);
    EXPECT_FALSE (box.isPopupOpen());
    EXPECT_EQ (window.mouseDownsReceived, 1);
    box.setOptions ({ "Sine", "Saw", "Sqr" });
    box.setSize (100, 44);

    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    window.clickAt (popupComponent().getPosition() + Point (50, 10));
    ASSERT_TRUE (closesThroughTheModalCallback());

    // The footer and the list are inside: a press there keeps the popup.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    window.clickAt (popupComponent().getBounds().getBottomLeft() + Point (50, -5));
    testing_support::pumpFor (50);
    EXPECT_TRUE (box.isPopupOpen());

    // The current value's row: closes, and the unchanged value notifies nobody.
    window.clickAt (rowCentre (0));
    ASSERT_TRUE (closesThroughTheModalCallback());
    EXPECT_EQ (box.getValue(), 0);
    EXPECT_TRUE (notified.empty());
}

TEST_F (DropDown, AValueSetElsewhereMovesTheOpenPopupsSelection)
{
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (selectedRows(), std::vector<int> { 0 });

    box.setValue (2, juce::dontSendNotification);
    EXPECT_EQ (selectedRows(), std::vector<int> { 2 });
    EXPECT_EQ (table().getSelectedIndexPath(), TableViewComponent::IndexPath (0, 2));
    EXPECT_TRUE (box.isPopupOpen());
}

TEST_F (DropDown, ADelegatesZeroHeightHidesAnOption)
{
    struct HideSecond : DropDownBox::LayoutDelegate
    {
        int popupRowHeight (DropDownBox&, std::uint64_t index) override { return index == 1 ? 0 : 44; }
    } delegate;
    box.setLayoutDelegate (&delegate);

    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (popupComponent().getHeight(), 2 * 44 + 51);
    EXPECT_EQ (row (1).getHeight(), 0);

    // Where the hidden row would start lies the third one.
    window.clickAt (window.getLocalPoint (&row (2), Point (50, 1)));
    EXPECT_EQ (box.getValue(), 2);
    ASSERT_TRUE (closesThroughTheModalCallback());

    // The keys pass over it, both ways.
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    press (juce::KeyPress::upKey);
    EXPECT_EQ (selectedRows(), std::vector<int> { 0 });
    press (juce::KeyPress::downKey);
    EXPECT_EQ (selectedRows(), std::vector<int> { 2 });
    press (juce::KeyPress::upKey);
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (box.getValue(), 0);
    ASSERT_TRUE (closesThroughTheModalCallback());
    box.setLayoutDelegate (nullptr);
}

TEST_F (DropDown, AValueBeyondTheOptionsShowsAnEmptyTextAndNoRow)
{
    box.setOptions (numberedOptions (5));
    box.setValue (4, juce::dontSendNotification);
    EXPECT_EQ (box.getValueLabel().getText(), "Item 4");

    // A shorter list narrows the range but keeps the value: nothing to show for it.
    box.setOptions ({ "A", "B" });
    EXPECT_EQ (box.getRange(), juce::Range<int> (0, 1));
    EXPECT_EQ (box.getValue(), 4);
    EXPECT_EQ (box.getValueLabel().getText(), "");
    EXPECT_EQ (box.getOptionText (4), "");
    EXPECT_EQ (box.getOptionText (-1), "");

    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_TRUE (selectedRows().empty());
    box.closePopup();

    box.setOptions (numberedOptions (5));
    EXPECT_EQ (box.getValueLabel().getText(), "Item 4");

    box.setOptions ({});
    EXPECT_EQ (box.getRange(), juce::Range<int> (0, 0));
    EXPECT_EQ (box.getValueLabel().getText(), "");
    EXPECT_TRUE (notified.empty());
}

TEST_F (DropDown, AnOpenPopupFollowsItsBoxInWindowCoordinates)
{
    // The box inside a panel: its bounds relative to its parent are not window coordinates.
    juce::Component panel;
    window.addAndMakeVisible (panel);
    panel.setBounds (100, 80, 400, 300);
    panel.addAndMakeVisible (box);
    box.setBounds (20, 10, 100, 44);

    clickBox();
    window.clickAt (window.getLocalPoint (&box, box.getLocalBounds().getCentre()));
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (popupComponent().getBounds(), Rect (120, 90, 100, 183));

    box.setBounds (50, 40, 100, 44);
    EXPECT_EQ (popupComponent().getBounds(), Rect (150, 120, 100, 183));

    box.setBounds (50, 40, 160, 44);
    EXPECT_EQ (popupComponent().getBounds(), Rect (150, 120, 160, 183));

    panel.setTopLeftPosition (300, 250);   // the opening rule moves it up into the window
    EXPECT_EQ (popupComponent().getBounds(), Rect (350, 400 - 183, 160, 183));

    box.closePopup();
    window.removeChildComponent (&panel);
}

TEST_F (DropDown, ClosingAtOnceReleasesThePopupAndALateCallbackLeavesANewOneOpen)
{
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    juce::Component::SafePointer<juce::Component> first (&popupComponent());

    box.closePopup();
    EXPECT_FALSE (box.isPopupOpen());
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 1);

    // Opened again before the first modal state's callback has run: that callback must
    // not take the new popup along.
    box.showPopup();
    ASSERT_TRUE (box.isPopupOpen());
    testing_support::pumpFor (100);
    EXPECT_TRUE (box.isPopupOpen());
    EXPECT_TRUE (popupComponent().isCurrentlyModal());
}

TEST_F (DropDown, TheOwnerMayChangeTheOptionsJustBeforeThePopupOpens)
{
    int calls = 0;
    box.onShowPopup = [&] (DropDownBox& b) {
        ++calls;
        EXPECT_FALSE (b.isPopupOpen());
        b.setOptions ({ "Port 1", "Port 2", "Port 3", "Port 4" });
    };
    clickBox();
    ASSERT_TRUE (box.isPopupOpen());
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (popup().getOptions().size(), 4);
    EXPECT_EQ (row (3).getLabel().getText(), "Port 4");
    EXPECT_EQ (popupComponent().getHeight(), 4 * 44 + 51);
}

TEST (DropDownBox, ABoxDestroyedWithItsPopupOpenTakesThePopupAlong)
{
    widget_testing::DesktopWindow window ({ 60, 60, 300, 300 });
    auto box = std::make_unique<StandardDropDownBox>();
    window.addAndMakeVisible (*box);
    box->setBounds (10, 10, 80, 40);
    box->setOptions ({ "A", "B" });
    window.clickAt ({ 50, 30 });
    ASSERT_TRUE (box->isPopupOpen());
    juce::Component::SafePointer<juce::Component> popup (box->getPopup()->getComponent());

    box.reset();
    EXPECT_EQ (popup, nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 0);
    testing_support::pumpFor (50);   // the modal callback runs with no box left
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (StandardDropDownBox, SplitsIntoTitleAndValueHalvesAndEveryClickReachesItsButton)
{
    StandardDropDownBox box;
    box.setBounds (0, 0, 90, 45);
    box.setVisible (true);

    // Without a title (a sizing group leaves it out where it would be too small to read),
    // the value has the whole box; the title's text area stays where the title would go.
    EXPECT_FALSE (box.getTitleLabel().isVisible());
    EXPECT_EQ (box.getValueLabel().getBounds(), Rect (0, 0, 90, 45));
    box.setTitle ("Clock");
    EXPECT_TRUE (box.getTitleLabel().isVisible());

    EXPECT_EQ (box.getTitleLabel().getBounds(), Rect (0, 0, 90, 22));
    EXPECT_EQ (box.getValueLabel().getBounds(), Rect (0, 22, 90, 23));   // the odd pixel below
    EXPECT_EQ (box.getTitleTextArea(), Rect (4, 2, 82, 20));
    EXPECT_EQ (box.getTitleLabel().getFont().getHeight(), 12.0f); // 0.6 of its 20 px
    EXPECT_EQ (box.getTitleLabel().findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (box.getValueLabel().findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_TRUE (box.getTitleLabel().getCachedComponentImage() != nullptr);

    // The labels let clicks through to the invisible button, which covers the whole box.
    for (const auto p : { Point (45, 10), Point (45, 35), Point (1, 1), Point (88, 43) })
    {
        auto* hit = box.getComponentAt (p);
        ASSERT_NE (hit, nullptr);
        EXPECT_NE (dynamic_cast<juce::ImageButton*> (hit), nullptr) << p.toString();
        EXPECT_EQ (hit->getBounds(), box.getLocalBounds());
    }
}

TEST (StandardDropDownBox, ATintMultipliesBothFramesByTheColour)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;   // draws the labels' pictures
    StandardDropDownBox box;
    box.setBounds (0, 0, 120, 60);
    box.setVisible (true);
    const auto plain = widget_testing::paintToImage (box);

    const juce::Colour tint (255, 128, 0);
    box.setTint (tint);
    const auto tinted = widget_testing::paintToImage (box);

    for (const auto p : { Point (60, 12), Point (60, 48) })
    {
        const auto before = plain.getPixelAt (p.x, p.y);
        const auto expected = juce::Colour (before.getRed(), static_cast<juce::uint8> (before.getGreen() * 128 / 255), 0);
        EXPECT_TRUE (widget_testing::near (tinted.getPixelAt (p.x, p.y), expected, 3))
            << p.toString() << ": " << widget_testing::describe (tinted.getPixelAt (p.x, p.y)) << " vs " << widget_testing::describe (expected);
    }

    // The same picture and colour come from the cache, not a new decoding.
    const auto cachedOnce = loadTintedImage (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize, tint);
    const auto cachedTwice = loadTintedImage (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize, tint);
    EXPECT_EQ (cachedOnce, cachedTwice);
}

TEST (DropDownTextSizing, TitlesOfARowOfBoxesShareOneFontWithAlternatives)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    StandardDropDownBox first, second;
    for (auto* box : { &first, &second })
    {
        box->setBounds (0, 0, 80, 44);
        box->setVisible (true);
    }

    TextSizingGroup<StandardDropDownBox> standardGroup;
    standardGroup.add (&first, juce::StringArray { "CLOCK DIVISION", "CLOCK" });
    TextSizingGroup<DropDownBox> group;
    group.add (&second, "SHAPE");

    // Both fitted alike: the standard instance reaches its boxes as drop-down boxes.
    group.fitText (0, 16, 20);
    standardGroup.fitText (0, 16, 20);
    EXPECT_EQ (second.getTitle(), "SHAPE");
    EXPECT_EQ (second.getTitleLabel().getText(), "SHAPE");
    EXPECT_EQ (first.getTitle(), "CLOCK");   // the long title does not fit 18 pixels of height at any size above the threshold

    const float height = first.getTitleLabel().getFont().getHeight();
    const auto area = first.getTitleTextArea();
    EXPECT_LT (height, 16.0f);
    EXPECT_LT (juce::Font (height).getStringWidth ("CLOCK"), area.getWidth());
    EXPECT_LT (static_cast<int> (height), area.getHeight());
}
