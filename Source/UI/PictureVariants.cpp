#include "PictureVariants.h"

#include <BinaryData.h>

#include <map>

namespace PictureVariants
{
juce::String fileNameOf (juce::StringRef masterFile, const Kind& kind)
{
    const juce::String file (masterFile);
    return file.upToLastOccurrenceOf (".", false, false) + "." + kind.suffix + "."
           + file.fromLastOccurrenceOf (".", false, false);
}

juce::Point<int> sizeOf (juce::Point<int> masterSize, int divisor)
{
    const auto divided = [divisor] (int side) { return juce::jmax (1, (side + divisor - 1) / divisor); };
    return { divided (masterSize.x), divided (masterSize.y) };
}

namespace
{
using Table = std::map<const void*, std::vector<Copy>>;

/** Every master's variants, found by the names the compiled-in files were given. */
Table buildTable()
{
    std::map<juce::String, Copy> byFileName;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        int size = 0;
        if (const auto* bytes = BinaryData::getNamedResource (name, size))
            byFileName[BinaryData::originalFilenames[i]] = { bytes, size, 1 };   // the list's twin, in its order
    }

    Table table;
    for (const auto& [file, master] : byFileName)
    {
        std::vector<Copy> smaller;
        for (const auto& kind : kinds)   // smallest first
            if (const auto found = byFileName.find (fileNameOf (file, kind)); found != byFileName.end())
                smaller.push_back ({ found->second.data, found->second.size, kind.divisor });
        if (! smaller.empty())
            table.emplace (master.data, std::move (smaller));
    }
    return table;
}
} // namespace

const std::vector<Copy>& smallerCopiesOf (const void* masterData)
{
    static const Table table = buildTable();
    static const std::vector<Copy> none;
    const auto found = table.find (masterData);
    return found != table.end() ? found->second : none;
}
} // namespace PictureVariants
