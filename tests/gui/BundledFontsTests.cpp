// The bundled typefaces: present, answering for the default sans-serif name, and measuring
// text the same way on every machine.
#include "WidgetTestSupport.h"

#include <UI/BundledFonts.h>
#include <UI/Vesk12Label.h>
#include <UI/Vesk12LookAndFeel.h>

#include <gtest/gtest.h>

TEST (BundledFonts, TypefacesLoadFromTheCompiledFiles)
{
    ASSERT_NE (BundledFonts::getSansSerif(), nullptr);
    ASSERT_NE (BundledFonts::getSansSerifBold(), nullptr);
    ASSERT_NE (BundledFonts::getDisplay(), nullptr);
    EXPECT_EQ (BundledFonts::getSansSerif()->getName(), "DejaVu Sans");
    EXPECT_EQ (BundledFonts::getSansSerifBold()->getName(), "DejaVu Sans");
    EXPECT_EQ (BundledFonts::getSansSerifBold()->getStyle(), "Bold");
    EXPECT_TRUE (BundledFonts::getDisplay()->getName().startsWith ("DSEG14"));
}

TEST (BundledFonts, AnswersForTheDefaultSansSerifNameWithTheRightCut)
{
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (14.0f)), BundledFonts::getSansSerif());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (14.0f, juce::Font::bold)), BundledFonts::getSansSerifBold());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain)), BundledFonts::getSansSerif());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain)), nullptr);
    EXPECT_EQ (BundledFonts::typefaceForFont (BundledFonts::displayFont (25.0f)), BundledFonts::getDisplay());
}

namespace
{
class BundledLookAndFeel : public juce::LookAndFeel_V3
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (auto typeface = BundledFonts::typefaceForFont (font))
            return typeface;
        return juce::LookAndFeel_V3::getTypefaceForFont (font);
    }
};
} // namespace

TEST (BundledFonts, DefaultFontsMeasureWithTheBundledFacesOnceALookAndFeelAnswersWithThem)
{
    const juce::String text ("Sorvanta12 Warm Pad");
    const float regular = juce::Font (BundledFonts::getSansSerif()).withHeight (20.0f).getStringWidthFloat (text);
    const float bold = juce::Font (BundledFonts::getSansSerifBold()).withHeight (20.0f).getStringWidthFloat (text);
    EXPECT_GT (bold, regular);

    BundledLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    EXPECT_FLOAT_EQ (juce::Font (20.0f).getStringWidthFloat (text), regular);
    EXPECT_FLOAT_EQ (juce::Font (20.0f, juce::Font::bold).getStringWidthFloat (text), bold);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    juce::LookAndFeel_V3 plain;
    BundledFonts::installAsDefaultSansSerif (plain);
    EXPECT_EQ (plain.getTypefaceForFont (juce::Font (12.0f)), BundledFonts::getSansSerif());
}

namespace bundled_fonts_tests
{
/** The outline the face draws for a character: the face's missing-glyph box when it has none. */
juce::Path outlineOf (const juce::Font& font, juce::juce_wchar c)
{
    juce::Path path;
    font.getTypefacePtr()->getOutlineForGlyph ((int) c, path);
    return path;
}

/** The characters of the text that the font draws as its missing-glyph box. */
juce::String drawnAsBoxes (const juce::Font& font, const juce::String& text)
{
    // A character of the last private use plane: no face has it.
    const auto box = outlineOf (font, (juce::juce_wchar) 0x10FFFD);
    juce::String boxes;
    for (auto c : text)
        if (! juce::CharacterFunctions::isWhitespace (c) && outlineOf (font, c) == box)
            boxes += juce::String::charToString (c);
    return boxes;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, ALabelsTextIsDrawnInAFaceThatHasEveryOneOfItsCharacters)
{
    using namespace bundled_fonts_tests;
    Vesk12LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    {
        Vesk12Label label;
        label.setBounds (0, 0, 400, 30);
        label.setFont (juce::Font (16.0f));

        struct Case
        {
            const char* text;
            bool inTheBundledFace;
        };
        for (const auto& c : { Case { "Synth Bank A", true }, Case { "Café Ωmega Спокойный", true },
                               Case { "日本語バンク", false }, Case { "🎹 Keys", false } })
        {
            const auto text = juce::String::fromUTF8 (c.text);
            SCOPED_TRACE (text.toStdString());
            label.setText (text, juce::dontSendNotification);
            const auto drawn = widget_testing::drawnTextOf (label);
            EXPECT_TRUE (drawnAsBoxes (drawn.font, text).isEmpty()) << "drawn as boxes: " << drawnAsBoxes (drawn.font, text);
            if (c.inTheBundledFace)
                EXPECT_EQ (drawn.font, label.getFont()) << "a text the bundled face covers keeps its font";
            else
                EXPECT_EQ (drawn.font.getHeight(), label.getFont().getHeight());
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
