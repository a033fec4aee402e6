#pragma once

#include <juce_graphics/juce_graphics.h>

// The grey texture the settings page and its tabs tile behind their controls. Message
// thread only (decoding and painting).
namespace PageTexture
{
/** The texture decoded from the compiled picture; invalid if it does not decode. */
juce::Image decode();

/** Fills the area with the texture tiled from the component's own origin (0, 0), so
    that neighbouring tabs line their tiles up with the page behind them. An invalid
    picture fills nothing. */
void fill (juce::Graphics& g, const juce::Image& texture, juce::Rectangle<int> area);
} // namespace PageTexture
