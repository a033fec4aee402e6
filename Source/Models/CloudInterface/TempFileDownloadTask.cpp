#include "TempFileDownloadTask.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace temp_file_download_task
{
namespace
{
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

void letGoOf (std::unique_ptr<LambdaThread> thread, int waitMs)
{
    if (thread == nullptr)
        return;
    std::vector<std::unique_ptr<LambdaThread>> threads;
    threads.push_back (std::move (thread));
    LambdaThread::letGo (std::move (threads), waitMs);
}
} // namespace
} // namespace temp_file_download_task

using temp_file_download_task::kFirstSuccessStatus;
using temp_file_download_task::kLastSuccessStatus;

struct TempFileDownloadTask::Transfer
{
    juce::URL url;
    juce::String extraHeaders;
    juce::int64 maxBytes = 0;
    std::shared_ptr<CloudExchange> exchange;
    std::unique_ptr<juce::FileOutputStream> out;
    std::weak_ptr<TempFileDownloadTask*> task;
    std::shared_ptr<std::mutex> postingLock;
};

TempFileDownloadTask::TempFileDownloadTask (FinishedCallback finished, ProgressCallback progress)
    : finishedCallback (std::move (finished)),
      progressCallback (std::move (progress)),
      lifetime (std::make_shared<TempFileDownloadTask*> (this)),
      weakSelf (lifetime)
{
}

TempFileDownloadTask::TempFileDownloadTask (const juce::URL& url, const juce::String& extraHeaders, juce::int64 maxBytes,
                                            FinishedCallback finished, ProgressCallback progress)
    : TempFileDownloadTask (std::move (finished), std::move (progress))
{
    // The file is opened here, so that the thread only ever writes into the one it was
    // given: deleted when the task goes, it leaves nothing behind, whenever the thread ends.
    auto transfer = std::make_shared<Transfer>();
    transfer->url = url;
    transfer->extraHeaders = extraHeaders;
    transfer->maxBytes = maxBytes;
    transfer->exchange = exchange;
    transfer->out = file.getFile().createOutputStream();
    transfer->task = weakSelf;
    transfer->postingLock = postingLock;

    thread = std::make_unique<LambdaThread> ("FirmwareDownloadThread",
                                             [transfer] (juce::Thread&) { download (*transfer); },
                                             nullptr);
    thread->startThread();
}

std::unique_ptr<TempFileDownloadTask> TempFileDownloadTask::makeFailed (FinishedCallback finished)
{
    std::unique_ptr<TempFileDownloadTask> task (new TempFileDownloadTask (std::move (finished), nullptr));
    postFinished (task->postingLock, task->weakSelf, true, false, -1);
    return task;
}

TempFileDownloadTask::~TempFileDownloadTask()
{
    // A cancel ends a transfer at once, save where none reaches it (curl waits for its
    // name look-up when the transfer is removed): quitting does not wait for that.
    temp_file_download_task::letGoOf (stop(), kStopWaitMs);
}

std::unique_ptr<LambdaThread> TempFileDownloadTask::stop()
{
    {
        // Nothing the thread posts reaches the task from now on.
        const std::lock_guard<std::mutex> guard (*postingLock);
        lifetime.reset();
    }
    exchange->cancel();
    return std::move (thread);
}

void TempFileDownloadTask::cancel()
{
    if (cancelled || reported)
        return;
    cancelled = true;

    temp_file_download_task::letGoOf (stop(), 0);

    // The thread's own report (if it comes) finds the lifetime it had gone: this one is
    // the only one.
    lifetime = std::make_shared<TempFileDownloadTask*> (this);
    weakSelf = lifetime;
    postFinished (postingLock, weakSelf, true, false, -1);
}

void TempFileDownloadTask::download (Transfer& transfer)
{
    bool written = transfer.out != nullptr;
    bool tooLarge = false;
    juce::int64 received = 0;

    const auto writeChunk = [&] (const void* data, size_t size, juce::int64 total)
    {
        // A host that sends more than it should could fill the disk: stopped at the first
        // byte too many, or at once when the reply announces more.
        if (total > transfer.maxBytes || received + (juce::int64) size > transfer.maxBytes)
        {
            tooLarge = true;
            return false;
        }
        if (! transfer.out->write (data, size))
        {
            written = false;
            return false;
        }
        received += (juce::int64) size;
        // An unknown total gives no fraction to show.
        const float fraction = total > 0 ? (float) received / (float) total : 0.0f;
        const std::lock_guard<std::mutex> guard (*transfer.postingLock);
        if (! transfer.task.expired())
        {
            juce::MessageManager::callAsync ([weak = transfer.task, fraction]
            {
                if (const auto alive = weak.lock())
                    if ((*alive)->progressCallback != nullptr)
                        (*alive)->progressCallback (fraction);
            });
        }
        return true;
    };

    // A plain int, set on every path (an optional copied through here made GCC 12 warn of
    // an uninitialised read in Release builds).
    const int status = written ? transfer.exchange->request (transfer.url, transfer.extraHeaders, writeChunk) : CloudExchange::kNoReply;

    if (transfer.out != nullptr)
    {
        transfer.out->flush();
        written = written && transfer.out->getStatus().wasOk();
        transfer.out.reset();
    }

    const bool failed = tooLarge || status == CloudExchange::kNoReply || ! written
                     || status < kFirstSuccessStatus || status > kLastSuccessStatus;
    postFinished (transfer.postingLock, transfer.task, failed, tooLarge, status);
}

void TempFileDownloadTask::postFinished (const std::shared_ptr<std::mutex>& lock, const std::weak_ptr<TempFileDownloadTask*>& task,
                                         bool failed, bool exceeded, int status)
{
    // A task that is gone (and the message loop after it, when the application quits) is
    // not posted to: its destructor takes this lock to end its lifetime.
    const std::lock_guard<std::mutex> guard (*lock);
    if (task.expired())
        return;

    juce::MessageManager::callAsync ([weak = task, failed, exceeded, status]
    {
        if (const auto alive = weak.lock())
        {
            auto& self = **alive;
            self.error = failed;
            self.tooLarge = exceeded;
            self.httpStatus = status;
            self.reported = true;
            if (self.finishedCallback != nullptr)
                self.finishedCallback (self.file, self);
            // The callback must not destroy the task: its owner drops it once this flag is set.
            self.finishedFlag = true;
        }
    });
}
