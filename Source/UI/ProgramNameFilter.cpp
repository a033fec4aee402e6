#include "UI/ProgramNameFilter.h"

#include "Models/NamesInText.h"
#include "ProgramData.h"
#include "UI/LabelEditorInputFilter.h"

juce::String ProgramNameFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // The input replaces the highlighted text, at the caret.
    const auto text = editor.getText();
    const auto range = editor.getHighlightedRegion();
    const int start = range.isEmpty() ? editor.getCaretPosition() : range.getStart();
    const auto before = text.substring (0, start);
    const auto after = text.substring (range.isEmpty() ? start : range.getEnd());

    // No character takes less than a byte: more than a field's worth never fits.
    auto input = names_in_text::editable (newInput).substring (0, (int) kProgramNameSize + 1);
    while (input.isNotEmpty() && ! fits (before + input + after))
        input = input.dropLastCharacters (1);
    return input;
}

bool ProgramNameFilter::fits (const juce::String& text)
{
    // Blanks at the end take room too while the user sees them.
    const auto bytes = programNameBytes (text);
    const auto blanksAtEnd = text.length() - text.trimCharactersAtEnd (" ").length();
    return bytes.has_value() && bytes->size() + (std::size_t) blanksAtEnd <= kProgramNameSize;
}

void ProgramNameFilter::applyTo (juce::Label& label)
{
    setInputFilterOfEveryEditor (label, [] { return new ProgramNameFilter(); });
}
