#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

/** Places child components on a uniform grid of columns and rows.

    Message thread only (it sets component bounds). A value type: it never owns the
    components it refers to, and they must outlive every layoutComponents() call.
    Nothing is clipped or validated: blocks that run past the grid get rectangles
    outside the bounds, and blocks may overlap. */
class GridLayout
{
public:
    /** A grid's dimensions, or a cell's span, in whole cells. */
    struct Size
    {
        std::int32_t columns = 0;
        std::int32_t rows = 0;

        bool operator== (const Size& other) const noexcept { return columns == other.columns && rows == other.rows; }
        bool operator!= (const Size& other) const noexcept { return ! operator== (other); }
    };

    /** A zero-based grid position, columns from the left edge, rows from the top. */
    struct Position
    {
        std::int32_t column = 0;
        std::int32_t row = 0;

        bool operator== (const Position& other) const noexcept { return column == other.column && row == other.row; }
        bool operator!= (const Position& other) const noexcept { return ! operator== (other); }
    };

    enum PaddingMode : std::int32_t
    {
        noPadding       = 0,
        pixelPadding    = 1,   // paddingPixels on every side
        fractionPadding = 2    // paddingFraction of half of one grid cell
    };

    /** One placed component. The block ends before grid line position + span. */
    struct Cell
    {
        Position position;
        Size span;
        PaddingMode paddingMode = noPadding;
        juce::Component* component = nullptr;   // not owned, never null
        std::int32_t paddingPixels = 0;
        float paddingFraction = 0.0f;
    };

    GridLayout() = default;
    GridLayout (int columns, int rows) noexcept;
    explicit GridLayout (Size gridSize) noexcept;

    /** Appends one unpadded cell covering columnSpan x rowSpan cells from (column, row). */
    GridLayout& add (juce::Component& component, int column, int row, int columnSpan, int rowSpan);
    GridLayout& add (juce::Component* component, int column, int row, int columnSpan, int rowSpan);

    /** Appends any number of groups in one call. A group is a component (reference or
        pointer) and four ints (column, row, column span, row span), optionally followed by
        a floating-point padding fraction for that cell. Cells keep the argument order. */
    template <typename Next, typename... Rest>
    GridLayout& add (juce::Component& component, int column, int row, int columnSpan, int rowSpan,
                     Next&& next, Rest&&... rest)
    {
        add (component, column, row, columnSpan, rowSpan);
        return addGroups (std::forward<Next> (next), std::forward<Rest> (rest)...);
    }

    template <typename Next, typename... Rest>
    GridLayout& add (juce::Component* component, int column, int row, int columnSpan, int rowSpan,
                     Next&& next, Rest&&... rest)
    {
        add (component, column, row, columnSpan, rowSpan);
        return addGroups (std::forward<Next> (next), std::forward<Rest> (rest)...);
    }

    /** Pads the last cell appended by this fraction of half a grid cell on every side.
        Must follow at least one cell; on an empty layout it asserts and does nothing. */
    GridLayout& setPadding (float fraction);

    /** The whole-pixel size of one grid cell in these bounds, at (0, 0); empty when the
        grid has no columns or no rows. */
    juce::Rectangle<int> getCellSize (juce::Rectangle<int> bounds) const noexcept;

    /** columns x cell width by rows x cell height, at (0, 0). */
    juce::Rectangle<int> getTotalSize (juce::Rectangle<int> cellSize) const noexcept;

    /** Gives every cell's component its block inside bounds, in cell order. Both corners
        of every block come from the same float grid lines, so unpadded blocks tile. */
    void layoutComponents (juce::Rectangle<int> bounds) const;

    Size size;
    std::vector<Cell> cells;
    /** With this set no block ever shrinks as the bounds grow: each is its span's exact
        size rounded up (at most a pixel past the next grid line, where the lines' own
        rounding could take a pixel from it), and its fraction padding is measured on the
        cell rounded up, the bottom and right taking that of a cell a pixel larger (the
        padding would otherwise grow by a pixel on both sides at once). For layouts whose
        texts must only grow with them. */
    bool paddedBlocksNeverShrink = false;

private:
    GridLayout& addGroups() noexcept { return *this; }

    template <typename... Rest>
    GridLayout& addGroups (juce::Component& component, int column, int row, int columnSpan, int rowSpan,
                           Rest&&... rest)
    {
        add (component, column, row, columnSpan, rowSpan);
        return addGroups (std::forward<Rest> (rest)...);
    }

    template <typename... Rest>
    GridLayout& addGroups (juce::Component* component, int column, int row, int columnSpan, int rowSpan,
                           Rest&&... rest)
    {
        add (component, column, row, columnSpan, rowSpan);
        return addGroups (std::forward<Rest> (rest)...);
    }

    // Only a real floating-point argument is a padding; anything else must start a group.
    template <typename Fraction, typename... Rest,
              std::enable_if_t<std::is_floating_point_v<std::remove_cv_t<std::remove_reference_t<Fraction>>>, int> = 0>
    GridLayout& addGroups (Fraction&& fraction, Rest&&... rest)
    {
        setPadding (static_cast<float> (fraction));
        return addGroups (std::forward<Rest> (rest)...);
    }
};
