// Measuring text in the application's sans-serif face, which draws the characters the
// bundled face lacks in installed faces: a name the bundled face covers (the common case)
// beside the same name measured in the bundled file alone, and a name that mixes scripts.
#include "UI/BundledFonts.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr float kFontHeight = 16.0f;

void measure (benchmark::State& state, const juce::Font& font, const juce::String& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (font.getStringWidthFloat (text));
}

void TextWidthBundledFileAlone (benchmark::State& state)
{
    const auto file = juce::Typeface::createSystemTypefaceFor (BinaryData::dejavu_sans_ttf, (size_t) BinaryData::dejavu_sans_ttfSize);
    measure (state, juce::Font (file).withHeight (kFontHeight), "Warm Analogue Pad 12");
}

void TextWidthCoveredName (benchmark::State& state)
{
    measure (state, juce::Font (BundledFonts::getSansSerif()).withHeight (kFontHeight), "Warm Analogue Pad 12");
}

void TextWidthMixedName (benchmark::State& state)
{
    measure (state, juce::Font (BundledFonts::getSansSerif()).withHeight (kFontHeight),
             juce::String::fromUTF8 ("Pads ✨ 夜のパッド 12"));
}
} // namespace

BENCHMARK (TextWidthBundledFileAlone);
BENCHMARK (TextWidthCoveredName);
BENCHMARK (TextWidthMixedName);
