/*
 * Filters typed or pasted bank-name input down to what LocalPresetBank::keptNamePart keeps, given
 * the room the editor's text leaves once its highlighted part is replaced.
 */
#include "Tabs/PresetManager/BankNameFilter.h"

#include "Models/LocalPresetBank.h"
#include "UI/LabelEditorInputFilter.h"

juce::String BankNameFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // The input replaces the highlighted text, so that room is free again.
    const auto highlighted = editor.getHighlightedText();
    const int characters = editor.getTotalNumChars() - highlighted.length();
    // Counted as UTF-8 apart from characters: "Bank é" with nothing highlighted gives 6 characters
    // and 7 bytes.
    const int bytes = (int) editor.getText().getNumBytesAsUTF8() - (int) highlighted.getNumBytesAsUTF8();
    return LocalPresetBank::keptNamePart (newInput, characters, bytes);
}

void BankNameFilter::applyTo (juce::Label& label)
{
    setInputFilterOfEveryEditor (label, [] { return new BankNameFilter(); });
}
