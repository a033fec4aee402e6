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

float SectionCellShape::widthFor (float height) const noexcept
{
    return juce::jmax (aspect * height, juce::jmin (smallAspect * height, smallWidth));
}

float SectionCellShape::heightFor (float width) const noexcept
{
    if (! (aspect > 0.0f) || ! (smallAspect > 0.0f))
        return 0.0f;
    // Below smallWidth the small cells' aspect holds; from there on the usual one.
    return width < smallWidth ? width / juce::jmax (aspect, smallAspect) : width / aspect;
}

float sectionGridCellHeight (juce::Rectangle<int> area, GridLayout::Size grid, const SectionCellShape& shape)
{
    if (grid.columns <= 0 || grid.rows <= 0 || area.isEmpty())
        return 0.0f;

    const float height = juce::jmin (static_cast<float> (area.getHeight()) / static_cast<float> (grid.rows),
                                     shape.heightFor (static_cast<float> (area.getWidth()) / static_cast<float> (grid.columns)));
    // A cell under a pixel either way would give a section no pixels.
    return height >= 1.0f && shape.widthFor (height) >= 1.0f ? height : 0.0f;
}

void applySectionPacking (const SectionGridPacking& packing, juce::Rectangle<int> area)
{
    const float cellW = packing.cellWidth, cellH = packing.cellHeight;
    if (packing.gridSize.columns <= 0 || packing.gridSize.rows <= 0 || ! (cellW > 0.0f) || ! (cellH > 0.0f))
        return;

    // The rows in the middle of the area's height, what the cell's shape leaves over shared
    // above and below; across, rows of several sections spread over the whole width. Every
    // edge comes from the one cell size, so nothing accumulates rounding.
    // A few cells often come to a whole number of pixels exactly, which single precision
    // may miss by a hair below: the allowance keeps such a row from ending a pixel short of
    // the sections in it.
    const auto pixels = [] (int cells, float cell) {
        return static_cast<int> (static_cast<double> (cells) * static_cast<double> (cell) + 1.0e-3);
    };
    const int top = area.getY() + juce::jmax (0, area.getHeight() - pixels (packing.gridSize.rows, cellH)) / 2;
    int rowsAbove = 0;

    for (const auto& row : packing.rows)
    {
        const int y = top + pixels (rowsAbove, cellH);
        std::vector<int> widths, heights;
        for (const auto* section : row.sections)
        {
            const auto size = section->getCurrentSize();
            widths.push_back (juce::jmin (pixels (size.columns, cellW), area.getWidth()));
            heights.push_back (juce::jmin (pixels (size.rows, cellH), area.getBottom() - y));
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

        rowsAbove += row.heightInCells;
    }
}

std::optional<SectionGridPacking> layoutSectionsInGrid (const SectionList& sections, juce::Rectangle<int> area,
                                                        const SectionCellShape& cellShape)
{
    if (sections.empty() || area.isEmpty() || ! (cellShape.aspect > 0.0f) || ! (cellShape.smallAspect > 0.0f))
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

        const float cell = sectionGridCellHeight (area, packing.gridSize, cellShape);
        if (cell <= 0.0f)
            continue;
        packing.cellHeight = cell;
        packing.cellWidth = cellShape.widthFor (cell);

        // With cells alike, the grid of fewer cells wastes fewer: its rows are the fuller.
        const auto cells = static_cast<std::int64_t> (columns) * rows;
        if (! best || cell > best->cellHeight || (cell == best->cellHeight && cells < bestCells))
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
