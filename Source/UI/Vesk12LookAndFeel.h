#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The application's one look-and-feel. It draws the system's own buttons and labels from
    their nine-slice pictures with its own word wrapping, draws progress bars, and answers
    JUCE's typeface lookup with the bundled fonts so that text measures the same on every
    machine. Every other component is drawn as JUCE's V3 look-and-feel draws it.
    Message thread only (the static text routines are pure and safe anywhere a Graphics
    may be used). */
class Vesk12LookAndFeel : public juce::LookAndFeel_V3
{
public:
    static constexpr juce::uint32 progressForegroundArgb = 0xfff5d741; // (245, 215, 65)
    static constexpr float disabledLabelAlpha = 0.5f;
    // In-place editors: light text on a dark field a shade above the cell faces, the
    // selection and caret in the progress yellow, so they read on every face we draw.
    static constexpr juce::uint32 editorBackgroundArgb = 0xff3a3a3e;
    static constexpr juce::uint32 editorTextArgb = 0xffffffff;
    static constexpr juce::uint32 editorHighlightArgb = progressForegroundArgb;
    static constexpr juce::uint32 editorHighlightedTextArgb = 0xff000000;
    static constexpr juce::uint32 editorCaretArgb = progressForegroundArgb;

    /** One line of wrapped text and its width in whole pixels. */
    struct WrappedLine
    {
        juce::String text;
        int width = 0;

        bool operator== (const WrappedLine& other) const { return text == other.text && width == other.width; }
    };

    Vesk12LookAndFeel();
    ~Vesk12LookAndFeel() override = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    /** The label's font, but never higher than its text area: a low label (a small window)
        draws its text smaller rather than cut it off. */
    juce::Font getLabelFont (juce::Label& label) override;

    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                          double progress, const juce::String& textToShow) override;

    /** The text split at blanks, line feeds, carriage returns and tabs, a text in double
        quotes staying one token with its quotes; repeated separators give empty tokens. */
    static juce::StringArray splitIntoWords (const juce::String& text);

    /** Greedy word wrap of words in stored order: words join with one blank while they fit
        maxWidth, each measured as it is drawn (BundledFonts::widthInReadingOrder); a word as
        wide as maxWidth or wider gets a line of its own and is never broken. Empty words
        never open a line by themselves; a word that takes no room (a joiner) does, and keeps
        its blank. Each line is then put in reading order when it is drawn. */
    static std::vector<WrappedLine> wrapTextIntoLines (const juce::StringArray& words, int maxWidth, const juce::Font& font);

    /** A text wrapped into an area as the label and button routines draw it. */
    struct TextLayout
    {
        juce::Font font;
        juce::Rectangle<int> area;
        std::vector<WrappedLine> lines;

        /** Whether nothing is cut: every line within the area's width, the block of lines
            within its height. */
        bool fits() const;
    };

    /** The text's words wrapped into the area in the font; labels drop the empty words of
        repeated blanks, buttons keep them. Painting and the checks of legible text share
        it, so they agree on what is drawn. */
    enum class Blanks
    {
        collapse,
        keep
    };
    static TextLayout layOutText (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                                  Blanks blanks = Blanks::collapse);

    /** What becomes of a line wider than the area (one word too long for it): shown whole,
        centred over its edges (buttons, captions), or as its longest start that fits,
        followed by "…" (names in list cells), rather than a word cut mid-letter. */
    enum class Overlong
    {
        overflow,
        endInEllipsis
    };

    /** Draws the lines as a block placed in the area by the justification, each line at its
        own width (with an ellipsis when it no longer fits that width), its words in reading
        order. */
    static void drawWrappedLines (juce::Graphics& g, const std::vector<WrappedLine>& lines, const juce::Font& font,
                                  juce::Rectangle<int> area, juce::Justification justification,
                                  Overlong overlong = Overlong::overflow);

    /** Draws one line of text in the area as Graphics::drawText does, glyph for glyph, but
        without JUCE's cache of the last 128 texts drawn: each entry keeps room for 128
        glyphs, close to a megabyte held for texts laid out again in microseconds. */
    static void drawLineOfText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                juce::Justification justification, bool useEllipsesIfTooBig);

    /** Makes the label show its text as a name is shown (names_in_text::shown): a name that
        draws nothing (blanks, controls, marks alone) is drawn quoted, as its code points, so
        that it is seen. Other labels draw such a text as the nothing it is. */
    static void showNames (juce::Label& label);
    /** The text the label draws: its own, or shown as a name (showNames). A label that
        fits its font to its text measures this one. */
    static juce::String textShownBy (const juce::Label& label);

    /** Makes the label end a word too long for it in "…" (a name in a list cell), where
        labels otherwise draw it whole across their edges. */
    static void endOverlongWordsInEllipsis (juce::Label& label);

    /** The text, or its longest start followed by "…" that fits the width. */
    static juce::String endedToFit (const juce::String& text, const juce::Font& font, int width);

    /** The text when it fits, else its longest start that fits with "…" where the reading
        of that start stops: after its last letter read, so at the left of a start that ends
        in letters written right to left. Every shortened name goes through it. */
    static juce::String endedToFit (const juce::String& text, const std::function<bool (const juce::String&)>& fits);

    /** A shaded bar; with corner size 0 and flat sides, a plain bar with a highlight over
        its upper part. A negative corner size rounds as much as the bar allows. */
    static void drawGlassBar (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour,
                              float outlineThickness, float cornerSize,
                              bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);

private:
    void drawVeskLabel (juce::Graphics& g, juce::Label& label);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12LookAndFeel)
};
