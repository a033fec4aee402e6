#pragma once

#include "Effects/EffectComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <array>

/** The panel of "NoiseGate": seven knobs in a row, the first choosing the gate's mode by
    name, and the power button (parameter 7). It binds once, for its whole life, in its
    constructor.

    Message thread only. */
class NoiseGateEffectComponent : public EffectComponent
{
public:
    static constexpr int rotaryCount = 7;
    static constexpr int powerIndex = 7;

    /** The effect parameter of rotary k: the mode first, then the gate's own controls. */
    static constexpr std::array<int, rotaryCount> order { 6, 0, 1, 2, 3, 4, 5 };

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    explicit NoiseGateEffectComponent (int slot);
    ~NoiseGateEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;

    Rotary& getRotary (int k) { return rotaries.at ((std::size_t) k); }
    RenderCacheImageButton& getPowerButton() noexcept { return powerButton; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    RenderCacheImageButton powerButton;
    std::array<Rotary, rotaryCount> rotaries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseGateEffectComponent)
};
