#pragma once

#include "Effects/EffectComponent.h"
#include "Models/Vesk12ControlComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <memory>
#include <vector>

/** The panel of "RotarySpeaker": six knobs (parameters 0 to 5), the motor button
    (parameter 6) and the two-position speed switch (parameter 7). It binds each time it is
    put into or taken out of a parent.

    Message thread only. */
class RotarySpeakerEffectComponent : public EffectComponent
{
public:
    static constexpr int rotaryCount = 6;
    static constexpr int motorIndex = 6;
    static constexpr int speedIndex = 7;

    class SpeakerRotary : public EffectComponent::Rotary
    {
    public:
        SpeakerRotary();
    };

    class SpeakerButton : public RenderCacheImageButton
    {
    public:
        SpeakerButton();
    };

    /** The slow/fast switch: a release on its left half chooses 0 (slow), on its right half
        1 (fast); a release outside it does nothing. */
    class SpeedButton : public Vesk12ControlComponent<unsigned char>
    {
    public:
        SpeedButton();
        ~SpeedButton() override;

        void resized() override;
        void mouseUp (const juce::MouseEvent& event) override;
        void valueChanged() override { updateLook(); }

        /** Shows the fast picture for a non-zero value, else the slow one. */
        void updateLook();
        bool showsFast() const noexcept { return fastShown; }
        const VeskImageComponent& getPicture() const noexcept { return picture; }

    private:
        VeskImageComponent picture;
        bool fastShown = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeedButton)
    };

    explicit RotarySpeakerEffectComponent (int slot);
    ~RotarySpeakerEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;
    void parentHierarchyChanged() override;

    SpeakerRotary& getRotary (int k) { return *rotaries.at ((std::size_t) k); }
    SpeakerButton& getMotorButton() noexcept { return motorButton; }
    SpeedButton& getSpeedSwitch() noexcept { return speedSwitch; }
    using EffectComponent::getBindings;

private:
    void bindPanelControls();

    VeskImageComponent background;
    std::vector<std::shared_ptr<SpeakerRotary>> rotaries;
    SpeakerButton motorButton;
    SpeedButton speedSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySpeakerEffectComponent)
};
