#pragma once

#include "UI/ResizableImage.h"
#include "UI/ResizableImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the arpeggiator's and the control sequencer's step displays share: the step bar
    pictures, the read-out and background pictures, the way 32 steps share a width and the
    grid lines behind a bar. The pictures are drawn through DrawnPictures, so 64 bars share
    one image of each size drawn, and it goes when no page draws it. Message thread only. */
namespace StepDisplayParts
{
constexpr int stepCount = 32;

enum BarStyle : int
{
    orangeStyle = 0,
    yellowStyle = 1
};

enum BarPart : int
{
    topPart = 0,
    middlePart = 1,
    bottomPart = 2
};

/** Side bands of the bar pictures at levels 1 and 2, in picture pixels (4 on screen). */
constexpr int barSideInset = 16;
constexpr int readoutInset = 16;
constexpr int gridLineCount = 14;
constexpr float gridLineThickness = 1.0f;
constexpr float gridEdgeThickness = 0.5f;
constexpr float disabledAlpha = 0.2f;

/** The bar styles that have pictures. */
bool isBarStyle (int style) noexcept;

/** A part of a bar of the style: the nine-slice bar picture at levels 1 and 2, the flat
    square (grey or white) with no insets at level 0. An unknown style gives an invalid
    picture. */
ResizableImage barPicture (int style, int level, BarPart part);

/** Gives a bar's three parts their pictures of the style at the level and repaints them;
    leaves them as they are for a style without pictures. */
void applyBarPictures (int style, int level, ResizableImageComponent& top, ResizableImageComponent& middle,
                       ResizableImageComponent& bottom);

/** The dark read-out behind a step's value text. */
ResizableImage readoutPicture();

/** The display's panel: the list-panel picture at levels 1 and 2, the frame at level 0. */
ResizableImage backgroundPicture (int level);

/** Where 32 equal steps lie in a display: the bounds less 1 pixel on every side, narrowed
    to a multiple of 32 pixels and centred. */
juce::Rectangle<int> stepsArea (juce::Rectangle<int> localBounds);

/** The grid behind a bar: 14 horizontal lines spread from the area's top down to its bottom
    and its left and right edges, in one dark colour. */
void paintGrid (juce::Graphics& g, juce::Rectangle<int> area);

inline const juce::Colour gridColour { 49, 49, 49 };
} // namespace StepDisplayParts
