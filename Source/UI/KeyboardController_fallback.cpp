#include "UI/KeyboardController_fallback.h"

#include "UI/BundledFonts.h"

KeyboardController_fallback& KeyboardController_fallback::getInstance()
{
    static KeyboardController_fallback instance;
    return instance;
}

void KeyboardController_fallback::detach()
{
    if (auto* label = currentLabel.getComponent())
        label->removeListener (this);

    currentLabel = nullptr;
    callback = nullptr;
    textGiven.clear();
    textInEditorWhenShown.clear();
}

void KeyboardController_fallback::beginEditing (juce::Label* label, Callback newCallback)
{
    detach();

    currentLabel = label;
    callback = std::move (newCallback);

    if (label != nullptr)
    {
        label->addListener (this);
        label->showEditor();
    }
}

void KeyboardController_fallback::endEditing (juce::Label* label, bool discard)
{
    if (label != nullptr && label == currentLabel.getComponent())
        label->hideEditor (discard);
}

bool KeyboardController_fallback::isEditing (const juce::Label* label) const
{
    return label != nullptr && label->isBeingEdited();
}

juce::Label* KeyboardController_fallback::labelBeingTyped()
{
    // An editor opened for a label by the application (names, values)...
    if (auto* label = getInstance().getCurrentLabel(); label != nullptr && label->isBeingEdited())
        return label;

    // ...or by a click on an editable label, with the keyboard focus.
    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    auto* label = editor != nullptr ? dynamic_cast<juce::Label*> (editor->getParentComponent()) : nullptr;
    return label != nullptr && label->getCurrentTextEditor() == editor ? label : nullptr;
}

bool KeyboardController_fallback::closeOpenEditor()
{
    auto* label = labelBeingTyped();
    auto* editor = label != nullptr ? label->getCurrentTextEditor() : nullptr;
    if (editor == nullptr)
        return false;

    // What the label does at once when its editor loses the focus (the editor's own news
    // of it comes later, posted): hideEditor (false) would tell its listeners the text
    // from before the edit. The label's handlers are its own to call.
    struct Handlers : juce::Label
    {
        using juce::Label::textEditorEscapeKeyPressed;
        using juce::Label::textEditorReturnKeyPressed;
    };
    const auto close = label->doesLossOfFocusDiscardChanges() ? &Handlers::textEditorEscapeKeyPressed
                                                              : &Handlers::textEditorReturnKeyPressed;
    (label->*close) (*editor);
    return true;
}

void KeyboardController_fallback::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    if (label == nullptr)
        return;

    // juce::Label gives itself black text on a transparent field for its editors and
    // hands them over; ours take the look-and-feel's, which read on our dark faces.
    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId,
                     juce::TextEditor::outlineColourId })
        editor.removeColour (id);
    // JUCE's editor lays its text out in stored order; this font shows each word of it in
    // reading order, as the label did.
    editor.applyFontToAllText (BundledFonts::forEditing (editor.getFont()));
    editor.applyColourToAllText (editor.findColour (juce::TextEditor::textColourId));

    editor.setBorder (label->getBorderSize());
    editor.setIndents (0, 0);
    editor.setJustification (label->getJustificationType());

    if (label == currentLabel.getComponent())
    {
        textGiven = label->getText (false);
        textInEditorWhenShown = editor.getText();
    }
}

void KeyboardController_fallback::editorHidden (juce::Label* label, juce::TextEditor& editor)
{
    auto* current = currentLabel.getComponent();
    if (current == nullptr || label != current)
        return;

    // Nothing typed: the label keeps what it was given, whatever the editor made of it.
    if (editor.getText() == textInEditorWhenShown && current->getText (false) != textGiven)
        current->setText (textGiven, juce::dontSendNotification);
    const auto text = current->getText (false);

    // Editing has ended: forget the label before calling back, so that the callback may
    // begin editing again and a label destroyed later is never reached through us.
    auto finished = std::move (callback);
    detach();

    if (finished)
        finished (text);
}
