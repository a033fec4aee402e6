// The arpeggiator's step bars and tie row and the control sequencer's step sliders: their
// layout maths, drags and clicks on the global synth model, the pattern and sequencer
// lengths, and their bindings through the shared audit.
#include "BindingAudit.h"
#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "Tabs/ArpTieComponent.h"
#include "Tabs/ArpeggiatorDisplay.h"
#include "Tabs/ControlSequencerDisplay.h"
#include "Tabs/StepDisplayParts.h"
#include "support/TestSupport.h"

using namespace binding_audit;
using slider_tests::Gesture;
using Bar = ArpeggiatorDisplaySlider;
using Rect = juce::Rectangle<int>;

namespace
{
constexpr int patternLength = 891;
constexpr int firstVelocity = 892;
constexpr int firstGate = 924;
constexpr int sequencerLength = 119;
constexpr int firstSequencerStep = 123;

/** A window-sized parent: placing a display in it makes the display bind. */
struct Host : juce::Component
{
    // Sizes the host to reach the child's right and bottom edges so the whole child lies inside
    // it, then adds the child before placing it; being added under a visible parent is what makes
    // the display bind.
    explicit Host (juce::Component& child, Rect bounds)
    {
        setSize (bounds.getRight(), bounds.getBottom());
        addAndMakeVisible (child);
        child.setBounds (bounds);
    }
    // The child belongs to the test and is detached here, before the host is destroyed.
    ~Host() override { removeAllChildren(); }
};

// Reports only the component's own click flag; the flag for its children is read but ignored.
bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

// Joins several expected message lists in order, so that a whole run of sent messages can be
// compared in one check.
std::vector<Bytes> concat (std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}
} // namespace

//==============================================================================
TEST (ArpeggiatorStepBar, GateSetsTheWidthVelocityTheHeightAndTiesReachIntoNeighbours)
{
    // Level 2, 100 x 296: labels of 40 and gaps of 8 leave a bar area of (0, 48, 100, 200).
    struct Case
    {
        const char* what;
        float velocity, gate;
        bool fromPrevious, toNext;
        Rect bar;
    };
    // Bar area: 296 less two labels of 40 and two gaps of 8 leaves 200 rows, starting at 48. A tie
    // to the next step adds the tie extension of 4 on the right (100 + 4 = 104); ties on both
    // sides also start 4 to the left (width 108). Velocity sets the height up from the bottom at
    // 248: 0.5 gives 100 rows starting at 148, and 0 gives an empty bar at 248.
    const Case cases[] = {
        { "gate 0 still shows 30 %", 1.0f, 0.0f, false, false, { 0, 48, 30, 200 } },
        { "gate 64 is half", 1.0f, 0.5f, false, false, { 0, 48, 50, 200 } },
        { "tied to the next step", 1.0f, 1.0f, false, true, { 0, 48, 104, 200 } },
        { "tied on both sides", 1.0f, 1.0f, true, true, { -4, 48, 108, 200 } },
        { "velocity 0 has no height", 0.0f, 0.5f, false, false, { 0, 248, 50, 0 } },
        { "half velocity grows from the bottom", 0.5f, 0.5f, false, false, { 0, 148, 50, 100 } },
    };

    for (const auto& c : cases)
    {
        Bar::LayoutInput in;
        in.bounds = { 0, 0, 100, 296 };
        in.levelOfDetail = 2;
        in.velocity = c.velocity;
        in.gate = c.gate;
        in.tiedFromPrevious = c.fromPrevious;
        in.tiedToNext = c.toNext;
        // The bar reaches this many pixels past each tied side, and each end cap is capHeight rows
        // high.
        in.tieExtension = 4;
        in.capHeight = 3;
        const auto layout = Bar::computeLayout (in);
        EXPECT_EQ (layout.barArea, Rect (0, 48, 100, 200)) << c.what;
        EXPECT_EQ (layout.bar, c.bar) << c.what;
        // The top cap, middle and bottom cap must share the bar's height exactly and keep its top
        // and bottom edges, whatever the velocity.
        EXPECT_EQ (layout.top.getHeight() + layout.middle.getHeight() + layout.bottom.getHeight(), c.bar.getHeight()) << c.what;
        EXPECT_EQ (layout.top.getY(), c.bar.getY()) << c.what;
        EXPECT_EQ (layout.bottom.getBottom(), c.bar.getBottom()) << c.what;
    }

    // At level 0 the bar has the whole height and no labels.
    Bar::LayoutInput compact;
    // levelOfDetail is left at its default here, which the checks below treat as level 0, so the
    // bar area is the whole bounds.
    compact.bounds = { 0, 0, 20, 50 };
    compact.velocity = 1.0f;
    compact.gate = 1.0f;
    const auto layout = Bar::computeLayout (compact);
    EXPECT_EQ (layout.barArea, compact.bounds);
    EXPECT_TRUE (layout.velocityLabel.isEmpty());
    EXPECT_TRUE (layout.gateLabel.isEmpty());
}

TEST (ArpeggiatorStepBar, PicturesGiveTheTieReachCapsLabelsAndGridPerLevel)
{
    Bar bar;
    bar.setBarStyle (StepDisplayParts::yellowStyle);
    bar.setBounds (0, 0, 100, 296);
    bar.setLevelOfDetail (2);
    // Values are set without notification, so these checks see only the bar's own reaction. A gate
    // of 128 and a previous gate of 200 both count as ties.
    bar.getVelocityControl().setValue (128, juce::dontSendNotification);
    bar.getGateControl().setValue (128, juce::dontSendNotification);
    bar.getPreviousGateControl().setValue (200, juce::dontSendNotification);

    EXPECT_TRUE (bar.isTiedToNext());
    EXPECT_TRUE (bar.isTiedFromPrevious());
    EXPECT_EQ (bar.getLayout().bar, Rect (-4, 48, 108, 200)) << "4 pixels each way at level 2";
    EXPECT_EQ (bar.getBarTop().getBounds(), Rect (-4, 48, 108, 3));
    // The bottom cap sits at 248 − 3 = 245.
    EXPECT_EQ (bar.getBarBottom().getBounds(), Rect (-4, 245, 108, 3));
    EXPECT_TRUE (bar.getVelocityLabel().isVisible());
    EXPECT_EQ (bar.getVelocityLabel().getText(), "128");
    // The gate label fills the last 40 rows (296 − 40 = 256), below the bar area's bottom at 248
    // and its gap of 8.
    EXPECT_EQ (bar.getGateLabel().getBounds(), Rect (0, 256, 100, 40));

    // The grid behind the bar: its top line runs across the bar area.
    bar.getVelocityControl().setValue (0, juce::dontSendNotification);
    auto image = widget_testing::paintToImage (bar);
    const auto line = image.getPixelAt (50, 48);
    // The colour is compared with its alpha forced to opaque, and the alpha is checked separately
    // so a faint line would fail.
    EXPECT_TRUE (widget_testing::near (line.withAlpha (1.0f), StepDisplayParts::gridColour)) << widget_testing::describe (line);
    EXPECT_GT (line.getAlpha(), 100);

    // Level 0: flat pictures without side bands, so no tie reach; no labels, no grid.
    bar.setLevelOfDetail (0);
    EXPECT_FALSE (bar.getVelocityLabel().isVisible());
    // The gate is still tied, yet the bar neither widens nor moves left. It lies at the bottom of
    // the full 296 rows with no height, because the velocity is still 0.
    EXPECT_EQ (bar.getLayout().bar, Rect (0, 296, 100, 0));
    EXPECT_TRUE (widget_testing::isBlank (widget_testing::paintToImage (bar)));
}

TEST (ArpeggiatorStepBar, DragsStopOneShortOfTheTop)
{
    const Rect area (0, 48, 100, 200);
    // Velocity is the height above the bar area's bottom: (248 − 148) / 200 = 0.5. At or above the
    // top it stops at 127/128.
    EXPECT_FLOAT_EQ (*Bar::velocityAt (148.0f, area), 0.5f);
    EXPECT_FLOAT_EQ (*Bar::velocityAt (48.0f, area), 127.0f / 128.0f) << "the instrument keeps velocities up to 127";
    EXPECT_FLOAT_EQ (*Bar::velocityAt (0.0f, area), 127.0f / 128.0f);
    // Below the bottom the result is left negative; no clamping happens in this function.
    EXPECT_LT (*Bar::velocityAt (400.0f, area), 0.0f) << "the model clamps below the bottom";
    // An area with no height gives no value, and the drag changes nothing.
    EXPECT_FALSE (Bar::velocityAt (10.0f, { 0, 48, 100, 0 }).has_value());

    // The gate moves by the drag distance over the height: from 200 up to 50 is 150 of 300 = 0.5,
    // so 0.25 becomes 0.75. Any larger move stops at 127/128, and a height of 0 gives no value.
    EXPECT_FLOAT_EQ (*Bar::gateAfterDrag (0.25f, 200.0f, 50.0f, 300), 0.75f);
    EXPECT_FLOAT_EQ (*Bar::gateAfterDrag (0.25f, 200.0f, -900.0f, 300), 127.0f / 128.0f);
    EXPECT_FALSE (Bar::gateAfterDrag (0.25f, 200.0f, 50.0f, 0).has_value());
}

TEST (StepDisplays, StepsShareAWholeNumberOfPixelsCentredInTheDisplay)
{
    // One pixel of border on each side leaves 320 inner pixels of 322, an exact 10 per step for 32
    // steps. With 350, the inner 348 holds at most 320, so the 28 left over are split 14 on each
    // side, which gives x = 1 + 14 = 15.
    EXPECT_EQ (StepDisplayParts::stepsArea ({ 0, 0, 322, 100 }), Rect (1, 1, 320, 98));
    EXPECT_EQ (StepDisplayParts::stepsArea ({ 0, 0, 350, 100 }), Rect (15, 1, 320, 98));
    EXPECT_EQ (StepDisplayParts::stepsArea ({ 0, 0, 652, 100 }).getX(), 6) << "inner 650: 640 wide, 5 in";

    ArpeggiatorDisplay display;
    display.setBounds (0, 0, 350, 100);
    EXPECT_EQ (display.getStepsArea(), Rect (15, 1, 320, 98));
    EXPECT_EQ (display.getStep (0).getBounds(), Rect (15, 1, 10, 98));
    // Step 31 starts 31 × 10 = 310 pixels after the first, at 325.
    EXPECT_EQ (display.getStep (31).getBounds(), Rect (325, 1, 10, 98));
    // Neighbouring steps alternate between the two bar styles.
    EXPECT_EQ (display.getStep (0).getBarStyle(), StepDisplayParts::yellowStyle);
    EXPECT_EQ (display.getStep (1).getBarStyle(), StepDisplayParts::orangeStyle);

    ControlSequencerDisplay sequencer;
    sequencer.setBounds (0, 0, 322, 100);
    EXPECT_EQ (sequencer.getSlider (0).getBounds(), Rect (1, 1, 10, 98));
    EXPECT_EQ (sequencer.getSlider (31).getBounds(), Rect (311, 1, 10, 98));
}

TEST (ArpeggiatorTieRow, ButtonsShareTheExtentAndLinksJoinTheirMiddles)
{
    // Across the extent 5 to 325, 32 buttons get 10 pixels each, so the last starts at 5 + 310 =
    // 315. There is one link between each pair of neighbours, which gives 31. A link runs from one
    // button's middle (10) to the next one's middle (20), inset 6 rows from top and bottom.
    const auto layout = ArpTieComponent::computeLayout ({ 0, 0, 330, 40 }, 5, 325, 32);
    ASSERT_EQ (layout.buttons.size(), 32u);
    ASSERT_EQ (layout.links.size(), 31u);
    EXPECT_EQ (layout.buttons[0], Rect (5, 0, 10, 40));
    EXPECT_EQ (layout.buttons[31], Rect (315, 0, 10, 40));
    EXPECT_EQ (layout.links[0], Rect (10, 6, 10, 28));

    // 33 pixels for 32 buttons: the first is one pixel wider.
    const auto uneven = ArpTieComponent::computeLayout ({ 0, 0, 40, 40 }, 0, 33, 32);
    EXPECT_EQ (uneven.buttons[0].getWidth(), 2);
    EXPECT_EQ (uneven.buttons[1].getX(), 2);
}

// Value 1 fills from the top down to the middle row 50, and value 0 fills from 50 down to the
// bottom. The cap always sits at the end that shows the value, so the other cap has no height.
TEST (ControlSequencerStep, TheBarGrowsFromTheMiddleLineWithItsCapAtTheValueEnd)
{
    using S = ControlSequencerSlider;
    const Rect area (0, 0, 10, 100);

    const auto up = S::computeBarLayout (area, 1.0f, 3);
    EXPECT_EQ (up.bar, Rect (0, 0, 10, 50));
    EXPECT_EQ (up.top, Rect (0, 0, 10, 3));
    EXPECT_EQ (up.middle, Rect (0, 3, 10, 47));
    EXPECT_EQ (up.bottom.getHeight(), 0);

    const auto down = S::computeBarLayout (area, 0.0f, 3);
    EXPECT_EQ (down.bar, Rect (0, 50, 10, 50));
    EXPECT_EQ (down.top.getHeight(), 0);
    EXPECT_EQ (down.bottom, Rect (0, 97, 10, 3));

    // A byte of 128 is a single row on the middle line rather than an empty bar.
    EXPECT_EQ (S::computeBarLayout (area, 128.0f / 255.0f, 3).bar, Rect (0, 50, 10, 1)) << "128 is the middle line's row";

    // The read-out shows the byte less 128, at level 2 only.
    S slider;
    slider.setBounds (0, 0, 20, 300);
    slider.setLevelOfDetail (2);
    // Setting the value without notification still refreshes the label, and the text is the byte
    // minus 128, so 0 to 255 reads −128 to 127.
    const auto expectText = [&slider] (int value, const char* text) {
        slider.setValue ((unsigned char) value, juce::dontSendNotification);
        EXPECT_EQ (slider.getValueLabel()->getText(), text) << value;
    };
    expectText (128, "0");
    expectText (0, "-128");
    expectText (255, "127");
    EXPECT_EQ (slider.computeLayout().valueLabel, Rect (0, 0, 20, 35));
    slider.setLevelOfDetail (0);
    EXPECT_TRUE (slider.computeLayout().valueLabel.isEmpty());
}

//==============================================================================
class StepDisplayTests : public GlobalSynthFixture
{
protected:
    // Gives the bytes expected for a change of this parameter to this value on the synth's receive
    // channel.
    std::vector<Bytes> nrpnOut (int number, int value) const { return nrpn (synth->rxChannel(), number, value); }
};

TEST_F (StepDisplayTests, AVelocityDragSendsEachNewValueAndStopsAt127)
{
    connect();
    ArpeggiatorDisplay display;
    display.setLevelOfDetail (2);
    // 642 wide gives 640 inner pixels, which is 20 per step. A pattern length of 31 enables all 32
    // steps.
    Host host (display, { 0, 0, 642, 400 });
    receiveParameter (patternLength, 31);

    auto& bar = display.getStep (3);
    const auto area = bar.getLayout().barArea;
    // Messages from connecting and setting up are cleared so that only the drag's messages are
    // compared.
    clearSent();

    // Pressing at the centre of the bar area already sets the velocity, to 0.5 × 128 = 64, and
    // sends it.
    Gesture drag (bar, { 5.0f, (float) area.getCentreY() });
    EXPECT_EQ (synth->getParameter (firstVelocity + 3), 64);
    drag.dragTo ({ 5.0f, (float) area.getY() - 30.0f });
    EXPECT_EQ (synth->getParameter (firstVelocity + 3), 127) << "never 128, which the instrument does not keep";
    // Well below the bottom the model clamps the negative value up to 0.
    drag.dragTo ({ 5.0f, (float) area.getBottom() + 30.0f });
    EXPECT_EQ (synth->getParameter (firstVelocity + 3), 0);
    drag.release();

    // Each change of value is sent once, in the order it happened.
    EXPECT_EQ (sentChannelMessages(),
               concat ({ nrpnOut (firstVelocity + 3, 64), nrpnOut (firstVelocity + 3, 127), nrpnOut (firstVelocity + 3, 0) }));
    EXPECT_EQ (bar.getVelocityLabel().getText(), "0");
}

TEST_F (StepDisplayTests, AGateDragMovesByTheComponentHeightAndNeverTies)
{
    connect();
    ArpeggiatorDisplay display;
    display.setLevelOfDetail (2);
    Host host (display, { 0, 0, 642, 402 });
    receiveParameter (patternLength, 31);
    // A gate of 32 is 0.25.
    receiveParameter (firstGate + 2, 32);
    display.setMode (ArpeggiatorDisplaySlider::gateMode);

    auto& bar = display.getStep (2);
    const float height = (float) bar.getHeight();
    clearSent();

    // Unlike a velocity press, a gate press alone does not set a value.
    Gesture (bar, { 5.0f, 200.0f }).release();
    EXPECT_TRUE (sentChannelMessages().empty()) << "a click without movement changes nothing";

    Gesture drag (bar, { 5.0f, 300.0f });
    // Half the height adds 0.5, so 0.25 + 0.5 becomes 0.75, which is 96. The far drag stops at
    // 127, just short of a tie at 128.
    drag.dragTo ({ 5.0f, 300.0f - height / 2.0f });
    EXPECT_EQ (synth->getParameter (firstGate + 2), 96);
    drag.dragTo ({ 5.0f, -2000.0f });
    EXPECT_EQ (synth->getParameter (firstGate + 2), 127);
    drag.release();
    EXPECT_EQ (sentChannelMessages(), concat ({ nrpnOut (firstGate + 2, 96), nrpnOut (firstGate + 2, 127) }));
    EXPECT_FALSE (bar.isTiedToNext());
}

TEST_F (StepDisplayTests, ThePatternLengthEnablesBarsAndTiesThatJoinThem)
{
    connect();
    ArpeggiatorDisplay display;
    display.setLevelOfDetail (2);
    Host host (display, { 0, 0, 642, 400 });

    const auto enabledBars = [&display] {
        int n = 0;
        for (int i = 0; i < ArpeggiatorDisplay::stepCount; ++i)
            n += display.getStep (i).isEnabled() ? 1 : 0;
        return n;
    };

    // Values received from the instrument drive how many steps are enabled: the length value plus
    // one, so 0 enables one step and 31 enables all 32. A disabled step stops taking clicks and
    // its pictures fade to alpha 0.2.
    receiveParameter (patternLength, 0);
    EXPECT_EQ (enabledBars(), 1);
    EXPECT_FALSE (takesClicks (display.getStep (1)));
    EXPECT_FLOAT_EQ (display.getStep (1).getBarTop().getAlpha(), 0.2f);
    receiveParameter (patternLength, 7);
    EXPECT_EQ (enabledBars(), 8);
    receiveParameter (patternLength, 31);
    EXPECT_EQ (enabledBars(), 32);
    EXPECT_FLOAT_EQ (display.getStep (1).getBarTop().getAlpha(), 1.0f);

    // A tie from the instrument: step 4 reaches into step 5, which reaches back.
    receiveParameter (firstGate + 4, 128);
    EXPECT_TRUE (display.getStep (4).isTiedToNext());
    EXPECT_TRUE (display.getStep (5).isTiedFromPrevious());
    const auto& step4 = display.getStep (4);
    const auto& step5 = display.getStep (5);
    // Both edges are converted to display coordinates by adding each bar's position. Step 4's
    // middle must reach at least to where step 5's middle starts.
    EXPECT_GE (step4.getX() + step4.getBarMiddle().getRight(), step5.getX() + step5.getBarMiddle().getX())
        << "the two bars touch";
}

TEST_F (StepDisplayTests, TieClicksToggleStepsInsideThePatternOnly)
{
    connect();
    ArpTieComponent ties;
    ties.setSize (660, 40);
    // The extent is 10 to 650, so the buttons share 640 pixels. A length value of 3 makes a
    // four-step pattern.
    ties.setHorizontalExtent (10, 650);
    receiveParameter (patternLength, 3); // steps 0 to 3
    clearSent();

    // Pumping the message loop lets the click's outgoing message be sent before it is checked.
    const auto click = [] (juce::Button& b) {
        b.triggerClick();
        testing_support::pumpFor (5);
    };

    click (ties.getButton (1));
    // Tying sets the gate to 128, and untying sets it to 127, not to whatever value the gate had
    // before.
    EXPECT_EQ (sentChannelMessages(), nrpnOut (firstGate + 1, 128));
    EXPECT_TRUE (ties.getButton (1).getToggleState());
    EXPECT_TRUE (ties.getLink (1).isVisible());
    clearSent();
    click (ties.getButton (1));
    EXPECT_EQ (sentChannelMessages(), nrpnOut (firstGate + 1, 127));
    EXPECT_FALSE (ties.getButton (1).getToggleState());
    EXPECT_FALSE (ties.getLink (1).isVisible());

    clearSent();
    click (ties.getButton (3));
    // The last step stays enabled at full alpha but sends nothing. Steps past the pattern are also
    // faded and stop taking clicks.
    EXPECT_TRUE (sentChannelMessages().empty()) << "the last step has nothing to tie to";
    click (ties.getButton (9));
    EXPECT_TRUE (sentChannelMessages().empty()) << "a step beyond the pattern ties nothing";
    EXPECT_FALSE (takesClicks (ties.getButton (9)));
    EXPECT_FLOAT_EQ (ties.getButton (9).getAlpha(), 0.2f);
    EXPECT_FLOAT_EQ (ties.getButton (3).getAlpha(), 1.0f);
}

TEST_F (StepDisplayTests, ALinkShowsByTheSameRuleOnAGateAndOnALengthChange)
{
    connect();
    ArpTieComponent ties;
    ties.setSize (640, 40);
    ties.setHorizontalExtent (0, 640);
    receiveParameter (patternLength, 3);

    // A link shows only for a tied step below the pattern's last step. A button's toggle follows
    // any tie, even on the last step or past the pattern, and 130 counts as a tie too.
    receiveParameter (firstGate + 2, 128);
    EXPECT_TRUE (ties.getLink (2).isVisible()) << "inside the pattern";
    receiveParameter (firstGate + 3, 128);
    EXPECT_TRUE (ties.getButton (3).getToggleState());
    EXPECT_FALSE (ties.getLink (3).isVisible()) << "the last step links to nothing";
    receiveParameter (firstGate + 10, 130);
    EXPECT_FALSE (ties.getLink (10).isVisible()) << "beyond the pattern";
    receiveParameter (firstGate + 31, 128);
    EXPECT_TRUE (ties.getButton (31).getToggleState());

    // Ties held from before are shown again once the length covers them. Shortening to three steps
    // makes step 2 the last, so its link goes.
    receiveParameter (patternLength, 31);
    EXPECT_TRUE (ties.getLink (3).isVisible()) << "lengthening shows ties made before";
    EXPECT_TRUE (ties.getLink (10).isVisible());
    receiveParameter (patternLength, 2);
    EXPECT_FALSE (ties.getLink (2).isVisible());
    EXPECT_FALSE (ties.getLink (3).isVisible());
}

TEST_F (StepDisplayTests, TheSequencerLengthEnablesTheFirstStepsAndAPressJumpsToThePointer)
{
    connect();
    ControlSequencerDisplay display;
    display.setLevelOfDetail (2);
    Host host (display, { 0, 0, 642, 400 });

    const auto enabledSteps = [&display] {
        int n = 0;
        for (int i = 0; i < ControlSequencerDisplay::stepCount; ++i)
            n += display.getSlider (i).isEnabled() ? 1 : 0;
        return n;
    };

    // Here the enabled count is the length value plus two, so 0 enables two steps and 30 enables
    // all 32. Disabled sliders take no clicks and fade to alpha 0.2.
    receiveParameter (sequencerLength, 0);
    EXPECT_EQ (enabledSteps(), 2);
    EXPECT_FALSE (takesClicks (display.getSlider (2)));
    EXPECT_FLOAT_EQ (display.getSlider (2).getBarMiddle().getAlpha(), 0.2f);
    receiveParameter (sequencerLength, 30);
    EXPECT_EQ (enabledSteps(), 32);
    EXPECT_FLOAT_EQ (display.getSlider (2).getBarMiddle().getAlpha(), 1.0f);
    receiveParameter (sequencerLength, 13);
    EXPECT_EQ (enabledSteps(), 15);

    // The same count again leaves the sliders alone.
    display.getSlider (20).setEnabled (true);
    display.setActiveStepCount (15);
    EXPECT_TRUE (display.getSlider (20).isEnabled());

    auto& step = display.getSlider (4);
    const auto control = step.computeLayout().control;
    clearSent();
    // A press with no drag at the top of the control jumps straight to 255, which the label reads
    // as 127. One message is sent.
    Gesture (step, { 3.0f, (float) control.getY() }).release();
    EXPECT_EQ (synth->getParameter (firstSequencerStep + 4), 255);
    EXPECT_EQ (step.getValueLabel()->getText(), "127");
    EXPECT_EQ (sentChannelMessages(), nrpnOut (firstSequencerStep + 4, 255));
}

TEST_F (StepDisplayTests, StepBindingsPassTheAudit)
{
    connect();
    ArpeggiatorDisplay arp;
    ControlSequencerDisplay sequencer;
    Host arpHost (arp, { 0, 0, 642, 300 });
    Host sequencerHost (sequencer, { 0, 0, 642, 300 });

    audit (boundControl ("arp step 5 velocity", arp.getStep (5).getVelocityControl(), firstVelocity + 5, 100, 40));
    audit (boundControl ("arp step 5 gate", arp.getStep (5).getGateControl(), firstGate + 5, 128, 60));
    // Step 6's previous-gate control is bound to step 5's gate, so it follows the gate of the step
    // before.
    audit (boundControl ("arp step 6 previous gate", arp.getStep (6).getPreviousGateControl(), firstGate + 5, 128, 20));
    audit (boundControl ("arp step 0 velocity", arp.getStep (0).getVelocityControl(), firstVelocity, 1, 127));
    audit (boundControl ("arp step 31 gate", arp.getStep (31).getGateControl(), firstGate + 31, 90, 5));
    audit (boundControl<unsigned char> ("sequencer step 0", sequencer.getSlider (0), firstSequencerStep, 200, 17));
    audit (boundControl<unsigned char> ("sequencer step 31", sequencer.getSlider (31), firstSequencerStep + 31, 0, 255));

    // Placed again, a display binds again without doubling its bindings.
    arpHost.removeChildComponent (&arp);
    arpHost.addAndMakeVisible (arp);
    audit (boundControl ("arp step 5 velocity, rebound", arp.getStep (5).getVelocityControl(), firstVelocity + 5, 90, 30));
}

TEST_F (StepDisplayTests, BarsAreDrawnInAlternatingColoursAndFadedBeyondThePattern)
{
    connect();
    ArpeggiatorDisplay display;
    display.setLevelOfDetail (2);
    Host host (display, { 0, 0, 642, 400 });
    // A length value of 1 enables steps 0 and 1, so step 2 is drawn faded. A full velocity and a
    // gate of 100 make each bar large enough that its middle centre is a clear sample point.
    receiveParameter (patternLength, 1);
    for (int i = 0; i < 3; ++i)
    {
        receiveParameter (firstVelocity + i, 127);
        receiveParameter (firstGate + i, 100);
    }

    const auto image = widget_testing::paintToImage (display);
    const auto centreOf = [&display] (int step) {
        const auto& bar = display.getStep (step);
        // Converts the middle piece's centre from the bar's coordinates into the display's by
        // adding the bar's position.
        return bar.getBarMiddle().getBounds().getCentre() + bar.getPosition();
    };
    const auto yellow = image.getPixelAt (centreOf (0).x, centreOf (0).y);
    const auto orange = image.getPixelAt (centreOf (1).x, centreOf (1).y);
    const auto faded = image.getPixelAt (centreOf (2).x, centreOf (2).y);
    EXPECT_GT (yellow.getGreen(), 180) << widget_testing::describe (yellow);
    EXPECT_GT (orange.getRed(), 200) << widget_testing::describe (orange);
    EXPECT_LT (orange.getGreen(), yellow.getGreen());
    EXPECT_LT (faded.getPerceivedBrightness(), 0.4f) << widget_testing::describe (faded);
}
