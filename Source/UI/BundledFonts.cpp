#include "BundledFonts.h"

#include <BinaryData.h>

#include <algorithm>
#include <map>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <fribidi.h>
 #include <fontconfig/fontconfig.h>
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace bundled_fonts
{
juce::Typeface::Ptr load (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    jassert (typeface != nullptr);   // the bundled files are ours; a failure is a build fault
    return typeface;
}

#if JUCE_LINUX || JUCE_BSD
/** The bundled regular face opened with FreeType, to ask which characters it has. The bold
    cut covers the same characters. */
class CharacterCoverage
{
public:
    CharacterCoverage()
    {
        if (FT_Init_FreeType (&library) == 0)
            if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (BinaryData::dejavu_sans_ttf),
                                    static_cast<FT_Long> (BinaryData::dejavu_sans_ttfSize), 0, &face) != 0)
                face = nullptr;
    }

    ~CharacterCoverage()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool has (juce::juce_wchar c) const
    {
        const juce::ScopedLock sl (lock);
        return face == nullptr || FT_Get_Char_Index (face, static_cast<FT_ULong> (c)) != 0;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    juce::CriticalSection lock;
};

/** The installed outline faces JUCE can open by name (colour bitmaps it cannot draw are
    left out), one per family in the order fontconfig ranks them for sans-serif text, each
    with the characters it has. Read once; read-only afterwards. */
class InstalledFaces
{
public:
    InstalledFaces()
    {
        auto* pattern = FcPatternCreate();
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        const auto known = juce::Font::findAllTypefaceNames();
        FcResult result = FcResultNoMatch;
        if (auto* fonts = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result))
        {
            for (int i = 0; i < fonts->nfont; ++i)
            {
                auto* font = fonts->fonts[i];
                FcBool outline = FcFalse, colour = FcFalse;
                FcCharSet* has = nullptr;
                FcChar8* family = nullptr;
                if (FcPatternGetBool (font, FC_OUTLINE, 0, &outline) != FcResultMatch || ! outline
                    || (FcPatternGetBool (font, FC_COLOR, 0, &colour) == FcResultMatch && colour)
                    || FcPatternGetCharSet (font, FC_CHARSET, 0, &has) != FcResultMatch
                    || FcPatternGetString (font, FC_FAMILY, 0, &family) != FcResultMatch)
                    continue;

                const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (family));
                const bool seen = std::any_of (faces.begin(), faces.end(), [&] (const Face& f) { return f.family == name; });
                if (! seen && known.contains (name))
                    faces.push_back ({ name, FcCharSetCopy (has) });
            }
            FcFontSetDestroy (fonts);
        }
        FcPatternDestroy (pattern);
    }

    ~InstalledFaces()
    {
        for (auto& face : faces)
            FcCharSetDestroy (face.characters);
    }

    /** The first family that has the character; empty when none has it. */
    juce::String familyWith (juce::juce_wchar c) const
    {
        for (const auto& face : faces)
            if (FcCharSetHasChar (face.characters, static_cast<FcChar32> (c)))
                return face.family;
        return {};
    }

private:
    struct Face
    {
        juce::String family;
        FcCharSet* characters = nullptr;
    };
    std::vector<Face> faces;

    JUCE_DECLARE_NON_COPYABLE (InstalledFaces)
};
#endif

/** Whether the bundled face has a glyph for the character. */
bool bundledHas (juce::juce_wchar c)
{
    // The bundled face has all of ASCII; most texts end here.
    if (c < 0x80)
        return true;
#if JUCE_LINUX || JUCE_BSD
    static const CharacterCoverage coverage;
    return coverage.has (c);
#else
    return true;
#endif
}

/** Characters that part words: JUCE flags them as blanks when it lays out a line, so no
    reordering may move another character onto their places. */
bool separatesWords (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c) || c == 0xa0 || c == 0x2007 || c == 0x202f || c == 0x2060;
}

#if JUCE_LINUX || JUCE_BSD
/** Whether the text holds a character written right to left (or a mark that can turn
    a run around): only then does its order on screen differ from the stored one. */
bool needsReordering (const juce::String& text)
{
    for (auto c : text)
    {
        if (c < 0x590)
            continue;
        const auto type = fribidi_get_bidi_type (static_cast<FriBidiChar> (c));
        if (FRIBIDI_IS_RTL (type) || FRIBIDI_IS_EXPLICIT (type) || FRIBIDI_IS_ISOLATE (type))
            return true;
    }
    return false;
}

constexpr FriBidiFlags shapingFlags = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAG_REORDER_NSM | FRIBIDI_FLAG_SHAPE_ARAB_PRES
                                      | FRIBIDI_FLAG_SHAPE_ARAB_LIGA;

/** A run of text (a word, or a whole line) in reading order, in place, as it stands in a
    left-to-right line: right-to-left runs turned around, mirrored brackets, Arabic letters
    in the forms that join them (a lam-alef pair becomes its ligature and a zero-width
    filler, so the run keeps its length). False when FriBidi could not lay it out (no
    memory): the run then stays, at worst, in stored order. */
bool runInReadingOrder (FriBidiChar* word, int length)
{
    const auto n = static_cast<std::size_t> (length);
    std::vector<FriBidiCharType> types (n);
    std::vector<FriBidiBracketType> brackets (n);
    std::vector<FriBidiLevel> levels (n);
    std::vector<FriBidiArabicProp> joining (n);

    fribidi_get_bidi_types (word, length, types.data());
    fribidi_get_bracket_types (word, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex (types.data(), brackets.data(), length, &direction, levels.data()) == 0)
        return false;

    fribidi_get_joining_types (word, length, joining.data());
    fribidi_join_arabic (types.data(), length, levels.data(), joining.data());
    fribidi_shape (shapingFlags, levels.data(), length, joining.data(), word);
    return fribidi_reorder_line (shapingFlags, types.data(), length, 0, direction, levels.data(), word, nullptr) != 0;
}

std::vector<FriBidiChar> toCodePoints (const juce::String& text)
{
    std::vector<FriBidiChar> codePoints;
    codePoints.reserve (static_cast<std::size_t> (text.length()));
    for (auto c : text)
        codePoints.push_back (static_cast<FriBidiChar> (c));
    return codePoints;
}

juce::String fromCodePoints (const std::vector<FriBidiChar>& codePoints)
{
    std::vector<juce::juce_wchar> chars (codePoints.begin(), codePoints.end());
    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.data())));
}
#endif

/** The text as the typeface lays it out: each word in reading order, the words where they
    stand. One glyph per character, so JUCE's pairing of glyphs with characters holds. */
juce::String wordsDrawnInReadingOrder (const juce::String& text)
{
#if JUCE_LINUX || JUCE_BSD
    if (! needsReordering (text))
        return text;

    auto codePoints = toCodePoints (text);
    const auto n = static_cast<int> (codePoints.size());
    for (int start = 0; start < n;)
    {
        if (separatesWords (static_cast<juce::juce_wchar> (codePoints[static_cast<std::size_t> (start)])))
        {
            ++start;
            continue;
        }
        int end = start;
        while (end < n && ! separatesWords (static_cast<juce::juce_wchar> (codePoints[static_cast<std::size_t> (end)])))
            ++end;
        runInReadingOrder (codePoints.data() + start, end - start);
        start = end;
    }
    return fromCodePoints (codePoints);
#else
    return text;
#endif
}

/** Characters that only steer how their neighbours are drawn (variation selectors, joiners):
    when no face has them they take no room rather than show as a box. */
bool isInvisibleMark (juce::juce_wchar c)
{
    return (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef) || (c >= 0x200b && c <= 0x200f)
        || (c >= 0x202a && c <= 0x202e) || (c >= 0x2060 && c <= 0x2069) || c == 0xfeff;
}

/** The bundled sans-serif face with the installed faces behind it: each character is drawn
    and measured in the bundled face when it has a glyph for it, else in the first installed
    face that has one, so "Pads ✨ 夜のパッド" keeps its Latin letters in the bundled face
    whatever draws it (labels, buttons, editors, JUCE's own message boxes and menus). Both
    faces number glyphs by character, so a glyph names the face that draws it. A text the
    bundled face covers is measured by it directly, at no extra cost.

    Words written right to left ("עברית", "العربية") are laid out in reading order with
    their Arabic letters joined, each word where it stands: JUCE pairs the n-th glyph with
    the n-th character and skips the glyphs of blanks, so only the letters within a word
    may move. The order of the words themselves is the caller's (inReadingOrder).
    Any thread. */
class FaceWithFallback : public juce::Typeface
{
public:
    explicit FaceWithFallback (juce::Typeface::Ptr bundledFace)
        : juce::Typeface (bundledFace->getName(), bundledFace->getStyle()), bundled (std::move (bundledFace))
    {
    }

    float getAscent() const override { return bundled->getAscent(); }
    float getDescent() const override { return bundled->getDescent(); }
    float getHeightToPointsFactor() const override { return bundled->getHeightToPointsFactor(); }
    bool isHinted() const override { return bundled->isHinted(); }

    float getStringWidth (const juce::String& logical) override
    {
        const auto text = wordsDrawnInReadingOrder (logical);
        if (bundledHasAll (text))
            return bundled->getStringWidth (text);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (logical, glyphs, offsets);
        return offsets.getLast();
    }

    void getGlyphPositions (const juce::String& logical, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        // Measuring and drawing both see the words in reading order, so they agree.
        const auto text = wordsDrawnInReadingOrder (logical);
        if (bundledHasAll (text))
        {
            bundled->getGlyphPositions (text, glyphs, offsets);
            return;
        }

        // Run by run, each in its face (keeping that face's kerning within the run).
        offsets.add (0.0f);
        float x = 0.0f;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            auto* face = faceFor (*p);
            const auto start = p;
            while (! p.isEmpty() && faceFor (*p) == face)
                ++p;

            if (face == nullptr)
            {
                for (auto q = start; q != p; ++q)
                {
                    glyphs.add (static_cast<int> (*q));
                    offsets.add (x);
                }
                continue;
            }

            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            face->getGlyphPositions (juce::String (start, p), runGlyphs, runOffsets);
            glyphs.addArray (runGlyphs);
            for (int i = 1; i < runOffsets.size(); ++i)
                offsets.add (x + runOffsets[i]);
            x += runOffsets.getLast();
        }
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        if (auto* face = faceFor (static_cast<juce::juce_wchar> (glyphNumber)))
            return face->getOutlineForGlyph (glyphNumber, path);
        path.clear();
        return false;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        if (auto* face = faceFor (static_cast<juce::juce_wchar> (glyphNumber)))
            return face->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
        return nullptr;
    }

private:
    bool bundledHasAll (const juce::String& text)
    {
        for (auto c : text)
            if (c >= 0x80 && faceFor (c) != bundled.get())
                return false;
        return true;
    }

    /** The face that draws the character; null for an invisible mark no face has. */
    juce::Typeface* faceFor (juce::juce_wchar c)
    {
        if (c < 0x80 || c > 0x10ffff)
            return bundled.get();

        const auto family = BundledFonts::fallbackFamilyFor (c);
        if (family.isEmpty())
            return isInvisibleMark (c) && ! bundledHas (c) ? nullptr : bundled.get();

        const juce::ScopedLock sl (lock);
        auto& face = fallbacks[family];
        if (face == nullptr)
            face = juce::Typeface::createSystemTypefaceFor (juce::Font (family, bundled->getStyle(), 12.0f));
        return face != nullptr ? face.get() : bundled.get();
    }

    juce::Typeface::Ptr bundled;
    juce::CriticalSection lock;
    std::map<juce::String, juce::Typeface::Ptr> fallbacks;

    JUCE_DECLARE_NON_COPYABLE (FaceWithFallback)
};

// The typefaces live until JUCE shuts down (not until static destruction), so their glyph
// caches are gone before JUCE's leak checks run.
class Typefaces : public juce::DeletedAtShutdown
{
public:
    Typefaces()
        : sans (new FaceWithFallback (load (BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize))),
          sansBold (new FaceWithFallback (load (BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize))),
          display (load (BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize))
    {
    }

    ~Typefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr sans, sansBold, display;

    JUCE_DECLARE_SINGLETON (Typefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (Typefaces)
} // namespace bundled_fonts

using bundled_fonts::Typefaces;

juce::Typeface::Ptr BundledFonts::getSansSerif()
{
    return Typefaces::getInstance()->sans;
}

juce::Typeface::Ptr BundledFonts::getSansSerifBold()
{
    return Typefaces::getInstance()->sansBold;
}

juce::Typeface::Ptr BundledFonts::getDisplay()
{
    return Typefaces::getInstance()->display;
}

juce::Typeface::Ptr BundledFonts::typefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    auto sans = getSansSerif();

    if (name == juce::Font::getDefaultSansSerifFontName() || (sans != nullptr && name == sans->getName()))
        return font.isBold() ? getSansSerifBold() : sans;

    auto display = getDisplay();
    if (display != nullptr && name == display->getName())
        return display;

    return nullptr;
}

juce::Font BundledFonts::displayFont (float height)
{
    return juce::Font (getDisplay()).withHeight (height);
}

void BundledFonts::installAsDefaultSansSerif (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setDefaultSansSerifTypeface (getSansSerif());
}


juce::String BundledFonts::fallbackFamilyFor (juce::juce_wchar c)
{
    if (bundled_fonts::bundledHas (c))
        return {};
#if JUCE_LINUX || JUCE_BSD
    static const bundled_fonts::InstalledFaces installed;
    static juce::CriticalSection lock;
    static std::map<juce::juce_wchar, juce::String> chosen;

    const juce::ScopedLock sl (lock);
    auto found = chosen.find (c);
    if (found == chosen.end())
        found = chosen.emplace (c, installed.familyWith (c)).first;
    return found->second;
#else
    return {};
#endif
}

juce::String BundledFonts::inReadingOrder (const juce::String& line)
{
#if JUCE_LINUX || JUCE_BSD
    if (! bundled_fonts::needsReordering (line))
        return line;

    using namespace bundled_fonts;
    auto codePoints = toCodePoints (line);
    const auto n = codePoints.size();
    // The interface reads left to right, so a name stands in a left-to-right line.
    if (! runInReadingOrder (codePoints.data(), static_cast<int> (n)))
        return line;

    // Each word held left to right as it now stands, so the typeface does not turn it
    // around a second time.
    constexpr FriBidiChar leftToRightOverride = 0x202d, popFormatting = 0x202c;
    std::vector<FriBidiChar> shown;
    shown.reserve (n * 2);
    bool inWord = false;
    for (auto c : codePoints)
    {
        const bool separator = separatesWords (static_cast<juce::juce_wchar> (c));
        if (inWord && separator)
            shown.push_back (popFormatting);
        else if (! inWord && ! separator)
            shown.push_back (leftToRightOverride);
        inWord = ! separator;
        shown.push_back (c);
    }
    if (inWord)
        shown.push_back (popFormatting);
    return fromCodePoints (shown);
#else
    return line;
#endif
}
