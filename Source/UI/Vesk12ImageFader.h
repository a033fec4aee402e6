#pragma once

#include "UI/Vesk12Slider.h"
#include "UI/VeskImageComponent.h"

/** A fader drawn from pictures: a background, a track picture shown from the bottom (or
    left) up to the cap's centre, and a cap that keeps its picture's proportions. The effect
    panels supply the pictures right after construction. Until the cap has a picture it has
    no size along the travel. Message thread only. */
class Vesk12ImageFader : public Vesk12Slider
{
public:
    Vesk12ImageFader();
    ~Vesk12ImageFader() override;

    /** Each loads its picture and, the first time, adds its part as a visible child; the
        parts stack background, track, cap whatever order they are given in. */
    void setBackgroundImage (const void* data, int size);
    void setTrackImage (const void* data, int size);
    void setCapImage (const void* data, int size);

    VeskImageComponent& getBackground() noexcept { return background; }
    VeskImageComponent& getTrack() noexcept { return track; }
    VeskImageComponent& getCap() noexcept { return cap; }

    /** The cap's size for a rectangle: across the travel it fills the rectangle, along it
        the cap picture's proportions decide (0 without a cap picture). */
    juce::Rectangle<int> getCapSize (juce::Rectangle<int> r) const;

    /** The component's length less the stored value label size and gap and the cap. */
    int getDragDistance() override;
    void layoutControl (juce::Rectangle<int> controlArea) override;

private:
    void addPart (VeskImageComponent& part);

    VeskImageComponent background;
    VeskImageComponent track;
    VeskImageComponent cap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12ImageFader)
};
