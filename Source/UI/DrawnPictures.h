#pragma once

#include "PictureVariants.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>

/** Compiled-in pictures at the size they are drawn. The pictures are made at four times
    the screen's resolution; decoded whole, a panel's background holds 4.4 MB where the
    screen shows 0.3 MB of it. Here each picture is decoded, shrunk to the pixel size it is
    drawn at (averaging the pixels each screen pixel covers, so it stays sharp and does not
    shimmer), tinted if asked, and the whole decode let go. A picture drawn small is decoded
    from a half- or quarter-size copy compiled in beside it (PictureVariants). The same
    picture at the same size is shared by every widget that draws it, and made again only
    when that size changes.

    What is kept is what the window shows: after a page change the window is painted whole
    (sweepAfterWholePaint), and the pictures that paint did not draw are let go
    (letGoOfUndrawn), but for the last drawn of them up to a small budget; the others are
    made again when their page is shown. A picture drawn larger than its pixels is handed
    over whole.

    Message thread only (drawing and the sweep). */
class DrawnPictures
{
public:
    /** The picture at width x height pixels (whole when that is its size or larger),
        tinted as TintedImages tints (each stored byte times the colour's component / 255)
        when a tint is given. Made from the smallest compiled-in source that keeps it sharp
        (see sourceFor); every tint of one size is made from one shrunk copy.
        cutsEvery: the caller cuts the picture into pieces at multiples of this many of its
        pixels (nine-slice borders drawn pixel for pixel); 0 for no cuts. Invalid for no
        bytes or bytes that do not decode. */
    static juce::Image get (const void* data, int size, std::optional<juce::Colour> tint, int width, int height,
                            int cutsEvery = 0);

    /** What get makes width x height from: the smallest of the picture's variants (see
        PictureVariants) that has, on each axis, exactly that many pixels or at least twice
        as many (so the result is as sharp as from the picture itself) and, when the
        picture is cut every cutsEvery pixels, whose pixels each lie within one piece; else
        the picture's own bytes (their pixel size left 0 x 0 when they have no copies). */
    static PictureVariants::Source sourceFor (const void* data, int size, int width, int height, int cutsEvery = 0);

    /** Pixels of the screen per unit of the context's coordinates (2 on a doubled screen). */
    static float pixelScaleOf (juce::Graphics& g);

    /** The destination's size in pixels of the screen. */
    static juce::Point<int> pixelSizeOf (juce::Graphics& g, juce::Rectangle<int> destination);

    /** Marks every picture as not yet drawn: those not drawn before letGoOfUndrawn are let go. */
    static void startWholePaint();
    /** Lets go of the pictures not drawn since startWholePaint, but for those drawn last up
        to the bytes kept when hidden, and gives the memory back to the system. */
    static void letGoOfUndrawn();

    /** How much of the pictures no longer drawn stays, those drawn last first: decoding a
        large picture again takes longer than a frame, so a page shown again soon shows at
        once. Enough for the blend pad (1 MB at the window's opening size) until the window
        is about a third larger. Its half-size copies make it again in 25 ms only while a
        quadrant is drawn at 270 pixels or less; larger, it comes from the whole pictures
        again (100 ms each), so a smaller budget would slow the blender in windows a
        little larger than the opening size. */
    static constexpr std::size_t defaultKeptWhenHiddenBytes = 2u << 20;
    static void setKeptWhenHidden (std::size_t bytes);

    /** Asks for the top-level window of the component to be painted whole; once that paint
        is over (see finishWholePaint) the pictures it did not draw are let go. */
    static void sweepAfterWholePaint (juce::Component& shownIn);
    /** Called by a top-level window at the end of its paint: lets go of what the paint did
        not draw when a sweep was asked for and this paint covered the whole window. */
    static void finishWholePaint (juce::Graphics& g, juce::Component& window);

    /** How many pictures are held, and the bytes of their pixels (3 a pixel for an
        opaque one, which counts for 4 against the bytes kept when hidden): for tests and
        the benchmarks. */
    static std::size_t heldCount();
    static std::size_t heldBytes();
    /** True when the picture of these bytes is held at some size; how many sizes, and
        their bytes. */
    static bool holds (const void* data);
    static std::size_t heldCountOf (const void* data);
    static std::size_t heldBytesOf (const void* data);

    /** The picture shrunk to width x height by averaging the source pixels each target
        pixel covers (a box filter, fractions weighed); RGB when every pixel of it is
        opaque, else ARGB. Upscaling is not done: a target larger than the source on
        either axis gives the source. */
    static juce::Image shrink (const juce::Image& source, int width, int height);

    DrawnPictures() = delete;
};
