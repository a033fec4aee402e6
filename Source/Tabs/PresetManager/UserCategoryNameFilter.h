#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a user category name to what its slot on the instrument stores while the user
    types or pastes: a few characters of one byte each (code points up to U+00FF). A
    character outside that range would be stored as another one, and a longer name would
    be cut, both behind the user's back, so neither is let in. Message thread only, as the
    editor. */
class UserCategoryNameFilter : public juce::TextEditor::InputFilter
{
public:
    /** The highest code point a slot stores as itself. */
    static constexpr juce::juce_wchar highestStoredCharacter = 0xFF;

    explicit UserCategoryNameFilter (int maximumCharacters) noexcept : maxCharacters (maximumCharacters) {}

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** The characters of the text a slot stores, in order, up to maximumCharacters of them
        (nothing for a limit of 0 or less). */
    static juce::String storablePart (const juce::String& text, int maximumCharacters);

    /** Gives every editor the label opens from now on this limit (through its
        onEditorShow, which the label must not use for anything else). */
    static void applyTo (juce::Label& label, int maximumCharacters);

private:
    int maxCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserCategoryNameFilter)
};
