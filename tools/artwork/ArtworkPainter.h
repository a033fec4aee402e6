#pragma once

#include <UI/PictureCatalogue.h>

#include <juce_graphics/juce_graphics.h>

/** Draws the program's pictures procedurally, each at the size its catalogue entry states.

    The look: a dark instrument panel. Charcoal faces, amber light for what is on or
    selected, an orange frame for popups, walnut end cheeks. Nine-slice pictures keep every
    rim, corner and bevel inside their inset bands, and the stretchable centre (and each
    edge along its stretch direction) is one flat colour, so they stretch without smearing.

    Any thread that may use juce::Graphics on an image (the artwork tool runs it on the
    message thread). */
namespace ArtworkPainter
{
/** The picture for a catalogue entry, exactly spec.width x spec.height, ARGB; an invalid
    image when no painter knows the file. */
juce::Image paint (const PictureSpec& spec);

/** Whether a painter exists for every catalogue entry; names the missing ones. */
bool coversCatalogue (juce::StringArray& missing);
} // namespace ArtworkPainter
