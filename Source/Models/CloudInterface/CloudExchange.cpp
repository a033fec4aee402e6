#include "CloudExchange.h"

#include "CloudHttpStream.h"
#include "CloudSettings.h"

#include "../Logging.h"

#include <string>

namespace
{
constexpr int kMaxRedirects = 5;
constexpr int kReadChunkBytes = 4096;

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Only these two repeat the request as it was; the others turn a POST into a GET, as
// browsers and the HTTP layer itself do.
bool keepsMethod (int status)
{
    return status == 307 || status == 308;
}

// The absolute address a Location header names; it may be relative to the address that
// answered with it.
juce::String resolveLocation (const juce::URL& base, const juce::String& location)
{
    const auto colon = location.indexOfChar (':');
    const auto firstDelimiter = location.indexOfAnyOf ("/?#");
    if (colon > 0 && (firstDelimiter < 0 || colon < firstDelimiter))
        return location;

    if (location.startsWith ("//"))
        return base.getScheme() + ":" + location;

    const auto baseText = base.toString (false);
    const auto authorityStart = baseText.indexOf ("://") + 3;
    const auto pathStart = baseText.indexOfAnyOf ("/?#", authorityStart);
    const auto origin = pathStart < 0 ? baseText : baseText.substring (0, pathStart);
    if (location.startsWithChar ('/'))
        return origin + location;

    const auto path = pathStart < 0 ? juce::String()
                                    : baseText.substring (pathStart).upToFirstOccurrenceOf ("?", false, false)
                                                                    .upToFirstOccurrenceOf ("#", false, false);
    if (location.startsWithChar ('?'))
        return origin + (path.isEmpty() ? juce::String ("/") : path) + location;

    const auto folder = path.upToLastOccurrenceOf ("/", true, false);
    return origin + (folder.isEmpty() ? juce::String ("/") : folder) + location;
}

// The address with every byte a URL cannot carry (blanks, control bytes, anything beyond
// ASCII) percent-encoded, as browsers do; every other byte stays as the server wrote it,
// so that what is encoded already is not encoded again.
juce::String withUnsafeBytesEncoded (const juce::String& address)
{
    constexpr unsigned char kLastControlOrBlank = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    const char* const hexDigits = "0123456789ABCDEF";

    std::string encoded;
    for (const auto* p = address.toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = static_cast<unsigned char> (*p);
        if (byte <= kLastControlOrBlank || byte >= kDelete)
        {
            encoded.push_back ('%');
            encoded.push_back (hexDigits[byte >> 4]);
            encoded.push_back (hexDigits[byte & 0x0F]);
        }
        else
        {
            encoded.push_back (*p);
        }
    }
    return juce::String (encoded.c_str());
}

juce::String withoutAuthorization (const juce::String& headers)
{
    auto lines = juce::StringArray::fromLines (headers);
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trimStart().startsWithIgnoreCase ("authorization:"))
            lines.remove (i);
    lines.removeEmptyStrings();
    return lines.joinIntoString ("\n");
}
} // namespace

CloudExchange::CloudExchange()
{
    noteActivity();
}

void CloudExchange::noteActivity() noexcept
{
    lastActivity.store (LinkTimings::now().time_since_epoch().count());
}

int CloudExchange::request (const juce::URL& url, const juce::String& extraHeaders, const BodySink& sink)
{
    // Redirects are followed here, not by the HTTP layer, which would follow one to any
    // address and any protocol: each address is checked before anything is sent to it.
    auto address = url;
    auto headers = extraHeaders;

    for (int redirects = 0;; ++redirects)
    {
        if (! CloudSettings::isAcceptableAddress (address))
        {
            VESK_LOG (LogError, "CloudExchange::request",
                      "Refusing a cloud address that is neither https nor on this computer");
            return kNoReply;
        }

        const bool post = ! address.getPostDataAsMemoryBlock().isEmpty();
        CloudHttpStream httpStream (address, headers, LinkTimings::cloudConnectTimeoutMs());

        {
            const std::lock_guard<std::mutex> guard (lock);
            if (cancelled)
                return kNoReply;
            stream = &httpStream;
        }
        noteActivity();

        // The stream leaves the shared pointer before it is destroyed, whatever happens.
        struct Unregister
        {
            CloudExchange& exchange;
            ~Unregister()
            {
                const std::lock_guard<std::mutex> guard (exchange.lock);
                exchange.stream = nullptr;
            }
        } unregister { *this };

        if (! httpStream.connect() || isCancelled())
            return kNoReply;
        noteActivity();

        const auto statusCode = httpStream.getStatusCode();
        const auto location = isRedirect (statusCode) ? httpStream.getResponseHeaders()["Location"].trim() : juce::String();
        if (location.isEmpty())
            return readBody (httpStream, statusCode, sink);

        if (redirects == kMaxRedirects)
            return kNoReply;

        // Requested as the server wrote it: parsing would re-encode the query, and a signed
        // link no longer matches its signature. Only what no URL may hold is encoded.
        const auto target = juce::URL::createWithoutParsing (resolveLocation (address, withUnsafeBytesEncoded (location)));
        const bool carriesBody = keepsMethod (statusCode) && post;
        const bool sameOrigin = CloudSettings::isSameOrigin (address, target);

        // What was posted to one service (an answer to its challenge, a report) is for
        // that service alone.
        if (carriesBody && ! sameOrigin)
        {
            VESK_LOG (LogError, "CloudExchange::request",
                      "Refusing to carry a request body to another origin on a %d redirect", statusCode);
            return kNoReply;
        }

        auto next = carriesBody ? target.withPOSTData (address.getPostDataAsMemoryBlock()) : target;
        // The token is the service's: it goes nowhere else.
        if (! sameOrigin)
            headers = withoutAuthorization (headers);
        address = std::move (next); // juce::URL's copy-assignment hands empty post data to memcpy as null
    }
}

int CloudExchange::readBody (CloudHttpStream& httpStream, int statusCode, const BodySink& sink)
{
    const auto total = httpStream.getTotalLength();
    juce::int64 received = 0;
    juce::HeapBlock<char> buffer (kReadChunkBytes);

    while (! httpStream.isExhausted())
    {
        const auto count = httpStream.read (buffer.get(), kReadChunkBytes);
        if (count <= 0)
            break;
        noteActivity();
        received += count;
        if (sink != nullptr && ! sink (buffer.get(), (size_t) count, total))
            return kNoReply;
    }

    if (isCancelled() || httpStream.isError() || (total >= 0 && received < total))
        return kNoReply;
    return statusCode;
}

std::optional<CloudExchange::Reply> CloudExchange::fetch (const juce::URL& url, const juce::String& extraHeaders)
{
    // The stream grows its block by half again each time it fills, so a reply near the cap
    // is not copied once for every chunk read.
    juce::MemoryOutputStream body;
    const auto status = request (url, extraHeaders, [&body] (const void* data, size_t size, juce::int64)
    {
        if (body.getDataSize() + size > kMaxReplyBytes)
            return false;
        return body.write (data, size);
    });

    if (status == kNoReply)
        return std::nullopt;
    Reply reply;
    reply.statusCode = status;
    reply.body = body.getMemoryBlock();
    return reply;
}

void CloudExchange::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (stream != nullptr)
        stream->cancel();
}

bool CloudExchange::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

void CloudExchange::cancelIfStalled (LinkTimings::Clock::time_point now)
{
    const auto last = LinkTimings::Clock::time_point (LinkTimings::Clock::duration (lastActivity.load()));
    if (now - last > std::chrono::milliseconds (LinkTimings::cloudReadTimeoutMs()))
        cancel();
}
