#pragma once

#include "UI/Vesk12Slider.h"
#include "UI/VeskImageComponent.h"

/** A knob drawn from pictures: a fixed background, an arc picture revealed from the start
    of the sweep up to the current angle, and a pointer rotated to that angle. The angle
    runs clockwise from -135 degrees (range start) to +135 degrees (range end), 0 pointing
    up. The effect panels supply the pictures right after construction.
    Message thread only. */
class Vesk12ImageRotary : public Vesk12Slider
{
public:
    static constexpr float defaultSweep = juce::MathConstants<float>::pi * 1.5f;
    static constexpr int defaultDragDistance = 250;

    Vesk12ImageRotary();
    ~Vesk12ImageRotary() override;

    /** Each loads its picture and, the first time, adds its part as a visible child; the
        parts stack background, arc, pointer whatever order they are given in. */
    void setBackgroundImage (const void* data, int size);
    void setArcImage (const void* data, int size);
    void setPointerImage (const void* data, int size);

    VeskImageComponent& getBackground() noexcept { return background; }
    VeskImageComponent& getArc() noexcept { return arc; }
    VeskImageComponent& getPointer() noexcept { return pointer; }

    float getSweep() const noexcept { return sweep; }
    /** Radians clockwise from 12 o'clock for a normalised value. */
    float angleFor (float normalisedValue) const noexcept { return -sweep / 2.0f + sweep * normalisedValue; }

    /** The stored distance (250 pixels, 1000 with Shift). */
    int getDragDistance() override;
    void layoutControl (juce::Rectangle<int> controlArea) override;

private:
    void addPart (VeskImageComponent& part);

    VeskImageComponent background;
    VeskImageComponent arc;
    VeskImageComponent pointer;
    float sweep = defaultSweep;
    int dragDistance = defaultDragDistance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12ImageRotary)
};
