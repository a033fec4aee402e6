#pragma once

#include <juce_core/juce_core.h>

/** Letter case set aside in every script, as a case-blind file system sets it aside: each
    character becomes its full Unicode case folding (Б and б alike, Σ, σ and ς alike, ß and
    ss alike), whatever locale the process runs in. */
namespace CaseFolding
{
/** The text with every character replaced by its case folding. */
juce::String fold (const juce::String& text);
/** Whether the texts are the same once folded. */
bool sameIgnoringCase (const juce::String& a, const juce::String& b);
} // namespace CaseFolding
