#pragma once

#include <juce_graphics/juce_graphics.h>

/** Decodes a picture and multiplies every stored byte (premultiplied blue, green, red and
    alpha) by the colour's matching component / 255. The result is kept in JUCE's image
    cache under a key that stands for exactly this picture data, byte count and colour, so
    recolouring with a colour used before costs no decoding. A picture that does not decode
    gives an empty image, which is not cached.
    Message thread only (the key registry and JUCE's image cache are not shared with workers). */
juce::Image loadTintedImage (const void* data, int size, juce::Colour colour);

/** The tinting step of loadTintedImage on an image of its own (converted to ARGB). */
juce::Image tintImage (const juce::Image& source, juce::Colour colour);
