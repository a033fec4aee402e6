#include "FaceKerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>

namespace
{
// The 'kern' table as FreeType reads it: a header, then subtables, each a header and, in
// format 0, pairs of (left glyph, right glyph, amount).
constexpr std::size_t tableHeaderSize = 4;      // version, number of subtables
constexpr std::size_t subtableHeaderSize = 14;  // version, length, coverage, then the pair count and search fields
constexpr std::size_t pairSize = 6;
// FreeType uses no more subtables than this.
constexpr unsigned int mostSubtablesUsed = 32;
// Coverage: the format in the high byte; horizontal set and "minimum values" clear in the
// low bits for FreeType to use a subtable.
constexpr unsigned int coverageDirectionBits = 0x3;
constexpr unsigned int horizontalKerning = 0x1;

unsigned int readUint16 (const std::vector<FT_Byte>& bytes, std::size_t at)
{
    return (static_cast<unsigned int> (bytes[at]) << 8) | bytes[at + 1];
}
} // namespace

FaceKerning::FaceKerning (FT_FaceRec_* faceToRead) : face (faceToRead)
{
    tableRead = readKernTable();
    if (! tableRead)
        return;

    // The map walked once, in character order; then its characters grouped by glyph.
    std::vector<std::pair<juce::juce_wchar, FT_UInt>> map;
    map.reserve (static_cast<std::size_t> (face->num_glyphs));
    const auto glyphs = static_cast<std::size_t> (face->num_glyphs);
    FT_UInt glyph = 0;
    for (auto c = FT_Get_First_Char (face, &glyph); glyph != 0; c = FT_Get_Next_Char (face, c, &glyph))
    {
        // A map naming glyphs beyond the face's is left to the walk, which asks about them too.
        if (glyph >= glyphs)
        {
            tableRead = false;
            listedPairs.clear();
            return;
        }
        map.emplace_back (static_cast<juce::juce_wchar> (c), glyph);
    }

    // Counted by glyph, then each glyph's characters put in place in the map's order.
    firstCharacterOf.assign (glyphs + 2, 0u);
    for (const auto& entry : map)
        ++firstCharacterOf[entry.second + 2];
    for (std::size_t g = 2; g < firstCharacterOf.size(); ++g)
        firstCharacterOf[g] += firstCharacterOf[g - 1];
    characters.resize (map.size());
    for (const auto& entry : map)
        characters[firstCharacterOf[entry.second + 1]++] = entry.first;
    firstCharacterOf.pop_back();
}

bool FaceKerning::readKernTable()
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table (face, TTAG_kern, 0, nullptr, &length) != 0 || length < tableHeaderSize)
        return false;
    std::vector<FT_Byte> table (length);
    if (FT_Load_Sfnt_Table (face, TTAG_kern, 0, table.data(), &length) != 0)
        return false;

    // Only a table whose every subtable FreeType takes as it is (format 0, horizontal, whole)
    // is read: then FreeType kerns from these pairs and from nothing else. Anything else
    // (another version or format, a broken length, a table FreeType would not use at all
    // and might replace with other data) is left to the full walk.
    const auto subtables = readUint16 (table, 2);
    if (readUint16 (table, 0) != 0 || subtables == 0 || subtables > mostSubtablesUsed)
        return false;

    std::size_t at = tableHeaderSize;
    for (unsigned int n = 0; n < subtables; ++n)
    {
        if (at + subtableHeaderSize > table.size())
            return false;
        const std::size_t subtableLength = readUint16 (table, at + 2);
        const auto coverage = readUint16 (table, at + 4);
        const std::size_t pairs = readUint16 (table, at + 6);
        if ((coverage >> 8) != 0 || (coverage & coverageDirectionBits) != horizontalKerning
            || subtableLength <= subtableHeaderSize || at + subtableLength > table.size()
            || subtableHeaderSize + pairs * pairSize > subtableLength)
            return false;

        for (std::size_t p = at + subtableHeaderSize; p < at + subtableHeaderSize + pairs * pairSize; p += pairSize)
            listedPairs.emplace_back ((std::uint16_t) readUint16 (table, p), (std::uint16_t) readUint16 (table, p + 2));
        at += subtableLength;
    }

    std::sort (listedPairs.begin(), listedPairs.end());
    listedPairs.erase (std::unique (listedPairs.begin(), listedPairs.end()), listedPairs.end());
    listedPairs.shrink_to_fit();
    return true;
}

std::vector<FaceKerning::Pair> FaceKerning::pairsAfter (unsigned int leftGlyph) const
{
    if (! tableRead)
        return pairsByFullWalk (face, leftGlyph);

    std::vector<Pair> pairs;
    if (leftGlyph > 0xFFFF)
        return pairs; // beyond what the table can name
    const auto first = std::lower_bound (listedPairs.begin(), listedPairs.end(), std::make_pair ((std::uint16_t) leftGlyph, std::uint16_t (0)));
    for (auto listed = first; listed != listedPairs.end() && listed->first == leftGlyph; ++listed)
    {
        FT_Vector kerning;
        if (FT_Get_Kerning (face, leftGlyph, listed->second, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
            continue;
        const auto right = static_cast<std::size_t> (listed->second);
        if (right + 1 < firstCharacterOf.size())
            for (auto c = firstCharacterOf[right]; c < firstCharacterOf[right + 1]; ++c)
                pairs.push_back ({ characters[c], static_cast<long> (kerning.x) });
    }
    std::sort (pairs.begin(), pairs.end(), [] (const Pair& a, const Pair& b) { return a.right < b.right; });
    return pairs;
}

std::vector<FaceKerning::Pair> FaceKerning::pairsByFullWalk (FT_FaceRec_* face, unsigned int leftGlyph)
{
    std::vector<Pair> pairs;
    FT_UInt rightGlyph = 0;
    for (auto c = FT_Get_First_Char (face, &rightGlyph); rightGlyph != 0; c = FT_Get_Next_Char (face, c, &rightGlyph))
    {
        FT_Vector kerning;
        if (FT_Get_Kerning (face, leftGlyph, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
            pairs.push_back ({ static_cast<juce::juce_wchar> (c), static_cast<long> (kerning.x) });
    }
    return pairs;
}
