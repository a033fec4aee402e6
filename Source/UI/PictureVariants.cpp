/*
 * Finds the smaller copies of each compiled-in picture by file name and returns them for the
 * master's bytes. buildTable sorts the resource indices by name and builds each file's copy names
 * the way fileNameOf does. It finds those names by binary search and keeps only masters that have
 * at least one copy. The table is then sorted by master address so that smallerCopiesOf can
 * binary-search a data pointer. The first call builds the table once.
 */
#include "PictureVariants.h"

#include <BinaryData.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>

namespace PictureVariants
{
juce::String fileNameOf (juce::StringRef masterFile, const Kind& kind)
{
    const juce::String file (masterFile);
    // Only the last dot splits the name: "lamp.on.png" at "half" gives "lamp.on.half.png".
    return file.upToLastOccurrenceOf (".", false, false) + "." + kind.suffix + "."
           + file.fromLastOccurrenceOf (".", false, false);
}

juce::Point<int> sizeOf (juce::Point<int> masterSize, int divisor)
{
    // Rounds up: a side of 5 with divisor 4 gives (5 + 3) / 4 = 2, and jmax keeps a side of 0 at
    // 1.
    const auto divided = [divisor] (int side) { return juce::jmax (1, (side + divisor - 1) / divisor); };
    return { divided (masterSize.x), divided (masterSize.y) };
}

namespace
{
struct Entry
{
    const void* master;
    std::vector<Copy> copies;
};

/** Every master's variants, found by the names the compiled-in files were given, sorted by
    the master's address. Built from plain C strings: built with JUCE strings and maps it took
    a few milliseconds of the first paint. */
std::vector<Entry> buildTable()
{
    const int count = BinaryData::namedResourceListSize;
    // Indices rather than names are sorted, so the lookup compares the resource C strings in place
    // without copying them.
    std::vector<int> byName ((std::size_t) count);
    std::iota (byName.begin(), byName.end(), 0);
    const auto nameOf = [] (int i) { return BinaryData::originalFilenames[i]; };   // the list's twin, in its order
    std::sort (byName.begin(), byName.end(), [&] (int a, int b) { return std::strcmp (nameOf (a), nameOf (b)) < 0; });

    const auto find = [&] (const std::string& file) -> int {
        const auto it = std::lower_bound (byName.begin(), byName.end(), file,
                                          [&] (int i, const std::string& f) { return std::strcmp (nameOf (i), f.c_str()) < 0; });
        // lower_bound stops at the first name not less than file, so an exact comparison is still
        // needed to reject a neighbour.
        return it != byName.end() && file == nameOf (*it) ? *it : -1;
    };

    std::vector<Entry> table;
    std::string copyName;
    for (int i = 0; i < count; ++i)
    {
        const std::string file = nameOf (i);
        const auto dot = file.rfind ('.');
        const auto stem = dot == std::string::npos ? file : file.substr (0, dot);
        const auto extension = dot == std::string::npos ? file : file.substr (dot + 1);

        std::vector<Copy> smaller;
        for (const auto& kind : kinds)   // smallest first
        {
            copyName = stem + "." + kind.suffix + "." + extension;   // as fileNameOf names it
            if (const int found = find (copyName); found >= 0)
            {
                int size = 0;
                if (const auto* bytes = BinaryData::getNamedResource (BinaryData::namedResourceList[found], size))
                    smaller.push_back ({ bytes, size, kind.divisor });
            }
        }
        // Masters without copies are left out, so smallerCopiesOf gives them the empty list.
        if (smaller.empty())
            continue;
        int size = 0;
        if (const auto* master = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
            table.push_back ({ master, std::move (smaller) });
    }
    // std::less gives a total order even for unrelated pointers, and the lower_bound below relies
    // on this order.
    std::sort (table.begin(), table.end(), [] (const Entry& a, const Entry& b) { return std::less<const void*>() (a.master, b.master); });
    return table;
}
} // namespace

const std::vector<Copy>& smallerCopiesOf (const void* masterData)
{
    static const auto table = buildTable();
    static const std::vector<Copy> none;
    const auto found = std::lower_bound (table.begin(), table.end(), masterData,
                                         [] (const Entry& e, const void* d) { return std::less<const void*>() (e.master, d); });
    // Only the exact start address of a master matches; a pointer into its middle gets the empty
    // list.
    return found != table.end() && found->master == masterData ? found->copies : none;
}
} // namespace PictureVariants
