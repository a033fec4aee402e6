#include "ResizableImage.h"

#include "DrawnPictures.h"
#include "SharedPictures.h"

#include <cmath>
#include <cstring>
#include <numeric>

juce::Image decodePicture (const void* data, int size)
{
    return SharedPictures::get (data, size);
}

ResizableImage::ResizableImage (const juce::Image& imageToUse, Insets insetsToUse)
    : picture (imageToUse), insets (insetsToUse)
{
}

ResizableImage::ResizableImage (const LazyPicture& pictureToUse, Insets insetsToUse)
    : picture (pictureToUse), insets (insetsToUse)
{
}

void ResizableImage::setImage (const void* data, int size, int left, int right, int top, int bottom)
{
    setImage (data, size, Insets { left, right, top, bottom, defaultScale });
}

void ResizableImage::setImage (const void* data, int size, Insets newInsets)
{
    picture = LazyPicture (data, size);
    insets = newInsets;
}

void ResizableImage::setImage (const juce::Image& newImage, Insets newInsets)
{
    picture = LazyPicture (newImage);
    insets = newInsets;
}

bool ResizableImage::operator== (const ResizableImage& other) const
{
    return insets == other.insets && picture.isSamePicture (other.picture);
}

bool ResizableImage::drawsStretched (int mode, Insets i) noexcept
{
    return mode == stretchedWhole || (i.left == 0 && i.right == 0 && i.top == 0 && i.bottom == 0);
}

std::vector<ResizableImage::Piece> ResizableImage::computePieces (int mode, Insets in, int iw, int ih,
                                                                  juce::Rectangle<int> d)
{
    std::vector<Piece> pieces;
    const int x = d.getX(), y = d.getY(), w = d.getWidth(), h = d.getHeight();

    if (w <= 0 || h <= 0)
        return pieces;

    if (drawsStretched (mode, in))
    {
        pieces.push_back ({ d, { 0, 0, iw, ih } });
        return pieces;
    }

    // A scale below 1 would divide by zero; such insets are taken as screen pixels.
    const int s = juce::jmax (1, in.scale);
    const int L = in.left, R = in.right, T = in.top, B = in.bottom;
    const int l = L / s, r = R / s, t = T / s, b = B / s;
    const int cw = w - l - r, ch = h - t - b;
    const int sw = iw - L - R, sh = ih - T - B;

    if (mode == nineSliceWithCentre && cw > 0 && ch > 0)
        pieces.push_back ({ { x + l, y + t, cw, ch }, { L, T, sw, sh } });

    if (cw > 0)
    {
        pieces.push_back ({ { x + l, y, cw, t }, { L, 0, sw, T } });
        pieces.push_back ({ { x + l, y + h - b, cw, b }, { L, ih - B, sw, B } });
    }

    if (ch > 0)
    {
        pieces.push_back ({ { x + w - r, y + t, r, ch }, { iw - R, T, R, sh } });
        pieces.push_back ({ { x, y + t, l, ch }, { 0, T, L, sh } });
    }

    pieces.push_back ({ { x, y, l, t }, { 0, 0, L, T } });
    pieces.push_back ({ { x + w - r, y, r, t }, { iw - R, 0, R, T } });
    pieces.push_back ({ { x, y + h - b, l, b }, { 0, ih - B, L, B } });
    pieces.push_back ({ { x + w - r, y + h - b, r, b }, { iw - R, ih - B, R, B } });
    return pieces;
}

namespace
{
// A repeating line of more opaque pixels than this is drawn as a picture, not line by line.
constexpr int maxLinesFilled = 16;

/** Whether every row of the area repeats its first pixel (alongRows) or every column its
    first row (! alongRows). */
bool repeatsAlong (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, bool alongRows)
{
    const int bytes = pixels.pixelStride;
    for (int row = area.getY(); row < area.getBottom(); ++row)
    {
        const auto* line = pixels.getLinePointer (row) + area.getX() * bytes;
        const auto* first = alongRows ? line : pixels.getLinePointer (area.getY()) + area.getX() * bytes;
        for (int column = alongRows ? 1 : 0; column < area.getWidth(); ++column)
            if (std::memcmp (line + column * bytes, first + (alongRows ? 0 : column * bytes), (std::size_t) bytes) != 0)
                return false;
    }
    return true;
}
} // namespace

bool ResizableImage::fillStretchedPiece (juce::Graphics& g, const juce::Image& image, const Piece& piece)
{
    // An edge or centre that repeats the same pixels along the way it is stretched comes out
    // the same whichever of its pixels each screen pixel is given: it is filled with one row
    // or column of it, as lines of colour when they are opaque, else drawn without
    // resampling. Most of a first paint's picture time went to resampling such borders and
    // backgrounds of a single shade.
    const auto& source = piece.source;
    const auto& destination = piece.destination;
    const bool stretchesAcross = source.getWidth() != destination.getWidth();
    const bool stretchesDown = source.getHeight() != destination.getHeight();
    if ((! stretchesAcross && ! stretchesDown) || source.isEmpty() || ! image.getBounds().contains (source))
        return false;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    if (stretchesAcross && ! repeatsAlong (pixels, source, true))
        return false;
    if (stretchesDown && ! repeatsAlong (pixels, source, false))
        return false;

    // The line of pixels that repeats: down the piece's first column, or across its first row.
    const auto line = source.withSize (stretchesAcross ? 1 : source.getWidth(), stretchesDown ? 1 : source.getHeight());
    const int count = juce::jmax (line.getWidth(), line.getHeight());
    const auto pixelAt = [&] (int i) {
        return stretchesAcross ? pixels.getPixelColour (line.getX(), line.getY() + i)
                               : pixels.getPixelColour (line.getX() + i, line.getY());
    };
    bool opaque = true;
    for (int i = 0; i < count && opaque; ++i)
        opaque = pixelAt (i).isOpaque();

    juce::Graphics::ScopedSaveState saved (g);
    if (opaque && count <= maxLinesFilled)
    {
        for (int i = 0; i < count; ++i)
        {
            g.setColour (pixelAt (i));
            if (count == 1)
                g.fillRect (destination);
            else if (stretchesAcross)
                g.fillRect (destination.getX(), destination.getY() + i, destination.getWidth(), 1);
            else
                g.fillRect (destination.getX() + i, destination.getY(), 1, destination.getHeight());
        }
        return true;
    }
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image.getClippedImage (line), destination.getX(), destination.getY(), destination.getWidth(),
                 destination.getHeight(), 0, 0, line.getWidth(), line.getHeight(), false);
    return true;
}

void ResizableImage::draw (juce::Graphics& g, juce::Rectangle<int> area) const
{
    draw (g, area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void ResizableImage::draw (juce::Graphics& g, int x, int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || ! picture.isValid())
        return;

    // As stored, whatever colour was last set: the pieces filled with colour could not
    // take its alpha otherwise.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    if (drawsStretched (drawMode, insets))
    {
        const auto image = picture.drawnAt (g, { x, y, w, h });
        if (image.isValid())
            g.drawImageWithin (image, x, y, w, h, juce::RectanglePlacement::stretchToFit, false);
        return;
    }

    // Shrunk so that one picture pixel is one screen pixel in the borders: the borders
    // are drawn unscaled, and the edges and centre (uniform) stretch as before.
    auto image = picture.drawnAt (0, 0);
    auto drawnInsets = insets;
    const int iw = picture.getWidth(), ih = picture.getHeight();
    const float pixelScale = DrawnPictures::pixelScaleOf (g);
    const int screenScale = juce::roundToInt (pixelScale);
    const int s = juce::jmax (1, insets.scale);
    const auto divides = [&] (int v) { return (v * screenScale) % s == 0; };
    if (picture.getData() != nullptr && std::abs (pixelScale - (float) screenScale) < 0.001f && screenScale >= 1
        && screenScale < s && divides (iw)
        && divides (ih) && divides (insets.left) && divides (insets.right) && divides (insets.top) && divides (insets.bottom))
    {
        // The borders are cut at multiples of s / gcd (s, screenScale) picture pixels.
        image = picture.drawnAt (iw * screenScale / s, ih * screenScale / s, s / std::gcd (s, screenScale));
        drawnInsets = { insets.left * screenScale / s, insets.right * screenScale / s, insets.top * screenScale / s,
                        insets.bottom * screenScale / s, screenScale };
    }
    else if (! image.isValid() || image.getWidth() != iw)
    {
        image = picture.drawnAt (iw, ih);
    }
    if (! image.isValid())
        return;

    const bool pixelForPixel = pixelScale == 1.0f;
    for (const auto& p : computePieces (drawMode, drawnInsets, image.getWidth(), image.getHeight(), { x, y, w, h }))
        if (! pixelForPixel || ! fillStretchedPiece (g, image, p))
            g.drawImage (image,
                     p.destination.getX(), p.destination.getY(), p.destination.getWidth(), p.destination.getHeight(),
                     p.source.getX(), p.source.getY(), p.source.getWidth(), p.source.getHeight(),
                     false);
}

ResizableImage makeResizableImage (const void* data, int size, int left, int right, int top, int bottom, int scale)
{
    ResizableImage picture;
    picture.setImage (data, size, ResizableImage::Insets { left, right, top, bottom, scale });
    return picture;
}
