#pragma once

#include "../OptionalResult.h"
#include "../VersionNumber.h"

#include <juce_core/juce_core.h>

/** One firmware release as the cloud service describes it. A value type; any thread may
    use its own copy. */
struct FirmwareUpdateMetadata
{
    FirmwareUpdateMetadata() = default;
    FirmwareUpdateMetadata (const FirmwareUpdateMetadata&) = default;
    FirmwareUpdateMetadata (FirmwareUpdateMetadata&&) noexcept = default;
    FirmwareUpdateMetadata& operator= (FirmwareUpdateMetadata&&) noexcept = default;
    /** Copies through a temporary: juce::URL's own copy-assignment hands empty post
        data to memcpy as a null pointer. */
    FirmwareUpdateMetadata& operator= (const FirmwareUpdateMetadata& other);

    juce::String brand;
    juce::String family;
    juce::String model;
    VersionNumber version;
    juce::String updatedAt;
    juce::String createdAt;
    juce::URL binary;
    juce::String md5;
    juce::int64 bytes = 0;
    juce::String notes;

    /** The largest firmware file a release may announce: the files of this instrument
        family are a few MB, and this leaves ample room. It bounds what a download may
        write to the disk and what the updater holds in memory. */
    static constexpr juce::int64 kMaxBytes = 64 * 1024 * 1024;

    /** Whether `bytes` is a size a release may announce: from 1 to kMaxBytes. */
    bool hasAcceptableSize() const noexcept { return bytes >= 1 && bytes <= kMaxBytes; }

    /** All ten fields equal (texts exactly). */
    bool operator== (const FirmwareUpdateMetadata& other) const;
    bool operator!= (const FirmwareUpdateMetadata& other) const { return ! operator== (other); }
};

/** Whether a JSON value counts as missing: void, null, an empty text, a number equal to
    0 or false. */
bool isEmptyJsonValue (const juce::var& value);

/** The release described by a parsed reply, or "Couldn't parse firmware update metadata"
    at the first of the ten keys that is missing, or when "bytes" is not a whole number
    from 1 to FirmwareUpdateMetadata::kMaxBytes. Any thread. */
OptionalResult<FirmwareUpdateMetadata> parseFirmwareUpdateMetadata (const juce::var& reply);
