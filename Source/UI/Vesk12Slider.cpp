/*
 * Implements the slider's labels, layout and mouse handling. computeLayout() cuts the title strip,
 * then the value strip, off the local bounds and leaves the rest as the control area; resized()
 * hands that area to layoutControl() and gives each label its strip. Setters that change text,
 * sizes, gaps or the mapper go through valueChanged(), which rewrites the value label's text and
 * then lays everything out again. The mouse handlers turn pointer positions into normalised
 * values, and the dragging flag they keep between mouseDown() and mouseUp() decides whether
 * getValueText() shows the display text.
 */
#include "UI/Vesk12Slider.h"

#include "UI/LayoutHelpers.h"

namespace
{
constexpr unsigned char rangeStep = 1;

/** Cuts a label's strip off the bounds by its placement; returns the strip and leaves the
    rest (less the gap) in bounds. A placement outside 0-3 cuts nothing. */
juce::Rectangle<int> cutStrip (juce::Rectangle<int>& bounds, int placement, int size, int gap)
{
    RectanglePair pieces;
    switch (placement)
    {
        case Vesk12Slider::placeTop:
            pieces = sliceTop (size, bounds, gap);
            bounds = pieces.second;
            return pieces.first;
        // For bottom and right, the strip is the pair's second piece and the rest is its first,
        // the reverse of top and left.
        case Vesk12Slider::placeBottom:
            pieces = sliceBottom (size, bounds, gap);
            bounds = pieces.first;
            return pieces.second;
        case Vesk12Slider::placeLeft:
            pieces = sliceLeft (size, bounds, gap);
            bounds = pieces.second;
            return pieces.first;
        case Vesk12Slider::placeRight:
            pieces = sliceRight (size, bounds, gap);
            bounds = pieces.first;
            return pieces.second;
        // The bounds are left untouched, so the label gets an empty rectangle and the control
        // keeps all the room.
        default:
            return {};
    }
}
} // namespace

Vesk12Slider::Vesk12Slider()
    : Vesk12ControlComponent<unsigned char> (rangeStart, rangeEnd, rangeStep)
{
}

Vesk12Slider::~Vesk12Slider()
{
    // The labels may outlive the slider in their makers' hands.
    if (valueLabel != nullptr)
        removeChildComponent (valueLabel.get());
    if (titleLabel != nullptr)
        removeChildComponent (titleLabel.get());
}

void Vesk12Slider::attachLabel (std::shared_ptr<juce::Label>& slot, std::shared_ptr<juce::Label> label)
{
    // The old label is removed before the slot is overwritten, because once the new pointer is
    // moved in, the old child can no longer be reached.
    if (slot != nullptr)
        removeChildComponent (slot.get());

    slot = std::move (label);

    if (slot != nullptr)
        addAndMakeVisible (slot.get());

    // Gives the new label its value text and, through resized(), its bounds.
    valueChanged();
}

void Vesk12Slider::setValueLabel (std::shared_ptr<juce::Label> label)
{
    attachLabel (valueLabel, std::move (label));
}

void Vesk12Slider::setTitleLabel (std::shared_ptr<juce::Label> label)
{
    attachLabel (titleLabel, std::move (label));
}

void Vesk12Slider::setTitleLabelText (const juce::String& text)
{
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::dontSendNotification);
}

void Vesk12Slider::setValueLabelSize (int pixels)
{
    valueLabelSize = pixels;
    // Size and gap changes move the label strips, so they need a new layout; valueChanged() also
    // rewrites the text, which does no harm.
    valueChanged();
}

void Vesk12Slider::setTitleLabelSize (int pixels)
{
    titleLabelSize = pixels;
    valueChanged();
}

void Vesk12Slider::setValueLabelGap (int pixels)
{
    valueLabelGap = pixels;
    valueChanged();
}

void Vesk12Slider::setTitleLabelGap (int pixels)
{
    titleLabelGap = pixels;
    valueChanged();
}

void Vesk12Slider::setValueLabelPlacement (int placement)
{
    valueLabelPlacement = placement;
    // A placement change moves strips but leaves the text alone, so only the layout is redone.
    resized();
}

void Vesk12Slider::setTitleLabelPlacement (int placement)
{
    titleLabelPlacement = placement;
    resized();
}

void Vesk12Slider::setDisplayText (const juce::String& text)
{
    displayText = text;
    valueChanged();
}

void Vesk12Slider::setValueMapper (ValueMapper<unsigned char, float> mapper)
{
    valueMapper = std::move (mapper);
    valueChanged();
}

juce::String Vesk12Slider::getValueText() const
{
    // While dragging, the mapped value is shown even when a display text is set. mouseDown() and
    // mouseUp() refresh the label through draggingStateChanged() whenever the flag flips.
    if (displayText.isNotEmpty() && ! dragging)
        return displayText;

    return valueMapper.getText (getValue(), getNormalisedValue());
}

void Vesk12Slider::setOrientation (int newOrientation)
{
    // Subclasses index their picture and size tables by orientation.
    orientation = juce::jlimit (static_cast<int> (vertical), static_cast<int> (horizontal), newOrientation);
    orientationChanged();
}

Vesk12Slider::Layout Vesk12Slider::computeLayout() const
{
    Layout layout;
    auto rest = getLocalBounds();

    // The title is cut first, so it sits outermost when both labels share a side. On a
    // 100-pixel-high slider with both at the bottom, size 30 and gap 0, the title gets y 70–100,
    // the value label 40–70 and the control 0–40.
    if (titleLabel != nullptr && titleLabelSize > 0)
        layout.titleLabel = cutStrip (rest, titleLabelPlacement, titleLabelSize, titleLabelGap);

    if (valueLabel != nullptr && valueLabelSize > 0)
        layout.valueLabel = cutStrip (rest, valueLabelPlacement, valueLabelSize, valueLabelGap);

    layout.control = rest;
    return layout;
}

void Vesk12Slider::setControlPosition (juce::Point<int> point)
{
    // The control's offset inside the slider is subtracted, so the point lands on the control's
    // corner rather than the slider's.
    const auto corner = computeLayout().control.getPosition();
    setBounds (point.x - corner.x, point.y - corner.y, getWidth(), getHeight());
}

void Vesk12Slider::setControlCentre (juce::Point<int> point)
{
    const auto centre = computeLayout().control.getCentre();
    setBounds (point.x - centre.x, point.y - centre.y, getWidth(), getHeight());
}

int Vesk12Slider::getLengthWithValueLabel (int controlLength) const noexcept
{
    // The label adds to the length along the side it sits on, whichever side that is.
    return controlLength + valueLabelSize + valueLabelGap;
}

std::optional<float> Vesk12Slider::normalisedValueAt (juce::Point<float> localPoint) const
{
    const auto area = computeLayout().control.toFloat();

    if (isVertical())
    {
        if (area.getHeight() <= 0.0f)
            return std::nullopt;
        // y grows downwards, so the top edge gives 1 and the bottom edge 0. With an area at y 10
        // and height 100, a point at y 35 gives 1 − 25/100 = 0.75. Points outside the area give
        // values below 0 or above 1, passed on unchanged.
        return 1.0f - (localPoint.y - area.getY()) / area.getHeight();
    }

    if (area.getWidth() <= 0.0f)
        return std::nullopt;
    return (localPoint.x - area.getX()) / area.getWidth();
}

void Vesk12Slider::mouseDown (const juce::MouseEvent& event)
{
    // A relative drag leaves the value alone on mouse-down and only records it; an absolute drag
    // jumps to the pointer at once.
    if (dragMode == relativeDrag)
    {
        dragStart = getNormalisedValue();
    }
    else if (const auto fraction = normalisedValueAt (event.getEventRelativeTo (this).position))
    {
        setNormalisedValue (*fraction, juce::sendNotification);
    }

    // Set even when the area is empty and the value did not move.
    dragging = true;
    draggingStateChanged();
}

void Vesk12Slider::mouseDrag (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this);

    if (dragMode != relativeDrag)
    {
        if (const auto fraction = normalisedValueAt (local.position))
            setNormalisedValue (*fraction, juce::sendNotification);
        return;
    }

    // The default distance is the whole height or width, label strips included, not just the
    // control area.
    auto length = static_cast<float> (getDragDistance());
    if (length <= 0.0f)
        return; // no travel to move along

    // On a 200-pixel-high vertical slider, Shift makes 800 pixels cross the range: an 80-pixel
    // drag upwards adds 0.1.
    if (event.mods.isShiftDown())
        length *= fineDragFactor;

    // Always measured from the mouse-down point, so Shift pressed or released mid-drag
    // rescales the whole movement since then.
    const auto downAt = local.getMouseDownPosition();
    // Vertical deltas are taken as down minus now, so dragging upwards raises the value.
    const float delta = isVertical() ? downAt.y - local.position.y : local.position.x - downAt.x;
    setNormalisedValue (dragStart + delta / length, juce::sendNotification);
}

void Vesk12Slider::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    draggingStateChanged();
}

void Vesk12Slider::resized()
{
    const auto layout = computeLayout();
    // The control parts are placed before the labels get their strips.
    layoutControl (layout.control);

    if (valueLabel != nullptr)
        valueLabel->setBounds (layout.valueLabel);
    if (titleLabel != nullptr)
        titleLabel->setBounds (layout.titleLabel);
}

void Vesk12Slider::valueChanged()
{
    if (valueLabel != nullptr)
        valueLabel->setText (getValueText(), juce::dontSendNotification);

    resized();
}

int Vesk12Slider::getDragDistance()
{
    return isVertical() ? getHeight() : getWidth();
}

void Vesk12Slider::draggingStateChanged()
{
    valueChanged();
}

void Vesk12Slider::layoutControl (juce::Rectangle<int>)
{
}

void Vesk12Slider::orientationChanged()
{
    valueChanged();
}
