#include "CloudHttpStream.h"

#include "CloudMessages.h"

// Where JUCE itself goes through libcurl, its stream loses the first header after the
// status line, so a Location written first would never be seen: there the request is
// made with libcurl directly. The other platforms' native layers keep every header.
#if (JUCE_LINUX || JUCE_BSD) && JUCE_USE_CURL
 #define SORVANTA_CLOUD_HTTP_USES_CURL 1
 #include <curl/curl.h>
 #include <atomic>
 #include <cstring>
#else
 #define SORVANTA_CLOUD_HTTP_USES_CURL 0
#endif

#if SORVANTA_CLOUD_HTTP_USES_CURL

namespace
{
// The longest one wait for the socket lasts; a cancel wakes it at once.
constexpr int kPollIntervalMs = 100;
// A transfer slower than this many bytes a second for the connect time-out is ended, as
// JUCE's own streams do.
constexpr long kLowSpeedBytesPerSecond = 100;
constexpr int kMsPerSecond = 1000;
constexpr int kFirstFinalStatus = 200;

// The most header a reply may bring, interim replies included: far beyond what any real
// server sends, and a bound on the work a hostile one can cause before anything is read.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr int kMaxHeaderLines = 500;

bool isStatusLine (const juce::String& line)
{
    return line.startsWith ("HTTP/");
}
} // namespace

class CloudHttpStream::Pimpl
{
public:
    Pimpl (const juce::URL& url, const juce::String& extraHeaders, int connectTimeout)
        : address (url.toString (true)),
          postData (url.getPostDataAsMemoryBlock()),
          connectTimeoutMs (connectTimeout),
          multi (curl_multi_init()),
          easy (curl_easy_init())
    {
        for (const auto& line : juce::StringArray::fromLines (extraHeaders))
        {
            if (line.trim().isEmpty())
                continue;
            // On failure curl leaves the list as it was.
            if (auto* longer = curl_slist_append (headerList, line.trim().toRawUTF8()))
                headerList = longer;
            else
                setUpFailed = true;
        }
    }

    ~Pimpl()
    {
        if (added)
            curl_multi_remove_handle (multi, easy);
        if (easy != nullptr)
            curl_easy_cleanup (easy);
        if (multi != nullptr)
            curl_multi_cleanup (multi);
        curl_slist_free_all (headerList);
    }

    bool connect()
    {
        if (! setUp())
            return false;
        transferUntil ([this] { return headersComplete; });
        if (! headersComplete || cancelled)
            return false;

        long code = 0;
        if (curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
            statusCode = (int) code;
        curl_off_t length = -1;
        if (curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            totalLength = (juce::int64) length;
        return true;
    }

    int getStatusCode() const                               { return statusCode; }
    const juce::StringPairArray& getResponseHeaders() const { return headers; }
    juce::int64 getTotalLength() const                      { return totalLength; }

    int read (void* buffer, int maxBytes)
    {
        if (maxBytes <= 0 || ! added)
            return 0;
        transferUntil ([this] { return unread() > 0; });
        if (cancelled)
            return 0;

        // Read from where the last read stopped: moving the rest to the front each time
        // would cost the square of what one transfer step delivers.
        const auto count = juce::jmin ((size_t) maxBytes, unread());
        if (count > 0)
        {
            std::memcpy (buffer, static_cast<const char*> (pending.getData()) + pendingRead, count);
            pendingRead += count;
        }
        if (unread() == 0)
        {
            pending.reset();
            pendingRead = 0;
        }
        return (int) count;
    }

    bool isExhausted() const { return unread() == 0 && (finished || cancelled || ! added); }
    bool isError() const     { return cancelled || ! added || (finished && result != CURLE_OK); }

    void cancel()
    {
        cancelled = true;
        if (multi != nullptr)
            curl_multi_wakeup (multi);
    }

private:
    bool setUp()
    {
        if (multi == nullptr || easy == nullptr || setUpFailed || cancelled)
            return false;

        const auto ok = [] (CURLcode code) { return code == CURLE_OK; };
        // The same agent JUCE's own streams name, so servers see no change. curl copies
        // the strings it is given, save the POST body.
        const auto userAgent = "curl/" + juce::String (curl_version_info (CURLVERSION_NOW)->version);

        bool good = ok (curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8()))
                 && ok (curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https"))
                 && ok (curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L))
                 && ok (curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L))
                 && ok (curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()))
                 && ok (curl_easy_setopt (easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L))
                 && ok (curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &Pimpl::headerCallback))
                 && ok (curl_easy_setopt (easy, CURLOPT_HEADERDATA, this))
                 && ok (curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Pimpl::writeCallback))
                 && ok (curl_easy_setopt (easy, CURLOPT_WRITEDATA, this))
                 && ok (curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headerList));

        if (good && connectTimeoutMs > 0)
            good = ok (curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) connectTimeoutMs))
                && ok (curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond))
                && ok (curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (long) ((connectTimeoutMs + kMsPerSecond - 1) / kMsPerSecond)));

        // curl reads the body from postData, which lives as long as the transfer.
        if (good && ! postData.isEmpty())
            good = ok (curl_easy_setopt (easy, CURLOPT_POST, 1L))
                && ok (curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) postData.getSize()))
                && ok (curl_easy_setopt (easy, CURLOPT_POSTFIELDS, postData.getData()));

        added = good && curl_multi_add_handle (multi, easy) == CURLM_OK;
        return added;
    }

    size_t unread() const noexcept { return pending.getSize() - pendingRead; }

    // Moves the transfer on until the condition holds, it ends, or it is cancelled.
    template <typename Condition>
    void transferUntil (Condition satisfied)
    {
        while (! satisfied() && ! finished && ! cancelled)
        {
            int running = 0;
            if (curl_multi_perform (multi, &running) != CURLM_OK)
            {
                finished = true;
                result = CURLE_FAILED_INIT;
                return;
            }
            noteCompletion();
            if (satisfied() || finished)
                return;
            curl_multi_poll (multi, nullptr, 0, kPollIntervalMs, nullptr);
        }
    }

    void noteCompletion()
    {
        int left = 0;
        while (const auto* message = curl_multi_info_read (multi, &left))
        {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            {
                finished = true;
                result = message->data.result;
            }
        }
    }

    // curl hands over one whole line at a time, the status lines of interim replies
    // (100 Continue) and the blank line that ends each block included.
    void takeHeaderLine (const juce::String& line)
    {
        if (isStatusLine (line))
        {
            headers.clear();
            lastHeaderName.clear();
            replyStatus = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
            return;
        }

        if (line.trim().isEmpty())
        {
            headersComplete = replyStatus >= kFirstFinalStatus;
            return;
        }

        // An old-style continuation line belongs to the header before it.
        if ((line.startsWithChar (' ') || line.startsWithChar ('\t')) && lastHeaderName.isNotEmpty())
        {
            headers.set (lastHeaderName, headers[lastHeaderName] + " " + line.trim());
            return;
        }

        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        if (name.isEmpty())
            return;
        const auto previous = headers[name];
        headers.set (name, previous.isNotEmpty() ? previous + "," + value : value);
        lastHeaderName = name;
    }

    // Returning less than was given ends the transfer.
    static size_t headerCallback (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Pimpl*> (user);
        const auto bytes = size * count;
        self.headerBytes += bytes;
        ++self.headerLines;
        if (self.cancelled || self.headerBytes > kMaxHeaderBytes || self.headerLines > kMaxHeaderLines)
            return 0;
        // Header bytes are nearly always ASCII; a line that is not UTF-8 is read as Latin-1
        // rather than lost.
        self.takeHeaderLine (textFromOutsideBytes (data, bytes).trimCharactersAtEnd ("\r\n"));
        return bytes;
    }

    static size_t writeCallback (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Pimpl*> (user);
        const auto bytes = size * count;
        if (self.cancelled)
            return 0;
        self.pending.append (data, bytes);
        return bytes;
    }

    const juce::String address;
    const juce::MemoryBlock postData;
    const int connectTimeoutMs;

    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    bool setUpFailed = false;
    bool added = false;

    // Worker thread only.
    juce::StringPairArray headers;
    juce::String lastHeaderName;
    int replyStatus = 0;
    size_t headerBytes = 0;
    int headerLines = 0;
    bool headersComplete = false;
    int statusCode = 0;
    juce::int64 totalLength = -1;
    juce::MemoryBlock pending; // body bytes received, read up to pendingRead
    size_t pendingRead = 0;
    bool finished = false;
    CURLcode result = CURLE_OK;

    std::atomic<bool> cancelled { false };
};

#else

// JUCE's own stream, with redirects left to the caller.
class CloudHttpStream::Pimpl
{
public:
    Pimpl (const juce::URL& url, const juce::String& extraHeaders, int connectTimeoutMs)
        : stream (url, false) // POST data goes as it is; URL parameters stay in the address
    {
        stream.withExtraHeaders (extraHeaders)
            .withConnectionTimeout (connectTimeoutMs)
            .withNumRedirectsToFollow (0);
    }

    bool connect()
    {
        if (! stream.connect (nullptr))
            return false;
        headers = stream.getResponseHeaders();
        return true;
    }

    int getStatusCode() const                               { return stream.getStatusCode(); }
    const juce::StringPairArray& getResponseHeaders() const { return headers; }
    juce::int64 getTotalLength() const                      { return stream.getTotalLength(); }
    int read (void* buffer, int maxBytes)                   { return stream.read (buffer, maxBytes); }
    bool isExhausted() const                                { return stream.isExhausted(); }
    bool isError() const                                    { return stream.isError(); }
    void cancel()                                           { stream.cancel(); }

private:
    mutable juce::WebInputStream stream; // its getters are not const
    juce::StringPairArray headers;
};

#endif

CloudHttpStream::CloudHttpStream (const juce::URL& url, const juce::String& extraHeaders, int connectTimeoutMs)
    : pimpl (std::make_unique<Pimpl> (url, extraHeaders, connectTimeoutMs))
{
}

CloudHttpStream::~CloudHttpStream() = default;

bool CloudHttpStream::connect()                                    { return pimpl->connect(); }
int CloudHttpStream::getStatusCode() const                         { return pimpl->getStatusCode(); }
const juce::StringPairArray& CloudHttpStream::getResponseHeaders() const { return pimpl->getResponseHeaders(); }
juce::int64 CloudHttpStream::getTotalLength() const                { return pimpl->getTotalLength(); }
int CloudHttpStream::read (void* buffer, int maxBytes)             { return pimpl->read (buffer, maxBytes); }
bool CloudHttpStream::isExhausted() const                          { return pimpl->isExhausted(); }
bool CloudHttpStream::isError() const                              { return pimpl->isError(); }
void CloudHttpStream::cancel()                                     { pimpl->cancel(); }
