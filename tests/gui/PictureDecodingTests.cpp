// Pictures decoded row by row, and shrunk as their rows arrive, come out byte for byte as
// JUCE's decoder and the whole-picture shrink made them: what the window shows does not
// change with how the pixels were reached.
#include "UI/DrawnPictures.h"
#include "UI/PictureDecoding.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace picture_decoding_tests
{
namespace
{
struct Bytes
{
    const void* data = nullptr;
    int size = 0;
};

Bytes bytesOf (const char* file)
{
    Bytes b;
    b.data = BinaryData::getNamedResource (juce::String (file).replaceCharacter ('.', '_').toRawUTF8(), b.size);
    return b;
}

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return block;
}

/** Where the two differ, as "x, y channel a/b"; empty when format, size and every stored
    byte agree. */
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.isValid() != b.isValid())
        return "one is invalid";
    if (! a.isValid())
        return {};
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return "format or size";
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    const int channels = a.getFormat() == juce::Image::RGB ? 3 : 4;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < channels; ++c)
                if (pa.getPixelPointer (x, y)[c] != pb.getPixelPointer (x, y)[c])
                    return std::to_string (x) + ", " + std::to_string (y) + " channel " + std::to_string (c) + ": "
                           + std::to_string (pa.getPixelPointer (x, y)[c]) + "/" + std::to_string (pb.getPixelPointer (x, y)[c]);
    return {};
}

/** The shrink as it was written when it took the whole decoded picture: the reference the
    row-by-row shrink must match to the byte. */
juce::Image shrinkOfWholePicture (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};
    width = std::min (width, source.getWidth());
    height = std::min (height, source.getHeight());
    if (width == source.getWidth() && height == source.getHeight())
        return source;

    const auto coverage = [] (int from, int to) {
        std::vector<std::vector<std::pair<int, float>>> runs ((std::size_t) to);
        const double ratio = (double) from / (double) to;
        for (int t = 0; t < to; ++t)
        {
            const double start = t * ratio, end = (t + 1) * ratio;
            for (int s = (int) std::floor (start); s < from && (double) s < end; ++s)
            {
                const double covered = std::min (end, (double) s + 1.0) - std::max (start, (double) s);
                if (covered > 0.0)
                    runs[(std::size_t) t].emplace_back (s, (float) covered);
            }
        }
        return runs;
    };

    const auto argb = source.convertedToFormat (juce::Image::ARGB);
    const int sw = argb.getWidth(), sh = argb.getHeight();
    const auto across = coverage (sw, width);
    const auto down = coverage (sh, height);
    std::vector<float> sums ((std::size_t) (width * height * 4), 0.0f);
    std::vector<float> row ((std::size_t) (width * 4));
    std::vector<std::vector<std::pair<int, float>>> rowsOfSource ((std::size_t) sh);
    for (int t = 0; t < height; ++t)
        for (const auto& [s, w] : down[(std::size_t) t])
            rowsOfSource[(std::size_t) s].emplace_back (t, w);

    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < sh; ++y)
    {
        if (rowsOfSource[(std::size_t) y].empty())
            continue;
        const auto* line = in.getLinePointer (y);
        for (int t = 0; t < width; ++t)
        {
            float b = 0, g = 0, r = 0, a = 0;
            for (const auto& [s, w] : across[(std::size_t) t])
            {
                const auto* p = line + s * in.pixelStride;
                b += w * p[0];
                g += w * p[1];
                r += w * p[2];
                a += w * p[3];
            }
            auto* out = row.data() + t * 4;
            out[0] = b, out[1] = g, out[2] = r, out[3] = a;
        }
        for (const auto& [t, w] : rowsOfSource[(std::size_t) y])
        {
            auto* target = sums.data() + (std::size_t) (t * width * 4);
            for (int i = 0; i < width * 4; ++i)
                target[i] += w * row[(std::size_t) i];
        }
    }

    juce::Image result (juce::Image::ARGB, width, height, false);
    const float area = (float) sw / (float) width * ((float) sh / (float) height);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        auto* line = out.getLinePointer (y);
        const auto* sum = sums.data() + (std::size_t) (y * width * 4);
        for (int x = 0; x < width; ++x)
        {
            auto* p = line + x * out.pixelStride;
            const auto value = [&] (int c) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (sum[x * 4 + c] / area)); };
            const auto alpha = value (3);
            p[0] = juce::jmin (value (0), alpha);
            p[1] = juce::jmin (value (1), alpha);
            p[2] = juce::jmin (value (2), alpha);
            p[3] = alpha;
        }
    }
    // Opaque all over, it is held in three bytes a pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (result.getPixelAt (x, y).getAlpha() != 255)
                return result;
    return result.convertedToFormat (juce::Image::RGB);
}

/** A picture of soft, partly transparent stripes: every alpha level premultiplies. */
juce::Image translucentTestPicture (int width, int height, bool alpha)
{
    juce::Image image (alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 37 + y), (juce::uint8) (y * 11), (juce::uint8) ((x ^ y) * 5),
                                                  alpha ? (juce::uint8) ((x * 7 + y * 3) % 256) : (juce::uint8) 255));
    return image;
}
} // namespace

// Compiled-in pictures of every use (nine-slice pieces, a tall strip, letters, a large
// panel), pictures written with and without alpha, and bytes the row reader leaves to
// JUCE: the same image as JUCE's decoder gives.
TEST (PictureDecoding, DecodesAsJuceDoesToTheByte)
{
    for (const auto* file : { "side_strip.half.png", "logo_sorvanta12.png", "cell_selected.quarter.png", "lamp_on.png",
                              "effect_panel_hall_1.half.png", "footer_frame.png" })
    {
        SCOPED_TRACE (file);
        const auto bytes = bytesOf (file);
        ASSERT_NE (bytes.data, nullptr);
        const auto expected = juce::ImageFileFormat::loadFrom (bytes.data, (std::size_t) bytes.size);
        EXPECT_EQ (firstDifference (PictureDecoding::decode (bytes.data, (std::size_t) bytes.size), expected), "");
    }

    for (const bool alpha : { true, false })
    {
        SCOPED_TRACE (alpha ? "with alpha" : "without alpha");
        const auto png = pngOf (translucentTestPicture (37, 23, alpha));
        const auto decoded = PictureDecoding::decode (png.getData(), png.getSize());
        EXPECT_EQ (decoded.getFormat(), alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ (firstDifference (decoded, juce::ImageFileFormat::loadFrom (png.getData(), png.getSize())), "");
    }

    // Another format goes to JUCE's decoder.
    juce::MemoryBlock jpeg;
    {
        juce::MemoryOutputStream out (jpeg, false);
        juce::JPEGImageFormat().writeImageToStream (translucentTestPicture (16, 16, false), out);
    }
    EXPECT_EQ (firstDifference (PictureDecoding::decode (jpeg.getData(), jpeg.getSize()),
                                juce::ImageFileFormat::loadFrom (jpeg.getData(), jpeg.getSize())),
               "");

    // A PNG cut short, or one in name only, gives no picture (JUCE's decoder, with the
    // system's libpng, crashes on these).
    const auto png = pngOf (translucentTestPicture (40, 40, true));
    const char noise[] = "\x89PNG\r\n\x1a\n not really a picture at all";
    EXPECT_FALSE (PictureDecoding::decode (png.getData(), png.getSize() / 2).isValid());
    EXPECT_FALSE (PictureDecoding::decodeShrunk (png.getData(), png.getSize() / 2, 10, 10).isValid());
    EXPECT_FALSE (PictureDecoding::decode (noise, sizeof (noise)).isValid());
}

// Shrunk as the rows arrive, or from a decoded picture, the result is the whole-picture
// shrink's to the byte: sizes that divide and that do not, one axis kept, a single pixel,
// the picture's own size and larger.
TEST (PictureDecoding, ShrinksRowByRowAsTheWholePictureWasShrunk)
{
    struct Case
    {
        const char* file;
        int width, height;
    };
    const Case cases[] {
        { "side_strip.half.png", 20, 656 },     // the window's side strips at its opening size
        { "side_strip.half.png", 21, 700 },
        { "side_strip.half.png", 42, 1000 },    // the width kept
        { "side_strip.half.png", 13, 1448 },    // the height kept
        { "logo_sorvanta12.half.png", 231, 30 },
        { "logo_sorvanta12.half.png", 1, 1 },
        { "lamp_on.png", 11, 11 },
        { "lamp_on.png", 17, 13 },
        { "lamp_on.png", 72, 72 },              // its own size: the picture as decoded
        { "lamp_on.png", 80, 90 },              // larger: likewise
        { "cell_selected.png", 20, 45 },
        { "effect_panel_hall_1.half.png", 500, 139 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " at " + juce::String (c.width) + " x " + juce::String (c.height));
        const auto bytes = bytesOf (c.file);
        ASSERT_NE (bytes.data, nullptr);
        const auto whole = juce::ImageFileFormat::loadFrom (bytes.data, (std::size_t) bytes.size);
        const auto expected = shrinkOfWholePicture (whole, c.width, c.height);
        EXPECT_EQ (firstDifference (PictureDecoding::decodeShrunk (bytes.data, (std::size_t) bytes.size, c.width, c.height), expected), "");
        EXPECT_EQ (firstDifference (DrawnPictures::shrink (whole, c.width, c.height), expected), "");
    }

    // A picture without alpha shrinks as its opaque ARGB conversion did.
    const auto opaque = translucentTestPicture (50, 30, false);
    const auto png = pngOf (opaque);
    EXPECT_EQ (firstDifference (PictureDecoding::decodeShrunk (png.getData(), png.getSize(), 17, 9),
                                shrinkOfWholePicture (juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()), 17, 9)),
               "");
}
} // namespace picture_decoding_tests
