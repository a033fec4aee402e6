/*
 * Holds either encoded picture bytes with their size and an optional tint, or a ready image, and
 * every accessor branches on whether the data pointer is null. Pictures backed by bytes get their
 * header size from SharedPictures. They are decoded at full size through SharedPictures, or
 * through loadTintedImage when tinted, and rendered at screen size through DrawnPictures. Pictures
 * backed by an image answer from that image alone.
 */
#include "LazyPicture.h"

#include "DrawnPictures.h"
#include "SharedPictures.h"
#include "TintedImages.h"

// A size of zero or less drops the pointer, so the picture falls back to its empty image: with
// size 0, isValid is false and get returns an invalid image.
LazyPicture::LazyPicture (const void* dataToUse, int sizeToUse, std::optional<juce::Colour> tintToUse) noexcept
    : data (sizeToUse > 0 ? dataToUse : nullptr), size (sizeToUse), tint (tintToUse)
{
}

LazyPicture::LazyPicture (const juce::Image& imageToUse) : image (imageToUse)
{
}

juce::Image LazyPicture::get() const
{
    if (data == nullptr)
        return image;
    return tint ? loadTintedImage (data, size, *tint) : SharedPictures::get (data, size);
}

bool LazyPicture::isValid() const
{
    if (data == nullptr)
        return image.isValid();
    // Validity of bytes is judged from the header size alone, so asking it decodes nothing.
    const auto d = dimensions();
    return d.x > 0 && d.y > 0;
}

juce::Image LazyPicture::drawnAt (int width, int height, int cutsEvery) const
{
    if (data == nullptr)
        return image;
    return DrawnPictures::get (data, size, tint, width, height, cutsEvery);
}

juce::Image LazyPicture::drawnAt (juce::Graphics& g, juce::Rectangle<int> destination) const
{
    // The destination's pixel size in this context picks the render size, with no cuts.
    const auto pixels = DrawnPictures::pixelSizeOf (g, destination);
    return drawnAt (pixels.x, pixels.y);
}

juce::Point<int> LazyPicture::dimensions() const
{
    if (data == nullptr)
        return { image.getWidth(), image.getHeight() };
    return SharedPictures::dimensionsOf (data, size);
}

int LazyPicture::getWidth() const
{
    return dimensions().x;
}

int LazyPicture::getHeight() const
{
    return dimensions().y;
}

bool LazyPicture::isDecoded() const
{
    if (data == nullptr)
        return image.isValid();
    // A picture counts as decoded if either cache holds it, whether rendered at some size or
    // decoded whole.
    return DrawnPictures::holds (data) || SharedPictures::isDecoded (data);
}

bool LazyPicture::isSamePicture (const LazyPicture& other) const
{
    // Two byte pictures match on pointer, size and tint. Otherwise both data pointers must be null
    // and the images equal, so a byte picture never matches an image picture.
    if (data != nullptr && other.data != nullptr)
        return data == other.data && size == other.size && tint == other.tint;
    return data == other.data && image == other.image;
}
