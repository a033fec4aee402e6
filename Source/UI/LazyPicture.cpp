#include "LazyPicture.h"

#include "SharedPictures.h"

LazyPicture::LazyPicture (const void* dataToUse, int sizeToUse) noexcept
    : data (dataToUse), size (sizeToUse), decoded (dataToUse == nullptr || sizeToUse <= 0)
{
}

LazyPicture::LazyPicture (const juce::Image& imageToUse) : image (imageToUse)
{
}

const juce::Image& LazyPicture::get() const
{
    if (! decoded)
    {
        image = SharedPictures::get (data, size);
        decoded = true;
    }
    return image;
}

juce::Point<int> LazyPicture::dimensions() const
{
    if (decoded)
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

bool LazyPicture::isSamePicture (const LazyPicture& other) const
{
    if (data != nullptr && other.data != nullptr)
        return data == other.data && size == other.size;
    return get() == other.get();
}
