#include "ResizableImage.h"

#include "DrawnPictures.h"
#include "SharedPictures.h"

#include <cmath>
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

void ResizableImage::draw (juce::Graphics& g, juce::Rectangle<int> area) const
{
    draw (g, area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void ResizableImage::draw (juce::Graphics& g, int x, int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || ! picture.isValid())
        return;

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

    for (const auto& p : computePieces (drawMode, drawnInsets, image.getWidth(), image.getHeight(), { x, y, w, h }))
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
