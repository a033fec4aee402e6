#include "BundledFonts.h"

#include "FaceKerning.h"
#include "Models/NamesInText.h"

#include <BinaryData.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <fribidi.h>
 #include <fontconfig/fontconfig.h>
 #include <ft2build.h>
 #include FT_FREETYPE_H
 #include FT_OUTLINE_H
 #include <hb.h>
#endif

namespace bundled_fonts
{
#if JUCE_LINUX || JUCE_BSD
/** A compiled-in face read with a FreeType library of its own. JUCE's typeface from memory
    would first list every font installed on the machine (opening each file), which costs
    the start-up a tenth of a second for faces the window may never draw; those are read
    when a character the bundled faces lack is first met. Glyphs, advances and kerning are
    taken exactly as JUCE's FreeType typeface takes them, so text measures the same. The
    bytes are the program's own and are not copied. */
class BundledFace : public juce::CustomTypeface
{
public:
    BundledFace (const char* data, int size)
    {
        if (FT_Init_FreeType (&library) != 0)
        {
            library = nullptr;
            return;
        }
        if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) != 0)
        {
            face = nullptr;
            return;
        }
        if (FT_Select_Charmap (face, ft_encoding_unicode) != 0)
            FT_Set_Charmap (face, face->charmaps[0]);
        setCharacteristics (face->family_name, face->style_name,
                            (float) face->ascender / (float) (face->ascender - face->descender), L' ');
        // Read with the face: a face is read to measure text, whose first glyph would read
        // the pairs at once, and so the faces read ahead of the window come with them.
        if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
            kerning = std::make_unique<FaceKerning> (face);
    }

    ~BundledFace() override
    {
        kerning.reset();
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool isValid() const noexcept { return face != nullptr; }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        const juce::ScopedLock sl (lock);
        if (face == nullptr)
            return false;

        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);
        if (FT_Load_Glyph (face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != ft_glyph_format_outline)
            return false;

        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;
        if (! outlineToPath (face->glyph->outline, scale, shape))
            return false;

        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);
        if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
            addKerningTo (character, glyphIndex);
        return true;
    }

private:
    static bool outlineToPath (const FT_Outline& outline, float scaleX, juce::Path& path)
    {
        const auto scaleY = -scaleX;
        const auto* tags = outline.tags;
        const auto* points = outline.points;
        const auto at = [&] (int p) { return juce::Point<float> (scaleX * (float) points[p].x, scaleY * (float) points[p].y); };

        for (int c = 0; c < outline.n_contours; ++c)
        {
            const int start = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int end = outline.contours[c];

            for (int p = start; p <= end; ++p)
            {
                const auto here = at (p);
                if (p == start)
                {
                    if (FT_CURVE_TAG (tags[p]) == FT_Curve_Tag_Conic)
                    {
                        auto last = at (end);
                        if (FT_CURVE_TAG (tags[end]) != FT_Curve_Tag_On)
                            last = (here + last) * 0.5f;
                        path.startNewSubPath (last);
                    }
                    else
                    {
                        path.startNewSubPath (here);
                    }
                }

                if (FT_CURVE_TAG (tags[p]) == FT_Curve_Tag_On)
                {
                    if (p != start)
                        path.lineTo (here);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_Curve_Tag_Conic)
                {
                    const int next = p == end ? start : p + 1;
                    auto to = at (next);
                    if (FT_CURVE_TAG (tags[next]) == FT_Curve_Tag_Conic)
                        to = (here + to) * 0.5f;
                    else
                        ++p;
                    path.quadraticTo (here, to);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_Curve_Tag_Cubic)
                {
                    const int next1 = p + 1;
                    const int next2 = p == end - 1 ? start : p + 2;
                    if (p >= end || FT_CURVE_TAG (tags[next1]) != FT_Curve_Tag_Cubic || FT_CURVE_TAG (tags[next2]) != FT_Curve_Tag_On)
                        return false;
                    path.cubicTo (here, at (next1), at (next2));
                    p += 2;
                }
            }
            path.closeSubPath();
        }
        return true;
    }

    void addKerningTo (juce::juce_wchar character, FT_UInt glyphIndex)
    {
        if (kerning == nullptr)
            kerning = std::make_unique<FaceKerning> (face);

        const auto height = (float) (face->ascender - face->descender);
        for (const auto& pair : kerning->pairsAfter (glyphIndex))
            addKerningPair (character, pair.right, (float) pair.amount / height);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unique_ptr<FaceKerning> kerning;   // guarded by the lock, as the face is
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (BundledFace)
};
#endif

juce::Typeface::Ptr load (const char* data, int size)
{
#if JUCE_LINUX || JUCE_BSD
    auto* face = new BundledFace (data, size);
    juce::Typeface::Ptr typeface (face);
    jassert (face->isValid());   // the bundled files are ours; a failure is a build fault
    return typeface;
#else
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    jassert (typeface != nullptr);
    return typeface;
#endif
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

/** Format characters outside the default-ignorable ones (interlinear annotation marks,
    hieroglyph format controls, ...): nothing when no face has them. Those a face draws
    (the Arabic number signs, say) stay. */
bool isFormatCharacter (juce::juce_wchar c)
{
#if JUCE_LINUX || JUCE_BSD
    return c >= 0x80
        && hb_unicode_general_category (hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t> (c)) == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
#else
    return (c >= 0xfff9 && c <= 0xfffb);
#endif
}

using names_in_text::shownAsNothing;

/** What is drawn for a character: what it stands as wherever a name is shown
    (names_in_text::shownAs), with U+FFFD for a control picture no face has, and nothing
    for a format character no face has. A blank stays as it is: JUCE lays blanks out by
    character. Measuring, shaping and drawing all ask it. */
juce::juce_wchar shownFor (juce::juce_wchar c)
{
    const auto shown = names_in_text::shownAs (c);
    if (shown != c)
    {
        const bool picture = shown >= 0x2400 && shown <= 0x2421;
        return ! picture || bundledHas (shown) || BundledFonts::fallbackFamilyFor (shown).isNotEmpty() ? shown : 0xfffd;
    }
    if (c >= 0x80 && isFormatCharacter (c) && ! bundledHas (c) && BundledFonts::fallbackFamilyFor (c).isEmpty())
        return shownAsNothing;
#if JUCE_LINUX || JUCE_BSD
    // A mark no face has would stand on its letter as the missing-glyph box: the letter is
    // shown without it (a name of such marks alone is shown as their code points).
    if (c >= 0x300 && fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_NSM && ! bundledHas (c)
        && BundledFonts::fallbackFamilyFor (c).isEmpty())
        return shownAsNothing;
#endif
    return c;
}

/** Scripts whose letters change shape with their neighbours or stack marks on them
    (Arabic and its kin, Hebrew points, the scripts of India and South-East Asia): a run of
    them is shaped by HarfBuzz. Every other text keeps one glyph per character. */
bool needsShaping (juce::juce_wchar c)
{
    return (c >= 0x0591 && c <= 0x05c7) || (c >= 0x0600 && c <= 0x08ff) || (c >= 0x0900 && c <= 0x0fff)
        || (c >= 0x1000 && c <= 0x109f) || (c >= 0x1780 && c <= 0x18af) || (c >= 0x1a00 && c <= 0x1aaf)
        || (c >= 0x1b00 && c <= 0x1bff) || (c >= 0xa8e0 && c <= 0xa8ff) || (c >= 0xa980 && c <= 0xaadf)
        || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefc) || (c >= 0x10a00 && c <= 0x10a5f)
        || (c >= 0x11000 && c <= 0x1124f);
}

#if JUCE_LINUX || JUCE_BSD
using Script = hb_script_t;

/** The script HarfBuzz gives the character. */
Script scriptOf (juce::juce_wchar c)
{
    return hb_unicode_script (hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t> (c));
}

/** Characters of no script of their own (digits, punctuation, marks that take their letter's). */
bool isSharedScript (Script script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID;
}

/** Put around a stretch of a line that the bidirectional algorithm laid out left to right
    although it holds letters written right to left (an override): the typeface shapes
    those letters left to right. Marks of the line's own are gone by then, so every one
    the typeface sees is one of these. */
constexpr juce::juce_wchar leftToRightStretchMark = 0x200e;

/** Marks that belong to the character before them on screen (combining marks, joiners,
    variation selectors): they are shaped with it, in its face. */
bool attachesToPrevious (juce::juce_wchar c)
{
    return c == 0x200c || c == 0x200d || c == 0x034f || (c >= 0xfe00 && c <= 0xfe0f)
        || (c >= 0x80 && fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_NSM);
}

/** Marks that FriBidi keeps after their letter when it turns a right-to-left run around
    (non-spacing marks, variation selectors among them). Joiners are not among them: they
    turn around with the run, standing between the letters they join or keep apart. */
bool keptAfterItsLetter (juce::juce_wchar c)
{
    return c >= 0x80 && fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_NSM;
}

/** A letter written right to left (Hebrew, Arabic and their kin). */
bool isRightToLeftLetter (juce::juce_wchar c)
{
    if (c < 0x590)
        return false;
    const auto type = fribidi_get_bidi_type (static_cast<FriBidiChar> (c));
    return FRIBIDI_IS_LETTER (type) && FRIBIDI_IS_RTL (type);
}

using names_in_text::firstStrongIsolate;
using names_in_text::isDirectionControl;
using names_in_text::opensEmbedding;
using names_in_text::opensIsolate;
using names_in_text::popDirectionalFormatting;
using names_in_text::popDirectionalIsolate;

/** Whether the text holds a character written right to left (or a control that can turn
    a run around): only then does its order on screen differ from the stored one. */
bool needsReordering (const juce::String& text)
{
    for (auto c : text)
    {
        if (c < 0x590)
            continue;
        const auto type = fribidi_get_bidi_type (static_cast<FriBidiChar> (c));
        if (FRIBIDI_IS_RTL (type) || FRIBIDI_IS_EXPLICIT (type) || FRIBIDI_IS_ISOLATE (type) || c == 0x200e || c == 0x200f || c == 0x061c)
            return true;
    }
    return false;
}

/** Nesting of direction controls a line may hold: far below the 125 levels of the
    bidirectional algorithm, which FriBidi (1.0.8 at least) overruns its own stack at. */
constexpr int deepestNesting = 16;

/** Stands in for a character a piece keeps the place of but not the meaning: no direction
    of its own to FriBidi, no room, no ink, no blank to JUCE. */
constexpr FriBidiChar placeHolder = 0xfeff;

/** The text's characters for FriBidi, with every control that opens an embedding, override
    or isolate deeper than deepestNesting left out (and the control that would close it),
    as are closing controls that close nothing; with keepPlaces, a place holder stands
    where each one was. The controls within the bound keep their meaning. */
std::vector<FriBidiChar> withBoundedNesting (const juce::String& text, bool keepPlaces = false)
{
    struct Open
    {
        bool kept;
        bool isolate;
    };
    std::vector<Open> open;
    int kept = 0;
    std::vector<FriBidiChar> out;
    out.reserve (static_cast<std::size_t> (text.length()));

    for (auto c : text)
    {
        if (opensEmbedding (c) || opensIsolate (c))
        {
            const bool keep = kept < deepestNesting;
            open.push_back ({ keep, opensIsolate (c) });
            if (keep)
            {
                ++kept;
                out.push_back (static_cast<FriBidiChar> (c));
            }
            else if (keepPlaces)
            {
                out.push_back (placeHolder);
            }
        }
        else if (c == popDirectionalFormatting)
        {
            // Closes the innermost embedding, never an isolate.
            const bool closesKept = ! open.empty() && ! open.back().isolate && open.back().kept;
            if (! open.empty() && ! open.back().isolate)
            {
                kept -= closesKept ? 1 : 0;
                open.pop_back();
            }
            if (closesKept)
                out.push_back (static_cast<FriBidiChar> (c));
            else if (keepPlaces)
                out.push_back (placeHolder);
        }
        else if (c == popDirectionalIsolate)
        {
            // Closes the innermost isolate and every embedding inside it.
            bool isolateKept = false;
            if (std::any_of (open.begin(), open.end(), [] (const Open& o) { return o.isolate; }))
            {
                for (bool closed = false; ! closed;)
                {
                    closed = open.back().isolate;
                    isolateKept = open.back().kept;
                    kept -= open.back().kept ? 1 : 0;
                    open.pop_back();
                }
            }
            if (isolateKept)
                out.push_back (static_cast<FriBidiChar> (c));
            else if (keepPlaces)
                out.push_back (placeHolder);
        }
        else
        {
            // A paragraph separator ends every embedding (FriBidi does the same).
            if (fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_BS)
            {
                open.clear();
                kept = 0;
            }
            out.push_back (static_cast<FriBidiChar> (c));
        }
    }
    return out;
}

juce::String fromCodePoints (const std::vector<FriBidiChar>& codePoints)
{
    std::vector<juce::juce_wchar> chars;
    chars.reserve (codePoints.size() + 1);
    for (auto c : codePoints)
        chars.push_back (static_cast<juce::juce_wchar> (c));
    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.data())));
}

/** One paragraph (no separator in it) in the order it stands on screen, with each
    character's embedding level in that order when levelsShown is given; false when FriBidi
    could not lay it out (no memory). */
bool reorderParagraphForScreen (FriBidiChar* text, std::size_t size, FriBidiLevel* levelsShown)
{
    const auto n = static_cast<FriBidiStrIndex> (size);
    std::vector<FriBidiCharType> types (size);
    std::vector<FriBidiBracketType> brackets (size);
    std::vector<FriBidiLevel> levels (size);

    fribidi_get_bidi_types (text, n, types.data());
    fribidi_get_bracket_types (text, n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex (types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        return false;

    fribidi_shape_mirroring (levels.data(), n, text);
    std::vector<FriBidiStrIndex> map (levelsShown != nullptr ? size : 0);
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<FriBidiStrIndex> (i);
    if (fribidi_reorder_line (FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, direction, levels.data(), text,
                              levelsShown != nullptr ? map.data() : nullptr) == 0)
        return false;
    for (std::size_t i = 0; i < map.size(); ++i)
        levelsShown[i] = levels[static_cast<std::size_t> (map[i])];
    return true;
}

/** The characters (bounded in nesting) in the order they stand on screen in a line that
    reads left to right, every control and mark still in its place in that order; false
    when FriBidi could not lay them out (no memory). FriBidi is given one paragraph at a
    time: 1.0.8 reads and writes out of bounds when a text holds several (its count of
    nested controls runs on over a separator, past the bound kept here), so each stretch
    between paragraph separators (a line end, U+0085, U+2029 and their kin) is laid out on
    its own, the separators staying where they stand. */
bool reorderForScreen (std::vector<FriBidiChar>& text, std::vector<FriBidiLevel>* levelsShown = nullptr)
{
    if (levelsShown != nullptr)
        levelsShown->assign (text.size(), 0);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && fribidi_get_bidi_type (text[i]) != FRIBIDI_TYPE_BS)
            continue;
        if (i > start
            && ! reorderParagraphForScreen (text.data() + start, i - start, levelsShown != nullptr ? levelsShown->data() + start : nullptr))
            return false;
        start = i + 1;
    }
    return true;
}

/** Direction controls and marks: their work done once the text stands in reading order. */
bool steersDirection (FriBidiChar c)
{
    const auto w = static_cast<juce::juce_wchar> (c);
    return isDirectionControl (w) || w == 0x200e || w == 0x200f || w == 0x061c;
}

/** One line in the order it stands on screen, in one pass of the bidirectional algorithm
    (a left-to-right line, as the interface reads): right-to-left runs turned around with
    the marks of each letter after it, brackets in them mirrored, and the direction
    controls and marks, having done their work, left out. A stretch laid out left to right
    that holds letters written right to left (an override) stands between two
    leftToRightStretchMarks (each word of it), so the typeface shapes it in the direction it
    was laid out in.
    Null when FriBidi could not lay it out (no memory). */
std::optional<juce::String> lineInReadingOrder (const juce::String& line)
{
    auto text = withBoundedNesting (line);
    std::vector<FriBidiLevel> levels;
    if (! reorderForScreen (text, &levels))
        return std::nullopt;

    std::vector<FriBidiChar> shown;
    shown.reserve (text.size() + 2);
    for (std::size_t i = 0; i < text.size();)
    {
        if (steersDirection (text[i]))
        {
            ++i;
            continue;
        }
        // Word by word: a text laid out in pieces split at blanks keeps both marks in each.
        const auto inStretch = [&] (std::size_t k) {
            return ! FRIBIDI_LEVEL_IS_RTL (levels[k]) && ! separatesWords (static_cast<juce::juce_wchar> (text[k]));
        };
        if (! inStretch (i))
        {
            shown.push_back (text[i++]);
            continue;
        }
        auto end = i;
        bool holdsRightToLeft = false;
        for (; end < text.size() && (steersDirection (text[end]) || inStretch (end)); ++end)
            holdsRightToLeft = holdsRightToLeft || isRightToLeftLetter (static_cast<juce::juce_wchar> (text[end]));
        if (holdsRightToLeft)
            shown.push_back (leftToRightStretchMark);
        for (; i < end; ++i)
            if (! steersDirection (text[i]))
                shown.push_back (text[i]);
        if (holdsRightToLeft)
            shown.push_back (leftToRightStretchMark);
    }
    return fromCodePoints (shown);
}

/** The direction an isolate opened with "first strong" (U+2068) at `from` takes: that of
    its first letter with a direction of its own up to its end, nested isolates skipped;
    left to right when it has none. */
juce::juce_wchar resolvedFirstStrong (const std::vector<juce::juce_wchar>& text, std::size_t from)
{
    int nested = 0;
    for (auto i = from + 1; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (opensIsolate (c))
            ++nested;
        else if (c == popDirectionalIsolate && nested-- == 0)
            break;
        else if (nested == 0 && c >= 0x41)
        {
            const auto type = fribidi_get_bidi_type (static_cast<FriBidiChar> (c));
            if (type == FRIBIDI_TYPE_LTR)
                return 0x2066;
            if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)
                return 0x2067;
        }
        if (fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_BS)
            break;
    }
    return 0x2066;
}

/** The lines one paragraph was wrapped into, each in the order it stands on screen as a
    line of its own, with the embeddings, overrides and isolates left open by the lines
    before it opened again at its start (an isolate opened "first strong" in the direction
    its whole content gives it): an isolated name that runs onto the next line stays
    isolated there. Null when FriBidi could not lay a line out (no memory). */
std::optional<juce::StringArray> linesInReadingOrder (const juce::StringArray& lines)
{
    std::vector<juce::juce_wchar> text;
    for (const auto& line : lines)
    {
        for (auto c : line)
            text.push_back (c);
        text.push_back (' ');
    }

    std::vector<juce::juce_wchar> open;
    juce::StringArray shown;
    std::size_t at = 0;
    for (const auto& line : lines)
    {
        juce::String carried;
        for (auto c : open)
            carried << juce::String::charToString (c);
        const auto ordered = lineInReadingOrder (carried + line);
        if (! ordered)
            return std::nullopt;
        shown.add (*ordered);

        for (const auto end = at + static_cast<std::size_t> (line.length()); at < end; ++at)
        {
            const auto c = text[at];
            if (opensEmbedding (c))
                open.push_back (c);
            else if (opensIsolate (c))
                open.push_back (c == firstStrongIsolate ? resolvedFirstStrong (text, at) : c);
            else if (c == popDirectionalFormatting && ! open.empty() && ! opensIsolate (open.back()))
                open.pop_back();
            else if (c == popDirectionalIsolate && std::any_of (open.begin(), open.end(), opensIsolate))
            {
                while (! opensIsolate (open.back()))
                    open.pop_back();
                open.pop_back();
            }
            else if (fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_BS)
                open.clear();
        }
        ++at; // the blank between lines
    }
    return shown;
}

/** A piece of a line (a word a text editor hands its font) in reading order, as long as
    it came: each stretch between blanks goes through one pass of the bidirectional
    algorithm on its own, since JUCE takes the n-th character of the stored piece to tell
    whether the n-th glyph is a blank; controls and marks keep their places in the order on
    screen as place holders. In stored order (controls as place holders) when FriBidi
    could not lay a stretch out. */
juce::String pieceInReadingOrder (const juce::String& piece)
{
    if (! needsReordering (piece))
        return piece;

    std::vector<FriBidiChar> shown;
    shown.reserve (static_cast<std::size_t> (piece.length()));
    const auto addStretch = [&shown] (const juce::String& stretch) {
        auto text = withBoundedNesting (stretch, true);
        if (! needsReordering (stretch) || ! reorderForScreen (text))
            text = withBoundedNesting (stretch, true);
        for (auto c : text)
            shown.push_back (steersDirection (c) ? placeHolder : c);
    };

    auto p = piece.getCharPointer();
    auto stretchStart = p;
    for (;; ++p)
    {
        const auto c = *p;
        if (c == 0 || separatesWords (c))
        {
            addStretch (juce::String (stretchStart, p));
            if (c == 0)
                break;
            shown.push_back (static_cast<FriBidiChar> (c));
            stretchStart = p + 1;
        }
    }
    jassert (shown.size() == static_cast<std::size_t> (piece.length()));
    return fromCodePoints (shown);
}

/** A face read by FreeType and HarfBuzz beside JUCE, to shape runs and to draw the glyphs
    HarfBuzz picks (JUCE names glyphs by character). Positions and outlines come in the
    units JUCE gives that face's glyphs: its ascent plus descent is 1. Any thread. */
class ShapingFace
{
public:
    ShapingFace (const void* data, std::size_t size)
    {
        if (FT_Init_FreeType (&library) != 0)
            return;
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) != 0)
            face = nullptr;
        blob = hb_blob_create (static_cast<const char*> (data), static_cast<unsigned> (size), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        open (0);
    }

    ShapingFace (const juce::String& file, int index)
    {
        if (FT_Init_FreeType (&library) != 0)
            return;
        if (FT_New_Face (library, file.toRawUTF8(), index, &face) != 0)
            face = nullptr;
        blob = hb_blob_create_from_file (file.toRawUTF8());
        open (index);
    }

    ~ShapingFace()
    {
        if (font != nullptr)
            hb_font_destroy (font);
        if (hbFace != nullptr)
            hb_face_destroy (hbFace);
        if (blob != nullptr)
            hb_blob_destroy (blob);
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool isValid() const { return face != nullptr && font != nullptr && hb_face_get_glyph_count (hbFace) > 0; }

    /** The face's height (ascent plus descent) in ems. */
    float heightInEms() const { return height / static_cast<float> (unitsPerEm); }

    /** The scale from the face's units to JUCE's for a face whose em is drawn as large as
        one of a face heightInEms high. */
    float unitForEmsOf (float ems) const { return 1.0f / (static_cast<float> (unitsPerEm) * ems); }

    struct Glyph
    {
        unsigned id;
        unsigned cluster;
        int x, y, advance;   // offsets and advance in the face's units
    };

    /** The glyphs HarfBuzz gives for the text (in stored order), from left to right. */
    std::vector<Glyph> shape (const std::vector<hb_codepoint_t>& text, bool rightToLeft, hb_script_t script, bool mirrored = true) const
    {
        std::vector<Glyph> glyphs;
        auto* buffer = hb_buffer_create();
        if (! mirrored)
            hb_buffer_set_unicode_funcs (buffer, withoutMirroring());
        hb_buffer_add_utf32 (buffer, text.data(), static_cast<int> (text.size()), 0, static_cast<int> (text.size()));
        // The run's own script and direction, never guessed from its first letter.
        hb_buffer_set_direction (buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        if (! isSharedScript (script))
            hb_buffer_set_script (buffer, script);
        hb_buffer_guess_segment_properties (buffer);
        hb_feature_t keepUnmirrored {};
        hb_feature_from_string ("-rtlm", -1, &keepUnmirrored);
        hb_shape (font, buffer, mirrored ? nullptr : &keepUnmirrored, mirrored ? 0 : 1);

        unsigned count = 0;
        const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
        const auto* positions = hb_buffer_get_glyph_positions (buffer, nullptr);
        if (infos != nullptr && positions != nullptr)
            for (unsigned i = 0; i < count; ++i)
                glyphs.push_back ({ infos[i].codepoint, infos[i].cluster, positions[i].x_offset, positions[i].y_offset,
                                    positions[i].x_advance });
        hb_buffer_destroy (buffer);
        return glyphs;
    }

    /** The glyph's outline moved by (x, y) in the face's units, in JUCE's units (y down). */
    void addOutline (unsigned id, int x, int y, float scale, juce::Path& path) const
    {
        const juce::ScopedLock sl (lock);
        if (face == nullptr
            || FT_Load_Glyph (face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return;

        struct Drawing
        {
            juce::Path* path;
            float scale, x, y;
            bool open = false;
            juce::Point<float> at (const FT_Vector* v) const
            {
                return { scale * (static_cast<float> (v->x) + x), -scale * (static_cast<float> (v->y) + y) };
            }
        } drawing { &path, scale, static_cast<float> (x), static_cast<float> (y) };

        FT_Outline_Funcs funcs {};
        funcs.move_to = [] (const FT_Vector* to, void* user) {
            auto& d = *static_cast<Drawing*> (user);
            if (d.open)
                d.path->closeSubPath();
            d.path->startNewSubPath (d.at (to));
            d.open = true;
            return 0;
        };
        funcs.line_to = [] (const FT_Vector* to, void* user) {
            auto& d = *static_cast<Drawing*> (user);
            d.path->lineTo (d.at (to));
            return 0;
        };
        funcs.conic_to = [] (const FT_Vector* control, const FT_Vector* to, void* user) {
            auto& d = *static_cast<Drawing*> (user);
            d.path->quadraticTo (d.at (control), d.at (to));
            return 0;
        };
        funcs.cubic_to = [] (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            auto& d = *static_cast<Drawing*> (user);
            d.path->cubicTo (d.at (c1), d.at (c2), d.at (to));
            return 0;
        };
        FT_Outline_Decompose (&face->glyph->outline, &funcs, &drawing);
        if (drawing.open)
            path.closeSubPath();
    }

private:
    /** HarfBuzz's character functions with brackets left as they stand. */
    static hb_unicode_funcs_t* withoutMirroring()
    {
        static hb_unicode_funcs_t* const funcs = [] {
            auto* f = hb_unicode_funcs_create (hb_unicode_funcs_get_default());
            hb_unicode_funcs_set_mirroring_func (f, [] (hb_unicode_funcs_t*, hb_codepoint_t c, void*) { return c; }, nullptr, nullptr);
            hb_unicode_funcs_make_immutable (f);
            return f;
        }();
        return funcs;
    }

    void open (int index)
    {
        if (face == nullptr || blob == nullptr)
            return;
        hbFace = hb_face_create (blob, static_cast<unsigned> (index));
        font = hb_font_create (hbFace);
        unitsPerEm = juce::jmax<int> (1, face->units_per_EM);
        height = static_cast<float> (face->ascender - face->descender);
        if (height <= 0.0f)
            height = static_cast<float> (unitsPerEm);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* font = nullptr;
    int unitsPerEm = 1;
    float height = 1.0f;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (ShapingFace)
};

/** The installed font file fontconfig gives for the family (the bold cut for bold). */
std::optional<std::pair<juce::String, int>> fontFileOf (const juce::String& family, bool bold)
{
    std::optional<std::pair<juce::String, int>> found;
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    if (auto* match = FcFontMatch (nullptr, pattern, &result))
    {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        int index = 0;
        // The family under any of its names (a face may name itself in several languages).
        bool sameFamily = false;
        for (int n = 0; ! sameFamily && FcPatternGetString (match, FC_FAMILY, n, &matchedFamily) == FcResultMatch; ++n)
            sameFamily = juce::String::fromUTF8 (reinterpret_cast<const char*> (matchedFamily)) == family;
        if (sameFamily && FcPatternGetString (match, FC_FILE, 0, &file) == FcResultMatch)
        {
            FcPatternGetInteger (match, FC_INDEX, 0, &index);
            found = std::make_pair (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), index);
        }
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return found;
}
#endif

/** Glyph numbers at and above this stand for a cluster of glyphs HarfBuzz shaped, numbered
    by the typeface that handed them out; below it a glyph number is its character. */
constexpr int firstShapedGlyph = 0x40000000;

#if ! (JUCE_LINUX || JUCE_BSD)
using Script = int;
inline bool isSharedScript (Script) { return true; }
#endif

/** Stands in for each character of a shaped cluster after its first: draws nothing, takes
    no room, and is no blank to JUCE. */
constexpr int clusterFiller = 0xfeff;

/** The bundled sans-serif face with the installed faces behind it: each character is drawn
    and measured in the bundled face when it has a glyph for it, else in the first installed
    face that has one, so "Pads ✨ 夜のパッド" keeps its Latin letters in the bundled face
    whatever draws it (labels, buttons, editors, JUCE's own message boxes and menus). A text
    the bundled face covers is measured by it directly, at no extra cost.

    The text comes in the order it stands on screen (BundledFonts::inReadingOrder): the
    typeface never reorders it. Runs of a script that needs shaping (Arabic, Devanagari,
    Thai, ...) are shaped by HarfBuzz in their face, a right-to-left run turned back into
    stored order for it; every other run keeps one glyph per character, numbered by the
    character, as JUCE's faces number them. JUCE pairs the n-th glyph with the n-th
    character (and skips the glyphs of blanks), so a shaped cluster of k characters gives
    one glyph that draws the whole cluster and k - 1 that draw nothing.
    Any thread. */
class FaceWithFallback : public juce::Typeface
{
public:
    FaceWithFallback (juce::Typeface::Ptr bundledFace, const char* data, int size)
        : juce::Typeface (bundledFace->getName(), bundledFace->getStyle()), bundledData (data), bundledSize (size)
    {
        bundled.typeface = std::move (bundledFace);
    }

    float getAscent() const override { return bundled.typeface->getAscent(); }
    float getDescent() const override { return bundled.typeface->getDescent(); }
    float getHeightToPointsFactor() const override { return bundled.typeface->getHeightToPointsFactor(); }
    bool isHinted() const override { return bundled.typeface->isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        if (bundledDrawsAlone (text))
            return bundled.typeface->getStringWidth (text);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.getLast();
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        if (bundledDrawsAlone (text))
        {
            bundled.typeface->getGlyphPositions (text, glyphs, offsets);
            return;
        }

        std::vector<juce::juce_wchar> chars;
        for (auto c : text)
            chars.push_back (c);
        const auto n = chars.size();
        std::vector<Face*> faces (n);
        std::vector<bool> rightToLeft (n, false), shaped (n, false);
        std::vector<Script> scripts (n, Script {});
#if JUCE_LINUX || JUCE_BSD
        // Between two of these marks the line was laid out left to right whatever its letters
        // (an override): their runs are shaped left to right too (inReadingOrder).
        bool leftToRightForced = false;
#endif
        for (std::size_t i = 0; i < n; ++i)
        {
            faces[i] = faceFor (chars[i]);
#if JUCE_LINUX || JUCE_BSD
            if (chars[i] == leftToRightStretchMark)
                leftToRightForced = ! leftToRightForced;
            rightToLeft[i] = isRightToLeftLetter (chars[i]) && ! leftToRightForced;
            shaped[i] = needsShaping (chars[i]);
            scripts[i] = scriptOf (chars[i]);
            // A mark goes with its letter: in its face, and in its run.
            if (i > 0 && ! separatesWords (chars[i - 1]) && attachesToPrevious (chars[i]) && (shaped[i - 1] || rightToLeft[i - 1]))
            {
                faces[i] = faces[i - 1];
                rightToLeft[i] = rightToLeft[i - 1];
                shaped[i] = true;
            }
#endif
        }

        // One run for each face, direction and script; a character of no script of its own
        // (a digit, a tatweel, a mark) goes with the run around it.
        const auto sameRun = [&] (std::size_t a, std::size_t b) {
            return faces[a] == faces[b] && rightToLeft[a] == rightToLeft[b] && ! separatesWords (chars[a]) && ! separatesWords (chars[b]);
        };
        for (std::size_t i = 1; i < n; ++i)
            if (isSharedScript (scripts[i]) && sameRun (i - 1, i))
                scripts[i] = scripts[i - 1];
        for (std::size_t i = n; i-- > 1;)
            if (isSharedScript (scripts[i - 1]) && sameRun (i - 1, i))
                scripts[i - 1] = scripts[i];

        offsets.add (0.0f);
        float x = 0.0f;
        for (std::size_t start = 0; start < n;)
        {
            auto end = start + 1;
            if (! separatesWords (chars[start]))
                while (end < n && sameRun (start, end) && scripts[end] == scripts[start])
                    ++end;
            const bool anyShaped = std::any_of (shaped.begin() + static_cast<std::ptrdiff_t> (start),
                                                shaped.begin() + static_cast<std::ptrdiff_t> (end), [] (bool b) { return b; });
            const std::vector<juce::juce_wchar> run (chars.begin() + static_cast<std::ptrdiff_t> (start),
                                                     chars.begin() + static_cast<std::ptrdiff_t> (end));
            const auto script = scripts[start];
            start = end;

            if (faces[end - 1] == nullptr)
            {
                for (auto c : run)
                {
                    glyphs.add (static_cast<int> (c));
                    offsets.add (x);
                }
                continue;
            }

            if (anyShaped && addShaped (*faces[end - 1], run, rightToLeft[end - 1], script, x, glyphs, offsets))
                continue;

            // Measured as shown; each glyph numbered by its own character, which draws as shown.
            std::vector<juce::juce_wchar> shown;
            for (auto c : run)
                shown.push_back (shownFor (c) == shownAsNothing ? c : shownFor (c));
            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            faces[end - 1]->typeface->getGlyphPositions (asString (shown), runGlyphs, runOffsets);
            // One glyph per character, whatever the face says.
            for (int i = 0; i < static_cast<int> (run.size()); ++i)
            {
                const auto k = static_cast<std::size_t> (i);
                glyphs.add (i >= runGlyphs.size() ? clusterFiller : runGlyphs[i] == static_cast<int> (shown[k]) ? static_cast<int> (run[k]) : runGlyphs[i]);
                offsets.add (x + (i + 1 < runOffsets.size() ? runOffsets[i + 1] : runOffsets.getLast()));
            }
            x += runOffsets.getLast();
        }
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        path.clear();
        if (glyphNumber >= firstShapedGlyph)
            return outlineOfCluster (glyphNumber, path);
        // A glyph number is its character; the face draws what is shown for it.
        const auto c = static_cast<juce::juce_wchar> (glyphNumber);
        if (auto* face = faceFor (c))
            return face->typeface->getOutlineForGlyph (static_cast<int> (shownFor (c)), path);
        return false;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        if (glyphNumber >= firstShapedGlyph)
            return juce::Typeface::getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
        const auto c = static_cast<juce::juce_wchar> (glyphNumber);
        if (auto* face = faceFor (c))
            return face->typeface->getEdgeTableForGlyph (static_cast<int> (shownFor (c)), transform, fontHeight);
        return nullptr;
    }

    /** The glyph ids (in the font file of the face that draws them) a shaped cluster's glyph
        number stands for, from left to right; empty for any other glyph number. */
    std::vector<int> glyphIdsOf (int glyphNumber)
    {
        std::vector<int> ids;
        const juce::ScopedLock sl (lock);
        if (const auto* cluster = findCluster (glyphNumber))
            for (const auto& part : cluster->parts)
                ids.push_back (static_cast<int> (part.id));
        return ids;
    }

private:
    struct Face
    {
        juce::Typeface::Ptr typeface;
        juce::String family;   // empty for the bundled face
#if JUCE_LINUX || JUCE_BSD
        std::unique_ptr<ShapingFace> shaping;
        bool shapingTried = false;
#endif
    };

    struct Part
    {
        unsigned id;
        int x, y;
    };

    struct Cluster
    {
        const Face* face = nullptr;
        std::vector<Part> parts;
    };

    static juce::String asString (const std::vector<juce::juce_wchar>& run)
    {
        std::vector<juce::juce_wchar> chars (run);
        chars.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.data())));
    }

    bool bundledDrawsAlone (const juce::String& text)
    {
        for (auto c : text)
            if ((c >= 0x80 || c < 0x20 || c == 0x7f) && (needsShaping (c) || shownFor (c) != c || faceFor (c) != &bundled))
                return false;
        return true;
    }

    /** The face that draws what is shown for the character (shownFor); null when nothing is. */
    Face* faceFor (juce::juce_wchar c)
    {
        c = shownFor (c);
        if (c == shownAsNothing)
            return nullptr;
        if (c < 0x80 || c > 0x10ffff)
            return &bundled;

        const auto family = BundledFonts::fallbackFamilyFor (c);
        if (family.isEmpty())
            return &bundled;

        const juce::ScopedLock sl (lock);
        auto& face = fallbacks[family];
        if (face.typeface == nullptr)
        {
            face.family = family;
            face.typeface = juce::Typeface::createSystemTypefaceFor (juce::Font (family, bundled.typeface->getStyle(), 12.0f));
        }
        return face.typeface != nullptr ? &face : &bundled;
    }

#if JUCE_LINUX || JUCE_BSD
    const ShapingFace* shapingFaceOf (Face& face)
    {
        const juce::ScopedLock sl (lock);
        if (! face.shapingTried)
        {
            face.shapingTried = true;
            if (face.family.isEmpty())
                face.shaping = std::make_unique<ShapingFace> (bundledData, static_cast<std::size_t> (bundledSize));
            else if (const auto file = fontFileOf (face.family, getStyle().containsIgnoreCase ("bold")))
                face.shaping = std::make_unique<ShapingFace> (file->first, file->second);
            if (face.shaping != nullptr && ! face.shaping->isValid())
                face.shaping.reset();
        }
        return face.shaping.get();
    }

    /** The scale from a face's units to the typeface's: every face's em as large as the
        bundled face's (as JUCE scales it), so that a script drawn by a face that leaves
        room for stacked marks (Thai, Devanagari) is not drawn smaller than the rest. */
    float unitOf (const ShapingFace& shaping)
    {
        const auto* bundledShaping = shapingFaceOf (bundled);
        return shaping.unitForEmsOf (bundledShaping != nullptr ? bundledShaping->heightInEms() : shaping.heightInEms());
    }
#endif

    /** Shapes the run (in the order it stands on screen) and adds one glyph per character,
        starting at x; false (nothing added) when the face cannot be shaped. */
    bool addShaped (Face& face, const std::vector<juce::juce_wchar>& run, bool rightToLeft, Script script, float& x,
                    juce::Array<int>& glyphs, juce::Array<float>& offsets)
    {
#if JUCE_LINUX || JUCE_BSD
        const auto* shaping = shapingFaceOf (face);
        if (shaping == nullptr)
            return false;

        // Back into stored order: a right-to-left run stands turned around, each letter
        // with its marks after it. Each character as it is shown (a stray control among the
        // letters); an invisible one (a joiner) goes to HarfBuzz as it stands, and one shown
        // as nothing that the face lacks (a mark) as the grapheme joiner, which HarfBuzz
        // hides without parting the letters around it.
        const auto forShaping = [] (juce::juce_wchar c) {
            const auto shown = shownFor (c);
            if (shown != shownAsNothing)
                return static_cast<hb_codepoint_t> (shown);
            return static_cast<hb_codepoint_t> (names_in_text::isDefaultIgnorable (c) ? c : 0x034f);
        };
        std::vector<hb_codepoint_t> text;
        text.reserve (run.size());
        if (rightToLeft)
        {
            for (auto end = run.size(); end > 0;)
            {
                auto start = end - 1;
                while (start > 0 && keptAfterItsLetter (run[start]))
                    --start;
                for (auto i = start; i < end; ++i)
                    text.push_back (forShaping (run[i]));
                end = start;
            }
        }
        else
        {
            for (auto c : run)
                text.push_back (forShaping (c));
        }

        // Letters of a script written right to left, laid out left to right (an override):
        // shaped in their own direction, as they join in stored order, then set down left to
        // right, brackets unmirrored. (Asked to shape them left to right, HarfBuzz takes the
        // run for one turned around already, and would join alef and lam into one.)
        const bool turnedAround = ! rightToLeft && hb_script_get_horizontal_direction (script) == HB_DIRECTION_RTL;
        const auto shapedGlyphs = shaping->shape (text, rightToLeft || turnedAround, script, ! turnedAround);
        if (shapedGlyphs.empty())
            return false;

        // Clusters as HarfBuzz groups them, each with the number of characters it draws.
        struct Group
        {
            unsigned cluster;
            std::size_t first, last;   // glyphs [first, last)
        };
        std::vector<Group> groups;
        for (std::size_t i = 0; i < shapedGlyphs.size(); ++i)
        {
            if (groups.empty() || groups.back().cluster != shapedGlyphs[i].cluster)
                groups.push_back ({ shapedGlyphs[i].cluster, i, i + 1 });
            else
                groups.back().last = i + 1;
        }
        std::vector<unsigned> starts;
        for (const auto& g : groups)
            starts.push_back (g.cluster);
        std::sort (starts.begin(), starts.end());
        const bool oneGroupEach = std::adjacent_find (starts.begin(), starts.end()) == starts.end() && starts.front() == 0
                               && starts.back() < text.size();
        if (! oneGroupEach)
            groups = { { 0, 0, shapedGlyphs.size() } };   // one cluster for the whole run
        else if (turnedAround)
            std::reverse (groups.begin(), groups.end());
        const auto charactersOf = [&] (unsigned cluster) {
            if (! oneGroupEach)
                return text.size();
            const auto next = std::upper_bound (starts.begin(), starts.end(), cluster);
            return (next == starts.end() ? text.size() : static_cast<std::size_t> (*next)) - cluster;
        };

        const auto unit = unitOf (*shaping);
        int pen = 0;
        for (const auto& group : groups)
        {
            Cluster cluster { &face, {} };
            const int groupStart = pen;
            for (auto i = group.first; i < group.last; ++i)
            {
                const auto& g = shapedGlyphs[i];
                cluster.parts.push_back ({ g.id, pen - groupStart + g.x, g.y });
                pen += g.advance;
            }
            const float end = x + static_cast<float> (pen) * unit;
            glyphs.add (numberFor (std::move (cluster)));
            offsets.add (end);
            for (std::size_t k = 1; k < charactersOf (group.cluster); ++k)
            {
                glyphs.add (clusterFiller);
                offsets.add (end);
            }
        }
        x += static_cast<float> (pen) * unit;
        return true;
#else
        juce::ignoreUnused (face, run, rightToLeft, script, x, glyphs, offsets);
        return false;
#endif
    }

    int numberFor (Cluster cluster)
    {
        std::vector<std::intptr_t> key { reinterpret_cast<std::intptr_t> (cluster.face) };
        for (const auto& part : cluster.parts)
            key.insert (key.end(), { static_cast<std::intptr_t> (part.id), part.x, part.y });

        const juce::ScopedLock sl (lock);
        const auto found = clusterNumbers.find (key);
        if (found != clusterNumbers.end())
            return found->second;
        // Far more clusters than any faces hold; past that, nothing more is drawn.
        if (clusters.size() >= maxClusters)
            return clusterFiller;
        const auto number = firstShapedGlyph + static_cast<int> (clusters.size());
        clusters.push_back (std::move (cluster));
        clusterNumbers.emplace (std::move (key), number);
        return number;
    }

    const Cluster* findCluster (int glyphNumber) const
    {
        const auto index = static_cast<std::size_t> (glyphNumber) - static_cast<std::size_t> (firstShapedGlyph);
        return glyphNumber >= firstShapedGlyph && index < clusters.size() ? &clusters[index] : nullptr;
    }

    bool outlineOfCluster (int glyphNumber, juce::Path& path)
    {
#if JUCE_LINUX || JUCE_BSD
        Cluster cluster;
        {
            const juce::ScopedLock sl (lock);
            const auto* found = findCluster (glyphNumber);
            if (found == nullptr)
                return false;
            cluster = *found;
        }
        const auto* shaping = shapingFaceOf (*const_cast<Face*> (cluster.face));
        if (shaping == nullptr)
            return false;
        for (const auto& part : cluster.parts)
            shaping->addOutline (part.id, part.x, part.y, unitOf (*shaping), path);
        return ! path.isEmpty();
#else
        juce::ignoreUnused (glyphNumber, path);
        return false;
#endif
    }

    static constexpr std::size_t maxClusters = 1 << 20;

    Face bundled;
    const char* bundledData;
    int bundledSize;
    juce::CriticalSection lock;
    std::map<juce::String, Face> fallbacks;
    std::deque<Cluster> clusters;
    std::map<std::vector<std::intptr_t>, int> clusterNumbers;

    JUCE_DECLARE_NON_COPYABLE (FaceWithFallback)
};

/** A sans-serif typeface for text editors: JUCE's editor keeps its text in stored order and
    hands it to its font a piece at a time (a word, a blank), so this face puts each piece
    in reading order itself (pieceInReadingOrder) before the face it stands for measures,
    shapes and draws it. Glyph numbers and outlines are that face's, so glyph caches that
    take the two for one another still draw the right glyphs. The n-th glyph is then the
    n-th on screen, not the n-th character's: a caret or selection inside a word written
    right to left stands mirrored within that word. Any thread. */
class EditingFace : public juce::Typeface
{
public:
    explicit EditingFace (juce::Typeface::Ptr faceToShow)
        : juce::Typeface (nameFor (*faceToShow), faceToShow->getStyle()), shown (std::move (faceToShow))
    {
    }

    /** A name of its own: JUCE tells fonts apart by name, cut and size, not by typeface, so
        an editor that holds text in the plain face's font would otherwise keep that face
        when given this one. */
    static juce::String nameFor (const juce::Typeface& faceToShow) { return faceToShow.getName() + " (editing)"; }

    float getAscent() const override { return shown->getAscent(); }
    float getDescent() const override { return shown->getDescent(); }
    float getHeightToPointsFactor() const override { return shown->getHeightToPointsFactor(); }
    bool isHinted() const override { return shown->isHinted(); }

    float getStringWidth (const juce::String& text) override { return shown->getStringWidth (inOrder (text)); }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        shown->getGlyphPositions (inOrder (text), glyphs, offsets);
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override { return shown->getOutlineForGlyph (glyphNumber, path); }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        return shown->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
    }

    juce::Typeface& getShownFace() const { return *shown; }

private:
    static juce::String inOrder (const juce::String& text)
    {
#if JUCE_LINUX || JUCE_BSD
        return pieceInReadingOrder (text);
#else
        return text;
#endif
    }

    juce::Typeface::Ptr shown;

    JUCE_DECLARE_NON_COPYABLE (EditingFace)
};

// The typefaces live until JUCE shuts down (not until static destruction), so their glyph
// caches are gone before JUCE's leak checks run.
class Typefaces : public juce::DeletedAtShutdown
{
public:
    Typefaces()
        : sans (new FaceWithFallback (load (BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize), BinaryData::dejavu_sans_ttf,
                                      BinaryData::dejavu_sans_ttfSize)),
          sansBold (new FaceWithFallback (load (BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize),
                                          BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize)),
          editingSans (new EditingFace (sans)),
          editingSansBold (new EditingFace (sansBold))
    {
    }

    ~Typefaces() override { clearSingletonInstance(); }

    /** The display face, read when first asked for: the first window shows none of it. */
    juce::Typeface::Ptr getDisplay()
    {
        const juce::ScopedLock sl (displayLock);
        if (display == nullptr)
            display = load (BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize);
        return display;
    }

    juce::Typeface::Ptr sans, sansBold, editingSans, editingSansBold;

private:
    juce::CriticalSection displayLock;
    juce::Typeface::Ptr display;

public:

    JUCE_DECLARE_SINGLETON (Typefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (Typefaces)
} // namespace bundled_fonts

using bundled_fonts::Typefaces;

namespace
{
// The family the compiled-in display face names itself (its name table).
const char* const displayFamilyName = "DSEG14 Classic";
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
    return Typefaces::getInstance()->getDisplay();
}

juce::Typeface::Ptr BundledFonts::typefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    auto sans = getSansSerif();

    if (name == juce::Font::getDefaultSansSerifFontName() || (sans != nullptr && name == sans->getName()))
        return font.isBold() ? getSansSerifBold() : sans;

    // A name editor's font that lost its typeface finds it again by name.
    if (sans != nullptr && name == bundled_fonts::EditingFace::nameFor (*sans))
        return font.isBold() ? Typefaces::getInstance()->editingSansBold : Typefaces::getInstance()->editingSans;

    // Asked by name only: the face's own name is known without reading it.
    if (name == displayFamilyName)
        return getDisplay();

    return nullptr;
}

juce::Font BundledFonts::forEditing (const juce::Font& font)
{
    auto* typefaces = Typefaces::getInstance();
    const auto typeface = typefaceForFont (font);
    if (typeface == nullptr || typeface->getName() == displayFamilyName)
        return font;

    // Built from the typeface and never given style flags, which would drop it for a lookup
    // by name.
    const bool bold = typeface == typefaces->sansBold || typeface == typefaces->editingSansBold;
    juce::Font editing (bold ? typefaces->editingSansBold : typefaces->editingSans);
    editing.setHeight (font.getHeight());
    editing.setHorizontalScale (font.getHorizontalScale());
    editing.setExtraKerningFactor (font.getExtraKerningFactor());
    editing.setUnderline (font.isUnderlined());
    return editing;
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
    // Without memory for FriBidi the line stays in stored order, its controls left out.
    if (auto shown = bundled_fonts::lineInReadingOrder (line))
        return *shown;
    juce::String kept;
    for (auto c : line)
        if (! names_in_text::isDirectionControl (c))
            kept << juce::String::charToString (c);
    return kept;
#else
    return line;
#endif
}

bool BundledFonts::endsReadingRightToLeft (const juce::String& line)
{
#if JUCE_LINUX || JUCE_BSD
    if (! bundled_fonts::needsReordering (line))
        return false;
    auto text = bundled_fonts::withBoundedNesting (line, true);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (fribidi_get_bidi_type (text[i]) == FRIBIDI_TYPE_BS)
            start = i + 1;
    const auto n = text.size() - start;
    if (n == 0)
        return false;

    // The levels of the line's last paragraph, as the line pass lays it out (left to right).
    std::vector<FriBidiCharType> types (n);
    std::vector<FriBidiBracketType> brackets (n);
    std::vector<FriBidiLevel> levels (n);
    fribidi_get_bidi_types (text.data() + start, static_cast<FriBidiStrIndex> (n), types.data());
    fribidi_get_bracket_types (text.data() + start, static_cast<FriBidiStrIndex> (n), types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex (types.data(), brackets.data(), static_cast<FriBidiStrIndex> (n), &direction, levels.data()) == 0)
        return false;
    // A letter's level says the direction it is laid out in, an override's among them.
    for (auto i = n; i-- > 0;)
        if (types[i] == FRIBIDI_TYPE_LTR || types[i] == FRIBIDI_TYPE_RTL || types[i] == FRIBIDI_TYPE_AL)
            return FRIBIDI_LEVEL_IS_RTL (levels[i]);
    return false;
#else
    return names_in_text::endsRightToLeft (line);
#endif
}

juce::StringArray BundledFonts::inReadingOrder (const juce::StringArray& linesOfOneParagraph)
{
#if JUCE_LINUX || JUCE_BSD
    if (linesOfOneParagraph.size() > 1)
        if (auto shown = bundled_fonts::linesInReadingOrder (linesOfOneParagraph))
            return *shown;
#endif
    juce::StringArray shown;
    for (const auto& line : linesOfOneParagraph)
        shown.add (inReadingOrder (line));
    return shown;
}

float BundledFonts::widthInReadingOrder (const juce::Font& font, const juce::String& line)
{
    return font.getStringWidthFloat (inReadingOrder (line));
}

std::vector<int> BundledFonts::shapedGlyphIds (juce::Typeface& typeface, int glyphNumber)
{
    if (auto* editing = dynamic_cast<bundled_fonts::EditingFace*> (&typeface))
        return shapedGlyphIds (editing->getShownFace(), glyphNumber);
    if (auto* face = dynamic_cast<bundled_fonts::FaceWithFallback*> (&typeface))
        return face->glyphIdsOf (glyphNumber);
    return {};
}
