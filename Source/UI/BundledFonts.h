#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The typefaces compiled into the program, so that text measures the same on every
    machine: DejaVu Sans (regular and bold) as the default sans-serif face and DSEG14
    Classic as the display face of the effect panels' read-outs.

    How the default face is installed: a look-and-feel answers JUCE's typeface lookup, so
    Vesk12LookAndFeel overrides getTypefaceForFont and returns typefaceForFont (font) when
    it is not null (that picks the bold cut for bold fonts), falling back to its base class.
    installAsDefaultSansSerif does the regular part on any other look-and-feel (JUCE's
    default one before ours exists, tools, tests).

    The sans-serif typefaces draw each character the bundled face lacks ("日本語バンク",
    "🎹 Keys") in the first installed face that has it, and every other character in the
    bundled face, so a name that mixes scripts reads wherever JUCE draws or measures text in
    them: our labels and buttons, editors, JUCE's message boxes. JUCE's typeface lookup sees
    the font, not the text, so the choice is made per character inside the typeface. The
    same typefaces shape the runs of scripts whose letters join or stack (Arabic, Devanagari,
    Thai, ...) with HarfBuzz, taking the text in the order it stands on screen
    (inReadingOrder), so measuring and drawing go through the same step and agree.

    Any thread: each typeface is created once, on first use. */
class BundledFonts
{
public:
    /** The bundled sans-serif face (regular, bold) with the installed faces behind it. */
    static juce::Typeface::Ptr getSansSerif();
    static juce::Typeface::Ptr getSansSerifBold();
    static juce::Typeface::Ptr getDisplay();

    /** The bundled typeface for a font that asks for JUCE's default sans-serif name (bold
        cut for a bold font) or for the bundled families by name; null for any other face. */
    static juce::Typeface::Ptr typefaceForFont (const juce::Font& font);

    /** The installed typeface family that draws the character: empty when the bundled face
        has it (or no installed face does), else the first family in fontconfig's order for
        sans-serif text that has it. Looked up once for each character. */
    static juce::String fallbackFamilyFor (juce::juce_wchar c);

    /** One line of text in the order it stands on screen, for the typefaces to shape and
        draw as it stands: one pass of the bidirectional algorithm over the line (a line that
        reads left to right), so words written right to left are turned around, a run of
        them ("שלום עולם") too, brackets among them mirrored, and the direction controls a
        name carries (isolates, embeddings, overrides) do what they mean and are then left
        out. Controls nested deeper than the algorithm can bear are dropped first. The text
        itself when nothing in it is written right to left. Only for drawing and measuring:
        what is stored and edited keeps the stored order. Wrap in stored order, then put each
        line through this. */
    static juce::String inReadingOrder (const juce::String& line);

    /** The lines that one paragraph was wrapped into (in stored order), each in the order it
        stands on screen as inReadingOrder orders a line, with the embeddings, overrides and
        isolates that the lines before it left open opened again at its start: a name
        isolated from the words around it stays isolated on every line it runs onto. */
    static juce::StringArray inReadingOrder (const juce::StringArray& linesOfOneParagraph);

    /** Whether the reading of the line stops going right to left: the last letter with a
        direction of its own is laid out right to left there, by its own direction or by an
        embedding or override it stands in (a line that reads left to right, as
        inReadingOrder lays it out). False when no letter has a direction. */
    static bool endsReadingRightToLeft (const juce::String& line);

    /** The width of the line as it is drawn: inReadingOrder (line) measured in the font. */
    static float widthInReadingOrder (const juce::Font& font, const juce::String& line);

    /** The glyph ids, in the font file of the face that draws them, that a glyph number of
        the sans-serif typefaces stands for when HarfBuzz shaped it (a cluster of a script
        such as Arabic, Devanagari or Thai), from left to right; empty for a glyph numbered
        by its character. */
    static std::vector<int> shapedGlyphIds (juce::Typeface& typeface, int glyphNumber);

    /** The font a text editor shows names in: the font's face, size and cut, through a
        typeface that puts each piece of text the editor hands it (a word: the editor keeps
        and lays out the text in stored order) in reading order by one pass of the
        bidirectional algorithm, direction controls bounded as in inReadingOrder, and shapes
        it as every other text is shaped. Only for editors: text put in reading order
        already (labels, buttons, message boxes) must not go through it. Any other font is
        returned as it is. */
    static juce::Font forEditing (const juce::Font& font);

    /** A font in the display face. */
    static juce::Font displayFont (float height);

    /** Makes the regular bundled face the default sans-serif typeface of a look-and-feel. */
    static void installAsDefaultSansSerif (juce::LookAndFeel& lookAndFeel);

    BundledFonts() = delete;
};
