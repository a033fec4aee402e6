#include "TempFileDownloadTask.h"

#include <juce_events/juce_events.h>

namespace
{
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;
} // namespace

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
    thread = std::make_unique<LambdaThread> ("FirmwareDownloadThread",
                                             [this, url, extraHeaders, maxBytes] (juce::Thread&) { download (url, extraHeaders, maxBytes); },
                                             nullptr);
    thread->startThread();
}

std::unique_ptr<TempFileDownloadTask> TempFileDownloadTask::makeFailed (FinishedCallback finished)
{
    std::unique_ptr<TempFileDownloadTask> task (new TempFileDownloadTask (std::move (finished), nullptr));
    task->error = true;
    task->postFinished();
    return task;
}

TempFileDownloadTask::~TempFileDownloadTask()
{
    lifetime.reset();
    exchange->cancel();
    thread.reset(); // waits for the download thread, which the cancel has ended
}

void TempFileDownloadTask::download (const juce::URL& url, const juce::String& extraHeaders, juce::int64 maxBytes)
{
    const auto target = file.getFile();
    target.deleteFile();
    std::unique_ptr<juce::FileOutputStream> out (target.createOutputStream());
    bool written = out != nullptr;

    const auto weak = weakSelf;
    juce::int64 received = 0;

    const auto writeChunk = [&] (const void* data, size_t size, juce::int64 total)
    {
        // A host that sends more than it should could fill the disk: stopped at the first
        // byte too many, or at once when the reply announces more.
        if (total > maxBytes || received + (juce::int64) size > maxBytes)
        {
            tooLarge = true;
            return false;
        }
        if (! out->write (data, size))
        {
            written = false;
            return false;
        }
        received += (juce::int64) size;
        // An unknown total gives no fraction to show.
        const float fraction = total > 0 ? (float) received / (float) total : 0.0f;
        juce::MessageManager::callAsync ([weak, fraction]
        {
            if (const auto alive = weak.lock())
                if ((*alive)->progressCallback != nullptr)
                    (*alive)->progressCallback (fraction);
        });
        return true;
    };

    // A plain int, set on every path (an optional copied through here made GCC 12 warn of
    // an uninitialised read in Release builds).
    const int status = written ? exchange->request (url, extraHeaders, writeChunk) : CloudExchange::kNoReply;

    if (out != nullptr)
    {
        out->flush();
        written = written && out->getStatus().wasOk();
        out.reset();
    }

    httpStatus = status;
    error = tooLarge || status == CloudExchange::kNoReply || ! written
         || status < kFirstSuccessStatus || status > kLastSuccessStatus;
    postFinished();
}

void TempFileDownloadTask::postFinished()
{
    juce::MessageManager::callAsync ([weak = weakSelf]
    {
        if (const auto alive = weak.lock())
        {
            auto& task = **alive;
            if (task.finishedCallback != nullptr)
                task.finishedCallback (task.file, task);
            // The callback must not destroy the task: its owner drops it once this flag is set.
            task.finishedFlag = true;
        }
    });
}
