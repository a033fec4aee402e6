#pragma once

#include <cstdint>
#include <vector>

/** The order in which the values of a parameter's value list are offered to the user
    (display position -> parameter value), and its inverse.

    Immutable after construction; any thread may read it. */
class ParamListCustomOrder
{
public:
    /** The order table is not copied: it must outlive the instance (the tables are constant
        data). It holds each value below count at most once; count is at most 255. */
    ParamListCustomOrder (std::uint16_t count, const unsigned char* order);
    virtual ~ParamListCustomOrder() = default;

    /** The parameter value shown at a display position; 0 for a position not below count. */
    unsigned char valueAt (unsigned char displayPosition) const noexcept;

    /** The display position of a parameter value; 255 for a value below count that the order
        does not list, 0 for a value not below count. */
    unsigned char indexOf (unsigned char value) const noexcept;

    std::uint16_t size() const noexcept { return count; }

private:
    static constexpr unsigned char notListed = 255;

    const unsigned char* order;
    std::vector<unsigned char> inverse;
    std::uint16_t count;
};

/** The effect types (36) in the order of the effect picker. */
extern const ParamListCustomOrder effectTypeDisplayOrder;

/** The modulation sources (25) in the order of the modulation matrix's source lists. */
extern const ParamListCustomOrder modMatrixSourceDisplayOrder;

/** The modulation destinations (133), each fine-pitch destination after its coarse one. */
extern const ParamListCustomOrder modMatrixDestinationDisplayOrder;
