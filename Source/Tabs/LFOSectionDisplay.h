#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImage.h"

#include <optional>

/** The drawn preview of an LFO's wave shape (its value, 0-6, is the shape parameter) over
    a quartered grid. Bind it with bindControl<int>. Message thread only. */
class LFOSectionDisplay : public Vesk12ControlComponent<int>
{
public:
    static constexpr int shapeCount = 7;
    static constexpr int waveMargin = 10;
    static constexpr float gridThickness = 0.1f;
    static constexpr float glowThickness = 6.0f;
    static constexpr float lineThickness = 2.0f;
    static const juce::Colour glowColour;
    static const juce::Colour lineColour;

    LFOSectionDisplay();
    ~LFOSectionDisplay() override = default;

    /** The distance from the top of the wave area, as a fraction of its height (0 top,
        1 bottom), of shape 0-6 at t in [0, 1); nothing for another shape. */
    static std::optional<float> shapeValue (int shape, float t);

    /** The wave of a shape across the area, one point per physical pixel at the display
        scale (scale 1 without a display); empty for an unknown shape. */
    static juce::Path makeShapePath (int shape, juce::Rectangle<int> area, float displayScale);

    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    /** Strokes the shape in the display's two colours. */
    void drawShape (juce::Graphics& g, int shape, juce::Rectangle<int> area) const;

private:
    ResizableImage background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSectionDisplay)
};
