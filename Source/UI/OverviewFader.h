#pragma once

#include "UI/LODSlider.h"
#include "UI/ResizableImageComponent.h"
#include "UI/TextSizingGroup.h"

/** The fader of the voice sections, footer summaries and the arpeggiator and
    control-sequencer pages: a tiled track, a cap that shows its pressed picture while held,
    eleven tick marks, a caption below (title label) and a read-out above (value label).
    Its pictures follow the orientation of the current level of detail.
    Message thread only. */
class OverviewFader : public LODSlider
{
public:
    static constexpr float trackWidthFactor = 0.2f;
    static constexpr int tickCount = 11;
    static constexpr int tickDivisions = tickCount - 1;
    static constexpr int tickEvery = 5; ///< lines 0, 5 and 10 are thick
    static constexpr float thickTick = 2.0f;
    static constexpr float thinTick = 1.0f;
    static constexpr float tickInsetDivisor = 4.0f; ///< ticks leave a quarter free on each side
    static constexpr int valueLabelGapPixels = 10;
    /** The caption's font where no sizing group sets it: the legible height, whose capitals
        stand 7 pixels high. */
    static constexpr float titleFontHeight = legibleTextHeight;
    static constexpr float valueFontHeight = 14.0f;
    static const juce::Colour tickColour;

    OverviewFader();
    ~OverviewFader() override;

    /** The cap's size in a control area, from the cap picture in use (pressed while
        dragging): it keeps the picture's proportions across the track. A picture that did
        not decode gives a cap of size 0 along the travel. */
    juce::Rectangle<int> getCapSize (juce::Rectangle<int> controlArea) const;

    /** How much the travel is stretched so that the highest value the step can reach puts
        the cap at the end: (end - start) / (the largest multiple of the step within that),
        1 for a step of 0 or 1. A relative drag over the travel then reaches that value. */
    float getTravelScale() const noexcept;

    const ResizableImageComponent& getTrack() const noexcept { return track; }
    const juce::ImageComponent& getCap() const noexcept { return cap; }

    void paint (juce::Graphics& g) override;

    int getDragDistance() override;
    void draggingStateChanged() override;
    void layoutControl (juce::Rectangle<int> controlArea) override;
    void orientationChanged() override;

private:
    /** The held cap is decoded when first held: most faders never are, and a window full of
        them opens sooner without it. */
    const juce::Image& currentCapPicture() const;

    ResizableImageComponent track;
    juce::ImageComponent cap;
    // What the tick marks were last laid out for; they are painted by the fader itself.
    juce::Rectangle<int> tickArea;
    juce::Rectangle<int> tickCapSize;
    mutable juce::Image pressedCapPicture;
    juce::Image capPicture;
    // The grid re-applies the orientation on every layout pass; decode only on a change.
    int loadedOrientation = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewFader)
};
