/*
 * Limits an editor's text to a UTF-8 byte budget: filterNewText works out the bytes left after the
 * selection is replaced, then lets through only the longest whole-character start of the input
 * that fits them.
 */
#include "UI/Utf8ByteLimitFilter.h"

#include "UI/LabelEditorInputFilter.h"

namespace
{
int utf8Bytes (const juce::String& text)
{
    return (int) text.getNumBytesAsUTF8();
}
} // namespace

juce::String Utf8ByteLimitFilter::longestPrefixWithin (const juce::String& text, int maximumBytes)
{
    juce::String result;
    int used = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const int size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        // With 5 bytes allowed, "aé€" keeps a (1 byte) and é (2 bytes); € needs 3 more, 6 > 5, so
        // "aé" is returned.
        if (used + size > maximumBytes)
            break;
        used += size;
        result << juce::String::charToString (c);
    }
    return result;
}

juce::String Utf8ByteLimitFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // The input replaces the highlighted text, so those bytes are free again.
    const int kept = utf8Bytes (editor.getText()) - utf8Bytes (editor.getHighlightedText());
    return longestPrefixWithin (newInput, maxBytes - kept);
}

void Utf8ByteLimitFilter::applyTo (juce::Label& label, int maximumBytes)
{
    setInputFilterOfEveryEditor (label, [maximumBytes] { return new Utf8ByteLimitFilter (maximumBytes); });
}
