#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a text editor's text within a number of bytes of UTF-8 while the user types or
    pastes: names are stored in fixed byte fields, and a name cut when it is stored would
    change behind the user's back. What does not fit is not inserted; a character is
    never split. Message thread only, as the editor. */
class Utf8ByteLimitFilter : public juce::TextEditor::InputFilter
{
public:
    explicit Utf8ByteLimitFilter (int maximumBytes) noexcept : maxBytes (maximumBytes) {}

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** The longest start of the text, in whole characters, whose UTF-8 takes at most
        maximumBytes bytes (nothing for a limit of 0 or less). */
    static juce::String longestPrefixWithin (const juce::String& text, int maximumBytes);

    /** Gives every editor the label opens from now on this limit (through its
        onEditorShow, which the label must not use for anything else). */
    static void applyTo (juce::Label& label, int maximumBytes);

private:
    int maxBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Utf8ByteLimitFilter)
};
