#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The primary display's scale factor (physical pixels per logical pixel), or 1 when there
    is no display: drawn curves take one sample per physical pixel. Message thread only. */
inline float primaryDisplayScale()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return static_cast<float> (display->scale);
    return 1.0f;
}
