/*
 * A loopback HTTP server thread for tests: start() binds a free port and runs serve(), which takes
 * one connection at a time and passes it to handleConnection. That method reads one request,
 * records it, asks route() for a Reply, overlays any raw header lines, and writes the head and
 * body before closeGracefully or holdUntilHangUp closes the socket. route() and the two token
 * handlers read the settings that the setters change under the same mutex, so tests can
 * reconfigure the server between requests from any thread. Every wait polls in kPollMs steps and
 * checks stopping, so destruction ends any request in progress within one poll.
 */
#include "FakeCloud.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cerrno>
#include <chrono>

#if JUCE_WINDOWS
 #include <winsock2.h>
#else
 #include <sys/socket.h>
#endif

namespace
{
// Each wait below polls in steps this long, which also bounds how late a loop notices stopping.
constexpr int kPollMs = 20;
constexpr int kRequestTimeLimitMs = 5000; // reading one request
constexpr int kStallLimitMs = 20000;      // the longest a stalled request is held
// A header block that grows past this without its blank line ends the connection without a reply.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// A Content-Length above this ends the connection without a reply.
constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;
constexpr int kSaltBytes = 16;

using SteadyClock = std::chrono::steady_clock;

// Decodes the hex to bytes and hashes those bytes, not the characters: "ab" + "cd" hashes the two
// bytes 0xab 0xcd.
juce::String sha256OfHex (const juce::String& hex)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    return juce::SHA256 (bytes.getData(), bytes.getSize()).toHexString();
}

// Sixteen random bytes as 32 hex digits with no separators, used for salts and the issued token.
juce::String randomHex()
{
    juce::MemoryBlock bytes ((size_t) kSaltBytes);
    juce::Random::getSystemRandom().fillBitsRandomly (bytes.getData(), bytes.getSize());
    return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
}

// Any status without an entry still gets a well-formed status line with the word "Status".
juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}

// Reading leaves JUCE's socket non-blocking, so a write may take only part of the data
// or none while the client's window is full: wait until it drains, within the limit.
bool writeAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    // One deadline covers the whole write, not each partial send.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds (kRequestTimeLimitMs);
    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;
    while (done < size)
    {
        // A client that hangs up mid-reply (one refusing what it is sent) must not end the
        // process with SIGPIPE.
       #if JUCE_WINDOWS
        const auto written = socket.write (bytes + done, (int) (size - done));
       #else
        // Only a real error ends the write early; EAGAIN, EWOULDBLOCK and EINTR fall through to
        // the wait below.
        const auto written = ::send (socket.getRawSocketHandle(), bytes + done, size - done, MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
       #endif
        if (written > 0)
        {
            done += (size_t) written;
            continue;
        }
        // Gives up once the deadline has passed or the socket reports an error while waiting to
        // become writable.
        if (SteadyClock::now() > deadline || socket.waitUntilReady (false, kPollMs) < 0)
            return false;
    }
    return true;
}

// The var takes over the released object, so the unique_ptr only guards against a throw while the
// properties are set.
juce::var objectOf (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto object = std::make_unique<juce::DynamicObject>();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return juce::var (object.release());
}
} // namespace

// The token is random for each instance, so a token from another server never passes the bearer
// check.
FakeCloud::FakeCloud (juce::String id, juce::String secretHex)
    : clientId (std::move (id)),
      clientSecret (std::move (secretHex)),
      issuedToken ("token-" + randomHex())
{
}

FakeCloud::~FakeCloud()
{
    // Set before the join so serve() and any request in progress leave their loops within one
    // poll; the listener is closed only after the thread that uses it has finished.
    stopping = true;
    if (server.joinable())
        server.join();
    listener.close();
}

bool FakeCloud::start()
{
    // Port 0 lets the system pick a free port, which getBoundPort then reports.
    if (! listener.createListener (0, "127.0.0.1"))
        return false;
    port = listener.getBoundPort();
    server = std::thread ([this] { serve(); });
    return port > 0;
}

juce::String FakeCloud::baseAddress (const juce::String& host) const
{
    return "http://" + host + ":" + juce::String (port) + kApiPath;
}

juce::URL FakeCloud::binaryUrl (const juce::String& host) const
{
    return juce::URL ("http://" + host + ":" + juce::String (port) + kBinaryPath);
}

void FakeCloud::setTokenMode (TokenMode mode)            { const std::lock_guard<std::mutex> g (lock); tokenMode = mode; }
void FakeCloud::setTokenStatus (int status)              { const std::lock_guard<std::mutex> g (lock); tokenMode = TokenMode::Status; tokenStatus = status; }
void FakeCloud::setTokenReplyBody (const juce::String& b) { const std::lock_guard<std::mutex> g (lock); tokenMode = TokenMode::Body; tokenReplyBody = b; }
void FakeCloud::setAnswerMode (AnswerMode mode)          { const std::lock_guard<std::mutex> g (lock); answerMode = mode; }
void FakeCloud::setAnswerBody (const juce::String& b)    { const std::lock_guard<std::mutex> g (lock); answerMode = AnswerMode::Body; answerBody = b; }
void FakeCloud::setResponsePath (const juce::String& u)  { const std::lock_guard<std::mutex> g (lock); responsePath = u; }
void FakeCloud::setStall (const juce::String& prefix)    { const std::lock_guard<std::mutex> g (lock); stallPrefix = prefix; }

void FakeCloud::setRedirect (const juce::String& path, int status, const juce::String& location)
{
    const std::lock_guard<std::mutex> g (lock);
    if (location.isEmpty())
        redirects.erase (path);
    else
        redirects[path] = { status, location };
}

void FakeCloud::setRawHeaderLines (const juce::String& path, const juce::MemoryBlock& lines, bool holdAfterThem)
{
    const std::lock_guard<std::mutex> g (lock);
    if (lines.isEmpty())
        rawHeaderLines.erase (path);
    else
        rawHeaderLines[path] = { juce::MemoryBlock (lines), holdAfterThem }; // copy-assigning an empty block hands memcpy a null pointer
}

void FakeCloud::setLeadingHeader (const juce::String& name)
{
    const std::lock_guard<std::mutex> g (lock);
    leadingHeader = name;
}

void FakeCloud::setLatestReply (int status, const juce::String& body)
{
    const std::lock_guard<std::mutex> g (lock);
    latestStatus = status;
    latestBody = body;
}

void FakeCloud::setBinary (const juce::MemoryBlock& data, bool requireBearer, bool sendLength)
{
    const std::lock_guard<std::mutex> g (lock);
    binary = juce::MemoryBlock (data);
    binaryNeedsBearer = requireBearer;
    binarySendsLength = sendLength;
}

std::vector<FakeCloud::Request> FakeCloud::getRequests() const
{
    const std::lock_guard<std::mutex> g (lock);
    return requests;
}

int FakeCloud::countRequests (const juce::String& path) const
{
    const std::lock_guard<std::mutex> g (lock);
    int count = 0;
    for (const auto& r : requests)
        if (r.path == path)
            ++count;
    return count;
}

juce::String FakeCloud::metadataJson (const juce::MemoryBlock& data, const juce::String& version) const
{
    return juce::JSON::toString (objectOf ({ { "brand", "quorvalen" },
                                             { "family", "sorvanta" },
                                             { "model", "sorvanta12" },
                                             { "version", version },
                                             { "updatedAt", "2026-03-02T10:00:00Z" },
                                             { "createdAt", "2026-03-01T09:00:00Z" },
                                             { "binary", binaryUrl().toString (false) },
                                             { "md5", juce::MD5 (data.getData(), data.getSize()).toHexString() },
                                             { "bytes", (int) data.getSize() },
                                             { "notes", "Fixes and improvements." } }));
}

//==============================================================================
void FakeCloud::serve()
{
    while (! stopping)
    {
        // A result of 1 means a client is waiting, so the accept below does not block.
        if (listener.waitUntilReady (true, kPollMs) != 1)
            continue;
        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
        // Connections are served one at a time on this thread, so a held one delays every later
        // client until it ends.
        if (connection != nullptr)
            handleConnection (*connection);
    }
}

void FakeCloud::handleConnection (juce::StreamingSocket& socket)
{
    // One deadline covers the request line, headers and body.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds (kRequestTimeLimitMs);
    const auto timeLeft = [&deadline] { return ! (SteadyClock::now() > deadline); };

    // The header block.
    juce::MemoryBlock received;
    char buffer[4096];
    int headerEnd = -1;
    while (headerEnd < 0)
    {
        if (stopping || ! timeLeft() || received.getSize() > kMaxHeaderBytes)
            return;
        if (socket.waitUntilReady (true, kPollMs) != 1)
            continue;
        const auto count = socket.read (buffer, (int) sizeof (buffer), false);
        if (count <= 0)
            return;
        received.append (buffer, (size_t) count);
        // Searches the whole buffer again after each read, so a terminator split across two reads
        // is still found.
        headerEnd = received.toString().indexOf ("\r\n\r\n");
    }

    const auto all = received.toString();
    const auto lines = juce::StringArray::fromLines (all.substring (0, headerEnd));
    Request request;
    // "POST /api/v1/auth/tokens HTTP/1.1" gives method "POST" and path "/api/v1/auth/tokens", with
    // any query kept in the path.
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");
    request.method = requestLine[0];
    request.path = requestLine[1];
    // A repeated header name keeps only its last value, because set replaces an existing key.
    for (int i = 1; i < lines.size(); ++i)
        request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase(),
                             lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    // The body, after telling curl to go on when it waits for that.
    const auto contentLength = (size_t) juce::jmax (0, request.header ("content-length").getIntValue());
    if (contentLength > kMaxBodyBytes)
        return;
    // Counts the header block and its CRLFCRLF in bytes, so any body bytes that arrived with the
    // headers begin the body.
    const auto headerBytes = (size_t) all.substring (0, headerEnd + 4).getNumBytesAsUTF8();
    juce::MemoryBlock body (static_cast<const char*> (received.getData()) + headerBytes, received.getSize() - headerBytes);
    // The interim reply goes out only when body bytes are still missing.
    if (body.getSize() < contentLength && request.header ("expect").equalsIgnoreCase ("100-continue"))
    {
        const juce::String goOn ("HTTP/1.1 100 Continue\r\n\r\n");
        writeAll (socket, goOn.toRawUTF8(), goOn.getNumBytesAsUTF8());
    }
    while (body.getSize() < contentLength)
    {
        if (stopping || ! timeLeft())
            return;
        if (socket.waitUntilReady (true, kPollMs) != 1)
            continue;
        const auto count = socket.read (buffer, (int) sizeof (buffer), false);
        if (count <= 0)
            return;
        body.append (buffer, (size_t) count);
    }
    request.body = body.toString();

    {
        // The request is recorded before routing, so stalled and refused requests show in
        // getRequests and countRequests too.
        const std::lock_guard<std::mutex> g (lock);
        requests.push_back (request);
    }

    auto reply = route (request);
    if (reply.stall)
    {
        holdUntilHangUp (socket);
        return;
    }
    {
        const std::lock_guard<std::mutex> g (lock);
        // Raw lines are looked up by the path without its query, unlike redirects, which match the
        // full path as sent.
        if (const auto raw = rawHeaderLines.find (request.path.upToFirstOccurrenceOf ("?", false, false)); raw != rawHeaderLines.end())
        {
            reply.rawHeaderLines = juce::MemoryBlock (raw->second.lines);
            reply.holdAfterHeaders = raw->second.hold;
        }
    }

    // An empty binary is sent as an empty JSON reply, not as a file.
    const bool isBinary = reply.binary.getSize() > 0;
    const auto payloadSize = isBinary ? reply.binary.getSize() : (size_t) reply.body.getNumBytesAsUTF8();
    juce::StringArray headers;
    headers.add ("Content-Type: " + juce::String (isBinary ? "application/octet-stream" : "application/json"));
    if (reply.location.isNotEmpty())
        headers.add ("Location: " + reply.location);
    // Without Content-Length the client can only find the end of the body when the connection
    // closes.
    if (reply.sendLength)
        headers.add ("Content-Length: " + juce::String ((int) payloadSize));
    headers.add ("Connection: close");

    // Raw header lines may hold any bytes: the head is put together as bytes.
    juce::MemoryOutputStream head;
    head << "HTTP/1.1 " << reply.status << " " << reasonPhrase (reply.status) << "\r\n";
    if (! reply.rawHeaderLines.isEmpty())
        head << reply.rawHeaderLines;
    // Only the status line and the raw lines are written, with no ending blank line, so the client
    // waits for a header block that never finishes.
    if (reply.holdAfterHeaders)
    {
        if (writeAll (socket, head.getData(), head.getDataSize()))
            holdUntilHangUp (socket);
        return;
    }
    // The list holds at least Content-Type and Connection, so the modulo in orderHeaders never
    // divides by zero.
    for (const auto& line : orderHeaders (headers))
        head << line << "\r\n";
    head << "\r\n";

    // The body is written only after the whole head has gone out, and the close is graceful on
    // either path.
    if (writeAll (socket, head.getData(), head.getDataSize()) && payloadSize > 0)
        writeAll (socket, isBinary ? reply.binary.getData() : (const void*) reply.body.toRawUTF8(), payloadSize);
    closeGracefully (socket);
}

juce::StringArray FakeCloud::orderHeaders (juce::StringArray lines)
{
    const std::lock_guard<std::mutex> g (lock);
    if (leadingHeader.isNotEmpty())
    {
        // Each matching line is moved to the front; headers that do not match keep their order.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].upToFirstOccurrenceOf (":", false, false).equalsIgnoreCase (leadingHeader))
                lines.move (i, 0);
        return lines;
    }

    juce::StringArray rotated;
    // Rotation example: with three headers and replyCount 4, the reply starts with header 1, then
    // 2, then 0.
    const auto first = replyCount++ % lines.size();
    for (int i = 0; i < lines.size(); ++i)
        rotated.add (lines[(first + i) % lines.size()]);
    return rotated;
}

void FakeCloud::closeGracefully (juce::StreamingSocket& socket)
{
    // Closing at once with anything unread makes the kernel reset the connection, and the
    // client then loses the end of the reply still in its buffers: end the sending side and
    // wait (boundedly) for the client to hang up first.
   #if JUCE_WINDOWS
    ::shutdown ((SOCKET) socket.getRawSocketHandle(), SD_SEND);
   #else
    ::shutdown (socket.getRawSocketHandle(), SHUT_WR);
   #endif
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds (kRequestTimeLimitMs);
    char buffer[256];
    // A read of zero or less means the client hung up or the read failed, so the socket can close
    // without losing reply data.
    while (! stopping && SteadyClock::now() < deadline)
        if (socket.waitUntilReady (true, kPollMs) == 1 && socket.read (buffer, (int) sizeof (buffer), false) <= 0)
            break;
    socket.close();
}

void FakeCloud::holdUntilHangUp (juce::StreamingSocket& socket)
{
    // isStalling reports true from here until the socket is closed below.
    stalling = true;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds (kStallLimitMs);
    char buffer[256];
    while (! stopping && SteadyClock::now() < deadline)
    {
        if (socket.waitUntilReady (true, kPollMs) == 1 && socket.read (buffer, (int) sizeof (buffer), false) <= 0)
        {
            // Only a hang-up is counted; reaching the deadline or stopping the server leaves the
            // count unchanged.
            ++stallsEndedByTheClient;
            break;
        }
    }
    stalling = false;
    socket.close();
}

FakeCloud::Reply FakeCloud::route (const Request& request)
{
    Reply reply;
    // The lock stays held through answerTokenRequest and answerChallenge, which read and write the
    // shared settings.
    const std::lock_guard<std::mutex> g (lock);

    // Stalls come before redirects and every other route, so a stall prefix overrides all other
    // settings for the paths it matches.
    if (stallPrefix.isNotEmpty() && request.path.startsWith (stallPrefix))
    {
        reply.stall = true;
        return reply;
    }

    // Redirects match the full path, query included, for any method and with no token check.
    if (const auto redirect = redirects.find (request.path); redirect != redirects.end())
    {
        reply.status = redirect->second.first;
        reply.location = redirect->second.second;
        reply.body = "{}";
        return reply;
    }

    const auto bearerOk = request.header ("authorization") == "Bearer " + issuedToken;
    const juce::String api (kApiPath);
    // Signed links carry their signature in the query: the file is served whatever it says.
    const auto path = request.path.upToFirstOccurrenceOf ("?", false, false);

    // The token exchange is two POSTs: this one asks for a challenge, and the answer goes to
    // kResponsePath.
    if (request.method == "POST" && path == api + "auth/tokens")
        return answerTokenRequest (request);

    if (request.method == "POST" && path == kResponsePath)
        return answerChallenge (request);

    // Matches any model segment, e.g. "/api/v1/firmware/x/latest", and requires the issued token.
    if (request.method == "GET" && path.startsWith (api + "firmware/") && path.endsWith ("/latest"))
    {
        if (! bearerOk)
            return { 401, "{}" };
        return { latestStatus, latestBody };
    }

    if (request.method == "GET" && path == kBinaryPath)
    {
        if (binaryNeedsBearer && ! bearerOk)
            return { 401, "{}" };
        // Copies the stored bytes so the reply can be written after the lock is released.
        reply.binary = juce::MemoryBlock (binary); // copy-assigning an empty block hands memcpy a null pointer
        reply.sendLength = binarySendsLength;
        return reply;
    }

    if (request.method == "POST" && path == kNotifyPath)
        return { 200, "{}" };

    return { 404, "{}" };
}

// Called with the lock held.
FakeCloud::Reply FakeCloud::answerTokenRequest (const Request& request)
{
    // A wrong or missing "client" gets 403 whatever the token mode.
    if (juce::JSON::parse (request.body).getProperty ("client", {}).toString() != clientId)
        return { 403, "{}" };

    switch (tokenMode)
    {
        case TokenMode::Status:  return { tokenStatus, "{}" };
        case TokenMode::Body:    return { 202, tokenReplyBody };
        case TokenMode::Correct:
        case TokenMode::WrongProof:
        case TokenMode::ChallengeAtTopLevel:
            break;
    }

    const auto proofSalt = randomHex();
    // Each token request replaces the salt, so only an answer to the latest challenge is accepted.
    lastSalt = randomHex();
    // In WrongProof mode the proof is computed over another hex string placed in front of the
    // secret, so it cannot match one computed from the real secret.
    const auto proofSecret = tokenMode == TokenMode::WrongProof ? juce::String ("0badc0de") + clientSecret : clientSecret;
    const auto proof = sha256OfHex (proofSecret + proofSalt);
    // With no response path set, the challenge points back at this server's own answer route.
    const auto answerAt = responsePath.isNotEmpty() ? responsePath
                                                    : "http://127.0.0.1:" + juce::String (port) + kResponsePath;

    juce::var challenge;
    if (tokenMode == TokenMode::ChallengeAtTopLevel)
        challenge = objectOf ({ { "client", objectOf ({ { "responsePath", answerAt } }) },
                                { "proof", proof }, { "proofSalt", proofSalt }, { "salt", lastSalt } });
    else
        challenge = objectOf ({ { "client", objectOf ({ { "responsePath", answerAt }, { "proof", proof },
                                                        { "proofSalt", proofSalt }, { "salt", lastSalt } }) } });
    return { 202, juce::JSON::toString (challenge) };
}

// Called with the lock held.
FakeCloud::Reply FakeCloud::answerChallenge (const Request& request)
{
    const auto answer = juce::JSON::parse (request.body).getProperty ("clientResponse", {}).toString();
    // The expected answer is sha256OfHex of the secret followed by the salt; before any challenge
    // has been issued, every answer gets 403.
    if (lastSalt.isEmpty() || answer != sha256OfHex (clientSecret + lastSalt))
        return { 403, "{}" };

    switch (answerMode)
    {
        case AnswerMode::Body:  return { 200, answerBody };
        case AnswerMode::Token: break;
    }
    return { 200, juce::JSON::toString (objectOf ({ { "token", issuedToken } })) };
}
