#pragma once

#include <Effects/EffectPanelLayout.h>

#include <juce_graphics/juce_graphics.h>

/** Draws the effect panels' pictures: each background from the same layout table the panel
    places its controls from (fader tracks, knob wells, readout windows and switch frames
    under the controls, captions from the effect catalogue), and the small parts the panels
    put on top (fader caps, the knob pointer, the freeze switch, seven-segment digits).
    Flat fills and few gradients, so the PNGs stay small.

    Any thread that may use juce::Graphics on an image. */
namespace EffectPanelPainter
{
/** A panel page's background at the picture's pixel size (twice the layout). */
void paintBackground (juce::Graphics& g, int width, int height, const EffectPanelLayout::Page& page);

/** A fader cap; red caps carry a red index line, the others a white one. */
void paintFaderCap (juce::Graphics& g, int width, int height, bool red);

/** The knob of the vintage room: a round cap with a pointer to 12 o'clock. */
void paintKnobPointer (juce::Graphics& g, int width, int height);

/** A knob of the rotary panels: a body in the cap colour, a white pointer to 12 o'clock, or
    both (a knob the rotary turns whole). */
void paintEffectKnob (juce::Graphics& g, int width, int height, juce::Colour cap, bool body, bool pointer);

/** The freeze switch, off or lit. */
void paintSwitch (juce::Graphics& g, int width, int height, const juce::String& text, bool on);

/** Seven-segment digit: 0-9, 10 the minus sign, 11 no segment lit. */
void paintDigit (juce::Graphics& g, int width, int height, int digit);

/** The decimal point of the readouts. */
void paintPoint (juce::Graphics& g, int width, int height);
} // namespace EffectPanelPainter
