#pragma once

#include "Models/ValueMapper.h"
#include "Models/Vesk12Control.h"
#include "UI/LODComponent.h"
#include "UI/ResizableImageComponent.h"
#include "UI/ResizableImageLabel.h"

#include <functional>
#include <optional>

/** One step of the arpeggiator pattern: its velocity as the height of a bar, its gate as
    the bar's width, and a tie to the next step (a gate of 128 or more) as a bar that
    reaches into its neighbour. A press or drag edits the velocity or the gate, depending
    on the edit mode the display passes down. Every model change, from a binding or from a
    drag, lays the bar out again; drags change the models with notification, so their
    bindings send them. Message thread only. */
class ArpeggiatorDisplaySlider : public LODComponent
{
public:
    /** A byte model of 0..128 (128 marks a tied gate) that calls its change function on
        every change of its value, whoever made it. */
    class Control : public Vesk12Control<unsigned char>
    {
    public:
        static constexpr unsigned char rangeEnd = 128;

        Control();
        ~Control() override = default;

        std::function<void()> onChange;
        void valueChanged() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Control)
    };

    enum EditMode : int
    {
        velocityMode = 0,
        gateMode = 1
    };

    /** The gate fills this share of the bar area at least... */
    static constexpr float narrowestGate = 0.3f;
    /** ...and a drag sets at most 127 of 128 for either value: the instrument keeps
        velocities up to 127, and a gate of 128 would tie the step, which only the tie
        buttons do. */
    static constexpr float longestDraggedValue = 127.0f / 128.0f;
    static constexpr int defaultLabelHeight = 40;
    static constexpr int defaultLabelGap = 8;
    static constexpr float labelFontHeight = 14.0f;
    /** Narrow steps (the smallest window gives about 23 pixels) shrink the value text down
        to this height rather than let "128" run into the neighbouring steps. */
    static constexpr float smallestLabelFontHeight = 7.0f;
    /** Pixels kept free between the text and each side of its read-out. */
    static constexpr int labelTextMargin = 2;
    /** The widest text a step shows. */
    static constexpr const char* widestValueText = "128";

    /** Where the parts go, in local coordinates. */
    struct Layout
    {
        juce::Rectangle<int> velocityLabel;
        juce::Rectangle<int> gateLabel;
        juce::Rectangle<int> barArea;
        juce::Rectangle<int> bar;
        juce::Rectangle<int> top;
        juce::Rectangle<int> middle;
        juce::Rectangle<int> bottom;
        /** Font height of both value texts; 0 when not even the smallest fits, and the
            values are left out. */
        float labelFont = 0.0f;
    };

    /** What the layout depends on. */
    struct LayoutInput
    {
        juce::Rectangle<int> bounds;
        int levelOfDetail = 0;
        float velocity = 0.0f;      ///< normalised
        float gate = 0.0f;          ///< normalised
        bool tiedFromPrevious = false;
        bool tiedToNext = false;
        int tieExtension = 0;       ///< pixels a tied bar reaches into its neighbour
        int capHeight = 0;          ///< the caps' picture height on screen
        int labelHeight = defaultLabelHeight;
        int labelGap = defaultLabelGap;
    };

    static Layout computeLayout (const LayoutInput& input);

    /** The velocity a press at height y sets (normalised), or nothing for an area without
        height. */
    static std::optional<float> velocityAt (float y, juce::Rectangle<int> barArea);

    /** The gate (normalised) after a drag from downY to y, starting from the gate at the
        press, one component height for the whole range; nothing for a component without
        height. */
    static std::optional<float> gateAfterDrag (float gateAtPress, float downY, float y, int componentHeight);

    ArpeggiatorDisplaySlider();
    ~ArpeggiatorDisplaySlider() override;

    /** 0 velocity, 1 gate; any other mode makes presses and drags do nothing. */
    void setEditMode (int mode) noexcept { editMode = mode; }
    int getEditMode() const noexcept { return editMode; }

    /** 0 orange, 1 yellow; another style changes no picture. */
    void setBarStyle (int style);
    int getBarStyle() const noexcept { return barStyle; }

    Control& getVelocityControl() noexcept { return velocity; }
    Control& getGateControl() noexcept { return gate; }
    Control& getPreviousGateControl() noexcept { return previousGate; }

    bool isTiedFromPrevious() const noexcept { return tiedFromPrevious; }
    bool isTiedToNext() const noexcept { return tiedToNext; }

    /** The layout for the current bounds, models and level. */
    Layout getLayout() const;

    const ResizableImageComponent& getBarTop() const noexcept { return barTop; }
    const ResizableImageComponent& getBarMiddle() const noexcept { return barMiddle; }
    const ResizableImageComponent& getBarBottom() const noexcept { return barBottom; }
    const ResizableImageLabel& getVelocityLabel() const noexcept { return velocityLabel; }
    const ResizableImageLabel& getGateLabel() const noexcept { return gateLabel; }

    void levelOfDetailChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    void velocityChanged();
    void gateChanged();
    void previousGateChanged();
    void applyPictures();
    void showLabels (float fontHeight);

    Control velocity;
    Control gate;
    Control previousGate;
    int editMode = velocityMode;
    float dragStart = 0.0f;
    ResizableImageComponent barTop;
    ResizableImageComponent barMiddle;
    ResizableImageComponent barBottom;
    ResizableImageLabel velocityLabel;
    ResizableImageLabel gateLabel;
    ValueMapper<unsigned char, float> valueText;
    int barStyle = 0;
    bool tiedFromPrevious = false;
    bool tiedToNext = false;
    int labelHeight = defaultLabelHeight;
    int labelGap = defaultLabelGap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorDisplaySlider)
};
