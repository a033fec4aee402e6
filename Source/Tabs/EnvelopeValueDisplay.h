#pragma once

#include "UI/LODComponent.h"
#include "UI/ResizableImage.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/Vesk12LookAndFeel.h"
#include "UI/Vesk12Slider.h"

/** One stage of an envelope section ("ATTACK", "DECAY", "SUSTAIN", "RELEASE"): a value
    read-out and a curve read-out, each a byte slider showing its raw value, with a caption
    under each. Level 0 shows the value read-out alone; level 2 stacks value, caption, curve,
    caption. The envelope section binds the two sliders and captions the labels.
    Message thread only. */
class EnvelopeValueDisplay : public LODComponent
{
public:
    /** A byte slider drawn as a screen with its value (0-255) in white digits. */
    class Slider : public Vesk12Slider
    {
    public:
        static constexpr int textInset = 2;
        static constexpr int fontDivisor = 3;

        Slider();
        ~Slider() override = default;

        /** The readout's value text in its font and area, as paint draws it. */
        Vesk12LookAndFeel::TextLayout getReadoutLayout() const;

        void paint (juce::Graphics& g) override;
        void valueChanged() override;

    private:
        ResizableImage background;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
    };

    static constexpr float levelZeroScale = 0.8f;
    static constexpr float rowScale = 0.8f;

    explicit EnvelopeValueDisplay (const juce::String& name);
    ~EnvelopeValueDisplay() override;

    const juce::String& getName() const noexcept { return name; }
    Slider& getValueSlider() noexcept { return valueSlider; }
    Slider& getCurveSlider() noexcept { return curveSlider; }
    SliderBackgroundLabel& getValueCaption() noexcept { return valueCaption; }
    SliderBackgroundLabel& getCurveCaption() noexcept { return curveCaption; }

    void resized() override;
    void levelOfDetailChanged() override;

private:
    Slider valueSlider;
    Slider curveSlider;
    SliderBackgroundLabel valueCaption;
    SliderBackgroundLabel curveCaption;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeValueDisplay)
};
