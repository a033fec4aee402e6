#pragma once

#include "Effects/EffectComponent.h"
#include "Effects/EffectPanelLayout.h"
#include "UI/VeskImageComponent.h"

#include <functional>
#include <memory>
#include <vector>

/** The panels that are a rack unit with rows of rotary knobs, one knob per parameter, each
    with its value text beside it: the dual effects with a reverb, the reverse and gated
    reverbs, the stereo modulation effects, the pitch shifters and the two compact units.
    Which parameter each knob edits and where it sits comes from EffectPanelLayout, the
    table their pictures are drawn from; the value labels' side, size and colour from its
    knob labels. What else differs between the types (pictures, when the knobs are bound)
    is a Style.

    Message thread only. */
class RotaryEffectComponent : public EffectComponent
{
public:
    struct Picture
    {
        const void* data;
        int size;
    };

    struct Style
    {
        int type;
        Picture background;
        bool bindsInConstructor;  // bound once for the panel's life ...
        bool bindsOnParentChange; // ... or whenever it is put into or taken out of a parent
        bool firstKnobUnlabelled; // the first knob is all control and shows no value text
    };

    /** Makes knob k of the panel (its class sets its pictures). */
    using RotaryFactory = std::function<std::shared_ptr<EffectComponent::Rotary> (int knob)>;

    RotaryEffectComponent (const Style& style, int slot, const RotaryFactory& makeRotary);
    ~RotaryEffectComponent() override;

    int getIdealWidth() override;
    int getIdealHeight() override;

    const std::vector<std::shared_ptr<EffectComponent::Rotary>>& getRotaries() const noexcept { return rotaries; }
    /** The effect parameter rotary k edits. */
    int getParameterIndex (int knob) const noexcept;
    /** The point rotary k's knob is centred on, in panel coordinates. */
    juce::Point<int> getKnobCentre (int knob) const noexcept;
    const VeskImageComponent& getBackground() const noexcept { return background; }
    int getNumBindings() const noexcept { return (int) getBindings().size(); }

    void resized() override;
    void parentHierarchyChanged() override;

protected:
    void bindRotaries();

private:
    bool isLabelled (int knob) const noexcept;

    Style style;
    const EffectPanelLayout::Page& layout;
    const EffectPanelLayout::KnobLabels& labels;
    VeskImageComponent background;
    std::vector<std::shared_ptr<EffectComponent::Rotary>> rotaries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryEffectComponent)
};

// ---------------------------------------------------------------- dual effects and reverbs

/** "ChorusRev": the chorus's knobs, then the reverb's. */
class ChorusReverbEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit ChorusReverbEffectComponent (int slot);
};

/** "FlangerRev". */
class FlangerReverbEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit FlangerReverbEffectComponent (int slot);
};

/** "DelayRev": its "Pattern" knob names the rhythms of the delay taps. */
class DelayReverbEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit DelayReverbEffectComponent (int slot);

    static constexpr int patternKnob = 1;
    static const std::vector<juce::String>& getPatternNames();
};

/** "Reverse Reverb". */
class ReverseReverbEffectComponent : public RotaryEffectComponent
{
public:
    class ReverbRotary : public EffectComponent::Rotary { public: ReverbRotary(); };
    explicit ReverseReverbEffectComponent (int slot);
};

/** "Gated Reverb". */
class gatedReverbEffectComponent : public RotaryEffectComponent
{
public:
    class ReverbRotary : public EffectComponent::Rotary { public: ReverbRotary(); };
    explicit gatedReverbEffectComponent (int slot);
};

// ---------------------------------------------------------------- stereo modulation

/** "AutoPan/Trem". */
class StereoTremoloEffectComponent : public RotaryEffectComponent
{
public:
    class TremoloRotary : public EffectComponent::Rotary { public: TremoloRotary(); };
    explicit StereoTremoloEffectComponent (int slot);
};

/** "Phaser". */
class StereoPhaserEffectComponent : public RotaryEffectComponent
{
public:
    class PhaserRotary : public EffectComponent::Rotary { public: PhaserRotary(); };
    explicit StereoPhaserEffectComponent (int slot);
};

/** "Chorus". */
class StereoChorusEffectComponent : public RotaryEffectComponent
{
public:
    class ChorusRotary : public EffectComponent::Rotary { public: ChorusRotary(); };
    explicit StereoChorusEffectComponent (int slot);
};

/** "Flanger". */
class StereoFlangerEffectComponent : public RotaryEffectComponent
{
public:
    class FlangerRotary : public EffectComponent::Rotary { public: FlangerRotary(); };
    explicit StereoFlangerEffectComponent (int slot);
};

// ---------------------------------------------------------------- pitch shifters

/** "DualPitch". */
class DualPitchEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit DualPitchEffectComponent (int slot);
};

/** "VintagePitchShift". */
class VintagePitchEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit VintagePitchEffectComponent (int slot);
};

// ---------------------------------------------------------------- compact units

/** "T-RayDelay": five equal knobs with black value texts. */
class TRayDelayEffectComponent : public RotaryEffectComponent
{
public:
    class Rotary : public EffectComponent::Rotary { public: Rotary(); };
    explicit TRayDelayEffectComponent (int slot);
};

/** "YX-VornVerb": the large "Preset" knob without a value text, four small knobs. */
class YXVornVerbEffectComponent : public RotaryEffectComponent
{
public:
    class LargeRotary : public EffectComponent::Rotary { public: LargeRotary(); };
    class SmallRotary : public EffectComponent::Rotary { public: SmallRotary(); };
    explicit YXVornVerbEffectComponent (int slot);
};
