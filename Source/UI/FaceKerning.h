#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

struct FT_FaceRec_;

/** The kerning pairs of a FreeType face as JUCE's FreeType typeface adds them to a glyph:
    after a left glyph, every character of the face's current character map whose glyph
    FT_Get_Kerning (unscaled) moves by a non-zero amount, in character order.

    JUCE asks FT_Get_Kerning for every character of the map, for every glyph it loads
    (thousands of calls a glyph). FreeType takes a TrueType face's kerning from its 'kern'
    table alone when the table has a subtable it uses, so only the right glyphs that some
    subtable pairs with the left glyph can kern: this reads the table once and asks FreeType
    about those alone, so the amounts stay FreeType's (sums and overrides of several
    subtables included). A face without the table, or with one in a form not read here,
    is walked character by character as JUCE walks it.

    Reads the face when made and on each call: the caller keeps others off the face. The
    face must outlive this. */
class FaceKerning
{
public:
    struct Pair
    {
        juce::juce_wchar right;
        long amount;   // font units

        bool operator== (const Pair& other) const noexcept { return right == other.right && amount == other.amount; }
    };

    explicit FaceKerning (FT_FaceRec_* face);

    std::vector<Pair> pairsAfter (unsigned int leftGlyph) const;

    /** Whether the pairs come from the 'kern' table rather than from the full walk. */
    bool readsKernTable() const noexcept { return tableRead; }

    /** FT_Get_Kerning asked for every character of the map, as JUCE asks it. */
    static std::vector<Pair> pairsByFullWalk (FT_FaceRec_* face, unsigned int leftGlyph);

private:
    bool readKernTable();

    FT_FaceRec_* face;
    bool tableRead = false;
    /** The characters of the map by glyph, each glyph's in character order: glyph g's are
        characters[firstCharacterOf[g] .. firstCharacterOf[g + 1]). Kept for the program's
        life, for each face: as small as their values allow. */
    std::vector<std::uint32_t> firstCharacterOf;
    std::vector<juce::juce_wchar> characters;
    /** (left glyph, right glyph) of every pair the table lists, sorted, each once; the
        table stores glyphs in 16 bits. */
    std::vector<std::pair<std::uint16_t, std::uint16_t>> listedPairs;
};
