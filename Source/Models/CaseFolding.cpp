#include "CaseFolding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace case_folding
{
struct Folding
{
    std::uint32_t character;
    std::array<std::uint32_t, 3> folded; // unused places are zero
};

constexpr Folding kFoldings[] = {
#include "CaseFoldingTable.inc"
};

const Folding* foldingOf (juce::juce_wchar c) noexcept
{
    const auto character = (std::uint32_t) c;
    const auto* found = std::lower_bound (std::begin (kFoldings), std::end (kFoldings), character,
                                          [] (const Folding& f, std::uint32_t value) { return f.character < value; });
    return found != std::end (kFoldings) && found->character == character ? found : nullptr;
}
} // namespace case_folding

juce::String CaseFolding::fold (const juce::String& text)
{
    juce::String folded;
    folded.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Plain ASCII needs no search.
        if (c < 0x80)
        {
            folded += juce::String::charToString (c >= 'A' && c <= 'Z' ? (juce::juce_wchar) (c - 'A' + 'a') : c);
            continue;
        }
        const auto* f = case_folding::foldingOf (c);
        if (f == nullptr)
        {
            folded += juce::String::charToString (c);
            continue;
        }
        for (const auto part : f->folded)
            if (part != 0)
                folded += juce::String::charToString ((juce::juce_wchar) part);
    }
    return folded;
}

bool CaseFolding::sameIgnoringCase (const juce::String& a, const juce::String& b)
{
    return a == b || fold (a) == fold (b);
}
