/*
 * Checks the fixed display orders: valueAt maps a list position to a value and indexOf maps a
 * value back to its position. expectConsistent checks each table both ways against the expected
 * list, plus every position and value from the list's size up to 255, which must give 0. Within
 * the count, a value missing from the table gives 255, and a value listed twice gives its later
 * position.
 */
#include "Models/ParamListCustomOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reads the positions 0 to size-1 through valueAt, so the whole table can be compared with one
// vector equality.
std::vector<int> valuesOf (const ParamListCustomOrder& order)
{
    std::vector<int> values;
    for (int i = 0; i < order.size(); ++i)
        values.push_back (order.valueAt ((unsigned char) i));
    return values;
}

// Both directions, past the end and for a value not in the list.
void expectConsistent (const ParamListCustomOrder& order, const std::vector<int>& expected)
{
    ASSERT_EQ ((size_t) order.size(), expected.size());
    EXPECT_EQ (valuesOf (order), expected);

    for (size_t position = 0; position < expected.size(); ++position)
        EXPECT_EQ (order.indexOf ((unsigned char) expected[position]), position) << "value " << expected[position];

    // Sizes here stay below 256, so this loop covers every unsigned char past the table, both as a
    // position and as a value.
    for (int beyond = order.size(); beyond < 256; ++beyond)
    {
        EXPECT_EQ (order.valueAt ((unsigned char) beyond), 0) << "position " << beyond;
        EXPECT_EQ (order.indexOf ((unsigned char) beyond), 0) << "value " << beyond;
    }
}

std::vector<int> range (int first, int last)
{
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back (v);
    return values;
}
} // namespace

TEST (ParamListCustomOrder, InverseOfASmallOrder)
{
    static const unsigned char table[] = { 2, 0, 3, 1 };
    // Value 0 sits at position 1 and value 2 at position 0, so indexOf inverts the table: 0→1,
    // 1→3, 2→0, 3→2.
    ParamListCustomOrder order (4, table);

    EXPECT_EQ (order.indexOf (0), 1);
    EXPECT_EQ (order.indexOf (1), 3);
    EXPECT_EQ (order.indexOf (2), 0);
    EXPECT_EQ (order.indexOf (3), 2);
    expectConsistent (order, { 2, 0, 3, 1 });
}

TEST (ParamListCustomOrder, AValueBelowTheCountThatIsNotListedHasNoPosition)
{
    static const unsigned char table[] = { 3, 0, 3, 1 }; // 2 missing, 3 twice
    ParamListCustomOrder order (4, table);

    // 2 is below the count of 4 but absent, which yields 255; 4 is not below the count, which
    // yields 0.
    EXPECT_EQ (order.indexOf (2), 255);
    EXPECT_EQ (order.indexOf (3), 2) << "the later position wins";
    EXPECT_EQ (order.indexOf (4), 0);
}

TEST (ParamListCustomOrder, EffectTypeOrder)
{
    expectConsistent (effectTypeDisplayOrder,
                      { 0, 22, 4, 27, 28, 1, 26, 2, 3, 5, 6, 24, 25, 23, 30, 18, 31, 32,
                        7, 19, 20, 33, 13, 14, 15, 21, 34, 12, 10, 17, 11, 9, 8, 29, 35, 16 });
    EXPECT_EQ (effectTypeDisplayOrder.indexOf (36), 0) << "type 36 is not offered";
}

TEST (ParamListCustomOrder, ModulationSourceOrder)
{
    expectConsistent (modMatrixSourceDisplayOrder,
                      { 0, 1, 2, 3, 4, 5, 24, 6, 7, 8, 9, 10, 11, 12, 18, 13, 14, 15, 16, 17, 19, 23, 20, 21, 22 });
    EXPECT_EQ (modMatrixSourceDisplayOrder.indexOf (24), 6);
}

TEST (ParamListCustomOrder, ModulationDestinationOrder)
{
    // The expected list has 10 + 5 + 118 = 133 entries, with 130, 131 and 132 placed among 10 and
    // 11. So indexOf (130) is 10 and position 14 (10 + 4) holds 132.
    auto expected = range (0, 9);
    for (int v : { 130, 10, 131, 11, 132 })
        expected.push_back (v);
    for (int v : range (12, 129))
        expected.push_back (v);

    expectConsistent (modMatrixDestinationDisplayOrder, expected);
    EXPECT_EQ (modMatrixDestinationDisplayOrder.indexOf (130), 10);
    EXPECT_EQ (modMatrixDestinationDisplayOrder.valueAt (14), 132);
    EXPECT_EQ (modMatrixDestinationDisplayOrder.valueAt (200), 0);
}
