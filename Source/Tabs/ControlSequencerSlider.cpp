#include "Tabs/ControlSequencerSlider.h"

#include "Tabs/StepDisplayParts.h"
#include "UI/ResizableImageLabel.h"

ControlSequencerSlider::BarLayout ControlSequencerSlider::computeBarLayout (juce::Rectangle<int> a, float value, int capHeight)
{
    const int middleLine = a.getY() + a.getHeight() / 2;
    const int valueLine = a.getBottom() - (int) ((float) a.getHeight() * value);

    // A value line on the middle line would leave no bar at all, and whether the truncated
    // line for zero lands there depends on the height (it does for even ones): zero is the
    // middle line's own row at every height.
    BarLayout layout;
    const int barTop = juce::jmin (valueLine, middleLine);
    const int barBottom = juce::jmax (juce::jmax (valueLine, middleLine), barTop + zeroLineHeight);
    layout.bar = juce::Rectangle<int> (a.getX(), barTop, a.getWidth(), barBottom - barTop);

    // The cap sits at the value's end: on top above the middle line, below it otherwise;
    // the end at the middle line has no height.
    const int topEnd = juce::jmin (middleLine, barTop + capHeight);
    const int bottomStart = juce::jmax (middleLine, barBottom - capHeight);
    layout.top = layout.bar.withBottom (topEnd);
    layout.bottom = layout.bar.withTop (bottomStart);
    layout.middle = layout.bar.withTop (topEnd).withBottom (bottomStart);
    return layout;
}

ControlSequencerSlider::ControlSequencerSlider()
{
    for (auto* part : { &barTop, &barMiddle, &barBottom })
    {
        part->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*part);
    }

    setDragMode (absoluteDrag);

    auto readout = std::make_shared<ResizableImageLabel>();
    readout->setBackgroundImage (StepDisplayParts::readoutPicture());
    readout->setFont (juce::Font (readoutFontHeight));
    readout->setInterceptsMouseClicks (false, false);
    setValueLabel (readout);

    setValueLabelGap (readoutGap);
    setCellSize (defaultCellSize, defaultCellSize);
    setValueLabelPlacement (placeTop);
    getValueMapper().setOffset ((float) valueOffset);

    // The read-out shows only at level 2, as tall as a cell.
    setValueLabelSizeFactor (0.0f, 0, vertical);
    setValueLabelSizeFactor (0.0f, 1, vertical);
    setValueLabelSizeFactor (1.0f, 2, vertical);
    applyPictures();
}

void ControlSequencerSlider::setBarStyle (int style)
{
    barStyle = style;
    applyPictures();
}

void ControlSequencerSlider::layoutControl (juce::Rectangle<int> controlArea)
{
    const auto& topPicture = barTop.getResizableImage();
    const int cap = topPicture.getImageHeight() / juce::jmax (1, topPicture.getInsets().scale);
    const auto layout = computeBarLayout (controlArea, getNormalisedValue(), cap);
    barTop.setBounds (layout.top);
    barMiddle.setBounds (layout.middle);
    barBottom.setBounds (layout.bottom);
}

void ControlSequencerSlider::levelOfDetailChanged()
{
    LODSlider::levelOfDetailChanged();
    applyPictures();
    valueChanged();
}

void ControlSequencerSlider::enablementChanged()
{
    const float alpha = isEnabled() ? 1.0f : StepDisplayParts::disabledAlpha;
    for (auto* part : { &barTop, &barMiddle, &barBottom })
        part->setAlpha (alpha);
}

void ControlSequencerSlider::paint (juce::Graphics& g)
{
    if (getLevelOfDetail() == 1 || getLevelOfDetail() == 2)
        StepDisplayParts::paintGrid (g, computeLayout().control);
}

void ControlSequencerSlider::applyPictures()
{
    StepDisplayParts::applyBarPictures (barStyle, getLevelOfDetail(), barTop, barMiddle, barBottom);
}
