// The bundled typefaces: present, answering for the default sans-serif name, and measuring
// text the same way on every machine.
#include <UI/BundledFonts.h>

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
