#pragma once

#include "UI/StandardButton.h"
#include "UI/Vesk12LookAndFeel.h"
#include "UI/VeskButton.h"

/** A square standard button carrying the text at the left, with a lamp centred in the
    space to its right that is lit while the button is on. The square button is not a
    child: the LED button paints it into its own graphics, so it is drawn in its own
    (default) font whatever font a sizing group gives the LED button.
    Message thread only. */
class LEDButton : public VeskButton
{
public:
    LEDButton();
    ~LEDButton() override = default;

    /** Where paintButton puts the square button and the lamp for a size. */
    struct Layout
    {
        juce::Rectangle<int> button;
        juce::Rectangle<int> rest;
        juce::Rectangle<int> lamp;
    };
    static Layout layoutFor (juce::Rectangle<int> localBounds);

    /** The font of the square's text: the default font, or for a word too wide for the text
        area (a small window) the largest smaller one it fits in, down to a floor. */
    static juce::Font fontFor (const juce::String& text, juce::Rectangle<int> textArea);

    /** The square's text in its font and text area (in the LED button's coordinates), as
        paintButton draws it at the button's current size. */
    Vesk12LookAndFeel::TextLayout getTextLayout() const;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    StandardButton innerButton;
    juce::Image lampOn, lampOff;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDButton)
};
