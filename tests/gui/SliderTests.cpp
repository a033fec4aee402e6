// Vesk12Slider and LODSlider: layout of labels and control area, relative, fine and
// absolute drags driven by mouse events, value texts, and the level-of-detail tables.
#include "SliderTestSupport.h"

#include "UI/GridLODComponent.h"
#include "UI/LODSlider.h"
#include "UI/Vesk12Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace slider_tests;

namespace
{
using Rect = juce::Rectangle<int>;

/** Stands in for a binding: records what the control reports to its listeners, which is
    what a binding turns into a parameter change. */
struct RecordingListener : Vesk12Control<unsigned char>::Listener
{
    // Registers on construction and unregisters in the destructor, so the listener must be
    // declared after its control and destroyed before it, as every test here does.
    explicit RecordingListener (Vesk12Control<unsigned char>& c) : control (c) { control.addListener (this); }
    ~RecordingListener() override { control.removeListener (this); }

    // Each reported byte is widened to int, so the recorded sequence compares directly with plain
    // integer lists in the expectations.
    void controlValueChanged (Vesk12Control<unsigned char>*, unsigned char value) override { values.push_back (value); }

    Vesk12Control<unsigned char>& control;
    // Holds every notification in order, repeats included, so comparing the whole vector also
    // checks how many notifications were sent.
    std::vector<int> values;
};

/** A slider that records the control areas it was asked to lay out. */
struct ProbeSlider : Vesk12Slider
{
    // Keeps only the latest area the layout pass handed over, so a test can compare it with what
    // computeLayout returns.
    void layoutControl (Rect area) override { lastArea = area; }
    Rect lastArea;
};

// The label is shared so the test can keep a pointer to it and check its bounds, parent and text
// after the slider has taken it.
std::shared_ptr<juce::Label> makeLabel()
{
    return std::make_shared<juce::Label>();
}
} // namespace

// Checks a freshly constructed slider before any setter or size has been applied.
TEST (Vesk12Slider, StartsAsAByteControlWithDefaultsOfItsOwn)
{
    Vesk12Slider slider;
    EXPECT_EQ (slider.getRange(), juce::Range<unsigned char> (0, 255));
    EXPECT_EQ (slider.getStep(), 1);
    EXPECT_EQ (slider.getValue(), 0);
    EXPECT_EQ (slider.getOrientation(), Vesk12Slider::vertical);
    EXPECT_EQ (slider.getDragMode(), Vesk12Slider::relativeDrag);
    EXPECT_EQ (slider.getValueLabelSize(), 30);
    EXPECT_EQ (slider.getValueLabelGap(), 0);
    EXPECT_EQ (slider.getValueLabelPlacement(), Vesk12Slider::placeBottom);
    EXPECT_EQ (slider.getTitleLabelSize(), 30);
    EXPECT_EQ (slider.getTitleLabelPlacement(), Vesk12Slider::placeBottom);
    EXPECT_EQ (slider.getTitleLabel(), nullptr);
    EXPECT_EQ (slider.getValueText(), "0");
}

TEST (Vesk12Slider, CutsTitleThenValueLabelOffTheBounds)
{
    // Placements 0 to 3 put a label at the top, bottom, left and right; each case lists both
    // labels' settings and the three rectangles expected inside a 100 x 200 slider.
    struct Case
    {
        int titlePlacement, titleSize, titleGap, valuePlacement, valueSize, valueGap;
        Rect title, value, control;
    };
    // The slider is 100 x 200.
    const Case cases[] = {
        { 1, 30, 0, 0, 20, 5, { 0, 170, 100, 30 }, { 0, 0, 100, 20 }, { 0, 25, 100, 145 } },
        { 0, 30, 4, 1, 20, 2, { 0, 0, 100, 30 }, { 0, 180, 100, 20 }, { 0, 34, 100, 144 } },
        { 2, 10, 0, 3, 15, 5, { 0, 0, 10, 200 }, { 85, 0, 15, 200 }, { 10, 0, 70, 200 } },
        // A label of size 0 takes no room and gets an empty rectangle.
        { 1, 0, 9, 0, 20, 0, {}, { 0, 0, 100, 20 }, { 0, 20, 100, 180 } },
        // A placement outside 0-3 cuts nothing.
        { 7, 30, 5, 1, 20, 0, {}, { 0, 180, 100, 20 }, { 0, 0, 100, 180 } },
    };

    // In the first case the title is cut first from the bottom (y 170 to 200, no gap), then the
    // value label from the top of what is left (y 0 to 20, then a gap of 5), leaving the control y
    // 25 to 170, a height of 145.
    for (const auto& c : cases)
    {
        ProbeSlider slider;
        auto title = makeLabel();
        auto value = makeLabel();
        // The title starts on a non-empty rectangle so the check below shows that a label given an
        // empty slot is really moved there, not left where it was.
        title->setBounds (1, 2, 3, 4);
        slider.setTitleLabel (title);
        slider.setValueLabel (value);
        slider.setTitleLabelPlacement (c.titlePlacement);
        slider.setTitleLabelSize (c.titleSize);
        slider.setTitleLabelGap (c.titleGap);
        slider.setValueLabelPlacement (c.valuePlacement);
        slider.setValueLabelSize (c.valueSize);
        slider.setValueLabelGap (c.valueGap);
        slider.setSize (100, 200);

        // The layout returned here must match what the labels and layoutControl were given by the
        // resize, so the computed and the applied layouts cannot differ.
        const auto layout = slider.computeLayout();
        EXPECT_EQ (layout.titleLabel, c.title);
        EXPECT_EQ (layout.valueLabel, c.value);
        EXPECT_EQ (layout.control, c.control);
        EXPECT_EQ (slider.lastArea, c.control) << "layoutControl gets the control area";
        EXPECT_EQ (title->getBounds(), c.title) << "a label is given its rectangle even when empty";
        EXPECT_EQ (value->getBounds(), c.value);
    }

    // Label sizes still hold their default of 30 here, yet with no label attached nothing is cut.
    ProbeSlider bare;
    bare.setSize (100, 200);
    EXPECT_EQ (bare.computeLayout().control, Rect (0, 0, 100, 200)) << "absent labels take no room";
    EXPECT_TRUE (bare.computeLayout().titleLabel.isEmpty());
}

TEST (Vesk12Slider, RelativeDragCrossesTheRangeOverItsLengthAndShiftMakesItFourTimesFiner)
{
    Vesk12Slider slider;
    slider.setSize (40, 200);
    RecordingListener binding (slider);

    // dragBy offsets are measured from the press point, not added up: a second dragBy of -100
    // gives 127 again, not 255.
    Gesture up (slider, { 20.0f, 150.0f });
    up.dragBy (0.0f, -100.0f);
    // 100 px up over a 200 px height is half the range: 0.5 x 255 = 127.5, truncated to 127.
    EXPECT_EQ (slider.getValue(), 127) << "half of 255, truncated";
    up.release();

    slider.setValue (0, juce::dontSendNotification);
    Gesture fine (slider, { 20.0f, 150.0f }, shift);
    fine.dragBy (0.0f, -100.0f, shift);
    EXPECT_EQ (slider.getValue(), 31) << "100 / (4 * 200) of 255";

    // Shift let go mid-drag rescales the whole movement since the mouse went down.
    fine.dragBy (0.0f, -100.0f);
    EXPECT_EQ (slider.getValue(), 127);
    fine.dragBy (0.0f, -100.0f, shift);
    EXPECT_EQ (slider.getValue(), 31);
    fine.release();

    // Four value changes give four notifications; the release adds none.
    EXPECT_EQ (binding.values, (std::vector<int> { 127, 31, 127, 31 })) << "every change reaches the listeners";
}

TEST (Vesk12Slider, RelativeDragStartsFromTheValueAtMouseDownAndClampsAtBothEnds)
{
    Vesk12Slider slider;
    slider.setSize (40, 200);
    slider.setValue (102, juce::dontSendNotification); // 0.4

    Gesture drag (slider, { 20.0f, 100.0f });
    // 30 px of 200 is 0.15, and 0.4 - 0.15 = 0.25 of 255 is 63.75, truncated to 63.
    drag.dragBy (0.0f, 30.0f); // down: 0.4 - 0.15
    EXPECT_EQ (slider.getValue(), 63);
    drag.dragBy (0.0f, 500.0f);
    EXPECT_EQ (slider.getValue(), 0) << "below the start clamps at the start";
    // This offset is taken from the press point, 800 px above where the previous one left the
    // pointer, so the result is far past 1.0 of the range and clamps.
    drag.dragBy (0.0f, -900.0f);
    EXPECT_EQ (slider.getValue(), 255) << "beyond the top clamps at the end";
    drag.release();

    // Horizontal: to the right raises the value, along the width.
    slider.setOrientation (Vesk12Slider::horizontal);
    slider.setSize (200, 40);
    slider.setValue (0, juce::dontSendNotification);
    Gesture right (slider, { 10.0f, 20.0f });
    // 100 px of a 200 px width is half the range, 127; the -70 vertical offset is ignored in
    // horizontal orientation.
    right.dragBy (100.0f, -70.0f);
    EXPECT_EQ (slider.getValue(), 127) << "vertical movement does not count";
    // 30 px to the left of the press point is below the starting value of 0, so it clamps at 0.
    right.dragBy (-30.0f, 0.0f);
    EXPECT_EQ (slider.getValue(), 0);
    right.release();
}

TEST (Vesk12Slider, JumpModeSetsTheValueAtThePointerInTheControlArea)
{
    Vesk12Slider slider;
    slider.setTitleLabel (makeLabel());
    slider.setTitleLabelSize (20); // bottom
    slider.setValueLabel (makeLabel());
    slider.setValueLabelPlacement (Vesk12Slider::placeTop);
    slider.setValueLabelSize (30);
    slider.setSize (40, 250); // control area y 30 .. 230
    slider.setDragMode (Vesk12Slider::absoluteDrag);
    RecordingListener binding (slider);

    // In absolute mode the value comes from where the pointer sits in the 200 px control area: y
    // 130 is (230 - 130) / 200 = 0.5, which gives 127.
    click (slider, { 20.0f, 30.0f });
    EXPECT_EQ (slider.getValue(), 255) << "top edge of the control area";
    click (slider, { 20.0f, 230.0f });
    EXPECT_EQ (slider.getValue(), 0) << "bottom edge";
    click (slider, { 20.0f, 130.0f });
    EXPECT_EQ (slider.getValue(), 127) << "middle";

    Gesture drag (slider, { 20.0f, 130.0f });
    // y 80 is (230 - 80) / 200 = 0.75 of 255, which is 191.25 and truncates to 191; the x
    // coordinate plays no part in vertical orientation.
    drag.dragTo ({ 5.0f, 80.0f });
    EXPECT_EQ (slider.getValue(), 191) << "0.75 of the range";
    drag.dragTo ({ 5.0f, 10.0f });
    EXPECT_EQ (slider.getValue(), 255) << "over the value label clamps";
    drag.dragTo ({ 5.0f, 245.0f });
    EXPECT_EQ (slider.getValue(), 0);
    drag.release();
    // The recording holds no second 127 for the press that starts the drag at the middle.
    EXPECT_EQ (binding.values, (std::vector<int> { 255, 0, 127, 191, 255, 0 }));

    slider.setOrientation (Vesk12Slider::horizontal);
    slider.setValueLabel (nullptr);
    slider.setTitleLabel (nullptr);
    slider.setSize (200, 40);
    // With both labels removed, the control spans the whole 200 px width, so x 50 is a quarter:
    // 63.75, which truncates to 63.
    click (slider, { 50.0f, 0.0f });
    EXPECT_EQ (slider.getValue(), 63) << "a quarter of the width";
}

TEST (Vesk12Slider, WithNoTravelOrNoAreaADragChangesNothing)
{
    // Fault mended: a zero drag distance or a control area without height was divided by.
    Vesk12Slider flat;
    // A height of 0 leaves a relative drag no distance to cross and an absolute drag no area to
    // map into; the value must stay 77 and no listener may hear anything.
    flat.setSize (40, 0);
    flat.setValue (77, juce::dontSendNotification);
    RecordingListener binding (flat);

    Gesture relative (flat, { 20.0f, 0.0f });
    relative.dragBy (0.0f, -50.0f);
    relative.release();

    flat.setDragMode (Vesk12Slider::absoluteDrag);
    Gesture absolute (flat, { 20.0f, 0.0f });
    absolute.dragBy (0.0f, -50.0f);
    absolute.release();

    // Labels that eat the whole height leave no control area either.
    Vesk12Slider crowded;
    crowded.setValueLabel (makeLabel());
    // The value label's 60 px takes the whole 60 px height, leaving a control area of height 0.
    crowded.setValueLabelSize (60);
    crowded.setSize (40, 60);
    crowded.setValue (77, juce::dontSendNotification);
    crowded.setDragMode (Vesk12Slider::absoluteDrag);
    RecordingListener crowdedBinding (crowded);
    click (crowded, { 20.0f, 10.0f });

    EXPECT_EQ (flat.getValue(), 77);
    EXPECT_EQ (crowded.getValue(), 77);
    EXPECT_TRUE (binding.values.empty());
    EXPECT_TRUE (crowdedBinding.values.empty());
    // The drag changed nothing, yet its release still has to end the dragging state.
    EXPECT_FALSE (flat.isDragging()) << "the press still ends";
}

TEST (Vesk12Slider, ValueLabelShowsTheMappedTextAndTheDisplayTextOutsideDrags)
{
    Vesk12Slider slider;
    auto valueLabel = makeLabel();
    slider.setValueLabel (valueLabel);
    slider.setSize (40, 200); // a relative drag crosses the range over the whole height
    ValueMapper<unsigned char, float> mapper;
    mapper.setMode (ValueMapper<unsigned char, float>::linearMode);
    // The linear mapper spreads bytes 0 to 255 over -128 to 127, so 0 shows -128, 127 shows -1 and
    // 255 shows 127.
    mapper.setRange (-128.0f, 127.0f);
    slider.setValueMapper (mapper);
    EXPECT_EQ (valueLabel->getText(), "-128");

    Gesture drag (slider, { 20.0f, 150.0f });
    drag.dragBy (0.0f, -100.0f);
    EXPECT_EQ (slider.getValue(), 127);
    // The mapper's text is given both the raw byte and its fraction of the range.
    EXPECT_EQ (valueLabel->getText(), slider.getValueMapper().getText (127, 127.0f / 255.0f));
    EXPECT_EQ (valueLabel->getText(), "-1");
    drag.release();

    // The mapper is the slider's own; changes to it show at the next value change.
    slider.getValueMapper().setSuffix (" %");
    // A mapper changed through getValueMapper does not refresh the label on its own; the new
    // suffix shows only after the next setValue.
    EXPECT_EQ (valueLabel->getText(), "-1");
    slider.setValue (255, juce::sendNotification);
    EXPECT_EQ (valueLabel->getText(), "127 %");

    slider.setDisplayText ("speed");
    EXPECT_EQ (valueLabel->getText(), "speed");
    // A press with no movement is enough to swap the display text for the mapped text.
    Gesture held (slider, { 20.0f, 100.0f });
    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (valueLabel->getText(), "127 %") << "the mapped value shows as soon as the mouse goes down";
    held.dragBy (0.0f, 20.0f);
    // The value after a 20 px move is compared through the mapper rather than as a literal, so
    // only the text path is tested here.
    EXPECT_EQ (valueLabel->getText(), slider.getValueMapper().getText (slider.getValue(), slider.getNormalisedValue()));
    held.release();
    EXPECT_EQ (valueLabel->getText(), "speed") << "and the display text is back right after mouse-up";

    // A value that arrives without notification (as a binding delivers it) updates the text.
    slider.setDisplayText ({});
    slider.setValue (0, juce::dontSendNotification);
    EXPECT_EQ (valueLabel->getText(), "-128 %");
}

TEST (Vesk12Slider, LabelsAreVisibleChildrenWhileAttached)
{
    Vesk12Slider slider;
    auto first = makeLabel();
    auto second = makeLabel();
    // The label starts hidden, which shows that attaching it makes it visible.
    first->setVisible (false);

    slider.setTitleLabel (first);
    EXPECT_EQ (first->getParentComponent(), &slider);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (slider.getTitleLabel(), first);

    slider.setTitleLabel (second);
    EXPECT_EQ (first->getParentComponent(), nullptr) << "the old label is detached";
    EXPECT_EQ (second->getParentComponent(), &slider);

    slider.setTitleLabelText ("Gate\nTime");
    EXPECT_EQ (second->getText(), "Gate\nTime");
    slider.setTitleLabel (nullptr);
    EXPECT_EQ (second->getParentComponent(), nullptr);
    // With no title label attached, setting the title text has nothing to update and must simply
    // be accepted.
    slider.setTitleLabelText ("nobody");

    // A label kept by its maker outlives the slider without dangling.
    auto kept = makeLabel();
    {
        // The slider's destructor detaches the label, so the label the test still holds has no
        // parent left.
        Vesk12Slider shortLived;
        shortLived.setValueLabel (kept);
    }
    EXPECT_EQ (kept->getParentComponent(), nullptr);
}

TEST (Vesk12Slider, ControlPositionPutsTheControlAreaCornerAtThePoint)
{
    Vesk12Slider slider;
    slider.setTitleLabel (makeLabel());
    slider.setTitleLabelPlacement (Vesk12Slider::placeTop);
    slider.setTitleLabelSize (20);
    slider.setTitleLabelGap (5);
    slider.setValueLabel (makeLabel());
    slider.setValueLabelPlacement (Vesk12Slider::placeLeft);
    slider.setValueLabelSize (12);
    slider.setSize (60, 100);

    // The title takes 20 + 5 px above the control and the value label 12 px to its left, so the
    // control corner sits at (12, 25) inside the slider, and the slider goes to (100 - 12, 50 -
    // 25) = (88, 25).
    slider.setControlPosition (100, 50);
    EXPECT_EQ (slider.getBounds(), Rect (88, 25, 60, 100));
    slider.setControlPosition ({ 100, 50 });
    EXPECT_EQ (slider.getBounds(), Rect (88, 25, 60, 100)) << "the same point twice, the same place";
    EXPECT_EQ (slider.computeLayout().control.getPosition() + slider.getPosition(), juce::Point<int> (100, 50));
}

TEST (Vesk12Slider, LengthWithValueLabelAddsItsSizeAndGapOnEverySide)
{
    // Fault mended: a label beside the control (placements 2, 3) had its size and gap
    // subtracted from the length.
    Vesk12Slider slider;
    slider.setValueLabelSize (30);
    slider.setValueLabelGap (10);
    for (int placement : { 0, 1, 2, 3 })
    {
        slider.setValueLabelPlacement (placement);
        // 42 + 30 + 10 = 82 for every placement, whether the label sits along the length or beside
        // it.
        EXPECT_EQ (slider.getLengthWithValueLabel (42), 82) << "placement " << placement;
    }

    // Sized that way, the control area keeps the control's length.
    slider.setValueLabel (makeLabel());
    slider.setValueLabelPlacement (Vesk12Slider::placeRight);
    // With the label on the right, the width of 82 leaves 30 px of label, a 10 px gap and 42 px of
    // control.
    slider.setSize (slider.getLengthWithValueLabel (42), 42);
    EXPECT_EQ (slider.computeLayout().control, Rect (0, 0, 42, 42));
    slider.setValueLabelPlacement (Vesk12Slider::placeTop);
    slider.setSize (42, slider.getLengthWithValueLabel (42));
    // With the label on top, the label takes y 0 to 30 and the gap takes 30 to 40, so the control
    // starts at y 40.
    EXPECT_EQ (slider.computeLayout().control, Rect (0, 40, 42, 42));
}

TEST (Vesk12Slider, OrientationOutsideItsTwoValuesIsClamped)
{
    Vesk12Slider slider;
    // An orientation above the largest value clamps to horizontal, and one below the smallest
    // clamps to vertical.
    slider.setOrientation (7);
    EXPECT_EQ (slider.getOrientation(), Vesk12Slider::horizontal);
    slider.setOrientation (-2);
    EXPECT_EQ (slider.getOrientation(), Vesk12Slider::vertical);
}

// ------------------------------------------------------------------------------ LODSlider

namespace
{
/** A section of 3 x 4 cells with one slider in its first column. */
class OneSliderSection : public GridLODComponent
{
public:
    // The slider becomes a visible child, an element of the grid, and a listener of the section,
    // so a level set on the section reaches the slider, as the orientation checks below rely on.
    explicit OneSliderSection (LODSlider& s) : slider (s)
    {
        addAndMakeVisible (slider);
        addChildElement (&slider);
        addListener (&slider);
    }

    // Every level uses 3 x 4 cells, so 180 x 240 gives cells of 60 x 60.
    GridLayout::Size getSizeForLevelOfDetail (int) const override { return { 3, 4 }; }
    GridLayout getGridLayoutForLevelOfDetail (int level) override
    {
        GridLayout layout (getSizeForLevelOfDetail (level));
        layout.add (slider, 0, 0, 1, 4);
        return layout;
    }

    // Laying out again on a level change gives the slider its cell size under the new level.
    void levelOfDetailChanged() override { resized(); }

private:
    LODSlider& slider;
};
} // namespace

TEST (LODSlider, LabelSizesFollowTheGridCellHeightPerLevelAndOrientation)
{
    LODSlider slider;
    slider.setTitleLabel (makeLabel());
    slider.setValueLabel (makeLabel());
    slider.setOrientationForLevel (Vesk12Slider::horizontal, 1);
    OneSliderSection section (slider);
    section.setSize (180, 240); // cells of 60 x 60

    EXPECT_EQ (slider.getCellWidth(), 60);
    EXPECT_EQ (slider.getCellHeight(), 60);

    struct Case
    {
        int level, orientation, title, value;
    };
    // Label sizes are factors of the cell height: level 1 has a title of 0.3 x 60 = 18, and level
    // 2 has a title of 1.25 x 60 = 75.
    const Case cases[] = {
        { 0, Vesk12Slider::vertical, 60, 0 },
        { 1, Vesk12Slider::horizontal, 18, 60 }, // 0.3 of the cell; a value label from level 1 on
        { 2, Vesk12Slider::vertical, 75, 60 }, // room for two lines of a caption in a small cell
    };
    for (const auto& c : cases)
    {
        section.setLevelOfDetail (c.level);
        EXPECT_EQ (slider.getOrientation(), c.orientation) << "level " << c.level;
        EXPECT_EQ (slider.getTitleLabelSize(), c.title) << "level " << c.level;
        EXPECT_EQ (slider.getValueLabelSize(), c.value) << "level " << c.level;
    }

    // At level 2 in vertical orientation, 0.5 x 60 = 30 applies at once; after the resize the
    // cells are 30 x 30, giving 0.5 x 30 = 15.
    slider.setTitleLabelSizeFactor (0.5f, 2, Vesk12Slider::vertical);
    EXPECT_EQ (slider.getTitleLabelSize(), 30) << "a setter applies at once";
    section.setSize (90, 120);
    EXPECT_EQ (slider.getTitleLabelSize(), 15) << "and a new layout pass brings a new cell size";
}

TEST (LODSlider, LevelsAndOrientationsOutsideTheTablesAreClampedOrIgnored)
{
    // Fault mended: any int is a level of detail, and the tables were read at it.
    LODSlider slider;
    slider.setTitleLabel (makeLabel());
    slider.setValueLabel (makeLabel());
    slider.setOrientationForLevel (Vesk12Slider::horizontal, 2);
    // The cell height of 100 is what the factors scale: at level 2 the horizontal title is 0.3 x
    // 100 = 30.
    slider.setCellSize (50, 100);

    // Level 9 is clamped to 2, the last level, where the orientation was set to horizontal.
    slider.setLevelOfDetail (9);
    EXPECT_EQ (slider.getOrientation(), Vesk12Slider::horizontal) << "reads level 2";
    EXPECT_EQ (slider.getTitleLabelSize(), 30);
    EXPECT_EQ (slider.getValueLabelSize(), 100);

    slider.setLevelOfDetail (-4);
    EXPECT_EQ (slider.getOrientation(), Vesk12Slider::vertical) << "reads level 0";
    EXPECT_EQ (slider.getTitleLabelSize(), 100);
    EXPECT_EQ (slider.getValueLabelSize(), 0);

    // The setters ignore what lies outside their tables; the getters read the nearest entry.
    slider.setOrientationForLevel (Vesk12Slider::horizontal, 3);
    // An orientation value of 2 lies outside the two orientations, so this call changes nothing,
    // and level 0 stays vertical.
    slider.setOrientationForLevel (2, 0);
    slider.setValueLabelSizeFactor (9.0f, 5, 0);
    slider.setTitleLabelSizeFactor (9.0f, 0, 2);
    EXPECT_EQ (slider.getOrientationForLevel (0), Vesk12Slider::vertical);
    EXPECT_EQ (slider.getOrientationForLevel (3), Vesk12Slider::horizontal);
    // Level 5 is read as level 2, where the vertical value factor is still 1.0, because the set at
    // level 5 was ignored.
    EXPECT_FLOAT_EQ (slider.getValueLabelSizeFactor (5, 0), 1.0f);
    // The title factor at level 0 is read as horizontal, giving 0.4, since orientation 2 clamps to
    // the last orientation and the set at orientation 2 was ignored.
    EXPECT_FLOAT_EQ (slider.getTitleLabelSizeFactor (0, 2), 0.4f);
    // Level -1 and orientation -1 clamp to level 0 in vertical orientation, whose title factor is
    // 1.0.
    EXPECT_FLOAT_EQ (slider.getTitleLabelSizeFactor (-1, -1), 1.0f);
}
