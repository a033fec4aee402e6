/*
 * Each display order table gets a reverse lookup from parameter value to display position, and the
 * three orders used by the effect picker and the modulation matrix are defined here. The
 * constructor walks the table once to fill the inverse; values the table never lists keep
 * notListed. valueAt and indexOf then answer in constant time and give 0 for anything not below
 * count. The destination order is computed at compile time rather than written out.
 */
#include "Models/ParamListCustomOrder.h"

#include <juce_core/juce_core.h>

#include <array>

ParamListCustomOrder::ParamListCustomOrder (std::uint16_t countToUse, const unsigned char* orderTable)
    : order (orderTable), inverse (countToUse, notListed), count (countToUse)
{
    jassert (count <= notListed);

    // For each position p, inverse[order[p]] = p. For example, effectTypeOrder holds 22 at
    // position 1, so indexOf (22) is 1 and valueAt (1) is 22.
    for (int position = 0; position < (int) count; ++position)
    {
        const auto value = order[position];

        // Every table is constant data that holds values below its count; an entry beyond it
        // would write outside the inverse.
        jassert (value < count);

        // jassert does nothing in release builds, so this check alone keeps a bad entry from
        // writing past the inverse.
        if (value < count)
            inverse[value] = (unsigned char) position;
    }
}

unsigned char ParamListCustomOrder::valueAt (unsigned char displayPosition) const noexcept
{
    return displayPosition < count ? order[displayPosition] : 0;
}

unsigned char ParamListCustomOrder::indexOf (unsigned char value) const noexcept
{
    return value < count ? inverse[value] : 0;
}

namespace
{
constexpr std::array<unsigned char, 36> effectTypeOrder {
    0, 22, 4, 27, 28, 1, 26, 2, 3, 5, 6, 24, 25, 23, 30, 18, 31, 32,
    7, 19, 20, 33, 13, 14, 15, 21, 34, 12, 10, 17, 11, 9, 8, 29, 35, 16
};

constexpr std::array<unsigned char, 25> modSourceOrder {
    0, 1, 2, 3, 4, 5, 24, 6, 7, 8, 9, 10, 11, 12, 18, 13, 14, 15, 16, 17, 19, 23, 20, 21, 22
};

// The three fine-pitch destinations (130-132) sit after their coarse ones (9-11).
constexpr std::size_t modDestinationCount = 133;
constexpr unsigned char firstFinePitchDestination = 130;
constexpr unsigned char firstCoarsePitchDestination = 9;
constexpr unsigned char finePitchDestinations = 3;

// Builds 0-8, then 9, 130, 10, 131, 11, 132, then 12-129. That is 9 + 6 + 118 = 133 entries, which
// fills the table exactly.
constexpr std::array<unsigned char, modDestinationCount> makeModDestinationOrder()
{
    std::array<unsigned char, modDestinationCount> table {};
    std::size_t position = 0;

    for (unsigned char value = 0; value < firstCoarsePitchDestination; ++value)
        table[position++] = value;

    for (unsigned char i = 0; i < finePitchDestinations; ++i)
    {
        table[position++] = (unsigned char) (firstCoarsePitchDestination + i);
        table[position++] = (unsigned char) (firstFinePitchDestination + i);
    }

    // Starts at 12, after the three coarse pitch destinations already placed with their fine ones.
    for (unsigned char value = firstCoarsePitchDestination + finePitchDestinations; value < firstFinePitchDestination; ++value)
        table[position++] = value;

    return table;
}

constexpr auto modDestinationOrder = makeModDestinationOrder();
} // namespace

const ParamListCustomOrder effectTypeDisplayOrder ((std::uint16_t) effectTypeOrder.size(), effectTypeOrder.data());
const ParamListCustomOrder modMatrixSourceDisplayOrder ((std::uint16_t) modSourceOrder.size(), modSourceOrder.data());
const ParamListCustomOrder modMatrixDestinationDisplayOrder ((std::uint16_t) modDestinationOrder.size(), modDestinationOrder.data());
