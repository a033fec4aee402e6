// The overview's section placement: the candidate grids in their order, packing into rows,
// the chosen packing and the rectangles it gives, and areas in which nothing can be laid out.
#include "Tabs/SectionGridLayout.h"

#include <gtest/gtest.h>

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

TEST (SectionGridLayout, CandidatesComeColumnByColumnSkippingCellsOutsideTheAspects)
{
    // Three 4 x 2 sections in 800 x 200: 4 x 2 itself has cells exactly 2.0 wide and is skipped.
    Sections sections ({ { 4, 2 }, { 4, 2 }, { 4, 2 } });
    SectionGridCandidates candidates (sections.list, { 0, 0, 800, 200 }, 0.9f, 2.0f);

    const std::vector<GridLayout::Size> expected { { 5, 2 }, { 6, 2 }, { 7, 2 }, { 7, 3 }, { 8, 2 }, { 8, 3 }, { 9, 3 }, { 9, 4 } };
    for (const auto& size : expected)
    {
        const auto next = candidates.next();
        ASSERT_TRUE (next.has_value());
        EXPECT_EQ (next->columns, size.columns);
        EXPECT_EQ (next->rows, size.rows);
    }

    for (const auto& size : { GridLayout::Size { 5, 2 }, GridLayout::Size { 8, 3 }, GridLayout::Size { 9, 3 } })
        EXPECT_FALSE (packSectionsIntoRows (sections.list, size).hasValue()) << size.columns << " x " << size.rows;

    const auto packed = packSectionsIntoRows (sections.list, { 9, 4 });
    ASSERT_TRUE (packed.hasValue());
    ASSERT_EQ (packed.getValue().rows.size(), 2u);
    EXPECT_EQ (packed.getValue().rows[0].sections.size(), 2u);
    EXPECT_EQ (packed.getValue().rows[1].sections.size(), 1u);
    EXPECT_NEAR (packingWaste (packed.getValue()), 1.0f / 3.0f, 1e-6f);
}

TEST (SectionGridLayout, ChoosesTheLargestCellsThenTheLeastWastefulGridAndPlacesTheRows)
{
    struct Case
    {
        const char* name;
        std::vector<GridLayout::Size> sizes;
        Rect area;
        GridLayout::Size grid;
        std::vector<Rect> bounds;
    };

    const Case cases[] = {
        // 12 x 3 (cells 66 x 66) beats the first packing, 9 x 4 (88 x 50), which wastes as much.
        { "three 4 x 2 in 800 x 200", { { 4, 2 }, { 4, 2 }, { 4, 2 } }, { 0, 0, 800, 200 }, { 12, 3 },
          { { 0, 0, 266, 133 }, { 267, 0, 266, 133 }, { 534, 0, 266, 133 } } },
        // Cells exactly twice as wide as high are never used; 2 x 1 is, and the one section is centred.
        { "one 1 x 1 in 200 x 100", { { 1, 1 } }, { 0, 0, 200, 100 }, { 2, 1 }, { { 50, 0, 100, 100 } } },
        // Cells exactly 0.9 as wide as high are used.
        { "one 1 x 1 in 90 x 100", { { 1, 1 } }, { 0, 0, 90, 100 }, { 1, 1 }, { { 0, 0, 90, 100 } } },
        // Two sections fill one row of 4 x 1 without waste, from edge to edge; the area's origin is kept.
        { "two 2 x 1 in 400 x 100 at (10, 20)", { { 2, 1 }, { 2, 1 } }, { 10, 20, 400, 100 }, { 4, 1 },
          { { 10, 20, 200, 100 }, { 210, 20, 200, 100 } } },
        // A tall section and a wide one: the wide one needs a row of its own.
        { "2 x 2 and 4 x 1 in 400 x 300", { { 2, 2 }, { 4, 1 } }, { 0, 0, 400, 300 }, { 4, 3 },
          { { 100, 0, 200, 200 }, { 0, 200, 400, 100 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Sections sections (c.sizes);
        const auto packing = layoutSectionsInGrid (sections.list, c.area, 0.9f, 2.0f);
        ASSERT_TRUE (packing.has_value());
        EXPECT_EQ (packing->gridSize.columns, c.grid.columns);
        EXPECT_EQ (packing->gridSize.rows, c.grid.rows);
        EXPECT_EQ (sections.bounds(), c.bounds) << describe (sections.bounds());
    }
}

TEST (SectionGridLayout, AreasWithoutALayoutMoveNothingAndEndQuickly)
{
    const Rect untouched (1, 2, 3, 4);
    struct Case
    {
        const char* name;
        std::vector<GridLayout::Size> sizes;
        Rect area;
        float minimumAspect, maximumAspect;
    };

    const Case cases[] = {
        { "no sections", {}, { 0, 0, 800, 600 }, 0.9f, 2.0f },
        { "no height", { { 4, 2 } }, { 0, 0, 800, 0 }, 0.9f, 2.0f },
        { "no width", { { 4, 2 } }, { 0, 0, 0, 600 }, 0.9f, 2.0f },
        { "fewer pixels than the section has columns", { { 4, 2 } }, { 0, 0, 3, 600 }, 0.9f, 2.0f },
        { "fewer pixels than the section has rows", { { 4, 2 } }, { 0, 0, 800, 1 }, 0.9f, 2.0f },
        // No cell shape can satisfy limits that contradict each other.
        { "minimum above maximum", { { 1, 1 } }, { 0, 0, 2000, 2000 }, 3.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Sections sections (c.sizes);
        for (auto* section : sections.list)
            section->setBounds (untouched);

        EXPECT_FALSE (layoutSectionsInGrid (sections.list, c.area, c.minimumAspect, c.maximumAspect).has_value());
        for (auto* section : sections.list)
            EXPECT_EQ (section->getBounds(), untouched);
    }
}

TEST (SectionGridLayout, TheCandidateGeneratorGivesUpAfterItsStepBudget)
{
    Sections sections ({ { 1, 1 } });
    SectionGridCandidates candidates (sections.list, { 0, 0, 2000, 2000 }, 3.0f, 1.0f);
    EXPECT_FALSE (candidates.next().has_value());
    EXPECT_LE (candidates.getStepsTaken(), SectionGridCandidates::maximumSteps);

    // Every candidate of an ordinary area has cells of at least one pixel each way.
    SectionGridCandidates ordinary (sections.list, { 0, 0, 50, 30 }, 0.9f, 2.0f);
    int count = 0;
    while (const auto grid = ordinary.next())
    {
        ++count;
        EXPECT_LE (grid->columns, 50);
        EXPECT_LE (grid->rows, 30);
    }
    EXPECT_GT (count, 0);
}
