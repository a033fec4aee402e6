// The bundled faces' kerning read from their 'kern' table must be the pairs JUCE's walk
// over every character finds, or text measures differently from JUCE's own typeface.
#include "UI/FaceKerning.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <functional>
#include <vector>

namespace face_kerning_tests
{
namespace
{
/** A font file opened with a FreeType library of its own, on its Unicode map. */
class OpenFace
{
public:
    explicit OpenFace (std::vector<char> fileBytes) : bytes (std::move (fileBytes))
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
        else if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (bytes.data()), static_cast<FT_Long> (bytes.size()), 0, &face) != 0)
            face = nullptr;
        else
            FT_Select_Charmap (face, FT_ENCODING_UNICODE);
    }

    ~OpenFace()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Face get() const { return face; }

private:
    std::vector<char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

std::vector<char> bytesOf (const char* data, int size)
{
    return { data, data + size };
}

/** The glyph of every character the face maps, each once, and the missing glyph (what a
    character the face lacks loads). */
std::vector<FT_UInt> everyMappedGlyph (FT_Face face)
{
    std::vector<FT_UInt> glyphs { 0 };
    FT_UInt glyph = 0;
    for (auto c = FT_Get_First_Char (face, &glyph); glyph != 0; c = FT_Get_Next_Char (face, c, &glyph))
        glyphs.push_back (glyph);
    std::sort (glyphs.begin(), glyphs.end());
    glyphs.erase (std::unique (glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
}

/** The pairs after each glyph, compared with the full walk's; how many there were. */
std::size_t expectPairsOfTheFullWalk (FT_Face face, const std::vector<FT_UInt>& glyphs)
{
    const FaceKerning kerning (face);
    std::size_t pairsFound = 0;
    for (const auto glyph : glyphs)
    {
        const auto pairs = kerning.pairsAfter (glyph);
        EXPECT_EQ (pairs, FaceKerning::pairsByFullWalk (face, glyph)) << "glyph " << glyph;
        pairsFound += pairs.size();
    }
    return pairsFound;
}

/** The bytes of the regular face with its first 'kern' subtable changed. */
std::vector<char> regularFaceWithKernTable (const std::function<void (char* table, std::size_t size)>& change)
{
    auto bytes = bytesOf (BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize);
    const auto u16 = [&] (std::size_t at) { return (static_cast<unsigned char> (bytes[at]) << 8) | static_cast<unsigned char> (bytes[at + 1]); };
    const auto u32 = [&] (std::size_t at) { return (static_cast<std::size_t> (u16 (at)) << 16) | static_cast<std::size_t> (u16 (at + 2)); };
    constexpr std::size_t tableDirectory = 12, directoryEntrySize = 16;
    for (std::size_t entry = tableDirectory; entry < tableDirectory + directoryEntrySize * static_cast<std::size_t> (u16 (4)); entry += directoryEntrySize)
        if (std::string (bytes.data() + entry, 4) == "kern")
            change (bytes.data() + u32 (entry + 8), u32 (entry + 12));
    return bytes;
}

void setU16 (char* at, unsigned int value)
{
    at[0] = static_cast<char> (value >> 8);
    at[1] = static_cast<char> (value & 0xff);
}
} // namespace

TEST (FaceKerning, TheBundledFacesKernAsTheFullWalkFindsFromTheirKernTables)
{
    for (const auto& [data, size] : { std::pair { BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize },
                                      std::pair { BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize } })
    {
        const OpenFace face (bytesOf (data, size));
        ASSERT_NE (face.get(), nullptr);
        SCOPED_TRACE (face.get()->style_name);
        EXPECT_TRUE (FaceKerning (face.get()).readsKernTable());
        // Not vacuous: the faces kern many of these pairs.
        EXPECT_GT (expectPairsOfTheFullWalk (face.get(), everyMappedGlyph (face.get())), 500u);
    }
}

// Tables in forms FreeType reads otherwise, or not at all, and a face without one: each
// is walked in full, so the pairs are FreeType's whatever it makes of them.
TEST (FaceKerning, AFaceWithoutAKernTableOrWithOneInAnotherFormIsWalkedInFull)
{
    constexpr std::size_t subtable = 4;
    const struct
    {
        const char* what;
        std::vector<char> bytes;
    } cases[] {
        { "no kern table (the display face)", bytesOf (BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize) },
        { "table version 1", regularFaceWithKernTable ([] (char* t, std::size_t) { setU16 (t, 1); }) },
        { "format 2 subtable", regularFaceWithKernTable ([] (char* t, std::size_t) { setU16 (t + subtable + 4, 0x0201); }) },
        { "vertical subtable", regularFaceWithKernTable ([] (char* t, std::size_t) { setU16 (t + subtable + 4, 0x0000); }) },
        { "minimum values", regularFaceWithKernTable ([] (char* t, std::size_t) { setU16 (t + subtable + 4, 0x0003); }) },
        { "subtable longer than the table", regularFaceWithKernTable ([] (char* t, std::size_t size) {
              setU16 (t + subtable + 2, static_cast<unsigned int> (size)); }) },
        { "more pairs than the subtable holds", regularFaceWithKernTable ([] (char* t, std::size_t) { setU16 (t + subtable + 6, 0xffff); }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const OpenFace face (c.bytes);
        ASSERT_NE (face.get(), nullptr);
        EXPECT_FALSE (FaceKerning (face.get()).readsKernTable());
        std::vector<FT_UInt> glyphs;
        for (const char c : std::string ("AVTWaoy.,"))
            glyphs.push_back (FT_Get_Char_Index (face.get(), static_cast<FT_ULong> (c)));
        expectPairsOfTheFullWalk (face.get(), glyphs);
    }
}
} // namespace face_kerning_tests
