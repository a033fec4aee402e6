#pragma once

#include "LazyPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A picture with fixed borders that stretches to any size: the four corners keep their
    size, the edges stretch along one axis and the centre along both. Border widths are
    given in picture pixels together with a scale, because the pictures are drawn at four
    times the screen resolution. A picture given as bytes is decoded when it is first drawn
    (or its pixels are asked for), once for the whole program (see SharedPictures).
    A value type, copied freely. Drawing runs on whichever thread owns the Graphics
    (normally the message thread). */
class ResizableImage
{
public:
    /** How draw() uses the picture. */
    enum DrawMode
    {
        stretchedWhole = 0,          ///< the whole picture stretched over the rectangle
        nineSliceWithoutCentre = 1,  ///< corners and edges only; what lies below shows through
        nineSliceWithCentre = 2
    };

    static constexpr int defaultScale = 4;

    /** Widths of the fixed borders in picture pixels, and the divisor from picture pixels
        to screen pixels. */
    struct Insets
    {
        int left = 0, right = 0, top = 0, bottom = 0;
        int scale = defaultScale;

        bool operator== (const Insets& other) const noexcept
        {
            return left == other.left && right == other.right && top == other.top
                   && bottom == other.bottom && scale == other.scale;
        }
        bool operator!= (const Insets& other) const noexcept { return ! operator== (other); }
    };

    /** One copy of draw(): the source rectangle of the picture scaled into the destination. */
    struct Piece
    {
        juce::Rectangle<int> destination;
        juce::Rectangle<int> source;
    };

    ResizableImage() = default;
    ResizableImage (const juce::Image& image, Insets insets);
    ResizableImage (const LazyPicture& picture, Insets insets);

    /** Takes the picture (decoded when first needed) and keeps the draw mode; insets at the
        default scale. */
    void setImage (const void* data, int size, int left, int right, int top, int bottom);
    void setImage (const void* data, int size, Insets insets);
    void setImage (const juce::Image& image, Insets insets);

    void setDrawMode (int mode) noexcept { drawMode = mode; }
    int getDrawMode() const noexcept { return drawMode; }

    /** Whether the picture holds pixels; decodes it. */
    bool isValid() const { return picture.isValid(); }
    Insets getInsets() const noexcept { return insets; }
    /** Height in picture pixels, without decoding. */
    int getImageHeight() const { return picture.getHeight(); }
    /** The whole decoded image, shared with every other user of the picture: do not edit
        it. Drawing does not use it (see draw). */
    juce::Image getImage() const { return picture.get(); }
    const LazyPicture& getPicture() const noexcept { return picture; }
    bool isDecoded() const { return picture.isDecoded(); }

    /** Same picture (same bytes, or same image object) and the same five inset values; the
        draw mode is not compared. */
    bool operator== (const ResizableImage& other) const;
    bool operator!= (const ResizableImage& other) const { return ! operator== (other); }

    /** Draws the picture made at the size the screen shows it: stretched, at the
        destination's pixel size; nine-slice, at the scale that draws its borders pixel
        for pixel (when the picture and its insets divide into it). Drawn at full opacity,
        whatever colour the context was last given. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area) const;
    void draw (juce::Graphics& g, int x, int y, int w, int h) const;

    /** The pieces that draw() copies for a destination, in drawing order: centre, top,
        bottom, right, left, then the corners top-left, top-right, bottom-left,
        bottom-right. An empty destination gives none; the stretched case gives a single
        piece covering the whole picture. */
    static std::vector<Piece> computePieces (int drawMode, Insets insets, int imageWidth, int imageHeight,
                                             juce::Rectangle<int> destination);

    /** True when draw() stretches the whole picture instead of slicing it. */
    static bool drawsStretched (int drawMode, Insets insets) noexcept;

private:
    /** Draws a stretched edge or centre that repeats along its stretch from one line of its
        pixels (lines of colour, or that line drawn without resampling), pixel for pixel;
        false (nothing drawn) for any other piece. */
    static bool fillStretchedPiece (juce::Graphics& g, const juce::Image& image, const Piece& piece);

    int drawMode = nineSliceWithCentre;
    LazyPicture picture;
    Insets insets;
};

/** Decodes picture bytes (PNG and the like); null data, no bytes or bytes that do not
    decode give an invalid image. A compiled-in picture is decoded once and the same image
    returned to every caller (see SharedPictures): do not draw into it or edit its pixels. */
juce::Image decodePicture (const void* data, int size);

/** A nine-slice picture with centre from picture bytes, decoded when first drawn. */
ResizableImage makeResizableImage (const void* data, int size, int left, int right, int top, int bottom,
                                   int scale = ResizableImage::defaultScale);
