/*
 * Draws and edits one arpeggiator step. Three byte models (velocity, gate and the previous step's
 * gate) call back on every change, and each callback refreshes its read-out or tie flag and lays
 * the parts out again. Geometry comes from the pure computeLayout, which getLayout feeds from
 * bounds, models, ties and picture sizes, so resized, paint and the mouse handlers all share one
 * layout. Presses and drags turn pointer positions into normalised values through velocityAt and
 * gateAfterDrag.
 */
#include "Tabs/ArpeggiatorDisplaySlider.h"

#include "Tabs/StepDisplayParts.h"
#include "UI/FittedFont.h"

#include <cmath>

ArpeggiatorDisplaySlider::Control::Control()
    : Vesk12Control<unsigned char> (0, rangeEnd, 0)
{
}

void ArpeggiatorDisplaySlider::Control::valueChanged()
{
    if (onChange)
        onChange();
}

//==============================================================================
ArpeggiatorDisplaySlider::Layout ArpeggiatorDisplaySlider::computeLayout (const LayoutInput& in)
{
    Layout layout;
    layout.barArea = in.bounds;

    // Read-outs appear only at levels 1 and 2, where label strips and gaps are cut from top and
    // bottom: with bounds 300 high, labelHeight 40 and gap 8, 48 pixels go at each end and the bar
    // area is 204 high.
    if (in.levelOfDetail == 1 || in.levelOfDetail == 2)
    {
        layout.velocityLabel = in.bounds.withHeight (in.labelHeight);
        layout.gateLabel = in.bounds.withTrimmedTop (in.bounds.getHeight() - in.labelHeight);
        const int reserved = in.labelHeight + in.labelGap;
        layout.barArea = in.bounds.withTrimmedTop (reserved).withTrimmedBottom (reserved);
        layout.labelFont = fittedFontHeight (widestValueText, in.bounds.getWidth() - 2 * labelTextMargin,
                                                               labelFontHeight, smallestLabelFontHeight);
    }

    const auto& area = layout.barArea;
    // A gate below 0.3 still draws 30% wide, so a short gate stays visible; with an area 24 wide,
    // a gate of 0.5 gives a 12-pixel bar.
    const float widthShare = juce::jlimit (narrowestGate, 1.0f, in.gate);
    auto bar = area.withWidth ((int) ((float) area.getWidth() * widthShare));

    // A tie widens the bar by tieExtension pixels: leftwards into the previous step when tied from
    // it, rightwards when tied to the next.
    if (in.tiedFromPrevious)
        bar = bar.withX (bar.getX() - in.tieExtension).withWidth (bar.getWidth() + in.tieExtension);
    if (in.tiedToNext)
        bar = bar.withWidth (bar.getWidth() + in.tieExtension);

    // The bar grows upward from the bottom of its area.
    bar = bar.withTrimmedTop ((int) ((float) bar.getHeight() * (1.0f - in.velocity)));
    layout.bar = bar;

    // A cap is at most half the bar, so the top and bottom pictures never overlap; the middle gets
    // what is left, which is empty when the bar is two caps tall or less.
    const int cap = juce::jmin (bar.getHeight() / 2, in.capHeight);
    layout.top = bar.withHeight (cap);
    layout.bottom = bar.withTrimmedTop (bar.getHeight() - cap);
    layout.middle = bar.withTrimmedTop (cap).withTrimmedBottom (cap);
    return layout;
}

std::optional<float> ArpeggiatorDisplaySlider::velocityAt (float y, juce::Rectangle<int> barArea)
{
    if (barArea.getHeight() <= 0)
        return std::nullopt;

    // The share of the bar area below the press: with an area at y 40 and 200 high, a press at y
    // 90 gives 1 - 50/200 = 0.75, and a press at the very top gives 1, which is capped to 127/128.
    const float fraction = 1.0f - (y - (float) barArea.getY()) / (float) barArea.getHeight();
    return juce::jmin (longestDraggedValue, fraction);
}

std::optional<float> ArpeggiatorDisplaySlider::gateAfterDrag (float gateAtPress, float downY, float y, int componentHeight)
{
    if (componentHeight <= 0)
        return std::nullopt;

    // Dragging up raises the gate, and one component height covers the whole range: a gate of 0.5
    // at the press plus a 50-pixel rise in a 200-pixel step gives 0.75.
    return juce::jmin (longestDraggedValue, gateAtPress + (downY - y) / (float) componentHeight);
}

//==============================================================================
ArpeggiatorDisplaySlider::ArpeggiatorDisplaySlider()
{
    for (auto* part : { &barTop, &barMiddle, &barBottom })
    {
        // Every press reaches the step itself.
        part->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*part);
    }

    velocity.onChange = [this] { velocityChanged(); };
    gate.onChange = [this] { gateChanged(); };
    previousGate.onChange = [this] { previousGateChanged(); };

    for (auto* label : { &velocityLabel, &gateLabel })
    {
        label->setBackgroundImage (StepDisplayParts::readoutPicture());
        label->setFont (juce::Font (labelFontHeight));
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Run once by hand so the read-outs and layout match the models' starting values before any
    // binding reports.
    velocityChanged();
    gateChanged();
    levelOfDetailChanged();
}

ArpeggiatorDisplaySlider::~ArpeggiatorDisplaySlider()
{
    // Cleared so that a model change arriving while the step is torn down no longer calls back
    // into it.
    velocity.onChange = nullptr;
    gate.onChange = nullptr;
    previousGate.onChange = nullptr;
}

void ArpeggiatorDisplaySlider::setBarStyle (int style)
{
    barStyle = style;
    applyPictures();
}

ArpeggiatorDisplaySlider::Layout ArpeggiatorDisplaySlider::getLayout() const
{
    LayoutInput in;
    in.bounds = getLocalBounds();
    in.levelOfDetail = getLevelOfDetail();
    in.velocity = velocity.getNormalisedValue();
    in.gate = gate.getNormalisedValue();
    in.tiedFromPrevious = tiedFromPrevious;
    in.tiedToNext = tiedToNext;

    const auto& middlePicture = barMiddle.getResizableImage();
    const auto& topPicture = barTop.getResizableImage();
    // Both sizes come from the pictures, divided by their scale to get screen pixels; jmax keeps a
    // zero scale from dividing by zero.
    in.tieExtension = middlePicture.getInsets().left / juce::jmax (1, middlePicture.getInsets().scale);
    in.capHeight = topPicture.getImageHeight() / juce::jmax (1, topPicture.getInsets().scale);
    in.labelHeight = labelHeight;
    in.labelGap = labelGap;
    return computeLayout (in);
}

void ArpeggiatorDisplaySlider::levelOfDetailChanged()
{
    applyPictures();
    resized();
}

void ArpeggiatorDisplaySlider::showLabels (float fontHeight)
{
    // Both texts share one height; without room for any, the bar's height still shows the value.
    const bool shown = fontHeight > 0.0f;
    for (auto* label : { &velocityLabel, &gateLabel })
    {
        // The font is replaced only when its height differs, so a relayout at the same height
        // leaves it alone.
        if (shown && label->getFont().getHeight() != fontHeight)
            label->setFont (juce::Font (fontHeight));
        label->setVisible (shown);
    }
}

void ArpeggiatorDisplaySlider::paint (juce::Graphics& g)
{
    // The grid is drawn at the same levels that show the read-outs.
    if (getLevelOfDetail() == 1 || getLevelOfDetail() == 2)
        StepDisplayParts::paintGrid (g, getLayout().barArea);
}

void ArpeggiatorDisplaySlider::resized()
{
    const auto layout = getLayout();
    showLabels (layout.labelFont);
    velocityLabel.setBounds (layout.velocityLabel);
    gateLabel.setBounds (layout.gateLabel);
    barTop.setBounds (layout.top);
    barMiddle.setBounds (layout.middle);
    barBottom.setBounds (layout.bottom);
}

void ArpeggiatorDisplaySlider::mouseDown (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this);

    if (editMode == velocityMode)
    {
        if (const auto value = velocityAt (local.position.y, getLayout().barArea))
            velocity.setNormalisedValue (*value, juce::sendNotification);
    }
    else if (editMode == gateMode)
    {
        // Gate editing is relative: the press only records the current gate, and mouseDrag adds
        // the movement since the press to it.
        dragStart = gate.getNormalisedValue();
    }
}

void ArpeggiatorDisplaySlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this);

    if (editMode == velocityMode)
    {
        if (const auto value = velocityAt (local.position.y, getLayout().barArea))
            velocity.setNormalisedValue (*value, juce::sendNotification);
    }
    else if (editMode == gateMode)
    {
        const auto downAt = local.getMouseDownPosition();
        if (const auto value = gateAfterDrag (dragStart, downAt.y, local.position.y, getHeight()))
            gate.setNormalisedValue (*value, juce::sendNotification);
    }
}

void ArpeggiatorDisplaySlider::enablementChanged()
{
    // Only the bar pictures fade when the step leaves the pattern; the read-outs keep full
    // opacity.
    const float alpha = isEnabled() ? 1.0f : StepDisplayParts::disabledAlpha;
    for (auto* part : { &barTop, &barMiddle, &barBottom })
        part->setAlpha (alpha);
}

void ArpeggiatorDisplaySlider::velocityChanged()
{
    const auto value = velocity.getValue();
    velocityLabel.setText (valueText.getText (value, velocity.getNormalisedValue()), juce::dontSendNotification);
    resized();
    repaint();
}

void ArpeggiatorDisplaySlider::gateChanged()
{
    const auto value = gate.getValue();
    gateLabel.setText (valueText.getText (value, gate.getNormalisedValue()), juce::dontSendNotification);
    // Bit 7, a gate of 128, marks a tie to the next step.
    tiedToNext = (value & 0x80) != 0;
    resized();
    repaint();
}

void ArpeggiatorDisplaySlider::previousGateChanged()
{
    const bool tied = (previousGate.getValue() & 0x80) != 0;
    // Skips the relayout when the previous gate changed but its tie bit did not.
    if (tied == tiedFromPrevious)
        return;

    tiedFromPrevious = tied;
    resized();
}

void ArpeggiatorDisplaySlider::applyPictures()
{
    StepDisplayParts::applyBarPictures (barStyle, getLevelOfDetail(), barTop, barMiddle, barBottom);
}
