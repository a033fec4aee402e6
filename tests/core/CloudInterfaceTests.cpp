// The cloud client against the loopback fake cloud: the token exchange and its errors,
// attempt counting, the look-up and its cache, the download, the update report, stalls
// and shutdown with a request in flight.
#include "FakeCloud.h"
#include "HostileJson.h"
#include "LinkTimings.h"
#include "Models/CloudInterface/CloudHttpStream.h"
#include "Models/CloudInterface/CloudInterface.h"
#include "Models/CloudInterface/CloudMessages.h"
#include "Vesk12Synth.h"
#include "InMemoryMidiPorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::pumpUntil;

namespace
{
const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const juce::String kSecret = juce::String::repeatedString ("5a3c", 256); // 1,024 hex digits

const ProductKey kKey = makeDeviceDescriptor ("quorvalen", "sorvanta", "sorvanta12");

juce::MemoryBlock firmwareBytes (size_t size)
{
    juce::MemoryBlock data (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<std::uint8_t*> (data.getData())[i] = (std::uint8_t) (i * 7 + 3);
    return data;
}

class RecordingCloudListener : public CloudInterface::Listener
{
public:
    void latestFirmwareReceived (ProductKey key, FirmwareUpdateMetadata release) override
    {
        keys.push_back (key);
        releases.push_back (release);
    }
    std::vector<ProductKey> keys;
    std::vector<FirmwareUpdateMetadata> releases;
};

struct DownloadOutcome
{
    bool finished = false;
    bool hadError = false;
    bool exceededSize = false;
    int status = 0;
    juce::MemoryBlock content;
    juce::File file;
    std::vector<float> progress;
};

class CloudFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (cloud.start()); }

    CloudSettings settings() const { return { juce::URL (cloud.baseAddress()), kClientId, kSecret }; }

    std::unique_ptr<CloudInterface> makeClient() { return std::make_unique<CloudInterface> (settings()); }

    static bool drained (const CloudInterface& client) { return client.getNumActiveTasks() == 0; }

    FirmwareUpdateMetadata releaseOf (const juce::MemoryBlock& data, const juce::URL& binary)
    {
        auto release = parseFirmwareUpdateMetadata (juce::JSON::parse (cloud.metadataJson (data))).getValue();
        release.binary = juce::URL (binary); // a copy assigned by moving: see FirmwareUpdateMetadata
        return release;
    }

    void download (CloudInterface& client, const FirmwareUpdateMetadata& release, DownloadOutcome& outcome, int attempts = 1)
    {
        client.downloadFirmware (release,
                                 [&outcome] (float f) { outcome.progress.push_back (f); },
                                 [&outcome] (const juce::TemporaryFile& file, TempFileDownloadTask& task)
                                 {
                                     outcome.finished = true;
                                     outcome.hadError = task.hadError();
                                     outcome.exceededSize = task.exceededSize();
                                     outcome.status = task.statusCode();
                                     outcome.file = file.getFile();
                                     file.getFile().loadFileAsData (outcome.content);
                                 },
                                 attempts);
        ASSERT_TRUE (pumpUntil ([&] { return outcome.finished && drained (client); }));
    }

    // Generous: on a loaded machine under the sanitisers a megabyte or two through the
    // loopback can pause for seconds; the tests of the time-outs move a clock of their own.
    LinkTimings::ScopedCloudOverride timings { 30000, 30000 };
    FakeCloud cloud { kClientId, kSecret };
};
} // namespace

//==============================================================================
TEST_F (CloudFixture, TokenExchangeWinsTheServiceToken)
{
    CloudExchange exchange;
    const auto result = CloudInterface::createToken (settings(), exchange);
    ASSERT_TRUE (result.hasValue()) << result.getError();
    EXPECT_EQ (result.getValue(), cloud.getIssuedToken());

    const auto requests = cloud.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (juce::JSON::parse (requests[0].body)["client"].toString(), kClientId);
    // The secret itself never travels.
    for (const auto& r : requests)
        EXPECT_FALSE (r.body.contains (kSecret));
}

TEST_F (CloudFixture, TokenExchangeErrors)
{
    struct Case
    {
        const char* name;
        std::function<void (FakeCloud&)> arrange;
        juce::String error;
        bool answerSent;
    };
    const Case cases[] = {
        { "forbidden", [] (FakeCloud& c) { c.setTokenStatus (403); }, "Received status code 403 - Forbidden", false },
        { "other status", [] (FakeCloud& c) { c.setTokenStatus (500); }, "Received unknown status code - 500", false },
        { "wrong proof", [] (FakeCloud& c) { c.setTokenMode (FakeCloud::TokenMode::WrongProof); }, "Couldn't validate server response", false },
        { "top level", [] (FakeCloud& c) { c.setTokenMode (FakeCloud::TokenMode::ChallengeAtTopLevel); }, "Couldn't parse client token creation response", false },
        { "not JSON", [] (FakeCloud& c) { c.setTokenReplyBody ("this is not JSON"); }, "Couldn't parse client token creation response", false },
        { "answer elsewhere", [] (FakeCloud& c) { c.setResponsePath (c.baseAddress ("localhost") + "auth/tokens/respond"); }, "Couldn't validate server response", false },
        // Parsed as a query, this path would keep the worker busy for seconds.
        { "a path of 30,000 '&'", [] (FakeCloud& c) { c.setResponsePath (c.baseAddress() + "auth/tokens/respond?" + juce::String::repeatedString ("&", 30000)); },
          "Couldn't parse client token creation response", false },
        { "no token", [] (FakeCloud& c) { c.setAnswerBody ("{}"); }, "Couldn't praase token response", true },
        { "number token", [] (FakeCloud& c) { c.setAnswerBody ("{\"token\": 42}"); }, "Couldn't praase token response", true },
    };

    for (const auto& c : cases)
    {
        FakeCloud server (kClientId, kSecret);
        ASSERT_TRUE (server.start());
        c.arrange (server);
        CloudExchange exchange;
        const auto result = CloudInterface::createToken ({ juce::URL (server.baseAddress()), kClientId, kSecret }, exchange);
        ASSERT_FALSE (result.hasValue()) << c.name;
        EXPECT_EQ (result.getError(), c.error) << c.name;
        EXPECT_EQ (server.countRequests (FakeCloud::kResponsePath), c.answerSent ? 1 : 0) << c.name;
        EXPECT_EQ (server.countRequests ("/api/v1/auth/tokens/respond") + server.countRequests ("/api/v1/auth/tokens"),
                   c.answerSent ? 2 : 1) << c.name;
    }

    // Nobody listening at all.
    CloudExchange exchange;
    const auto unreachable = CloudInterface::createToken ({ juce::URL ("http://127.0.0.1:1/api/v1/"), kClientId, kSecret }, exchange);
    ASSERT_FALSE (unreachable.hasValue());
    EXPECT_EQ (unreachable.getError(), "Couldn't open stream");
}

TEST_F (CloudFixture, LatestFirmwareStatusesAndBodies)
{
    const auto data = firmwareBytes (2900);
    const std::vector<std::tuple<int, juce::String, juce::String>> cases {
        { 204, "", "Received status code 204 - No Content" },
        { 400, "{}", "Received status code 400 - Bad Request" },
        { 404, "{}", "Received status code 404 - Not Found" },
        { 500, "{}", "Received status code 500 - Internal Server Error" },
        { 201, "{}", "Received unknown status code - 201" },
        { 401, "{}", "Received unknown status code - 401" },
        { 200, "<html>", "Couldn't parse firmware update metadata" },
        { 200, "{\"brand\": \"quorvalen\"}", "Couldn't parse firmware update metadata" },
    };
    for (const auto& [status, body, error] : cases)
    {
        cloud.setLatestReply (status, body);
        CloudExchange exchange;
        const auto result = CloudInterface::fetchLatestFirmware (settings(), kKey, cloud.getIssuedToken(), exchange);
        ASSERT_FALSE (result.hasValue()) << status;
        EXPECT_EQ (result.getError(), error) << status;
    }

    CloudExchange unreachableExchange;
    const auto unreachable = CloudInterface::fetchLatestFirmware ({ juce::URL ("http://127.0.0.1:1/api/v1/"), kClientId, kSecret },
                                                                  kKey, cloud.getIssuedToken(), unreachableExchange);
    ASSERT_FALSE (unreachable.hasValue());
    EXPECT_EQ (unreachable.getError(), "Couldn't open stream");

    cloud.setLatestReply (200, cloud.metadataJson (data));
    CloudExchange exchange;
    const auto result = CloudInterface::fetchLatestFirmware (settings(), kKey, cloud.getIssuedToken(), exchange);
    ASSERT_TRUE (result.hasValue()) << result.getError();
    EXPECT_EQ (result.getValue().bytes, 2900);
    EXPECT_EQ (cloud.getRequests().back().path, "/api/v1/firmware/quorvalen/sorvanta/sorvanta12/latest");
    EXPECT_EQ (cloud.getRequests().back().header ("authorization"), "Bearer " + cloud.getIssuedToken());
}

TEST_F (CloudFixture, LongBodiesGoOutAfterTheServerSaysContinue)
{
    // Bodies beyond 1 KiB make the HTTP layer ask first; the server answers at once.
    const auto body = makeJsonObjectString ("notes", juce::String::repeatedString ("x", 3000));
    CloudExchange exchange;
    const auto reply = exchange.fetch (juce::URL (cloud.baseAddress() + "firmware/notify").withPOSTData (body), {});
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (reply->statusCode, 200);
    EXPECT_EQ (cloud.getRequests().back().body, body);
}

//==============================================================================
TEST_F (CloudFixture, AttemptsBoundTheTokenExchangesAndFailuresAreLogged)
{
    cloud.setTokenStatus (403);
    testing_support::CapturingLogger log;
    auto client = makeClient();

    client->checkLatestFirmware (kKey, 3);
    ASSERT_TRUE (pumpUntil ([&] { return cloud.countRequests ("/api/v1/auth/tokens") == 3 && drained (*client); }));
    testing_support::pumpFor (100);

    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens"), 3);
    EXPECT_EQ (cloud.getRequests().size(), 3u); // never fetched
    int lines = 0;
    for (const auto& line : log.lines())
        lines += line.contains ("Error authenticating - Received status code 403 - Forbidden") ? 1 : 0;
    EXPECT_EQ (lines, 3);
    EXPECT_FALSE (client->hasLatestFirmware (kKey));

    // No attempts: nothing at all.
    client->checkLatestFirmware (kKey, 0);
    testing_support::pumpFor (50);
    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens"), 3);
}

TEST_F (CloudFixture, OneAttemptWinsATokenAndFetchesCachesAndTellsListeners)
{
    const auto data = firmwareBytes (2900);
    cloud.setLatestReply (200, cloud.metadataJson (data));
    testing_support::CapturingLogger log;
    auto client = makeClient();
    RecordingCloudListener listener;
    client->addListener (&listener);

    client->checkLatestFirmware (kKey, 1);
    ASSERT_TRUE (pumpUntil ([&] { return listener.releases.size() == 1 && drained (*client); }));
    ASSERT_TRUE (client->hasLatestFirmware (kKey));
    EXPECT_EQ (client->getLatestFirmware (kKey), listener.releases[0]);
    EXPECT_EQ (listener.keys[0], kKey);
    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens"), 1);

    // The same release again: listeners told again, the cache as it was; no new token.
    client->checkLatestFirmware (kKey, 1);
    ASSERT_TRUE (pumpUntil ([&] { return listener.releases.size() == 2 && drained (*client); }));
    EXPECT_EQ (client->getLatestFirmware (kKey), listener.releases[0]);
    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens"), 1);

    // A key in other letter case is another entry.
    const auto upper = makeDeviceDescriptor ("quorvalen", "sorvanta", "SORVANTA12");
    client->checkLatestFirmware (upper, 1);
    ASSERT_TRUE (pumpUntil ([&] { return listener.releases.size() == 3 && drained (*client); }));
    EXPECT_TRUE (client->hasLatestFirmware (upper));
    EXPECT_TRUE (client->hasLatestFirmware (kKey));

    client->removeListener (&listener);
    const auto logged = log.lines().joinIntoString ("\n");
    EXPECT_FALSE (logged.contains (kSecret));
    EXPECT_FALSE (logged.contains (cloud.getIssuedToken()));
}

TEST_F (CloudFixture, NotConfiguredClientSendsNothing)
{
    testing_support::CapturingLogger log;
    CloudInterface client { CloudSettings {} };
    EXPECT_FALSE (client.isConfigured());

    client.checkLatestFirmware (kKey, 3);
    DownloadOutcome outcome;
    download (client, releaseOf (firmwareBytes (290), cloud.binaryUrl()), outcome);
    EXPECT_TRUE (outcome.hadError);
    EXPECT_TRUE (cloud.getRequests().empty());
    EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("Cloud service not configured"));
}

TEST (CloudInterface, EverySynthModelBuildsAQuietClient)
{
    // The test run has no settings file and no variables: the client is not configured
    // and starts nothing.
    auto ports = std::make_shared<InMemoryMidiPorts>();
    Vesk12Synth synth (ports);
    EXPECT_FALSE (synth.getCloudInterface().isConfigured());
    EXPECT_EQ (synth.getCloudInterface().getNumActiveTasks(), 0);
}

//==============================================================================
TEST_F (CloudFixture, DownloadWithTheBearerReportsProgressAndIsPruned)
{
    const auto data = firmwareBytes (300 * 1000);
    cloud.setBinary (data, true);
    auto client = makeClient();

    DownloadOutcome outcome;
    download (*client, releaseOf (data, cloud.binaryUrl()), outcome);

    EXPECT_FALSE (outcome.hadError);
    EXPECT_EQ (outcome.status, 200);
    EXPECT_EQ (outcome.content, data);
    ASSERT_FALSE (outcome.progress.empty());
    EXPECT_FLOAT_EQ (outcome.progress.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ (cloud.getRequests().back().header ("authorization"), "Bearer " + cloud.getIssuedToken());
    // Pruned with its temporary file.
    EXPECT_FALSE (outcome.file.exists());
}

TEST_F (CloudFixture, DownloadOfUnknownLengthReportsNoFraction)
{
    const auto data = firmwareBytes (20 * 1000);
    cloud.setBinary (data, false, false);
    auto client = makeClient();

    DownloadOutcome outcome;
    download (*client, releaseOf (data, cloud.binaryUrl()), outcome);
    EXPECT_FALSE (outcome.hadError);
    EXPECT_EQ (outcome.content, data);
    for (auto f : outcome.progress)
        EXPECT_EQ (f, 0.0f);
}

// A file host that sends more than the release gives could fill the disk: the download
// ends there, whether the reply announced its length or not.
TEST_F (CloudFixture, ADownloadStopsAtTheSizeTheReleaseGives)
{
    const auto announced = firmwareBytes (29000);
    const auto served = firmwareBytes (1856000);
    auto client = makeClient();
    for (const bool sendLength : { true, false })
    {
        SCOPED_TRACE (sendLength ? "length announced" : "length unknown");
        cloud.setBinary (served, true, sendLength);
        DownloadOutcome outcome;
        download (*client, releaseOf (announced, cloud.binaryUrl()), outcome);
        EXPECT_TRUE (outcome.hadError);
        EXPECT_TRUE (outcome.exceededSize);
        EXPECT_LE (outcome.content.getSize(), announced.getSize());
    }

    // The size given, to the byte, is whole.
    cloud.setBinary (announced, true, false);
    DownloadOutcome outcome;
    download (*client, releaseOf (announced, cloud.binaryUrl()), outcome);
    EXPECT_FALSE (outcome.hadError);
    EXPECT_FALSE (outcome.exceededSize);
    EXPECT_EQ (outcome.content, announced);
}

TEST_F (CloudFixture, TheBearerStaysWithTheServiceHost)
{
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, true);
    auto client = makeClient();

    // The same server under another name is another host: no token goes there, so a
    // file that needs it is refused.
    DownloadOutcome elsewhere;
    download (*client, releaseOf (data, cloud.binaryUrl ("localhost")), elsewhere);
    EXPECT_TRUE (elsewhere.hadError);
    EXPECT_EQ (elsewhere.status, 401);
    EXPECT_TRUE (cloud.getRequests().back().header ("authorization").isEmpty());

    // Plain http away from this machine is never opened.
    const auto before = cloud.getRequests().size();
    DownloadOutcome insecure;
    download (*client, releaseOf (data, juce::URL ("http://files.example.org/fw.syx")), insecure);
    EXPECT_TRUE (insecure.hadError);
    EXPECT_EQ (insecure.status, -1);
    EXPECT_EQ (cloud.getRequests().size(), before);
}

namespace
{
const juce::String kOffMachine = "http://192.0.2.1"; // a documentation address: never reached

// While it lives, plain-http requests for any host but this machine go to the fake cloud
// as their proxy: a request the client wrongly lets through lands there, where the test
// sees it, and never leaves the machine.
class ScopedProxyToFakeCloud
{
public:
    explicit ScopedProxyToFakeCloud (const FakeCloud& cloud)
    {
        for (const auto* name : kNames)
            if (const auto* value = std::getenv (name))
                saved.emplace_back (name, value);
        ::setenv ("http_proxy", ("http://127.0.0.1:" + juce::String (cloud.getPort())).toRawUTF8(), 1);
        ::setenv ("no_proxy", "127.0.0.1,localhost", 1);
    }

    ~ScopedProxyToFakeCloud()
    {
        for (const auto* name : kNames)
            ::unsetenv (name);
        for (const auto& [name, value] : saved)
            ::setenv (name, value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] { "http_proxy", "no_proxy" };
    std::vector<std::pair<const char*, std::string>> saved;
};

// Servers write headers in any order: each redirect is tried with its Location first and
// with another header before it.
constexpr const char* kHeaderOrders[] { "Location", "Content-Type" };

bool anyRequestLeftTheMachine (const FakeCloud& cloud)
{
    for (const auto& r : cloud.getRequests())
        if (r.path.contains ("192.0.2.1"))
            return true;
    return false;
}
} // namespace

TEST_F (CloudFixture, RedirectsKeepToHttpsOrThisMachine)
{
    const ScopedProxyToFakeCloud proxy (cloud);
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, true);
    const auto onThisMachine = [this] (const juce::String& host, const char* path)
    {
        return "http://" + host + ":" + juce::String (cloud.getPort()) + path;
    };

    struct Case
    {
        const char* name;
        int status;
        juce::String location;
        bool arrives;     // the file comes through
        int replyStatus;  // what the task reports
        size_t requests;  // how many reached the fake cloud
    };
    const Case cases[] = {
        { "same server", 302, onThisMachine ("127.0.0.1", FakeCloud::kBinaryPath), true, 200, 2 },
        { "relative", 307, FakeCloud::kBinaryPath, true, 200, 2 },
        // Another name is another host: the token stays behind, and the file needs it.
        { "other loopback name", 301, onThisMachine ("localhost", FakeCloud::kBinaryPath), false, 401, 2 },
        // Refused before anything is sent there.
        { "plain http off the machine", 302, kOffMachine + "/fw.syx", false, CloudExchange::kNoReply, 1 },
        { "scheme-relative off the machine", 303, "//192.0.2.1/fw.syx", false, CloudExchange::kNoReply, 1 },
        { "in a loop", 302, "/files/moved.syx", false, CloudExchange::kNoReply, 6 },
    };

    auto client = makeClient();
    bool tokenWon = false; // first, so that only the file's requests are counted below
    client->updateToken ([&tokenWon] { tokenWon = true; });
    ASSERT_TRUE (pumpUntil ([&] { return tokenWon && drained (*client); }));

    for (const auto* leading : kHeaderOrders)
    {
        cloud.setLeadingHeader (leading);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", first header " + leading);
            cloud.setRedirect ("/files/moved.syx", c.status, c.location);
            const auto before = cloud.getRequests().size();
            DownloadOutcome outcome;
            download (*client, releaseOf (data, juce::URL (onThisMachine ("127.0.0.1", "/files/moved.syx"))), outcome);

            EXPECT_EQ (outcome.hadError, ! c.arrives);
            EXPECT_EQ (outcome.status, c.replyStatus);
            if (c.arrives)
            {
                EXPECT_EQ (outcome.content, data);
            }
            EXPECT_EQ (cloud.getRequests().size() - before, c.requests);
            EXPECT_FALSE (anyRequestLeftTheMachine (cloud));
        }
    }
    cloud.setLeadingHeader ({});

    // The look-up, whose reply carries the checksum of the file, and the token exchange,
    // whose POST would go on under 307: neither follows plain http off the machine.
    cloud.setLatestReply (200, cloud.metadataJson (data));
    cloud.setRedirect ("/api/v1/firmware/quorvalen/sorvanta/sorvanta12/latest", 302, kOffMachine + "/latest");
    cloud.setRedirect ("/api/v1/auth/tokens", 307, kOffMachine + "/auth/tokens");
    CloudExchange lookUpExchange;
    const auto lookUp = CloudInterface::fetchLatestFirmware (settings(), kKey, cloud.getIssuedToken(), lookUpExchange);
    ASSERT_FALSE (lookUp.hasValue());
    EXPECT_EQ (lookUp.getError(), "Couldn't open stream");
    CloudExchange tokenExchange;
    const auto token = CloudInterface::createToken (settings(), tokenExchange);
    ASSERT_FALSE (token.hasValue());
    EXPECT_EQ (token.getError(), "Couldn't open stream");
    EXPECT_FALSE (anyRequestLeftTheMachine (cloud));
}

TEST_F (CloudFixture, ABodyNeverLeavesItsOrigin)
{
    testing_support::CapturingLogger log;
    const auto body = makeJsonObjectString ("result", "SUCCESS");
    const auto otherOrigin = "http://localhost:" + juce::String (cloud.getPort());
    const juce::String movedPath ("/api/v1/firmware/moved");

    struct Case
    {
        const char* name;
        int status;
        juce::String location;
        juce::String methodThere; // empty: nothing reaches the target
        juce::String bodyThere;
    };
    const Case cases[] = {
        { "307 on the same origin", 307, FakeCloud::kNotifyPath, "POST", body },
        { "308 on the same origin", 308, FakeCloud::kNotifyPath, "POST", body },
        { "307 to another origin", 307, otherOrigin + FakeCloud::kNotifyPath, {}, {} },
        { "308 to another origin", 308, otherOrigin + FakeCloud::kNotifyPath, {}, {} },
        // A 303 turns the POST into a GET: nothing is carried.
        { "303 to another origin", 303, otherOrigin + FakeCloud::kNotifyPath, "GET", {} },
    };

    for (const auto* leading : kHeaderOrders)
    {
        cloud.setLeadingHeader (leading);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + ", first header " + leading);
            cloud.setRedirect (movedPath, c.status, c.location);
            const auto before = cloud.countRequests (FakeCloud::kNotifyPath);
            CloudExchange exchange;
            const auto reply = exchange.fetch (juce::URL (cloud.baseAddress() + "firmware/moved").withPOSTData (body), {});

            const auto arrived = cloud.countRequests (FakeCloud::kNotifyPath) - before;
            EXPECT_EQ (reply.has_value(), c.methodThere.isNotEmpty());
            EXPECT_EQ (arrived, c.methodThere.isNotEmpty() ? 1 : 0);
            if (arrived == 1)
            {
                EXPECT_EQ (cloud.getRequests().back().method, c.methodThere);
                EXPECT_EQ (cloud.getRequests().back().body, c.bodyThere);
            }
        }
    }
    EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("Refusing to carry a request body to another origin"));

    // The answer to the challenge is what a redirect would carry off in the token exchange.
    for (const int status : { 307, 308 })
    {
        cloud.setRedirect (FakeCloud::kResponsePath, status, otherOrigin + "/elsewhere");
        CloudExchange exchange;
        const auto result = CloudInterface::createToken (settings(), exchange);
        ASSERT_FALSE (result.hasValue()) << status;
        EXPECT_EQ (result.getError(), "Couldn't open stream") << status;
        EXPECT_EQ (cloud.countRequests ("/elsewhere"), 0) << status;
    }
}

TEST_F (CloudFixture, ARedirectTargetIsRequestedAsTheServerWroteIt)
{
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, true);
    const auto signedPath = juce::String (FakeCloud::kBinaryPath) + "?X-Sig=ab+c/d%2B==&flag=";
    const juce::String locations[] { signedPath, "http://127.0.0.1:" + juce::String (cloud.getPort()) + signedPath };

    for (const auto* leading : kHeaderOrders)
    {
        cloud.setLeadingHeader (leading);
        for (const auto& location : locations)
        {
            SCOPED_TRACE (location + ", first header " + leading);
            cloud.setRedirect ("/files/signed", 302, location);
            CloudExchange exchange;
            const auto reply = exchange.fetch (juce::URL ("http://127.0.0.1:" + juce::String (cloud.getPort()) + "/files/signed"),
                                               "Authorization: Bearer " + cloud.getIssuedToken());
            ASSERT_TRUE (reply.has_value());
            EXPECT_EQ (reply->statusCode, 200);
            EXPECT_EQ (reply->body, data);
            EXPECT_EQ (cloud.getRequests().back().path, signedPath);
        }
    }
}

TEST_F (CloudFixture, ARedirectTargetHasOnlyTheBytesNoUrlMayHoldEncoded)
{
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, false);
    const juce::String file (FakeCloud::kBinaryPath);
    const auto origin = "http://127.0.0.1:" + juce::String (cloud.getPort());
    const juce::String cafe (juce::CharPointer_UTF8 ("caf\xc3\xa9"));

    const std::pair<juce::String, juce::String> cases[] {
        // Location as the server wrote it, and the path with the query as it is requested.
        { file + "?a b", file + "?a%20b" },
        { origin + file + "?a b", file + "?a%20b" },
        { file + "?X-Sig=ab+c/d%2B==&note=two words", file + "?X-Sig=ab+c/d%2B==&note=two%20words" },
        { file + "?tab=a\tb", file + "?tab=a%09b" },
        { file + "?name=" + cafe, file + "?name=caf%C3%A9" },
    };
    for (const auto& [location, requested] : cases)
    {
        SCOPED_TRACE (location);
        cloud.setRedirect ("/files/moved", 302, location);
        CloudExchange exchange;
        const auto reply = exchange.fetch (juce::URL (origin + "/files/moved"), {});
        ASSERT_TRUE (reply.has_value());
        EXPECT_EQ (reply->statusCode, 200);
        EXPECT_EQ (reply->body, data);
        EXPECT_EQ (cloud.getRequests().back().path, requested);
    }
}

TEST_F (CloudFixture, DownloadFailsWhenTheTokenAttemptsRunOut)
{
    cloud.setTokenStatus (403);
    auto client = makeClient();
    DownloadOutcome outcome;
    download (*client, releaseOf (firmwareBytes (290), cloud.binaryUrl()), outcome, 2);
    EXPECT_TRUE (outcome.hadError);
    EXPECT_EQ (cloud.countRequests ("/api/v1/auth/tokens"), 2);
    EXPECT_EQ (cloud.countRequests (FakeCloud::kBinaryPath), 0);
}

//==============================================================================
TEST_F (CloudFixture, UpdateReportCarriesTheBodyAndTheBearer)
{
    auto client = makeClient();
    client->setDeviceUuidSource ([] { return DeviceUuid { 0x01, 0xab, 0xcd, 0xef, 0x00, 0x9f }; });
    auto release = releaseOf (firmwareBytes (290), cloud.binaryUrl());
    const auto start = juce::Time (2026, 11, 14, 9, 0, 0, 250, true);
    const auto end = start + juce::RelativeTime::minutes (3);

    // No token yet: one is won before the report goes, so it never has an empty bearer.
    client->notifyUpdateResult (release, VersionNumber (1, 1, 0), start, end, true);
    ASSERT_TRUE (pumpUntil ([&] { return cloud.countRequests (FakeCloud::kNotifyPath) == 1 && drained (*client); }));

    const auto requests = cloud.getRequests();
    const auto& report = requests.back();
    EXPECT_EQ (report.path, FakeCloud::kNotifyPath);
    EXPECT_EQ (report.header ("authorization"), "Bearer " + cloud.getIssuedToken());
    EXPECT_EQ (report.header ("content-type"), "application/json");

    const auto body = juce::JSON::parse (report.body);
    EXPECT_EQ (body["device"]["id"].toString(), "01ABCDEF009F");
    EXPECT_EQ (body["device"]["version"].toString(), "1.1.0");
    EXPECT_EQ (body["version"].toString(), "1.2.3");
    EXPECT_EQ (body["result"].toString(), "SUCCESS");
    EXPECT_EQ (juce::Time::fromISO8601 (body["time"]["end"].toString()), end);
    EXPECT_LT (report.body.indexOf ("\"end\""), report.body.indexOf ("\"start\""));
    EXPECT_LT (report.body.indexOf ("\"brand\""), report.body.indexOf ("\"device\""));
}

//==============================================================================
TEST_F (CloudFixture, AStalledLookUpEndsAtTheReadTimeOut)
{
    LinkTimings::ManualClock clock;
    cloud.setLatestReply (200, cloud.metadataJson (firmwareBytes (290)));
    cloud.setStall ("/api/v1/firmware/");
    auto client = makeClient();

    client->checkLatestFirmware (kKey, 1);
    ASSERT_TRUE (pumpUntil ([&] { return cloud.isStalling(); }));
    testing_support::pumpFor (50);
    EXPECT_FALSE (drained (*client)); // nothing ends before its time

    clock.advance (std::chrono::milliseconds (LinkTimings::cloudReadTimeoutMs() + 1));
    ASSERT_TRUE (pumpUntil ([&] { return drained (*client) && ! cloud.isStalling(); }));
    EXPECT_FALSE (client->hasLatestFirmware (kKey));
}

TEST_F (CloudFixture, AStalledDownloadEndsAtTheReadTimeOutWithAnError)
{
    LinkTimings::ManualClock clock;
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, true);
    cloud.setStall (FakeCloud::kBinaryPath);
    auto client = makeClient();

    DownloadOutcome outcome;
    client->downloadFirmware (releaseOf (data, cloud.binaryUrl()), nullptr,
                              [&outcome] (const juce::TemporaryFile&, TempFileDownloadTask& task)
                              {
                                  outcome.finished = true;
                                  outcome.hadError = task.hadError();
                              },
                              1);
    ASSERT_TRUE (pumpUntil ([&] { return cloud.isStalling(); }));
    testing_support::pumpFor (50);
    EXPECT_FALSE (outcome.finished);

    clock.advance (std::chrono::milliseconds (LinkTimings::cloudReadTimeoutMs() + 1));
    ASSERT_TRUE (pumpUntil ([&] { return outcome.finished && drained (*client); }));
    EXPECT_TRUE (outcome.hadError);
}

TEST_F (CloudFixture, ShutdownWithARequestInFlightDoesNotWait)
{
    cloud.setStall ("/api/v1/auth/");
    auto client = makeClient();
    bool completed = false;
    client->updateToken ([&completed] { completed = true; });
    ASSERT_TRUE (pumpUntil ([&] { return cloud.isStalling(); }));

    client.reset(); // cancels the exchange and waits for its thread
    ASSERT_TRUE (pumpUntil ([&] { return ! cloud.isStalling(); }));
    testing_support::pumpFor (50);
    EXPECT_FALSE (completed); // nothing reaches a destroyed client
}

namespace
{
/** Holds the thread other than the message thread that writes a line containing the text,
    inside the log call, until released: there it is out of reach of any cancel, as a
    worker reading a reply it has received is. A generous limit ends the hold should the
    test fail, so that a failure does not hang. */
class HoldingLogger : public juce::Logger
{
public:
    explicit HoldingLogger (juce::String textToHold) : text (std::move (textToHold))
    {
        previous = juce::Logger::getCurrentLogger();
        juce::Logger::setCurrentLogger (this);
    }
    ~HoldingLogger() override { juce::Logger::setCurrentLogger (previous); }

    bool isHolding() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return holding;
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        released = true;
        wake.notify_all();
    }

protected:
    void logMessage (const juce::String& message) override
    {
        if (! message.contains (text) || juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        std::unique_lock<std::mutex> guard (lock);
        holding = true;
        wake.wait_for (guard, std::chrono::seconds (60), [this] { return released; });
        holding = false;
    }

private:
    const juce::String text;
    juce::Logger* previous = nullptr;
    mutable std::mutex lock;
    std::condition_variable wake;
    bool holding = false;
    bool released = false;
};
} // namespace

TEST_F (CloudFixture, DestructionDoesNotWaitForAWorkerNoCancelReaches)
{
    cloud.setTokenStatus (403);
    HoldingLogger logger ("Error authenticating");
    auto client = makeClient();

    // The completion is held by the worker alone; `ran` is the test's.
    auto ran = std::make_shared<std::atomic<bool>> (false);
    auto heldByTheWorker = std::make_shared<int> (0);
    const std::weak_ptr<int> watch = heldByTheWorker;
    client->updateToken ([ran, heldByTheWorker] { *ran = true; });
    heldByTheWorker.reset();
    ASSERT_TRUE (pumpUntil ([&] { return logger.isHolding(); }));

    client.reset();
    EXPECT_TRUE (logger.isHolding()) << "the destructor waited for the worker";

    // Let go of, the worker ends on its own and releases what it holds; nothing of it
    // reaches the client that is gone.
    logger.release();
    ASSERT_TRUE (pumpUntil ([&] { return watch.expired(); }));
    testing_support::pumpFor (50);
    EXPECT_FALSE (ran->load());
}

namespace
{
/** How many of this process's open files are the one at the path. */
int timesOpen (const juce::File& file)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        char target[4096] {};
        const auto length = ::readlink (entry.getFile().getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
        count += length > 0 && juce::String (target, (size_t) length) == file.getFullPathName() ? 1 : 0;
    }
    return count;
}

/** Holds every name look-up of a name without a dot until released: such a look-up reads
    the file HOSTALIASES names (set by the test main), here a FIFO held open with no line
    written. */
class HungNameLookUp
{
public:
    HungNameLookUp()
    {
        if (aliases.getFullPathName().isNotEmpty() && ! aliases.exists()
            && ::mkfifo (aliases.getFullPathName().toRawUTF8(), 0600) == 0)
            writer = ::open (aliases.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    }
    ~HungNameLookUp() { release(); }

    bool isHolding() const noexcept { return writer >= 0; }
    /** Whether a look-up has begun and waits. */
    bool hasBegun() const { return timesOpen (aliases) >= 2; }

    /** The file goes first, so that no later read waits either. Any thread. */
    void release()
    {
        if (released.exchange (true))
            return;
        aliases.deleteFile();
        if (writer >= 0)
            ::close (writer);
    }

private:
    const juce::File aliases { juce::String (std::getenv ("HOSTALIASES")) };
    int writer = -1;
    std::atomic<bool> released { false };
};
} // namespace

// A name server that never answers holds curl's look-up of the file host, and curl waits
// for that look-up when a transfer is taken down: destroying the client must not.
TEST_F (CloudFixture, DestructionDuringANameLookUpThatNeverEndsDoesNotWait)
{
    HungNameLookUp lookUp;
    ASSERT_TRUE (lookUp.isHolding());

    const auto data = firmwareBytes (1000);
    auto client = makeClient();
    auto finished = std::make_shared<std::atomic<bool>> (false);
    client->downloadFirmware (releaseOf (data, juce::URL ("https://sorvanta-firmware-host/fw.syx")), nullptr,
                              [finished] (const juce::TemporaryFile&, TempFileDownloadTask&) { *finished = true; }, 1);
    ASSERT_TRUE (pumpUntil ([&] { return lookUp.hasBegun(); })) << "the look-up has begun and waits";

    // Should the destructor wait, the look-up is let go after a generous while, so that a
    // failure does not hang.
    std::mutex lock;
    std::condition_variable wake;
    bool destroyed = false, waitedFor = false;
    std::thread letLookUpGo ([&]
    {
        std::unique_lock<std::mutex> guard (lock);
        waitedFor = ! wake.wait_for (guard, std::chrono::seconds (30), [&] { return destroyed; });
        lookUp.release();
    });

    client.reset();
    {
        const std::lock_guard<std::mutex> guard (lock);
        EXPECT_FALSE (waitedFor) << "the destructor waited for the look-up";
        destroyed = true;
    }
    wake.notify_all();
    letLookUpGo.join();

    testing_support::pumpFor (50);
    EXPECT_FALSE (finished->load()) << "nothing reaches a destroyed client";
}

// A download called off while its name look-up never ends is over at once for its owner:
// it reports an error and leaves the client's tasks, though its thread still waits.
TEST_F (CloudFixture, ADownloadCalledOffDuringAHungNameLookUpIsDroppedAtOnce)
{
    HungNameLookUp lookUp;
    ASSERT_TRUE (lookUp.isHolding());

    const auto data = firmwareBytes (1000);
    auto client = makeClient();
    DownloadOutcome outcome;
    auto handle = client->downloadFirmware (releaseOf (data, juce::URL ("https://sorvanta-firmware-host/fw.syx")), nullptr,
                                            [&outcome] (const juce::TemporaryFile&, TempFileDownloadTask& task)
                                            {
                                                outcome.finished = true;
                                                outcome.hadError = task.hadError();
                                            },
                                            1);
    const bool waiting = pumpUntil ([&] { return lookUp.hasBegun(); });
    EXPECT_TRUE (waiting) << "the look-up has begun and waits";

    handle.cancel();
    const bool dropped = waiting && pumpUntil ([&] { return outcome.finished && drained (*client); });
    EXPECT_TRUE (dropped) << "reported and dropped while the look-up still waits";
    EXPECT_TRUE (outcome.hadError);

    // The look-up ends; the thread let go of ends on its own, and nothing reaches the client.
    lookUp.release();
    testing_support::pumpFor (50);
    EXPECT_TRUE (drained (*client));
}

TEST_F (CloudFixture, AReleaseAnnouncingMoreThanAnyFirmwareIsRefusedBeforeTheFileIsAskedFor)
{
    struct FailureListener : CloudInterface::Listener
    {
        void latestFirmwareReceived (ProductKey, FirmwareUpdateMetadata) override { ++releases; }
        void latestFirmwareCheckFailed (ProductKey, juce::String error) override { errors.add (error); }
        int releases = 0;
        juce::StringArray errors;
    };

    constexpr juce::int64 kOneGigabyte = 1 << 30;
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, true);
    auto announced = juce::JSON::parse (cloud.metadataJson (data));
    announced.getDynamicObject()->setProperty ("bytes", kOneGigabyte);
    cloud.setLatestReply (200, juce::JSON::toString (announced));
    auto client = makeClient();

    // The look-up refuses it: nothing is cached for an update to take.
    FailureListener listener;
    client->addListener (&listener);
    client->checkLatestFirmware (kKey, 1);
    ASSERT_TRUE (pumpUntil ([&] { return (listener.releases > 0 || ! listener.errors.isEmpty()) && drained (*client); }));
    client->removeListener (&listener);
    EXPECT_EQ (listener.releases, 0);
    EXPECT_EQ (listener.errors, juce::StringArray ("Couldn't parse firmware update metadata"));
    EXPECT_FALSE (client->hasLatestFirmware (kKey));

    // A release of that size from anywhere else is not downloaded either.
    auto release = releaseOf (data, cloud.binaryUrl());
    release.bytes = kOneGigabyte;
    const auto requestsBefore = cloud.getRequests().size();
    DownloadOutcome outcome;
    download (*client, release, outcome);
    EXPECT_TRUE (outcome.hadError);
    EXPECT_EQ (cloud.countRequests (FakeCloud::kBinaryPath), 0);
    EXPECT_EQ (cloud.getRequests().size(), requestsBefore);
}

//==============================================================================
namespace
{
// Header lines "X-Filler-<n>: " each followed by the same byte, valueBytes times.
juce::MemoryBlock fillerHeaderLines (int count, size_t valueBytes, char fill)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
    {
        out << "X-Filler-" << i << ": ";
        out.writeRepeatedByte ((juce::uint8) fill, valueBytes);
        out << "\r\n";
    }
    return out.getMemoryBlock();
}

const char kNotUtf8 = (char) 0xFF;
} // namespace

TEST_F (CloudFixture, HeaderLinesThatAreNotUtf8AreReadAsLatin1)
{
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, false);
    juce::MemoryOutputStream lines;
    lines << "X-Note: caf";
    lines.writeByte ((char) 0xE9);
    lines << "\r\n" << fillerHeaderLines (1, 40000, kNotUtf8);
    cloud.setRawHeaderLines (FakeCloud::kBinaryPath, lines.getMemoryBlock(), false);

    CloudHttpStream stream (cloud.binaryUrl(), {}, LinkTimings::cloudConnectTimeoutMs());
    ASSERT_TRUE (stream.connect());
    EXPECT_EQ (stream.getStatusCode(), 200);
    EXPECT_EQ (stream.getResponseHeaders()["X-Note"], juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_EQ (stream.getResponseHeaders()["X-Filler-0"], juce::String::repeatedString (juce::String::charToString (0xFF), 40000));

    juce::MemoryBlock body;
    char buffer[4096];
    for (int count; (count = stream.read (buffer, (int) sizeof (buffer))) > 0;)
        body.append (buffer, (size_t) count);
    EXPECT_EQ (body, data);
}

TEST_F (CloudFixture, HeaderBlocksBeyondAnyRealServersAreRefused)
{
    const auto data = firmwareBytes (2900);
    cloud.setBinary (data, false);
    struct Case
    {
        const char* name;
        juce::MemoryBlock lines;
        bool arrives;
    };
    const Case cases[] = {
        { "three 99 KB lines of bytes that are not UTF-8", fillerHeaderLines (3, 99000, kNotUtf8), false },
        { "600 short lines", fillerHeaderLines (600, 8, 'v'), false },
        { "one 50 KB line of bytes that are not UTF-8", fillerHeaderLines (1, 50000, kNotUtf8), true },
        { "400 short lines", fillerHeaderLines (400, 8, 'v'), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        cloud.setRawHeaderLines (FakeCloud::kBinaryPath, c.lines, false);
        CloudExchange exchange;
        const auto reply = exchange.fetch (cloud.binaryUrl(), {});
        ASSERT_EQ (reply.has_value(), c.arrives);
        if (reply)
        {
            EXPECT_EQ (reply->body, data);
        }
    }
}

TEST_F (CloudFixture, ACancelFromAnotherThreadEndsARequestStalledInItsHeaders)
{
    // Nothing but the cancel ends this request while the test waits: the time-outs are
    // far off, and the server holds the connection until the client hangs up.
    LinkTimings::setCloudConnectTimeoutMs (3600 * 1000);
    cloud.setRawHeaderLines (FakeCloud::kBinaryPath, fillerHeaderLines (2, 30000, kNotUtf8), true);

    CloudExchange exchange;
    std::optional<CloudExchange::Reply> reply;
    std::atomic<bool> ended { false };
    std::thread requester ([&]
    {
        reply = exchange.fetch (cloud.binaryUrl(), {});
        ended = true;
    });
    const bool headersSent = pumpUntil ([&] { return cloud.isStalling(); });
    exchange.cancel();
    const bool endedByTheCancel = pumpUntil ([&] { return ended.load(); });
    requester.join();

    ASSERT_TRUE (headersSent);
    ASSERT_TRUE (endedByTheCancel);
    EXPECT_FALSE (reply.has_value());
    ASSERT_TRUE (pumpUntil ([&] { return ! cloud.isStalling(); }));
    EXPECT_EQ (cloud.countStallsEndedByTheClient(), 1);
}

// Every reply read on the worker thread that fetched it, with that thread's own stack,
// as the application reads it when an instrument is linked with the cloud configured.
TEST_F (CloudFixture, HostileRepliesAreRefusedOnTheWorkerThreads)
{
    struct FailureListener : CloudInterface::Listener
    {
        void latestFirmwareReceived (ProductKey, FirmwareUpdateMetadata release) override { releases.push_back (release); }
        void latestFirmwareCheckFailed (ProductKey, juce::String error) override { errors.add (error); }
        std::vector<FirmwareUpdateMetadata> releases;
        juce::StringArray errors;
    };

    // One look-up by a new client (so that it wins a token first); what it ended with.
    const auto lookUp = [this]
    {
        FailureListener listener;
        auto client = makeClient();
        client->addListener (&listener);
        client->checkLatestFirmware (kKey, 1);
        EXPECT_TRUE (pumpUntil ([&] { return (! listener.errors.isEmpty() || ! listener.releases.empty()) && drained (*client); }));
        client->removeListener (&listener);
        return listener.releases.empty() ? listener.errors[0] : juce::String ("a release of " + juce::String (listener.releases[0].bytes) + " bytes");
    };

    for (const auto& document : hostile_json::documents())
    {
        SCOPED_TRACE (document.name);

        cloud.setTokenReplyBody (document.text);
        EXPECT_EQ (lookUp(), "Couldn't parse client token creation response");

        cloud.setTokenMode (FakeCloud::TokenMode::Correct);
        cloud.setAnswerBody (document.text);
        EXPECT_EQ (lookUp(), "Couldn't praase token response");

        cloud.setAnswerMode (FakeCloud::AnswerMode::Token);
        cloud.setLatestReply (200, document.text);
        EXPECT_EQ (lookUp(), "Couldn't parse firmware update metadata");
    }

    // Brackets inside texts are no nesting.
    const auto deepArrays = juce::String::repeatedString ("[", 100000);
    const auto data = firmwareBytes (2900);
    auto release = juce::JSON::parse (cloud.metadataJson (data));
    release.getDynamicObject()->setProperty ("notes", deepArrays);
    cloud.setLatestReply (200, juce::JSON::toString (release));
    CloudExchange exchange;
    const auto result = CloudInterface::fetchLatestFirmware (settings(), kKey, cloud.getIssuedToken(), exchange);
    ASSERT_TRUE (result.hasValue()) << result.getError();
    EXPECT_EQ (result.getValue().notes, deepArrays);
}
