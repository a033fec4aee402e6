/*
 * Builds a knob from three picture components lying under the slider, which keeps every mouse
 * event; each part is added the first time it gets a picture. layoutControl turns the normalised
 * value into an angle with angleFor and, within a square centred in the area, clips the arc to a
 * pie slice ending at that angle and rotates the pointer about the square's centre. A part without
 * a picture is not placed.
 */
#include "UI/Vesk12ImageRotary.h"

#include "UI/LayoutHelpers.h"

#include <cmath>

Vesk12ImageRotary::Vesk12ImageRotary()
{
    // The slider takes every mouse event over its pictures.
    for (auto* part : { &background, &arc, &pointer })
        part->setInterceptsMouseClicks (false, false);
}

Vesk12ImageRotary::~Vesk12ImageRotary() = default;

void Vesk12ImageRotary::addPart (VeskImageComponent& part)
{
    if (addImagePartInStackOrder (*this, part, { &background, &arc, &pointer }))
        resized();
}

void Vesk12ImageRotary::setBackgroundImage (const void* data, int size)
{
    background.setImage (data, size);
    addPart (background);
}

void Vesk12ImageRotary::setArcImage (const void* data, int size)
{
    arc.setImage (data, size);
    addPart (arc);
}

void Vesk12ImageRotary::setPointerImage (const void* data, int size)
{
    pointer.setImage (data, size);
    addPart (pointer);
}

int Vesk12ImageRotary::getDragDistance()
{
    return dragDistance;
}

void Vesk12ImageRotary::layoutControl (juce::Rectangle<int> a)
{
    // Value 0 gives -135 degrees, 0.5 gives 0 (straight up), 1 gives +135.
    const float angle = angleFor (getNormalisedValue());
    const auto square = centredSquare (a);

    if (background.hasImage())
        background.setBounds (square);

    if (arc.hasImage())
    {
        const float w = static_cast<float> (square.getWidth());
        const float h = static_cast<float> (square.getHeight());
        // Half the diagonal, so the slice covers the corners: a square 100 wide gives about 70.7,
        // an ellipse from -20.7 to 120.7 around the centre.
        const float radius = std::sqrt ((w / 2.0f) * (w / 2.0f) + (h / 2.0f) * (h / 2.0f));
        const float startAngle = -sweep / 2.0f;

        // A slice from the centre, wide enough to reach the corners; empty at the start.
        juce::Path slice;
        if (angle > startAngle)
            slice.addPieSegment (w / 2.0f - radius, h / 2.0f - radius, 2.0f * radius, 2.0f * radius, startAngle, angle, 0.0f);

        arc.setClipPath (slice);
        arc.setBounds (square);
    }

    if (pointer.hasImage())
    {
        pointer.setBounds (square);
        // A component's transform works in its parent's coordinates, so the rotation is about the
        // square's centre there.
        pointer.setTransform (juce::AffineTransform::rotation (angle, static_cast<float> (square.getCentreX()),
                                                               static_cast<float> (square.getCentreY())));
    }
}
