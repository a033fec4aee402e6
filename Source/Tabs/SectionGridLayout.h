#pragma once

// The overview's section placement: one unit cell of a fixed width-to-height ratio for all
// sections, the sections packed in their order into rows of a grid of such cells, and the
// grid that gives the largest cell placed in the middle of the area.
// Because every grid's cell has the same shape, cells of different grids are ordered by
// size alone: a larger area gives every grid a cell at least as large, so the best of them
// is at least as large both ways too, and no section ever shrinks as its area grows.
// Message thread only (applying sets component bounds); the search itself is pure.

#include "Models/OptionalResult.h"
#include "UI/SizedLODComponent.h"

#include <optional>
#include <vector>

using SectionList = std::vector<SizedLODComponent*>;

/** Sections packed into the rows of one grid, with the grid's cell in pixels. */
struct SectionGridPacking
{
    struct Row
    {
        std::vector<SizedLODComponent*> sections;
        int widthInCells = 0;
        int heightInCells = 0;
    };

    GridLayout::Size gridSize;
    std::vector<Row> rows;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
};

/** Packs the sections in order into rows of the grid; fails with the index of the first
    section that does not fit (as text). */
OptionalResult<SectionGridPacking> packSectionsIntoRows (const SectionList& sections, GridLayout::Size grid);

/** 1 - (cells the sections cover) / (cells of the grid); 1 for a grid without cells. */
float packingWaste (const SectionGridPacking& packing);

/** The shape of the sections' unit cell: aspect (width over height) times its height wide,
    yet a small cell at least smallAspect times its height up to smallWidth pixels (the same
    widths as a cell smallWidth / aspect high), so that small windows keep their texts'
    width. Widths never fall as heights rise, so cells of this shape are ordered by size. */
struct SectionCellShape
{
    SectionCellShape (float cellAspect) noexcept : aspect (cellAspect), smallAspect (cellAspect) {} // NOLINT: a plain aspect is a shape
    SectionCellShape (float cellAspect, float smallCellAspect, float smallCellWidth) noexcept
        : aspect (cellAspect), smallAspect (smallCellAspect), smallWidth (smallCellWidth)
    {
    }

    float widthFor (float height) const noexcept;
    /** The largest height whose width is at most this; 0 for a shape that is not positive. */
    float heightFor (float width) const noexcept;

    float aspect;
    float smallAspect;
    float smallWidth = 0.0f;
};

/** The height of the largest cell of the shape of which a grid of this size fits the area:
    never smaller for a larger area; 0 when it is under a pixel either way. */
float sectionGridCellHeight (juce::Rectangle<int> area, GridLayout::Size grid, const SectionCellShape& shape);

/** Gives every section of the packing its bounds: the rows of the packing's cells stacked
    in the middle of the area's height, in each row a single section centred, several spread
    across the area's width with equal gaps. Every section is its cells' size, rounded down. */
void applySectionPacking (const SectionGridPacking& packing, juce::Rectangle<int> area);

/** The search: for every column count from the widest section's to all sections in one
    row, the sections packed into as few rows as they need, and the cell of the shape that
    grid fits into the area; the grid with the largest cell wins, then the one with fewer
    cells (the first of those). Applied to the area. Returns the
    chosen packing, or nothing when no layout was found (no sections, an empty area, an
    shape that is not positive, or an area with no cell of a pixel for any grid), in which
    case no section is moved. The sections' levels of detail must already be set. */
std::optional<SectionGridPacking> layoutSectionsInGrid (const SectionList& sections, juce::Rectangle<int> area,
                                                        const SectionCellShape& cellShape);
