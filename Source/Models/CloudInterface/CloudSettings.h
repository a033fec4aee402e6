#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Where the cloud service is and how the client proves who it is: the base address and
    the client credentials. They are never compiled in: they come from a settings file in
    the user application-data folder that only its owner may read, and each may be
    overridden by an environment variable. The secret is never logged or shown.
    A value type; any thread may use its own copy. */
struct CloudSettings
{
    juce::URL baseAddress;
    juce::String clientId;
    juce::String clientSecret; // hexadecimal text

    /** A usable base address (see isAcceptableAddress), an identifier and a secret of
        hexadecimal digits. */
    bool isConfigured() const;

    /** The longest address taken from outside: the base address from the file or the
        environment, and the response path of a token challenge. Real ones have a few dozen
        characters, signed ones a few hundred; a longer one is refused before it is parsed,
        since parsing a query costs time that grows with the square of its parameters. */
    static constexpr int kMaxAddressLength = 2048;

    /** "CloudSettings.json" in the application's folder of the user application-data folder. */
    static juce::File defaultFile();

    /** The settings from the default file and the environment
        (SORVANTA_CLOUD_BASE_ADDRESS, SORVANTA_CLOUD_CLIENT_ID, SORVANTA_CLOUD_CLIENT_SECRET). */
    static CloudSettings load();

    /** The settings from the file (keys "baseAddress", "clientId", "clientSecret"),
        each replaced by the environment's value when that is set and not empty. A file
        that others than its owner may read or write is ignored (and logged); a base address
        longer than kMaxAddressLength is dropped (and logged), leaving none. */
    static CloudSettings load (const juce::File& file, const std::function<juce::String (const char* name)>& environment);

    /** https, or plain http to a loopback host (127.0.0.1, ::1, localhost). */
    static bool isAcceptableAddress (const juce::URL& url);

    /** Whether the URL is on the same scheme, host and port as the base address. */
    bool isOnServiceHost (const juce::URL& url) const;

    /** Whether the two URLs have the same scheme, host and port (false when either has
        no usable host). */
    static bool isSameOrigin (const juce::URL& a, const juce::URL& b);
};
