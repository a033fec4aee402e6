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
}

void KeyboardController_fallback::editorHidden (juce::Label* label, juce::TextEditor&)
{
    auto* current = currentLabel.getComponent();
    if (current == nullptr || label != current)
        return;

    const auto text = current->getText (false);

    // Editing has ended: forget the label before calling back, so that the callback may
    // begin editing again and a label destroyed later is never reached through us.
    auto finished = std::move (callback);
    detach();

    if (finished)
        finished (text);
}
