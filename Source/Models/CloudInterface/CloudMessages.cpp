#include "CloudMessages.h"

#include "CloudSettings.h"

#include "../OutsideText.h"

#include <juce_cryptography/juce_cryptography.h>

#include <string>

namespace
{
constexpr int kJsonDecimalPlaces = 15;

juce::String toJsonText (const juce::var& value)
{
    return juce::JSON::toString (value, false, kJsonDecimalPlaces);
}

// A non-empty text property, or nothing.
std::optional<juce::String> textProperty (const juce::var& object, const char* name)
{
    const auto value = object.getProperty (name, {});
    if (isEmptyJsonValue (value) || ! value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

juce::String textFromOutsideBytes (const void* data, std::size_t size)
{
    const auto text = utf8FromOutsideBytes (static_cast<const std::uint8_t*> (data), size);
    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

juce::String makeJsonObjectString (const juce::String& name, const juce::String& value)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (name, value);
    return toJsonText (juce::var (object.release()));
}

juce::String sha256HexOfHexText (const juce::String& hexText)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hexText);
    return juce::SHA256 (bytes.getData(), bytes.getSize()).toHexString().toLowerCase();
}

OptionalResult<TokenChallenge> parseTokenChallenge (const juce::var& reply)
{
    const auto failure = OptionalResultError { "Couldn't parse client token creation response" };

    const auto client = reply.getProperty ("client", {});
    const auto responsePath = textProperty (client, "responsePath");
    // Any host a redirected token request reaches can send this: a path longer than any
    // real address is refused before it is looked at.
    if (! responsePath || responsePath->length() > CloudSettings::kMaxAddressLength)
        return failure;

    const auto proof = textProperty (client, "proof");
    const auto proofSalt = textProperty (client, "proofSalt");
    const auto salt = textProperty (client, "salt");
    if (! proof || ! proofSalt || ! salt)
        return failure;

    // Kept as written, in one pass: juce::URL's parsing walks the query from its start for
    // every '&', and it would re-encode the query of a signed address.
    return TokenChallenge { juce::URL::createWithoutParsing (*responsePath), *proof, *proofSalt, *salt };
}

juce::String toUpperHexString (const std::uint8_t* bytes, std::size_t count)
{
    juce::String text;
    for (std::size_t i = 0; i < count; ++i)
        text << juce::String::toHexString ((int) bytes[i]).paddedLeft ('0', 2).toUpperCase();
    return text;
}

juce::String makeUpdateReportBody (const FirmwareUpdateMetadata& release,
                                   const std::uint8_t* deviceUuid, std::size_t deviceUuidSize,
                                   const VersionNumber& versionBefore,
                                   juce::Time start, juce::Time end, bool success)
{
    // Properties keep the order they were set in, which the service reads them in.
    auto device = std::make_unique<juce::DynamicObject>();
    device->setProperty ("id", toUpperHexString (deviceUuid, deviceUuidSize));
    device->setProperty ("version", versionBefore.toString());

    auto time = std::make_unique<juce::DynamicObject>();
    time->setProperty ("end", end.toISO8601 (true));
    time->setProperty ("start", start.toISO8601 (true));

    auto body = std::make_unique<juce::DynamicObject>();
    body->setProperty ("brand", release.brand);
    body->setProperty ("device", juce::var (device.release()));
    body->setProperty ("family", release.family);
    body->setProperty ("model", release.model);
    body->setProperty ("result", success ? "SUCCESS" : "ERROR");
    body->setProperty ("time", juce::var (time.release()));
    body->setProperty ("version", release.version.toString());
    return toJsonText (juce::var (body.release()));
}
