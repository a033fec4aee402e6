#pragma once

#include "UI/Vesk12LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The largest font height, at most largest and in steps of half a pixel, at which the text
    fits the width on one line; 0 when it does not fit even at smallest (the caller then
    leaves the text out or keeps what it has, rather than run it into its neighbours).
    Measured with the default typeface; a pure function, safe on any thread that may make
    fonts (the message thread in practice). */
float fittedFontHeight (const juce::String& text, int width, float largest, float smallest);

/** Gives the label the largest font, at most largest and no taller than its text area, at
    which its text fits on one line; keeps the font it has when not even smallest fits.
    For one-line captions (section headers) in rows that short windows make low. Message
    thread only. */
void fitLabelFont (juce::Label& label, float largest, float smallest);

/** The largest font height, at most largest and no taller than the area, in steps of half a
    pixel, at which the text wraps into the area whole as the look-and-feel draws it (in the
    font's typeface); smallest when none does. For texts of several lines (a message, a
    button's wrapped caption). Message thread only. */
float fittedWrappedFontHeight (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, float largest,
                               float smallest, Vesk12LookAndFeel::Blanks blanks = Vesk12LookAndFeel::Blanks::collapse);

/** The smallest label, inside a border of this width, that shows each of the texts on one
    line at the legible height (legibleTextHeight): a pixel more than the text each way, as
    text sizing groups ask. Message thread only. */
juce::Point<int> legibleLabelSizeFor (const std::vector<juce::String>& texts, int border);
