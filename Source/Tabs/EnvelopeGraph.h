#pragma once

#include "Models/Binding.h"
#include "Models/Vesk12Control.h"
#include "UI/ResizableImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

/** The drawn envelope of one envelope section: attack, decay, sustain and release as a
    filled curve with handles that the user drags to change times, levels and curves.
    Its eight values are control models bound to the section's parameters (once the
    section has given it their numbers), so a drag is sent and a received value redraws.
    Message thread only. */
class EnvelopeGraph : public juce::Component
{
public:
    /** The graph's values, by meaning. */
    enum ControlId : int
    {
        attackTimeId = 0,
        releaseTimeId = 1,
        sustainLevelId = 2,
        decayTimeId = 3,
        attackCurveId = 4,
        releaseCurveId = 5,
        sustainCurveId = 6,
        decayCurveId = 7,
        controlCount = 8
    };

    /** Directions of a drag target: up raises, down raises, left raises, right raises. */
    enum Direction : int
    {
        upRaises = 0,
        downRaises = 1,
        leftRaises = 2,
        rightRaises = 3
    };

    /** Positions the last paint found, by role. */
    enum Handle : int
    {
        attackCurveHandle = 0,
        decayCurveHandle,
        sustainHandle,
        releaseCurveHandle,
        attackEndPoint,
        decayEndPoint,
        sustainEndPoint,
        releaseEndPoint,
        handleCount
    };

    using HandlePositions = std::array<juce::Point<float>, handleCount>;

    /** A control model that repaints its graph on every change. */
    class CallbackControl : public Vesk12Control<unsigned char>
    {
    public:
        explicit CallbackControl (EnvelopeGraph& graphToRepaint);
        void valueChanged() override;

    private:
        EnvelopeGraph& graph;
    };

    struct DragTarget
    {
        int controlId = 0;
        int direction = 0;
        float startValue = 0.0f;
    };

    /** The eight bytes that shape the curve. */
    struct Shape
    {
        int attack = 0, decay = 0, sustain = 0, release = 0;
        int attackCurve = 0, decayCurve = 0, sustainCurve = 0, releaseCurve = 0;
    };

    /** The curve maths, as pure functions of the shape. n is the stage's sample count. */
    static constexpr double curveConstant = 4.71238911151886;
    static double curveCoefficient (int n);
    static double blendCurves (double u, double v, double w, double t);
    static double attackLevel (const Shape& shape, double x, int n);
    static double decayLevel (const Shape& shape, double x, int n);
    static double sustainLevel (const Shape& shape, double x);
    static double releaseLevel (const Shape& shape, double x, int n);

    /** Shares of the width of attack, decay, sustain and release. */
    static std::array<float, 4> segmentFractions (const Shape& shape);

    /** The closed envelope path for a graph of w x h at the display scale; updates the
        handle positions of every segment that gets samples. */
    static juce::Path buildPath (const Shape& shape, int w, int h, float displayScale, HandlePositions& handles);

    /** What pressing at the point drags: the targets of the nearest of the six draggable
        handles (the first listed wins a tie). */
    static std::vector<DragTarget> findDragTargets (const HandlePositions& handles, juce::Point<float> point);

    static constexpr int pointHandleSize = 8;
    static constexpr int curveHandleSize = 12;
    static constexpr int backgroundInset = 8;

    EnvelopeGraph();
    ~EnvelopeGraph() override;

    /** Opaque from now on; the curve and its fill take the colour. */
    void setEnvelopeColour (juce::Colour colour);
    juce::Colour getEnvelopeColour() const noexcept { return envelopeColour; }

    /** Parameter numbers in the order attack time, attack curve, decay time, decay curve,
        sustain level, sustain curve, release time, release curve. */
    void setParameterNumbers (const std::array<int, 8>& numbers);

    /** Sets a value from a fraction (clamped to 0..1, truncated to a byte), sent. */
    void setControlValue (int controlId, float fraction);
    float getControlValue (int controlId) const;
    CallbackControl& getControl (int controlId) { return *controls[static_cast<std::size_t> (controlId)]; }

    Shape currentShape() const;
    const HandlePositions& getHandlePositions() const noexcept { return handles; }
    std::vector<DragTarget> findDragTargets (juce::Point<float> point) const { return findDragTargets (handles, point); }
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;

private:
    std::vector<std::shared_ptr<Binding>> bindings;
    juce::Image curveHandlePicture;
    juce::Image pointHandlePicture;
    std::array<int, 8> parameterNumbers {};
    HandlePositions handles {};
    juce::Colour envelopeColour;
    ResizableImage background;
    std::array<std::unique_ptr<CallbackControl>, controlCount> controls;
    std::vector<DragTarget> dragTargets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeGraph)
};
