// Snapshot subjects of the delay, modulation-delay reverb and rotary panels, each bound in a
// parent to a synth model whose slot 1 holds the type with every parameter at a different
// place of its range.
#include "SnapshotSubjects.h"

#include <Effects/EffectComponentFactory.h>
#include <Effects/EffectModels.h>
#include <InMemoryMidiPorts.h>
#include <Vesk12Synth.h>

namespace
{
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;
// Slot 1's effect parameters start here and follow in model order; the type itself is set one
// number below, at 166.
constexpr int firstEffectParameter = 167;

// Holds a synth model for the length of one drawing, with slot 1 set to the given type and each of
// its parameters at its own fraction of its range.
class ScopedSoundWithType
{
public:
    explicit ScopedSoundWithType (int type)
    {
        Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
        auto& synth = *Vesk12Synth::getInstance();
        synth.setParameter (firstEffectParameter - 1, (std::uint16_t) type, false);

        const auto& model = EffectModels::getModel (type);
        for (int index = 0; index < model.parameterCount; ++index)
        {
            const int last = model.parameters[index].getNumPositions() - 1;
            // Each parameter is set to last × (5·index mod 12 + 1) / 12, multiplying before the
            // integer division. Index 0 gets 1/12, index 1 gets 6/12, index 2 gets 11/12 and index
            // 3 gets 4/12; for last = 127, index 1 gives 63. Since 5 and 12 share no factor, the
            // first twelve parameters all land on different twelfths.
            synth.setParameter (firstEffectParameter + index, (std::uint16_t) (last * ((index * 5) % 12 + 1) / 12), false);
        }
    }

    ~ScopedSoundWithType() { Vesk12Synth::deleteInstance(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedSoundWithType)
};

// Builds slot 1's panel at its ideal size inside a plain parent. It draws the parent at 10 pixels
// into the area, clipped to the panel, and puts the caption 4 pixels below it.
void paintPanel (juce::Graphics& g, Area area, int type)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSoundWithType sound (type);
    fillWithTile (g, area);

    auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
    const int w = panel->getIdealWidth(), h = panel->getIdealHeight();
    juce::Component parent;
    parent.setSize (w, h);
    parent.addAndMakeVisible (*panel);
    panel->setBounds (0, 0, w, h);

    {
        // Restores the origin and clip after drawing, so the caption is placed in the area's own
        // coordinates.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition() + juce::Point<int> (10, 10));
        g.reduceClipRegion (0, 0, w, h);
        parent.paintEntireComponent (g, false);
    }
    caption (g, juce::String (EffectModels::getModel (type).displayName) + ", slot 1, bound", { area.getX() + 10, area.getY() + 14 + h, w, 16 });
    // The panel is taken out of the parent before either is destroyed; the parent, declared later,
    // is destroyed first.
    parent.removeChildComponent (panel.get());
}

const bool EffectRotaryPanelSubjectsRegistered = [] {
    struct PanelSubject { const char* name; int type; };
    for (const auto& p : { PanelSubject { "effects/panel/delay", fxDelay }, PanelSubject { "effects/panel/3tap-delay", fxThreeTapDelay },
                            PanelSubject { "effects/panel/4tap-delay", fxFourTapDelay },
                            PanelSubject { "effects/panel/mod-delay-reverb", fxModDelayReverb },
                            PanelSubject { "effects/panel/plate", fxPlateReverb },
                            PanelSubject { "effects/panel/mb-distortion", fxMultibandDistortion },
                            PanelSubject { "effects/panel/velor-eq", fxVelorEQ }, PanelSubject { "effects/panel/enhancer", fxEnhancer },
                            PanelSubject { "effects/panel/carvex", fxCarvex } })
    {
        const int type = p.type;
        // The canvas is this height plus 40: 10 above the panel, a 16-pixel caption starting 4
        // below it, and spare room underneath.
        const int height = type == fxEnhancer || type == fxCarvex ? 174 : 277; // half their pictures
        Snapshot::add ({ p.name, juce::String (EffectModels::getModel (type).displayName) + " panel at its ideal size, bound",
                         1022, height + 40, [type] (juce::Graphics& g, Area area) { paintPanel (g, area, type); } });
    }
    return true;
}();
} // namespace
