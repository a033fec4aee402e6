// The envelope sections: the curve functions and segment shares against their formulas, the
// handles' drag maths, the graph's and the section's bindings, and the section's grids.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/EnvelopeSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace binding_audit;
using namespace widget_testing;

namespace
{
using Rect = juce::Rectangle<int>;
using Shape = EnvelopeGraph::Shape;
// The graph's own curve constant, so the expected exponentials below use exactly the value the
// graph uses.
constexpr double K = EnvelopeGraph::curveConstant;

/** Presses at a point of the graph and drags by (dx, dy), as the mouse would. */
void drag (EnvelopeGraph& graph, juce::Point<float> from, juce::Point<float> by)
{
    // The main mouse source stands in for a real pointer, since a JUCE MouseEvent needs one.
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto to = from + by;
    // The press and the drag both give `from` as the mouse-down position, so the graph measures
    // the drag as `by` from the press point; the last argument (was-dragged) is false for the
    // press and true for the move.
    graph.mouseDown (juce::MouseEvent (source, from, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph, &graph, juce::Time(), from,
                                       juce::Time(), 1, false));
    graph.mouseDrag (juce::MouseEvent (source, to, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph, &graph, juce::Time(), from,
                                       juce::Time(), 1, true));
}

/** Paints the graph once so that it records its handle positions. */
void paintOnce (EnvelopeGraph& graph)
{
    // jmax keeps the image at least one pixel on each side, so a graph sized to zero height, as in
    // the no-area test, can still be painted.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, graph.getWidth()), juce::jmax (1, graph.getHeight()), true);
    juce::Graphics g (image);
    // Calling paint directly records the handle positions at once, without waiting for an
    // asynchronous repaint.
    graph.paint (g);
}
} // namespace

TEST (EnvelopeCurves, BlendingAndTheStageFunctionsFollowTheirFormulas)
{
    // The blend mixes u and v below t = 0.5, v and w from there on, clamped to 0..1.
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (0.2, 0.6, 0.9, 0.0), 0.2);
    // Below t = 0.5 the weight is 2t: at t = 0.25 that is 0.2 + (0.6 - 0.2) * 0.5 = 0.4.
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (0.2, 0.6, 0.9, 0.25), 0.4);
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (0.2, 0.6, 0.9, 0.5), 0.6);
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (0.2, 0.6, 0.9, 1.0), 0.9);
    // Out-of-range inputs are clamped: 2.0 gives 1 and -1.0 gives 0.
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (2.0, 2.0, 2.0, 0.3), 1.0);
    EXPECT_DOUBLE_EQ (EnvelopeGraph::blendCurves (-1.0, -1.0, -1.0, 0.3), 0.0);
    // Curve 127 still mixes u and v, 128 mixes v and w.
    EXPECT_NEAR (EnvelopeGraph::blendCurves (0.0, 1.0, 0.0, 127.0 / 255.0), 254.0 / 255.0, 1e-9);
    // 128/255 lies past 0.5, so the weight on w is 2 * (128/255 - 0.5), about 0.0039, and v = 1
    // gives 1 minus that.
    EXPECT_NEAR (EnvelopeGraph::blendCurves (1.0, 1.0, 0.0, 128.0 / 255.0), 1.0 - 2.0 * (128.0 / 255.0 - 0.5), 1e-9);

    const int n = 100;
    // k and a are worked out in float, as the graph does, then widened; this lets EXPECT_DOUBLE_EQ
    // compare the exact float result.
    const float k = 1.0f - (float) std::exp (-K / n);
    const double a = (double) (float) (-1.0 / std::pow ((double) (1.0f + k), n));
    EXPECT_DOUBLE_EQ (EnvelopeGraph::curveCoefficient (n), a);

    Shape shape;
    shape.attackCurve = 0; // u: fast rise
    // With curve 0 the attack is u = 1 - exp(-K x).
    EXPECT_NEAR (EnvelopeGraph::attackLevel (shape, 0.3, n), 1.0 - std::exp (-K * 0.3), 1e-9);
    shape.attackCurve = 255; // w: slow start, steep end
    // With curve 255 the attack is w = -a * exp((1 + 2a) K x), which uses the coefficient a from
    // above.
    EXPECT_NEAR (EnvelopeGraph::attackLevel (shape, 0.3, n), -a * std::exp ((1.0 + 2.0 * a) * K * 0.3), 1e-9);
    // w only gets near the top at the very end, so the tolerance is loose.
    EXPECT_NEAR (EnvelopeGraph::attackLevel (shape, 0.999, n), 1.0, 0.05);

    shape.sustain = 102; // S = 0.4
    shape.decayCurve = 0;
    const double s = 102.0 / 255.0;
    // A decay with curve 0 falls from 1 toward S as S + (1 - S) exp(-K x); at x = 0 this is 1, as
    // the next check shows.
    EXPECT_NEAR (EnvelopeGraph::decayLevel (shape, 0.5, n), s + (1.0 - s) * std::exp (-K * 0.5), 1e-9);
    EXPECT_NEAR (EnvelopeGraph::decayLevel (shape, 0.0, n), 1.0, 1e-9);
    shape.decayCurve = 255;
    EXPECT_GE (EnvelopeGraph::decayLevel (shape, 0.99, n), s) << "w never falls below the sustain level";

    // The sustain curve tilts the segment; 128 rises by 0.0039.
    shape.sustainCurve = 128;
    // The end-to-start difference of the sustain segment is 2 * (curve/255 - 0.5); for 128 this is
    // about 0.0039.
    EXPECT_NEAR (EnvelopeGraph::sustainLevel (shape, 1.0) - EnvelopeGraph::sustainLevel (shape, 0.0), 2.0 * (128.0 / 255.0 - 0.5), 1e-9);
    shape.sustainCurve = 255;
    // A full tilt of plus or minus 1 would carry the end of the segment past the 0..1 range, so it
    // is clamped.
    EXPECT_DOUBLE_EQ (EnvelopeGraph::sustainLevel (shape, 1.0), 1.0) << "clamped at the top";
    shape.sustainCurve = 0;
    EXPECT_DOUBLE_EQ (EnvelopeGraph::sustainLevel (shape, 1.0), 0.0) << "clamped at the bottom";

    // The release starts from the level at the end of the sustain segment.
    shape.sustainCurve = 128;
    shape.releaseCurve = 128; // v and w mixed
    const double l = EnvelopeGraph::sustainLevel (shape, 1.0);
    // Curve 128 mixes v and w, which start near but not exactly at l, so the tolerance is 0.01.
    EXPECT_NEAR (EnvelopeGraph::releaseLevel (shape, 0.0, n), l, 0.01);
    shape.releaseCurve = 0;
    // With release curve 0 the release is u scaled to the start level: l * exp(-K x).
    EXPECT_NEAR (EnvelopeGraph::releaseLevel (shape, 0.5, n), l * std::exp (-K * 0.5), 1e-9);
}

TEST (EnvelopeCurves, TimesShareTheWidthBetweenTwoAndTwentyFivePercent)
{
    // A default Shape has zero times, so attack, decay and release each get the 2% minimum and
    // sustain gets the rest: 1 - 3 * 0.02 = 0.94.
    Shape shortest;
    const auto atZero = EnvelopeGraph::segmentFractions (shortest);
    EXPECT_FLOAT_EQ (atZero[0], 0.02f);
    EXPECT_FLOAT_EQ (atZero[1], 0.02f);
    EXPECT_NEAR (atZero[2], 0.94f, 1e-6f);
    EXPECT_FLOAT_EQ (atZero[3], 0.02f);

    Shape longest;
    // At 255 each timed segment reaches the 25% maximum, and sustain is left 1 - 0.75 = 0.25 as
    // well.
    longest.attack = longest.decay = longest.release = 255;
    const auto atMax = EnvelopeGraph::segmentFractions (longest);
    for (float f : atMax)
        EXPECT_NEAR (f, 0.25f, 1e-6f);

    // One sample per physical pixel: twice as many at scale 2.
    EnvelopeGraph::HandlePositions handles {};
    const auto countPoints = [] (const juce::Path& path) {
        int points = 0;
        for (juce::Path::Iterator it (path); it.next();)
            ++points;
        return points;
    };
    // Width 400 split into four quarters gives 100 samples a segment at scale 1: 1 + 400 + 2 = 403
    // path elements.
    const int one = countPoints (EnvelopeGraph::buildPath (longest, 400, 100, 1.0f, handles));
    // Scale 2 doubles the physical pixels, so 200 samples a segment: 803 elements.
    const int two = countPoints (EnvelopeGraph::buildPath (longest, 400, 100, 2.0f, handles));
    EXPECT_EQ (one, 1 + 4 * 100 + 2); // start, samples, the last corner and the close
    EXPECT_EQ (two, 1 + 4 * 200 + 2);
}

TEST (EnvelopeGraphDrag, HandlesMoveTheirValuesByTheDragMaths)
{
    EnvelopeGraph graph;
    graph.setBounds (0, 0, 400, 200);
    paintOnce (graph);
    const auto& handles = graph.getHandlePositions();

    // The attack end point dragged right by a quarter of the width: attack 0 -> 255, then no further.
    drag (graph, handles[EnvelopeGraph::attackEndPoint], { 100.0f, 0.0f });
    EXPECT_EQ (graph.getControl (EnvelopeGraph::attackTimeId).getValue(), 255);
    paintOnce (graph);
    // The handle is re-read after the repaint; a further drag right leaves the value held at 255.
    drag (graph, handles[EnvelopeGraph::attackEndPoint], { 60.0f, 0.0f });
    EXPECT_EQ (graph.getControl (EnvelopeGraph::attackTimeId).getValue(), 255);

    // The decay end point straight up by half the height: sustain 0 -> 127, decay unchanged.
    graph.getControl (EnvelopeGraph::decayTimeId).setValue (40, juce::dontSendNotification);
    paintOnce (graph);
    // Half the 200-pixel height raises sustain by half the range: 0.5 * 255 = 127.5, truncated to
    // 127.
    drag (graph, handles[EnvelopeGraph::decayEndPoint], { 0.0f, -100.0f });
    EXPECT_EQ (graph.getControl (EnvelopeGraph::sustainLevelId).getValue(), 127);
    EXPECT_EQ (graph.getControl (EnvelopeGraph::decayTimeId).getValue(), 40);

    // The sustain end point right shortens the release; up raises the sustain curve.
    graph.getControl (EnvelopeGraph::releaseTimeId).setValue (200, juce::dontSendNotification);
    graph.getControl (EnvelopeGraph::sustainCurveId).setValue (100, juce::dontSendNotification);
    paintOnce (graph);
    drag (graph, handles[EnvelopeGraph::sustainEndPoint], { 20.0f, -20.0f });
    // 20 px is 0.05 of the width, four times that is 0.2 of the range, and right lowers the
    // release: (200/255 - 0.2) * 255 = 149.
    EXPECT_EQ (graph.getControl (EnvelopeGraph::releaseTimeId).getValue(), (int) ((200.0f / 255.0f - 0.2f) * 255.0f));
    // 20 px up is 0.1 of the 200-pixel height, and up raises the curve: (100/255 + 0.1) * 255 =
    // 125.5, which the int cast truncates to 125.
    EXPECT_EQ (graph.getControl (EnvelopeGraph::sustainCurveId).getValue(), (int) ((100.0f / 255.0f + 0.1f) * 255.0f));
}

TEST (EnvelopeGraphDrag, APressTakesTheNearestHandleAndTheFirstListedOnATie)
{
    EnvelopeGraph::HandlePositions handles {};
    handles[EnvelopeGraph::attackEndPoint] = { 10.0f, 10.0f };
    handles[EnvelopeGraph::attackCurveHandle] = { 30.0f, 10.0f };
    handles[EnvelopeGraph::decayEndPoint] = { 100.0f, 50.0f };
    handles[EnvelopeGraph::decayCurveHandle] = { 200.0f, 50.0f };
    handles[EnvelopeGraph::sustainEndPoint] = { 300.0f, 50.0f };
    handles[EnvelopeGraph::releaseCurveHandle] = { 350.0f, 90.0f };
    // This handle sits right on the press point below, yet it does not win, which shows it is
    // never a drag target.
    handles[EnvelopeGraph::sustainHandle] = { 20.0f, 10.0f }; // drawn, never dragged

    // (20, 10) is 10 px from both the attack end point and the attack curve handle; the end point
    // is listed first.
    const auto tie = EnvelopeGraph::findDragTargets (handles, { 20.0f, 10.0f });
    ASSERT_EQ (tie.size(), 1u);
    EXPECT_EQ (tie[0].controlId, EnvelopeGraph::attackTimeId) << "the first listed wins a tie";

    // The decay end point is the nearest handle, and it drives two controls: decay time for
    // horizontal movement and sustain level for vertical movement.
    const auto decay = EnvelopeGraph::findDragTargets (handles, { 110.0f, 60.0f });
    ASSERT_EQ (decay.size(), 2u);
    EXPECT_EQ (decay[0].controlId, EnvelopeGraph::decayTimeId);
    EXPECT_EQ (decay[0].direction, EnvelopeGraph::rightRaises);
    EXPECT_EQ (decay[1].controlId, EnvelopeGraph::sustainLevelId);
    EXPECT_EQ (decay[1].direction, EnvelopeGraph::upRaises);

    // Far from every handle the nearest is still taken, here the release curve handle at (350,
    // 90).
    const auto far = EnvelopeGraph::findDragTargets (handles, { 1000.0f, 1000.0f });
    ASSERT_EQ (far.size(), 1u);
    EXPECT_EQ (far[0].controlId, EnvelopeGraph::releaseCurveId) << "no distance limit";
}

TEST (EnvelopeGraphDrag, AGraphWithoutAreaIgnoresDragsAndKeepsItsHandles)
{
    EnvelopeGraph graph;
    graph.setBounds (0, 0, 400, 200);
    paintOnce (graph);
    // A copy, so it keeps the positions from the full-size paint.
    const auto before = graph.getHandlePositions();

    graph.getControl (EnvelopeGraph::attackTimeId).setValue (90, juce::dontSendNotification);
    // Zero height leaves the graph with no area.
    graph.setSize (2, 0);
    paintOnce (graph); // no segment gets samples: the handles stay
    EXPECT_EQ (graph.getHandlePositions()[EnvelopeGraph::decayEndPoint], before[EnvelopeGraph::decayEndPoint]);
    drag (graph, { 1.0f, 0.0f }, { 0.0f, -5.0f });
    // The drag in the graph with no area changes nothing, so the attack keeps 90.
    EXPECT_EQ (graph.getControl (EnvelopeGraph::attackTimeId).getValue(), 90);
}

class EnvelopeSectionTests : public GlobalSynthFixture
{
};

TEST_F (EnvelopeSectionTests, TheGraphAndTheDisplaysAreBoundByMeaningOnceInAParent)
{
    connect();
    struct Expected
    {
        std::unique_ptr<EnvelopeSection> section;
        int first;
        juce::Colour colour;
    };
    // Each envelope's first parameter number is 9 above the last one, one for each of the nine
    // parameters p..p+8.
    Expected sections[] = { { std::make_unique<VCAEnvelopeSection>(), 53, juce::Colours::orange },
                            { std::make_unique<VCFEnvelopeSection>(), 62, juce::Colours::green },
                            { std::make_unique<ModEnvelopeSection>(), 71, juce::Colours::blue } };

    juce::Component page;
    for (auto& e : sections)
    {
        auto& section = *e.section;
        auto& graph = section.getGraph();
        EXPECT_EQ (graph.getEnvelopeColour(), e.colour);
        EXPECT_TRUE (graph.isOpaque());
        // Bindings are made only once the section has a parent.
        EXPECT_EQ (section.getBindingCount(), 0u);
        page.addAndMakeVisible (section);
        page.removeChildComponent (&section);
        // After remove and re-add the count is still 9, not 18, so a new parent replaces the
        // bindings instead of adding to them.
        page.addAndMakeVisible (section);
        EXPECT_EQ (section.getBindingCount(), 9u) << "a new parent replaces the set";
        // The graph holds eight of the bindings, the four times and four curves; the trigger is
        // not part of it.
        EXPECT_EQ (graph.getBindingCount(), 8u);

        const int p = e.first;
        const juce::String t = section.getTitle() + " ";
        // Parameters: attack p, decay p+1, sustain p+2, release p+3, trigger p+4, curves p+5..p+8.
        audit (boundControl (t + "graph attack", graph.getControl (EnvelopeGraph::attackTimeId), p, 30, 60));
        audit (boundControl (t + "graph decay", graph.getControl (EnvelopeGraph::decayTimeId), p + 1, 30, 60));
        audit (boundControl (t + "graph sustain", graph.getControl (EnvelopeGraph::sustainLevelId), p + 2, 30, 60));
        audit (boundControl (t + "graph release", graph.getControl (EnvelopeGraph::releaseTimeId), p + 3, 30, 60));
        audit (boundControl (t + "graph attack curve", graph.getControl (EnvelopeGraph::attackCurveId), p + 5, 30, 60));
        audit (boundControl (t + "graph decay curve", graph.getControl (EnvelopeGraph::decayCurveId), p + 6, 30, 60));
        audit (boundControl (t + "graph sustain curve", graph.getControl (EnvelopeGraph::sustainCurveId), p + 7, 30, 60));
        audit (boundControl (t + "graph release curve", graph.getControl (EnvelopeGraph::releaseCurveId), p + 8, 30, 60));
        // Display s shows the value of parameter p + s and the curve of p + 5 + s, the same
        // parameters the graph's controls are bound to.
        for (int s = 0; s < 4; ++s)
        {
            audit (boundControl (t + section.getDisplay (s).getName(), section.getDisplay (s).getValueSlider(), p + s, 70, 80));
            audit (boundControl (t + section.getDisplay (s).getName() + " CURVE", section.getDisplay (s).getCurveSlider(), p + 5 + s, 70, 80));
        }
        // The trigger box is the only control bound to p + 4.
        audit (boundControl (t + "ENV TRIG", section.getTriggerBox(), p + 4, 3, 1));
        // Removing the section keeps one section on the page at a time, so the next one is bound
        // on its own.
        page.removeChildComponent (&section);
    }
}

TEST_F (EnvelopeSectionTests, AnAttackFromTheInstrumentRedrawsTheGraphAndMovesTheSliderSilently)
{
    connect();
    juce::Component page;
    VCAEnvelopeSection section;
    page.addAndMakeVisible (section);
    section.setBounds (0, 0, 600, 500);

    // Clearing here means only the messages caused by the steps below are counted.
    clearSent();
    // Parameter 53 is the VCA attack (the first of 53..61).
    receiveParameter (53, 255);
    EXPECT_EQ (section.getGraph().getControl (EnvelopeGraph::attackTimeId).getValue(), 255);
    EXPECT_EQ (section.getDisplay (0).getValueSlider().getValue(), 255);
    // An update from the instrument moves the controls without sending anything back.
    EXPECT_TRUE (sentChannelMessages().empty());

    // A drag on the graph is sent once and reaches the ATTACK slider.
    auto& graph = section.getGraph();
    paintOnce (graph);
    // A quarter of the width to the left takes the attack from 255 down to 0.
    drag (graph, graph.getHandlePositions()[EnvelopeGraph::attackEndPoint], { -(float) graph.getWidth() / 4.0f, 0.0f });
    // Exactly one NRPN is expected, for parameter 53 with value 0 on the synth's receive channel.
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 53, 0));
    EXPECT_EQ (section.getDisplay (0).getValueSlider().getValue(), 0);
    page.removeChildComponent (&section);
}

TEST (EnvelopeSectionLayout, EachLevelPlacesTheGraphDisplaysAndTrigger)
{
    VCFEnvelopeSection section;
    // Grid columns and rows for each level of detail.
    EXPECT_EQ (section.getSizeForLevelOfDetail (0), (GridLayout::Size { 6, 5 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (1), (GridLayout::Size { 10, 8 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (2), (GridLayout::Size { 12, 13 }));

    // A 6 x 5 grid on 600 x 500 gives 100-pixel cells.
    section.setBounds (0, 0, 600, 500); // cells of 100
    // The graph takes columns 0..6 and rows 1..4; a padding of 0.3 cell, 15 px on each side, gives
    // 570 x 270.
    EXPECT_EQ (section.getGraph().getBounds(), Rect (15, 115, 570, 270)) << "padding 0.3";
    EXPECT_EQ (section.getDisplay (2).getBounds(), Rect (200, 400, 100, 100)) << "no padding";
    // Columns 4..6 of row 4 with 10 px trimmed from each side.
    EXPECT_EQ (section.getTriggerBox().getBounds(), Rect (410, 410, 180, 80));
    // Curve sliders are hidden at level 0.
    EXPECT_FALSE (section.getDisplay (0).getCurveSlider().isVisible());

    section.setSize (1200, 1300);
    // A 12 x 13 grid on 1200 x 1300 again gives 100-pixel cells.
    section.setLevelOfDetail (2);
    EXPECT_EQ (section.getGraph().getBounds(), Rect (10, 110, 1180, 580));
    // At level 2, display 3 spans two columns and six rows from (6, 7).
    EXPECT_EQ (section.getDisplay (3).getBounds(), Rect (600, 700, 200, 600));
    EXPECT_TRUE (section.getDisplay (3).getCurveSlider().isVisible()) << "the displays follow the section's level";
    EXPECT_EQ (section.getTriggerBox().getBounds(), Rect (810, 710, 380, 180));

    auto captions = section.getCaptionSizingGroup();
    // Eight caption entries: each of the four displays adds its name and its CURVE name.
    ASSERT_EQ (captions.getEntries().size(), 8u);
    EXPECT_EQ (captions.getEntries()[3].candidates[0].text, "DECAY CURVE");
    // The trigger box alone makes up the drop-down sizing group.
    EXPECT_EQ (section.getDropDownSizingGroup().getEntries()[0].candidates[0].text, "ENV TRIG");
}
