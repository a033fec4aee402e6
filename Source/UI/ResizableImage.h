#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A picture with fixed borders that stretches to any size: the four corners keep their
    size, the edges stretch along one axis and the centre along both. Border widths are
    given in picture pixels together with a scale, because the pictures are drawn at four
    times the screen resolution.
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

    /** Decodes the picture and keeps the draw mode; insets at the default scale. */
    void setImage (const void* data, int size, int left, int right, int top, int bottom);
    void setImage (const void* data, int size, Insets insets);
    void setImage (const juce::Image& image, Insets insets);

    void setDrawMode (int mode) noexcept { drawMode = mode; }
    int getDrawMode() const noexcept { return drawMode; }

    bool isValid() const { return image.isValid(); }
    Insets getInsets() const noexcept { return insets; }
    int getImageHeight() const { return image.getHeight(); }
    const juce::Image& getImage() const noexcept { return image; }

    /** Same picture object and the same five inset values; the draw mode is not compared. */
    bool operator== (const ResizableImage& other) const;
    bool operator!= (const ResizableImage& other) const { return ! operator== (other); }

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
    int drawMode = nineSliceWithCentre;
    juce::Image image;
    Insets insets;
};

/** Decodes picture bytes (PNG and the like); null data, no bytes or bytes that do not
    decode give an invalid image. */
juce::Image decodePicture (const void* data, int size);

/** Decodes a picture into a nine-slice picture with centre. */
ResizableImage makeResizableImage (const void* data, int size, int left, int right, int top, int bottom,
                                   int scale = ResizableImage::defaultScale);
