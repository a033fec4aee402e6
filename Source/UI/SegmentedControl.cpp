/*
 * Shows one ResizableImageLabel per segment name and restyles all of them from the current value,
 * so the segment whose index equals the value looks selected. resized picks the largest font step
 * at which the texts fit the width, then places the labels in the columns from columnsFor.
 * segmentAt repeats that computation to map a release position to an index, which mouseUp sets as
 * the value.
 */
#include "UI/SegmentedControl.h"

#include "UI/LayoutHelpers.h"
#include "UI/TextSizingGroup.h"

namespace
{
// The full byte range for the base control's value.
constexpr unsigned char rangeStart = 0;
constexpr unsigned char rangeEnd = 255;
constexpr unsigned char rangeStep = 0;
} // namespace

SegmentedControl::SegmentedControl() : Vesk12ControlComponent<unsigned char> (rangeStart, rangeEnd, rangeStep) {}

void SegmentedControl::setSegments (const juce::StringArray& names)
{
    segmentNames = names;

    // Old labels are removed as children before the vector drops its shares.
    for (auto& label : segmentLabels)
        removeChildComponent (label.get());
    segmentLabels.clear();

    for (const auto& name : segmentNames)
    {
        auto label = std::make_shared<ResizableImageLabel>();
        label->setFont (juce::Font (segmentFontHeight));
        label->setBorderSize (juce::BorderSize<int> (0, textMargin, 0, textMargin));
        label->setText (name, juce::dontSendNotification);
        addAndMakeVisible (label.get());
        segmentLabels.push_back (std::move (label));
    }

    // Styles the new labels from the current value; they get no bounds until resized.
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
    // A value at or beyond the segment count matches no label, so every label shows unselected.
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

std::vector<juce::Rectangle<int>> SegmentedControl::columnsFor (juce::Rectangle<int> bounds, const std::vector<int>& needs)
{
    const auto equal = columnsScaled (bounds, needs.size(), 1.0f);
    int total = 0;
    bool equalFit = true;
    for (std::size_t i = 0; i < needs.size(); ++i)
    {
        total += needs[i];
        // Equal columns stay only if every one is at least its segment's need.
        equalFit = equalFit && equal[i].getWidth() >= needs[i];
    }

    const int spare = bounds.getWidth() - total;
    // Needs that total more than the width leave spare negative and also fall back to equal
    // columns.
    if (equalFit || spare < 0)
        return equal;

    const int count = static_cast<int> (needs.size());
    std::vector<int> widths;
    for (int i = 0; i < count; ++i)
        widths.push_back (needs[(std::size_t) i] + spare / count + (i < spare % count ? 1 : 0));
    return columnsByWidths (widths, bounds);
}

std::vector<int> SegmentedControl::segmentNeeds (const juce::Font& font) const
{
    std::vector<int> needs;
    for (const auto& name : segmentNames)
        needs.push_back (font.getStringWidth (name) + 1 + 2 * textMargin);
    return needs;
}

juce::Font SegmentedControl::fontForWidth (int width) const
{
    // Tries 12, 11.5 and so on while above legibleTextHeight; the first height whose needs total
    // fits wins. Otherwise legibleTextHeight is used even if too wide.
    for (float height = segmentFontHeight; height > legibleTextHeight; height -= fontStep)
    {
        int total = 0;
        for (const int need : segmentNeeds (juce::Font (height)))
            total += need;
        if (total <= width)
            return juce::Font (height);
    }
    return juce::Font (legibleTextHeight);
}

void SegmentedControl::resized()
{
    const auto font = fontForWidth (getWidth());
    for (auto& label : segmentLabels)
        label->setFont (font);
    // Labels and columns are paired in order.
    applyBoundsToComponents (columnsFor (getLocalBounds(), segmentNeeds (font)), segmentLabels);
}

int SegmentedControl::segmentAt (juce::Point<float> position) const
{
    // A release that does not lie on the control, or a control with nothing to hit,
    // selects nothing: the index always names a segment.
    const int count = juce::jmin (segmentNames.size(), static_cast<int> (rangeEnd) + 1);
    if (getWidth() <= 0 || count == 0 || ! getLocalBounds().toFloat().contains (position))
        return -1;

    // Recomputes the same font and columns as resized, so the hit columns match the labels as
    // drawn.
    const auto columns = columnsFor (getLocalBounds(), segmentNeeds (fontForWidth (getWidth())));
    for (int i = 0; i < count; ++i)
        if (position.x < static_cast<float> (columns[(std::size_t) i].getRight()))
            return i;
    // A position inside the bounds but past the last column's right edge counts as the last
    // segment.
    return count - 1;
}

void SegmentedControl::mouseUp (const juce::MouseEvent& e)
{
    const int segment = segmentAt (e.position);
    if (segment >= 0)
        setValue (static_cast<unsigned char> (segment), juce::sendNotification);
}
