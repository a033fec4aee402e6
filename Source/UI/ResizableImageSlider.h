#pragma once

#include "UI/LODSlider.h"
#include "UI/ResizableImageComponent.h"

/** A level bar: a nine-slice fill over a track, as long as the value's share of the
    control area. Its pictures keep JUCE's default mouse handling, so they take the clicks
    over the control area themselves. Message thread only. */
class ResizableImageSlider : public LODSlider
{
public:
    ResizableImageSlider();
    ~ResizableImageSlider() override = default;

    /** With data: loads the fill picture and shows the fill. With null data: hides it. */
    void setFillImage (const void* data, int size, ResizableImage::Insets insets);

    /** The owner gives the track its picture here. */
    ResizableImageComponent& getTrack() noexcept { return track; }
    const ResizableImageComponent& getFill() const noexcept { return fill; }

    void layoutControl (juce::Rectangle<int> controlArea) override;

private:
    ResizableImageComponent track;
    ResizableImageComponent fill;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizableImageSlider)
};
