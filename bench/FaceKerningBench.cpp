// The kerning pairs a bundled face adds to each glyph it loads (the first text drawn at
// start-up loads some hundred glyphs): from the face's 'kern' table, beside the walk over
// every character of the face that JUCE's own FreeType typeface makes; and the table and
// character map read once per face.
#include "UI/FaceKerning.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
/** The bundled regular face opened with FreeType, on its Unicode map. */
class RegularFace
{
public:
    RegularFace()
    {
        FT_Init_FreeType (&library);
        FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (BinaryData::dejavu_sans_ttf),
                            static_cast<FT_Long> (BinaryData::dejavu_sans_ttfSize), 0, &face);
        FT_Select_Charmap (face, FT_ENCODING_UNICODE);
    }

    ~RegularFace()
    {
        FT_Done_Face (face);
        FT_Done_FreeType (library);
    }

    FT_Face get() const { return face; }
    FT_UInt glyphOf (char c) const { return FT_Get_Char_Index (face, static_cast<FT_ULong> (c)); }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

void KerningPairsOfAGlyphFromTheKernTable (benchmark::State& state)
{
    const RegularFace face;
    const FaceKerning kerning (face.get());
    for (auto _ : state)
        benchmark::DoNotOptimize (kerning.pairsAfter (face.glyphOf ('T')));
}

void KerningPairsOfAGlyphByTheFullWalk (benchmark::State& state)
{
    const RegularFace face;
    for (auto _ : state)
        benchmark::DoNotOptimize (FaceKerning::pairsByFullWalk (face.get(), face.glyphOf ('T')));
}

void KerningTableAndCharacterMapRead (benchmark::State& state)
{
    const RegularFace face;
    for (auto _ : state)
        benchmark::DoNotOptimize (FaceKerning (face.get()).readsKernTable());
}
} // namespace

BENCHMARK (KerningPairsOfAGlyphFromTheKernTable);
BENCHMARK (KerningPairsOfAGlyphByTheFullWalk);
BENCHMARK (KerningTableAndCharacterMapRead);
