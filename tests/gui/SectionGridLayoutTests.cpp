// The overview's section placement: packing into rows, the cell of a grid, the chosen grid
// and the rectangles it gives, sections that only grow with their area, and areas in which
// nothing can be laid out.
#include "Tabs/SectionGridLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

/** A section of a fixed grid size at every level. */
class FixedSection : public SizedLODComponent
{
public:
    FixedSection (int columns, int rows) : size { columns, rows } {}
    GridLayout::Size getSizeForLevelOfDetail (int) const override { return size; }

private:
    GridLayout::Size size;
};

struct Sections
{
    explicit Sections (const std::vector<GridLayout::Size>& sizes)
    {
        for (const auto& s : sizes)
        {
            owned.push_back (std::make_unique<FixedSection> (s.columns, s.rows));
            list.push_back (owned.back().get());
        }
    }

    std::vector<Rect> bounds() const
    {
        std::vector<Rect> result;
        for (auto* section : list)
            result.push_back (section->getBounds());
        return result;
    }

    std::vector<std::unique_ptr<FixedSection>> owned;
    SectionList list;
};

juce::String describe (const std::vector<Rect>& rects)
{
    juce::String text;
    for (const auto& r : rects)
        text << "(" << r.toString() << ") ";
    return text;
}
} // namespace

TEST (SectionGridLayout, PacksSectionsInOrderIntoRowsOfTheGrid)
{
    Sections sections ({ { 4, 2 }, { 4, 2 }, { 4, 2 } });
    for (const auto& size : { GridLayout::Size { 5, 2 }, GridLayout::Size { 8, 3 }, GridLayout::Size { 3, 9 } })
        EXPECT_FALSE (packSectionsIntoRows (sections.list, size).hasValue()) << size.columns << " x " << size.rows;

    const auto packed = packSectionsIntoRows (sections.list, { 9, 4 });
    ASSERT_TRUE (packed.hasValue());
    ASSERT_EQ (packed.getValue().rows.size(), 2u);
    EXPECT_EQ (packed.getValue().rows[0].sections.size(), 2u);
    EXPECT_EQ (packed.getValue().rows[1].sections.size(), 1u);
    EXPECT_NEAR (packingWaste (packed.getValue()), 1.0f / 3.0f, 1e-6f);
}

// The cell of a grid: as high as the area's height over the rows allows, and as the width
// over the columns allows for a cell of the aspect; none under a pixel.
TEST (SectionGridLayout, TheCellIsTheLargestOfItsShapeInTheArea)
{
    struct Case { Rect area; GridLayout::Size grid; SectionCellShape shape; float height; };
    const SectionCellShape wideWhenSmall (1.1f, 1.4f, 29.2f);
    const Case cases[] {
        { { 0, 0, 800, 200 }, { 12, 2 }, 1.0f, 800.0f / 12.0f },  // the width holds it
        { { 0, 0, 800, 200 }, { 4, 6 }, 1.0f, 200.0f / 6.0f },    // the height holds it
        { { 0, 0, 984, 516 }, { 26, 15 }, 1.1f, 34.4f },
        { { 5, 7, 3, 600 }, { 4, 1 }, 1.0f, 0.0f },              // under a pixel wide
        { { 0, 0, 800, 1 }, { 1, 2 }, 1.0f, 0.0f },              // under a pixel high
        { { 0, 0, 800, 600 }, { 2, 2 }, 0.0f, 0.0f },
        // A cell 29.2 pixels wide or more has the usual aspect, 1.1; a smaller one 1.4.
        { { 0, 0, 760, 316 }, { 26, 15 }, wideWhenSmall, 316.0f / 15.0f },   // 29.2 wide
        { { 0, 0, 760, 999 }, { 26, 15 }, wideWhenSmall, 760.0f / 26.0f / 1.1f },
        { { 0, 0, 500, 999 }, { 26, 15 }, wideWhenSmall, 500.0f / 26.0f / 1.4f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (sectionGridCellHeight (c.area, c.grid, c.shape), c.height, 1e-3f) << c.area.toString() << ", aspect " << c.shape.aspect;

    // Widths never fall as heights rise.
    float width = 0.0f;
    for (float height = 0.5f; height < 60.0f; height += 0.37f)
    {
        EXPECT_GE (wideWhenSmall.widthFor (height), width) << height;
        width = wideWhenSmall.widthFor (height);
        EXPECT_LE (wideWhenSmall.widthFor (wideWhenSmall.heightFor (width)), width + 1e-3f) << height;
    }
}

TEST (SectionGridLayout, ChoosesTheLargestCellThenTheFewestCellsAndCentresTheRows)
{
    struct Case
    {
        const char* name;
        std::vector<GridLayout::Size> sizes;
        Rect area;
        float aspect;
        GridLayout::Size grid;
        std::vector<Rect> bounds;
    };

    const Case cases[] = {
        // 12 x 2 (cells 66.7 high) beats 8 x 4 and 4 x 6 (50 and 33.3); the row is centred in the height.
        { "three 4 x 2 in 800 x 200", { { 4, 2 }, { 4, 2 }, { 4, 2 } }, { 0, 0, 800, 200 }, 1.0f, { 12, 2 },
          { { 0, 33, 266, 133 }, { 267, 33, 266, 133 }, { 534, 33, 266, 133 } } },
        // A wide cell in a wide area: the one section fills it.
        { "one 1 x 1 in 200 x 100, cells twice as wide", { { 1, 1 } }, { 0, 0, 200, 100 }, 2.0f, { 1, 1 }, { { 0, 0, 200, 100 } } },
        // A square cell in a wide area: the section is centred, the rest left to both sides.
        { "one 1 x 1 in 200 x 100", { { 1, 1 } }, { 0, 0, 200, 100 }, 1.0f, { 1, 1 }, { { 50, 0, 100, 100 } } },
        // Two sections fill one row of 4 x 1 from edge to edge; the area's origin is kept.
        { "two 2 x 1 in 400 x 100 at (10, 20)", { { 2, 1 }, { 2, 1 } }, { 10, 20, 400, 100 }, 1.0f, { 4, 1 },
          { { 10, 20, 200, 100 }, { 210, 20, 200, 100 } } },
        // A tall section and a wide one: the wide one needs a row of its own.
        { "2 x 2 and 4 x 1 in 400 x 300", { { 2, 2 }, { 4, 1 } }, { 0, 0, 400, 300 }, 1.0f, { 4, 3 },
          { { 100, 0, 200, 200 }, { 0, 200, 400, 100 } } },
        // Equal cells: 2 x 2 and 4 x 1 both have four; the first stays.
        { "two 2 x 1 in 400 x 100, cells twice as wide", { { 2, 1 }, { 2, 1 } }, { 0, 0, 400, 100 }, 2.0f, { 2, 2 },
          { { 100, 0, 200, 50 }, { 100, 50, 200, 50 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Sections sections (c.sizes);
        const auto packing = layoutSectionsInGrid (sections.list, c.area, c.aspect);
        ASSERT_TRUE (packing.has_value());
        EXPECT_EQ (packing->gridSize.columns, c.grid.columns);
        EXPECT_EQ (packing->gridSize.rows, c.grid.rows);
        EXPECT_EQ (sections.bounds(), c.bounds) << describe (sections.bounds());
    }
}

// Whatever the sections, a larger area never makes one of them smaller either way, nor
// gives their cell another shape; they stay inside the area and apart. The areas step by
// amounts unrelated to any cell.
TEST (SectionGridLayout, ALargerAreaNeverShrinksASection)
{
    const std::vector<std::vector<GridLayout::Size>> sets {
        { { 6, 5 }, { 6, 5 }, { 6, 5 }, { 8, 5 }, { 6, 5 }, { 9, 5 }, { 10, 5 }, { 6, 5 }, { 6, 5 }, { 6, 5 }, { 8, 5 } },
        { { 12, 12 }, { 12, 12 }, { 12, 11 }, { 18, 10 }, { 12, 10 }, { 18, 10 }, { 24, 10 }, { 12, 13 }, { 12, 13 }, { 12, 13 }, { 16, 17 } },
        { { 3, 1 }, { 1, 4 }, { 2, 2 }, { 5, 3 }, { 1, 1 } },
    };
    const SectionCellShape shape (1.15f, 1.5f, 31.0f);

    for (std::size_t set = 0; set < sets.size(); ++set)
    {
        Sections sections (sets[set]);
        std::map<std::pair<int, int>, std::vector<Rect>> placed;
        for (int width = 301; width <= 1900; width += 37)
            for (int height = 163; height <= 1000; height += 29)
            {
                const Rect area (3, 5, width, height);
                const auto packing = layoutSectionsInGrid (sections.list, area, shape);
                ASSERT_TRUE (packing.has_value()) << "set " << set << ", " << area.toString();
                EXPECT_FLOAT_EQ (packing->cellWidth, shape.widthFor (packing->cellHeight));
                for (std::size_t i = 0; i < sections.list.size(); ++i)
                    EXPECT_TRUE (area.contains (sections.list[i]->getBounds())) << "set " << set << ", " << area.toString();
                for (std::size_t i = 0; i < sections.list.size(); ++i)
                    for (std::size_t j = i + 1; j < sections.list.size(); ++j)
                        EXPECT_FALSE (sections.list[i]->getBounds().intersects (sections.list[j]->getBounds()))
                            << "set " << set << ", " << area.toString() << ": " << describe (sections.bounds());
                placed[{ width, height }] = sections.bounds();
            }

        int faults = 0;
        for (const auto& [size, bounds] : placed)
            for (const auto& next : { std::pair<int, int> { size.first + 37, size.second }, std::pair<int, int> { size.first, size.second + 29 } })
                if (const auto larger = placed.find (next); larger != placed.end())
                    for (std::size_t i = 0; i < bounds.size(); ++i)
                        if (larger->second[i].getWidth() < bounds[i].getWidth() || larger->second[i].getHeight() < bounds[i].getHeight())
                            if (++faults <= 10)
                                ADD_FAILURE() << "set " << set << ", section " << i << ": " << larger->second[i].toString() << " in "
                                              << next.first << " x " << next.second << ", " << bounds[i].toString() << " in "
                                              << size.first << " x " << size.second;
        EXPECT_EQ (faults, 0) << "set " << set;
    }
}

TEST (SectionGridLayout, AreasWithoutALayoutMoveNothing)
{
    const Rect untouched (1, 2, 3, 4);
    struct Case
    {
        const char* name;
        std::vector<GridLayout::Size> sizes;
        Rect area;
        float aspect;
    };

    const Case cases[] = {
        { "no sections", {}, { 0, 0, 800, 600 }, 1.1f },
        { "no height", { { 4, 2 } }, { 0, 0, 800, 0 }, 1.1f },
        { "no width", { { 4, 2 } }, { 0, 0, 0, 600 }, 1.1f },
        { "fewer pixels than the section has columns", { { 4, 2 } }, { 0, 0, 3, 600 }, 1.1f },
        { "fewer pixels than the section has rows", { { 4, 2 } }, { 0, 0, 800, 1 }, 1.1f },
        { "no shape", { { 1, 1 } }, { 0, 0, 2000, 2000 }, 0.0f },
        { "a shape of no width", { { 1, 1 } }, { 0, 0, 2000, 2000 }, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Sections sections (c.sizes);
        for (auto* section : sections.list)
            section->setBounds (untouched);

        EXPECT_FALSE (layoutSectionsInGrid (sections.list, c.area, c.aspect).has_value());
        for (auto* section : sections.list)
            EXPECT_EQ (section->getBounds(), untouched);
    }
}
