#pragma once

#include "Models/Binding.h"
#include "UI/LayoutHelpers.h"
#include "UI/ResizableImageButton.h"
#include "UI/ResizableImageComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/** The row of 32 numbered tie buttons under the arpeggiator's step bars. A button shows
    whether its step is tied to the next one (a gate of 128 or more) and a click on it ties
    or unties the step; a link drawn from a tied button to the next one shows the tie while
    both steps are in the pattern. Steps beyond the pattern length are faded and inert.
    It binds to the synth model once, when it is made (nothing without a model).
    Message thread only. */
class ArpTieComponent : public juce::Component,
                        public juce::Button::Listener
{
public:
    /** A tie button: the step number on a tied or untied picture; the row sets its state. */
    class TieButton : public ResizableImageButton
    {
    public:
        static constexpr int pictureInset = 32;

        TieButton();
        ~TieButton() override = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TieButton)
    };

    static constexpr int buttonCount = 32;
    static constexpr int linkCount = buttonCount - 1;
    static constexpr int patternLengthParameter = 891;
    static constexpr int firstGateParameter = 924;
    static constexpr std::uint8_t tiedGate = 128;
    static constexpr std::uint8_t longestUntiedGate = 127;
    static constexpr float inactiveAlpha = 0.2f;
    /** Share of the height a link leaves free above and below. */
    static constexpr float linkMargin = 0.15f;

    /** The step numbers' font height where the buttons have room for it... */
    static constexpr float numberFontHeight = 14.0f;
    /** ...and the least they shrink to in narrow windows. */
    static constexpr float smallestNumberFontHeight = 7.0f;

    struct Layout
    {
        RectangleList buttons;
        RectangleList links;
        /** One height for every step number, the widest fitting its button; 0 when none
            fits (the buttons then keep the font they have). */
        float numberFont = 0.0f;
    };

    /** Buttons share the width between the two edges; link i spans from the middle of
        button i to the middle of button i + 1, a little shorter than the buttons. The
        numbers take the largest font that fits the narrowest button's text area. */
    static Layout computeLayout (juce::Rectangle<int> bounds, int leftEdge, int rightEdge, int activeButtonCount);

    /** The step number that is widest in the default typeface. */
    static juce::String widestNumber();

    /** Whether the link after a step shows: the step is tied and it and the next step
        are both in the pattern (lengthValue is the length minus 1). */
    static bool isLinkShown (int step, std::uint8_t gate, std::uint16_t lengthValue) noexcept;

    ArpTieComponent();
    ~ArpTieComponent() override;

    /** The buttons' horizontal extent in local coordinates; lays the row out again. */
    void setHorizontalExtent (int left, int right);
    /** Buttons below the count are visible, the others hidden; lays the row out again. */
    void setActiveButtonCount (int count);

    /** From the gate binding of a step. */
    void gateChanged (int step, std::uint16_t gate);
    /** From the pattern-length binding (the length minus 1). */
    void setPatternLength (std::uint16_t value);

    TieButton& getButton (int index) { return buttons[(size_t) index]; }
    ResizableImageComponent& getLink (int index) { return links[(size_t) index]; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

private:
    int activeButtonCount = buttonCount;
    int leftEdge = 0;
    int rightEdge = 0;
    std::array<TieButton, buttonCount> buttons;
    std::array<ResizableImageComponent, linkCount> links;
    // After the buttons and links, which the callbacks change.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpTieComponent)
};
