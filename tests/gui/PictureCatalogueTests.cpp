// The compiled-in pictures against the catalogue: sizes, stated colours, nine-slice
// pictures that stretch without smearing, and the smaller variants beside each picture.
#include <UI/DrawnPictures.h>
#include <UI/PictureCatalogue.h>
#include <UI/PictureVariants.h>

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
juce::Image decoded (const PictureSpec& spec)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (PictureCatalogue::resourceName (spec).toRawUTF8(), size);
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

juce::Image decoded (const char* file)
{
    const auto* spec = PictureCatalogue::find (file);
    return spec != nullptr ? decoded (*spec) : juce::Image();
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::String describe (juce::Colour c)
{
    return "(" + juce::String (c.getRed()) + ", " + juce::String (c.getGreen()) + ", " + juce::String (c.getBlue()) + ", a "
           + juce::String (c.getAlpha()) + ")";
}
} // namespace

TEST (PictureCatalogue, EveryPictureDecodesAtItsStatedSize)
{
    EXPECT_GE (PictureCatalogue::count, 35);
    for (const auto& spec : PictureCatalogue::pictures)
    {
        const auto image = decoded (spec);
        ASSERT_TRUE (image.isValid()) << spec.file;
        EXPECT_EQ (image.getWidth(), spec.width) << spec.file;
        EXPECT_EQ (image.getHeight(), spec.height) << spec.file;
        EXPECT_EQ (spec.insets.scale, 4) << spec.file;
        EXPECT_LT (spec.insets.left + spec.insets.right, spec.width) << spec.file << ": no room for a centre";
        EXPECT_LT (spec.insets.top + spec.insets.bottom, spec.height) << spec.file;
    }
}

TEST (PictureCatalogue, CompiledPicturesAreTheCatalogueAndItsVariantsUnderNamesOfTheirOwn)
{
    std::set<juce::String> compiled, listed, symbols;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // Symbols are file names with '.' as '_': two files must not come to one symbol.
        EXPECT_TRUE (symbols.insert (BinaryData::namedResourceList[i]).second) << BinaryData::namedResourceList[i];
        if (juce::String (BinaryData::originalFilenames[i]).endsWith (".png"))
            compiled.insert (BinaryData::originalFilenames[i]);
    }
    for (const auto& spec : PictureCatalogue::pictures)
    {
        EXPECT_TRUE (listed.insert (spec.file).second) << "listed twice: " << spec.file;
        for (const auto& kind : PictureVariants::kinds)
            listed.insert (PictureVariants::fileNameOf (spec.file, kind));
    }
    EXPECT_EQ (compiled, listed);
}

namespace
{
/** The image as a PNG file gives it back: colours stored without their alpha premultiplied. */
juce::Image throughPng (const juce::Image& image)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
}
} // namespace

// What keeps the variants honest: a picture drawn again without them being made again fails.
TEST (PictureCatalogue, EveryVariantIsItsPictureShrunk)
{
    for (const auto& spec : PictureCatalogue::pictures)
    {
        const auto master = decoded (spec);
        ASSERT_TRUE (master.isValid()) << spec.file;
        for (const auto& kind : PictureVariants::kinds)
        {
            const auto file = PictureVariants::fileNameOf (spec.file, kind);
            SCOPED_TRACE (file);
            int size = 0;
            const auto* data = BinaryData::getNamedResource (file.replaceCharacter ('.', '_').toRawUTF8(), size);
            ASSERT_NE (data, nullptr) << "not compiled in";
            const auto variant = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            const auto stated = PictureVariants::sizeOf ({ spec.width, spec.height }, kind.divisor);
            ASSERT_EQ (variant.getWidth(), stated.x);
            ASSERT_EQ (variant.getHeight(), stated.y);

            const auto expected = throughPng (DrawnPictures::shrink (master, stated.x, stated.y).convertedToFormat (juce::Image::ARGB));
            for (int y = 0; y < stated.y; ++y)
                for (int x = 0; x < stated.x; ++x)
                    ASSERT_EQ (variant.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << ", " << y;
        }
    }
}

TEST (PictureCatalogue, StatedColoursAreWhereTheWidgetsShowThem)
{
    struct Probe
    {
        const char* file;
        int x, y;   // negative: counted from the right or bottom edge
        juce::Colour colour;
    };

    const std::vector<Probe> probes {
        // Button faces, read at the centre pixel.
        { "button_standard_selected.png", 64, 64, juce::Colour (255, 255, 255) },
        { "button_standard_selected_pressed.png", 64, 64, juce::Colour (255, 255, 255) },
        { "button_standard_unselected.png", 64, 64, juce::Colour (177, 180, 181) },
        { "button_standard_unselected_pressed.png", 64, 64, juce::Colour (127, 129, 130) },
        { "button_blue_selected.png", 64, 64, juce::Colour (78, 255, 255) },
        { "button_blue_selected_pressed.png", 64, 64, juce::Colour (57, 240, 255) },
        { "button_blue_unselected.png", 64, 64, juce::Colour (57, 153, 185) },
        { "button_blue_unselected_pressed.png", 64, 64, juce::Colour (42, 111, 134) },
        // Tabs: dark faces; the shown tab's amber rim, the others' grey top edge.
        { "tab_selected.png", 32, 88, juce::Colour (34, 35, 37) },
        { "tab_selected_pressed.png", 32, 88, juce::Colour (34, 35, 37) },
        { "tab_unselected.png", 32, 88, juce::Colour (34, 35, 37) },
        { "tab_unselected_pressed.png", 32, 88, juce::Colour (34, 35, 37) },
        { "tab_selected.png", 32, 6, juce::Colour (255, 235, 132) },
        { "tab_selected.png", 5, 88, juce::Colour (254, 187, 66) },
        { "tab_unselected.png", 32, 5, juce::Colour (108, 110, 112) },
        // Lamps.
        { "lamp_on.png", 36, 36, juce::Colour (196, 102, 10) },
        { "lamp_off.png", 36, 36, juce::Colour (74, 42, 11) },
        // Headers and cells.
        { "section_header.png", 32, 32, juce::Colour (26, 26, 26) },
        { "cell_selected.png", 40, 90, juce::Colour (60, 44, 16) },
        { "cell_unselected.png", 40, 90, juce::Colour (34, 34, 36) },
        { "cell_unselected.png", 40, 1, juce::Colour (108, 110, 112) },
    };

    for (const auto& p : probes)
    {
        const auto image = decoded (p.file);
        ASSERT_TRUE (image.isValid()) << p.file;
        const auto pixel = image.getPixelAt (p.x < 0 ? image.getWidth() + p.x : p.x, p.y < 0 ? image.getHeight() + p.y : p.y);
        EXPECT_EQ (pixel, p.colour) << p.file << " at " << p.x << ", " << p.y << ": " << describe (pixel);
    }

    // Margins and surroundings that must stay clear.
    for (const char* file : { "button_standard_selected.png", "button_blue_unselected.png", "lamp_on.png", "lamp_off.png",
                              "envelope_curve_handle.png", "icon_settings.png", "logo_sorvanta6.png" })
        EXPECT_EQ (decoded (file).getPixelAt (0, 0).getAlpha(), 0) << file;

    // The pale yellow rim of the highlighted cell lies inside its 32-pixel band.
    const auto rim = decoded ("cell_selected.png").getPixelAt (40, 6);
    EXPECT_GT (rim.getRed(), 230);
    EXPECT_GT (rim.getGreen(), 210);
}

TEST (PictureCatalogue, NineSliceCentresAndEdgesAreFlatAlongTheirStretch)
{
    // Patterned or shaded on purpose: the envelope background's weave and the arpeggiator
    // well's top-to-bottom shading stretch as a whole.
    const std::set<juce::String> shadedOnPurpose { "envelope_background.png", "arp_background.png" };
    constexpr int tolerance = 1;

    for (const auto& spec : PictureCatalogue::pictures)
    {
        if (! PictureCatalogue::isNineSlice (spec) || shadedOnPurpose.count (spec.file) > 0)
            continue;

        const auto image = decoded (spec);
        const auto& in = spec.insets;
        const int x0 = in.left, x1 = spec.width - in.right, y0 = in.top, y1 = spec.height - in.bottom;
        const bool stretchedAcross = in.left > 0 || in.right > 0;   // otherwise the width scales as a whole
        const bool stretchedDown = in.top > 0 || in.bottom > 0;

        // Each row of the centre and of the left and right edges is one colour across the centre
        // columns when those are stretched; each column likewise down the centre rows.
        int faults = 0;
        if (stretchedAcross)
            for (int y = 0; y < spec.height; ++y)
                for (int x = x0 + 1; x < x1; ++x)
                    if (! near (image.getPixelAt (x, y), image.getPixelAt (x0, y), tolerance))
                        ++faults;
        if (stretchedDown)
            for (int x = 0; x < spec.width; ++x)
                for (int y = y0 + 1; y < y1; ++y)
                    if (! near (image.getPixelAt (x, y), image.getPixelAt (x, y0), tolerance))
                        ++faults;
        EXPECT_EQ (faults, 0) << spec.file << " changes inside a stretched band";
    }
}
