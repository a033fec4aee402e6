#pragma once

#include "Effects/EffectComponent.h"
#include "Effects/EffectPanelLayout.h"
#include "Models/ValueMapper.h"
#include "Models/Vesk12ControlComponent.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/VeskImageComponent.h"

#include <array>
#include <memory>
#include <vector>

/** The panel of "VintageRoom": eleven seven-segment readouts show parameters 0 to 10, a
    click on a readout selects it, and the one knob edits the selected readout's parameter.
    A "Freeze" switch edits parameter 11. Places come from EffectPanelLayout, the table its
    picture is drawn from.

    Message thread only. */
class VintageRoomEffectComponent : public EffectComponent
{
public:
    static constexpr int readoutCount = 11;
    static constexpr int freezeIndex = 11;
    static constexpr int knobSize = 66;
    static constexpr int knobCentreX = 493, knobCentreY = 138;
    static constexpr int freezeCentreX = 493, freezeCentreY = 220;

    /** The effect parameter of readout i. */
    static constexpr std::array<int, readoutCount> order { 0, 2, 1, 5, 3, 4, 8, 9, 6, 7, 10 };

    class Rotary : public EffectComponent::Rotary
    {
    public:
        Rotary();
    };

    /** One numeric readout: a sign, four seven-segment digits with a decimal point, and the
        unit. Its byte control is bound to the readout's parameter. */
    class RoomLabel : public Vesk12ControlComponent<unsigned char>
    {
    public:
        static constexpr int digitCount = 4;
        static constexpr int minusPicture = 10;
        static constexpr int unlitPicture = 11;
        static constexpr int pointSize = 6;
        static constexpr float digitAspect = 14.0f / 23.0f;

        RoomLabel();
        ~RoomLabel() override;

        /** Range, value text and unit of effect parameter index of the model. */
        void configure (const EffectModel& model, int index);
        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }
        void setDecimalPosition (int digits);
        int getDecimalPosition() const noexcept { return decimalPosition; }

        /** What the digits show, "-" for the sign, "." after the digit before the point:
            "05.25", "-12.50", "1500." (for tests and the snapshot sheet). */
        juce::String getShownText() const;
        juce::String getUnitText() const { return unitLabel.getText(); }
        const juce::ImageComponent& getPoint() const noexcept { return point; }

        void valueChanged() override { updateDigits(); }
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void updateDigits();
        void showDigit (int place, int picture);

        juce::Label unitLabel;
        bool selected = false;
        std::array<juce::Image, 12> digitPictures;
        std::array<juce::ImageComponent, digitCount> digits;
        std::array<int, digitCount> shown {};
        juce::ImageComponent sign;
        juce::ImageComponent point;
        ValueMapper<unsigned char, float> mapper;
        int decimalPosition = 2;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomLabel)
    };

    explicit VintageRoomEffectComponent (int slot);
    ~VintageRoomEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    /** Frames readout k alone and moves the knob to its parameter. */
    void selectLabel (int k);

    RoomLabel& getReadout (int i) noexcept { return readouts[(std::size_t) i].label; }
    int getReadoutParameter (int i) const noexcept { return readouts[(std::size_t) i].parameter; }
    Rotary& getRotary() noexcept { return rotary; }
    RenderCacheImageButton& getFreezeButton() noexcept { return freezeButton; }

    void mouseUp (const juce::MouseEvent& event) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    struct Readout
    {
        int parameter = 0;
        RoomLabel label;
    };

    const EffectPanelLayout::Control* controlOf (EffectPanelLayout::Kind kind, int ordinal) const;

    VeskImageComponent background;
    Rotary rotary;
    std::array<Readout, readoutCount> readouts;
    RenderCacheImageButton freezeButton;
    std::vector<std::shared_ptr<Binding>> rotaryBindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintageRoomEffectComponent)
};
