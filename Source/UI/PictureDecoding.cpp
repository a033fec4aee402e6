#include "PictureDecoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#if (JUCE_LINUX || JUCE_BSD) && __has_include(<png.h>)
 #include <png.h>
 #define SORVANTA_PNG_ROWS 1
#else
 #define SORVANTA_PNG_ROWS 0
#endif

namespace PictureDecoding
{
namespace
{
/** The source intervals each target pixel covers along one axis, as (source index, weight)
    runs; weights of one target pixel add up to source / target. */
std::vector<std::vector<std::pair<int, float>>> coverage (int source, int target)
{
    std::vector<std::vector<std::pair<int, float>>> runs ((std::size_t) target);
    const double ratio = (double) source / (double) target;
    for (int t = 0; t < target; ++t)
    {
        const double start = t * ratio, end = (t + 1) * ratio;
        for (int s = (int) std::floor (start); s < source && (double) s < end; ++s)
        {
            const double covered = std::min (end, (double) s + 1.0) - std::max (start, (double) s);
            if (covered > 0.0)
                runs[(std::size_t) t].emplace_back (s, (float) covered);
        }
    }
    return runs;
}
} // namespace

Shrinker::Shrinker (int sw, int sh, int w, int h)
    : sourceWidth (sw), sourceHeight (sh), width (w), height (h),
      area ((float) sw / (float) w * ((float) sh / (float) h)),
      across (coverage (sw, w)), rowsOfSource ((std::size_t) sh), lastSourceOf ((std::size_t) h, -1),
      row ((std::size_t) (w * 4)), written ((std::size_t) h, false), target (juce::Image::ARGB, w, h, false)
{
    const auto down = coverage (sh, h);
    for (int t = 0; t < h; ++t)
        for (const auto& [s, weight] : down[(std::size_t) t])
        {
            rowsOfSource[(std::size_t) s].emplace_back (t, weight);
            lastSourceOf[(std::size_t) t] = std::max (lastSourceOf[(std::size_t) t], s);
        }
}

bool Shrinker::uses (int y) const
{
    return y >= 0 && y < sourceHeight && ! rowsOfSource[(std::size_t) y].empty();
}

void Shrinker::addRow (int y, const juce::uint8* line, int pixelStride)
{
    if (! uses (y))
        return;

    // Each source row is averaged across once, then added to the target rows it covers: the
    // same sums, in the same order, as when the whole picture was at hand.
    for (int t = 0; t < width; ++t)
    {
        float b = 0, g = 0, r = 0, a = 0;
        for (const auto& [s, w] : across[(std::size_t) t])
        {
            const auto* p = line + s * pixelStride;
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
        auto found = std::find_if (open.begin(), open.end(), [t = t] (const auto& o) { return o.first == t; });
        if (found == open.end())
        {
            std::vector<float> sums;
            if (! spare.empty())
            {
                sums = std::move (spare.back());
                spare.pop_back();
            }
            sums.assign ((std::size_t) (width * 4), 0.0f);
            open.emplace_back (t, std::move (sums));
            found = open.end() - 1;
        }
        auto* sums = found->second.data();
        for (int i = 0; i < width * 4; ++i)
            sums[i] += w * row[(std::size_t) i];
    }

    finishRowsBefore (y + 1);
}

void Shrinker::finishRowsBefore (int y)
{
    for (auto it = open.begin(); it != open.end();)
    {
        if (lastSourceOf[(std::size_t) it->first] < y)
        {
            writeRow (it->first, it->second);
            spare.push_back (std::move (it->second));
            it = open.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void Shrinker::writeRow (int t, const std::vector<float>& sums)
{
    written[(std::size_t) t] = true;
    juce::Image::BitmapData out (target, 0, t, width, 1, juce::Image::BitmapData::writeOnly);
    auto* line = out.getLinePointer (0);
    for (int x = 0; x < width; ++x)
    {
        auto* p = line + x * out.pixelStride;
        const auto value = [&] (int c) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (sums[(std::size_t) (x * 4 + c)] / area)); };
        const auto alpha = value (3);
        // Premultiplied: no colour byte above its alpha.
        p[0] = juce::jmin (value (0), alpha);
        p[1] = juce::jmin (value (1), alpha);
        p[2] = juce::jmin (value (2), alpha);
        p[3] = alpha;
    }
}

#if SORVANTA_PNG_ROWS
namespace
{
/** What the rows of a PNG go to: told the size first, then given each row as 8-bit RGBA. */
struct RowSink
{
    virtual ~RowSink() = default;
    /** False to stop (the caller decodes otherwise). */
    virtual bool start (int width, int height, bool hasAlpha) = 0;
    virtual void take (int y, const juce::uint8* rgba) = 0;
};

struct ByteReader
{
    const juce::uint8* bytes;
    std::size_t size;
    std::size_t position = 0;
};

void readBytes (png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<ByteReader*> (png_get_io_ptr (png));
    if (count > reader->size - reader->position)
        png_error (png, "truncated");
    std::memcpy (out, reader->bytes + reader->position, count);
    reader->position += count;
}

void onError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void onWarning (png_structp, png_const_charp) {}

/** The scratch row lives on the heap behind a pointer made before setjmp, so nothing the
    jump back skips past owns memory. */
struct Scratch
{
    std::vector<juce::uint8> row;
};

enum class Read
{
    done,
    notRead,   // not a PNG read row by row here, or the sink declined it: another decoder's
    failed     // bytes that do not decode (JUCE's decoder crashes on some of these)
};

/** Reads a non-interlaced PNG row by row with the conversions JUCE's decoder asks of libpng
    (16 bits stripped, palettes and low bit depths expanded, grey to RGB, transparency to an
    alpha channel, an opaque filler after RGB). On failure the sink may have taken some rows. */
Read readRows (const void* data, std::size_t size, RowSink& sink)
{
    if (data == nullptr || size < 8 || png_sig_cmp (static_cast<png_const_bytep> (data), 0, 8) != 0)
        return Read::notRead;

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr)
        return Read::notRead;
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return Read::notRead;
    }

    ByteReader reader { static_cast<const juce::uint8*> (data), size };
    auto scratch = std::make_unique<Scratch>();
    volatile Read outcome = Read::failed;

    if (setjmp (png_jmpbuf (png)) == 0)
    {
        png_set_read_fn (png, &reader, readBytes);
        png_read_info (png, info);

        png_uint_32 width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlace = 0;
        png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

        png_bytep transAlpha = nullptr;
        png_color_16p transColour = nullptr;
        int transCount = 0;
        png_get_tRNS (png, info, &transAlpha, &transCount, &transColour);

        outcome = Read::notRead;
        if (interlace == PNG_INTERLACE_NONE && width > 0 && height > 0 && width <= INT_MAX / 4 && height <= INT_MAX)
        {
            if (bitDepth == 16)
                png_set_strip_16 (png);
            if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
                png_set_expand (png);
            if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb (png);
            if (png_get_valid (png, info, PNG_INFO_tRNS))
                png_set_expand (png);
            png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

            const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transCount != 0;
            if (sink.start ((int) width, (int) height, hasAlpha))
            {
                outcome = Read::failed;
                scratch->row.resize ((std::size_t) width * 4);
                for (png_uint_32 y = 0; y < height; ++y)
                {
                    png_read_row (png, scratch->row.data(), nullptr);
                    sink.take ((int) y, scratch->row.data());
                }
                png_read_end (png, info);
                outcome = Read::done;
            }
        }
    }

    png_destroy_read_struct (&png, &info, nullptr);
    return outcome;
}

/** Rows into an image, as JUCE's decoder converts them. */
struct ImageSink : RowSink
{
    bool start (int w, int h, bool hasAlpha) override
    {
        alpha = hasAlpha;
        image = juce::Image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, w, h, false);
        return image.isValid() && image.hasAlphaChannel() == hasAlpha;
    }

    void take (int y, const juce::uint8* src) override
    {
        const juce::Image::BitmapData out (image, 0, y, image.getWidth(), 1, juce::Image::BitmapData::writeOnly);
        auto* dest = out.getLinePointer (0);
        for (int i = image.getWidth(); --i >= 0;)
        {
            if (alpha)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (dest);
                p->setARGB (src[3], src[0], src[1], src[2]);
                p->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, src[0], src[1], src[2]);
            }
            dest += out.pixelStride;
            src += 4;
        }
    }

    bool alpha = false;
    juce::Image image;
};

/** Rows of a picture with alpha into a shrink, as JUCE's decoder would have converted them. */
struct ShrinkSink : RowSink
{
    ShrinkSink (int w, int h) : width (w), height (h) {}

    bool start (int w, int h, bool hasAlpha) override
    {
        if (! hasAlpha)
            return false;
        shrinker.emplace (w, h, std::min (width, w), std::min (height, h));
        pixels.resize ((std::size_t) w);
        return true;
    }

    void take (int y, const juce::uint8* src) override
    {
        if (! shrinker->uses (y))
            return;
        for (auto& p : pixels)
        {
            p.setARGB (src[3], src[0], src[1], src[2]);
            p.premultiply();
            src += 4;
        }
        shrinker->addRow (y, reinterpret_cast<const juce::uint8*> (pixels.data()), (int) sizeof (juce::PixelARGB));
    }

    int width, height;
    std::optional<Shrinker> shrinker;
    std::vector<juce::PixelARGB> pixels;
};

/** Width and height from a PNG's header, or nothing. */
std::optional<juce::Point<int>> pngSizeOf (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (data == nullptr || size < 24 || png_sig_cmp (bytes, 0, 8) != 0 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto read32 = [] (const juce::uint8* p) {
        return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
    };
    const auto w = read32 (bytes + 16), h = read32 (bytes + 20);
    if (w == 0 || h == 0 || w > INT_MAX / 4 || h > INT_MAX)
        return std::nullopt;
    return juce::Point<int> ((int) w, (int) h);
}
} // namespace
#endif

juce::Image decode (const void* data, std::size_t size)
{
#if SORVANTA_PNG_ROWS
    ImageSink sink;
    switch (readRows (data, size, sink))
    {
        case Read::done:
            sink.image.getProperties()->set ("originalImageHadAlpha", sink.image.hasAlphaChannel());
            return sink.image;
        case Read::failed:
            return {};
        case Read::notRead:
            break;
    }
#endif
    return juce::ImageFileFormat::loadFrom (data, size);
}

juce::Image shrink (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};
    width = std::min (width, source.getWidth());
    height = std::min (height, source.getHeight());
    if (width == source.getWidth() && height == source.getHeight())
        return source;

    const auto argb = source.convertedToFormat (juce::Image::ARGB);
    Shrinker shrinker (argb.getWidth(), argb.getHeight(), width, height);
    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < argb.getHeight(); ++y)
        if (shrinker.uses (y))
            shrinker.addRow (y, in.getLinePointer (y), in.pixelStride);
    return shrinker.result();
}

juce::Image Shrinker::result()
{
    finishRowsBefore (INT_MAX);
    // A target row no source row reached sums to nothing.
    for (int t = 0; t < height; ++t)
        if (! written[(std::size_t) t])
            writeRow (t, std::vector<float> ((std::size_t) (width * 4), 0.0f));

    // Opaque all over (most large pictures: backgrounds, the blend pad), it is held without
    // alpha, in three bytes a pixel instead of four, and draws the same.
    return isOpaqueAllOver (target) ? target.convertedToFormat (juce::Image::RGB) : target;
}

bool isOpaqueAllOver (const juce::Image& image)
{
    if (! image.isValid())
        return false;
    if (! image.hasAlphaChannel())
        return true;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const bool argb = image.getFormat() == juce::Image::ARGB; // else a single channel of alpha
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* line = pixels.getLinePointer (y);
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto* pixel = line + x * pixels.pixelStride;
            if ((argb ? reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha() : *pixel) != 0xff)
                return false;
        }
    }
    return true;
}

juce::Image decodeShrunk (const void* data, std::size_t size, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
#if SORVANTA_PNG_ROWS
    if (const auto pixels = pngSizeOf (data, size); pixels && (width < pixels->x || height < pixels->y))
    {
        ShrinkSink sink (width, height);
        switch (readRows (data, size, sink))
        {
            case Read::done:
                return sink.shrinker->result();
            case Read::failed:
                return {};
            case Read::notRead:
                break;
        }
    }
#endif
    return shrink (decode (data, size), width, height);
}
} // namespace PictureDecoding
