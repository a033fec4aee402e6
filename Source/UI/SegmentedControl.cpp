#include "UI/SegmentedControl.h"

#include "UI/LayoutHelpers.h"

namespace
{
constexpr unsigned char rangeStart = 0;
constexpr unsigned char rangeEnd = 255;
constexpr unsigned char rangeStep = 0;
} // namespace

SegmentedControl::SegmentedControl() : Vesk12ControlComponent<unsigned char> (rangeStart, rangeEnd, rangeStep) {}

void SegmentedControl::setSegments (const juce::StringArray& names)
{
    segmentNames = names;

    for (auto& label : segmentLabels)
        removeChildComponent (label.get());
    segmentLabels.clear();

    for (const auto& name : segmentNames)
    {
        auto label = std::make_shared<ResizableImageLabel>();
        label->setFont (juce::Font (segmentFontHeight));
        label->setText (name, juce::dontSendNotification);
        addAndMakeVisible (label.get());
        segmentLabels.push_back (std::move (label));
    }

    valueChanged();
}

void SegmentedControl::setSelectedSegmentImage (const void* data, int size, int left, int right, int top, int bottom)
{
    selectedSegmentImage = makeResizableImage (data, size, left, right, top, bottom);
    valueChanged();
}

void SegmentedControl::setUnselectedSegmentImage (const void* data, int size, int left, int right, int top, int bottom)
{
    unselectedSegmentImage = makeResizableImage (data, size, left, right, top, bottom);
    valueChanged();
}

void SegmentedControl::valueChanged()
{
    const auto selected = static_cast<std::size_t> (getValue());

    for (std::size_t i = 0; i < segmentLabels.size(); ++i)
    {
        auto& label = *segmentLabels[i];
        const bool isSelected = i == selected;
        label.setColour (juce::Label::textColourId, isSelected ? selectedTextColour : unselectedTextColour);
        label.setBackgroundImage (isSelected ? selectedSegmentImage : unselectedSegmentImage);
        label.repaint();
    }
}

void SegmentedControl::resized()
{
    applyBoundsToComponents (columnsScaled (getLocalBounds(), segmentLabels.size(), 1.0f), segmentLabels);
}

int SegmentedControl::segmentAt (juce::Point<float> position) const
{
    // A release that does not lie on the control, or a control with nothing to hit,
    // selects nothing: the index always names a segment.
    const int count = juce::jmin (segmentNames.size(), static_cast<int> (rangeEnd) + 1);
    if (getWidth() <= 0 || count == 0 || ! getLocalBounds().toFloat().contains (position))
        return -1;

    const float fraction = position.x / static_cast<float> (getWidth());
    return juce::jlimit (0, count - 1, static_cast<int> (fraction * static_cast<float> (count)));
}

void SegmentedControl::mouseUp (const juce::MouseEvent& e)
{
    const int segment = segmentAt (e.position);
    if (segment >= 0)
        setValue (static_cast<unsigned char> (segment), juce::sendNotification);
}
