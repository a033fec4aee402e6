/*
 * Cuts user category names down to characters up to U+00FF and a length limit. This applies both
 * to text typed or pasted into each label editor and to any text passed to storablePart.
 */
#include "Tabs/PresetManager/UserCategoryNameFilter.h"

#include "UI/LabelEditorInputFilter.h"

juce::String UserCategoryNameFilter::storablePart (const juce::String& text, int maximumCharacters)
{
    juce::String result;
    int kept = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && kept < maximumCharacters;)
    {
        const auto c = p.getAndAdvance();
        // Characters above U+00FF are skipped rather than ending the scan, so the ones after them
        // are still kept.
        if (c > highestStoredCharacter)
            continue;
        result << juce::String::charToString (c);
        ++kept;
    }
    return result;
}

juce::String UserCategoryNameFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // The input replaces the highlighted text, so those characters are free again.
    const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    // For example, a limit of 8 with 6 characters, 2 of them highlighted, leaves room for 4. A
    // negative room lets nothing in.
    return storablePart (newInput, maxCharacters - kept);
}

void UserCategoryNameFilter::applyTo (juce::Label& label, int maximumCharacters)
{
    setInputFilterOfEveryEditor (label, [maximumCharacters] { return new UserCategoryNameFilter (maximumCharacters); });
}
