#include "CloudExchange.h"

namespace
{
constexpr int kMaxRedirects = 5;
constexpr int kReadChunkBytes = 4096;
} // namespace

CloudExchange::CloudExchange()
{
    noteActivity();
}

void CloudExchange::noteActivity() noexcept
{
    lastActivity.store (LinkTimings::now().time_since_epoch().count());
}

std::optional<int> CloudExchange::request (const juce::URL& url, const juce::String& extraHeaders, const BodySink& sink)
{
    const bool post = ! url.getPostData().isEmpty();
    juce::WebInputStream webStream (url, post);
    webStream.withExtraHeaders (extraHeaders)
        .withConnectionTimeout (LinkTimings::cloudConnectTimeoutMs())
        .withNumRedirectsToFollow (kMaxRedirects);

    {
        const std::lock_guard<std::mutex> guard (lock);
        if (cancelled)
            return std::nullopt;
        stream = &webStream;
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

    if (! webStream.connect (nullptr) || isCancelled())
        return std::nullopt;

    noteActivity();
    const auto statusCode = webStream.getStatusCode();
    const auto total = webStream.getTotalLength();
    juce::int64 received = 0;
    juce::HeapBlock<char> buffer (kReadChunkBytes);

    while (! webStream.isExhausted())
    {
        const auto count = webStream.read (buffer.get(), kReadChunkBytes);
        if (count <= 0)
            break;
        noteActivity();
        received += count;
        if (sink != nullptr && ! sink (buffer.get(), (size_t) count, total))
            return std::nullopt;
    }

    if (isCancelled() || webStream.isError() || (total >= 0 && received < total))
        return std::nullopt;
    return statusCode;
}

std::optional<CloudExchange::Reply> CloudExchange::fetch (const juce::URL& url, const juce::String& extraHeaders)
{
    Reply reply;
    const auto status = request (url, extraHeaders, [&reply] (const void* data, size_t size, juce::int64)
    {
        if (reply.body.getSize() + size > kMaxReplyBytes)
            return false;
        reply.body.append (data, size);
        return true;
    });

    if (! status)
        return std::nullopt;
    reply.statusCode = *status;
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
