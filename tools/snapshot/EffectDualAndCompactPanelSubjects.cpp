// Snapshot subjects of the effect panels with rows of knobs, drawn at their ideal size with
// the real components and compiled pictures, every knob at a different value.
#include "SnapshotSubjects.h"

#include <Effects/EffectComponentFactory.h>
#include <Effects/EffectModels.h>
#include <Effects/RotaryEffectComponent.h>

namespace
{
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

// Draws one effect panel at its ideal size, 10 px in from the area's top-left corner, over the
// tiled background.
void paintRotaryPanel (juce::Graphics& g, Area area, int type)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
    const int w = panel->getIdealWidth(), h = panel->getIdealHeight();
    panel->setSize (w, h);

    // Only rotary panels have their knobs moved; any other panel is drawn with its values as
    // created.
    if (auto* rotaryPanel = dynamic_cast<RotaryEffectComponent*> (panel.get()))
    {
        int k = 0;
        for (const auto& rotary : rotaryPanel->getRotaries())
        {
            const int top = rotary->getRange().getEnd();
            // Each knob gets top * (k % 7 + 1) / 8 in integer arithmetic. For a range ending at
            // 127, knob 0 gets 15, knob 6 gets 111, and knob 7 wraps back to 15.
            rotary->setValue ((unsigned char) (top * (k % 7 + 1) / 8), juce::dontSendNotification);
            ++k;
        }
    }

    // Restores the origin and clip once the panel is painted, so the caller's graphics context is
    // not left offset.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition() + juce::Point<int> (10, 10));
    // Clips to the panel's own size, so nothing it paints spills past its ideal bounds.
    g.reduceClipRegion (0, 0, w, h);
    panel->paintEntireComponent (g, false);
}

// Runs at static initialisation; the bool only exists so the lambda that registers the subjects
// runs once.
const bool EffectDualAndCompactPanelSubjectsRegistered = [] {
    struct PanelSubject { const char* name; int type; };
    const PanelSubject subjects[] {
        { "effects/panel/chorus-reverb", fxChorusReverb },   { "effects/panel/flanger-reverb", fxFlangerReverb },
        { "effects/panel/delay-reverb", fxDelayReverb },     { "effects/panel/reverse-reverb", fxReverseReverb },
        { "effects/panel/gated-reverb", fxGatedReverb },     { "effects/panel/stereo-tremolo", fxAutoPanTremolo },
        { "effects/panel/stereo-phaser", fxPhaser },         { "effects/panel/stereo-chorus", fxChorus },
        { "effects/panel/stereo-flanger", fxFlanger },       { "effects/panel/dual-pitch", fxDualPitch },
        { "effects/panel/vintage-pitch", fxVintagePitchShift }, { "effects/panel/t-ray-delay", fxTRayDelay },
        { "effects/panel/yx-vorn-verb", fxYXVornVerb },
    };
    for (const auto& p : subjects)
    {
        const int type = p.type;
        // The T-Ray delay and YX Vorn Verb panels get a 195 px canvas; every other panel gets 300
        // px.
        const int height = type == fxTRayDelay || type == fxYXVornVerb ? 195 : 300;
        // The caption takes the model's display name, and every canvas is 1022 px wide.
        Snapshot::add ({ p.name, juce::String (EffectModels::getModel (type).displayName) + " panel at its ideal size, knobs at several values",
                         1022, height, [type] (juce::Graphics& g, Area area) { paintRotaryPanel (g, area, type); } });
    }
    return true;
}();
} // namespace
