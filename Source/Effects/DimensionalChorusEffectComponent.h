#pragma once

#include "Effects/EffectComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <memory>
#include <vector>

/** The panel of "Chorus-D": four mode switches ("Sw1" to "Sw4"), the stereo switch, the
    power switch and its lamp (both inverted), and the mix knob. It binds once, for its whole
    life, in its constructor.

    Message thread only. */
class DimensionalChorusEffectComponent : public EffectComponent
{
public:
    static constexpr int powerIndex = 0;
    static constexpr int stereoIndex = 1;
    static constexpr int mixIndex = 2;
    static constexpr int firstModeIndex = 3;
    static constexpr int modeSwitchCount = 4;
    static constexpr unsigned char mixTop = 100;

    /** A switch of one of four looks: 0 power, 1 mode, 2 stereo (88 x 70 pictures each),
        3 the power lamp (40 x 40). Any other style has no pictures. */
    class ChorusButton : public RenderCacheImageButton
    {
    public:
        enum Style : int
        {
            powerStyle = 0,
            modeStyle = 1,
            stereoStyle = 2,
            lampStyle = 3
        };

        explicit ChorusButton (int style);
    };

    class ChorusRotary : public EffectComponent::Rotary
    {
    public:
        ChorusRotary();
    };

    explicit DimensionalChorusEffectComponent (int slot);
    ~DimensionalChorusEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;

    ChorusButton& getModeSwitch (int i) { return *modeSwitches.at ((std::size_t) i); }
    ChorusButton& getStereoSwitch() noexcept { return stereoSwitch; }
    ChorusButton& getPowerSwitch() noexcept { return powerSwitch; }
    ChorusButton& getPowerLamp() noexcept { return powerLamp; }
    ChorusRotary& getMixRotary() noexcept { return mixRotary; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    std::vector<std::shared_ptr<ChorusButton>> modeSwitches;
    ChorusButton stereoSwitch { ChorusButton::stereoStyle };
    ChorusButton powerSwitch { ChorusButton::powerStyle };
    ChorusButton powerLamp { ChorusButton::lampStyle };
    ChorusRotary mixRotary;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimensionalChorusEffectComponent)
};
