#pragma once

#include "CloudExchange.h"

#include "../LambdaThread.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** The download of one URL into a temporary file, on its own thread
    ("FirmwareDownloadThread"). Its callbacks are called on the message thread, never
    after the task is gone. Construct and destroy it on the message thread: destroying
    it cancels the transfer, deletes the file and waits a moment at most (kStopWaitMs) for
    its thread. A thread still busy then (waiting for a name server, where no cancel
    reaches it) is let go of: it owns what it uses, writes only into the file it opened
    (gone from the folder by then), posts nothing more and ends on its own. */
class TempFileDownloadTask
{
public:
    /** Given the file and the task, once the transfer has ended either way. */
    using FinishedCallback = std::function<void (const juce::TemporaryFile& file, TempFileDownloadTask& task)>;
    /** Given the fraction received, 0 to 1 (0 while the total is unknown). */
    using ProgressCallback = std::function<void (float fraction)>;

    /** Starts downloading the URL (GET, with the extra headers) at once. A reply that
        announces more than maxBytes, or sends more, is stopped there and fails
        (exceededSize): no byte past maxBytes is written or kept. */
    TempFileDownloadTask (const juce::URL& url, const juce::String& extraHeaders, juce::int64 maxBytes,
                          FinishedCallback finished, ProgressCallback progress);

    /** A task that fails without sending anything: its finished callback comes soon,
        with an error and no status code. */
    static std::unique_ptr<TempFileDownloadTask> makeFailed (FinishedCallback finished);

    ~TempFileDownloadTask();

    /** Calls the transfer off without waiting for its thread (which may wait for a name
        look-up no cancel reaches): nothing it does reaches the task any more, and the
        finished callback comes soon with an error, unless it has come already. */
    void cancel();

    /** Calls the transfer off as the destructor does, but hands its thread over instead of
        waiting for it, so that an owner of several waits once for all of them
        (LambdaThread::letGo). Nothing is posted any more; empty when there is no thread. */
    std::unique_ptr<LambdaThread> stop();

    /** Whether the transfer failed: no reply, a broken body, a status other than 2xx,
        or a file that could not be written. Valid from the finished callback on. */
    bool hadError() const noexcept { return error.load(); }
    /** Whether the transfer was stopped because the reply was larger than maxBytes (it
        then also hadError). Valid from the finished callback on. */
    bool exceededSize() const noexcept { return tooLarge.load(); }
    /** The reply's HTTP status code, or -1 when none came. */
    int statusCode() const noexcept { return httpStatus.load(); }
    /** True once the finished callback has returned: the task may then be dropped. */
    bool isFinished() const noexcept { return finishedFlag.load(); }

    const juce::TemporaryFile& getTemporaryFile() const noexcept { return file; }
    /** The transfer's exchange, for its owner's watch over stalls. */
    std::shared_ptr<CloudExchange> getExchange() const { return exchange; }

    /** The longest the destructor waits for the download thread. */
    static constexpr int kStopWaitMs = 200;

private:
    // What the download thread uses; it holds it for as long as it runs.
    struct Transfer;

    TempFileDownloadTask (FinishedCallback finished, ProgressCallback progress);
    static void download (Transfer& transfer);
    static void postFinished (const std::shared_ptr<std::mutex>& postingLock, const std::weak_ptr<TempFileDownloadTask*>& task,
                              bool failed, bool exceeded, int status);

    juce::TemporaryFile file;
    FinishedCallback finishedCallback;
    ProgressCallback progressCallback;
    std::shared_ptr<CloudExchange> exchange = std::make_shared<CloudExchange>();
    std::atomic<bool> error { false };
    std::atomic<bool> tooLarge { false };
    std::atomic<int> httpStatus { -1 };
    std::atomic<bool> finishedFlag { false };
    bool cancelled = false; // message thread only, as is the next
    bool reported = false;  // the finished callback has been called
    std::shared_ptr<TempFileDownloadTask*> lifetime; // released first when the task goes
    std::weak_ptr<TempFileDownloadTask*> weakSelf;   // what posted calls hold; set before the thread starts
    // The thread posts under this lock, and only while the lifetime above is there.
    std::shared_ptr<std::mutex> postingLock = std::make_shared<std::mutex>();
    std::unique_ptr<LambdaThread> thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempFileDownloadTask)
};
