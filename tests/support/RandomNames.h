// Random names for the fuzz suites of the text path: every script, direction controls,
// zero-width characters and combining marks, within a bank name's limits.
#pragma once

#include <juce_core/juce_core.h>

#include <random>
#include <utility>
#include <vector>

namespace random_names
{
/** A bank name's limits. */
inline constexpr int kMaxCharacters = 128;
inline constexpr int kMaxBytes = 240;

/** Ranges of characters a name may be made of, each as likely as the others. */
inline const std::vector<std::pair<juce::juce_wchar, juce::juce_wchar>> kRanges {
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
inline juce::String randomName (std::mt19937& random)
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
} // namespace random_names
