/*
 * Lays out and paints an LED button: a square whose side equals the button's height at the left,
 * and a lamp picture centred in the strip to its right. paintButton copies the button's state,
 * toggle, text and a fitted font into the StandardButton member, paints that member into the same
 * Graphics, then draws the lit or dark lamp over the lamp rectangle. fontFor shrinks the default
 * font until the widest word fits the square's text area.
 */
#include "UI/LEDButton.h"

#include "UI/LEDComponent.h"
#include "UI/LayoutHelpers.h"

namespace
{
constexpr float lampShareOfRest = 0.5f;
constexpr float smallestFontHeight = 7.0f;
constexpr float fontHeightStep = 0.5f;
} // namespace

LEDButton::LEDButton()
    : lampOn (LEDComponent::lampPicture (true)), lampOff (LEDComponent::lampPicture (false))
{
}

LEDButton::Layout LEDButton::layoutFor (juce::Rectangle<int> localBounds)
{
    const int h = localBounds.getHeight();
    Layout layout;
    // The square is placed at 0,0 whatever the bounds' origin, so callers pass getLocalBounds.
    // Example: 100x30 bounds give a 30x30 square, a 70x30 rest starting at x 30, and a 15x15 lamp
    // (0.5 x 30) centred at x 57, y 7.
    layout.button = { 0, 0, h, h };
    layout.rest = localBounds.withTrimmedLeft (h);
    const int s = static_cast<int> (static_cast<float> (juce::jmin (layout.rest.getWidth(), layout.rest.getHeight())) * lampShareOfRest);
    layout.lamp = centreInRect (s, s, layout.rest);
    return layout;
}

juce::Font LEDButton::fontFor (const juce::String& text, juce::Rectangle<int> textArea)
{
    juce::Font font;
    juce::StringArray words;
    // Splits at spaces, newlines, returns and tabs; an empty text gives no words, so widest is 0
    // and the default font is kept.
    words.addTokens (text, " \n\r\t", {});

    const auto widest = [&words] (const juce::Font& f) {
        float width = 0.0f;
        for (const auto& word : words)
            width = juce::jmax (width, f.getStringWidthFloat (word));
        return width;
    };
    // The text is never broken inside a word: a word wider than the area would be cut off.
    while (widest (font) > (float) textArea.getWidth() && font.getHeight() > smallestFontHeight)
        font = font.withHeight (font.getHeight() - fontHeightStep);
    return font;
}

Vesk12LookAndFeel::TextLayout LEDButton::getTextLayout() const
{
    const auto square = layoutFor (getLocalBounds()).button;
    // The insets are taken from the square moved to the origin, then the result is moved back,
    // giving the text area in this button's coordinates.
    const auto area = innerButton.getTextInsets().subtractedFrom (square.withZeroOrigin()).translated (square.getX(), square.getY());
    return Vesk12LookAndFeel::layOutText (getButtonText(), fontFor (getButtonText(), area), area, Vesk12LookAndFeel::Blanks::keep);
}

void LEDButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto layout = layoutFor (getLocalBounds());

    // The square button is drawn by the same look-and-feel as this one: it has no parent
    // of its own to inherit it from.
    if (&innerButton.getLookAndFeel() != &getLookAndFeel())
        innerButton.setLookAndFeel (&getLookAndFeel());

    // The inner button shows only what is copied here on each paint; dontSendNotification keeps
    // the copied toggle from firing its callbacks.
    innerButton.setState (getState());
    innerButton.setToggleState (getToggleState(), juce::dontSendNotification);
    innerButton.setButtonText (getButtonText());
    innerButton.setBounds (layout.button);
    innerButton.setFont (getTextLayout().font);
    // Paints in the inner button's own coordinates; the square sits at 0,0, so these coincide with
    // this button's.
    innerButton.paintEntireComponent (g, true);

    g.drawImageWithin (getToggleState() ? lampOn : lampOff, layout.lamp.getX(), layout.lamp.getY(),
                       layout.lamp.getWidth(), layout.lamp.getHeight(), juce::RectanglePlacement::stretchToFit);
}
