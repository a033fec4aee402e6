#include "BundledFonts.h"

#include <BinaryData.h>

#include <algorithm>
#include <map>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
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

/** Characters that only steer how their neighbours are drawn (variation selectors, joiners):
    when no face has them they take no room rather than show as a box. */
bool isInvisibleMark (juce::juce_wchar c)
{
    return (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef) || (c >= 0x200b && c <= 0x200f)
        || (c >= 0x2060 && c <= 0x2064) || c == 0xfeff;
}

/** The bundled sans-serif face with the installed faces behind it: each character is drawn
    and measured in the bundled face when it has a glyph for it, else in the first installed
    face that has one, so "Pads ✨ 夜のパッド" keeps its Latin letters in the bundled face
    whatever draws it (labels, buttons, editors, JUCE's own message boxes and menus). Both
    faces number glyphs by character, so a glyph names the face that draws it. A text the
    bundled face covers is measured by it directly, at no extra cost. Any thread. */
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

    float getStringWidth (const juce::String& text) override
    {
        if (bundledHasAll (text))
            return bundled->getStringWidth (text);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.getLast();
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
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
