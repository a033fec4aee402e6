#pragma once

#include <juce_core/juce_core.h>

/** Letter case and composition set aside in every script, as a case-blind file system
    that ignores normalisation sets them aside: each text becomes its canonical caseless
    form, the full canonical decomposition of the full Unicode case folding of its full
    canonical decomposition (Б and б alike, Σ, σ and ς alike, ß and ss alike, é as one
    character and e followed by a combining acute alike), whatever locale the process runs in. */
namespace CaseFolding
{
/** The text's canonical caseless form. */
juce::String fold (const juce::String& text);
/** The text's full canonical decomposition, letter case kept: texts that differ only in
    how their accented letters are composed become one. */
juce::String decomposed (const juce::String& text);
/** Whether the texts are the same once folded. */
bool sameIgnoringCase (const juce::String& a, const juce::String& b);
} // namespace CaseFolding
