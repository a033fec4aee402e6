#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every text in the user interface: a label that lets clicks through to the
    component below, never squeezes its text and has no border. Vesk12LookAndFeel draws it
    with its own word wrapping. In-place editing is started only through
    KeyboardController_fallback. Message thread only. */
class Vesk12Label : public juce::Label
{
public:
    Vesk12Label();
    ~Vesk12Label() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12Label)
};
