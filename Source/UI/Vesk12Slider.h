#pragma once

#include "Models/ValueMapper.h"
#include "Models/Vesk12ControlComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** A byte control the user drags vertically or horizontally, with an optional title label
    and an optional value label on any side, and a value mapper that turns the byte into the
    value label's text. It draws nothing itself: subclasses place their drawing parts in
    layoutControl(), which runs on every value change and every resize.

    Message thread only (bindings reach it under the message-manager lock).

    Labels are shared with whoever made them (sections keep their own pointers to set texts
    and fonts); while attached, a label is a visible child of the slider. */
class Vesk12Slider : public Vesk12ControlComponent<unsigned char>
{
public:
    enum Placement : int
    {
        placeTop = 0,
        placeBottom = 1,
        placeLeft = 2,
        placeRight = 3
    };

    enum Orientation : int
    {
        vertical = 0,
        horizontal = 1
    };

    enum DragMode : int
    {
        relativeDrag = 0, ///< moves by the distance dragged since the mouse went down
        absoluteDrag = 1  ///< jumps to the pointer
    };

    static constexpr int defaultLabelSize = 30;
    /** How much finer a relative drag becomes while Shift is held. */
    static constexpr float fineDragFactor = 4.0f;
    static constexpr unsigned char rangeStart = 0;
    static constexpr unsigned char rangeEnd = 255;

    /** The three rectangles of the layout, in local coordinates; an absent label gets an
        empty rectangle. */
    struct Layout
    {
        juce::Rectangle<int> valueLabel;
        juce::Rectangle<int> titleLabel;
        juce::Rectangle<int> control;
    };

    /** Range 0..255, step 1, value 0, vertical, relative drags. */
    Vesk12Slider();
    ~Vesk12Slider() override;

    // Labels ---------------------------------------------------------------------------

    /** Detaches the old label, attaches the new one (may be null) as a visible child, then
        refreshes the value text and the layout. */
    void setValueLabel (std::shared_ptr<juce::Label> label);
    void setTitleLabel (std::shared_ptr<juce::Label> label);
    const std::shared_ptr<juce::Label>& getValueLabel() const noexcept { return valueLabel; }
    const std::shared_ptr<juce::Label>& getTitleLabel() const noexcept { return titleLabel; }

    /** Sets the title label's text without notification; nothing without a title label. */
    void setTitleLabelText (const juce::String& text);

    /** Height (top and bottom placements) or width (left and right) in pixels. */
    void setValueLabelSize (int pixels);
    void setTitleLabelSize (int pixels);
    /** Pixels between the label and the rest of the slider. */
    void setValueLabelGap (int pixels);
    void setTitleLabelGap (int pixels);
    /** 0 top, 1 bottom, 2 left, 3 right; any other placement takes no room. */
    void setValueLabelPlacement (int placement);
    void setTitleLabelPlacement (int placement);

    int getValueLabelSize() const noexcept { return valueLabelSize; }
    int getValueLabelGap() const noexcept { return valueLabelGap; }
    int getValueLabelPlacement() const noexcept { return valueLabelPlacement; }
    int getTitleLabelSize() const noexcept { return titleLabelSize; }
    int getTitleLabelGap() const noexcept { return titleLabelGap; }
    int getTitleLabelPlacement() const noexcept { return titleLabelPlacement; }

    // Value text -----------------------------------------------------------------------

    /** A text shown instead of the mapped value while the slider is not being dragged;
        empty shows the mapped value. */
    void setDisplayText (const juce::String& text);
    const juce::String& getDisplayText() const noexcept { return displayText; }

    /** Copies the mapper in and refreshes the value text. */
    void setValueMapper (ValueMapper<unsigned char, float> mapper);
    /** The slider's own mapper; changes made through it show at the next value change. */
    ValueMapper<unsigned char, float>& getValueMapper() noexcept { return valueMapper; }
    const ValueMapper<unsigned char, float>& getValueMapper() const noexcept { return valueMapper; }

    /** The display text when set and not dragging, otherwise the mapped value. */
    juce::String getValueText() const;

    // Behaviour ------------------------------------------------------------------------

    /** 0 vertical, 1 horizontal; anything else is clamped to those two. Always runs
        orientationChanged(), even when the orientation is unchanged. */
    void setOrientation (int newOrientation);
    int getOrientation() const noexcept { return orientation; }
    bool isVertical() const noexcept { return orientation == vertical; }

    void setDragMode (int mode) noexcept { dragMode = mode; }
    int getDragMode() const noexcept { return dragMode; }
    bool isDragging() const noexcept { return dragging; }

    // Geometry -------------------------------------------------------------------------

    /** Cuts the title label, then the value label, off the local bounds; the rest is the
        control area. */
    Layout computeLayout() const;

    /** Moves the slider, keeping its size, so that the top-left corner of its control area
        lies at the point (parent coordinates). */
    void setControlPosition (juce::Point<int> point);
    void setControlPosition (int x, int y) { setControlPosition ({ x, y }); }

    /** Moves the slider, keeping its size, so that the integer centre of its control area
        (its corner plus half its width and height, rounded down) lies at the point (parent
        coordinates): a 63-pixel control centred at x starts at x - 31. */
    void setControlCentre (juce::Point<int> point);
    void setControlCentre (int x, int y) { setControlCentre ({ x, y }); }

    /** The length of a control of the given length together with its value label: the
        length plus the value label's size and gap, whether the label stacks above, below or
        beside it (the height for placements 0 and 1, the width for 2 and 3). Counts the
        stored size and gap whether or not a label is attached. */
    int getLengthWithValueLabel (int controlLength) const noexcept;

    // juce::Component
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;

    // Vesk12Control: refresh the value label and lay the slider out again.
    void valueChanged() override;

    /** The pixels a relative drag travels to cross the whole range. Default: the height
        when vertical, the width when horizontal. A distance of 0 or less disables
        relative drags. */
    virtual int getDragDistance();

    /** After the dragging flag changed. Default: valueChanged(). */
    virtual void draggingStateChanged();

    /** Places the subclass's drawing parts in the control area. Default: nothing. */
    virtual void layoutControl (juce::Rectangle<int> controlArea);

    /** After setOrientation(). Default: valueChanged(). */
    virtual void orientationChanged();

private:
    void attachLabel (std::shared_ptr<juce::Label>& slot, std::shared_ptr<juce::Label> label);
    /** The normalised value at a local point, or nothing when the control area has no
        width or height to divide by. */
    std::optional<float> normalisedValueAt (juce::Point<float> localPoint) const;

    std::shared_ptr<juce::Label> valueLabel;
    int valueLabelSize = defaultLabelSize;
    int valueLabelGap = 0;
    int valueLabelPlacement = placeBottom;
    std::shared_ptr<juce::Label> titleLabel;
    int titleLabelSize = defaultLabelSize;
    int titleLabelGap = 0;
    int titleLabelPlacement = placeBottom;
    juce::String displayText;
    bool dragging = false;
    ValueMapper<unsigned char, float> valueMapper;
    int orientation = vertical;
    int dragMode = relativeDrag;
    float dragStart = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12Slider)
};
