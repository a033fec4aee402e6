#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** A loopback HTTP/1.1 server standing in for the maker's cloud service in tests: the
    token exchange, the latest-firmware look-up, the firmware file and the update report,
    each with switchable faults. One request at a time, each on a fresh connection
    answered with a Content-Length body and "Connection: close"; every request is bounded
    in time, and a stalled one ends when the client hangs up or the server stops.

    Configure and inspect from any thread; the server runs on its own thread from
    start() until destruction. Listens on 127.0.0.1 only. */
class FakeCloud
{
public:
    enum class TokenMode
    {
        Correct,          // a valid challenge, then a token for the right answer
        WrongProof,       // the proof is made with another secret
        ChallengeAtTopLevel, // "proof", "proofSalt" and "salt" outside "client"
        Status,           // the status set with setTokenStatus and an empty object
        Body              // 202 with the body set with setTokenReplyBody
    };

    enum class AnswerMode
    {
        Token,        // {"token": "..."}
        Body          // the body set with setAnswerBody
    };

    /** One request as received. Header names are lower case. */
    struct Request
    {
        juce::String method;
        juce::String path; // as sent, with its query
        juce::StringPairArray headers;
        juce::String body;

        juce::String header (const juce::String& name) const { return headers[name.toLowerCase()]; }
    };

    static constexpr const char* kApiPath = "/api/v1/";
    static constexpr const char* kBinaryPath = "/files/firmware.syx";
    static constexpr const char* kResponsePath = "/api/v1/auth/tokens/respond";
    static constexpr const char* kNotifyPath = "/api/v1/firmware/notify";

    FakeCloud (juce::String clientId, juce::String clientSecretHex);
    ~FakeCloud();

    /** Starts listening on a free port of 127.0.0.1; false when that fails. */
    bool start();
    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>/api/v1/", or with another host name for the same server. */
    juce::String baseAddress (const juce::String& host = "127.0.0.1") const;
    /** The firmware file's address on this server. */
    juce::URL binaryUrl (const juce::String& host = "127.0.0.1") const;

    // ---- modes
    void setTokenMode (TokenMode mode);
    void setTokenStatus (int status);
    /** The challenge reply's body as it stands (mode Body). */
    void setTokenReplyBody (const juce::String& body);
    void setAnswerMode (AnswerMode mode);
    /** The token answer's body as it stands (mode Body). */
    void setAnswerBody (const juce::String& body);
    /** Where the challenge says the answer goes (the server's own address when empty). */
    void setResponsePath (const juce::String& absoluteUrl);
    /** The reply to every latest-firmware look-up that carries the token. */
    void setLatestReply (int status, const juce::String& body);
    /** The firmware file; with requireBearer, a request without the token gets 401;
        without sendLength, the body is sent without Content-Length. */
    void setBinary (const juce::MemoryBlock& data, bool requireBearer, bool sendLength = true);
    /** Requests whose path starts with the prefix get no reply (an empty prefix: none). */
    void setStall (const juce::String& pathPrefix);
    /** Requests for the path (any method) are answered with the status, a redirect, and a
        Location header naming the address, which may be relative. An empty address
        removes the redirect. */
    void setRedirect (const juce::String& path, int status, const juce::String& location);
    /** Replies to requests for the path (its query aside) carry these bytes, sent as they
        stand, as header lines right after the status line (the caller ends each line with
        CRLF). With holdAfterThem the reply goes no further: the connection is held as a
        stall is. Empty bytes remove them. */
    void setRawHeaderLines (const juce::String& path, const juce::MemoryBlock& lines, bool holdAfterThem);
    /** Puts the named header first in every reply's header block. With an empty name (the
        default) each reply starts one header further along than the one before, as real
        servers write headers in any order. */
    void setLeadingHeader (const juce::String& name);

    // ---- what happened
    std::vector<Request> getRequests() const;
    int countRequests (const juce::String& path) const;
    /** The token the server hands out for a right answer. */
    juce::String getIssuedToken() const { return issuedToken; }
    /** Set while a stalled request holds its connection. */
    bool isStalling() const noexcept { return stalling.load(); }
    /** How many held connections ended because the client hung up (the others end when
        the server gives up on them). */
    int countStallsEndedByTheClient() const noexcept { return stallsEndedByTheClient.load(); }

    /** The latest-firmware reply body for a release file of this content, with every field set. */
    juce::String metadataJson (const juce::MemoryBlock& data, const juce::String& version = "1.2.3") const;

private:
    struct Reply
    {
        Reply() = default;
        Reply (int replyStatus, juce::String replyBody) : status (replyStatus), body (std::move (replyBody)) {}

        int status = 200;
        juce::String body;
        juce::String location;
        juce::MemoryBlock binary;
        bool sendLength = true;
        bool stall = false;
        juce::MemoryBlock rawHeaderLines;
        bool holdAfterHeaders = false;
    };

    struct RawHeaderLines
    {
        juce::MemoryBlock lines;
        bool hold = false;
    };

    void serve();
    void handleConnection (juce::StreamingSocket& socket);
    Reply route (const Request& request);
    Reply answerTokenRequest (const Request& request);
    Reply answerChallenge (const Request& request);
    juce::StringArray orderHeaders (juce::StringArray lines);
    void holdUntilHangUp (juce::StreamingSocket& socket);
    void closeGracefully (juce::StreamingSocket& socket);

    const juce::String clientId;
    const juce::String clientSecret;
    const juce::String issuedToken;

    mutable std::mutex lock; // guards everything below that the server reads
    TokenMode tokenMode = TokenMode::Correct;
    int tokenStatus = 403;
    juce::String tokenReplyBody;
    AnswerMode answerMode = AnswerMode::Token;
    juce::String answerBody;
    juce::String responsePath;
    juce::String lastSalt;
    int latestStatus = 404;
    juce::String latestBody;
    juce::MemoryBlock binary;
    bool binaryNeedsBearer = false;
    bool binarySendsLength = true;
    juce::String stallPrefix;
    std::map<juce::String, std::pair<int, juce::String>> redirects; // path: status and Location
    juce::String leadingHeader;
    std::map<juce::String, RawHeaderLines> rawHeaderLines; // by path
    int replyCount = 0;
    std::vector<Request> requests;

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<bool> stalling { false };
    std::atomic<int> stallsEndedByTheClient { 0 };
    std::thread server;

    JUCE_DECLARE_NON_COPYABLE (FakeCloud)
};
