#pragma once

#include "../../LinkTimings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class CloudHttpStream;

/** The HTTP requests of one piece of cloud work (a token exchange, a look-up, a report,
    a download), made one after another on a worker thread, and cancellable from any
    other thread: the owner cancels them when they stall and when it goes away.

    request and fetch run on one worker thread at a time; cancel and cancelIfStalled on
    any thread. Once cancelled, the exchange stays cancelled: every later request fails
    at once. */
class CloudExchange
{
public:
    /** Receives the reply body in pieces, with the announced total (-1 when unknown);
        returns false to stop reading. */
    using BodySink = std::function<bool (const void* data, size_t size, juce::int64 totalLength)>;

    /** A whole reply. */
    struct Reply
    {
        int statusCode = 0;
        juce::MemoryBlock body;
    };

    /** The most a fetched reply may hold; a longer one fails. */
    static constexpr size_t kMaxReplyBytes = 1 << 20;

    CloudExchange();

    /** What request gives when no reply came. */
    static constexpr int kNoReply = -1;

    /** Opens the URL (POST when it carries POST data, else GET) with the extra headers
        and the connect time-out of LinkTimings, follows at most 5 redirects, and hands
        the body to the sink. The status code, or kNoReply when no reply came: nothing
        could be opened, an address was refused, the exchange was cancelled, or the body
        broke off. Blocking.

        Every address, the first and each one redirected to, must pass
        CloudSettings::isAcceptableAddress; one that does not ends the request before
        anything is sent to it. A redirect to another scheme, host or port drops the
        Authorization header. A redirected POST becomes a GET except on 307 and 308, which
        are refused when they lead to another scheme, host or port: a body never leaves
        its origin. A Location is requested as the server wrote it, save the bytes no URL may
        hold (blanks, control bytes, bytes beyond ASCII), which are percent-encoded. */
    int request (const juce::URL& url, const juce::String& extraHeaders, const BodySink& sink);

    /** request with the whole body kept. */
    std::optional<Reply> fetch (const juce::URL& url, const juce::String& extraHeaders);

    /** Ends the request in progress and every later one. */
    void cancel();
    bool isCancelled() const;

    /** Cancels when nothing has been received for the read time-out of LinkTimings. */
    void cancelIfStalled (LinkTimings::Clock::time_point now);

private:
    void noteActivity() noexcept;
    int readBody (CloudHttpStream& httpStream, int statusCode, const BodySink& sink);

    mutable std::mutex lock;
    CloudHttpStream* stream = nullptr; // the open stream, guarded by lock
    bool cancelled = false;                 // guarded by lock
    std::atomic<LinkTimings::Clock::rep> lastActivity { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudExchange)
};
