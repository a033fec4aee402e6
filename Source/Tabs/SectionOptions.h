#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A value-name list as the drop-down boxes take it. Any thread. */
inline juce::StringArray toStringArray (const std::vector<juce::String>& names)
{
    juce::StringArray array;
    for (const auto& name : names)
        array.add (name);
    return array;
}
