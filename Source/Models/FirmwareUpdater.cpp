/*
 * Downloads a firmware release through the synth model's cloud client, checks its size, MD5 digest
 * and framing, then sends it to the instrument one SysEx message at a time, waiting for each
 * acknowledgement before the next. Calls posted from the MIDI thread or from download callbacks
 * reach the updater through a weak pointer to a shared handle that the destructor drops, so they
 * do nothing once it is gone. The state runs Ready, Downloading, Verifying, DownloadComplete,
 * Transferring, then Finished or Failed, and every change is broadcast as the same action message.
 * A failure records an error code and an ending, which describeEnding turns into text for the
 * user.
 */
#include "FirmwareUpdater.h"

#include "Logging.h"

#include "../SysexMessages.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
const char* const kStateChanged = "StateChanged";
// The acknowledgement timer polls this often; the actual time-out is LinkTimings' value, compared
// against sentAt.
constexpr int kAckCheckIntervalMs = 20;
// Overall progress gives the download a tenth and the transfer the other nine tenths.
constexpr float kDownloadShare = 0.1f;
constexpr float kTransferShare = 0.9f;
// SysEx whose second byte is this universal ID is not the instrument's acknowledgement and is
// ignored.
constexpr std::uint8_t kUniversalByte = 0x7E;
// Every byte between a message's start and end must be below this, or the file is rejected.
constexpr std::uint8_t kFirstStatusByte = 0x80;
} // namespace

FirmwareUpdater::FirmwareUpdater (Vesk12Synth& synthModel, Vesk12Synth::MidiInputTakeover takeover, FirmwareUpdateMetadata releaseToInstall)
    : synth (synthModel),
      release (std::move (releaseToInstall)),
      lifetime (std::make_shared<FirmwareUpdater*> (this)),
      weakSelf (lifetime),
      inputTakeover (std::move (takeover))
{
    startTime = endTime = juce::Time::getCurrentTime();
    inputTakeover.setTarget (this);
}

// The order matters: MIDI input is cut off first, then the timer, then the handle, so that nothing
// queued or still running can reach a half-destroyed updater.
FirmwareUpdater::~FirmwareUpdater()
{
    // Waits for a message being handed over on the MIDI thread; none comes after this.
    inputTakeover.setTarget (nullptr);
    inputTakeover = Vesk12Synth::MidiInputTakeover();
    stopTimer();
    lifetime.reset();
    download.cancel();
}

template <typename Call>
void FirmwareUpdater::post (Call&& call)
{
    // The call runs later on the message thread, and only if the handle still exists when it does.
    juce::MessageManager::callAsync ([weak = weakSelf, call = std::forward<Call> (call)]
    {
        if (const auto alive = weak.lock())
            call (**alive);
    });
}

//==============================================================================
void FirmwareUpdater::start()
{
    // Only a fresh updater starts; later calls, including after Failed, do nothing.
    if (state != State::Ready)
        return;

    startTime = juce::Time::getCurrentTime();
    if (! synth.isConnected())
    {
        fail (Error::NoSynthConnected, Ending::NotConnected);
        return;
    }
    beginDownload();
}

void FirmwareUpdater::cancel()
{
    // Cancelling from Ready still ends the update as Failed with the Stopped ending.
    if (state == State::Finished || state == State::Failed)
        return;
    download.cancel();
    awaitingAck = false;
    stopTimer();
    endWithoutFinishing (Ending::Stopped);
}

void FirmwareUpdater::beginDownload()
{
    VESK_LOG (LogInfo, "FirmwareUpdater::beginDownload", "Beginning DFU download");
    setState (State::Downloading);

    const auto weak = weakSelf;
    download = synth.getCloudInterface().downloadFirmware (
        release,
        [weak] (float fraction)
        {
            if (const auto alive = weak.lock())
            {
                auto& updater = **alive;
                // Progress arriving after a cancel or failure is dropped, so it cannot move the
                // bar of an ended update.
                if (updater.state != State::Downloading)
                    return;
                updater.downloadFraction = fraction;
                updater.sendActionMessage (kStateChanged);
            }
        },
        [weak] (const juce::TemporaryFile& file, TempFileDownloadTask& task)
        {
            if (const auto alive = weak.lock())
                (*alive)->downloadFinished (file, task);
        },
        kDownloadAttempts);
}

void FirmwareUpdater::downloadFinished (const juce::TemporaryFile& file, TempFileDownloadTask& task)
{
    if (state != State::Downloading)
        return;

    // Checked before hadError, so a download cut off for being too large reports that ending
    // rather than a generic download failure.
    if (task.exceededSize())
    {
        VESK_LOG (LogError, "FirmwareUpdater::downloadFinished", "Download stopped: the file is larger than the release's %lld bytes",
                  (long long) release.bytes);
        fail (Error::SizeMismatch, Ending::DownloadTooLarge);
        return;
    }

    if (task.hadError())
    {
        VESK_LOG (LogError, "FirmwareUpdater::downloadFinished", "Download failed with status code: %i", task.statusCode());
        fail (Error::DownloadFailed, Ending::DownloadFailed);
        return;
    }

    // The task keeps no more than the release's bytes. A file that cannot be read leaves
    // the data empty, and the size check fails.
    file.getFile().loadFileAsData (firmwareData);
    verifyDownload();
}

bool FirmwareUpdater::isWellFramedFirmware (const juce::MemoryBlock& data)
{
    // The file must be non-empty, no larger than the limit, and a whole number of fixed-size
    // messages; a partial message at the end rejects it.
    if (data.getSize() == 0 || (juce::int64) data.getSize() > kMaxFirmwareBytes || data.getSize() % kMessageSize != 0)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    for (std::size_t start = 0; start < data.getSize(); start += kMessageSize)
    {
        // Each block must begin with SysEx start, end with SysEx end and carry only data bytes in
        // between; for a file of three messages, bytes 0, one message length and twice that must
        // all be SysEx start.
        if (bytes[start] != kSysexStart || bytes[start + kMessageSize - 1] != kSysexEnd)
            return false;
        for (std::size_t i = start + 1; i < start + kMessageSize - 1; ++i)
            if (bytes[i] >= kFirstStatusByte)
                return false;
    }
    return true;
}

void FirmwareUpdater::verifyDownload()
{
    VESK_LOG (LogInfo, "FirmwareUpdater::verifyDownload", "Verifying Downloaded firmware .syx checksum");
    setState (State::Verifying);

    // The size is checked before the digest, so a short file is reported as a size mismatch, not a
    // checksum one.
    if ((juce::int64) firmwareData.getSize() != release.bytes)
    {
        fail (Error::SizeMismatch, Ending::SizeMismatch);
        return;
    }

    const auto digest = juce::MD5 (firmwareData.getData(), firmwareData.getSize()).toHexString();
    // Hex digests are compared ignoring case, since the release may give them in either.
    if (digest.toLowerCase() != release.md5.toLowerCase())
    {
        fail (Error::ChecksumMismatch, Ending::ChecksumMismatch);
        return;
    }

    // Nothing may reach the instrument unless the whole file is a run of whole messages.
    if (! isWellFramedFirmware (firmwareData))
    {
        VESK_LOG (LogError, "FirmwareUpdater::verifyDownload", "Firmware file is not a run of %d-byte messages", (int) kMessageSize);
        fail (Error::TransferFailed, Ending::InvalidFile);
        return;
    }

    setState (State::DownloadComplete);
    // The transfer starts in a later message-thread call; beginTransfer checks the state again, so
    // a cancel in between prevents it.
    post ([] (FirmwareUpdater& updater) { updater.beginTransfer(); });
}

void FirmwareUpdater::beginTransfer()
{
    if (state != State::DownloadComplete)
        return;

    VESK_LOG (LogInfo, "FirmwareUpdater::beginTransfer", "Beginning DFU transfer");
    sentCount = 0;
    acceptedCount = 0;
    answeredTag.reset();
    // The framing check guarantees this division leaves no remainder.
    messageCount = (int) (firmwareData.getSize() / kMessageSize);
    setState (State::Transferring);
    sendNextMessage();
}

void FirmwareUpdater::sendNextMessage()
{
    // sentCount is the index of the next message to send; once it equals messageCount nothing more
    // goes out.
    if (state != State::Transferring || sentCount >= messageCount)
        return;

    const auto output = synth.getMidiOutput();
    if (output == nullptr)
    {
        VESK_LOG (LogError, "FirmwareUpdater::sendNextMessage", "No MIDI output to send the firmware through");
        fail (Error::TransferFailed, Ending::Disconnected);
        return;
    }

    const auto* bytes = static_cast<const std::uint8_t*> (firmwareData.getData()) + (std::size_t) sentCount * kMessageSize;
    ++sentCount;
    // The tag of the message just sent is what its acknowledgement must echo.
    lastTag = bytes[kTagOffset];
    // Counts sends of the current message, including resends; an acceptance sets it back to zero.
    ++sendsOfCurrentMessage;
    awaitingAck = true;
    sentAt = LinkTimings::now();
    output->sendMessageNow (juce::MidiMessage (bytes, (int) kMessageSize));
    // Only one message is ever outstanding; the timer watches for its time-out.
    startTimer (kAckCheckIntervalMs);
}

//==============================================================================
void FirmwareUpdater::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = (std::size_t) message.getRawDataSize();

    // Filters run cheapest first: anything that is not SysEx, or is universal SysEx, is logged and
    // dropped.
    if (size < 2 || bytes[0] != kSysexStart || bytes[1] == kUniversalByte)
    {
        VESK_LOG (LogDebug, "FirmwareUpdater::handleIncomingMidiMessage", "Unexpected incoming MIDI message %s while transferring DFU",
                  juce::String::toHexString (bytes, (int) size).toRawUTF8());
        return;
    }

    if (size <= kCommandOffset || bytes[kCommandOffset] != kAckCommand)
    {
        VESK_LOG (LogDebug, "FirmwareUpdater::handleIncomingMidiMessage", "Unexpected incoming sysex message 0x%02x while transferring DFU",
                  size > kCommandOffset ? (unsigned int) bytes[kCommandOffset] : 0u);
        return;
    }

    // Only our instrument's acknowledgements, and only whole ones.
    if (! isMakerSysex (message) || size < kAckMinimumLength)
    {
        VESK_LOG (LogDebug, "FirmwareUpdater::handleIncomingMidiMessage", "Ignoring malformed acknowledgement while transferring DFU");
        return;
    }

    // Only the tag and status are copied out of the MIDI thread's message; the state they affect
    // is touched only in the posted call.
    const auto tag = bytes[kTagOffset];
    const auto status = bytes[kAckStatusOffset];
    post ([tag, status] (FirmwareUpdater& updater) { updater.handleAcknowledgement (tag, status); });
}

// Runs on the message thread, posted from handleIncomingMidiMessage.
void FirmwareUpdater::handleAcknowledgement (std::uint8_t tag, std::uint8_t status)
{
    // Counts only while a message of the transfer waits for its answer.
    if (state != State::Transferring || ! awaitingAck)
        return;

    // A message sent again after a time-out may be answered twice: the second answer
    // to the message before is late, not wrong.
    if (tag != lastTag && answeredTag == tag)
        return;

    // Example of the case above: message k times out and is resent, its first answer is accepted
    // and k+1 goes out, then the second answer to k arrives carrying answeredTag and is ignored;
    // any other tag fails the transfer.
    if (tag != lastTag)
    {
        fail (Error::TransferFailed, Ending::WrongAnswer);
        return;
    }

    awaitingAck = false;
    stopTimer();

    // A refusal is treated like a time-out: the same message goes out again until its sends run
    // out.
    if (status != kAckAccepted)
    {
        resendOrFail (Error::TransferFailed, Ending::Refused);
        return;
    }

    ++acceptedCount;
    sendsOfCurrentMessage = 0;
    answeredTag = tag;
    if (transferUnderWay != nullptr && messageCount > 0)
        transferUnderWay->setProgress ((double) acceptedCount / (double) messageCount);
    sendActionMessage (kStateChanged);

    // Finished only once the last message sent has been accepted, since a message is sent only
    // after the previous one is accepted.
    if (sentCount == messageCount)
    {
        endTime = juce::Time::getCurrentTime();
        progressWhereEnded = 1.0f;
        setState (State::Finished);
    }
    else
    {
        sendNextMessage();
    }
}

void FirmwareUpdater::resendOrFail (Error errorWhenExhausted, Ending endingWhenExhausted)
{
    // With a limit of N, a message goes out N times in all, the first send included, before the
    // update fails.
    if (sendsOfCurrentMessage >= kMaxSendsPerMessage)
    {
        fail (errorWhenExhausted, endingWhenExhausted);
        return;
    }
    // Stepping back makes sendNextMessage read the same bytes and tag again.
    --sentCount; // the same message goes out again
    sendActionMessage (kStateChanged);
    sendNextMessage();
}

void FirmwareUpdater::timerCallback()
{
    // The timer stops itself once nothing is awaited, such as after an acceptance or an end.
    if (state != State::Transferring || ! awaitingAck)
    {
        stopTimer();
        return;
    }

    // An unplugged instrument answers nothing more: say so now rather than time out.
    if (linkIsDown())
    {
        VESK_LOG (LogError, "FirmwareUpdater::timerCallback", "The instrument went away during the DFU transfer");
        fail (Error::TransferFailed, Ending::Disconnected);
        return;
    }

    // Example: with a time-out of T ms, a message sent at time t is resent or fails at the first
    // 20 ms tick after t + T.
    if (LinkTimings::now() - sentAt > std::chrono::milliseconds (LinkTimings::firmwareAcknowledgementTimeoutMs()))
    {
        awaitingAck = false;
        stopTimer();
        resendOrFail (Error::TransferTimedOut, Ending::TimedOut);
    }
}

//==============================================================================
void FirmwareUpdater::fail (Error code, Ending why)
{
    VESK_LOG (LogError, "FirmwareUpdater::fail", "DFU failed with %d", (int) code);
    error = code;
    awaitingAck = false;
    stopTimer();
    endWithoutFinishing (why);
}

void FirmwareUpdater::endWithoutFinishing (Ending why)
{
    // Read before the state changes: where the update had got to.
    progressWhereEnded = progressReached();
    ending = why;
    endTime = juce::Time::getCurrentTime();
    setState (State::Failed);
}

float FirmwareUpdater::progressReached() const noexcept
{
    switch (state)
    {
        case State::Downloading:      return kDownloadShare * downloadFraction;
        case State::Verifying:
        case State::DownloadComplete: return kDownloadShare;
        case State::Transferring:
            // Counts accepted messages, unlike getOverallProgress, which counts sent ones: with 3
            // of 10 accepted and the fourth awaited this gives 0.37, that gives 0.46.
            return kDownloadShare + (messageCount > 0 ? kTransferShare * (float) acceptedCount / (float) messageCount : 0.0f);
        case State::Finished:         return 1.0f;
        case State::Ready:
        case State::Failed:
            break;
    }
    return state == State::Failed ? progressWhereEnded : 0.0f;
}

bool FirmwareUpdater::linkIsDown() const
{
    return ! synth.isConnected() || synth.getMidiOutput() == nullptr;
}

juce::String FirmwareUpdater::describeEnding() const
{
    // Parts are numbered from one, so the part a failure happened on is acceptedCount + 1: after 3
    // accepted of 10, a time-out reads "part 4 of 10".
    const auto of = [this] (int part) { return juce::String (part) + " of " + juce::String (messageCount); };
    const juce::String nothingSent ("Nothing was sent to the instrument.");

    switch (ending)
    {
        case Ending::None:             return {};
        case Ending::Stopped:
            // messageCount is nonzero only once beginTransfer has run, so a stop during the
            // download says nothing was sent.
            if (state == State::Failed && messageCount > 0)
                return "The update was stopped after " + of (acceptedCount) + " parts. Run the update again.";
            return "The update was stopped. " + nothingSent;
        case Ending::NotConnected:     return "No instrument is connected. " + nothingSent;
        case Ending::DownloadFailed:   return "The firmware file could not be downloaded. " + nothingSent;
        case Ending::DownloadTooLarge:
            return "The firmware file is larger than the release gives (" + juce::String (release.bytes)
                 + " bytes): the download was stopped. " + nothingSent;
        case Ending::SizeMismatch:     return "The downloaded firmware file is not the size the release gives. " + nothingSent;
        case Ending::ChecksumMismatch: return "The downloaded firmware file does not match the release's checksum. " + nothingSent;
        case Ending::InvalidFile:      return "The firmware file is not valid. " + nothingSent;
        case Ending::Disconnected:
            return "The instrument was disconnected after " + of (acceptedCount) + " parts. Reconnect it and run the update again.";
        case Ending::Refused:          return "The instrument refused part " + of (acceptedCount + 1) + ". Run the update again.";
        case Ending::WrongAnswer:
            return "The instrument's answer to part " + of (acceptedCount + 1) + " was for another part. Run the update again.";
        case Ending::TimedOut:
            return "The instrument stopped answering at part " + of (acceptedCount + 1) + ". Run the update again.";
    }
    return {};
}

void FirmwareUpdater::setState (State newState)
{
    state = newState;

    // Quitting while the instrument takes its firmware leaves it half written: asked first.
    if (state == State::Transferring && transferUnderWay == nullptr)
    {
        transferUnderWay = WritesUnderWay::begin (kQuitQuestion);
        transferUnderWay->setProgress (0.0);
    }
    else if (state != State::Transferring)
        transferUnderWay.reset();

    // Every state change is broadcast, even one to the same state.
    sendActionMessage (kStateChanged);
}

float FirmwareUpdater::getStageProgress() const noexcept
{
    switch (state)
    {
        case State::Downloading:  return downloadFraction;
        // Counts the message awaiting its answer as done, so during a transfer the bar runs one
        // message ahead of what was accepted.
        case State::Transferring: return messageCount > 0 ? (float) sentCount / (float) messageCount : 0.0f;
        case State::Finished:     return 1.0f;
        case State::Ready:
        case State::Verifying:
        case State::DownloadComplete:
        case State::Failed:
            break;
    }
    return 0.0f;
}

float FirmwareUpdater::getOverallProgress() const noexcept
{
    switch (state)
    {
        case State::Downloading:  return kDownloadShare * getStageProgress();
        // Failed gives 0 here; the progress at the point of failure is what progressReached keeps.
        case State::Transferring: return kDownloadShare + kTransferShare * getStageProgress();
        case State::Finished:     return 1.0f;
        case State::Ready:
        case State::Verifying:
        case State::DownloadComplete:
        case State::Failed:
            break;
    }
    return 0.0f;
}

juce::String FirmwareUpdater::getStateName (State s)
{
    switch (s)
    {
        case State::Ready:            return "Ready to begin";
        case State::Downloading:      return "Downloading firmware file";
        case State::Verifying:        return "Verifying downloaded firmware file";
        case State::DownloadComplete: return "Download complete, ready to transfer";
        case State::Transferring:     return "Transferring firmware to synth";
        case State::Finished:         return "Finished transferring firmware to synth, reboot the unit to install";
        case State::Failed:           return "Failed to complete";
    }
    // Gives empty text for a value outside the enum.
    return {};
}

juce::String FirmwareUpdater::getErrorName (Error e)
{
    switch (e)
    {
        case Error::None:             return "No error";
        case Error::NoSynthConnected: return "No synth connected";
        case Error::DownloadFailed:   return "Download failed";
        case Error::SizeMismatch:     return "Downloaded file size doesn't match server's description";
        case Error::ChecksumMismatch: return "Downloaded file checksum doesn't match server's description";
        case Error::TransferFailed:   return "Transfer failed";
        case Error::TransferTimedOut: return "Timed out while transferring update to the synth";
    }
    // Gives empty text for a value outside the enum.
    return {};
}
