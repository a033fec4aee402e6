#pragma once

#include "UI/LODElement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that carries a level of detail (displays, step sliders). Message thread only. */
class LODComponent : public juce::Component,
                     public LODElement
{
public:
    using juce::Component::Component;
};
