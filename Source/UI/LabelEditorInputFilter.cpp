/*
 * Installs an onEditorShow hook that gives each newly opened editor of the label a fresh filter
 * made by the factory.
 */
#include "UI/LabelEditorInputFilter.h"

void setInputFilterOfEveryEditor (juce::Label& label, std::function<juce::TextEditor::InputFilter*()> makeFilter)
{
    juce::Component::SafePointer<juce::Label> target (&label);
    label.onEditorShow = [target, makeFilter = std::move (makeFilter)] {
        if (target != nullptr)
            if (auto* editor = target->getCurrentTextEditor())
                editor->setInputFilter (makeFilter(), true);
    };
}
