#include "Tabs/SectionGridLayout.h"

#include "UI/LayoutHelpers.h"

#include <cmath>
#include <cstdint>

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

namespace section_grid_layout
{
int cellWidthFor (int height, float aspect)
{
    return static_cast<int> (std::floor (static_cast<double> (aspect) * static_cast<double> (height)));
}
} // namespace section_grid_layout

juce::Point<int> sectionGridCell (juce::Rectangle<int> area, GridLayout::Size grid, float aspect)
{
    using section_grid_layout::cellWidthFor;
    if (grid.columns <= 0 || grid.rows <= 0 || ! (aspect > 0.0f) || area.isEmpty())
        return {};

    const int shareWidth = area.getWidth() / grid.columns;
    const int shareHeight = area.getHeight() / grid.rows;

    // The highest cell whose width fits the share: widths never fall as heights rise, so
    // the heights that fit are all those up to it.
    int height = juce::jmin (shareHeight, static_cast<int> (static_cast<double> (shareWidth) / static_cast<double> (aspect)));
    while (height > 0 && cellWidthFor (height, aspect) > shareWidth)
        --height;
    while (height < shareHeight && cellWidthFor (height + 1, aspect) <= shareWidth)
        ++height;

    const int width = cellWidthFor (height, aspect);
    if (height <= 0 || width <= 0)
        return {};
    return { width, height };
}

void applySectionPacking (const SectionGridPacking& packing, juce::Rectangle<int> area)
{
    const int cellW = packing.cellWidth, cellH = packing.cellHeight;
    if (packing.gridSize.columns <= 0 || packing.gridSize.rows <= 0 || cellW <= 0 || cellH <= 0)
        return;

    // The rows in the middle of the area's height, what the cell's shape leaves over shared
    // above and below; across, rows of several sections spread over the whole width.
    const int gridHeight = packing.gridSize.rows * cellH;
    int y = area.getY() + juce::jmax (0, area.getHeight() - gridHeight) / 2;

    for (const auto& row : packing.rows)
    {
        std::vector<int> widths, heights;
        for (const auto* section : row.sections)
        {
            const auto size = section->getCurrentSize();
            widths.push_back (size.columns * cellW);
            heights.push_back (size.rows * cellH);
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

        y += row.heightInCells * cellH;
    }
}

std::optional<SectionGridPacking> layoutSectionsInGrid (const SectionList& sections, juce::Rectangle<int> area, float cellAspect)
{
    if (sections.empty() || area.isEmpty() || ! (cellAspect > 0.0f))
        return std::nullopt;

    int widest = 0, allInOneRow = 0, allInOneColumn = 0;
    for (const auto* section : sections)
    {
        if (section == nullptr)
            return std::nullopt;
        const auto size = section->getCurrentSize();
        widest = juce::jmax (widest, size.columns);
        allInOneRow += juce::jmax (0, size.columns);
        allInOneColumn += juce::jmax (0, size.rows);
    }
    if (widest <= 0 || allInOneColumn <= 0)
        return std::nullopt;

    // Each column count packs the sections into the rows they need, whatever the area; only
    // the cell depends on the area, and it never shrinks as the area grows. So the largest
    // cell over all column counts never shrinks either.
    std::optional<SectionGridPacking> best;
    std::int64_t bestCells = 0;
    for (int columns = widest; columns <= juce::jmax (widest, allInOneRow) && columns <= area.getWidth(); ++columns)
    {
        auto packed = packSectionsIntoRows (sections, { columns, allInOneColumn });
        if (! packed)
            continue;
        auto packing = packed.getValue();
        int rows = 0;
        for (const auto& row : packing.rows)
            rows += row.heightInCells;
        if (rows <= 0)
            continue;
        packing.gridSize = { columns, rows };

        const auto cell = sectionGridCell (area, packing.gridSize, cellAspect);
        if (cell.y <= 0)
            continue;
        packing.cellWidth = cell.x;
        packing.cellHeight = cell.y;

        // With cells alike, the grid of fewer cells wastes fewer: its rows are the fuller.
        const auto cells = static_cast<std::int64_t> (columns) * rows;
        if (! best || cell.y > best->cellHeight || (cell.y == best->cellHeight && cells < bestCells))
        {
            best = std::move (packing);
            bestCells = cells;
        }
    }

    if (! best)
        return std::nullopt;

    applySectionPacking (*best, area);
    return best;
}
