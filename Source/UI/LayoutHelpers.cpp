/*
 * Integer rectangle arithmetic for resized(): placing one item in bounds, splitting bounds into
 * rows or columns by widths, weights, equal shares with gaps or scaled shares, slicing a strip off
 * an edge, trimming, scaling about the centre and fitting an aspect ratio. Every centring step
 * goes through centredStart, which halves in float and truncates toward zero. rowsScaled and
 * columnsScaled scale each share with scaleAroundCentre, and gridCells composes the two. No
 * function keeps state between calls.
 */
#include "UI/LayoutHelpers.h"

#include <algorithm>
#include <tuple>

namespace
{
constexpr float half = 2.0f;

// A cast truncates toward zero, so negative values move up: -2.5 becomes -2.
int truncated (float value) noexcept { return static_cast<int> (value); }

/** x + (span / 2), in float and truncated, as every centring step of these helpers does. */
int centredStart (int start, int span) noexcept
{
    // Example: start 10, span 5 gives 12.5, truncated to 12; for an item wider than the bounds,
    // start 0, span -5 gives -2.5, truncated to -2.
    return truncated (static_cast<float> (start) + static_cast<float> (span) / half);
}

int itemHeight (const std::optional<std::vector<int>>& heights, std::size_t index, int fallback)
{
    if (! heights.has_value())
        return fallback;

    // A list shorter than the widths is the caller's mistake; keep to the bounds' height
    // rather than reading past the end.
    jassert (index < heights->size());
    return index < heights->size() ? (*heights)[index] : fallback;
}

float sumOf (const std::vector<float>& weights) noexcept
{
    float sum = 0.0f;
    for (auto weight : weights)
        sum += weight;
    return sum;
}

/** Sizes of count equal parts of length less the gaps, and the remainder pixels that
    widen the first gaps. The parts are never negative. */
struct GapSplit
{
    int each = 0;
    int extra = 0;
};

GapSplit splitWithGaps (int length, int count, int gap) noexcept
{
    // count must be positive; both callers return early on 0. Gaps wider than the length clamp the
    // space to 0, so each and extra are 0. Example: length 101, 3 parts, gap 5: space 91, each 30,
    // extra 1.
    const int space = std::max (0, length - gap * (count - 1));
    const int each = space / count;
    return { each, space - each * count };
}
} // namespace

juce::Rectangle<int> placeInRect (int width, int height, juce::Rectangle<int> bounds, int alignment)
{
    const int left = bounds.getX();
    // The centre offsets halve the free space (bounds less item), so an item larger than the
    // bounds hangs out equally on both sides.
    const int centreX = centredStart (bounds.getX(), bounds.getWidth() - width);
    const int right = bounds.getX() + bounds.getWidth() - width;
    const int top = bounds.getY();
    const int centreY = centredStart (bounds.getY(), bounds.getHeight() - height);
    const int bottom = bounds.getY() + bounds.getHeight() - height;

    // Starting at top-left lets the default case keep that corner for unknown codes.
    int x = left, y = top;
    switch (alignment)
    {
        case RectAlignment::centre:       x = centreX; y = centreY; break;
        case RectAlignment::topLeft:      x = left;    y = top;     break;
        case RectAlignment::topCentre:    x = centreX; y = top;     break;
        case RectAlignment::topRight:     x = right;   y = top;     break;
        case RectAlignment::centreRight:  x = right;   y = centreY; break;
        case RectAlignment::bottomLeft:   x = left;    y = bottom;  break;
        case RectAlignment::bottomCentre: x = centreX; y = bottom;  break;
        case RectAlignment::bottomRight:  x = right;   y = bottom;  break;
        case RectAlignment::centreLeft:   x = left;    y = centreY; break;
        default: break;
    }

    return { x, y, width, height };
}

juce::Rectangle<int> centreInRect (int width, int height, juce::Rectangle<int> bounds)
{
    return placeInRect (width, height, bounds, RectAlignment::centre);
}

RectangleList spreadWidths (juce::Rectangle<int> bounds, const std::vector<int>& widths, bool centred,
                            const std::optional<std::vector<int>>& heights)
{
    RectangleList result;
    if (widths.empty())
        return result;

    // freeWidth goes negative when the widths exceed the bounds; the gaps are then negative and
    // the items overlap.
    const int count = static_cast<int> (widths.size());
    int freeWidth = bounds.getWidth();
    for (auto width : widths)
        freeWidth -= width;

    int gap = 0;
    int x = bounds.getX();

    if (centred)
    {
        // The free width is cut into count equal shares and the first item starts half a share in.
        // Example: x 0, width 100, widths 20 and 20: free 60, gap 30, items at 15 and 65, leaving
        // 15 on the right.
        gap = freeWidth / count;
        x = centredStart (bounds.getX(), gap);
    }
    else if (count > 1)
    {
        // The free width is cut into count - 1 gaps. Example: width 100, widths 20, 20, 20: free
        // 40, gap 20, items at 0, 40 and 80, the last ending at the right edge.
        gap = freeWidth / (count - 1);
    }
    // A single item that is not centred stays at the left edge.

    result.reserve (widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        // All items share the bounds' top; each height comes from heights when given, else the
        // bounds' height.
        result.emplace_back (x, bounds.getY(), widths[i], itemHeight (heights, i, bounds.getHeight()));
        x += widths[i] + gap;
    }
    return result;
}

RectangleList columnsByWidths (const std::vector<int>& widths, juce::Rectangle<int> bounds,
                               const std::optional<std::vector<int>>& heights)
{
    RectangleList result;
    result.reserve (widths.size());

    int x = bounds.getX();
    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        result.emplace_back (x, bounds.getY(), widths[i], itemHeight (heights, i, bounds.getHeight()));
        x += widths[i];
    }
    return result;
}

RectangleList rowsByWeights (const std::vector<float>& weights, juce::Rectangle<int> bounds, int gap)
{
    RectangleList result;
    if (weights.empty())
        return result;

    const float sum = sumOf (weights);
    jassert (sum > 0.0f);
    // With gaps larger than the height, available is negative and so are the row heights. Example:
    // height 100, weights 1 and 2, gap 0: rows 33 and 66 high, one pixel left below.
    const int available = bounds.getHeight() - gap * (static_cast<int> (weights.size()) - 1);

    int y = bounds.getY();
    for (auto weight : weights)
    {
        const int height = truncated (static_cast<float> (available) * (weight / sum));
        result.emplace_back (bounds.getX(), y, bounds.getWidth(), height);
        y += height + gap;
    }
    return result;
}

RectangleList columnsByWeights (const std::vector<float>& weights, juce::Rectangle<int> bounds, int gap)
{
    RectangleList result;
    if (weights.empty())
        return result;

    const float sum = sumOf (weights);
    jassert (sum > 0.0f);
    // Same arithmetic as rowsByWeights, with widths and x.
    const int available = bounds.getWidth() - gap * (static_cast<int> (weights.size()) - 1);

    int x = bounds.getX();
    for (auto weight : weights)
    {
        const int width = truncated (static_cast<float> (available) * (weight / sum));
        result.emplace_back (x, bounds.getY(), width, bounds.getHeight());
        x += width + gap;
    }
    return result;
}

RectangleList rowsWithGap (juce::Rectangle<int> bounds, std::size_t count, int gap)
{
    RectangleList result;
    if (count == 0)
        return result;

    const int parts = static_cast<int> (count);
    const auto split = splitWithGaps (bounds.getHeight(), parts, gap);

    result.reserve (count);
    int y = bounds.getY();
    for (int i = 0; i < parts; ++i)
    {
        result.emplace_back (bounds.getX(), y, bounds.getWidth(), split.each);
        // The first split.extra steps carry one more pixel. Example: height 101, 3 rows, gap 5:
        // each 30, extra 1, rows at y 0, 36 and 71, the last ending at 101.
        y += split.each + gap + (i < split.extra ? 1 : 0);
    }
    return result;
}

RectangleList columnsWithGap (juce::Rectangle<int> bounds, std::size_t count, int gap)
{
    RectangleList result;
    if (count == 0)
        return result;

    const int parts = static_cast<int> (count);
    const auto split = splitWithGaps (bounds.getWidth(), parts, gap);

    result.reserve (count);
    int x = bounds.getX();
    for (int i = 0; i < parts; ++i)
    {
        result.emplace_back (x, bounds.getY(), split.each, bounds.getHeight());
        // Same stepping as rowsWithGap, along x.
        x += split.each + gap + (i < split.extra ? 1 : 0);
    }
    return result;
}

RectangleList rowsScaled (juce::Rectangle<int> bounds, std::size_t count, float scale)
{
    RectangleList result;
    if (count == 0)
        return result;

    const int parts = static_cast<int> (count);
    // Integer division drops the remainder: height 10 in 3 rows gives 3 each, the last pixel left
    // empty.
    const int each = bounds.getHeight() / parts;

    result.reserve (count);
    for (int i = 0; i < parts; ++i)
    {
        const juce::Rectangle<int> row (bounds.getX(), bounds.getY() + i * each, bounds.getWidth(), each);
        // Width factor 1 keeps the full row width; only the height is scaled.
        result.push_back (scaleAroundCentre (row, 1.0f, scale));
    }
    return result;
}

RectangleList columnsScaled (juce::Rectangle<int> bounds, std::size_t count, float scale)
{
    RectangleList result;
    if (count == 0)
        return result;

    const int parts = static_cast<int> (count);
    const int each = bounds.getWidth() / parts;
    // Unlike rowsScaled, the remainder widens the first columns by a pixel each: width 10 in 3
    // columns gives 4, 3 and 3.
    const int extra = bounds.getWidth() - parts * each;

    result.reserve (count);
    int x = bounds.getX();
    for (int i = 0; i < parts; ++i)
    {
        const int width = each + (i < extra ? 1 : 0);
        result.push_back (scaleAroundCentre ({ x, bounds.getY(), width, bounds.getHeight() }, scale, 1.0f));
        x += width;
    }
    return result;
}

RectangleList gridCells (juce::Rectangle<int> bounds, std::size_t rowCount, std::size_t columnCount,
                         float columnScale, float rowScale)
{
    RectangleList result;
    // Rows are scaled before they are cut, so each cell is a scaled column of an already scaled
    // row.
    for (const auto& row : rowsScaled (bounds, rowCount, rowScale))
        for (const auto& cell : columnsScaled (row, columnCount, columnScale))
            result.push_back (cell);
    return result;
}

RectanglePair sliceTop (int height, juce::Rectangle<int> bounds, int gap)
{
    const auto [x, y, w, h] = std::tuple (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    // The rest gets a negative height when height plus gap exceeds the bounds; nothing clamps it.
    return { { x, y, w, height }, { x, y + height + gap, w, h - height - gap } };
}

RectanglePair sliceBottom (int height, juce::Rectangle<int> bounds, int gap)
{
    const auto [x, y, w, h] = std::tuple (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    // The rest stops one gap above the strip. Example: h 100, height 20, gap 4: the rest is 76
    // high, the strip starts 80 below the top.
    return { { x, y, w, h - height - gap }, { x, y + h - height, w, height } };
}

RectanglePair sliceLeft (int width, juce::Rectangle<int> bounds, int gap)
{
    const auto [x, y, w, h] = std::tuple (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    return { { x, y, width, h }, { x + width + gap, y, w - width - gap, h } };
}

RectanglePair sliceRight (int width, juce::Rectangle<int> bounds, int gap)
{
    const auto [x, y, w, h] = std::tuple (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    // The rest stops one gap left of the strip, which ends on the right edge.
    return { { x, y, w - width - gap, h }, { x + w - width, y, width, h } };
}

juce::Rectangle<int> trimRectangle (juce::Rectangle<int> rectangle, int top, int bottom, int left, int right)
{
    // Margins larger than the rectangle give a negative width or height.
    return { rectangle.getX() + left, rectangle.getY() + top,
             rectangle.getWidth() - left - right, rectangle.getHeight() - top - bottom };
}

juce::Rectangle<int> trimRectangle (juce::Rectangle<int> rectangle, int margin)
{
    return trimRectangle (rectangle, margin, margin, margin, margin);
}

juce::Rectangle<int> scaleAroundCentre (juce::Rectangle<int> rectangle, float widthFactor, float heightFactor)
{
    const int width = truncated (static_cast<float> (rectangle.getWidth()) * widthFactor);
    const int height = truncated (static_cast<float> (rectangle.getHeight()) * heightFactor);
    // Example: x 0, width 101, factor 0.5: width 50, x = truncated (0 + 51 / 2) = 25.
    return { centredStart (rectangle.getX(), rectangle.getWidth() - width),
             centredStart (rectangle.getY(), rectangle.getHeight() - height),
             width, height };
}

juce::Rectangle<int> scaleAroundCentreAtLeast (juce::Rectangle<int> rectangle, float factor, juce::Point<int> least)
{
    const auto preferred = scaleAroundCentre (rectangle, factor, factor);
    // Each side is raised to least but capped at the original side. Example: width 40, factor 0.5,
    // least.x 30 gives 30; width 20 with least.x 30 stays 20. Centring uses JUCE's
    // withSizeKeepingCentre rather than centredStart.
    const int width = juce::jmin (rectangle.getWidth(), juce::jmax (preferred.getWidth(), least.x));
    const int height = juce::jmin (rectangle.getHeight(), juce::jmax (preferred.getHeight(), least.y));
    return rectangle.withSizeKeepingCentre (width, height);
}

juce::Rectangle<int> fitRectangleToAspectRatio (float ratio, juce::Rectangle<int> bounds)
{
    const float boundsRatio = static_cast<float> (bounds.getWidth()) / static_cast<float> (bounds.getHeight());

    int width = bounds.getWidth();
    int height = bounds.getHeight();
    // Wider than the ratio keeps the height and narrows the width; otherwise the width is kept and
    // the height shrinks. Example: 200x100 with ratio 1: boundsRatio 2, width becomes 100.
    if (boundsRatio > ratio)
        width = truncated (static_cast<float> (bounds.getHeight()) * ratio);
    else
        height = truncated (static_cast<float> (bounds.getWidth()) / ratio);

    const int centreX = centredStart (bounds.getX(), bounds.getWidth());
    const int centreY = centredStart (bounds.getY(), bounds.getHeight());
    // The bounds' centre comes from centredStart and the halves from integer division: 200x100 at
    // 0,0 gives centre 100,50 and the square 50,0,100,100.
    return { centreX - width / 2, centreY - height / 2, width, height };
}

juce::Rectangle<int> centredSquare (juce::Rectangle<int> bounds)
{
    return fitRectangleToAspectRatio (1.0f, bounds);
}
