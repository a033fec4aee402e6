#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A row of text segments selecting a byte value: a click on segment i sets the value to i
    with notification. The selected segment shows black text on the selected picture, the
    others white text on the unselected one. The segments are equal while each holds its
    text whole on its picture's face; a narrower row gives each the room its text needs, in
    a smaller font if it must.

    Message thread only. */
class SegmentedControl : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr float segmentFontHeight = 12.0f;
    /** A row too narrow for the texts at the segment font takes a smaller one, down to the
        legible height. */
    static constexpr float fontStep = 0.5f;
    /** The room a text leaves on each side for the picture's rim, where black text on the
        lit picture's dark edge would be lost. */
    static constexpr int textMargin = 2;

    /** Equal columns across the bounds while each is at least as wide as its segment needs;
        otherwise each segment's need and an equal part of what is left (the first columns
        a pixel more for the remainder). Equal columns when the needs exceed the bounds. */
    static std::vector<juce::Rectangle<int>> columnsFor (juce::Rectangle<int> bounds, const std::vector<int>& needs);

    SegmentedControl();
    ~SegmentedControl() override = default;

    /** Replaces the segments by one label per text; they are placed by the next resized. */
    void setSegments (const juce::StringArray& names);
    const juce::StringArray& getSegmentNames() const noexcept { return segmentNames; }

    void setSelectedSegmentImage (const void* data, int size, int left, int right, int top, int bottom);
    void setUnselectedSegmentImage (const void* data, int size, int left, int right, int top, int bottom);

    const std::vector<std::shared_ptr<ResizableImageLabel>>& getSegmentLabels() const noexcept { return segmentLabels; }

    /** The segment under a release at x, or -1 when the release lies outside the control
        or there is no segment to hit. */
    int segmentAt (juce::Point<float> position) const;

    void valueChanged() override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    /** The width each segment's text takes in the font, with its margins. */
    std::vector<int> segmentNeeds (const juce::Font& font) const;
    /** The segment font, or the largest smaller legible one whose texts fit the width. */
    juce::Font fontForWidth (int width) const;

    juce::StringArray segmentNames;
    ResizableImage selectedSegmentImage, unselectedSegmentImage;
    juce::Colour selectedTextColour { juce::Colours::black };
    juce::Colour unselectedTextColour { juce::Colours::white };
    std::vector<std::shared_ptr<ResizableImageLabel>> segmentLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedControl)
};
