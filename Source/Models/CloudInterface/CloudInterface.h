#pragma once

#include "CloudExchange.h"
#include "CloudSettings.h"
#include "FirmwareUpdateMetadata.h"
#include "ProductKey.h"
#include "TempFileDownloadTask.h"

#include "../LambdaThread.h"
#include "../OptionalResult.h"
#include "../VersionNumber.h"
#include "../../ProtocolTypes.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

/** The client of the maker's cloud service: a bearer token won by a salted SHA-256
    challenge and response, the latest firmware release per instrument family (cached),
    the authorised download of a release's file and the report of an update.

    Message thread only (the static exchanges excepted, which block a worker thread).
    Each exchange runs on a named worker thread of its own and hands its result back to
    the message thread, where the token and the cache live; posted calls hold the client
    weakly. Exchanges that receive nothing for the read time-out of LinkTimings are
    cancelled. Destroying the client cancels every exchange and waits a moment at most
    (kShutdownWaitMs) for its worker and download threads, all together: one still busy
    then ends on its own, and nothing it does reaches the client any more.

    Without a complete configuration (CloudSettings) every operation logs
    "Cloud service not configured" and sends nothing; a download then fails at once. */
class CloudInterface : private juce::Timer
{
public:
    /** Told of each latest-firmware check, on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void latestFirmwareReceived (ProductKey key, FirmwareUpdateMetadata release) = 0;
        /** A check that got no release: the look-up's error text, or the last token
            exchange's when no token could be won. The cache is left as it was. */
        virtual void latestFirmwareCheckFailed (ProductKey key, juce::String error) { juce::ignoreUnused (key, error); }
    };

    /** Lets whoever asked for a download call it off. Message thread only. */
    class DownloadHandle
    {
    public:
        /** No transfer starts any more, and one in progress is called off at once (its
            finished callback then reports an error, and the task is dropped, even while
            its thread still waits for a name look-up). */
        void cancel();

    private:
        friend class CloudInterface;
        struct Control
        {
            bool cancelled = false;
            std::weak_ptr<CloudInterface*> client;
            const TempFileDownloadTask* task = nullptr; // looked for among the downloads, never used alone
        };
        std::shared_ptr<Control> control = std::make_shared<Control>();
    };

    /** Reads its settings (CloudSettings::load); starts nothing. */
    CloudInterface();
    explicit CloudInterface (CloudSettings settings);
    ~CloudInterface() override;

    const CloudSettings& getSettings() const noexcept { return settings; }
    bool isConfigured() const { return settings.isConfigured(); }

    /** Where the update report reads the instrument's device identifier. */
    void setDeviceUuidSource (std::function<DeviceUuid()> source);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Starts one token exchange on "CloudAuthenticationThread"; the completion, if any,
        runs on the message thread afterwards, whether it succeeded or not. */
    void updateToken (std::function<void()> completion);

    /** The two-step token exchange. Blocking; worker thread. */
    static OptionalResult<juce::String> createToken (const CloudSettings& settings, CloudExchange& exchange);

    /** The latest release for the key, asked with the token. Blocking; worker thread. */
    static OptionalResult<FirmwareUpdateMetadata> fetchLatestFirmware (const CloudSettings& settings, const ProductKey& key,
                                                                       const juce::String& token, CloudExchange& exchange);

    /** Fetches the latest release for the key, caches it and tells the listeners. Makes
        at most `attempts` token exchanges first when there is no token; 0 does nothing.
        A failed look-up (no token, no answer, an error status, an unreadable release) is
        told to the listeners as such, and logged. */
    void checkLatestFirmware (const ProductKey& key, int attempts);

    /** Downloads the release's file. The bearer token goes only to the service's own
        host; a file elsewhere over https is fetched without it, and plain http away from
        the loopback host is refused. When the token attempts run out, or the address is
        refused, or the release announces a size no firmware may have
        (FirmwareUpdateMetadata::hasAcceptableSize), the finished callback reports an error
        and nothing is requested. No more than the release's `bytes` is taken: a file
        host that announces or sends more is cut off there, and the task reports
        exceededSize. 0 attempts does nothing.
        The handle calls the download off. */
    DownloadHandle downloadFirmware (const FirmwareUpdateMetadata& release,
                           TempFileDownloadTask::ProgressCallback progress,
                           TempFileDownloadTask::FinishedCallback finished,
                           int attempts);

    /** Sends the report of an update on "UpdateNotify Thread" (winning a token first when
        there is none); its outcome is ignored. */
    void notifyUpdateResult (const FirmwareUpdateMetadata& release, const VersionNumber& versionBefore,
                             juce::Time start, juce::Time end, bool success);

    bool hasLatestFirmware (const ProductKey& key) const;
    /** Precondition: hasLatestFirmware (key). */
    FirmwareUpdateMetadata getLatestFirmware (const ProductKey& key) const;

    /** The number of worker threads and downloads not yet pruned. */
    int getNumActiveTasks() const noexcept { return (int) threads.size() + (int) downloads.size(); }

    /** How many token exchanges the update report may make when there is no token. */
    static constexpr int kReportTokenAttempts = 3;

    /** The longest the destructor waits for the worker and download threads, all together. */
    static constexpr int kShutdownWaitMs = 200;

private:
    void timerCallback() override;

    /** Runs the operation once a token is present, making at most `attempts` token
        exchanges for it; calls givenUp when they are used up without a token. */
    void withToken (int attempts, std::function<void()> operation, std::function<void()> givenUp);
    bool checkConfigured (const char* caller) const;

    /** Starts a named worker with its own exchange; the result function runs on the
        message thread if the client still exists, then the thread is dropped. */
    void startWorker (const juce::String& name,
                      std::function<std::function<void (CloudInterface&)> (CloudExchange&)> work);
    void watch (const std::shared_ptr<CloudExchange>& exchange);
    void removeThread (const juce::Thread* thread);
    void pruneDownloads();
    void cancelDownload (const TempFileDownloadTask* task);

    CloudSettings settings;
    std::function<DeviceUuid()> deviceUuidSource;

    juce::ListenerList<Listener> listeners;
    juce::String token;
    juce::String lastTokenError; // of the last failed token exchange
    std::vector<std::unique_ptr<LambdaThread>> threads;
    std::vector<std::unique_ptr<TempFileDownloadTask>> downloads;
    std::unordered_map<ProductKey, FirmwareUpdateMetadata> latestFirmwareCache;
    std::vector<std::weak_ptr<CloudExchange>> watchedExchanges;

    // Released first in the destructor; posted calls hold it weakly.
    std::shared_ptr<CloudInterface*> lifetime;
    // Held by every worker: it posts its result under this lock, and only while the
    // lifetime above is there, so none posts once the destructor has begun.
    std::shared_ptr<std::mutex> postingLock = std::make_shared<std::mutex>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudInterface)
};
