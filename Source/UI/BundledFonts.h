#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
    same typefaces lay out words written right to left in reading order, Arabic letters
    joined, so measuring and drawing agree.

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

    /** One line of text in the order it stands on screen, for JUCE to lay out: words
        written right to left turned around, a run of them ("שלום עולם") too, brackets among
        them mirrored, Arabic letters joined, in a line that reads left to right. Each word
        is held left to right (between U+202D and U+202C, which take no room), so the
        typeface does not turn it around again. The text itself when nothing in it is
        written right to left. Only for drawing: what is stored and edited keeps the stored
        order. */
    static juce::String inReadingOrder (const juce::String& line);

    /** A font in the display face. */
    static juce::Font displayFont (float height);

    /** Makes the regular bundled face the default sans-serif typeface of a look-and-feel. */
    static void installAsDefaultSansSerif (juce::LookAndFeel& lookAndFeel);

    BundledFonts() = delete;
};
