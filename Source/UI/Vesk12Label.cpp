/*
 * Gives every new label click pass-through, unsqueezed text and no border.
 */
#include "UI/Vesk12Label.h"

Vesk12Label::Vesk12Label() : juce::Label (juce::String(), juce::String())
{
    setInterceptsMouseClicks (false, false);
    setMinimumHorizontalScale (1.0f);
    setBorderSize (juce::BorderSize<int> (0));
}
