#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every push and toggle button: a text button with its own font and text
    insets. Vesk12LookAndFeel draws its text with the button's font, word-wrapped into the
    text area; text sizing groups choose the font. Message thread only. */
class VeskButton : public juce::TextButton
{
public:
    static constexpr int defaultTextInset = 4;

    VeskButton();
    ~VeskButton() override = default;

    /** Stores the font and repaints, only when it differs from the current one. */
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    void setTextInsets (juce::BorderSize<int> newInsets);
    juce::BorderSize<int> getTextInsets() const noexcept { return textInsets; }

    /** The local bounds less the text insets: where the text is laid out. */
    juce::Rectangle<int> getTextArea() const;

private:
    juce::Font font;
    juce::BorderSize<int> textInsets { defaultTextInset };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskButton)
};
