// The small widgets: the stack's columns and rows as its items show and hide, the value
// box's notifications and in-place editing, the segmented control's hits (and the releases
// it ignores), the coloured overlay and the component wrapper.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/ColouredComponent.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/NativeComponentWrapper.h"
#include "UI/SegmentedControl.h"
#include "UI/TextSizingGroup.h"
#include "UI/StackComponent.h"
#include "UI/ValueBox.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testing_support::pumpUntil;
using Rect = juce::Rectangle<int>;

namespace
{
std::vector<std::shared_ptr<juce::Component>> makeItems (int count)
{
    std::vector<std::shared_ptr<juce::Component>> items;
    for (int i = 0; i < count; ++i)
        items.push_back (std::make_shared<juce::Component>());
    return items;
}
} // namespace

TEST (StackComponent, VisibleItemsShareTheWidthWithGapsAndFollowHidingAndShowing)
{
    StackComponent stack;
    const auto items = makeItems (3);
    for (auto& item : items)
        stack.addItem (item);
    stack.addItem (items[1]);    // already inside: added once
    EXPECT_EQ (stack.getItems().size(), 3u);
    EXPECT_EQ (stack.getNumChildComponents(), 3);

    // 301 - 2 x 10 = 281 = 3 x 93 + 2: the extra pixels go to the first columns' offsets.
    stack.setBounds (0, 0, 301, 40);
    EXPECT_EQ (items[0]->getBounds(), Rect (0, 0, 93, 40));
    EXPECT_EQ (items[1]->getBounds(), Rect (104, 0, 93, 40));
    EXPECT_EQ (items[2]->getBounds(), Rect (208, 0, 93, 40));

    items[1]->setVisible (false);
    EXPECT_EQ (items[0]->getBounds(), Rect (0, 0, 145, 40));
    EXPECT_EQ (items[2]->getBounds(), Rect (156, 0, 145, 40));
    EXPECT_EQ (items[1]->getBounds(), Rect (104, 0, 93, 40));   // hidden items stay put

    items[1]->setVisible (true);
    EXPECT_EQ (items[1]->getBounds(), Rect (104, 0, 93, 40));
    EXPECT_EQ (items[2]->getBounds(), Rect (208, 0, 93, 40));

    for (auto& item : items)
        item->setVisible (false);
    EXPECT_EQ (items[0]->getBounds(), Rect (0, 0, 93, 40));

    for (auto& item : items)
        item->setVisible (true);
    stack.setOrientation (StackComponent::rows);
    stack.setBounds (0, 0, 50, 120);
    EXPECT_EQ (items[0]->getBounds(), Rect (0, 0, 50, 33));
    EXPECT_EQ (items[2]->getBounds(), Rect (0, 87, 50, 33));

    // A removed item leaves the children and no longer takes a row.
    stack.removeItem (items[1]);
    EXPECT_EQ (stack.getItems().size(), 2u);
    EXPECT_FALSE (stack.isParentOf (items[1].get()));
    stack.resized();
    EXPECT_EQ (items[2]->getBounds(), Rect (0, 65, 50, 55));
    items[1]->setVisible (false);                 // no longer heard
    EXPECT_EQ (items[2]->getBounds(), Rect (0, 65, 50, 55));
}

TEST (StackComponent, LaysNothingOutWithoutAreaAndLetsItsItemsGoWhenDestroyed)
{
    const auto items = makeItems (2);
    {
        StackComponent stack;
        for (auto& item : items)
            stack.addItem (item);
        stack.setBounds (0, 0, 0, 40);
        EXPECT_EQ (items[0]->getBounds(), Rect());
        stack.setOrientation (7);
        stack.setBounds (0, 0, 100, 40);
        EXPECT_EQ (items[0]->getBounds(), Rect());
    }
    // Destroyed first: the items are free and no longer report to it.
    EXPECT_EQ (items[0]->getParentComponent(), nullptr);
    items[0]->setVisible (false);
}

namespace
{
struct TextLog : ValueBox::Listener
{
    void valueBoxTextChanged (ValueBox* box, const juce::String& text) override { log.add ("listener " + text + (box != nullptr ? "" : " (no box)")); }
    juce::StringArray log;
};
} // namespace

TEST (ValueBox, SetTextTellsOnlyOfChangesWithTheFlagCallbackFirst)
{
    ValueBox box;
    TextLog listener;
    box.addListener (&listener);
    box.onTextChanged = [&] (const juce::String& text) { listener.log.add ("callback " + text); };

    box.setText ("1.0.7", false);
    EXPECT_EQ (box.getText(), "1.0.7");
    EXPECT_TRUE (listener.log.isEmpty());

    box.setText ("1.0.7", true);
    EXPECT_TRUE (listener.log.isEmpty());

    box.setText ("1.0.8", true);
    EXPECT_EQ (listener.log, juce::StringArray ({ "callback 1.0.8", "listener 1.0.8" }));

    box.setBounds (0, 0, 120, 100);
    EXPECT_EQ (box.getValueLabel().getBounds(), Rect (0, 0, 120, 70));
    EXPECT_EQ (box.getTitleLabel().getBounds(), Rect (0, 70, 120, 30));
    EXPECT_EQ (box.getValueLabel().getFont().getHeight(), 18.0f);
    EXPECT_EQ (box.getTitleLabel().getFont().getHeight(), 11.0f);
    box.removeListener (&listener);
}

namespace
{
/** A value box in a window on the screen: its editor needs the keyboard focus. */
struct ValueBoxEditing : ::testing::Test
{
    ValueBoxEditing()
    {
        window.addAndMakeVisible (box);
        box.setBounds (10, 10, 160, 100);
        box.setText ("10.0.0.7", false);
        box.addListener (&listener);
        box.onTextChanged = [this] (const juce::String& text) { listener.log.add ("callback " + text); };
    }

    ~ValueBoxEditing() override
    {
        KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
        box.removeListener (&listener);
    }

    bool editorHasFocus()
    {
        return pumpUntil ([this] {
            auto* editor = box.getValueLabel().getCurrentTextEditor();
            return editor != nullptr && editor->hasKeyboardFocus (true);
        });
    }

    widget_testing::DesktopWindow window { { 100, 100, 200, 130 } };
    ValueBox box;
    TextLog listener;
};
} // namespace

TEST_F (ValueBoxEditing, OnlyAPressOnTheValueOfAnEditableBoxEditsAndEveryEditIsReported)
{
    window.clickAt ({ 80, 40 });
    EXPECT_FALSE (box.getValueLabel().isBeingEdited());   // not editable

    box.setEditable (true);
    window.clickAt ({ 80, 95 });                            // the title strip
    EXPECT_FALSE (box.getValueLabel().isBeingEdited());

    window.clickAt ({ 80, 40 });
    ASSERT_TRUE (editorHasFocus());

    // Return without a change is still reported: an edit is not compared with the text.
    box.getValueLabel().getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this] { return ! box.getValueLabel().isBeingEdited(); }));
    EXPECT_EQ (listener.log, juce::StringArray ({ "callback 10.0.0.7", "listener 10.0.0.7" }));

    listener.log.clear();
    window.clickAt ({ 80, 40 });
    ASSERT_TRUE (editorHasFocus());
    auto* editor = box.getValueLabel().getCurrentTextEditor();
    editor->selectAll();
    for (auto c : juce::String ("192.168.1.9"))
        editor->keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([this] { return ! box.getValueLabel().isBeingEdited(); }));
    EXPECT_EQ (box.getText(), "192.168.1.9");
    EXPECT_EQ (listener.log, juce::StringArray ({ "callback 192.168.1.9", "listener 192.168.1.9" }));
}

namespace
{
/** A 300 pixel segmented control of three segments in a window, with its value's
    listener counting notified changes. */
struct SegmentedControlFixture : ::testing::Test, Vesk12Control<unsigned char>::Listener
{
    SegmentedControlFixture()
    {
        control.setSegments ({ "Ins", "Send", "Byp" });
        control.setSelectedSegmentImage (BinaryData::button_blue_selected_png, BinaryData::button_blue_selected_pngSize, 16, 16, 16, 16);
        control.setUnselectedSegmentImage (BinaryData::tab_unselected_png, BinaryData::tab_unselected_pngSize, 16, 16, 16, 16);
        control.addListener (this);
        window.addAndMakeVisible (control);
        control.setBounds (50, 10, 300, 30);
    }

    ~SegmentedControlFixture() override { control.removeListener (this); }

    void controlValueChanged (Vesk12Control<unsigned char>*, unsigned char value) override { notified.push_back (value); }

    /** A press on the control and a release at x (in the control's coordinates), y 15. */
    void pressAndReleaseAt (int releaseX, int releaseY = 15)
    {
        window.pressAt ({ 50 + 150, 25 });
        window.releaseAt ({ 50 + releaseX, 10 + releaseY });
    }

    widget_testing::DesktopWindow window { { 100, 100, 400, 60 } };
    SegmentedControl control;
    std::vector<unsigned char> notified;
};

using SegmentedControlHits = SegmentedControlFixture;
} // namespace

TEST_F (SegmentedControlHits, AReleaseSelectsTheSegmentUnderItWithNotification)
{
    const struct { int x; unsigned char segment; } cases[] = {
        { 0, 0 }, { 99, 0 }, { 100, 1 }, { 199, 1 }, { 200, 2 }, { 299, 2 }, { 150, 1 }, { 5, 0 },
    };
    for (const auto& c : cases)
    {
        pressAndReleaseAt (c.x);
        EXPECT_EQ (control.getValue(), c.segment) << "release at x " << c.x;
    }
    // The value changed at 0 -> 0 (none), 100, 200, 150, 5: notified only on changes.
    EXPECT_EQ (notified, (std::vector<unsigned char> { 1, 2, 1, 0 }));

    // Labels: one per segment, equal columns, the selected one black on its picture.
    control.setValue (1, juce::dontSendNotification);
    const auto& labels = control.getSegmentLabels();
    ASSERT_EQ (labels.size(), 3u);
    EXPECT_EQ (labels[1]->getBounds(), Rect (100, 0, 100, 30));
    EXPECT_EQ (labels[1]->getFont().getHeight(), 12.0f);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const bool selected = i == 1;
        EXPECT_EQ (labels[i]->findColour (juce::Label::textColourId), selected ? juce::Colours::black : juce::Colours::white);
        EXPECT_EQ (labels[i]->getBackgroundImage().getImage().getWidth(), selected ? 128 : 64);
    }
}

TEST_F (SegmentedControlHits, ReleasesOffTheControlOrWithNothingToHitAreIgnored)
{
    control.setValue (1, juce::dontSendNotification);

    // At or beyond the right edge (once the segment count, no segment), left of it (once
    // -1, wrapping to 255), below it.
    for (const auto& [x, y] : { std::pair { 300, 15 }, std::pair { 340, 15 }, std::pair { -1, 15 }, std::pair { -40, 15 },
                                std::pair { 150, 30 }, std::pair { 150, -3 } })
    {
        pressAndReleaseAt (x, y);
        EXPECT_EQ (control.getValue(), 1) << "release at " << x << ", " << y;
    }
    EXPECT_TRUE (notified.empty());

    // No segments, or no width: nothing to hit.
    control.setSegments ({});
    EXPECT_EQ (control.segmentAt ({ 10.0f, 10.0f }), -1);
    control.setSegments ({ "A", "B" });
    control.setSize (0, 30);
    EXPECT_EQ (control.segmentAt ({ 0.0f, 10.0f }), -1);
    control.setSize (300, 30);
    EXPECT_EQ (control.segmentAt ({ 299.99f, 10.0f }), 1);

    // A value set beyond the segments shows none of them selected.
    control.setValue (9, juce::dontSendNotification);
    for (const auto& label : control.getSegmentLabels())
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
}

// A row too narrow for equal segments to hold their texts gives each the room its text needs
// and shares the rest; a release selects the segment drawn under it.
TEST_F (SegmentedControlHits, ANarrowRowGivesEachSegmentTheRoomItsTextNeeds)
{
    using Columns = std::vector<Rect>;
    EXPECT_EQ (SegmentedControl::columnsFor ({ 0, 0, 90, 13 }, { 19, 29, 24 }), (Columns { { 0, 0, 30, 13 }, { 30, 0, 30, 13 }, { 60, 0, 30, 13 } }));
    EXPECT_EQ (SegmentedControl::columnsFor ({ 0, 0, 74, 13 }, { 19, 29, 24 }), (Columns { { 0, 0, 20, 13 }, { 20, 0, 30, 13 }, { 50, 0, 24, 13 } }));
    EXPECT_EQ (SegmentedControl::columnsFor ({ 0, 0, 60, 13 }, { 19, 29, 24 }), (Columns { { 0, 0, 20, 13 }, { 20, 0, 20, 13 }, { 40, 0, 20, 13 } }))
        << "needs beyond the row: equal columns";

    // The footer's row in the smallest window: too narrow for the texts at 12 px, they take 11.
    control.setBounds (50, 10, 74, 13);
    const auto& labels = control.getSegmentLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        const auto area = labels[i]->getBorderSize().subtractedFrom (labels[i]->getLocalBounds());
        EXPECT_GE (labels[i]->getFont().getHeight(), legibleTextHeight);
        EXPECT_GT (area.getWidth(), labels[i]->getFont().getStringWidth (labels[i]->getText())) << labels[i]->getText();
        EXPECT_EQ (control.segmentAt (labels[i]->getBounds().getCentre().toFloat()), (int) i);
    }
}

TEST (ColouredComponent, PaintsItsColourAndReportsPressesEvenWhenTransparent)
{
    widget_testing::DesktopWindow window ({ 100, 100, 100, 60 });
    ColouredComponent overlay;
    int presses = 0;
    overlay.onClick = [&] (const juce::MouseEvent& e) {
        ++presses;
        EXPECT_EQ (e.eventComponent, &overlay);
    };
    window.addAndMakeVisible (overlay);
    overlay.setBounds (10, 10, 40, 40);

    EXPECT_TRUE (widget_testing::isBlank (widget_testing::paintToImage (overlay)));
    window.clickAt ({ 20, 20 });
    EXPECT_EQ (presses, 1);
    EXPECT_EQ (window.mouseDownsReceived, 0);

    overlay.setColour (juce::Colour (49, 49, 49).withAlpha (0.8f));
    const auto pixel = widget_testing::paintToImage (overlay).getPixelAt (20, 20);
    EXPECT_TRUE (widget_testing::near (pixel, juce::Colour (49, 49, 49).withAlpha (0.8f))) << widget_testing::describe (pixel);
}

TEST (NativeComponentWrapper, ContentFillsThePrivateComponentAndIsReplacedCleanly)
{
    NativeComponentWrapper wrapper;
    auto* component = wrapper.getComponent();
    ASSERT_NE (component, nullptr);
    component->setBounds (0, 0, 80, 50);

    auto first = std::make_shared<juce::Component>();
    wrapper.setContent (first);
    EXPECT_EQ (wrapper.getContent(), first);
    EXPECT_EQ (first->getParentComponent(), component);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getBounds(), Rect (0, 0, 80, 50));

    component->setBounds (0, 0, 120, 30);
    EXPECT_EQ (first->getBounds(), Rect (0, 0, 120, 30));

    auto second = std::make_shared<juce::Component>();
    wrapper.setContent (second);
    EXPECT_EQ (first->getParentComponent(), nullptr);
    EXPECT_EQ (second->getBounds(), Rect (0, 0, 120, 30));

    wrapper.setContent (nullptr);
    EXPECT_EQ (component->getNumChildComponents(), 0);
}
