#pragma once

#include <juce_core/juce_core.h>

/** The blend-pad model: mixes the programs of four corners into the edit buffer while
    the pad is held. The synth model owns the one instance. Message thread only.

    So far only its place in the synth model exists: it is built idle and destroyed
    with the model; corners, weights and the blend loop come with the blender page. */
class PresetBlender
{
public:
    PresetBlender() = default;
    ~PresetBlender() = default;

    /** Whether the blend loop runs; false until the pad is pressed. */
    bool isRunning() const noexcept { return running; }

private:
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBlender)
};
