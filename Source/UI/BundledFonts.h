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

    Names in scripts the bundled face lacks are drawn in an installed face that has them
    (forText), chosen per text: JUCE's typeface lookup sees the font, not the text.

    Any thread: each typeface is created once, on first use. */
class BundledFonts
{
public:
    static juce::Typeface::Ptr getSansSerif();
    static juce::Typeface::Ptr getSansSerifBold();
    static juce::Typeface::Ptr getDisplay();

    /** The bundled typeface for a font that asks for JUCE's default sans-serif name (bold
        cut for a bold font) or for the bundled families by name; null for any other face. */
    static juce::Typeface::Ptr typefaceForFont (const juce::Font& font);

    /** The font to draw the text in: the given font, unless it is in the bundled sans-serif
        face and the text has characters that face lacks ("日本語バンク", "🎹 Keys"); then the
        same font in an installed typeface that has them, chosen for the whole text so that
        it reads in one face. Texts the bundled face covers keep the font as it is, so they
        measure and fit as always. The typeface is looked up once for each set of missing
        characters; when none is installed the font stays as it is. */
    static juce::Font forText (const juce::Font& font, const juce::String& text);

    /** The installed typeface family that has every one of the characters, or the most of
        them; empty when none has any. Looked up once for each set of characters. */
    static juce::String fallbackFamilyFor (const juce::String& characters);

    /** The characters of the text (one of each, in order) that the bundled sans-serif face
        has no glyph for; blanks and control characters are never missing. */
    static juce::String charactersMissingFrom (const juce::String& text);

    /** A font in the display face. */
    static juce::Font displayFont (float height);

    /** Makes the regular bundled face the default sans-serif typeface of a look-and-feel. */
    static void installAsDefaultSansSerif (juce::LookAndFeel& lookAndFeel);

    BundledFonts() = delete;
};
