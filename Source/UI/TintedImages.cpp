#include "TintedImages.h"

#include "ResizableImage.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace
{
// Every (data, size, colour) triple gets a serial number of its own; JUCE's cache is asked
// with that number. A key mixed from the pointer and the colour could name another picture
// (two nearby addresses and two colours that differ in the same bits give the same key).
// The tag in the top bits keeps the numbers away from the data addresses that
// juce::ImageCache::getFromMemory uses as its own keys.
constexpr juce::int64 tintedKeyTag = juce::int64 (0x5e17) << 48;

using TintKey = std::tuple<std::uintptr_t, int, juce::uint32>;

juce::int64 cacheKeyFor (const void* data, int size, juce::Colour colour)
{
    static std::map<TintKey, juce::int64> serials;
    const TintKey key { reinterpret_cast<std::uintptr_t> (data), size, colour.getARGB() };
    auto found = serials.find (key);
    if (found == serials.end())
        found = serials.emplace (key, tintedKeyTag | juce::int64 (serials.size() + 1)).first;
    return found->second;
}

juce::uint8 scaled (juce::uint8 value, float factor)
{
    return static_cast<juce::uint8> (static_cast<float> (value) * factor);
}
} // namespace

juce::Image tintImage (const juce::Image& source, juce::Colour colour)
{
    if (! source.isValid())
        return {};

    auto tinted = source.convertedToFormat (juce::Image::ARGB).createCopy();
    const float fb = colour.getBlue() / 255.0f, fg = colour.getGreen() / 255.0f;
    const float fr = colour.getRed() / 255.0f, fa = colour.getAlpha() / 255.0f;

    juce::Image::BitmapData pixels (tinted, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            auto* p = pixels.getPixelPointer (x, y);   // stored as blue, green, red, alpha
            const auto alpha = scaled (p[3], fa);
            // A translucent tint must not leave a colour byte above its alpha: such a
            // premultiplied pixel is not a colour and blends as a bright fringe.
            p[0] = juce::jmin (scaled (p[0], fb), alpha);
            p[1] = juce::jmin (scaled (p[1], fg), alpha);
            p[2] = juce::jmin (scaled (p[2], fr), alpha);
            p[3] = alpha;
        }
    }
    return tinted;
}

juce::Image loadTintedImage (const void* data, int size, juce::Colour colour)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto key = cacheKeyFor (data, size, colour);
    auto cached = juce::ImageCache::getFromHashCode (key);
    if (cached.isValid())
        return cached;

    auto tinted = tintImage (decodePicture (data, size), colour);
    if (tinted.isValid())
        juce::ImageCache::addImageToCache (tinted, key);
    return tinted;
}
