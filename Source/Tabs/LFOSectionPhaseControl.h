#pragma once

#include "Models/Vesk12Control.h"
#include "UI/GridLODComponent.h"
#include "UI/OverviewFader.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageLabel.h"
#include "UI/StandardButton.h"
#include "UI/TextSizingGroup.h"

/** An LFO's phase: POLY (value 0), MONO (1) or a fixed start phase (2-255, shown on the
    fader as 1-254). The mode button cycles POLY, MONO, a phase; the fader picks the phase
    and is dimmed while POLY or MONO is chosen. Its own byte model is the one bound to the
    phase parameter. Message thread only. */
class LFOSectionPhaseControl : public Vesk12Control<unsigned char>,
                               public GridLODComponent,
                               public juce::Button::Listener,
                               public Vesk12Control<unsigned char>::Listener
{
public:
    static constexpr unsigned char polyValue = 0;
    static constexpr unsigned char monoValue = 1;
    static constexpr unsigned char firstPhaseValue = 2;
    static constexpr unsigned char faderEnd = 253;
    static constexpr float labelFontHeight = legibleTextHeight;
    static constexpr int labelBorder = 1;
    static constexpr int pictureInset = 8;
    static constexpr float childPadding = 0.4f;
    static constexpr float dimmedAlpha = 0.2f;
    static constexpr int textMaximum = 20;

    /** The POLY and MONO lamps, one above the other. */
    class Labels : public juce::Component
    {
    public:
        static constexpr float labelScale = 0.8f;

        Labels();
        ResizableImageLabel poly;
        ResizableImageLabel mono;
        void resized() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Labels)
    };

    LFOSectionPhaseControl();
    ~LFOSectionPhaseControl() override;

    /** The mode button's click: POLY to MONO, MONO to the first phase, a phase to POLY;
        sent through the model's listeners. */
    void setMode();

    StandardButton& getModeButton() noexcept { return modeButton; }
    OverviewFader& getPhaseFader() noexcept { return phaseFader; }
    Labels& getLabels() noexcept { return labels; }

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void resized() override;

    void valueChanged() override;
    void buttonClicked (juce::Button*) override;
    void controlValueChanged (Vesk12Control<unsigned char>* control, unsigned char newValue) override;

private:
    /** Lamps, fader position and the fader's dimming after each value change. */
    void updateLook();

    StandardButton modeButton;
    OverviewFader phaseFader;
    ResizableImage litOption;
    ResizableImage darkOption;
    Labels labels;
    TextSizingGroup<juce::Label> modeTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSectionPhaseControl)
};
