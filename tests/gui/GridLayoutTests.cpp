// GridLayout: the pixel rectangles its cells get for given bounds, and how the variadic
// add() builds cells. Components need JUCE's GUI environment, hence the gui suite.
#include "UI/GridLayout.h"
#include "UI/LayoutHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

// One cell for layOut to add: its column, row and spans go straight to GridLayout::add, and a
// negative fraction means setPadding is never called for it.
struct CellSpec
{
    int column, row, columnSpan, rowSpan;
    float fraction;   // < 0: no padding
};

// A table row for the first test: cells are laid out in a grid of size grid over bounds, and
// expected holds one rectangle per entry of cells, in the same order.
struct LayoutCase
{
    const char* name;
    Rect bounds;
    GridLayout::Size grid;
    std::vector<CellSpec> cells;
    std::vector<Rect> expected;
};

// Joins the rectangles into one string, so a failing EXPECT_EQ prints every rectangle of a case
// side by side rather than just saying that two vectors differ.
juce::String describe (const std::vector<Rect>& rects)
{
    juce::StringArray parts;
    for (const auto& r : rects)
        parts.add (r.toString());
    return parts.joinIntoString (" | ");
}

// Builds a fresh layout and fresh components for one case, adds them in table order, lays them out
// once and reads back each component's bounds in that same order.
std::vector<Rect> layOut (const LayoutCase& c)
{
    // The components are held by unique_ptr, so each stays at one address while the vector grows,
    // and the layout's cells keep pointing at live objects through layoutComponents.
    std::vector<std::unique_ptr<juce::Component>> components;
    GridLayout layout (c.grid);
    for (const auto& spec : c.cells)
    {
        components.push_back (std::make_unique<juce::Component>());
        layout.add (*components.back(), spec.column, spec.row, spec.columnSpan, spec.rowSpan);
        // Padding is set straight after the add it belongs to, so each fraction follows its own
        // cell and no padding comes before the first add.
        if (spec.fraction >= 0.0f)
            layout.setPadding (spec.fraction);
    }

    layout.layoutComponents (c.bounds);

    std::vector<Rect> result;
    for (const auto& component : components)
        result.push_back (component->getBounds());
    return result;
}
} // namespace

TEST (GridLayout, CellsGetTheirBlocksInTheBounds)
{
    constexpr float none = -1.0f;
    // Columns fall on truncated multiples of the cell width: with 100 by 50 in 3 by 2, the lines
    // sit at 0, 33, 66 and 100, so the widths are 33, 33 and 34 and each row is 25 high. The
    // padded rows fit an inset of about half the fraction of one cell on each side: 0.4 of a 33.3
    // by 25 cell gives about 6.7 and 5 pixels, and 3.0 of a 20 by 20 cell gives 30, which leaves
    // nothing.
    const std::vector<LayoutCase> cases {
        { "three cells across the top", { 0, 0, 100, 50 }, { 3, 2 },
          { { 0, 0, 1, 1, none }, { 1, 0, 1, 1, none }, { 2, 0, 1, 1, none } },
          { { 0, 0, 33, 25 }, { 33, 0, 33, 25 }, { 66, 0, 34, 25 } } },
        { "padding measured on one whole cell, not the span", { 0, 0, 100, 50 }, { 3, 2 },
          { { 1, 0, 2, 1, 0.2f } },
          { { 36, 2, 61, 21 } } },
        { "whole grid padded", { 0, 0, 100, 50 }, { 3, 2 },
          { { 0, 0, 3, 2, 0.4f } },
          { { 6, 5, 88, 40 } } },
        { "offset bounds, uneven columns and rows", { 10, 20, 7, 3 }, { 3, 2 },
          { { 0, 0, 1, 1, none }, { 1, 0, 1, 1, none }, { 2, 0, 1, 1, none }, { 0, 1, 1, 1, none } },
          { { 10, 20, 2, 1 }, { 12, 20, 2, 1 }, { 14, 20, 3, 1 }, { 10, 21, 2, 2 } } },
        { "single-precision grid line falls one pixel short", { 0, 0, 13, 1 }, { 11, 1 },
          { { 10, 0, 1, 1, none } },
          { { 11, 0, 1, 1 } } },
        { "no columns: everything at the origin with no size", { 5, 7, 100, 50 }, { 0, 2 },
          { { 1, 1, 1, 1, 0.5f }, { 0, 0, 2, 2, none } },
          { { 5, 7, 0, 0 }, { 5, 7, 0, 0 } } },
        { "span past the grid runs outside the bounds", { 0, 0, 90, 30 }, { 3, 1 },
          { { 2, 0, 2, 1, none }, { -1, 0, 1, 1, none } },
          { { 60, 0, 60, 30 }, { -30, 0, 30, 30 } } },
        { "padding above 1 collapses the block", { 0, 0, 40, 40 }, { 2, 2 },
          { { 0, 0, 1, 1, 3.0f } },
          { { 30, 30, 0, 0 } } },
        { "overlapping blocks each get their own rectangle", { 0, 0, 60, 60 }, { 6, 6 },
          { { 0, 0, 4, 4, none }, { 2, 2, 4, 4, 0.5f } },
          { { 0, 0, 40, 40 }, { 22, 22, 36, 36 } } },
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the case name; comparing the joined strings shows all of a
        // case's rectangles at once.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (describe (layOut (c)), describe (c.expected));
    }
}

TEST (GridLayout, UnpaddedBlocksTileTheBoundsAtManySizes)
{
    // Neighbouring blocks share their grid line, so there is never a gap or an overlap,
    // and the last line ends on the far edge or one pixel before it.
    for (int columns = 1; columns <= 25; ++columns)
    {
        // The widths run from 0 to 294 in steps of 7, so zero-width bounds and widths that do not
        // divide evenly are both covered.
        for (int width = 0; width <= 300; width += 7)
        {
            // A non-zero origin checks that the grid lines are offset from the bounds and not from
            // 0.
            const Rect bounds { 13, 5, width, 10 };
            std::vector<std::unique_ptr<juce::Component>> components;
            GridLayout layout (columns, 1);
            for (int c = 0; c < columns; ++c)
            {
                components.push_back (std::make_unique<juce::Component>());
                layout.add (components.back().get(), c, 0, 1, 1);
            }
            layout.layoutComponents (bounds);

            SCOPED_TRACE (juce::String (columns) + " columns in width " + juce::String (width));
            EXPECT_EQ (components.front()->getX(), bounds.getX());
            // smallest starts at the widest any cell could be and largest at 0, so the loop below
            // narrows both to the real extremes.
            int smallest = width, largest = 0;
            for (std::size_t i = 0; i + 1 < components.size(); ++i)
                EXPECT_EQ (components[i]->getRight(), components[i + 1]->getX());
            for (const auto& component : components)
            {
                smallest = std::min (smallest, component->getWidth());
                largest = std::max (largest, component->getWidth());
            }
            // Widths may differ by one pixel at most: 100 across 3 columns gives 33, 33 and 34.
            EXPECT_LE (largest - smallest, 1);
            // The last edge may end one pixel before the bounds' right, as in the single-precision
            // case of the first test.
            EXPECT_GE (components.back()->getRight(), bounds.getRight() - 1);
            EXPECT_LE (components.back()->getRight(), bounds.getRight());
        }
    }
}

TEST (GridLayout, CellAndTotalSizeGiveEqualWholePixelCells)
{
    GridLayout empty;
    // A default layout, zero rows and negative columns all give an empty cell.
    EXPECT_EQ (empty.getCellSize ({ 0, 0, 100, 50 }), Rect());
    EXPECT_EQ (GridLayout (3, 0).getCellSize ({ 0, 0, 100, 50 }), Rect());
    EXPECT_EQ (GridLayout (-2, 3).getCellSize ({ 0, 0, 100, 50 }), Rect());
    // The cell size ignores the bounds' position: 100 / 3 truncates to 33 and 50 / 2 gives 25, at
    // the origin.
    EXPECT_EQ (GridLayout (3, 2).getCellSize ({ 40, 40, 100, 50 }), Rect (0, 0, 33, 25));

    // The sequence the step pages use: whole-pixel cells centred in the local bounds.
    const Rect local { 0, 0, 103, 50 };
    juce::Component a, b, c, d;
    GridLayout layout (4, 3);
    // One variadic call adds four cells, each given as a component and four numbers, with no
    // padding between them.
    layout.add (a, 0, 0, 1, 1, b, 1, 0, 1, 1, c, 2, 1, 1, 1, d, 3, 2, 1, 1);

    const auto cell = layout.getCellSize (local);
    const auto total = layout.getTotalSize (cell);
    // 103 / 4 truncates to 25 and 50 / 3 to 16; four 25-pixel columns and three 16-pixel rows make
    // 100 by 48.
    EXPECT_EQ (cell, Rect (0, 0, 25, 16));
    EXPECT_EQ (total, Rect (0, 0, 100, 48));

    const auto area = centreInRect (total.getWidth(), total.getHeight(), local);
    // 3 spare pixels across and 2 down are split, which puts the area at 1, 1.
    EXPECT_EQ (area, Rect (1, 1, 100, 48));
    layout.layoutComponents (area);
    EXPECT_EQ (a.getBounds(), Rect (1, 1, 25, 16));
    EXPECT_EQ (b.getBounds(), Rect (26, 1, 25, 16));
    EXPECT_EQ (c.getBounds(), Rect (51, 17, 25, 16));
    // Cells step by whole cells from the area's origin: d at column 3 and row 2 lands at 1 + 75
    // and 1 + 32.
    EXPECT_EQ (d.getBounds(), Rect (76, 33, 25, 16));
}

TEST (GridLayout, VariadicAddKeepsOrderAndGivesEachPaddingToTheCellBeforeIt)
{
    juce::Label header;
    juce::Slider first, second;
    juce::Component* third = &second;

    GridLayout layout (10, 5);
    // The variadic add takes references and pointers alike, and a padding as a double or a float
    // after any cell.
    auto& returned = layout.add (header, 0, 0, 10, 1, 0.4,
                                 &first, 0, 1, 2, 4,
                                 second, 2, 1, 2, 4, 0.2f,
                                 third, 4, 1, 1, 1);
    // add returns the layout itself, which lets the calls chain as they do further down.
    EXPECT_EQ (&returned, &layout);

    ASSERT_EQ (layout.cells.size(), 4u);
    const auto& c = layout.cells;

    EXPECT_EQ (c[0].component, &header);
    EXPECT_EQ (c[0].position, (GridLayout::Position { 0, 0 }));
    EXPECT_EQ (c[0].span, (GridLayout::Size { 10, 1 }));
    EXPECT_EQ (c[0].paddingMode, GridLayout::fractionPadding);
    EXPECT_FLOAT_EQ (c[0].paddingFraction, 0.4f);

    EXPECT_EQ (c[1].component, &first);
    EXPECT_EQ (c[1].position, (GridLayout::Position { 0, 1 }));
    EXPECT_EQ (c[1].span, (GridLayout::Size { 2, 4 }));
    EXPECT_EQ (c[1].paddingMode, GridLayout::noPadding);
    // A cell with no padding keeps its fraction and its pixel count at zero.
    EXPECT_EQ (c[1].paddingFraction, 0.0f);
    EXPECT_EQ (c[1].paddingPixels, 0);

    EXPECT_EQ (c[2].component, &second);
    EXPECT_EQ (c[2].position, (GridLayout::Position { 2, 1 }));
    EXPECT_EQ (c[2].paddingMode, GridLayout::fractionPadding);
    EXPECT_FLOAT_EQ (c[2].paddingFraction, 0.2f);

    // The same component may be placed twice; the last call wins when laid out.
    EXPECT_EQ (c[3].component, &second);
    EXPECT_EQ (c[3].paddingMode, GridLayout::noPadding);

    // Chained single adds and a trailing float pad only the last cell.
    GridLayout chained (2, 1);
    chained.add (header, 0, 0, 1, 1).add (first, 1, 0, 1, 1, 0.5f);
    ASSERT_EQ (chained.cells.size(), 2u);
    EXPECT_EQ (chained.cells[0].paddingMode, GridLayout::noPadding);
    EXPECT_EQ (chained.cells[1].paddingMode, GridLayout::fractionPadding);
}

TEST (GridLayout, CopiesShareComponentsAndPixelPaddingInsetsEverySide)
{
    juce::Component a, b;
    GridLayout original (2, 2);
    original.add (a, 0, 0, 1, 1);

    // Copying duplicates the cell list, so the later add leaves the original with one cell, but
    // the copied cells point at the same components.
    GridLayout copy = original;
    copy.add (b, 1, 1, 1, 1);
    EXPECT_EQ (original.cells.size(), 1u);
    ASSERT_EQ (copy.cells.size(), 2u);
    EXPECT_EQ (copy.cells[0].component, &a);

    GridLayout moved = std::move (copy);
    // Moving keeps the grid size and all of the cells.
    EXPECT_EQ (moved.size, (GridLayout::Size { 2, 2 }));
    ASSERT_EQ (moved.cells.size(), 2u);

    // Mode 1 is never produced by add(), but a cell record set to it is honoured.
    moved.cells[1].paddingMode = GridLayout::pixelPadding;
    moved.cells[1].paddingPixels = 3;
    moved.layoutComponents ({ 0, 0, 40, 40 });
    EXPECT_EQ (a.getBounds(), Rect (0, 0, 20, 20));
    // With 40 by 40 in a 2 by 2 grid each cell is 20 by 20; three pixels off every side of b's
    // cell at 20, 20 gives 23, 23 and 14 by 14, while a is unpadded.
    EXPECT_EQ (b.getBounds(), Rect (23, 23, 14, 14));
}
