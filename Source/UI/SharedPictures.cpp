#include "SharedPictures.h"

#include "DrawnPictures.h"
#include "PictureDecoding.h"

#include <BinaryData.h>

#include <cstring>
#include <map>
#include <condition_variable>
#include <mutex>
#include <algorithm>
#include <functional>
#include <vector>

namespace
{
/** The addresses of the compiled-in resources: only their bytes live as long as the program. */
bool isCompiledIn (const void* data)
{
    static const std::vector<const void*> addresses = [] {
        std::vector<const void*> all;
        all.reserve ((std::size_t) BinaryData::namedResourceListSize);
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            int size = 0;
            if (const auto* bytes = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
                all.push_back (bytes);
        }
        std::sort (all.begin(), all.end(), std::less<const void*>());
        return all;
    }();
    return std::binary_search (addresses.begin(), addresses.end(), data, std::less<const void*>());
}

juce::int64 imageCacheKey (const void* data)
{
    return static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (data));
}

juce::Image decode (const void* data, int size)
{
    return PictureDecoding::decode (data, static_cast<std::size_t> (size));
}

std::uint32_t bigEndian32 (const juce::uint8* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
}
} // namespace

juce::Image SharedPictures::get (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    if (! isCompiledIn (data))
        return decode (data, size);

    // As juce::ImageCache::getFromMemory, under its key, decoded without a second copy. A
    // picture another thread is decoding is waited for, so it is decoded once; any other is
    // decoded at once, beside whatever that thread decodes (the window's reading ahead).
    static std::mutex lock;
    static std::condition_variable decoded;
    static std::vector<const void*> underWay;
    std::unique_lock<std::mutex> held (lock);
    for (;;)
    {
        if (auto image = juce::ImageCache::getFromHashCode (imageCacheKey (data)); image.isValid())
            return image;
        if (std::find (underWay.begin(), underWay.end(), data) == underWay.end())
            break;
        decoded.wait (held);
    }
    underWay.push_back (data);
    held.unlock();

    auto image = decode (data, size);

    held.lock();
    if (image.isValid())
        juce::ImageCache::addImageToCache (image, imageCacheKey (data));
    underWay.erase (std::find (underWay.begin(), underWay.end(), data));
    decoded.notify_all();
    return image;
}

namespace
{
juce::Point<int> readDimensions (const void* data, int size)
{
    // PNG: the 8-byte signature, then the IHDR chunk (length, type, width, height).
    static constexpr juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (size >= 24 && std::memcmp (bytes, signature, sizeof (signature)) == 0 && std::memcmp (bytes + 12, "IHDR", 4) == 0)
    {
        const auto w = bigEndian32 (bytes + 16), h = bigEndian32 (bytes + 20);
        if (w > 0 && h > 0 && w <= 0x7fffffff && h <= 0x7fffffff)
            return { static_cast<int> (w), static_cast<int> (h) };
    }

    const auto image = SharedPictures::get (data, size);
    return { image.getWidth(), image.getHeight() };
}
} // namespace

juce::Point<int> SharedPictures::dimensionsOf (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    if (! isCompiledIn (data))
        return readDimensions (data, size);

    // A compiled-in picture's header is read once. Layout and paint ask for the size over
    // and over; each read of the program's picture bytes would bring their pages back into
    // memory after DrawnPictures handed them back.
    static std::mutex lock;
    static std::map<const void*, juce::Point<int>> known;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto found = known.find (data); found != known.end())
            return found->second;
    }
    const auto read = readDimensions (data, size);
    const std::lock_guard<std::mutex> guard (lock);
    known.emplace (data, read);
    return read;
}

bool SharedPictures::isDecoded (const void* data)
{
    return isCompiledIn (data)
        && (juce::ImageCache::getFromHashCode (imageCacheKey (data)).isValid() || DrawnPictures::holds (data));
}

void SharedPictures::forgetUnused()
{
    juce::ImageCache::releaseUnusedImages();
}
