#pragma once

#include "Effects/RotaryPanelEffectComponent.h"

#include <array>

/** The panel of "Delay": twelve knobs, each named by its label until it is dragged, when
    the label shows its value; and the diagram of the feed mode its "Mode" parameter picks.

    Message thread only. */
class StereoDelayEffectComponent : public RotaryPanelEffectComponent
{
public:
    static constexpr int rotaryCount = 12;
    static constexpr int topRotaryCount = 6;
    static constexpr int modeIndex = 2;
    // The names and values, in the panels' value font, must stay legible when a small window
    // scales the panel down to two thirds; the knobs stand almost 100 pixels apart, so a label
    // may be wider than its knob.
    static constexpr int labelWidth = 90;
    static constexpr int topLabelGap = 28;
    static constexpr int bottomLabelGap = 23;

    /** The knob names, in the order of the knobs. */
    static const std::array<const char*, rotaryCount> names;

    class DelayRotary : public EffectComponent::Rotary
    {
    public:
        DelayRotary();
    };

    explicit StereoDelayEffectComponent (int slot);

    /** 0 stereo feed, 1 cross feed, 2 mono feed, anything else ping-pong. */
    void updateModeImage (std::uint16_t value);
    /** The feed mode the diagram shows (0 to 3). */
    int getShownMode() const noexcept { return shownMode; }
    const VeskImageComponent& getModeImage() const noexcept { return modeImage; }

protected:
    void bindCallbacks() override;

private:
    VeskImageComponent modeImage;
    int shownMode = 0;
};

/** The panel of "3Tap Delay": eleven knobs and the "X-Feed" switch. Message thread only. */
class ThreeTapDelayEffectComponent : public RotaryPanelEffectComponent
{
public:
    class DelayRotary : public EffectComponent::Rotary
    {
    public:
        DelayRotary();
    };

    class DelayButton : public RenderCacheImageButton
    {
    public:
        DelayButton();
    };

    explicit ThreeTapDelayEffectComponent (int slot);
};

/** The panel of "4Tap Delay": eleven knobs and the "X-Feed" switch. Message thread only. */
class FourTapDelayEffectComponent : public RotaryPanelEffectComponent
{
public:
    class DelayRotary : public EffectComponent::Rotary
    {
    public:
        DelayRotary();
    };

    class DelayButton : public RenderCacheImageButton
    {
    public:
        DelayButton();
    };

    explicit FourTapDelayEffectComponent (int slot);
};
