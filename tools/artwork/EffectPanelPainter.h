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

/** A panel page on a light face, for the panels whose value labels write in dark ink:
    knob wells with dark scale marks and switch frames with dark captions. */
void paintLightBackground (juce::Graphics& g, int width, int height, const EffectPanelLayout::Page& page);

/** The catalogue name of every knob of the page, engraved just below its knob (or just above
    it), for the panels whose value labels show values rather than names. */
void paintKnobCaptions (juce::Graphics& g, const EffectPanelLayout::Page& page, bool below, juce::Colour ink);

/** A pointer alone on a transparent square, for knobs that draw their body separately. */
void paintPointerOnly (juce::Graphics& g, int width, int height);

/** A knob body with its scale ring, no pointer. */
void paintKnobBody (juce::Graphics& g, int width, int height);

/** A round lamp filling the picture, lit in the colour or dark. */
void paintRoundLamp (juce::Graphics& g, int width, int height, juce::Colour colour, bool lit);

/** A two-segment switch with the texts of both positions, one of them lit. */
void paintTwoWaySwitch (juce::Graphics& g, int width, int height, const juce::String& left, const juce::String& right, bool rightLit);

/** A tall selector lamp: the glass in the top glassFraction of the picture, a plain recess
    below it for the position's name. */
void paintSelectorLamp (juce::Graphics& g, int width, int height, float glassFraction, bool lit);

/** A knob body without its pointer, for knobs whose pointer turns over a still body. */
void paintStillKnobBody (juce::Graphics& g, int width, int height);

/** The pointer line of such a knob on a clear ground, pointing to 12 o'clock. */
void paintPointerLine (juce::Graphics& g, int width, int height);

/** The diagram of a delay feed mode: 0 stereo, 1 cross, 2 mono, 3 ping-pong. */
void paintFeedModeDiagram (juce::Graphics& g, int width, int height, int mode);
} // namespace EffectPanelPainter
