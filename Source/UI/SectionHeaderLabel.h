#pragma once

#include "UI/ResizableImageLabel.h"

/** The title bar of a voice section: centred text on the dark section-header picture.
    Message thread only. */
class SectionHeaderLabel : public ResizableImageLabel
{
public:
    static constexpr float fontHeight = 16.0f;
    /** A header row higher than the usual font's takes a font of this share of its text
        area's height: the header grows with the window. */
    static constexpr float fontShare = 0.75f;
    static constexpr int pictureInset = 16;
    /** The room a shortened text leaves at each side. */
    static constexpr int shortenedTextMargin = 6;

    SectionHeaderLabel();
    ~SectionHeaderLabel() override = default;

    /** Shows a name of any length (a bank's, say) on one line, as names are shown (one that
        draws nothing quoted, as its code points): when it is wider than the label, its
        start with an ellipsis where its reading stops. Fitted again whenever the label's
        size or look changes; setText shows a text as it is again. */
    void setTextShortenedToFit (const juce::String& text);

    /** The largest font the label's height asks for: fontHeight, or more in a high row. */
    float grownFontHeight() const;

    /** Gives the label the largest font, at most grownFontHeight, at which its text fits on
        one line (see fitLabelFont); keeps its font when not even smallest fits. For a header
        that no text sizing group sizes, from its owner's resized(). */
    void fitGrownFont (float smallest = fontHeight);

    /** The text, or its longest start followed by an ellipsis, that the look-and-feel
        lays out on one line within the area. */
    static juce::String shortenedToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area);

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void fitText();

    juce::String wholeText;
    juce::String fittedText; // what fitText last showed
    bool shortening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeaderLabel)
};
