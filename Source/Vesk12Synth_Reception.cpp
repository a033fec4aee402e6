// Reception: the MIDI input callback, the hand-over to the tick and the dispatcher.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "LinkTimings.h"
#include "Models/Logging.h"
#include "Models/VersionNumber.h"
#include "ProgramData.h"
#include "SysexMessages.h"

namespace
{
// The status sits in the upper nibble and the channel in the lower one: 0xB3 gives status 0xB0
// (control change) on channel nibble 3.
constexpr std::uint8_t kStatusMask = 0xF0;
constexpr std::uint8_t kChannelMask = 0x0F;
constexpr std::uint8_t kIncomingDataMask = 0x7F;
constexpr std::uint8_t kIncomingControlChangeStatus = 0xB0;
constexpr std::uint8_t kProgramChangeStatus = 0xC0;
constexpr std::uint8_t kSystemExclusiveStart = 0xF0;
// A control change is taken only at exactly three bytes and a program change at two or more, so
// the handlers below may read data[2] and data[1].
constexpr int kControlChangeLength = 3;
constexpr int kProgramChangeLength = 2;
} // namespace

// Called from the MIDI input's thread. It only queues the message under incomingLock for
// processIncomingMessages, unless an input takeover is set; then the message goes to the
// takeover's target and is never queued.
void Vesk12Synth::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    // The unlocked load keeps takeoverLock off the usual path. The handle is loaded again under
    // the lock because it may have been cleared in between; then the message falls through to the
    // queue.
    if (takeover.load() != nullptr)
    {
        // The lock keeps the handle and its target alive while the message is handed over.
        const std::lock_guard<std::mutex> guard (takeoverLock);
        if (auto* handle = takeover.load())
        {
            // A handle without a target swallows the message: it is neither handed over nor
            // queued.
            if (handle->target != nullptr)
                handle->target->handleIncomingMidiMessage (source, message);
            return;
        }
    }

    const std::lock_guard<std::mutex> guard (incomingLock);
    incomingQueue.push_back (message);
}

// The swap empties the queue in one step under the lock. Handling then runs without incomingLock,
// so the input callback can keep queuing meanwhile, and messages are handled in the order they
// arrived.
void Vesk12Synth::processIncomingMessages()
{
    std::vector<juce::MidiMessage> received;
    {
        const std::lock_guard<std::mutex> guard (incomingLock);
        received.swap (incomingQueue);
    }

    for (const auto& message : received)
        handleMessage (message);
}

// Only a snapshot: the input callback may add messages as soon as the lock is released.
int Vesk12Synth::getNumIncomingMessages() const
{
    const std::lock_guard<std::mutex> guard (incomingLock);
    return (int) incomingQueue.size();
}

void Vesk12Synth::handleMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "0x%x recv(%s)", logAddress (this),
              describeMidiMessage (message).toRawUTF8());

    // An empty message is dropped before data[0] is read.
    if (size <= 0)
        return;

    if (data[0] == kSystemExclusiveStart)
    {
        handleSystemExclusive (message);
        return;
    }

    const auto status = (std::uint8_t) (data[0] & kStatusMask);

    if (size == kControlChangeLength && status == kIncomingControlChangeStatus)
    {
        handleControlChange (data);
        return;
    }

    // Only the program is taken from the message. The bank stays as the last Bank Select set it,
    // and programChanged looks up the flash program and asks for the edit buffer and the program
    // dump.
    if (size >= kProgramChangeLength && status == kProgramChangeStatus)
    {
        // Taken on any channel.
        currentProgram = (std::uint8_t) (data[1] & kIncomingDataMask);
        programChanged();
    }
}

void Vesk12Synth::handleControlChange (const std::uint8_t* data)
{
    // The lower nibble is 0-based. A control change is taken only on txChannel() or
    // kAlwaysAcceptedChannel; all others are dropped before any state changes.
    const int channel = data[0] & kChannelMask;
    if (channel != txChannel() && channel != kAlwaysAcceptedChannel)
        return;

    const auto value = (std::uint8_t) (data[2] & kIncomingDataMask);
    // An NRPN is built from up to four controllers and handled only when Data Entry Low arrives.
    // Data Entry High clears the low value, so a high-only value arrives as high/0 once its low
    // byte follows.
    switch (data[1])
    {
        case kNrpnNumberHighController: nrpn.parameterHigh = value; break;
        case kNrpnNumberLowController:  nrpn.parameterLow = value; break;
        case kDataEntryHighController:  nrpn.valueHigh = value; nrpn.valueLow = 0; break;
        case kDataEntryLowController:   nrpn.valueLow = value; handleIncomingNRPN(); break;
        // The bank is only stored here; it takes effect with the next program change.
        case kBankSelectLowController:  currentBank = value; break;
        default: break;
    }
}

// Checked in order: universal (Identity Reply), then maker frame, then a known command, then its
// length, and only then dispatched.
void Vesk12Synth::handleSystemExclusive (const juce::MidiMessage& message)
{
    // Identity Replies belong to the handshake.
    if (isUniversalSysex (message))
    {
        handleIdentityReply (message);
        return;
    }

    // Only our maker's frame and family: another device's message on the same port must
    // never write the image or move the link.
    if (! isMakerSysex (message))
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring message of another device %s",
                  describeMidiMessage (message).toRawUTF8());
        return;
    }

    const auto commandByte = message.getRawData()[kCommandOffset];
    if (! isSysexCommand (commandByte))
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Unhandled message %s", describeMidiMessage (message).toRawUTF8());
        return;
    }

    // The length is checked before any byte behind the command is read.
    const auto command = static_cast<SysexCommand> (commandByte);
    // A length of 0 means the command has no fixed minimum; its reader checks the size itself.
    // Otherwise a 15-byte message of a 20-byte command is dropped here.
    const auto needed = sysexMessageLength (command);
    const auto size = (std::size_t) message.getRawDataSize();
    if (needed > 0 && size < needed)
    {
        VESK_LOG (LogError, "Vesk12Synth::handleMessage", "Dropping %s of %d bytes, %d expected",
                  sysexCommandText (command), (int) size, (int) needed);
        return;
    }

    switch (command)
    {
        case SysexCommand::ProgramDumpResponse:                handleProgramDumpResponse (message); break;
        case SysexCommand::ProgramNamesResponse:               handleBankProgramNamesResponse (message); break;
        case SysexCommand::sysexCmdCategoryResponse:           handleProgramCategoryResponse (message); break;
        case SysexCommand::EditBufferDumpResponse:             handleEditBufferDump (message); break;
        case SysexCommand::GlobalsDumpResponse:                handleGlobalsDump (message); break;
        case SysexCommand::UserPatternDumpResponse:            handleUserPatternDump (message); break;
        case SysexCommand::EditPatternDumpResponse:            handleEditPatternDump (message); break;
        case SysexCommand::sysexCmdFavoritesMemDumpResponse:   handleFavoritesMemDumpResponse (message); break;
        case SysexCommand::sysexCmdGetCategoryStrResponse:     handleGetCategoryStrResponse (message); break;
        case SysexCommand::sysexCmdFirmwareGetVersionResponse: handleFirmwareGetVersionResponse (message); break;
        case SysexCommand::sysexCmdGetDeviceUuidResponse:      handleGetDeviceUuidResponse (message); break;
        case SysexCommand::AppNotifyResponse:                  handleAppNotifyResponse (message); break;

        // Only logged: nothing in the image or the request book changes.
        case SysexCommand::FirmwareUpgradeResponse:
            // Firmware transfers see their replies through the input takeover.
            VESK_LOG (LogError, "Vesk12Synth::handleMessage", "Received FirmwareUpgradeResponse during normal operation");
            break;

        default:
            VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Unhandled message %s", describeMidiMessage (message).toRawUTF8());
            break;
    }
}

//==============================================================================
// Replies that fill the image and the caches. Each reader checks the message again
// and leaves its output alone when it does not fit.

void Vesk12Synth::handleEditBufferDump (const juce::MidiMessage& message)
{
    // A dump that fails to unpack returns before the request book hears of it, so its request
    // still counts as waiting.
    part_t program {};
    if (! unpackEditBufferDump (message, program))
    {
        // A dump that does not unpack changes nothing and sends nothing back.
        VESK_LOG (LogError, "Vesk12Synth::handleEditBufferDump", "Ignoring EditBufferDumpResponse of format %d and %d bytes",
                  (int) message.getRawData()[kFormatOffset], message.getRawDataSize());
        return;
    }
    // A reply that left before our last write of the edit buffer is not applied; takesSettingReply
    // marks it to be asked for again.
    if (! takesSettingReply (RequestBook::Subject::Kind::EditBuffer))
        return;

    // The clamped value is written back as a parameter as well, so the value shown matches the
    // program that is kept.
    if (program[kArpClockOffset] > kMaximumArpClock)
    {
        VESK_LOG (LogWarning, "Vesk12Synth::handleEditBufferDump", "Arp clock value is larger than expected.  Value will be clamped");
        program[kArpClockOffset] = kMaximumArpClock;
        setParameter (kArpClockParameter, kMaximumArpClock, true);
    }

    programFromDeviceFormat (program);
    sanitiseProgram (program);
    updateParams (program);
}

void Vesk12Synth::handleGlobalsDump (const juce::MidiMessage& message)
{
    GlobalSettings globals {};
    if (! readGlobalsDump (message, globals))
        return;
    if (! takesSettingReply (RequestBook::Subject::Kind::Globals))
        return;
    sanitiseGlobals (globals);
    updateGlobalMenuItems (globals);
}

// No request-book entry is settled here, and nothing is stored.
void Vesk12Synth::handleUserPatternDump (const juce::MidiMessage&)
{
    // The instrument's echo of a stored user pattern carries nothing we keep.
}

void Vesk12Synth::handleEditPatternDump (const juce::MidiMessage& message)
{
    EditPattern pattern {};
    if (! readEditPatternDump (message, pattern))
        return;
    if (! takesSettingReply (RequestBook::Subject::Kind::EditPattern))
        return;
    sanitiseEditPattern (pattern);
    updateEditPattern (pattern);
}

// replyArrived matches the reply to a booked request, and isCurrent tells whether that request
// left after the subject's last write. Currency is read before settleAnswer, which may send
// requests of its own. A stale reply sets askWhenSettled, so askAgainForSettings asks again once
// our writes pause.
bool Vesk12Synth::takesSettingReply (RequestBook::Subject::Kind kind)
{
    const auto subject = RequestBook::Subject::plain (kind);
    const auto answer = requestBook.replyArrived (subject);
    const bool current = requestBook.isCurrent (answer.answered, subject);
    settleAnswer (answer);
    if (current)
        settingArrived (kind);
    else
        readSetting (kind).askWhenSettled = true;
    return current;
}

// The value is taken only while connected and when the reply is current. settleAnswer runs either
// way, so lost requests fail their waiters even when the reply is dropped.
template <typename T>
bool Vesk12Synth::takeEchoedSetting (EchoedSetting<T>& setting, T& stored, const T& received)
{
    const auto answer = requestBook.replyArrived (setting.subject);

    // Only the connected instrument's set is shown: one arriving without a link may be
    // another instrument's, and nothing would ever clear it. One from before our last
    // write of it says nothing of what the instrument holds now.
    const bool taken = isConnected() && requestBook.isCurrent (answer.answered, setting.subject);
    if (taken)
    {
        stored = received;
        // confirmedBy only grows: with confirmedBy 7, a late reply answering ticket 5 leaves it at
        // 7.
        setting.confirmedBy = std::max (setting.confirmedBy, answer.answered);
    }
    settleAnswer (answer);
    return taken;
}

void Vesk12Synth::handleFavoritesMemDumpResponse (const juce::MidiMessage& message)
{
    FavouritesSet received {};
    if (! readFavoritesMemDump (message, received))
        return;
    if (! takeEchoedSetting (favouritesEcho, favourites, received))
        return;
    // Once known, setFavourite may build and send a whole set on top of it.
    favouritesKnown = true;
    settingArrived (RequestBook::Subject::Kind::Favourites);
    sendActionMessage (FavouritedPresetsChangedMessageID);
}

void Vesk12Synth::handleGetCategoryStrResponse (const juce::MidiMessage& message)
{
    UserCategoryBlock received {};
    if (! readGetCategoryStrResponse (message, received))
        return;
    if (! takeEchoedSetting (categoryNamesEcho, userCategoryBlock, received))
        return;
    // Once known, setUserCategoryName may send all the names built on this block.
    userCategoryNamesKnown = true;
    settingArrived (RequestBook::Subject::Kind::CategoryNames);
    sendActionMessage (PresetCategoryStringsChangedMessageID);
}

void Vesk12Synth::handleFirmwareGetVersionResponse (const juce::MidiMessage& message)
{
    FirmwareVersionBlock received {};
    if (! readFirmwareGetVersionResponse (message, received))
        return;
    // Unlike the echoed settings, no currency check is made: only a reply to a request of the unit
    // linked before is refused.
    const auto answer = requestBook.replyArrived (RequestBook::Subject::plain (RequestBook::Subject::Kind::FirmwareVersion));
    settleAnswer (answer);
    if (answer.ofAnotherUnit)
        return; // the unit linked before: this link asks for its own
    firmwareVersionBlock = received;
    settingArrived (RequestBook::Subject::Kind::FirmwareVersion);
    // The connected model is derived from the version block, so it changes only when a version
    // reply of this unit is taken.
    setConnectedModelIndex ((int) firmwareModelIndex (firmwareVersionBlock));
    sendActionMessage (Vesk12SynthVersionStringDataChange);
    sendActionMessage (ConnectedHardwareChangedMessageID);
}

void Vesk12Synth::handleGetDeviceUuidResponse (const juce::MidiMessage& message)
{
    DeviceUuid received {};
    if (! readGetDeviceUuidResponse (message, received))
        return;
    const auto answer = requestBook.replyArrived (RequestBook::Subject::plain (RequestBook::Subject::Kind::DeviceUuid));
    settleAnswer (answer);
    // The identifier is stored without any action message.
    if (answer.ofAnotherUnit)
        return;
    deviceUuid = received;
    settingArrived (RequestBook::Subject::Kind::DeviceUuid);
}
