#include "Tabs/SectionGridLayout.h"

#include "UI/LayoutHelpers.h"

#include <cmath>

SectionGridCandidates::SectionGridCandidates (const SectionList& sections, juce::Rectangle<int> areaToFill,
                                              float minimum, float maximum)
    : area (areaToFill), minimumAspect (minimum), maximumAspect (maximum)
{
    for (const auto* section : sections)
    {
        if (section == nullptr)
            continue;
        const auto size = section->getCurrentSize();
        maxW = juce::jmax (maxW, static_cast<int> (size.columns));
        maxH = juce::jmax (maxH, static_cast<int> (size.rows));
    }

    // A grid needs at least one cell each way to divide the area by.
    columns = juce::jmax (1, maxW);
    rows = juce::jmax (1, maxH);
}

std::optional<GridLayout::Size> SectionGridCandidates::next()
{
    const float areaWidth = static_cast<float> (area.getWidth());
    const float areaHeight = static_cast<float> (area.getHeight());
    const int firstRows = juce::jmax (1, maxH);

    while (steps < maximumSteps)
    {
        // More columns than pixels only gives cells of no width, and more columns never
        // widen them again: the search is over.
        if (columns > area.getWidth())
            return std::nullopt;

        ++steps;

        // Cells of no height are infinitely wide: the next column count.
        if (rows > area.getHeight())
        {
            ++columns;
            rows = firstRows;
            continue;
        }

        const auto cellW = static_cast<float> (static_cast<int> (areaWidth / static_cast<float> (columns)));
        const auto cellH = static_cast<float> (static_cast<int> (areaHeight / static_cast<float> (rows)));
        const float aspect = cellW / cellH;

        if (aspect < minimumAspect)
        {
            ++rows; // cells too narrow; more rows make them flatter
        }
        else if (aspect >= maximumAspect)
        {
            ++columns; // cells too wide; the next column count starts again at the fewest rows
            rows = firstRows;
        }
        else
        {
            const GridLayout::Size candidate { columns, rows };
            ++rows;
            return candidate;
        }
    }

    return std::nullopt;
}

OptionalResult<SectionGridPacking> packSectionsIntoRows (const SectionList& sections, GridLayout::Size grid)
{
    SectionGridPacking packing;
    packing.gridSize = grid;
    packing.rows.emplace_back();
    int heightSum = 0;

    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        auto* section = sections[i];
        const auto size = section->getCurrentSize();
        const int w = size.columns, h = size.rows;
        const auto failure = OptionalResult<SectionGridPacking>::fromError (juce::String (static_cast<int> (i)));

        if (w > grid.columns || h > grid.rows)
            return failure;

        if (packing.rows.back().widthInCells + w > grid.columns)
            packing.rows.emplace_back();

        auto& row = packing.rows.back();
        row.sections.push_back (section);
        row.widthInCells += w;
        // Only the growth of the last row changes the sum of row heights.
        heightSum += juce::jmax (0, h - row.heightInCells);
        row.heightInCells = juce::jmax (row.heightInCells, h);

        if (heightSum > grid.rows)
            return failure;
    }

    return packing;
}

float packingWaste (const SectionGridPacking& packing)
{
    const float cells = static_cast<float> (packing.gridSize.columns) * static_cast<float> (packing.gridSize.rows);
    if (cells <= 0.0f)
        return 1.0f;

    float covered = 0.0f;
    for (const auto& row : packing.rows)
        for (const auto* section : row.sections)
        {
            const auto size = section->getCurrentSize();
            covered += static_cast<float> (size.columns) * static_cast<float> (size.rows);
        }

    return 1.0f - covered / cells;
}

int sectionCellScale (juce::Rectangle<int> area, GridLayout::Size grid)
{
    if (grid.columns <= 0 || grid.rows <= 0)
        return 0;
    return juce::jmin (area.getWidth() / grid.columns, area.getHeight() / grid.rows);
}

void applySectionPacking (const SectionGridPacking& packing, juce::Rectangle<int> area)
{
    if (packing.gridSize.columns <= 0 || packing.gridSize.rows <= 0)
        return;

    const float cellW = static_cast<float> (area.getWidth()) / static_cast<float> (packing.gridSize.columns);
    const float cellH = static_cast<float> (area.getHeight()) / static_cast<float> (packing.gridSize.rows);
    int y = area.getY();

    for (const auto& row : packing.rows)
    {
        std::vector<int> widths, heights;
        for (const auto* section : row.sections)
        {
            const auto size = section->getCurrentSize();
            widths.push_back (static_cast<int> (static_cast<float> (size.columns) * cellW));
            // Rows start at rounded-up offsets, so the last one could reach a pixel past
            // the area (over whatever lies below it): stop at the area's bottom.
            heights.push_back (juce::jmin (static_cast<int> (static_cast<float> (size.rows) * cellH), area.getBottom() - y));
        }

        if (row.sections.size() >= 2)
        {
            const auto rectangles = spreadWidths (area.withY (y), widths, false, heights);
            applyBoundsToComponents (rectangles, row.sections);
        }
        else if (row.sections.size() == 1)
        {
            const int x = (area.getX() + area.getWidth() / 2) - widths.front() / 2;
            row.sections.front()->setBounds (x, y, widths.front(), heights.front());
        }

        y += static_cast<int> (std::ceil (static_cast<float> (row.heightInCells) * cellH));
    }
}

std::optional<SectionGridPacking> layoutSectionsInGrid (const SectionList& sections, juce::Rectangle<int> area,
                                                        float minimumAspect, float maximumAspect)
{
    if (sections.empty() || area.isEmpty())
        return std::nullopt;
    for (const auto* section : sections)
        if (section == nullptr)
            return std::nullopt;

    SectionGridCandidates candidates (sections, area, minimumAspect, maximumAspect);

    // An area with fewer pixels than the largest section has cells has no whole-pixel cell.
    if (area.getWidth() < candidates.getMaximumSectionWidth() || area.getHeight() < candidates.getMaximumSectionHeight())
        return std::nullopt;

    // The candidate with the largest cells wins (the texts scale with them), then the one
    // with the least waste: a grid's cells only grow with the area, so a larger window never
    // gets smaller cells than a smaller one from the same candidates, where least waste
    // alone could.
    std::optional<SectionGridPacking> best;
    int bestCell = 0;
    float bestWaste = 0.0f;
    const auto consider = [&] (const GridLayout::Size& grid) {
        auto packed = packSectionsIntoRows (sections, grid);
        if (! packed)
            return;
        const int cell = sectionCellScale (area, grid);
        const float waste = packingWaste (packed.getValue());
        if (! best || cell > bestCell || (cell == bestCell && waste < bestWaste))
        {
            best = packed.getValue();
            bestCell = cell;
            bestWaste = waste;
        }
    };

    while (! best)
    {
        const auto grid = candidates.next();
        if (! grid)
            return std::nullopt;
        consider (*grid);
    }

    for (int i = 0; i < sectionLayoutFurtherCandidates; ++i)
    {
        const auto grid = candidates.next();
        if (! grid)
            break;
        consider (*grid);
    }

    applySectionPacking (*best, area);
    return best;
}
