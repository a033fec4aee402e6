#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

/** Compiled-in pictures decoded without a second copy of their pixels. JUCE's PNG decoder
    reads the whole picture into a buffer of its own and then copies it into the image: as
    many bytes again, freshly touched, for every picture decoded. Here the rows go straight
    into the image, or straight into a shrink, so a picture drawn smaller than its pixels is
    never held whole. The pixels are JUCE's to the byte (the same conversions, the same
    premultiplying). Any thread. */
namespace PictureDecoding
{
/** As juce::ImageFileFormat::loadFrom: an ARGB image for a PNG with alpha, RGB without.
    Bytes that are not a PNG read row by row (interlaced ones, other formats) go through
    JUCE's decoders. Invalid for a PNG that does not decode (where JUCE's decoder, with the
    system's libpng, crashes on some). */
juce::Image decode (const void* data, std::size_t size);

/** As shrink (decode (data, size), width, height), each row shrunk as it is decoded. */
juce::Image decodeShrunk (const void* data, std::size_t size, int width, int height);

/** The picture shrunk to width x height by averaging the source pixels each target pixel
    covers (a box filter, fractions weighed). Upscaling is not done: an axis drawn at its
    size or larger keeps its pixels, and a target no smaller on either axis is the source. */
juce::Image shrink (const juce::Image& source, int width, int height);

/** Whether every pixel of the image is opaque (true for an image without alpha; false for
    no image). */
bool isOpaqueAllOver (const juce::Image& image);

/** The box filter of DrawnPictures::shrink, fed one source row at a time from top to bottom:
    only the target rows a source row adds to are held (two at most, the target never being
    larger than the source). */
class Shrinker
{
public:
    /** sourceWidth x sourceHeight to width x height, each at least 1 and no larger than the
        source's. */
    Shrinker (int sourceWidth, int sourceHeight, int width, int height);

    /** Whether source row y adds to any target row (rows that do not may be skipped). */
    bool uses (int y) const;

    /** Source row y (the rows in order from 0), as premultiplied ARGB pixels in memory order
        (juce::PixelARGB), pixelStride bytes apart. */
    void addRow (int y, const juce::uint8* pixels, int pixelStride);

    /** The target, once every row was added. */
    juce::Image result();

private:
    void finishRowsBefore (int y);
    void writeRow (int t, const std::vector<float>& sums);

    int sourceWidth, sourceHeight, width, height;
    float area;
    std::vector<std::vector<std::pair<int, float>>> across;
    std::vector<std::vector<std::pair<int, float>>> rowsOfSource;   // (target row, weight) per source row
    std::vector<int> lastSourceOf;                                  // of each target row
    std::vector<float> row;
    std::vector<std::pair<int, std::vector<float>>> open;          // target rows being summed
    std::vector<std::vector<float>> spare;
    std::vector<bool> written;
    juce::Image target;
};
} // namespace PictureDecoding
