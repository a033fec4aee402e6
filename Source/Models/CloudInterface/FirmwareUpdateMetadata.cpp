#include "FirmwareUpdateMetadata.h"

#include <cmath>
#include <optional>

namespace
{
// The reply's keys, checked in this order.
const char* const kMetadataKeys[] = { "brand", "family", "model", "version", "updatedAt",
                                      "createdAt", "binary", "md5", "bytes", "notes" };

// A whole number of bytes a release may announce, or nothing: a size that wrapped or was
// cut to fit a narrower type could pass as a small release.
std::optional<juce::int64> firmwareFileSize (const juce::var& value)
{
    constexpr auto largest = FirmwareUpdateMetadata::kMaxBytes;
    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);
        // Compared as a double before any conversion: one out of range is undefined.
        if (number >= 1.0 && number <= (double) largest && std::floor (number) == number)
            return static_cast<juce::int64> (number);
        return std::nullopt;
    }
    if (value.isInt() || value.isInt64())
        if (const auto size = static_cast<juce::int64> (value); size >= 1 && size <= largest)
            return size;
    return std::nullopt;
}
} // namespace

FirmwareUpdateMetadata& FirmwareUpdateMetadata::operator= (const FirmwareUpdateMetadata& other)
{
    if (this != &other)
    {
        auto copy = other;
        *this = std::move (copy);
    }
    return *this;
}

bool FirmwareUpdateMetadata::operator== (const FirmwareUpdateMetadata& other) const
{
    return brand == other.brand
        && family == other.family
        && model == other.model
        && version == other.version
        && updatedAt == other.updatedAt
        && createdAt == other.createdAt
        && binary.toString (true) == other.binary.toString (true) // juce::URL's == hands empty post data to memcmp as null
        && md5 == other.md5
        && bytes == other.bytes
        && notes == other.notes;
}

bool isEmptyJsonValue (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return true;
    if (value.isString())
        return value.toString().isEmpty();
    if (value.isBool())
        return ! static_cast<bool> (value);
    if (value.isInt() || value.isInt64() || value.isDouble())
        return static_cast<double> (value) == 0.0;
    return false;
}

OptionalResult<FirmwareUpdateMetadata> parseFirmwareUpdateMetadata (const juce::var& reply)
{
    for (const auto* key : kMetadataKeys)
        if (isEmptyJsonValue (reply.getProperty (key, {})))
            return OptionalResultError { "Couldn't parse firmware update metadata" };

    const auto size = firmwareFileSize (reply.getProperty ("bytes", {}));
    if (! size)
        return OptionalResultError { "Couldn't parse firmware update metadata" };

    const auto text = [&reply] (const char* key) { return reply.getProperty (key, {}).toString(); };

    FirmwareUpdateMetadata release;
    release.brand = text ("brand");
    release.family = text ("family");
    release.model = text ("model");
    release.version = VersionNumber (text ("version"));
    release.updatedAt = text ("updatedAt");
    release.createdAt = text ("createdAt");
    // Kept as the service wrote it: parsing would re-encode the query of a signed link.
    release.binary = juce::URL::createWithoutParsing (text ("binary"));
    release.md5 = text ("md5");
    release.bytes = *size;
    release.notes = text ("notes");
    return release;
}
