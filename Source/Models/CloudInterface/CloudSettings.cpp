/*
 * Loads the cloud service's base address and client credentials, and judges addresses against
 * them. load reads a JSON settings file only when its owner alone may use it, then lets each
 * non-empty environment variable override the file's value; a base address longer than
 * kMaxAddressLength is dropped with a log entry. isConfigured wants an acceptable address, a
 * client id and a secret of whole hexadecimal bytes. The address checks split a URL's authority
 * into host and port by hand, refusing user information, and origins match on scheme, host and
 * port together.
 */
#include "CloudSettings.h"

#include "../Logging.h"
#include "../OutsideJson.h"

#include <cstdlib>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
const char* const kFolderName = "SORVANTA12";
const char* const kFileName = "CloudSettings.json";

const char* const kBaseAddressKey = "baseAddress";
const char* const kClientIdKey = "clientId";
const char* const kClientSecretKey = "clientSecret";

const char* const kBaseAddressVariable = "SORVANTA_CLOUD_BASE_ADDRESS";
const char* const kClientIdVariable = "SORVANTA_CLOUD_CLIENT_ID";
const char* const kClientSecretVariable = "SORVANTA_CLOUD_CLIENT_SECRET";

// The secret may be read by its owner only; anything more open means someone else
// could have read or replaced it.
bool isPrivateToOwner (const juce::File& file)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (file);
    return true; // the user's application-data folder is private by its access list
#else
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    // The file must belong to the current user and give group and others no permission bits at
    // all: mode 0600 passes, 0640 fails. A failed stat counts as not private.
    return info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
#endif
}

// The host and port of a URL's authority ("host", "host:port", "[::1]:port"). An
// authority with user information is refused: it can make an address read as one host
// while it goes to another.
struct Authority
{
    juce::String host;
    juce::String port;
};

Authority authorityOf (const juce::URL& url)
{
    const auto text = url.toString (false);
    const auto schemeEnd = text.indexOf ("://");
    if (schemeEnd <= 0)
        return {};

    const auto rest = text.substring (schemeEnd + 3);
    auto authority = rest.substring (0, rest.indexOfAnyOf ("/?#") >= 0 ? rest.indexOfAnyOf ("/?#") : rest.length());
    if (authority.containsChar ('@'))
        return {};

    Authority result;
    // For a bracketed host the colon is looked for only from the closing bracket on, so the colons
    // inside "[::1]" are not taken for the port separator: "[::1]:80" gives host "[::1]" and port
    // "80".
    const auto portSeparator = authority.startsWithChar ('[') ? authority.indexOf (authority.indexOfChar (']'), ":")
                                                              : authority.indexOfChar (':');
    result.host = (portSeparator >= 0 ? authority.substring (0, portSeparator) : authority).toLowerCase();
    result.port = portSeparator >= 0 ? authority.substring (portSeparator + 1)
                                     : (url.getScheme() == "https" ? juce::String ("443") : juce::String ("80"));
    // An empty or non-numeric port yields an empty host, which both isAcceptableAddress and
    // isSameOrigin treat as a refusal.
    if (! result.port.containsOnly ("0123456789") || result.port.isEmpty())
        return {};
    return result;
}

bool isLoopbackHost (const juce::String& host)
{
    // The host arrives lower-cased; only these three spellings count as loopback.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The base address as a URL, or none when it is too long to be a real one: it is parsed
// on the message thread at start-up.
juce::URL baseAddressFrom (const juce::String& text, const char* source)
{
    if (text.length() <= CloudSettings::kMaxAddressLength)
        return juce::URL (text);
    VESK_LOG (LogError, "CloudSettings::load", "Ignoring the cloud base address from %s: it is longer than %d characters",
              source, CloudSettings::kMaxAddressLength);
    return {};
}
} // namespace

bool CloudSettings::isConfigured() const
{
    // The secret must spell whole bytes in hexadecimal, so an odd count of digits, such as "abc",
    // is refused.
    return isAcceptableAddress (baseAddress)
        && clientId.isNotEmpty()
        && clientSecret.isNotEmpty()
        && clientSecret.length() % 2 == 0
        && clientSecret.containsOnly ("0123456789abcdefABCDEF");
}

juce::File CloudSettings::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (kFolderName)
        .getChildFile (kFileName);
}

CloudSettings CloudSettings::load()
{
    return load (defaultFile(), [] (const char* name) { return juce::String (std::getenv (name)); });
}

CloudSettings CloudSettings::load (const juce::File& file, const std::function<juce::String (const char*)>& environment)
{
    CloudSettings settings;

    if (file.existsAsFile())
    {
        if (! isPrivateToOwner (file))
        {
            VESK_LOG (LogError, "CloudSettings::load", "Ignoring cloud settings file %s: others may read it",
                      file.getFullPathName().toRawUTF8());
        }
        else
        {
            const auto read = readJsonFile (file);
            if (! read)
                VESK_LOG (LogError, "CloudSettings::load", "Ignoring cloud settings file %s: %s",
                          file.getFullPathName().toRawUTF8(), read.getError().toRawUTF8());
            // A file that can't be read or parsed leaves an empty var, so all three values come
            // out empty and only the environment can still supply them.
            const auto parsed = read ? read.getValue() : juce::var();
            settings.baseAddress = baseAddressFrom (parsed.getProperty (kBaseAddressKey, {}).toString(), "the settings file");
            settings.clientId = parsed.getProperty (kClientIdKey, {}).toString();
            settings.clientSecret = parsed.getProperty (kClientSecretKey, {}).toString();
        }
    }

    // Each variable overrides its own value separately; an empty variable keeps the file's value,
    // and a null environment function leaves the file alone deciding.
    if (environment != nullptr)
    {
        if (const auto value = environment (kBaseAddressVariable); value.isNotEmpty())
            settings.baseAddress = baseAddressFrom (value, kBaseAddressVariable);
        if (const auto value = environment (kClientIdVariable); value.isNotEmpty())
            settings.clientId = value;
        if (const auto value = environment (kClientSecretVariable); value.isNotEmpty())
            settings.clientSecret = value;
    }

    return settings;
}

bool CloudSettings::isAcceptableAddress (const juce::URL& url)
{
    const auto scheme = url.getScheme();
    const auto authority = authorityOf (url);
    if (authority.host.isEmpty())
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && isLoopbackHost (authority.host);
}

bool CloudSettings::isOnServiceHost (const juce::URL& url) const
{
    return isSameOrigin (baseAddress, url);
}

bool CloudSettings::isSameOrigin (const juce::URL& a, const juce::URL& b)
{
    const auto first = authorityOf (a);
    const auto second = authorityOf (b);
    // An empty first host never matches, even when both addresses fail to parse alike.
    return first.host.isNotEmpty()
        && a.getScheme() == b.getScheme()
        && second.host == first.host
        && second.port == first.port;
}
