#pragma once

#include "Models/Vesk12Control.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that is also a control model: the base of every bound widget.

    Message thread only.

    Both bases have a name; they are separate (the control's name is the one bindings log),
    so callers say which they mean, for example juce::Component::setName. */
template <typename T>
class Vesk12ControlComponent : public juce::Component,
                               public Vesk12Control<T>
{
public:
    using Vesk12Control<T>::Vesk12Control;

    ~Vesk12ControlComponent() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12ControlComponent)
};

extern template class Vesk12ControlComponent<int>;
extern template class Vesk12ControlComponent<unsigned char>;
