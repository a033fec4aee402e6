// The image components and the tinted-picture cache.
#include <UI/DrawnPictures.h>
#include <UI/LEDComponent.h>
#include <UI/ResizableImageComponent.h>
#include <UI/TintedImages.h>
#include <UI/VeskImageComponent.h>

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Encodes an image as PNG bytes, so a test can hand a component encoded data the same way
// BinaryData supplies it.
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A cleared ARGB image filled with one colour, used as a picture whose every pixel is known.
juce::Image solid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

// A snapshot at scale 1 of the whole component, so pixel coordinates in the result match the
// component's own.
juce::Image paintOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The 32-bit packing red | blue << 8 | green << 16 | alpha << 24. */
juce::uint32 packed (juce::Colour c)
{
    // Red goes in bits 0 to 7, blue in 8 to 15, green in 16 to 23 and alpha in 24 to 31: opaque
    // red (255, 0, 0, 255) packs to 0xff0000ff.
    return juce::uint32 (c.getRed()) | juce::uint32 (c.getBlue()) << 8 | juce::uint32 (c.getGreen()) << 16
           | juce::uint32 (c.getAlpha()) << 24;
}

juce::Colour unpacked (juce::uint32 v)
{
    // Reads the bytes back from where packed put them, so unpacked (packed (c)) gives c again.
    return juce::Colour (juce::uint8 (v & 0xff), juce::uint8 ((v >> 16) & 0xff), juce::uint8 ((v >> 8) & 0xff),
                         juce::uint8 ((v >> 24) & 0xff));
}
} // namespace

TEST (VeskImageComponent, AspectRatioIsZeroWithoutAPictureThatDecodes)
{
    VeskImageComponent empty;
    EXPECT_EQ (empty.getAspectRatio(), 0.0f);
    EXPECT_FALSE (empty.hasImage());

    const char garbage[] = "this is no picture";
    // The size passed includes the string's terminating zero byte.
    VeskImageComponent broken (garbage, static_cast<int> (sizeof (garbage)));
    EXPECT_FALSE (broken.hasImage());
    EXPECT_EQ (broken.getAspectRatio(), 0.0f) << "a picture that did not decode has no height to divide by";

    VeskImageComponent logo (BinaryData::logo_sorvanta12_png, BinaryData::logo_sorvanta12_pngSize);
    // The aspect ratio is width over height of the decoded picture, 980 / 128.
    EXPECT_FLOAT_EQ (logo.getAspectRatio(), 980.0f / 128.0f);
    EXPECT_EQ (logo.getImageWidth(), 980);
    EXPECT_EQ (logo.getImageHeight(), 128);

    // A null pointer with size 0 clears the picture, and the ratio goes back to 0.
    logo.setImage (nullptr, 0);
    EXPECT_FALSE (logo.hasImage());
    EXPECT_EQ (logo.getAspectRatio(), 0.0f);
}

TEST (VeskImageComponent, PaintsStretchedClippedOrItsNoImageColour)
{
    // A white 8 by 4 picture stretched over 40 by 20 should leave even pixels next to the edges
    // white.
    const auto png = pngOf (solid (8, 4, juce::Colours::white));
    VeskImageComponent component (png.getData(), static_cast<int> (png.getSize()));
    component.setSize (40, 20);

    auto painted = paintOf (component);
    EXPECT_EQ (painted.getPixelAt (1, 1), juce::Colours::white);
    EXPECT_EQ (painted.getPixelAt (38, 18), juce::Colours::white);

    // The clip covers only the left half, so x = 30 lies outside it.
    component.setClipRectangle ({ 0.0f, 0.0f, 20.0f, 20.0f });
    painted = paintOf (component);
    EXPECT_EQ (painted.getPixelAt (10, 10), juce::Colours::white);
    EXPECT_EQ (painted.getPixelAt (30, 10).getAlpha(), 0) << "outside the clip path nothing is drawn";

    VeskImageComponent none;
    none.setNoImageColour (juce::Colour (0xff102030));
    none.setSize (10, 10);
    EXPECT_EQ (paintOf (none).getPixelAt (5, 5), juce::Colour (0xff102030));

    VeskImageComponent tiny (png.getData(), static_cast<int> (png.getSize()));
    tiny.setSize (1, 10);
    EXPECT_EQ (paintOf (tiny).getPixelAt (0, 5).getAlpha(), 0) << "below 2 pixels nothing is drawn";
}

// A narrow picture drawn pixel for pixel goes in as a fill rather than an image draw: over
// a backdrop that shows every blend, placed anywhere in its parent, the window's pixels are
// those the image draw gave, as they are for the pictures still drawn as images.
TEST (VeskImageComponent, APictureDrawnPixelForPixelLandsAsTheImageDrawPutIt)
{
    struct Case
    {
        const void* data;
        int size;
        juce::Rectangle<int> bounds;
        juce::RectanglePlacement placement;
    };
    // The cases mix placements at the origin and at offsets, a picture drawn at its own size and
    // the lamp enlarged to 90 by 80, so both the fill path and the scaled image draw are compared.
    const Case cases[] {
        { BinaryData::side_strip_png, BinaryData::side_strip_pngSize, { 0, 0, 20, 656 }, juce::RectanglePlacement::stretchToFit },
        { BinaryData::side_strip_png, BinaryData::side_strip_pngSize, { 13, 7, 21, 700 }, juce::RectanglePlacement::stretchToFit },
        { BinaryData::logo_sorvanta12_png, BinaryData::logo_sorvanta12_pngSize, { 5, 3, 260, 40 }, juce::RectanglePlacement::centred },
        { BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize, { 9, 11, 72, 72 }, juce::RectanglePlacement::stretchToFit },
        { BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize, { 2, 1, 90, 80 }, juce::RectanglePlacement::stretchToFit },   // larger: scaled
    };
    // Every channel, alpha included, changes from pixel to pixel, with alpha between 128 and 255,
    // so any difference in how the picture is blended changes some byte; the uint8 casts let the
    // values wrap.
    const auto backdrop = [] {
        juce::Image image (juce::Image::ARGB, 300, 720, true);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (y * 3), (juce::uint8) (x ^ y), (juce::uint8) (128 + (x + y) % 128)));
        return image;
    }();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bounds.toString());
        VeskImageComponent component (c.data, c.size);
        component.setPlacement (c.placement);
        component.setBounds (c.bounds);

        auto painted = backdrop.createCopy();
        {
            juce::Graphics g (painted);
            // paintEntireComponent draws in the component's own coordinates, so the origin is
            // moved to where the component sits in the backdrop.
            g.setOrigin (c.bounds.getPosition());
            component.paintEntireComponent (g, false);
        }

        // As the picture was drawn before: the same picture, drawn as an image.
        auto expected = backdrop.createCopy();
        {
            juce::Graphics g (expected);
            // The placement fits the picture's own size into the local bounds and rounds it to
            // whole pixels, then the component's position moves it into backdrop coordinates; the
            // 980 by 128 logo centred in 260 by 40 keeps its aspect, filling the width at about 34
            // pixels high.
            const auto area = c.placement.appliedTo (juce::Rectangle<float> ((float) component.getImageWidth(), (float) component.getImageHeight()),
                                                     component.getLocalBounds().toFloat())
                                  .toNearestInt()
                                  + c.bounds.getPosition();
            // Fetches the picture at the pixel size of the area, then draws it stretched into
            // exactly that area.
            const auto picture = DrawnPictures::get (c.data, c.size, std::nullopt, area.getWidth(), area.getHeight());
            g.drawImageWithin (picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               juce::RectanglePlacement::stretchToFit, false);
        }

        // Both images are ARGB, so each row is width times 4 bytes; the count is of rows that
        // differ anywhere, not of pixels.
        const juce::Image::BitmapData a (painted, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);
        int differing = 0;
        for (int y = 0; y < painted.getHeight(); ++y)
            differing += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (std::size_t) painted.getWidth() * 4) != 0 ? 1 : 0;
        EXPECT_EQ (differing, 0) << "rows that differ";
    }
}

TEST (VeskImageComponent, TintedPicturesComeThroughTheCache)
{
    const auto png = pngOf (solid (4, 4, juce::Colours::white));
    VeskImageComponent component;
    component.setTint (juce::Colour (0xff4080c0), true);
    component.setImage (png.getData(), static_cast<int> (png.getSize()));
    // Each channel of white is scaled by the tint, so every pixel comes out as the tint colour
    // itself.
    EXPECT_EQ (component.getImage().getPixelAt (1, 1), juce::Colour (0xff4080c0));
    // Image's == compares the shared pixel data, so it holds only when the component got the very
    // image the cache hands out.
    EXPECT_TRUE (component.getImage() == loadTintedImage (png.getData(), static_cast<int> (png.getSize()), juce::Colour (0xff4080c0)));
}

TEST (LEDComponent, ShowsTheLitOrDarkLamp)
{
    LEDComponent lamp;
    lamp.setSize (72, 72);
    EXPECT_FALSE (lamp.isOn());
    // The lamp starts off, and its centre shows the dark colour until setOn (true).
    EXPECT_EQ (paintOf (lamp).getPixelAt (36, 36), juce::Colour (74, 42, 11));
    lamp.setOn (true);
    EXPECT_EQ (paintOf (lamp).getPixelAt (36, 36), juce::Colour (196, 102, 10));
    EXPECT_EQ (paintOf (lamp).getPixelAt (0, 0).getAlpha(), 0) << "the surroundings are transparent";
}

TEST (ResizableImageComponent, PaintsItsPictureOverItsBoundsOrNothing)
{
    ResizableImageComponent component;
    component.setSize (100, 30);
    EXPECT_EQ (paintOf (component).getPixelAt (50, 15).getAlpha(), 0);

    component.setImage (BinaryData::button_standard_unselected_png, BinaryData::button_standard_unselected_pngSize, 16, 16, 16, 16);
    // The four insets given to setImage come back, together with a fifth value of 4 that this call
    // did not pass.
    EXPECT_EQ (component.getResizableImage().getInsets(), (ResizableImage::Insets { 16, 16, 16, 16, 4 }));
    EXPECT_EQ (paintOf (component).getPixelAt (50, 15), juce::Colour (177, 180, 181));
}

TEST (TintedImages, EveryStoredByteIsScaledByTheColour)
{
    juce::Image source (juce::Image::ARGB, 1, 1, true);
    source.setPixelAt (0, 0, juce::Colour (200, 100, 50));
    // The source pixel is opaque, so alpha stays 255 and only the colour bytes are scaled.
    const auto tinted = tintImage (source, juce::Colour (128, 255, 0));
    // trunc (200 * 128 / 255) = 100, trunc (100 * 255 / 255) = 100, 50 * 0 = 0.
    EXPECT_EQ (tinted.getPixelAt (0, 0), juce::Colour (100, 100, 0));
    EXPECT_EQ (source.getPixelAt (0, 0), juce::Colour (200, 100, 50)) << "the source is left alone";

    // A translucent tint scales alpha too, and keeps the premultiplied pixel a colour.
    const auto translucent = tintImage (solid (1, 1, juce::Colours::white), juce::Colour (0x80ffffff));
    const auto p = translucent.getPixelAt (0, 0);
    EXPECT_EQ (p.getAlpha(), 128);
    EXPECT_EQ (p.getRed(), 255) << "white at half alpha, not a brighter-than-white fringe";

    // A picture without alpha channel is tinted as ARGB.
    juce::Image rgb (juce::Image::RGB, 2, 2, true);
    juce::Graphics (rgb).fillAll (juce::Colours::white);
    EXPECT_EQ (tintImage (rgb, juce::Colour (10, 20, 30)).getPixelAt (1, 1), juce::Colour (10, 20, 30));
}

TEST (TintedImages, CacheKeysOnDataSizeAndColourTogether)
{
    const auto red = pngOf (solid (4, 4, juce::Colours::red));
    const int redSize = static_cast<int> (red.getSize());
    const juce::Colour tint (0xffffffff);

    const auto first = loadTintedImage (red.getData(), redSize, tint);
    const auto again = loadTintedImage (red.getData(), redSize, tint);
    // Equality of two Images means shared pixel data, so the second load had to come from the
    // cache.
    EXPECT_TRUE (first == again) << "the same picture and colour come from the cache";

    // Only the alpha differs by one step, and that alone must give a separate cache entry.
    const auto otherAlpha = loadTintedImage (red.getData(), redSize, tint.withAlpha (juce::uint8 (254)));
    EXPECT_FALSE (otherAlpha == first);

    // The same address with another byte count is another picture (a longer block with the
    // same start still decodes).
    juce::MemoryBlock longer (red);
    longer.append ("\0\0\0\0\0\0\0\0", 8);
    // Both loads start at one address; only the byte count differs, 8 bytes of zeros more in the
    // second.
    const auto a = loadTintedImage (longer.getData(), redSize, tint);
    const auto b = loadTintedImage (longer.getData(), redSize + 8, tint);
    EXPECT_FALSE (a == b);

    // A null pointer, and bytes that do not decode as a picture (5 with the zero byte), both give
    // an invalid image.
    EXPECT_FALSE (loadTintedImage (nullptr, 10, tint).isValid());
    const char garbage[] = "nope";
    EXPECT_FALSE (loadTintedImage (garbage, 5, tint).isValid());
}

TEST (TintedImages, PicturesWhoseAddressAndColourXorAlikeStayApart)
{
    // Two pictures in one block and two colours chosen so that address XOR packed colour is
    // the same for both: a key mixed that way would hand the red picture back for the blue one.
    const auto red = pngOf (solid (4, 4, juce::Colours::red));
    const auto blue = pngOf (solid (4, 4, juce::Colours::blue));
    // A 64-byte gap separates the two pictures inside a single block.
    std::vector<char> block (red.getSize() + 64 + blue.getSize());
    std::memcpy (block.data(), red.getData(), red.getSize());
    const size_t blueOffset = red.getSize() + 64;
    std::memcpy (block.data() + blueOffset, blue.getData(), blue.getSize());

    const auto* redData = block.data();
    const auto* blueData = block.data() + blueOffset;
    const auto difference = static_cast<juce::uint64> (reinterpret_cast<std::uintptr_t> (redData) ^ reinterpret_cast<std::uintptr_t> (blueData));
    // Keeping the difference below bit 24 means the XOR touches only the three colour bytes of the
    // packing and never alpha.
    ASSERT_LT (difference, juce::uint64 (1) << 24);

    // In this packing the blue tint's blue byte is the red tint's XOR bits 8-15 of the
    // difference, which depend on where the heap put the block: keep it away from 0 so
    // that the blue picture stays blue.
    const auto blueBits = static_cast<juce::uint8> ((difference >> 8) & 0xff);
    const juce::Colour redTint (juce::uint8 (0xff), juce::uint8 (0xff),
                                juce::uint8 (blueBits == 0xff ? 0x7f : 0xff), juce::uint8 (0xff));
    // packed (blueTint) is packed (redTint) ^ redAddress ^ blueAddress, so the blue address XOR
    // the blue tint equals the red address XOR the red tint.
    const auto blueTint = unpacked (packed (redTint) ^ static_cast<juce::uint32> (difference));

    const auto redTinted = loadTintedImage (redData, static_cast<int> (red.getSize()), redTint);
    const auto blueTinted = loadTintedImage (blueData, static_cast<int> (blue.getSize()), blueTint);
    ASSERT_TRUE (blueTinted.isValid());
    EXPECT_FALSE (redTinted == blueTinted);
    // Pure blue has no red to scale, so red stays 0, while blue stays above 0 because the tint's
    // blue byte is not 0.
    EXPECT_EQ (blueTinted.getPixelAt (1, 1).getRed(), 0) << "the blue picture, tinted";
    EXPECT_GT (blueTinted.getPixelAt (1, 1).getBlue(), 0);
}
