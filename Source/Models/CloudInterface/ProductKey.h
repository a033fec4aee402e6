#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

/** Names an instrument family for the cloud service: brand, family and model words,
    lower case. A value type; any thread may use its own copy. */
struct ProductKey
{
    juce::String brand;
    juce::String family;
    juce::String model;

    bool operator== (const ProductKey& other) const noexcept
    {
        return brand == other.brand && family == other.family && model == other.model;
    }

    bool operator!= (const ProductKey& other) const noexcept { return ! operator== (other); }
};

/** The key made from its three words, as the synth model builds its own. */
ProductKey makeDeviceDescriptor (const juce::String& brand, const juce::String& family, const juce::String& model);

namespace std
{
template <>
struct hash<ProductKey>
{
    std::size_t operator() (const ProductKey& key) const noexcept
    {
        // Case-sensitive, as equality is.
        return (std::size_t) key.brand.hash() ^ (std::size_t) key.family.hash() ^ (std::size_t) key.model.hash();
    }
};
} // namespace std
