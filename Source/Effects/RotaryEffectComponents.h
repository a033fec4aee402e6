#pragma once

#include "Effects/RotaryPanelEffectComponent.h"

/** The panels that are a picture with knobs and a value label on each: "Plate Reverb",
    "MBDistortion", "Enhancer", "VelorEQ" and "Carvex". Places and parameters come from
    EffectPanelLayout. Message thread only. */

/** "Plate Reverb": twelve knobs, value labels below. Message thread only. */
class PlateReverbEffectComponent : public RotaryPanelEffectComponent
{
public:
    static constexpr int rotaryWidth = 100;
    static constexpr int labelGap = 11;

    class ReverbRotary : public EffectComponent::Rotary
    {
    public:
        ReverbRotary();
    };

    explicit PlateReverbEffectComponent (int slot);
};

/** "MBDistortion": twelve knobs, value labels in the windows above. Message thread only. */
class MultibandDistortionEffectComponent : public RotaryPanelEffectComponent
{
public:
    static constexpr int labelGap = 21;
    static constexpr int labelSize = 16;
    static constexpr float labelFontHeight = 14.0f;
    /** Wider than the knobs, so that "-24.0dB" fits on the label. */
    static constexpr int rotaryWidth = 80;

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    explicit MultibandDistortionEffectComponent (int slot);
};

/** "VelorEQ": ten knobs, value labels above. Message thread only. */
class VelorEQEffectComponent : public RotaryPanelEffectComponent
{
public:
    /** The value labels end above the scale the picture engraves around each knob. */
    static constexpr int labelGap = 11;
    static constexpr int labelSize = 20;
    // Wider than the knobs, which stand at least 99 apart, for the longest values.
    static constexpr int rotaryWidth = 90;

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    explicit VelorEQEffectComponent (int slot);
};

/** "Enhancer": eight knobs with black value labels above, and the "Solo" switch.
    Message thread only. */
class StereoEnhancerEffectComponent : public RotaryPanelEffectComponent
{
public:
    static constexpr int rotaryWidth = 100;

    class EnhancerRotary : public EffectComponent::Rotary
    {
    public:
        EnhancerRotary();
    };

    class EnhancerButton : public RenderCacheImageButton
    {
    public:
        EnhancerButton();
    };

    explicit StereoEnhancerEffectComponent (int slot);
};

/** "Carvex": five knobs and three switches, bound once, from its constructor, for its
    lifetime. Message thread only. */
class CarvexWX7EffectComponent : public RotaryPanelEffectComponent
{
public:
    class CarvexRotary : public EffectComponent::Rotary
    {
    public:
        CarvexRotary();
    };

    /** Style 0 the power switch, 1 a mode switch; any other style has no pictures. */
    class CarvexButton : public RenderCacheImageButton
    {
    public:
        explicit CarvexButton (int style);
    };

    explicit CarvexWX7EffectComponent (int slot);
};
