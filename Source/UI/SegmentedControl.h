#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A row of equal text segments selecting a byte value: a click on segment i sets the
    value to i with notification. The selected segment shows black text on the selected
    picture, the others white text on the unselected one.

    Message thread only. */
class SegmentedControl : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr float segmentFontHeight = 12.0f;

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
    juce::StringArray segmentNames;
    ResizableImage selectedSegmentImage, unselectedSegmentImage;
    juce::Colour selectedTextColour { juce::Colours::black };
    juce::Colour unselectedTextColour { juce::Colours::white };
    std::vector<std::shared_ptr<ResizableImageLabel>> segmentLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedControl)
};
