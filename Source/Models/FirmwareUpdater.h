#pragma once

#include "CloudInterface/CloudInterface.h"
#include "CloudInterface/FirmwareUpdateMetadata.h"
#include "WritesUnderWay.h"

#include "../Vesk12Synth.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

/** Installs one firmware release on the instrument: downloads its file through the cloud
    client, checks size and MD5 digest against the release, then sends the file as
    290-byte system-exclusive messages, one at a time, each acknowledged by the
    instrument. Broadcasts "StateChanged" on every change of state or progress.

    While it exists it holds the synth model's MIDI input. Used for one attempt; states
    Finished and Failed are final.

    Message thread, except handleIncomingMidiMessage, which runs on the MIDI input thread
    and only reads the message and posts what it found: state, error and counters are
    touched on the message thread alone, and posted calls and download callbacks hold
    the updater weakly. Not copyable or movable: its owner keeps it in one place. */
class FirmwareUpdater : public juce::MidiInputCallback,
                        public juce::ActionBroadcaster,
                        private juce::Timer
{
public:
    enum class State : int
    {
        Ready = 0,
        Downloading = 1,
        Verifying = 2,
        DownloadComplete = 3,
        Transferring = 4,
        Finished = 5,
        Failed = 6
    };

    enum class Error : int
    {
        None = 0,
        NoSynthConnected = 1,
        DownloadFailed = 2,
        SizeMismatch = 3,
        ChecksumMismatch = 4,
        TransferFailed = 5,
        TransferTimedOut = 6
    };

    static constexpr std::size_t kMessageSize = 290;
    /** The largest firmware file the updater takes (and the cloud client downloads). A
        release that announces a larger size is unreadable. */
    static constexpr juce::int64 kMaxFirmwareBytes = FirmwareUpdateMetadata::kMaxBytes;
    static_assert (kMaxFirmwareBytes / (juce::int64) kMessageSize <= std::numeric_limits<int>::max(),
                   "the messages of a file are counted in an int");
    static constexpr std::size_t kTagOffset = 8;              // echoed by the acknowledgement
    static constexpr std::size_t kAckStatusOffset = 9;
    static constexpr std::size_t kAckMinimumLength = 11;      // F0, frame, command, 0, tag, status, F7
    static constexpr std::uint8_t kAckCommand = 0x72;
    static constexpr std::uint8_t kAckAccepted = 1;
    static constexpr int kDownloadAttempts = 10;
    /** How often one message is sent before the transfer gives up on it. */
    static constexpr int kMaxSendsPerMessage = 4;
    /** Asked when the user quits during a transfer. */
    static constexpr const char* kQuitQuestion =
        "A firmware update is under way. Quit now and leave the instrument's firmware partly written?";

    /** Takes the takeover (and becomes its target) and copies the release. State Ready. */
    FirmwareUpdater (Vesk12Synth& synth, Vesk12Synth::MidiInputTakeover takeover, FirmwareUpdateMetadata release);
    /** Calls the download off, gives the MIDI input back and drops every late call. */
    ~FirmwareUpdater() override;

    /** Begins the update; only in state Ready. Fails with NoSynthConnected when the link is down. */
    void start();

    /** Stops an update under way: nothing more is sent, the download is called off, the
        end time is taken and the state becomes Failed (with no error; wasStopped then
        tells it apart from a failure). */
    void cancel();

    /** Why an ended update ended; None while it runs and after it finished. */
    enum class Ending
    {
        None,
        Stopped,          // cancelled while it worked
        NotConnected,
        DownloadFailed,
        DownloadTooLarge, // the file host sent more than the release gives
        SizeMismatch,
        ChecksumMismatch,
        InvalidFile,      // not a run of whole firmware messages
        Disconnected,     // the link or the output went during the transfer
        Refused,          // one message refused too often
        WrongAnswer,      // an acknowledgement of another message
        TimedOut
    };

    State getState() const noexcept { return state; }
    Error getError() const noexcept { return error; }
    const FirmwareUpdateMetadata& getMetadata() const noexcept { return release; }
    /** When start was called, and when the update ended (Finished, Failed or cancelled). */
    juce::Time getStartTime() const noexcept { return startTime; }
    juce::Time getEndTime() const noexcept { return endTime; }

    float getStageProgress() const noexcept;
    float getOverallProgress() const noexcept;
    int getSentCount() const noexcept { return sentCount; }
    int getMessageCount() const noexcept { return messageCount; }
    /** Messages the instrument has taken (acknowledged as accepted). */
    int getAcceptedCount() const noexcept { return acceptedCount; }

    Ending getEnding() const noexcept { return ending; }
    bool wasStopped() const noexcept { return ending == Ending::Stopped; }
    /** The overall progress where an ended update stopped: 1 when finished; for a failed
        or stopped one the share it had reached (the download's tenth once the file was
        in, then the messages taken). The overall progress of state Failed stays 0. */
    float getProgressWhereEnded() const noexcept { return progressWhereEnded; }
    /** For a failed or stopped update, what happened and whether anything reached the
        instrument, in a sentence or two for the user; empty otherwise. */
    juce::String describeEnding() const;

    static juce::String getStateName (State state);
    static juce::String getErrorName (Error error);

    /** The acknowledgement path: reads the message on the MIDI input thread and posts it. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Whether the data is a positive whole number of 290-byte messages, each F0, data
        bytes, F7. */
    static bool isWellFramedFirmware (const juce::MemoryBlock& data);

private:
    void beginDownload();
    void downloadFinished (const juce::TemporaryFile& file, TempFileDownloadTask& task);
    void verifyDownload();
    void beginTransfer();
    void sendNextMessage();
    void handleAcknowledgement (std::uint8_t tag, std::uint8_t status);
    void resendOrFail (Error errorWhenExhausted, Ending endingWhenExhausted);
    void timerCallback() override;
    void fail (Error code, Ending why);
    void endWithoutFinishing (Ending why);
    float progressReached() const noexcept;
    bool linkIsDown() const;
    void setState (State newState);
    template <typename Call>
    void post (Call&& call);

    Vesk12Synth& synth;
    Error error = Error::None;
    State state = State::Ready;
    int sentCount = 0;
    int messageCount = 0;
    int acceptedCount = 0;
    Ending ending = Ending::None;
    float progressWhereEnded = 0.0f;
    std::uint8_t lastTag = 0;
    std::optional<std::uint8_t> answeredTag; // the tag of the message accepted last
    bool awaitingAck = false;      // a message is in flight
    int sendsOfCurrentMessage = 0;
    LinkTimings::Clock::time_point sentAt {};
    FirmwareUpdateMetadata release;
    juce::MemoryBlock firmwareData;
    float downloadFraction = 0.0f;
    juce::Time startTime, endTime;
    CloudInterface::DownloadHandle download;
    std::shared_ptr<WritesUnderWay::Registration> transferUnderWay; // while Transferring

    // Released first in the destructor; posted calls hold it weakly.
    std::shared_ptr<FirmwareUpdater*> lifetime;
    const std::weak_ptr<FirmwareUpdater*> weakSelf;

    // Last member: destroyed (input handed back) before anything the target uses.
    Vesk12Synth::MidiInputTakeover inputTakeover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdater)
};
