#include "BundledFonts.h"

#include <BinaryData.h>

#include <map>

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    jassert (typeface != nullptr);   // the bundled files are ours; a failure is a build fault
    return typeface;
}

// The typefaces live until JUCE shuts down (not until static destruction), so their glyph
// caches are gone before JUCE's leak checks run.
class Typefaces : public juce::DeletedAtShutdown
{
public:
    Typefaces()
        : sans (load (BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize)),
          sansBold (load (BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize)),
          display (load (BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize))
    {
    }

    ~Typefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr sans, sansBold, display;

    JUCE_DECLARE_SINGLETON (Typefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (Typefaces)
} // namespace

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

//==============================================================================
namespace bundled_fonts
{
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

/** The family fontconfig ranks first among outline faces (colour bitmaps JUCE cannot draw)
    that have every one of the characters, else the one that has the most of them. */
juce::String lookUpFamilyFor (const juce::String& characters)
{
    auto* wanted = FcCharSetCreate();
    for (auto c : characters)
        FcCharSetAddChar (wanted, static_cast<FcChar32> (c));

    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    const auto known = juce::Font::findAllTypefaceNames();
    juce::String best;
    FcChar32 bestCount = 0;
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
            if (! known.contains (name))
                continue;   // a face JUCE's own font list cannot open by name

            const auto count = FcCharSetIntersectCount (wanted, has);
            if (count > bestCount)
            {
                best = name;
                bestCount = count;
                if (count == FcCharSetCount (wanted))
                    break;
            }
        }
        FcFontSetDestroy (fonts);
    }

    FcPatternDestroy (pattern);
    FcCharSetDestroy (wanted);
    return best;
}

const CharacterCoverage& coverage()
{
    static const CharacterCoverage instance;
    return instance;
}
#endif
} // namespace bundled_fonts

juce::String BundledFonts::charactersMissingFrom (const juce::String& text)
{
    juce::String missing;
    for (auto c : text)
    {
        // The bundled face has all of ASCII; most texts end here.
        if (c < 0x80 || juce::CharacterFunctions::isWhitespace (c) || missing.containsChar (c))
            continue;
#if JUCE_LINUX || JUCE_BSD
        if (! bundled_fonts::coverage().has (c))
            missing += juce::String::charToString (c);
#endif
    }
    return missing;
}

juce::String BundledFonts::fallbackFamilyFor (const juce::String& characters)
{
#if JUCE_LINUX || JUCE_BSD
    static juce::CriticalSection lock;
    static std::map<juce::String, juce::String> chosen;

    const juce::ScopedLock sl (lock);
    auto found = chosen.find (characters);
    if (found == chosen.end())
        found = chosen.emplace (characters, bundled_fonts::lookUpFamilyFor (characters)).first;
    return found->second;
#else
    juce::ignoreUnused (characters);
    return {};
#endif
}

juce::Font BundledFonts::forText (const juce::Font& font, const juce::String& text)
{
    const auto name = font.getTypefaceName();
    const auto sans = getSansSerif();
    if (name != juce::Font::getDefaultSansSerifFontName() && (sans == nullptr || name != sans->getName()))
        return font;

    const auto missing = charactersMissingFrom (text);
    if (missing.isEmpty())
        return font;

    const auto family = fallbackFamilyFor (missing);
    if (family.isEmpty())
        return font;

    juce::Font inFallback (font);
    inFallback.setTypefaceName (family);
    return inFallback;
}
