// Random names through the text path as every surface draws them: ordered for display (one
// pass of the bidirectional algorithm), shaped, measured and drawn in the bundled typefaces
// and the installed faces behind them. Names mix direction controls nested past any depth,
// zero-width characters, runs of combining marks and letters of every script, up to a bank
// name's 128 characters and 240 bytes. Run under the sanitiser build as well: a read or
// write past FriBidi's, HarfBuzz's or our own memory fails it.
#include "Models/NamesInText.h"
#include "UI/BundledFonts.h"
#include "support/RandomNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace text_path_fuzz_tests
{
namespace
{
constexpr unsigned kSeed = 20261216;
constexpr int kNames = 1500;
/** Names that overran FriBidi's memory once wrapped for drawing, and their kin: controls
    nested as deep as a name's length allows. */
std::vector<juce::String> hostileNames()
{
    const auto repeated = [] (juce::juce_wchar c, int n) { return juce::String::repeatedString (juce::String::charToString (c), n); };
    std::vector<juce::String> names { repeated (0x202a, 62) + repeated (0x2067, 1) + repeated (0x2069, 1),
                                      repeated (0x202a, 61) + repeated (0x2067, 1) + repeated (0x2069, 1) };
    for (juce::juce_wchar c : { 0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069 })
        names.push_back (repeated (c, 79) + juce::String::fromUTF8 ("\xd7\xa9"));
    names.push_back (juce::String::repeatedString (repeated (0x202b, 1) + repeated (0x2067, 1), 40));
    // Paragraph separators a name may hold, between isolates and embeddings: FriBidi laid
    // out several paragraphs at once and ran past its memory (seen under valgrind; the
    // library is not built with the address sanitiser, so these stand here for the cases).
    names.push_back (repeated (0x2067, 2) + repeated (0x2029, 1) + repeated (0x2067, 2));
    for (juce::juce_wchar separator : { 0x2029, 0x0085, 0x000a, 0x001c })
        names.push_back (juce::String::repeatedString (repeated (0x2068, 8) + repeated (0x202b, 2) + repeated (separator, 1), 6)
                         + juce::String::fromUTF8 ("\xd7\xa9"));
    // Every control a name read from outside bytes may hold, among letters of both
    // directions, and a flag with the tags that name its country.
    juce::String controls;
    for (juce::juce_wchar c = 1; c < 0xa0; c = c == 0x1f ? 0x7f : c + 1)
        controls << juce::String::charToString (c) << (c % 2 == 0 ? "a" : juce::String::fromUTF8 ("\xd8\xb9"));
    names.push_back (controls);
    names.push_back (juce::String::fromUTF8 ("\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae"
                                             "\xf3\xa0\x81\xa7\xf3\xa0\x81\xbf \xf3\xa0\x80\x81"));
    return names;
}

/** Characters no face should draw as they stand: controls that are no blank to JUCE, the
    tags of a flag. */
bool isDrawnInAnotherForm (juce::juce_wchar c)
{
    return (c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0xe0000 && c <= 0xe0fff)) && ! juce::CharacterFunctions::isWhitespace (c);
}

bool isDirectionControl (juce::juce_wchar c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}
} // namespace

TEST (TextPathFuzz, RandomNamesAreOrderedShapedMeasuredAndDrawnAlike)
{
    std::mt19937 random (kSeed);
    const juce::Font fonts[] = { juce::Font (BundledFonts::getSansSerif()).withHeight (17.0f),
                                 juce::Font (BundledFonts::getSansSerifBold()).withHeight (13.0f) };
    juce::Image canvas (juce::Image::ARGB, 1800, 24, true);
    // What each face draws for a character no face has: the missing-glyph box.
    juce::Path boxes[2];
    for (int f = 0; f < 2; ++f)
        fonts[f].getTypefacePtr()->getOutlineForGlyph (0x10fffd, boxes[f]);

    const auto hostile = hostileNames();
    for (int n = 0; n < kNames; ++n)
    {
        const auto name = n < (int) hostile.size() ? hostile[(std::size_t) n] : random_names::randomName (random);
        const auto& font = fonts[n % 2];
        SCOPED_TRACE ("name " + juce::String (n) + ": " + juce::String::toHexString (name.toUTF8().getAddress(), (int) name.getNumBytesAsUTF8()));

        const auto shown = BundledFonts::inReadingOrder (name);
        for (auto c : shown)
            ASSERT_FALSE (isDirectionControl (c)) << "a direction control is left for the typeface";

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (shown, glyphs, offsets);
        // JUCE pairs the n-th glyph with the n-th character.
        ASSERT_EQ (glyphs.size(), shown.length());
        ASSERT_EQ (offsets.size(), glyphs.size() + 1);
        for (int i = 0; i < glyphs.size(); ++i)
        {
            if (! isDrawnInAnotherForm (shown[i]))
                continue;
            juce::Path outline;
            font.getTypefacePtr()->getOutlineForGlyph (glyphs[i], outline);
            ASSERT_FALSE (outline == boxes[n % 2]) << "U+" << juce::String::toHexString ((int) shown[i]) << " drawn as a box";
        }
        const float width = offsets.getLast();
        ASSERT_TRUE (std::isfinite (width));
        ASSERT_GE (width, 0.0f);
        ASSERT_EQ (font.getStringWidthFloat (shown), width);
        ASSERT_EQ (BundledFonts::widthInReadingOrder (font, name), width);

        // Drawn in the width it measures: nothing cut, and it ends where it was measured to.
        juce::GlyphArrangement drawn;
        drawn.addCurtailedLineOfText (font, shown, 0.0f, 0.0f, width, true);
        ASSERT_EQ (drawn.getNumGlyphs(), shown.length()) << "cut short";
        if (drawn.getNumGlyphs() > 0)
        {
            ASSERT_NEAR (drawn.getGlyph (drawn.getNumGlyphs() - 1).getRight(), width * font.getHorizontalScale(), 0.01f);
        }

        canvas.clear (canvas.getBounds());
        juce::Graphics g (canvas);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (shown, 0, 0, juce::roundToInt (std::ceil (width)) + 1, canvas.getHeight(), juce::Justification::left, true);
    }
}
} // namespace text_path_fuzz_tests

namespace text_path_fuzz_tests
{
// The same names through a name editor's font, in the pieces JUCE's text editor hands it
// (the whole name, each word and blank, a stretch cut anywhere): one glyph for each
// character, blanks where the stored text has them, widths that add up; a piece with
// nothing written right to left in it measured and drawn exactly as in the plain font.
TEST (TextPathFuzz, RandomNamesInANameEditorsFontKeepTheirLengthAndBlanks)
{
    std::mt19937 random (kSeed + 1);
    const juce::Font plain[] = { juce::Font (BundledFonts::getSansSerif()).withHeight (17.0f),
                                 juce::Font (BundledFonts::getSansSerifBold()).withHeight (13.0f) };
    juce::Image canvas (juce::Image::ARGB, 1800, 24, true);

    const auto hostile = hostileNames();
    for (int n = 0; n < kNames / 2; ++n)
    {
        const auto name = n < (int) hostile.size() ? hostile[(std::size_t) n] : random_names::randomName (random);
        const auto& font = plain[n % 2];
        const auto editing = BundledFonts::forEditing (font);
        ASSERT_EQ (editing.isBold(), font.isBold());
        // Told apart from the plain font, so an editor holding text in that one takes it.
        ASSERT_NE (editing, font);
        SCOPED_TRACE ("name " + juce::String (n) + ": " + juce::String::toHexString (name.toUTF8().getAddress(), (int) name.getNumBytesAsUTF8()));

        juce::StringArray pieces { name };
        juce::String word;
        for (auto c : name)
        {
            if (juce::CharacterFunctions::isWhitespace (c) != juce::CharacterFunctions::isWhitespace (word[0]) && word.isNotEmpty())
                pieces.add (std::exchange (word, {}));
            word += juce::String::charToString (c);
        }
        pieces.add (word);
        std::uniform_int_distribution<int> cut (0, name.length());
        const auto a = cut (random), b = cut (random);
        pieces.add (name.substring (std::min (a, b), std::max (a, b)));

        for (const auto& piece : pieces)
        {
            if (piece.isEmpty())
                continue;
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            editing.getGlyphPositions (piece, glyphs, offsets);
            ASSERT_EQ (glyphs.size(), piece.length());
            ASSERT_EQ (offsets.size(), glyphs.size() + 1);
            ASSERT_TRUE (std::isfinite (offsets.getLast()));
            ASSERT_EQ (editing.getStringWidthFloat (piece), offsets.getLast());
            for (int i = 0; i < piece.length(); ++i)
            {
                if (piece[i] == ' ' || piece[i] == 0xa0)
                {
                    ASSERT_EQ (glyphs[i], (int) piece[i]) << "a blank moved at " << i;
                }
            }

            bool leftToRight = true;
            for (auto c : piece)
                leftToRight = leftToRight && c < 0x590;
            if (leftToRight)
            {
                juce::Array<int> plainGlyphs;
                juce::Array<float> plainOffsets;
                font.getGlyphPositions (piece, plainGlyphs, plainOffsets);
                ASSERT_EQ (glyphs, plainGlyphs);
                ASSERT_EQ (offsets, plainOffsets);
            }

            canvas.clear (canvas.getBounds());
            juce::Graphics g (canvas);
            juce::GlyphArrangement drawn;
            drawn.addLineOfText (editing, piece, 0.0f, 17.0f);
            g.setColour (juce::Colours::white);
            drawn.draw (g);
        }
    }
}
} // namespace text_path_fuzz_tests

namespace text_path_fuzz_tests
{
// The same names quoted in one of the application's sentences: whatever controls, marks or
// separators a name holds, the sentence's own words and quotes stand on screen in their
// order around it, on one line or wrapped at any blank (the name's isolate then runs from
// line to line), and no control is left for a typeface to draw.
TEST (TextPathFuzz, NamesQuotedInASentenceNeverMoveTheSentencesWords)
{
    std::mt19937 random (kSeed + 2);
    const juce::String before = "Delete the bank ";
    const juce::String after = "? Its file and all 128 presets in it will be gone for good.";

    auto hostile = hostileNames();
    const auto repeated = [] (juce::juce_wchar c, int n) { return juce::String::repeatedString (juce::String::charToString (c), n); };
    hostile.push_back (repeated (0x202e, 1) + "abc def");
    hostile.push_back ("a" + repeated (0x2029, 1) + repeated (0x202b, 20) + "xyz");
    hostile.push_back (repeated (0x2069, 3) + repeated (0x202c, 3) + juce::String::fromUTF8 ("\xd7\xa9 x"));
    hostile.push_back (juce::String::fromUTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") + repeated (0x2067, 1) + "1 2");
    for (int n = 0; n < kNames; ++n)
    {
        const auto name = n < (int) hostile.size() ? hostile[(std::size_t) n] : random_names::randomName (random);
        SCOPED_TRACE ("name " + juce::String (n) + ": " + juce::String::toHexString (name.toUTF8().getAddress(), (int) name.getNumBytesAsUTF8()));
        const auto sentence = before + names_in_text::quoted (name) + after;

        // The line pass may put left-to-right marks around a stretch an override lays out
        // left to right, for the typeface to shape it so; they draw nothing.
        const auto withoutStretchMarks = [] (juce::String text) { return text.removeCharacters (juce::String::charToString (0x200e)); };
        const auto shown = withoutStretchMarks (BundledFonts::inReadingOrder (sentence));
        ASSERT_TRUE (shown.startsWith (before + "'")) << shown;
        ASSERT_TRUE (shown.endsWith ("'" + after)) << shown;
        for (auto c : shown)
            ASSERT_FALSE (isDirectionControl (c)) << "a direction control is left for the typeface";

        // Wrapped at two blanks picked at random: the lines read in order give the same words.
        std::vector<int> blanks;
        for (int i = 0; i < sentence.length(); ++i)
            if (sentence[i] == ' ')
                blanks.push_back (i);
        std::uniform_int_distribution<std::size_t> pick (0, blanks.size() - 1);
        auto a = blanks[pick (random)], b = blanks[pick (random)];
        if (a > b)
            std::swap (a, b);
        juce::StringArray lines { sentence.substring (0, a) };
        if (b > a)
            lines.add (sentence.substring (a + 1, b));
        lines.add (sentence.substring (b + 1));
        const auto wrapped = BundledFonts::inReadingOrder (lines);
        ASSERT_EQ (wrapped.size(), lines.size());
        const auto joined = withoutStretchMarks (wrapped.joinIntoString (" "));
        ASSERT_TRUE (joined.startsWith (before + "'")) << joined;
        ASSERT_TRUE (joined.endsWith ("'" + after)) << joined;
        for (auto c : joined)
            ASSERT_FALSE (isDirectionControl (c)) << "a direction control is left for the typeface";
    }
}
} // namespace text_path_fuzz_tests
