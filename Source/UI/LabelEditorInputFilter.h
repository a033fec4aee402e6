#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Gives every editor the label opens from now on a new filter from makeFilter, which
    the editor owns (through the label's onEditorShow, which the label must not use for
    anything else). Message thread only, as the label. */
void setInputFilterOfEveryEditor (juce::Label& label, std::function<juce::TextEditor::InputFilter*()> makeFilter);
