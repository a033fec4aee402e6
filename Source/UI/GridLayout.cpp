#include "UI/GridLayout.h"

#include <cmath>

GridLayout::GridLayout (int columns, int rows) noexcept
    : size { columns, rows }
{
}

GridLayout::GridLayout (Size gridSize) noexcept
    : size (gridSize)
{
}

GridLayout& GridLayout::add (juce::Component& component, int column, int row, int columnSpan, int rowSpan)
{
    Cell cell;
    cell.position = { column, row };
    cell.span = { columnSpan, rowSpan };
    cell.component = &component;
    cells.push_back (cell);
    return *this;
}

GridLayout& GridLayout::add (juce::Component* component, int column, int row, int columnSpan, int rowSpan)
{
    jassert (component != nullptr);
    if (component == nullptr)
        return *this;

    return add (*component, column, row, columnSpan, rowSpan);
}

GridLayout& GridLayout::setPadding (float fraction)
{
    jassert (! cells.empty());
    if (cells.empty())
        return *this;

    cells.back().paddingMode = fractionPadding;
    cells.back().paddingFraction = fraction;
    return *this;
}

juce::Rectangle<int> GridLayout::getCellSize (juce::Rectangle<int> bounds) const noexcept
{
    if (size.columns <= 0 || size.rows <= 0)
        return {};

    return { 0, 0, bounds.getWidth() / size.columns, bounds.getHeight() / size.rows };
}

juce::Rectangle<int> GridLayout::getTotalSize (juce::Rectangle<int> cellSize) const noexcept
{
    return { 0, 0, size.columns * cellSize.getWidth(), size.rows * cellSize.getHeight() };
}

void GridLayout::layoutComponents (juce::Rectangle<int> bounds) const
{
    const auto cellSize = getCellSize (bounds);
    const bool hasCells = size.columns > 0 && size.rows > 0;

    // Every grid line is computed from the same exact (float) cell size, so neighbouring
    // blocks share their edges instead of accumulating rounding.
    const float exactWidth  = hasCells ? static_cast<float> (bounds.getWidth())  / static_cast<float> (size.columns) : 0.0f;
    const float exactHeight = hasCells ? static_cast<float> (bounds.getHeight()) / static_cast<float> (size.rows)    : 0.0f;

    const auto gridPoint = [&] (int column, int row)
    {
        return juce::Point<int> (static_cast<int> (static_cast<float> (bounds.getX()) + exactWidth  * static_cast<float> (column)),
                                 static_cast<int> (static_cast<float> (bounds.getY()) + exactHeight * static_cast<float> (row)));
    };

    for (const auto& cell : cells)
    {
        int padX = 0, padY = 0, leadX = 0, leadY = 0;

        if (cell.paddingMode == fractionPadding)
        {
            // Measured on one whole-pixel grid cell, not on the span, so every block of a
            // grid gets the same inset.
            const auto padFor = [&cell] (int cellPixels) {
                return static_cast<int> (cell.paddingFraction * static_cast<float> (cellPixels) / 2.0f);
            };
            padX = leadX = padFor (cellSize.getWidth());
            padY = leadY = padFor (cellSize.getHeight());
            // Measured on the cell rounded up, as the blocks are below, and the far side
            // takes the padding of a cell a pixel larger: a block then loses at most one
            // pixel to padding as its cell gains one, never two at once.
            if (paddedBlocksNeverShrink)
            {
                const auto cellW = static_cast<int> (std::ceil (exactWidth)), cellH = static_cast<int> (std::ceil (exactHeight));
                leadX = padFor (cellW);
                padX = padFor (cellW + 1);
                leadY = padFor (cellH);
                padY = padFor (cellH + 1);
            }
        }
        else if (cell.paddingMode == pixelPadding)
        {
            padX = padY = leadX = leadY = cell.paddingPixels;
        }

        const auto topLeft = gridPoint (cell.position.column, cell.position.row);
        const auto bottomRight = gridPoint (cell.position.column + cell.span.columns,
                                            cell.position.row + cell.span.rows);

        // The grid lines are rounded each on its own, so the pixels between two of them can
        // fall by one as the bounds grow: a block that must never shrink takes its span's
        // exact size rounded up instead, reaching at most a pixel past the next line.
        auto blockWidth = bottomRight.x - topLeft.x, blockHeight = bottomRight.y - topLeft.y;
        if (paddedBlocksNeverShrink)
        {
            blockWidth = static_cast<int> (std::ceil (exactWidth * static_cast<float> (cell.span.columns)));
            blockHeight = static_cast<int> (std::ceil (exactHeight * static_cast<float> (cell.span.rows)));
        }

        jassert (cell.component != nullptr);
        cell.component->setBounds (topLeft.x + leadX,
                                   topLeft.y + leadY,
                                   blockWidth - leadX - padX,
                                   blockHeight - leadY - padY);
    }
}
