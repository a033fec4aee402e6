#pragma once

#include "UI/Vesk12Label.h"

/** A small centred caption, as under sliders and buttons. Message thread only. */
class SliderBackgroundLabel : public Vesk12Label
{
public:
    static constexpr float fontHeight = 11.0f;

    SliderBackgroundLabel();
    ~SliderBackgroundLabel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderBackgroundLabel)
};
