#pragma once

#include "FirmwareUpdateMetadata.h"

#include "../OptionalResult.h"
#include "../VersionNumber.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The bodies and small computations of the requests to the cloud service. Pure
// functions; any thread.

/** The bytes as text: UTF-8 where they are valid UTF-8, else every byte as one Latin-1
    character. Whatever arrives from outside becomes text that reads as it is stored, in
    one pass over the bytes. */
juce::String textFromOutsideBytes (const void* data, std::size_t size);

/** The parsed answer to the first token request. */
struct TokenChallenge
{
    juce::URL responsePath; // absolute, as the service wrote it: where the answer to the challenge goes
    juce::String proof;
    juce::String proofSalt;
    juce::String salt;
};

/** The JSON text (several-line form) of an object with one text property. */
juce::String makeJsonObjectString (const juce::String& name, const juce::String& value);

/** The SHA-256 digest, as 64 lower-case hexadecimal digits, of the bytes that the
    hexadecimal text spells. */
juce::String sha256HexOfHexText (const juce::String& hexText);

/** The challenge in a reply: "responsePath", "proof", "proofSalt" and "salt" inside
    "client", each a non-empty text, the path no longer than CloudSettings::kMaxAddressLength
    and kept as written; else "Couldn't parse client token creation response". */
OptionalResult<TokenChallenge> parseTokenChallenge (const juce::var& reply);

/** Each byte as two upper-case hexadecimal digits, no separators. */
juce::String toUpperHexString (const std::uint8_t* bytes, std::size_t count);

/** The body of the update report: "brand", "device" ("id", "version"), "family", "model",
    "result", "time" ("end", "start"), "version", in this order, in the several-line form. */
juce::String makeUpdateReportBody (const FirmwareUpdateMetadata& release,
                                   const std::uint8_t* deviceUuid, std::size_t deviceUuidSize,
                                   const VersionNumber& versionBefore,
                                   juce::Time start, juce::Time end, bool success);
