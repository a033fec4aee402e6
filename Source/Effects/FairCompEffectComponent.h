#pragma once

#include "Effects/EffectComponent.h"
#include "Models/Vesk12ControlComponent.h"

#include <array>

/** The panel of "FairComp": eleven knobs for parameters 1 to 11 and a selector of four
    lamps for parameter 0 "Mode" ("OFF", "ST", "DUA", "M/S"). It binds each time it is put
    into or taken out of a parent.

    Message thread only. */
class FairCompEffectComponent : public EffectComponent
{
public:
    static constexpr int rotaryCount = 11;
    static constexpr int modeIndex = 0;

    static const juce::Colour selectedTextColour;
    static const juce::Colour unselectedTextColour;

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    /** Four lamps with their names; a release chooses the lamp under it (anywhere left of
        the selector the first, anywhere right of it the last) and lights it. */
    class ButtonGroup : public Vesk12ControlComponent<unsigned char>
    {
    public:
        static constexpr int lampCount = 4;

        ButtonGroup();
        ~ButtonGroup() override;

        void resized() override;
        void mouseUp (const juce::MouseEvent& event) override;
        void valueChanged() override { updateLook(); }

        /** Lights the lamp of the value and draws its name in the selected colour; a value
            without a lamp lights none. */
        void updateLook();

        /** The value a release at x (local) chooses. */
        unsigned char valueAt (int x) const;

        const juce::ImageComponent& getLamp (int i) const { return lamps.at ((std::size_t) i); }
        const juce::Label& getLabel (int i) const { return labels.at ((std::size_t) i); }
        bool isLit (int i) const;

    private:
        juce::Image unselectedPicture;
        juce::Image selectedPicture;
        std::array<juce::ImageComponent, lampCount> lamps;
        std::array<juce::Label, lampCount> labels;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
    };

    explicit FairCompEffectComponent (int slot);
    ~FairCompEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;
    void parentHierarchyChanged() override;

    Rotary& getRotary (int k) { return rotaries.at ((std::size_t) k); }
    ButtonGroup& getModeSelector() noexcept { return modeSelector; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    std::array<Rotary, rotaryCount> rotaries;
    ButtonGroup modeSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FairCompEffectComponent)
};
