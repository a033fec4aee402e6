#pragma once

#include <juce_core/juce_core.h>

/** Where the controls of the effect panels sit, in the panels' layout coordinates (half the
    pixels of their background pictures). The panels place their controls from it and the
    artwork tool draws each background from it, so the knob wells, tracks, windows and
    captions of a picture sit exactly under the controls. Constant data: any thread. */
namespace EffectPanelLayout
{
enum class Kind
{
    fader,    // a vertical fader; its bounds include its value label on top
    rotary,   // a knob: bounds are the knob's square
    readout,  // a numeric window
    toggle,   // a switch button
    rotaryCaptionAbove, // a knob with its catalogue caption printed above its scale
    rotaryCaptionBelow, // a knob with its catalogue caption printed below it
    display   // a light display window the panel writes into; no caption
};

/** Knobs of every kind: their bounds are the knob's square. */
constexpr bool isRotary (Kind kind) noexcept
{
    return kind == Kind::rotary || kind == Kind::rotaryCaptionAbove || kind == Kind::rotaryCaptionBelow;
}

struct Control
{
    Kind kind;
    int parameterIndex; // effect parameter of the slot; its catalogue name is the caption
    int x, y, width, height;
};

struct Page
{
    const char* file;       // the background picture
    int type;               // the effect type
    int page;               // 0 or 1
    const Control* controls;
    int controlCount;
};

/** The pixels of every panel picture: twice the 1000 x 277 layout size, plus one column. */
constexpr int pictureWidth = 2001;
constexpr int pictureHeight = 555;
constexpr int pictureScale = 2;

/** The smallest text the pictures print (captions, the type's name, the page), in layout
    pixels: legible also where a small window scales a panel down to two thirds. */
constexpr float captionFontHeight = 11.0f;

/** The value label above each fader of the two-page reverbs. */
constexpr int faderLabelHeight = 15;
constexpr int faderLabelGap = 3;

/** The scale the pictures engrave around every knob: eleven ticks over the top three
    quarters of a turn, from knobScaleInner to knobScaleOuter pixels beyond the knob's
    square. Captions and value labels above a knob stay clear of knobScaleOuter. */
constexpr int knobScaleInner = 9;
constexpr int knobScaleOuter = 14;

/** Every panel page with its controls. */
const Page* getPages() noexcept;
int getPageCount() noexcept;

/** The page of a type, or null when the type has no such page here. */
const Page* findPage (int type, int page) noexcept;

/** How the knobs of the rotary panels carry their value labels: the panels size their
    rotaries from it, and the pictures engrave each knob's caption on the other side of the
    knob and, for black value texts, give the unit a light face. */
struct KnobLabels
{
    int type;
    int placement;   // 0 above the knob, 1 below it, -1 no value labels
    int size, gap;   // the value label's height and its distance from the knob
    int rotaryWidth; // wider than the knob for the rack reverbs; 0: as wide as the knob
    bool blackText;
};

/** The knob labels of a type, or null for the panels without rotary rows. */
const KnobLabels* findKnobLabels (int type) noexcept;
} // namespace EffectPanelLayout
