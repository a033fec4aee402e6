#pragma once

// Free functions that cut integer rectangles into pieces for resized(). Pure functions,
// safe on any thread; applyBoundsToComponents is message-thread only.
//
// Proportions are computed in single-precision float and truncated toward zero, so the
// results are the same pixels everywhere. Nothing is clipped to the input rectangle and
// nothing is validated beyond what keeps a call from dividing by zero.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

using RectangleList = std::vector<juce::Rectangle<int>>;
using RectanglePair = std::pair<juce::Rectangle<int>, juce::Rectangle<int>>;

/** Alignment codes of placeInRect. Codes outside 0-8 place like topLeft. */
struct RectAlignment
{
    enum : int
    {
        centre       = 0,
        topLeft      = 1,
        topCentre    = 2,
        topRight     = 3,
        centreRight  = 4,
        bottomLeft   = 5,
        bottomCentre = 6,
        bottomRight  = 7,
        centreLeft   = 8
    };
};

/** A width x height rectangle placed in bounds by an alignment code. An item larger than
    the bounds gets offsets outside them. */
juce::Rectangle<int> placeInRect (int width, int height, juce::Rectangle<int> bounds, int alignment);

/** placeInRect with RectAlignment::centre. */
juce::Rectangle<int> centreInRect (int width, int height, juce::Rectangle<int> bounds);

/** One rectangle per width, top-aligned in bounds with equal integer gaps between them.
    Not centred: the first touches the left edge and the remainder of the gap division
    stays at the right; a single width sits at the left edge. Centred: each item sits in
    the middle of an equal share of the width. Heights default to the bounds' height.
    An empty width list gives an empty list. */
RectangleList spreadWidths (juce::Rectangle<int> bounds, const std::vector<int>& widths, bool centred,
                            const std::optional<std::vector<int>>& heights = std::nullopt);

/** Consecutive columns of the given widths from the left edge, without gaps or stretching. */
RectangleList columnsByWidths (const std::vector<int>& widths, juce::Rectangle<int> bounds,
                               const std::optional<std::vector<int>>& heights = std::nullopt);

/** Rows whose heights are the truncated weighted shares of the height less the gaps; the
    pixels lost to truncation stay below the last row. The weights must have a positive sum. */
RectangleList rowsByWeights (const std::vector<float>& weights, juce::Rectangle<int> bounds, int gap);

/** columnsByWeights is rowsByWeights along x. */
RectangleList columnsByWeights (const std::vector<float>& weights, juce::Rectangle<int> bounds, int gap);

/** count rows of equal height; the first (remainder) gaps are one pixel wider so the last
    row ends on the bottom edge. When the gaps alone exceed the height, every row is 0 high
    and the rows keep their gaps. A count of 0 gives an empty list. */
RectangleList rowsWithGap (juce::Rectangle<int> bounds, std::size_t count, int gap);

/** rowsWithGap along x. */
RectangleList columnsWithGap (juce::Rectangle<int> bounds, std::size_t count, int gap);

/** count rows of height / count pixels, each scaled vertically about its centre; the
    remainder stays empty at the bottom. A count of 0 gives an empty list. */
RectangleList rowsScaled (juce::Rectangle<int> bounds, std::size_t count, float scale);

/** count columns sharing the width (the first ones one pixel wider), each scaled
    horizontally about its centre. A count of 0 gives an empty list. */
RectangleList columnsScaled (juce::Rectangle<int> bounds, std::size_t count, float scale);

/** rowsScaled into rowCount rows, then columnsScaled of each row into columnCount cells;
    cells row by row, left to right. Note the scale order: columns first, then rows. */
RectangleList gridCells (juce::Rectangle<int> bounds, std::size_t rowCount, std::size_t columnCount,
                         float columnScale, float rowScale);

/** (top strip of the height, the rest below the gap) */
RectanglePair sliceTop (int height, juce::Rectangle<int> bounds, int gap);
/** (the rest above the gap, bottom strip of the height) */
RectanglePair sliceBottom (int height, juce::Rectangle<int> bounds, int gap);
/** (left strip of the width, the rest right of the gap) */
RectanglePair sliceLeft (int width, juce::Rectangle<int> bounds, int gap);
/** (the rest left of the gap, right strip of the width) */
RectanglePair sliceRight (int width, juce::Rectangle<int> bounds, int gap);

/** The rectangle less these margins. */
juce::Rectangle<int> trimRectangle (juce::Rectangle<int> rectangle, int top, int bottom, int left, int right);
/** The rectangle less the same margin on all four sides. */
juce::Rectangle<int> trimRectangle (juce::Rectangle<int> rectangle, int margin);

/** The rectangle scaled per axis about its centre. */
juce::Rectangle<int> scaleAroundCentre (juce::Rectangle<int> rectangle, float widthFactor, float heightFactor);

/** The rectangle scaled about its centre by the factor each way, but no smaller than `least`
    where the rectangle has the room (a lamp that must still hold its name). */
juce::Rectangle<int> scaleAroundCentreAtLeast (juce::Rectangle<int> rectangle, float factor, juce::Point<int> least);

/** The largest rectangle of this width / height ratio centred in bounds. */
juce::Rectangle<int> fitRectangleToAspectRatio (float ratio, juce::Rectangle<int> bounds);

/** fitRectangleToAspectRatio with ratio 1. */
juce::Rectangle<int> centredSquare (juce::Rectangle<int> bounds);

/** Component i gets rectangle i, for as many as both lists hold; the surplus of the longer
    list is ignored. Works for lists of plain or shared pointers to any component type. */
template <typename ComponentPointer>
void applyBoundsToComponents (const RectangleList& rectangles, const std::vector<ComponentPointer>& components)
{
    for (std::size_t i = 0; i < rectangles.size() && i < components.size(); ++i)
    {
        jassert (components[i] != nullptr);
        components[i]->setBounds (rectangles[i]);
    }
}
