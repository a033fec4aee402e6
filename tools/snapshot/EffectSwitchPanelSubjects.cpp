// Snapshot subjects of the panels with switch buttons, the compressor, the noise gate and the
// decimator delay: each panel at its ideal size twice, once with its switches off and low
// values, once with its switches on and other values, so both pictures of every switch show.
#include "SnapshotSubjects.h"

#include <Effects/DecimatorEffectComponent.h>
#include <Effects/DimensionalChorusEffectComponent.h>
#include <Effects/EffectComponentFactory.h>
#include <Effects/EffectModels.h>
#include <Effects/FairCompEffectComponent.h>
#include <Effects/MoodFilterEffectComponent.h>
#include <Effects/NoiseGateEffectComponent.h>
#include <Effects/RackAmpEffectComponent.h>
#include <Effects/RotarySpeakerEffectComponent.h>

namespace
{
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

// Sets the slider to its range end × numerator / denominator, multiplying first. For an end of 127
// and 2/3, that is 254 / 3 = 84. No notification is sent.
void setFraction (Vesk12Slider& rotary, int numerator, int denominator)
{
    rotary.setValue ((unsigned char) (rotary.getRange().getEnd() * numerator / denominator), juce::dontSendNotification);
}

// Changes only the button's toggle state; no listener is told.
void setSwitch (juce::Button& button, bool on)
{
    button.setToggleState (on, juce::dontSendNotification);
}

/** Puts the panel in its first (off, low) or second (on, higher) state. */
void setState (EffectComponent& panel, bool second)
{
    // The shift between the two states. Rotary k sits at (k+1)/d in the first state and (k+2)/d in
    // the second, so each rotary moves between pictures and differs from its neighbour.
    const int n = second ? 2 : 1;
    // The casts are checked one after another rather than with else-if. A panel of none of these
    // types is drawn as it was made, both times.
    if (auto* chorus = dynamic_cast<DimensionalChorusEffectComponent*> (&panel))
    {
        for (int i = 0; i < DimensionalChorusEffectComponent::modeSwitchCount; ++i)
            setSwitch (chorus->getModeSwitch (i), second == (i % 2 == 0));
        setSwitch (chorus->getStereoSwitch(), second);
        setSwitch (chorus->getPowerSwitch(), second);
        setSwitch (chorus->getPowerLamp(), second);
        setFraction (chorus->getMixRotary(), n, 3);
    }
    if (auto* speaker = dynamic_cast<RotarySpeakerEffectComponent*> (&panel))
    {
        for (int k = 0; k < RotarySpeakerEffectComponent::rotaryCount; ++k)
            setFraction (speaker->getRotary (k), k + n, 8);
        setSwitch (speaker->getMotorButton(), second);
        speaker->getSpeedSwitch().setValue (second ? 1 : 0, juce::dontSendNotification);
    }
    if (auto* amp = dynamic_cast<RackAmpEffectComponent*> (&panel))
    {
        for (int k = 0; k < RackAmpEffectComponent::rotaryCount; ++k)
            setFraction (amp->getRotary (k), k + n, 10);
        setSwitch (amp->getCabinetButton(), second);
    }
    if (auto* filter = dynamic_cast<MoodFilterEffectComponent*> (&panel))
    {
        for (int k = 0; k < MoodFilterEffectComponent::rotaryCount; ++k)
            setFraction (filter->getRotary (k), k + n, 13);
        setSwitch (filter->getPolesButton(), second);
    }
    if (auto* comp = dynamic_cast<FairCompEffectComponent*> (&panel))
    {
        for (int k = 0; k < FairCompEffectComponent::rotaryCount; ++k)
            setFraction (comp->getRotary (k), k + n, 13);
        // The mode selector takes value 1 in the first state and 3 in the second.
        comp->getModeSelector().setValue (second ? 3 : 1, juce::dontSendNotification);
    }
    if (auto* gate = dynamic_cast<NoiseGateEffectComponent*> (&panel))
    {
        for (int k = 0; k < NoiseGateEffectComponent::rotaryCount; ++k)
            setFraction (gate->getRotary (k), k + n, 9);
        setSwitch (gate->getPowerButton(), second);
    }
    if (auto* decimator = dynamic_cast<DecimatorEffectComponent*> (&panel))
    {
        for (int k = 0; k < DecimatorEffectComponent::rotaryCount; ++k)
            setFraction (decimator->getRotary (k), k + n, 13);
        setSwitch (decimator->getDecimateButton(), second);
        // The decals are set to match the decimate button: 0 when it is off, 1 when it is on.
        decimator->updateDecimateDecals (second ? 1 : 0);
    }
}

// Makes the panel for slot 1 at its ideal size. It draws the panel twice in the same area: first
// state at the top, second state h + 30 lower, each with a caption 4 pixels beneath.
void paintSwitchPanel (juce::Graphics& g, Area area, int type)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
    const int w = panel->getIdealWidth(), h = panel->getIdealHeight();
    panel->setSize (w, h);

    for (const bool second : { false, true })
    {
        setState (*panel, second);
        const int y = area.getY() + 10 + (second ? h + 30 : 0);
        Snapshot::paintComponent (*panel, g, { area.getX() + 10, y, w, h });
        caption (g, second ? "switches on, higher values" : "switches off, low values", { area.getX() + 10, y + h + 4, w, 16 });
    }
}

// Runs during static initialisation and registers one subject per listed panel type; the bool only
// holds the lambda's result.
const bool EffectSwitchPanelSubjectsRegistered = [] {
    // Ideal sizes: half the backgrounds' pixels (no panel is made before JUCE starts).
    struct PanelSubject { const char* name; int type; int width; int height; };
    // Width and height are the panel's ideal size. The canvas adds 20 to the width, and 80 to
    // twice the height: 10 on top, a 30-pixel gap, 20 for the lower caption and 20 spare at the
    // foot.
    for (const auto& p : { PanelSubject { "effects/panel/chorus-d", fxDimensionalChorus, 1024, 175 },
                           PanelSubject { "effects/panel/rotary-speaker", fxRotarySpeaker, 1001, 277 },
                           PanelSubject { "effects/panel/rack-amp", fxRackAmp, 1001, 174 },
                           PanelSubject { "effects/panel/mood-filter", fxMoodFilter, 1000, 277 },
                           PanelSubject { "effects/panel/fair-comp", fxFairComp, 1000, 277 },
                           PanelSubject { "effects/panel/noise-gate", fxNoiseGate, 1001, 175 },
                           PanelSubject { "effects/panel/decimator-delay", fxDecimatorDelay, 1000, 279 } })
    {
        const int type = p.type;
        Snapshot::add ({ p.name, juce::String (EffectModels::getModel (type).displayName) + " panel at its ideal size, switches off and on",
                         p.width + 20, 2 * p.height + 80,
                         [type] (juce::Graphics& g, Area area) { paintSwitchPanel (g, area, type); } });
    }
    return true;
}();
} // namespace
