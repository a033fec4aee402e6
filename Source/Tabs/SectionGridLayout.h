#pragma once

// The overview's section placement: a common unit cell whose width-to-height ratio lies
// between two limits, the sections packed in their order into rows of a grid of such cells,
// and the packing that leaves the fewest cells empty applied to the area.
// Message thread only (applying sets component bounds); the search itself is pure.

#include "Models/OptionalResult.h"
#include "UI/SizedLODComponent.h"

#include <cstdint>
#include <optional>
#include <vector>

using SectionList = std::vector<SizedLODComponent*>;

/** The candidate grids of one search, column count by column count from the widest
    section upward, and within one column count row count by row count from the tallest
    section upward, keeping only grids whose whole-pixel cells have an aspect in
    [minimum, maximum). Every candidate has cells at least one pixel wide and high, and the
    generator gives up after a fixed number of steps, so no area makes it run long. */
class SectionGridCandidates
{
public:
    /** Steps (yielded or skipped grids) after which the generator gives up. */
    static constexpr std::int64_t maximumSteps = 200000;

    SectionGridCandidates (const SectionList& sections, juce::Rectangle<int> area, float minimumAspect,
                           float maximumAspect);

    /** The next candidate grid, or nothing once the area has no more whole-pixel cells of
        a usable aspect (or the step budget is spent). */
    std::optional<GridLayout::Size> next();

    int getMaximumSectionWidth() const noexcept { return maxW; }
    int getMaximumSectionHeight() const noexcept { return maxH; }
    std::int64_t getStepsTaken() const noexcept { return steps; }

private:
    juce::Rectangle<int> area;
    float minimumAspect;
    float maximumAspect;
    int maxW = 0;
    int maxH = 0;
    int columns = 0;
    int rows = 0;
    std::int64_t steps = 0;
};

/** Sections packed into the rows of one candidate grid. */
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
};

/** Packs the sections in order into rows of the grid; fails with the index of the first
    section that does not fit (as text). */
OptionalResult<SectionGridPacking> packSectionsIntoRows (const SectionList& sections, GridLayout::Size grid);

/** 1 - (cells the sections cover) / (cells of the grid); 1 for a grid without cells. */
float packingWaste (const SectionGridPacking& packing);

/** The smaller side of a grid's whole-pixel cell in the area: the scale of the sections'
    texts; 0 for a grid without cells. */
int sectionCellScale (juce::Rectangle<int> area, GridLayout::Size grid);

/** Gives every section of the packing its bounds in the area: rows stacked from the top, a
    single section centred, several spread across the full width with equal gaps. */
void applySectionPacking (const SectionGridPacking& packing, juce::Rectangle<int> area);

/** Candidates tried after the first one that packs. */
constexpr int sectionLayoutFurtherCandidates = 1000;

/** The search: the first candidate that packs, then the next 1000, keeping the packing
    with the largest cell scale, and among those the strictly smallest waste; applied to
    the area. Returns the chosen packing, or
    nothing when no layout was found (no sections, an empty area, an area with fewer pixels
    than the largest section has cells, or no candidate that packs), in which case no
    section is moved. The sections' levels of detail must already be set. */
std::optional<SectionGridPacking> layoutSectionsInGrid (const SectionList& sections, juce::Rectangle<int> area,
                                                        float minimumAspect, float maximumAspect);
