// Random names through the text path as every surface draws them: ordered for display (one
// pass of the bidirectional algorithm), shaped, measured and drawn in the bundled typefaces
// and the installed faces behind them. Names mix direction controls nested past any depth,
// zero-width characters, runs of combining marks and letters of every script, up to a bank
// name's 128 characters and 240 bytes. Run under the sanitiser build as well: a read or
// write past FriBidi's, HarfBuzz's or our own memory fails it.
#include "UI/BundledFonts.h"

#include <gtest/gtest.h>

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
constexpr int kMaxCharacters = 128;
constexpr int kMaxBytes = 240;

/** Ranges of characters a name may be made of, each as likely as the others. */
const std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>> kRanges {
    { 0x202a, 0x202e }, { 0x2066, 0x2069 },   // embeddings, overrides, isolates and their ends
    { 0x200b, 0x200f }, { 0x2060, 0x2064 },   // zero-width characters, direction marks
    { 0xfe00, 0xfe0f }, { 0xfeff, 0xfeff },   // variation selectors, zero-width no-break space
    { 0x001c, 0x001f }, { 0x2028, 0x2029 },   // separators of paragraphs and lines
    { 0x0300, 0x036f },                       // combining marks
    { 0x0020, 0x007e }, { 0x00a0, 0x024f },   // Latin
    { 0x0370, 0x03ff }, { 0x0400, 0x04ff },   // Greek, Cyrillic
    { 0x0590, 0x05ff }, { 0x0600, 0x06ff },   // Hebrew (with points), Arabic (with marks)
    { 0x0700, 0x08ff },                       // Syriac, Thaana, N'Ko and more Arabic
    { 0x0900, 0x097f }, { 0x0980, 0x0dff },   // Devanagari, the other scripts of India
    { 0x0e00, 0x0e7f }, { 0x0e80, 0x0fff },   // Thai, Lao, Tibetan
    { 0x1000, 0x109f }, { 0x1780, 0x18af },   // Myanmar, Khmer, Mongolian
    { 0x3040, 0x30ff }, { 0x4e00, 0x9fff },   // kana, CJK
    { 0xac00, 0xd7a3 }, { 0x1100, 0x11ff },   // Hangul syllables and jamo
    { 0xfb1d, 0xfdff }, { 0xfe70, 0xfeff },   // Hebrew and Arabic presentation forms
    { 0x1f300, 0x1faff },                     // emoji
    { 0x0021, 0x0040 }, { 0x2000, 0x206f },   // digits, brackets, punctuation
    { 0x00a0, 0xffff }, { 0x10000, 0x10ffff } // anything
};

/** A random name: runs of one kind of character (so marks stack and controls nest), at
    most kMaxCharacters characters and kMaxBytes bytes in UTF-8. */
juce::String randomName (std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> whichRange (0, kRanges.size() - 1);
    std::uniform_int_distribution<int> runLength (1, 40);
    std::uniform_int_distribution<int> length (1, kMaxCharacters);
    const int wanted = length (random);

    juce::String name;
    int bytes = 0;
    while (name.length() < wanted)
    {
        const auto& range = kRanges[whichRange (random)];
        std::uniform_int_distribution<juce::juce_wchar> pick (range.first, range.second);
        for (int n = runLength (random); n > 0 && name.length() < wanted; --n)
        {
            auto c = pick (random);
            if (c >= 0xd800 && c <= 0xdfff)
                c = 0xfffd;   // no name holds a lone surrogate
            const auto character = juce::String::charToString (c);
            const auto size = static_cast<int> (character.getNumBytesAsUTF8());
            if (bytes + size > kMaxBytes)
                return name;
            name += character;
            bytes += size;
        }
    }
    return name;
}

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
    return names;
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

    const auto hostile = hostileNames();
    for (int n = 0; n < kNames; ++n)
    {
        const auto name = n < (int) hostile.size() ? hostile[(std::size_t) n] : randomName (random);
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
