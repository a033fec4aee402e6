/*
 * Compares text without regard to case by bringing it to one form: Unicode decomposition,
 * canonical ordering of combining marks, and case folding from included tables. Characters are
 * handled as a vector of code points. decomposed applies the decomposition table (Hangul by rule)
 * and then sorts each run of marks by combining class. caseFolded maps each character through the
 * folding table. CaseFolding::fold runs decompose, fold, decompose, and sameIgnoringCase compares
 * two such forms.
 */
#include "CaseFolding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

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

// The binary search relies on kFoldings being sorted by character; null means the character folds
// to itself.
const Folding* foldingOf (juce::juce_wchar c) noexcept
{
    const auto character = (std::uint32_t) c;
    const auto* found = std::lower_bound (std::begin (kFoldings), std::end (kFoldings), character,
                                          [] (const Folding& f, std::uint32_t value) { return f.character < value; });
    return found != std::end (kFoldings) && found->character == character ? found : nullptr;
}

struct Decomposition
{
    std::uint32_t character;
    std::array<std::uint32_t, 4> decomposed; // unused places are zero
};

struct CombiningClassRange
{
    std::uint32_t first, last;
    std::uint8_t combiningClass;
};

#include "CanonicalDecompositionTable.inc"

using Characters = std::vector<std::uint32_t>;

// Hangul syllables decompose by rule rather than by table.
constexpr std::uint32_t kHangulFirst = 0xAC00, kHangulCount = 11172;
constexpr std::uint32_t kLeadingFirst = 0x1100, kVowelFirst = 0x1161, kTrailingFirst = 0x11A7;
constexpr std::uint32_t kVowelCount = 21, kTrailingCount = 28;

void appendDecomposed (std::uint32_t c, Characters& out)
{
    // Unsigned subtraction wraps for characters below the block, so one comparison tests both
    // ends.
    if (c - kHangulFirst < kHangulCount)
    {
        const auto index = c - kHangulFirst;
        // Example: 0xAC01 has index 1, giving leading 0x1100 and vowel 0x1161, and its trailing
        // index 1 appends 0x11A7 + 1 = 0x11A8.
        out.push_back (kLeadingFirst + index / (kVowelCount * kTrailingCount));
        out.push_back (kVowelFirst + (index % (kVowelCount * kTrailingCount)) / kTrailingCount);
        if (const auto trailing = index % kTrailingCount; trailing != 0)
            out.push_back (kTrailingFirst + trailing);
        return;
    }

    const auto* found = std::lower_bound (std::begin (kDecompositions), std::end (kDecompositions), c,
                                          [] (const Decomposition& d, std::uint32_t value) { return d.character < value; });
    // Characters absent from the table stand for themselves.
    if (found == std::end (kDecompositions) || found->character != c)
    {
        out.push_back (c);
        return;
    }
    for (const auto part : found->decomposed)
        if (part != 0)
            out.push_back (part);
}

std::uint8_t combiningClassOf (std::uint32_t c) noexcept
{
    // upper_bound finds the first range starting after c, so the range before it is the only one
    // that could hold c; a c past that range's last has class 0.
    const auto* found = std::upper_bound (std::begin (kCombiningClasses), std::end (kCombiningClasses), c,
                                          [] (std::uint32_t value, const CombiningClassRange& r) { return value < r.first; });
    if (found == std::begin (kCombiningClasses))
        return 0;
    --found;
    return c <= found->last ? found->combiningClass : 0;
}

/** Each character decomposed, then every run of combining marks put in the canonical
    order (by class, keeping the order of marks of one class). */
Characters decomposed (const Characters& text)
{
    Characters out;
    out.reserve (text.size() + 4);
    for (const auto c : text)
        appendDecomposed (c, out);

    for (auto start = out.begin(); start != out.end();)
    {
        // Class 0 characters are starters and never move; only the runs of marks between them are
        // reordered.
        if (combiningClassOf (*start) == 0)
        {
            ++start;
            continue;
        }
        auto end = std::find_if (start, out.end(), [] (std::uint32_t c) { return combiningClassOf (c) == 0; });
        // Example: marks of classes 230, 220, 230 become 220, 230, 230, with the two 230 marks
        // keeping their order.
        std::stable_sort (start, end, [] (std::uint32_t a, std::uint32_t b) { return combiningClassOf (a) < combiningClassOf (b); });
        start = end;
    }
    return out;
}

Characters caseFolded (const Characters& text)
{
    Characters out;
    out.reserve (text.size() + 4);
    for (const auto c : text)
    {
        if (const auto* f = foldingOf ((juce::juce_wchar) c))
        {
            for (const auto part : f->folded)
                if (part != 0)
                    out.push_back (part);
        }
        else
        {
            out.push_back (c);
        }
    }
    return out;
}
} // namespace case_folding

juce::String CaseFolding::fold (const juce::String& text)
{
    // Plain ASCII is its own decomposition and only needs its capitals lowered (whatever
    // the locale says of them).
    if (juce::CharPointer_ASCII::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max()))
    {
        // The check above reads up to the null terminator of the UTF-8 text; in pure ASCII each
        // byte is one character, so lowering bytes lowers characters.
        std::string lowered (text.toRawUTF8());
        for (auto& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');
        return juce::String (lowered);
    }

    case_folding::Characters characters;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back ((std::uint32_t) p.getAndAdvance());

    // A folding may undo the order of marks (a mark that folds to a letter) or give
    // characters that decompose: the form is decomposed again after it.
    const auto form = case_folding::decomposed (case_folding::caseFolded (case_folding::decomposed (characters)));

    juce::String folded;
    // The byte count is only a guess at the UTF-8 size; the string grows past it as needed.
    folded.preallocateBytes (form.size() * 2 + 8);
    for (const auto c : form)
        folded += juce::String::charToString ((juce::juce_wchar) c);
    return folded;
}

juce::String CaseFolding::decomposed (const juce::String& text)
{
    case_folding::Characters characters;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back ((std::uint32_t) p.getAndAdvance());
    juce::String out;
    for (const auto c : case_folding::decomposed (characters))
        out += juce::String::charToString ((juce::juce_wchar) c);
    return out;
}

bool CaseFolding::sameIgnoringCase (const juce::String& a, const juce::String& b)
{
    // Equal strings skip both foldings.
    return a == b || fold (a) == fold (b);
}
