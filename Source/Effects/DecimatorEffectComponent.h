#pragma once

#include "Effects/EffectComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <array>

/** The panel of "DecimatorDelay": eleven knobs in two rows (parameters 0 to 10), the
    decimate button (parameter 11) and two lamps beside it, of which exactly one shows: the
    right one while decimation is on, the left one while it is off. It binds once, for its
    whole life, in its constructor.

    Message thread only. */
class DecimatorEffectComponent : public EffectComponent
{
public:
    static constexpr int rotaryCount = 11;
    static constexpr int upperCount = 6;
    static constexpr int decimateIndex = 11;

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    explicit DecimatorEffectComponent (int slot);
    ~DecimatorEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;

    /** Shows the right lamp for a non-zero value and the left one for zero. */
    void updateDecimateDecals (std::uint16_t value);

    Rotary& getRotary (int k) { return rotaries.at ((std::size_t) k); }
    RenderCacheImageButton& getDecimateButton() noexcept { return decimateButton; }
    const juce::ImageComponent& getRightLamp() const noexcept { return rightLamp; }
    const juce::ImageComponent& getLeftLamp() const noexcept { return leftLamp; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    std::array<Rotary, rotaryCount> rotaries;
    RenderCacheImageButton decimateButton;
    juce::ImageComponent rightLamp;
    juce::ImageComponent leftLamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DecimatorEffectComponent)
};
