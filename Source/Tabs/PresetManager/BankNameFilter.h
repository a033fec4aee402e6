#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a bank name to what its file name will be while the user types or pastes: the
    characters a file name keeps, up to the longest name (LocalPresetBank::keptNamePart).
    A character left out or a name cut when the file is named would change the name
    behind the user's back, so neither is let in. Message thread only, as the editor. */
class BankNameFilter : public juce::TextEditor::InputFilter
{
public:
    BankNameFilter() = default;

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** Gives every editor the label opens from now on this filter (through its
        onEditorShow, which the label must not use for anything else). */
    static void applyTo (juce::Label& label);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankNameFilter)
};
