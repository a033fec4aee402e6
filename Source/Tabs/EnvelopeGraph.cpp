/*
 * Draws an envelope as a filled path from eight byte values held in control models, and turns
 * mouse drags on its handles back into those values. paint reads the current shape, and buildPath
 * samples each of the four stages through the static curve functions, one sample per physical
 * pixel, while recording where the handles fell. mouseDown looks up the nearest handle in those
 * stored positions, so the handles reflect the last paint. Each control repaints the graph when it
 * changes, and parentHierarchyChanged binds all eight to the synth's parameters once the section
 * has supplied their numbers.
 */
#include "Tabs/EnvelopeGraph.h"

#include "Models/Bindings.h"
#include "Tabs/DisplayScale.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>
#include <limits>

namespace
{
// Attack, decay and release each take between 2% and 25% of the width, scaled linearly from their
// byte in segmentFractions.
constexpr float minimumShare = 0.02f;
constexpr float maximumShare = 0.25f;
constexpr double byteRange = 255.0;

// Parameter-number slots of setParameterNumbers, by control id.
constexpr int numberSlotOf[EnvelopeGraph::controlCount] = {
    0, // attack time
    6, // release time
    4, // sustain level
    2, // decay time
    1, // attack curve
    7, // release curve
    5, // sustain curve
    3, // decay curve
};

// The order the eight values are bound in.
constexpr EnvelopeGraph::ControlId bindingOrder[EnvelopeGraph::controlCount] = {
    EnvelopeGraph::attackTimeId,  EnvelopeGraph::decayTimeId,  EnvelopeGraph::sustainLevelId, EnvelopeGraph::releaseTimeId,
    EnvelopeGraph::attackCurveId, EnvelopeGraph::decayCurveId, EnvelopeGraph::sustainCurveId, EnvelopeGraph::releaseCurveId,
};

// Maps a byte 0..255 onto 0..1, e.g. 51 gives 0.2; curve bytes use this as the blend position and
// the sustain byte as its level.
double fraction (int byte)
{
    return static_cast<double> (byte) / byteRange;
}
} // namespace

EnvelopeGraph::CallbackControl::CallbackControl (EnvelopeGraph& graphToRepaint)
    : Vesk12Control<unsigned char> (0, 255, 0), graph (graphToRepaint)
{
}

// Any change, whether from a drag or a received parameter value, redraws the graph, which rebuilds
// the path from all eight controls.
void EnvelopeGraph::CallbackControl::valueChanged()
{
    graph.repaint();
}

// ---------------------------------------------------------------------------- curve maths

double EnvelopeGraph::curveCoefficient (int n)
{
    // Zero or negative counts, which buildPath gives a stage with no samples, take a fixed -1
    // instead of dividing by n.
    if (n <= 0)
        return -1.0;
    // Otherwise the result is -1/(1+k)^n with k = 1 - exp(-curveConstant/n), which lies strictly
    // between -1 and 0; k and the result pass through float, so they carry float precision.
    const float k = 1.0f - static_cast<float> (std::exp (-curveConstant / static_cast<double> (n)));
    const double p = std::pow (static_cast<double> (1.0f + k), n);
    return static_cast<double> (static_cast<float> (-1.0 / p));
}

double EnvelopeGraph::blendCurves (double u, double v, double w, double t)
{
    // t below 0.5 fades linearly from u to v, and from 0.5 up from v to w: t = 0 gives u, 0.5
    // gives v, 1 gives w, and t = 0.25 gives an even mix of u and v. The clamp keeps the result
    // within 0..1 whatever u, v and w do.
    const double mixed = t < 0.5 ? (1.0 - 2.0 * t) * u + 2.0 * t * v
                                 : (1.0 - 2.0 * (t - 0.5)) * v + 2.0 * (t - 0.5) * w;
    return juce::jlimit (0.0, 1.0, mixed);
}

double EnvelopeGraph::attackLevel (const Shape& shape, double x, int n)
{
    const double a = curveCoefficient (n);
    // Three rising shapes over x in 0..1: u rises quickly and flattens toward 1, v is the straight
    // line, and w is an exponential scaled by the coefficient; attack curve byte 0 gives u and 255
    // gives w.
    const double u = 1.0 - std::exp (-curveConstant * x);
    const double w = -a * std::exp ((1.0 + 2.0 * a) * curveConstant * x);
    return blendCurves (u, x, w, fraction (shape.attackCurve));
}

double EnvelopeGraph::decayLevel (const Shape& shape, double x, int n)
{
    const double a = curveCoefficient (n);
    // Decay starts from 1 and heads for the sustain level s: u approaches s exponentially, v runs
    // straight from 1 to s, and jmax holds w at or above s.
    const double s = fraction (shape.sustain);
    const double u = s + (1.0 - s) * std::exp (-curveConstant * x);
    const double v = 1.0 + (s - 1.0) * x;
    const double w = juce::jmax (1.0 + (1.0 - s) * a * std::exp ((1.0 + 2.0 * a) * curveConstant * x), s);
    return blendCurves (u, v, w, fraction (shape.decayCurve));
}

double EnvelopeGraph::sustainLevel (const Shape& shape, double x)
{
    // Sustain starts at the sustain byte's level and slopes by 2*(curve-0.5) over the stage: curve
    // byte 255 climbs by 1, byte 0 falls by 1, and about 128 stays nearly flat; the clamp keeps it
    // within 0..1.
    return juce::jlimit (0.0, 1.0, fraction (shape.sustain) + 2.0 * (fraction (shape.sustainCurve) - 0.5) * x);
}

double EnvelopeGraph::releaseLevel (const Shape& shape, double x, int n)
{
    const double a = curveCoefficient (n);
    // Release begins where sustain ended (x = 1) so the two stages join, and each shape falls
    // toward 0; jmax floors w at 0.
    const double l = sustainLevel (shape, 1.0);
    const double u = l * std::exp (-curveConstant * x);
    const double v = l * (1.0 - x);
    const double w = juce::jmax (l * (1.0 + a * std::exp ((1.0 + 2.0 * a) * curveConstant * x)), 0.0);
    return blendCurves (u, v, w, fraction (shape.releaseCurve));
}

std::array<float, 4> EnvelopeGraph::segmentFractions (const Shape& shape)
{
    const auto share = [] (int byte) {
        // Each byte maps linearly onto 0.02..0.25: 0 gives 0.02 and 255 gives 0.25. Sustain takes
        // the remainder, so it never drops below about a quarter; all three bytes at 0 leave it
        // 0.94.
        return static_cast<float> (byte) * (maximumShare - minimumShare) / 255.0f + minimumShare;
    };
    const float a = share (shape.attack), d = share (shape.decay), r = share (shape.release);
    return { a, d, 1.0f - a - d - r, r };
}

juce::Path EnvelopeGraph::buildPath (const Shape& shape, int w, int h, float scale, HandlePositions& handles)
{
    const auto shares = segmentFractions (shape);
    const float width = static_cast<float> (w), height = static_cast<float> (h);
    // Samples per stage are the stage's width in physical pixels, truncated: a 400-wide graph at
    // scale 2 with an attack share of 0.02 gets 400 x 0.02 x 2 = 16 samples. A stage whose count
    // comes out 0 draws nothing and leaves its handles where an earlier paint put them.
    int counts[4];
    for (int s = 0; s < 4; ++s)
        counts[s] = static_cast<int> ((width * shares[static_cast<std::size_t> (s)]) * scale);

    juce::Path path;
    // The path opens at the bottom-left corner, level 0 at the start of the attack.
    path.startNewSubPath (0.0f, height);
    float x0 = 0.0f;
    // Level 1 lands at y = 0 and level 0 at y = height, since screen y grows downward.
    const auto toY = [height] (double level) { return height + static_cast<float> (level) * (0.0f - height); };

    for (int segment = 0; segment < 4; ++segment)
    {
        const int n = counts[segment];
        bool curveHandleFound = false;
        float mid = 0.0f;
        // Decay and release pin their curve handles at mid, the height halfway between the stage's
        // start and end levels.
        if (segment == 1)
            mid = toY ((decayLevel (shape, 0.0, n) + decayLevel (shape, 1.0, n)) / 2.0);
        else if (segment == 3)
            mid = toY ((releaseLevel (shape, 0.0, n) + releaseLevel (shape, 1.0, n)) / 2.0);

        for (int i = 0; i < n; ++i)
        {
            // Each sample is 1/scale logical pixels after the last, and position runs from 0 up to
            // (n-1)/n, so the final sample stops just short of the stage's end level.
            const float x = x0 + static_cast<float> (i) / scale;
            const double position = static_cast<double> (i) / static_cast<double> (n);
            double level = 0.0;
            switch (segment)
            {
                case 0: level = attackLevel (shape, position, n); break;
                case 1: level = decayLevel (shape, position, n); break;
                case 2: level = sustainLevel (shape, position); break;
                default: level = releaseLevel (shape, position, n); break;
            }

            const float y = toY (level);
            // A NaN level adds no vertex and cannot set a handle on that sample.
            if (std::isnan (y))
                continue;
            path.lineTo (x, y);
            const bool last = i == n - 1;

            switch (segment)
            {
                case 0:
                    if (last)
                        handles[attackEndPoint] = { x, y };
                    // The attack's curve handle goes on the first sample that reaches half height,
                    // pinned to the exact half-height line.
                    if (! curveHandleFound && y <= height / 2.0f)
                    {
                        handles[attackCurveHandle] = { x, height / 2.0f };
                        curveHandleFound = true;
                    }
                    break;
                case 1:
                    if (last)
                        handles[decayEndPoint] = { x, y };
                    // y grows downward, so y >= mid marks the first sample that has fallen to the
                    // midpoint level.
                    if (! curveHandleFound && y >= mid)
                    {
                        handles[decayCurveHandle] = { x, mid };
                        curveHandleFound = true;
                    }
                    break;
                case 2:
                    // The sustain handle marks the middle sample, e.g. sample 10 of 20; it is
                    // drawn, but findDragTargets offers no target for it.
                    if (i == n / 2)
                        handles[sustainHandle] = { x, y };
                    if (last)
                        handles[sustainEndPoint] = { x, y };
                    break;
                default:
                    if (last)
                        handles[releaseEndPoint] = { x, y };
                    if (! curveHandleFound && y >= mid)
                    {
                        handles[releaseCurveHandle] = { x, mid };
                        curveHandleFound = true;
                    }
                    break;
            }
        }

        // The next stage starts at the truncated end of this one, keeping each stage on a whole
        // logical pixel.
        x0 = std::trunc (x0 + static_cast<float> (n) / scale);
    }

    // Closing along the bottom-right corner gives a closed area to fill, covering whatever width
    // the truncated stages left unused.
    path.lineTo (width, height);
    path.closeSubPath();
    return path;
}

std::vector<EnvelopeGraph::DragTarget> EnvelopeGraph::findDragTargets (const HandlePositions& handles, juce::Point<float> point)
{
    struct Candidate
    {
        Handle handle;
        std::vector<DragTarget> targets;
    };
    // Six handles can be grabbed; the sustain handle, the release end point and the fixed start
    // point cannot. The decay end point moves decay time sideways and sustain level vertically;
    // the sustain end point moves the sustain curve vertically and release time, with leftward
    // drags raising it.
    const Candidate candidates[] = {
        { attackEndPoint, { { attackTimeId, rightRaises, 0.0f } } },
        { attackCurveHandle, { { attackCurveId, rightRaises, 0.0f } } },
        { decayEndPoint, { { decayTimeId, rightRaises, 0.0f }, { sustainLevelId, upRaises, 0.0f } } },
        { decayCurveHandle, { { decayCurveId, rightRaises, 0.0f } } },
        { sustainEndPoint, { { sustainCurveId, upRaises, 0.0f }, { releaseTimeId, leftRaises, 0.0f } } },
        { releaseCurveHandle, { { releaseCurveId, rightRaises, 0.0f } } },
    };

    float nearest = std::numeric_limits<float>::max();
    // Starting from the first candidate and replacing it only on a strictly smaller distance makes
    // the earlier entry win a tie.
    const Candidate* chosen = &candidates[0];
    for (const auto& candidate : candidates)
    {
        const float distance = handles[candidate.handle].getDistanceFrom (point);
        if (distance < nearest)
        {
            nearest = distance;
            chosen = &candidate;
        }
    }
    return chosen->targets;
}

// ---------------------------------------------------------------------------- component

EnvelopeGraph::EnvelopeGraph()
{
    curveHandlePicture = decodePicture (BinaryData::envelope_curve_handle_png, BinaryData::envelope_curve_handle_pngSize);
    pointHandlePicture = decodePicture (BinaryData::envelope_point_handle_png, BinaryData::envelope_point_handle_pngSize);
    background = makeResizableImage (BinaryData::envelope_background_png, BinaryData::envelope_background_pngSize,
                                     backgroundInset, backgroundInset, 0, backgroundInset);
    // Each of the eight controls repaints this graph when it changes.
    for (auto& control : controls)
        control = std::make_unique<CallbackControl> (*this);
}

EnvelopeGraph::~EnvelopeGraph()
{
    // The bindings refer to the control models: they go first.
    bindings.clear();
}

void EnvelopeGraph::setEnvelopeColour (juce::Colour colour)
{
    // setOpaque tells JUCE to skip painting what lies behind this component, so paint has to cover
    // every pixel of it.
    setOpaque (true);
    envelopeColour = colour;
    repaint();
}

void EnvelopeGraph::setParameterNumbers (const std::array<int, 8>& numbers)
{
    parameterNumbers = numbers;
}

void EnvelopeGraph::setControlValue (int controlId, float value)
{
    if (controlId < 0 || controlId >= controlCount)
        return;
    // Out-of-range ids are ignored; the change notifies synchronously, so the control's
    // valueChanged has repainted the graph before this returns.
    controls[static_cast<std::size_t> (controlId)]->setNormalisedValue (value, juce::sendNotificationSync);
}

float EnvelopeGraph::getControlValue (int controlId) const
{
    // An unknown id reads as 0.
    if (controlId < 0 || controlId >= controlCount)
        return 0.0f;
    return controls[static_cast<std::size_t> (controlId)]->getNormalisedValue();
}

EnvelopeGraph::Shape EnvelopeGraph::currentShape() const
{
    // Raw control values rather than normalised fractions, since the curve maths works in bytes.
    const auto byte = [this] (int id) { return static_cast<int> (controls[static_cast<std::size_t> (id)]->getValue()); };
    Shape shape;
    shape.attack = byte (attackTimeId);
    shape.decay = byte (decayTimeId);
    shape.sustain = byte (sustainLevelId);
    shape.release = byte (releaseTimeId);
    shape.attackCurve = byte (attackCurveId);
    shape.decayCurve = byte (decayCurveId);
    shape.sustainCurve = byte (sustainCurveId);
    shape.releaseCurve = byte (releaseCurveId);
    return shape;
}

void EnvelopeGraph::parentHierarchyChanged()
{
    // Without its numbers the graph binds nothing (it has not been given them yet).
    if (parameterNumbers[0] == 0)
        return;

    // Each hierarchy change after the numbers arrive binds afresh, replacing the whole set; with
    // no synth instance the old set stays.
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    std::vector<std::shared_ptr<Binding>> made;
    // Bindings are made in bindingOrder; numberSlotOf turns each id into its slot, e.g.
    // decayTimeId uses slot 2, the third number given.
    for (auto id : bindingOrder)
        made.push_back (synth->bindControl<unsigned char> (parameterNumbers[static_cast<std::size_t> (numberSlotOf[id])],
                                                           controls[static_cast<std::size_t> (id)].get()));
    bindings = std::move (made);
}

void EnvelopeGraph::mouseDown (const juce::MouseEvent& event)
{
    // Targets come from the handle positions of the last paint; each records its value at the
    // press so the whole drag is measured from there.
    dragTargets = findDragTargets (event.getEventRelativeTo (this).position);
    for (auto& target : dragTargets)
        target.startValue = getControlValue (target.controlId);
}

void EnvelopeGraph::mouseDrag (const juce::MouseEvent& event)
{
    // A graph without an area has nothing to measure a drag against.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto local = event.getEventRelativeTo (this);
    const auto down = local.getMouseDownPosition().roundToInt();
    const auto now = local.position.roundToInt();
    // Vertical movement counts in graph heights and horizontal movement in quarter widths: on a
    // 400 x 200 graph, 50 px right adds 50 / 100 = 0.5 to a rightRaises target, and 50 px up adds
    // 50 / 200 = 0.25 to an upRaises one.
    const float fy = static_cast<float> (now.y - down.y) / static_cast<float> (getHeight());
    const float fx = static_cast<float> (now.x - down.x) / (static_cast<float> (getWidth()) / 4.0f);

    for (const auto& target : dragTargets)
    {
        float value = target.startValue;
        switch (target.direction)
        {
            // Moving up makes fy negative, so subtracting it raises the value.
            case upRaises: value -= fy; break;
            case downRaises: value += fy; break;
            case leftRaises: value -= fx; break;
            default: value += fx; break;
        }
        setControlValue (target.controlId, value);
    }
}

void EnvelopeGraph::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Building the path also refreshes the handle positions that the next mouseDown searches.
    const auto path = buildPath (currentShape(), w, h, primaryDisplayScale(), handles);
    const auto bounds = getLocalBounds();

    background.draw (g, bounds);

    juce::Path grid;
    for (int k = 1; k <= 3; ++k)
    {
        // Three lines each way at whole quarters of the size (integer division), 0.1 pixels thick,
        // filled as one path.
        const float x = static_cast<float> (k * (bounds.getWidth() / 4));
        const float y = static_cast<float> (k * (bounds.getHeight() / 4));
        grid.addLineSegment ({ x, 0.0f, x, static_cast<float> (bounds.getHeight()) }, 0.1f);
        grid.addLineSegment ({ 0.0f, y, static_cast<float> (bounds.getWidth()), y }, 0.1f);
    }
    g.setColour (juce::Colours::white);
    g.fillPath (grid);

    const float centreX = static_cast<float> (bounds.getCentreX());
    // The fill fades from transparent at the bottom to the envelope colour at the top, under a
    // one-pixel outline in full colour.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, centreX, static_cast<float> (h), envelopeColour,
                                             centreX, 0.0f, false));
    g.fillPath (path);
    g.setColour (envelopeColour);
    g.strokePath (path, juce::PathStrokeType (1.0f));

    const auto drawAt = [&g] (const juce::Image& picture, juce::Point<float> centre, int size) {
        // Each picture is stretched into a size x size square centred on its point, with the half
        // size truncated; the first point drawn is the fixed start at the bottom-left.
        const int half = size / 2;
        g.drawImageWithin (picture, static_cast<int> (centre.x - static_cast<float> (half)),
                           static_cast<int> (centre.y - static_cast<float> (half)), size, size,
                           juce::RectanglePlacement::stretchToFit);
    };
    for (const auto& point : { juce::Point<float> (0.0f, static_cast<float> (h)), handles[attackEndPoint], handles[decayEndPoint],
                               handles[sustainEndPoint], handles[releaseEndPoint] })
        drawAt (pointHandlePicture, point, pointHandleSize);
    for (auto handle : { attackCurveHandle, decayCurveHandle, sustainHandle, releaseCurveHandle })
        drawAt (curveHandlePicture, handles[handle], curveHandleSize);
}
