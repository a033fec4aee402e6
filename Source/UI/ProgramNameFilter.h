#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a program name editor's text storable in the program's 16-byte name field
    (programNameBytes) while the user types or pastes: what would not fit is not inserted,
    so nothing is cut when the name is stored. Typed or pasted text stands as the editor
    holds names (a line end as a blank). Message thread only, as the editor. */
class ProgramNameFilter : public juce::TextEditor::InputFilter
{
public:
    ProgramNameFilter() = default;

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** Gives every editor the label opens from now on this filter (through its
        onEditorShow, which the label must not use for anything else). */
    static void applyTo (juce::Label& label);

    /** Whether the text, as the editor holds it, can be stored whole. */
    static bool fits (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramNameFilter)
};
