#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Opens a label's text editor for in-place editing and reports the label's text to a
    callback when the editor closes. One label is edited at a time: beginning with another
    label detaches the first. The label is held by a safe pointer and forgotten when its
    editor closes, so a label destroyed meanwhile is never touched.
    One instance per process (getInstance). Message thread only. */
class KeyboardController_fallback : public juce::Label::Listener
{
public:
    using Callback = std::function<void (const juce::String&)>;

    static KeyboardController_fallback& getInstance();

    /** Detaches the current label, if any; then the given label (may be null) becomes the
        current one with this callback, and its editor opens whether or not the label is
        editable by clicking. */
    void beginEditing (juce::Label* label, Callback callback);

    /** Closes the editor of the current label, keeping or discarding what was typed; does
        nothing for any other label. */
    void endEditing (juce::Label* label, bool discard);

    /** Whether that label's editor is open (null: false). */
    bool isEditing (const juce::Label* label) const;

    /** The label being edited: null before any, after its editor closed, or once it was
        destroyed. */
    juce::Label* getCurrentLabel() const noexcept { return currentLabel.getComponent(); }

    /** The label whose editor is open for the user to type into: the current one, or an
        editable label whose own editor has the keyboard focus; null when none is open. */
    static juce::Label* labelBeingTyped();

    /** Closes the open editor of labelBeingTyped as a click elsewhere does: what was typed
        is kept, and reported as for Return (unless the label discards what was typed when
        it loses the focus). False when none was open. */
    static bool closeOpenEditor();

    void labelTextChanged (juce::Label*) override {}
    /** The editor takes the label's place: its text starts where the label showed it
        (the label's justification and border, no extra indent); its colours come from
        the look-and-feel, and its font shows each word in reading order
        (BundledFonts::forEditing). */
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;

    /** The callback receives the label's text as it is at this moment: edited after Return
        or a loss of focus, unchanged after Escape or endEditing with discard, and the text
        from before the edit after endEditing without discard (JUCE tells its listeners
        before it takes over the editor's contents). An editor closed with nothing typed
        into it reports (and leaves in the label) the very text the label held when it
        opened: JUCE's editor does not hand back every character it was given (a carriage
        return), and a name is changed only by what the user typed. */
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

private:
    KeyboardController_fallback() = default;
    ~KeyboardController_fallback() override = default;

    void detach();

    juce::Component::SafePointer<juce::Label> currentLabel;
    Callback callback;
    // What the label held when its editor opened, and what the editor made of it.
    juce::String textGiven, textInEditorWhenShown;

    JUCE_DECLARE_NON_COPYABLE (KeyboardController_fallback)
};
