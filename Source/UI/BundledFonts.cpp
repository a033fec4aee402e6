#include "BundledFonts.h"

#include <BinaryData.h>

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    jassert (typeface != nullptr);   // the bundled files are ours; a failure is a build fault
    return typeface;
}

// The typefaces live until JUCE shuts down (not until static destruction), so their glyph
// caches are gone before JUCE's leak checks run.
class Typefaces : public juce::DeletedAtShutdown
{
public:
    Typefaces()
        : sans (load (BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize)),
          sansBold (load (BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize)),
          display (load (BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize))
    {
    }

    ~Typefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr sans, sansBold, display;

    JUCE_DECLARE_SINGLETON (Typefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (Typefaces)
} // namespace

juce::Typeface::Ptr BundledFonts::getSansSerif()
{
    return Typefaces::getInstance()->sans;
}

juce::Typeface::Ptr BundledFonts::getSansSerifBold()
{
    return Typefaces::getInstance()->sansBold;
}

juce::Typeface::Ptr BundledFonts::getDisplay()
{
    return Typefaces::getInstance()->display;
}

juce::Typeface::Ptr BundledFonts::typefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    auto sans = getSansSerif();

    if (name == juce::Font::getDefaultSansSerifFontName() || (sans != nullptr && name == sans->getName()))
        return font.isBold() ? getSansSerifBold() : sans;

    auto display = getDisplay();
    if (display != nullptr && name == display->getName())
        return display;

    return nullptr;
}

juce::Font BundledFonts::displayFont (float height)
{
    return juce::Font (getDisplay()).withHeight (height);
}

void BundledFonts::installAsDefaultSansSerif (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setDefaultSansSerifTypeface (getSansSerif());
}
