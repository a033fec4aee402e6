#include "CloudInterface.h"

#include "CloudMessages.h"

#include "../Logging.h"
#include "../OutsideJson.h"

#include <algorithm>

namespace
{
constexpr int kStatusAccepted = 202;
constexpr int kStatusForbidden = 403;
constexpr int kStatusOk = 200;
constexpr int kWatchIntervalMs = 100;

const char* const kNotConfigured = "Cloud service not configured";

juce::String bearerHeader (const juce::String& token)
{
    return "Authorization: Bearer " + token;
}

juce::String latestFirmwareStatusError (int status)
{
    switch (status)
    {
        case 204: return "Received status code 204 - No Content";
        case 400: return "Received status code 400 - Bad Request";
        case 404: return "Received status code 404 - Not Found";
        case 500: return "Received status code 500 - Internal Server Error";
        default:  return juce::String::formatted ("Received unknown status code - %i", status);
    }
}

// Any https host a redirect leads to can send this body: what the reader refuses reads as
// no JSON at all (the reply's own error follows), with the reason in the log.
juce::var parseJson (const juce::MemoryBlock& body, const char* caller)
{
    const auto read = readJson (body.getData(), body.getSize());
    if (read)
        return read.getValue();
    VESK_LOG (LogError, caller, "Cloud reply: %s", read.getError().toRawUTF8());
    return {};
}
} // namespace

CloudInterface::CloudInterface() : CloudInterface (CloudSettings::load()) {}

// Reads nothing more and starts nothing: every instance of the synth model builds one.
CloudInterface::CloudInterface (CloudSettings cloudSettings)
    : settings (std::move (cloudSettings)),
      lifetime (std::make_shared<CloudInterface*> (this))
{
}

CloudInterface::~CloudInterface()
{
    stopTimer();
    {
        // Results still on their way to the message thread find nobody, and no worker
        // posts another.
        const std::lock_guard<std::mutex> guard (*postingLock);
        lifetime.reset();
    }

    // The workers do not look for a request to stop: cancelling their exchanges ends
    // the requests in progress.
    for (const auto& weak : watchedExchanges)
        if (const auto exchange = weak.lock())
            exchange->cancel();

    // Each download's thread is let go of with the workers: quitting waits once for all.
    for (auto& task : downloads)
        if (auto thread = task->stop())
            threads.push_back (std::move (thread));
    downloads.clear();

    // A thread cannot be stopped safely from outside, no cancel reaches a worker busy with
    // a reply it has received, and quitting must not wait for it. So the workers follow
    // the usual safe form for a thread that may outlive its owner: each owns everything it
    // uses (its exchange, copies of the settings and the token, its functions) and reaches
    // the client only through the weak lifetime, under the posting lock. After a short
    // wait, one still running is let go of and ends on its own.
    LambdaThread::letGo (std::move (threads), kShutdownWaitMs);
}

void CloudInterface::setDeviceUuidSource (std::function<DeviceUuid()> source)
{
    deviceUuidSource = std::move (source);
}

void CloudInterface::addListener (Listener* listener)    { listeners.add (listener); }
void CloudInterface::removeListener (Listener* listener) { listeners.remove (listener); }

bool CloudInterface::checkConfigured (const char* caller) const
{
    if (isConfigured())
        return true;
    VESK_LOG (LogError, caller, "%s", kNotConfigured);
    return false;
}

//==============================================================================
OptionalResult<juce::String> CloudInterface::createToken (const CloudSettings& cloud, CloudExchange& exchange)
{
    const auto tokensUrl = cloud.baseAddress.getChildURL ("auth/tokens")
                               .withPOSTData (makeJsonObjectString ("client", cloud.clientId));
    const auto first = exchange.fetch (tokensUrl, {});
    if (! first)
        return OptionalResultError { "Couldn't open stream" };
    if (first->statusCode == kStatusForbidden)
        return OptionalResultError { "Received status code 403 - Forbidden" };
    if (first->statusCode != kStatusAccepted)
        return OptionalResultError { juce::String::formatted ("Received unknown status code - %i", first->statusCode) };

    const auto parsed = parseTokenChallenge (parseJson (first->body, "CloudInterface::createToken"));
    if (! parsed)
        return OptionalResultError { parsed.getError() };
    const auto& challenge = parsed.getValue();

    // The answer goes only back to the service that proved it knows the secret, over the
    // same scheme: it must not be steered to another host.
    if (! cloud.isOnServiceHost (challenge.responsePath)
        || sha256HexOfHexText (cloud.clientSecret + challenge.proofSalt) != challenge.proof)
        return OptionalResultError { "Couldn't validate server response" };

    const auto answerUrl = challenge.responsePath.withPOSTData (
        makeJsonObjectString ("clientResponse", sha256HexOfHexText (cloud.clientSecret + challenge.salt)));
    const auto second = exchange.fetch (answerUrl, {});
    if (! second)
        return OptionalResultError { "Couldn't open stream" };

    const auto tokenValue = parseJson (second->body, "CloudInterface::createToken").getProperty ("token", {});
    if (isEmptyJsonValue (tokenValue) || ! tokenValue.isString())
        return OptionalResultError { "Couldn't praase token response" };
    return tokenValue.toString();
}

OptionalResult<FirmwareUpdateMetadata> CloudInterface::fetchLatestFirmware (const CloudSettings& cloud, const ProductKey& key,
                                                                            const juce::String& bearerToken, CloudExchange& exchange)
{
    const auto url = cloud.baseAddress.getChildURL ("firmware/" + key.brand + "/" + key.family + "/" + key.model + "/latest");
    const auto reply = exchange.fetch (url, bearerHeader (bearerToken));
    if (! reply)
        return OptionalResultError { "Couldn't open stream" };
    if (reply->statusCode != kStatusOk)
        return OptionalResultError { latestFirmwareStatusError (reply->statusCode) };
    return parseFirmwareUpdateMetadata (parseJson (reply->body, "CloudInterface::fetchLatestFirmware"));
}

//==============================================================================
void CloudInterface::startWorker (const juce::String& name,
                                  std::function<std::function<void (CloudInterface&)> (CloudExchange&)> work)
{
    auto exchange = std::make_shared<CloudExchange>();
    watch (exchange);

    const std::weak_ptr<CloudInterface*> weak = lifetime;
    auto thread = std::make_unique<LambdaThread> (name, [exchange, work = std::move (work), weak, posting = postingLock] (juce::Thread& self)
    {
        auto deliver = work (*exchange);
        const juce::Thread* finished = &self;

        // A client that is gone (and the message loop after it, when the application
        // quits) is not posted to: the destructor takes this lock to end the lifetime.
        const std::lock_guard<std::mutex> guard (*posting);
        if (weak.expired())
            return;
        juce::MessageManager::callAsync ([weak, deliver = std::move (deliver), finished]
        {
            if (const auto alive = weak.lock())
            {
                auto& client = **alive;
                if (deliver != nullptr)
                    deliver (client);
                client.removeThread (finished);
            }
        });
    },
                                                  nullptr);
    thread->startThread();
    threads.push_back (std::move (thread));
}

void CloudInterface::removeThread (const juce::Thread* thread)
{
    // The thread has handed over its result and is ending: destroying it waits only for that.
    const auto found = std::find_if (threads.begin(), threads.end(), [thread] (const auto& t) { return t.get() == thread; });
    if (found != threads.end())
        threads.erase (found);
}

void CloudInterface::pruneDownloads()
{
    downloads.erase (std::remove_if (downloads.begin(), downloads.end(), [] (const auto& task) { return task->isFinished(); }),
                     downloads.end());
}

void CloudInterface::watch (const std::shared_ptr<CloudExchange>& exchange)
{
    watchedExchanges.push_back (exchange);
    if (! isTimerRunning())
        startTimer (kWatchIntervalMs);
}

void CloudInterface::timerCallback()
{
    watchedExchanges.erase (std::remove_if (watchedExchanges.begin(), watchedExchanges.end(),
                                            [] (const auto& weak) { return weak.expired(); }),
                            watchedExchanges.end());

    const auto now = LinkTimings::now();
    for (const auto& weak : watchedExchanges)
        if (const auto exchange = weak.lock())
            exchange->cancelIfStalled (now);

    if (watchedExchanges.empty())
        stopTimer();
}

//==============================================================================
void CloudInterface::updateToken (std::function<void()> completion)
{
    if (! checkConfigured ("CloudInterface::updateToken"))
    {
        if (completion != nullptr)
            juce::MessageManager::callAsync ([weak = std::weak_ptr<CloudInterface*> (lifetime), completion]
            {
                if (weak.lock() != nullptr)
                    completion();
            });
        return;
    }

    startWorker ("CloudAuthenticationThread", [cloud = settings, completion] (CloudExchange& exchange)
    {
        auto result = createToken (cloud, exchange);
        juce::String newToken, error;
        if (result)
        {
            newToken = result.getValue();
        }
        else
        {
            error = result.getError();
            VESK_LOG (LogError, "CloudInterface::updateToken", "Error authenticating - %s", error.toRawUTF8());
        }

        return std::function<void (CloudInterface&)> ([newToken, error, completion] (CloudInterface& client)
        {
            if (newToken.isNotEmpty())
                client.token = newToken;
            else
                client.lastTokenError = error;
            if (completion != nullptr)
                completion();
        });
    });
}

void CloudInterface::withToken (int attempts, std::function<void()> operation, std::function<void()> givenUp)
{
    if (attempts <= 0)
        return;

    if (token.isNotEmpty())
    {
        operation();
        return;
    }

    // The completion runs only while this client exists. A token won on the last attempt
    // is used at once.
    updateToken ([this, attempts, operation, givenUp]
    {
        if (token.isNotEmpty())
            operation();
        else if (attempts > 1)
            withToken (attempts - 1, operation, givenUp);
        else if (givenUp != nullptr)
            givenUp();
    });
}

void CloudInterface::checkLatestFirmware (const ProductKey& key, int attempts)
{
    if (attempts <= 0 || ! checkConfigured ("CloudInterface::checkLatestFirmware"))
        return;

    const auto tellFailure = [this, key] (const juce::String& error)
    {
        VESK_LOG (LogError, "CloudInterface::checkLatestFirmware", "Latest firmware check failed - %s", error.toRawUTF8());
        listeners.call ([&key, &error] (Listener& l) { l.latestFirmwareCheckFailed (key, error); });
    };

    withToken (attempts, [this, key, tellFailure]
    {
        startWorker ("CheckLatestFirmwareThread", [cloud = settings, key, bearer = token, tellFailure] (CloudExchange& exchange)
        {
            auto result = fetchLatestFirmware (cloud, key, bearer, exchange);
            if (! result)
                return std::function<void (CloudInterface&)> ([tellFailure, error = result.getError()] (CloudInterface&)
                {
                    tellFailure (error);
                });

            return std::function<void (CloudInterface&)> ([key, release = result.getValue()] (CloudInterface& client)
            {
                const auto cached = client.latestFirmwareCache.find (key);
                if (cached == client.latestFirmwareCache.end() || cached->second != release)
                    client.latestFirmwareCache.insert_or_assign (key, release);
                client.listeners.call ([&key, &release] (Listener& l) { l.latestFirmwareReceived (key, release); });
            });
        });
    },
               [this, tellFailure] { tellFailure (lastTokenError); });
}

void CloudInterface::DownloadHandle::cancel()
{
    control->cancelled = true;
    if (const auto alive = control->client.lock())
        (*alive)->cancelDownload (control->task);
}

void CloudInterface::cancelDownload (const TempFileDownloadTask* task)
{
    // The task reports its end soon, and is pruned then, though its thread may wait on.
    for (const auto& download : downloads)
        if (download.get() == task)
            download->cancel();
}

CloudInterface::DownloadHandle CloudInterface::downloadFirmware (const FirmwareUpdateMetadata& release,
                                                                 TempFileDownloadTask::ProgressCallback progress,
                                                                 TempFileDownloadTask::FinishedCallback finished,
                                                                 int attempts)
{
    DownloadHandle handle;
    if (attempts <= 0)
        return handle;

    const std::weak_ptr<CloudInterface*> weak = lifetime;
    TempFileDownloadTask::FinishedCallback wrapped = [weak, finished] (const juce::TemporaryFile& file, TempFileDownloadTask& task)
    {
        if (finished != nullptr)
            finished (file, task);
        // Dropped later: the task is still calling this.
        juce::MessageManager::callAsync ([weak]
        {
            if (const auto alive = weak.lock())
                (*alive)->pruneDownloads();
        });
    };

    const auto control = handle.control;
    const auto fail = [this, wrapped, control]
    {
        if (! control->cancelled)
            downloads.push_back (TempFileDownloadTask::makeFailed (wrapped));
    };

    if (! checkConfigured ("CloudInterface::downloadFirmware"))
    {
        fail();
        return handle;
    }

    if (! CloudSettings::isAcceptableAddress (release.binary))
    {
        VESK_LOG (LogError, "CloudInterface::downloadFirmware", "Refusing to download firmware over an insecure address");
        fail();
        return handle;
    }

    // Nothing is asked for a size no firmware of this family comes near.
    if (! release.hasAcceptableSize())
    {
        VESK_LOG (LogError, "CloudInterface::downloadFirmware", "Refusing to download a firmware file of %lld bytes: the most is %lld",
                  (long long) release.bytes, (long long) FirmwareUpdateMetadata::kMaxBytes);
        fail();
        return handle;
    }

    withToken (attempts, [this, release, progress, wrapped, control]
    {
        if (control->cancelled)
            return;
        // The token is the service's: a file kept elsewhere is fetched without it.
        const auto headers = settings.isOnServiceHost (release.binary) ? bearerHeader (token) : juce::String();
        auto task = std::make_unique<TempFileDownloadTask> (release.binary, headers, release.bytes, wrapped, progress);
        control->client = lifetime;
        control->task = task.get();
        watch (task->getExchange());
        downloads.push_back (std::move (task));
    },
               fail);
    return handle;
}

void CloudInterface::notifyUpdateResult (const FirmwareUpdateMetadata& release, const VersionNumber& versionBefore,
                                         juce::Time start, juce::Time end, bool success)
{
    if (! checkConfigured ("CloudInterface::notifyUpdateResult"))
        return;

    const auto uuid = deviceUuidSource != nullptr ? deviceUuidSource() : DeviceUuid {};
    const auto body = makeUpdateReportBody (release, uuid.data(), uuid.size(), versionBefore, start, end, success);

    // Never sent with an empty bearer: a token is won first when there is none.
    withToken (kReportTokenAttempts, [this, body]
    {
        const auto url = settings.baseAddress.getChildURL ("firmware/notify").withPOSTData (body);
        const auto headers = juce::String ("content-type: application/json\n") + bearerHeader (token);
        startWorker ("UpdateNotify Thread", [url, headers] (CloudExchange& exchange)
        {
            exchange.fetch (url, headers); // the reply is read and ignored
            return std::function<void (CloudInterface&)>();
        });
    },
               nullptr);
}

bool CloudInterface::hasLatestFirmware (const ProductKey& key) const
{
    return latestFirmwareCache.find (key) != latestFirmwareCache.end();
}

FirmwareUpdateMetadata CloudInterface::getLatestFirmware (const ProductKey& key) const
{
    return latestFirmwareCache.at (key);
}
