// The rectangle helpers: exact pixels for given inputs, including the single-precision
// truncation the layouts rely on and the degenerate counts that must not divide by zero.
#include "UI/LayoutHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace layout_helpers_tests
{
namespace
{
using Rect = juce::Rectangle<int>;

// Joins each rectangle's text into one string, so a failing comparison prints both lists whole,
// and lists of different lengths can never compare equal; an empty list reads "[]".
juce::String describe (const RectangleList& rects)
{
    juce::StringArray parts;
    for (const auto& r : rects)
        parts.add (r.toString());
    return "[" + parts.joinIntoString (" | ") + "]";
}

// One named comparison; actual is computed when the case list is built, before any check runs.
struct ListCase
{
    const char* name;
    RectangleList actual;
    RectangleList expected;
};

// Uses EXPECT rather than ASSERT, so every case is checked even after one fails, and SCOPED_TRACE
// puts the case's name on each failure.
void expectAll (const std::vector<ListCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (describe (c.actual), describe (c.expected));
    }
}
} // namespace

// For bounds (10, 20, 100, 50) and a 30 x 10 item: centred x is 10 + (100 − 30) / 2 = 45, right x
// is 10 + 100 − 30 = 80, bottom y is 20 + 50 − 10 = 60; codes -1 and 9 are expected to land
// top-left, as topLeft does.
TEST (LayoutHelpers, PlaceInRectByEveryAlignmentCode)
{
    const Rect bounds { 10, 20, 100, 50 };
    const std::vector<std::pair<int, Rect>> cases {
        { RectAlignment::centre,       { 45, 40, 30, 10 } },
        { RectAlignment::topLeft,      { 10, 20, 30, 10 } },
        { RectAlignment::topCentre,    { 45, 20, 30, 10 } },
        { RectAlignment::topRight,     { 80, 20, 30, 10 } },
        { RectAlignment::centreRight,  { 80, 40, 30, 10 } },
        { RectAlignment::bottomLeft,   { 10, 60, 30, 10 } },
        { RectAlignment::bottomCentre, { 45, 60, 30, 10 } },
        { RectAlignment::bottomRight,  { 80, 60, 30, 10 } },
        { RectAlignment::centreLeft,   { 10, 40, 30, 10 } },
        { -1,                          { 10, 20, 30, 10 } },
        { 9,                           { 10, 20, 30, 10 } },
    };
    // The code is streamed into each failure so it shows which alignment went wrong.
    for (const auto& [code, expected] : cases)
        EXPECT_EQ (placeInRect (30, 10, bounds, code), expected) << "code " << code;

    // Centring truncates toward zero, also for an item larger than the bounds.
    EXPECT_EQ (centreInRect (10, 10, { 10, 0, 7, 7 }), Rect (8, -1, 10, 10));
    // The item is placed at the bounds' centre less half its size, truncated: 3.5 − 1 = 2.5 gives
    // 2; above, x is 13.5 − 5 = 8.5, giving 8, and y is 3.5 − 5 = −1.5, giving −1.
    EXPECT_EQ (centreInRect (2, 2, { 0, 0, 7, 7 }), Rect (2, 2, 2, 2));
}

// Spread: a width of 100 less 60 of items leaves 40 for two gaps, so items start at 0, 40 and 80.
// Centred: each third of 33.33 holds one item, and 33.33 + 16.67 − 10 comes out in floats just
// under 40, so it truncates to 39. At a width of 101, the 71 spare pixels give gaps of 35, and
// pixel 100 stays empty.
TEST (LayoutHelpers, SpreadAndColumnsByWidths)
{
    expectAll ({
        { "spread, gaps between", spreadWidths ({ 0, 0, 100, 20 }, { 20, 20, 20 }, false),
          { { 0, 0, 20, 20 }, { 40, 0, 20, 20 }, { 80, 0, 20, 20 } } },
        { "spread, centred in equal shares", spreadWidths ({ 0, 0, 100, 20 }, { 20, 20, 20 }, true),
          { { 6, 0, 20, 20 }, { 39, 0, 20, 20 }, { 72, 0, 20, 20 } } },
        { "spread, centred from an offset", spreadWidths ({ 7, 3, 100, 20 }, { 20, 20, 20 }, true),
          { { 13, 3, 20, 20 }, { 46, 3, 20, 20 }, { 79, 3, 20, 20 } } },
        { "spread, remainder stays at the right", spreadWidths ({ 0, 0, 101, 10 }, { 10, 10, 10 }, false),
          { { 0, 0, 10, 10 }, { 45, 0, 10, 10 }, { 90, 0, 10, 10 } } },
        { "spread, own heights, top-aligned", spreadWidths ({ 0, 5, 100, 20 }, { 10, 20 }, false, std::vector<int> { 3, 4 }),
          { { 0, 5, 10, 3 }, { 80, 5, 20, 4 } } },
        { "spread, too wide overlaps", spreadWidths ({ 0, 0, 50, 10 }, { 40, 40 }, false),
          { { 0, 0, 40, 10 }, { 10, 0, 40, 10 } } },
        { "spread, one width at the left edge", spreadWidths ({ 4, 0, 100, 20 }, { 30 }, false),
          { { 4, 0, 30, 20 } } },
        { "spread, one width centred", spreadWidths ({ 4, 0, 100, 20 }, { 30 }, true),
          { { 39, 0, 30, 20 } } },
        { "spread, no widths", spreadWidths ({ 0, 0, 100, 20 }, {}, false), {} },
        { "spread, no widths centred", spreadWidths ({ 0, 0, 100, 20 }, {}, true), {} },
        { "columns by widths", columnsByWidths ({ 10, 20, 5 }, { 3, 4, 100, 30 }),
          { { 3, 4, 10, 30 }, { 13, 4, 20, 30 }, { 33, 4, 5, 30 } } },
        { "columns by widths and heights", columnsByWidths ({ 10, 20 }, { 3, 4, 100, 30 }, std::vector<int> { 1, 2 }),
          { { 3, 4, 10, 1 }, { 13, 4, 20, 2 } } },
        { "columns by no widths", columnsByWidths ({}, { 3, 4, 100, 30 }), {} },
    });
}

// Rows 2:1 with a gap of 10: 90 − 10 = 80 to share, 53.33 → 53 and 26.67 → 26, so the second row
// starts at 53 + 10 = 63. Columns 1:3: 104 − 4 = 100 gives 25 and 75, the second at 5 + 25 + 4 =
// 34.
TEST (LayoutHelpers, RowsAndColumnsByWeights)
{
    expectAll ({
        { "rows 2:1 with gap", rowsByWeights ({ 2.0f, 1.0f }, { 0, 0, 10, 90 }, 10),
          { { 0, 0, 10, 53 }, { 0, 63, 10, 26 } } },
        { "rows equal, lost pixel below", rowsByWeights ({ 1.0f, 1.0f, 1.0f }, { 2, 5, 10, 100 }, 0),
          { { 2, 5, 10, 33 }, { 2, 38, 10, 33 }, { 2, 71, 10, 33 } } },
        { "columns equal, pixel 99 empty", columnsByWeights ({ 1.0f, 1.0f, 1.0f }, { 0, 0, 100, 10 }, 0),
          { { 0, 0, 33, 10 }, { 33, 0, 33, 10 }, { 66, 0, 33, 10 } } },
        { "columns 1:3 with gap", columnsByWeights ({ 1.0f, 3.0f }, { 5, 0, 104, 10 }, 4),
          { { 5, 0, 25, 10 }, { 34, 0, 75, 10 } } },
        { "rows by no weights", rowsByWeights ({}, { 0, 0, 10, 90 }, 10), {} },
        { "columns by no weights", columnsByWeights ({}, { 0, 0, 10, 90 }, 10), {} },
    });
}

// (100 − 2 × 5) / 3 = 30 per column. At 101 the one spare pixel goes to the first gap (36, 71); at
// 102 each gap takes one (36, 72). A size below zero (8 − 10) is held at 0, and the parts are
// still spaced 5 apart.
TEST (LayoutHelpers, EqualRowsAndColumnsWithGaps)
{
    expectAll ({
        { "columns, exact", columnsWithGap ({ 0, 0, 100, 20 }, 3, 5),
          { { 0, 0, 30, 20 }, { 35, 0, 30, 20 }, { 70, 0, 30, 20 } } },
        { "columns, one spare pixel widens the first gap", columnsWithGap ({ 0, 0, 101, 20 }, 3, 5),
          { { 0, 0, 30, 20 }, { 36, 0, 30, 20 }, { 71, 0, 30, 20 } } },
        { "columns, two spare pixels", columnsWithGap ({ 0, 0, 102, 20 }, 3, 5),
          { { 0, 0, 30, 20 }, { 36, 0, 30, 20 }, { 72, 0, 30, 20 } } },
        { "rows, offset", rowsWithGap ({ 1, 10, 20, 102 }, 3, 5),
          { { 1, 10, 20, 30 }, { 1, 46, 20, 30 }, { 1, 82, 20, 30 } } },
        { "rows, one row fills", rowsWithGap ({ 1, 10, 20, 102 }, 1, 5), { { 1, 10, 20, 102 } } },
        // Gaps wider than the rectangle leave parts of no size, still spaced by the gaps.
        { "columns, gaps exceed the width", columnsWithGap ({ 0, 0, 8, 10 }, 3, 5),
          { { 0, 0, 0, 10 }, { 5, 0, 0, 10 }, { 10, 0, 0, 10 } } },
        { "rows, gaps exceed the height", rowsWithGap ({ 0, 0, 10, 3 }, 2, 5),
          { { 0, 0, 10, 0 }, { 0, 5, 10, 0 } } },
        { "rows, count 0", rowsWithGap ({ 0, 0, 10, 90 }, 0, 5), {} },
        { "columns, count 0", columnsWithGap ({ 0, 0, 10, 90 }, 0, 5), {} },
    });
}

// Columns: 10 / 3 leaves a remainder of 1, which the first column takes (4, 3, 3); rows leave it
// below. At scale 0.5, a width of 3 becomes 1.5, truncated to 1, and is centred in its share: 4 +
// (3 − 1) / 2 = 5.
TEST (LayoutHelpers, ScaledRowsColumnsAndGridCells)
{
    // gridCells here takes 2 rows and 3 columns, then the column scale 1.0 and the row scale 0.5;
    // cells come row by row, each row 5 high, scaled to 2 and set at offset 1 (y 1 and 6).
    expectAll ({
        { "columns share the remainder", columnsScaled ({ 0, 0, 10, 5 }, 3, 1.0f),
          { { 0, 0, 4, 5 }, { 4, 0, 3, 5 }, { 7, 0, 3, 5 } } },
        { "columns at half width", columnsScaled ({ 0, 0, 10, 5 }, 3, 0.5f),
          { { 1, 0, 2, 5 }, { 5, 0, 1, 5 }, { 8, 0, 1, 5 } } },
        { "rows leave the remainder empty", rowsScaled ({ 0, 0, 5, 10 }, 3, 1.0f),
          { { 0, 0, 5, 3 }, { 0, 3, 5, 3 }, { 0, 6, 5, 3 } } },
        { "rows at half height", rowsScaled ({ 0, 0, 5, 10 }, 3, 0.5f),
          { { 0, 1, 5, 1 }, { 0, 4, 5, 1 }, { 0, 7, 5, 1 } } },
        { "grid: column scale first, then row scale", gridCells ({ 0, 0, 10, 10 }, 2, 3, 1.0f, 0.5f),
          { { 0, 1, 4, 2 }, { 4, 1, 3, 2 }, { 7, 1, 3, 2 }, { 0, 6, 4, 2 }, { 4, 6, 3, 2 }, { 7, 6, 3, 2 } } },
        { "rows, count 0", rowsScaled ({ 0, 0, 5, 10 }, 0, 1.0f), {} },
        { "columns, count 0", columnsScaled ({ 0, 0, 5, 10 }, 0, 1.0f), {} },
        { "grid, no rows", gridCells ({ 0, 0, 10, 10 }, 0, 3, 1.0f, 1.0f), {} },
        { "grid, no columns", gridCells ({ 0, 0, 10, 10 }, 2, 0, 1.0f, 1.0f), {} },
    });
}

TEST (LayoutHelpers, SlicesAndTrims)
{
    // Turns a slice's two halves into a list, slice first, so expectAll can compare them.
    const auto pair = [] (const RectanglePair& p) { return RectangleList { p.first, p.second }; };
    // sliceTop 20 with a gap of 5 leaves y 25 and height 100 − 20 − 5 = 75; sliceRight 30 with a
    // gap of 4 leaves a width of 66 before x 70. The four trims are expected in the order top,
    // bottom, left, right: x + 3, y + 1, a width of 100 − 7 and a height of 50 − 3.
    expectAll ({
        { "top", pair (sliceTop (20, { 0, 0, 100, 100 }, 5)), { { 0, 0, 100, 20 }, { 0, 25, 100, 75 } } },
        { "bottom", pair (sliceBottom (20, { 5, 5, 50, 100 }, 5)), { { 5, 5, 50, 75 }, { 5, 85, 50, 20 } } },
        { "left", pair (sliceLeft (10, { 5, 5, 50, 100 }, 2)), { { 5, 5, 10, 100 }, { 17, 5, 38, 100 } } },
        { "right", pair (sliceRight (30, { 0, 0, 100, 10 }, 4)), { { 0, 0, 66, 10 }, { 70, 0, 30, 10 } } },
        { "trim each side", { trimRectangle ({ 10, 10, 100, 50 }, 1, 2, 3, 4) }, { { 13, 11, 93, 47 } } },
        { "trim all sides", { trimRectangle ({ 10, 10, 100, 50 }, 5) }, { { 15, 15, 90, 40 } } },
        { "trim past the middle is not clipped", { trimRectangle ({ 0, 0, 4, 4 }, 3) }, { { 3, 3, -2, -2 } } },
    });
}

TEST (LayoutHelpers, ScalingAndAspectFitting)
{
    // The size is scaled about the centre: 100 x 50 at 0.5 x 0.8 becomes 50 x 40 about (60, 35),
    // at (35, 15). 1.5 x 10 = 15 wide about x 5 gives 5 − 7.5 = −2.5, truncated to −2. In a 50 x
    // 101 area, a square's y of 25.5 truncates to 25.
    expectAll ({
        { "scale down", { scaleAroundCentre ({ 10, 10, 100, 50 }, 0.5f, 0.8f) }, { { 35, 15, 50, 40 } } },
        { "scale up truncates toward zero", { scaleAroundCentre ({ 0, 0, 10, 10 }, 1.5f, 1.0f) }, { { -2, 0, 15, 10 } } },
        { "square in a wide area", { fitRectangleToAspectRatio (1.0f, { 0, 0, 100, 50 }) }, { { 25, 0, 50, 50 } } },
        { "2:1 in a square", { fitRectangleToAspectRatio (2.0f, { 0, 0, 100, 100 }) }, { { 0, 25, 100, 50 } } },
        { "square in a tall odd area", { fitRectangleToAspectRatio (1.0f, { 0, 0, 50, 101 }) }, { { 0, 25, 50, 50 } } },
        { "centred square", { centredSquare ({ 10, 10, 30, 20 }) }, { { 15, 10, 20, 20 } } },
    });
}

TEST (LayoutHelpers, ApplyBoundsStopsAtTheShorterList)
{
    // Default-constructed components start with empty bounds, which the check on c relies on.
    juce::Component a, b, c;
    const RectangleList three { { 1, 1, 1, 1 }, { 2, 2, 2, 2 }, { 3, 3, 3, 3 } };

    applyBoundsToComponents (three, std::vector<juce::Component*> { &a, &b });
    EXPECT_EQ (a.getBounds(), Rect (1, 1, 1, 1));
    EXPECT_EQ (b.getBounds(), Rect (2, 2, 2, 2));

    // Only the first pair is set: b keeps the bounds from the call before, and c keeps its empty
    // bounds.
    applyBoundsToComponents ({ { 4, 4, 4, 4 } }, std::vector<juce::Component*> { &a, &b, &c });
    EXPECT_EQ (a.getBounds(), Rect (4, 4, 4, 4));
    EXPECT_EQ (b.getBounds(), Rect (2, 2, 2, 2));
    EXPECT_EQ (c.getBounds(), Rect());

    // The same helper takes a vector of shared pointers as well as one of raw pointers.
    const std::vector<std::shared_ptr<juce::Label>> shared { std::make_shared<juce::Label>(), std::make_shared<juce::Label>() };
    applyBoundsToComponents (three, shared);
    EXPECT_EQ (shared[1]->getBounds(), Rect (2, 2, 2, 2));
}
} // namespace layout_helpers_tests
