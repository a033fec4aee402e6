/*
 * Emulates the instrument's end of the link. receive sorts each incoming message into universal
 * system-exclusive, maker system-exclusive or channel traffic, acts on the held State and returns
 * the replies. Maker requests must pass the device-id, known-command and exact-length checks
 * before a switch either stores data or builds replies; anything rejected is appended to the
 * ignored list. Replies to requests and the firmware acknowledgement pass through withFault, which
 * applies the silent flag and any ReplyFault set for that request by rewriting the reply bytes.
 * The front-panel methods run the other way: they change state and return the controllers the
 * instrument would send. reset rebuilds the power-on state and clears every fault setting.
 */
#include "InstrumentEmulator.h"

#include "Models/PresetBank.h"

#include <algorithm>

namespace
{
// Global parameters that the instrument itself acts on.
constexpr int kFirstGlobal = 300;
// Globals start at NRPN 300 and cover kGlobalsSize numbers, so globals byte i answers to parameter
// 300 + i; the last bound is inclusive.
constexpr int kLastGlobal = kFirstGlobal + (int) kGlobalsSize - 1;
// An absolute NRPN number; State subtracts kFirstGlobal to reach its byte in globals.
constexpr int kDeviceIdGlobal = 302;
constexpr int kFirstEditPatternParameter = 891;
constexpr int kLastEditPatternParameter = kFirstEditPatternParameter + (int) kEditPatternSize - 1;
// Program parameters 0 to kLastProgramParameter map straight onto the edit buffer's bytes.
constexpr int kLastProgramParameter = (int) kProgramSize - 1;

// Receive and transmit channel parameters per interface (MIDI, USB, WiFi).
constexpr int kReceiveChannelGlobals[] = { 304, 312, 319 };
// Entry i of both tables belongs to interface type i (MIDI 0, USB 1, WiFi 2), which
// channelParameterIndex relies on.
constexpr int kTransmitChannelGlobals[] = { 305, 313, 320 };
// Stored channel values run from 1 to 16; 0 or anything above 16 makes receiveChannel and
// transmitChannel fall back.
constexpr std::uint8_t kHighestChannelValue = 16;
constexpr std::uint8_t kPowerOnChannelValue = 1;

// Globals whose range is the whole byte, with their power-on values.
constexpr std::pair<int, std::uint8_t> kFullRangeGlobalDefaults[] = { { 331, 128 }, { 343, 64 }, { 344, 0 } };

// Channel messages.
constexpr std::uint8_t kStatusMask = 0xF0;
// The low nibble of a channel status byte is the 0-based channel, compared with receiveChannel.
constexpr std::uint8_t kChannelMask = 0x0F;
constexpr std::uint8_t kDataMask = 0x7F;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
// Controller and program messages are only acted on at exactly these byte counts.
constexpr int kControlChangeLength = 3;
constexpr int kProgramChangeLength = 2;
// NRPN controllers in the order they are sent: number high, number low, data high, then data low,
// which applies the value.
constexpr int kNrpnNumberHigh = 99;
constexpr int kNrpnNumberLow = 98;
constexpr int kDataEntryHigh = 6;
constexpr int kDataEntryLow = 38;
constexpr int kBankSelectLow = 32;
// 0-based, so it becomes MIDI channel 16 once controller adds one.
constexpr int kChannel16 = 15;

// Faults.
constexpr int kIdentityFaultKey = 0x100; // beyond every command byte
// Written into the Identity Reply's model byte under the WrongModel fault.
constexpr std::uint8_t kOtherModelByte = 0x02;
// Zero bytes inserted before the final byte of a reply under the Oversized fault.
constexpr std::size_t kOversizeExtraBytes = 16;

// Power-on contents.
constexpr std::uint8_t kPowerOnMainVersion = 0x12; // 1.2
constexpr std::uint8_t kPowerOnVoiceMajor = 1;
constexpr std::uint8_t kPowerOnVoiceMinor = 3;
constexpr std::uint8_t kPowerOnPatternLength = 16;
constexpr std::uint8_t kPowerOnStepVelocity = 100;
constexpr std::uint8_t kPowerOnStepGate = 64;
// Edit pattern layout: byte 0 is the length, the velocities fill bytes 1 to 32, and the gates
// follow from byte 33.
constexpr std::size_t kPatternVelocitiesOffset = 1;
constexpr std::size_t kPatternStepCount = 32;
// Each firmware text takes a 10-byte field, with field n starting at byte n * 10; bytes past a
// text stay zero.
constexpr std::size_t kFirmwareTextSize = 10;
constexpr const char* kPowerOnFirmwareTexts[] = { "1.0.4", "2.1.0", "1.2.3", "1.3.0" };
// The low byte of a 32-bit model index in the firmware-version block.
constexpr std::size_t kFirmwareModelIndexOffset = 44;
constexpr std::uint8_t kTwelveVoiceModelIndex = 1;
constexpr DeviceUuid kPowerOnUuid { 0x01, 0x23, 0x45, 0x67, 0x09, 0x1B };
// One letter per flash bank for the power-on names: bank 0 gives 'A'.
constexpr char kBankLetters[] = "ABCDEFGH";

// Both bounds are inclusive.
bool inRange (int value, int low, int high) noexcept { return value >= low && value <= high; }

// Maps the interface type to an index into the channel tables, or -1 for a type past the table, in
// which case the channel getters read 0 and setChannelValues changes nothing.
int channelParameterIndex (std::uint8_t interfaceType) noexcept
{
    return interfaceType < std::size (kReceiveChannelGlobals) ? interfaceType : -1;
}

GlobalSettings powerOnGlobals()
{
    // Sanitising an all-high block gives every setting its default, except the few
    // whose range is the whole byte.
    GlobalSettings globals;
    globals.fill (0xFF);
    sanitiseGlobals (globals);
    // Each full-range default is stored at its number minus 300; for example global 331 lands at
    // byte 31.
    for (auto [number, value] : kFullRangeGlobalDefaults)
        globals[(std::size_t) (number - kFirstGlobal)] = value;
    return globals;
}

// Builds a system-exclusive message from a complete byte vector; withFault uses it to rebuild
// altered replies, and acknowledgeFirmware uses it for its hand-built acknowledgement.
juce::MidiMessage withBytes (std::vector<std::uint8_t> bytes)
{
    return makeSysexMessage (bytes);
}

// Copies the reply's raw bytes so withFault can patch them at fixed offsets, resize them or insert
// into them.
std::vector<std::uint8_t> bytesOfReply (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return std::vector<std::uint8_t> (data, data + message.getRawDataSize());
}

// channel is 0-based here while juce takes 1 to 16, hence the +1. The value is masked to 7 bits,
// so callers can pass an unshifted number: 891 yields 123 for the low part, and 891 >> 7 = 6 for
// the high.
juce::MidiMessage controller (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel + 1, number, value & kDataMask);
}
} // namespace

//==============================================================================
part_t& InstrumentEmulator::State::program (int bank, int programNumber)
{
    // Programs are stored bank-major, so bank 1, program 5 sits at kProgramsPerBank + 5; at()
    // throws for a slot past the vector.
    return programs.at ((std::size_t) bank * kProgramsPerBank + (std::size_t) programNumber);
}

const part_t& InstrumentEmulator::State::program (int bank, int programNumber) const
{
    return programs.at ((std::size_t) bank * kProgramsPerBank + (std::size_t) programNumber);
}

std::uint8_t InstrumentEmulator::State::deviceId() const noexcept
{
    // Global 302 is byte 2 of the globals block.
    return globals[kDeviceIdGlobal - kFirstGlobal];
}

void InstrumentEmulator::State::setDeviceId (std::uint8_t id) noexcept
{
    globals[kDeviceIdGlobal - kFirstGlobal] = id;
}

std::uint8_t InstrumentEmulator::State::receiveChannelValue() const noexcept
{
    // The interface that carries the link decides which pair of channel globals is read.
    const int index = channelParameterIndex (interfaceType);
    return index < 0 ? 0 : globals[(std::size_t) (kReceiveChannelGlobals[index] - kFirstGlobal)];
}

std::uint8_t InstrumentEmulator::State::transmitChannelValue() const noexcept
{
    const int index = channelParameterIndex (interfaceType);
    return index < 0 ? 0 : globals[(std::size_t) (kTransmitChannelGlobals[index] - kFirstGlobal)];
}

void InstrumentEmulator::State::setChannelValues (std::uint8_t receive, std::uint8_t transmit) noexcept
{
    const int index = channelParameterIndex (interfaceType);
    if (index < 0)
        return;
    globals[(std::size_t) (kReceiveChannelGlobals[index] - kFirstGlobal)] = receive;
    globals[(std::size_t) (kTransmitChannelGlobals[index] - kFirstGlobal)] = transmit;
}

// A stored 10 gives channel 9; a stored 0 (not set) or 17 gives channel 0.
int InstrumentEmulator::State::receiveChannel() const noexcept
{
    const auto value = receiveChannelValue();
    return value >= 1 && value <= kHighestChannelValue ? value - 1 : 0;
}

// The transmit channel falls back to the receive channel: transmit 0 with receive 5 gives channel
// 4.
int InstrumentEmulator::State::transmitChannel() const noexcept
{
    const auto value = transmitChannelValue();
    return value >= 1 && value <= kHighestChannelValue ? value - 1 : receiveChannel();
}

// The ranges are tried in turn, and numbers falling between them return null. The pointer aims
// into this State, so it stays valid only while the State is not replaced.
std::uint8_t* InstrumentEmulator::State::parameter (int number) noexcept
{
    if (inRange (number, 0, kLastProgramParameter))
        return editBuffer.data() + number;
    if (inRange (number, kFirstGlobal, kLastGlobal))
        return globals.data() + (number - kFirstGlobal);
    if (inRange (number, kFirstEditPatternParameter, kLastEditPatternParameter))
        return editPattern.data() + (number - kFirstEditPatternParameter);
    return nullptr;
}

//==============================================================================
InstrumentEmulator::InstrumentEmulator()
{
    // Construction runs the same power-on setup as reset, so a new emulator and a reset one hold
    // identical state.
    reset();
}

void InstrumentEmulator::reset()
{
    // The new state is built locally and moved in at the end, so the old one stays whole until the
    // new one is complete.
    State fresh;
    fresh.mainVersion = kPowerOnMainVersion;
    fresh.voiceMajor = kPowerOnVoiceMajor;
    fresh.voiceMinor = kPowerOnVoiceMinor;

    // Every program distinct by name and category, so a wrong slot shows.
    fresh.programs.assign (kFlashBankCount * kProgramsPerBank, defaultProgram());
    for (int bank = 0; bank < (int) kFlashBankCount; ++bank)
        for (int number = 0; number < (int) kProgramsPerBank; ++number)
        {
            auto& program = fresh.program (bank, number);
            // Bank 1, number 9 is named "Program B010": the bank letter, then the 1-based number
            // padded to three digits.
            setProgramName (juce::String ("Program ") + kBankLetters[bank] + juce::String (number + 1).paddedLeft ('0', 3), program);
            // Categories cycle through kCategoryCount, so neighbouring programs get different
            // category bytes.
            program[kCategoryOffset] = (std::uint8_t) (number % kCategoryCount);
        }
    // The edit buffer starts as a copy of the first program, matching the State defaults
    // currentBank 0 and currentProgram 0.
    fresh.editBuffer = fresh.program (0, 0);

    fresh.globals = powerOnGlobals();
    // The channel globals of every interface are overwritten with 1 after sanitising, whatever
    // value sanitising left there.
    for (std::size_t i = 0; i < std::size (kReceiveChannelGlobals); ++i)
    {
        fresh.globals[(std::size_t) (kReceiveChannelGlobals[i] - kFirstGlobal)] = kPowerOnChannelValue;
        fresh.globals[(std::size_t) (kTransmitChannelGlobals[i] - kFirstGlobal)] = kPowerOnChannelValue;
    }

    fresh.editPattern[0] = kPowerOnPatternLength;
    // Both fills run 32 steps each, starting right after the length byte.
    std::fill_n (fresh.editPattern.begin() + kPatternVelocitiesOffset, kPatternStepCount, kPowerOnStepVelocity);
    std::fill_n (fresh.editPattern.begin() + kPatternVelocitiesOffset + kPatternStepCount, kPatternStepCount, kPowerOnStepGate);

    // User categories are named USER1, USER2 and so on, from firstUserCategory up to the last
    // category.
    for (int category = firstUserCategory(); category < kCategoryCount; ++category)
        setUserCategoryNameInBlock (fresh.userCategories, "USER" + juce::String (category - firstUserCategory() + 1), category);

    for (std::size_t field = 0; field < std::size (kPowerOnFirmwareTexts); ++field)
    {
        const std::string text = kPowerOnFirmwareTexts[field];
        // The text is copied without a terminator; the zero bytes that follow it in its field end
        // it.
        std::copy (text.begin(), text.end(), fresh.firmwareVersion.begin() + (std::ptrdiff_t) (field * kFirmwareTextSize));
    }
    fresh.firmwareVersion[kFirmwareModelIndexOffset] = kTwelveVoiceModelIndex; // little-endian 32-bit

    fresh.uuid = kPowerOnUuid;

    current = std::move (fresh);
    // Clears any half-assembled NRPN, so bytes received before the reset cannot join with later
    // ones.
    nrpn = {};
    silent = false;
    acceptsAnyDeviceId = false;
    programFormat = kNewestProgramFormat;
    faults.clear();
    ignored.clear();
    firmwareRefusals = 0;
    // -1 means every firmware message gets an answer.
    firmwareAnswerLimit = -1;
    firmwareTaken.clear();
}

//==============================================================================
InstrumentEmulator::Messages InstrumentEmulator::receive (const juce::MidiMessage& message)
{
    // A first byte of F0 marks system exclusive. Everything else, including an empty message, goes
    // to channel handling, which drops empty messages.
    if (message.getRawDataSize() > 0 && message.getRawData()[0] == kSysexStart)
    {
        if (isUniversalSysex (message))
            return handleUniversal (message);
        if (isMakerSysex (message))
            return handleMaker (message);
        return ignore (message);
    }

    handleChannelMessage (message);
    // Channel messages change state but never produce a reply.
    return {};
}

InstrumentEmulator::Messages InstrumentEmulator::handleUniversal (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    // Only an inquiry of the exact length carrying both expected sub-ids counts; any other
    // universal message is ignored.
    const bool isDeviceInquiry = (std::size_t) message.getRawDataSize() == kDeviceInquiryLength
                              && bytes[kUniversalSubId1Offset] == kDeviceInquirySubId1
                              && bytes[kUniversalSubId2Offset] == kDeviceInquirySubId2;
    if (! isDeviceInquiry)
        return ignore (message);

    const auto asked = bytes[kUniversalDeviceOffset];
    // The inquiry is answered when it is sent to all devices or to this device id, or when any id
    // is accepted.
    if (asked != kAllDevices && asked != current.deviceId() && ! acceptsAnyDeviceId)
        return ignore (message);

    IdentityReply reply;
    reply.deviceId = current.deviceId();
    reply.manufacturer = kManufacturerId;
    reply.family = kIdentityFamilyCode;
    reply.model = kIdentityFamilyMember;
    reply.mainVersion = current.mainVersion;
    reply.voiceMajor = current.voiceMajor;
    reply.voiceMinor = current.voiceMinor;
    // The identity reply's fault key lies past every command byte, so identity faults never
    // collide with per-command faults.
    return withFault (kIdentityFaultKey, { createIdentityReply (reply) });
}

InstrumentEmulator::Messages InstrumentEmulator::handleMaker (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = (std::size_t) message.getRawDataSize();
    const auto commandValue = bytes[kCommandOffset];

    // A firmware file is made for every unit, whatever its device id.
    if (commandValue == static_cast<std::uint8_t> (SysexCommand::FirmwareUpgradeRequest))
        return acknowledgeFirmware (message);

    // The device-id check follows the firmware branch, so firmware messages are taken whatever id
    // they carry.
    if (! acceptsAnyDeviceId && bytes[kDeviceIdOffset] != current.deviceId())
        return ignore (message);
    if (! isSysexCommand (commandValue))
        return ignore (message);

    const auto command = static_cast<SysexCommand> (commandValue);
    const auto expectedLength = sysexMessageLength (command);
    // A length of 0 from sysexMessageLength makes the command unusable here; any other length must
    // match the byte count exactly.
    if (expectedLength == 0 || size != expectedLength)
        return ignore (message);

    // Replies carry the instrument's own id, even when acceptsAnyDeviceId let a message addressed
    // to another id through.
    const auto id = current.deviceId();
    Messages replies;

    switch (command)
    {
        case SysexCommand::AppNotify:
        {
            AppNotifyResponseData data;
            data.deviceId = id;
            // AppNotify reports the stored channel values (0 = not set), not the derived 0-based
            // channels.
            data.receiveChannel = current.receiveChannelValue();
            data.transmitChannel = current.transmitChannelValue();
            data.interfaceType = current.interfaceType;
            data.bank = current.currentBank;
            data.program = current.currentProgram;
            replies.push_back (createAppNotifyResponse (data));
            break;
        }
        case SysexCommand::ProgramDumpRequest:
        {
            const int bank = bytes[kRequestBankOffset];
            const int number = bytes[kRequestProgramOffset];
            // The request bytes are unsigned, so only the upper bounds need checking.
            if (bank >= (int) kFlashBankCount || number >= (int) kProgramsPerBank)
                return ignore (message);
            replies.push_back (programDump (bank, number));
            break;
        }
        case SysexCommand::BankDumpRequest:
        {
            const int bank = bytes[kRequestBankOffset];
            const int first = bytes[kBankDumpFirstOffset];
            const int last = bytes[kBankDumpLastOffset];
            // first must not exceed last. For example, first 3 and last 5 produce three dumps, in
            // program order.
            if (bank >= (int) kFlashBankCount || first > last || last >= (int) kProgramsPerBank)
                return ignore (message);
            replies = bankDump (bank, first, last);
            break;
        }
        case SysexCommand::ProgramNamesRequest:
        {
            const int bank = bytes[kRequestBankOffset];
            if (bank >= (int) kFlashBankCount)
                return ignore (message);
            replies.push_back (createProgramNamesResponse (id, (std::uint8_t) bank, programNames (bank)));
            break;
        }
        case SysexCommand::sysexCmdCategoryRequest:
        {
            const int bank = bytes[kRequestBankOffset];
            if (bank >= (int) kFlashBankCount)
                return ignore (message);
            replies.push_back (createCategoryResponse (id, (std::uint8_t) bank, programCategories (bank)));
            break;
        }
        case SysexCommand::EditBufferDumpRequest:
            // The edit-buffer dump goes out in the data format chosen by setProgramFormat.
            replies.push_back (createEditBufferDumpOfFormat (id, current.editBuffer, programFormat));
            break;

        // Writes: stored, never answered.
        case SysexCommand::ProgramDumpResponse:
            // Write commands return directly and skip withFault: they are applied even when the
            // instrument is silent, and their replies are never altered.
            if (! storeProgram (message))
                return ignore (message);
            return {};
        case SysexCommand::EditBufferDumpResponse:
        {
            part_t program {};
            if (! unpackEditBufferDump (message, program))
                return ignore (message);
            // The dump is converted back to the application's form, which State keeps, before it
            // replaces the edit buffer.
            programFromDeviceFormat (program);
            current.editBuffer = program;
            return {};
        }
        case SysexCommand::UserPatternDumpResponse:
        {
            EditPattern pattern {};
            unpackSysexData (bytes + kUserPatternDataOffset, pattern.data(), packedSize (kEditPatternSize), pattern.size());
            // The slot byte is used as the map key, so each slot value creates or replaces its own
            // entry.
            current.userPatterns[bytes[kUserPatternSlotOffset]] = pattern;
            return {};
        }
        case SysexCommand::sysexCmdFavoritesMemDumpResponse:
            if (! readFavoritesMemDump (message, current.favourites))
                return ignore (message);
            return {};
        case SysexCommand::sysexCmdSetCategoryStrRequest:
        {
            UserCategoryBlock block {};
            unpackSysexData (bytes + kSetCategoryStrDataOffset, block.data(), packedSize (kUserCategoryBlockSize), block.size());
            // The whole user-category block is replaced, never merged.
            current.userCategories = block;
            return {};
        }
        case SysexCommand::GlobalsDumpRequest:
            replies.push_back (createGlobalsDump (id, current.globals));
            break;
        case SysexCommand::EditPatternDumpRequest: // its argument byte has no meaning
            replies.push_back (createEditPatternDump (id, current.editPattern));
            break;
        case SysexCommand::sysexCmdFavoritesMemDumpRequest:
            replies.push_back (createFavoritesMemDump (id, current.favourites));
            break;
        case SysexCommand::sysexCmdGetCategoryStrRequest:
            replies.push_back (createGetCategoryStrResponse (id, current.userCategories));
            break;
        case SysexCommand::sysexCmdFirmwareGetVersionRequest:
            replies.push_back (createFirmwareGetVersionResponse (id, current.firmwareVersion));
            break;
        case SysexCommand::sysexCmdGetDeviceUuidRequest:
            replies.push_back (createGetDeviceUuidResponse (id, current.uuid));
            break;
        // Known commands without a case here are ignored.
        default:
            return ignore (message);
    }

    // Replies to a request are keyed by the request's command byte, which is the key setReplyFault
    // stores.
    return withFault (commandValue, std::move (replies));
}

void InstrumentEmulator::handleChannelMessage (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    // Messages on any channel other than the receive channel are dropped without a record; only
    // system-exclusive messages reach the ignored list.
    if (size <= 0 || (bytes[0] & kChannelMask) != current.receiveChannel())
        return;

    const auto status = (std::uint8_t) (bytes[0] & kStatusMask);
    // Data bytes are masked to 7 bits before they are used.
    if (status == kControlChange && size == kControlChangeLength)
        handleController (bytes[1], bytes[2] & kDataMask);
    else if (status == kProgramChange && size == kProgramChangeLength)
        selectProgram (current.currentBank, bytes[1] & kDataMask);
}

void InstrumentEmulator::handleController (int number, int value)
{
    // Data Entry MSB resets the low value byte, and only Data Entry LSB applies the NRPN. The
    // number bytes persist, so later 6/38 pairs keep writing the same parameter.
    switch (number)
    {
        case kNrpnNumberHigh: nrpn.numberHigh = (std::uint8_t) value; break;
        case kNrpnNumberLow:  nrpn.numberLow = (std::uint8_t) value; break;
        case kDataEntryHigh:  nrpn.valueHigh = (std::uint8_t) value; nrpn.valueLow = 0; break;
        case kDataEntryLow:   nrpn.valueLow = (std::uint8_t) value; applyNrpn(); break;
        case kBankSelectLow:
            // A bank value past the flash banks is dropped, and the current bank stays.
            if (value < (int) kFlashBankCount)
                current.currentBank = (std::uint8_t) value;
            break;
        default: break;
    }
}

void InstrumentEmulator::applyNrpn()
{
    // With 99 = 6 and 98 = 123 the number is 891, the first edit-pattern parameter. With 6 = 2 and
    // 38 = 44 the value is 300, which is stored as its low byte, 44.
    const int number = (nrpn.numberHigh << 7) | nrpn.numberLow;
    const int value = (nrpn.valueHigh << 7) | nrpn.valueLow;
    if (auto* byte = current.parameter (number))
        *byte = (std::uint8_t) (value & 0xFF);
}

void InstrumentEmulator::selectProgram (int bank, int programNumber)
{
    current.currentBank = (std::uint8_t) bank;
    current.currentProgram = (std::uint8_t) programNumber;
    // The edit buffer gets a copy, so later edits to it leave the flash program unchanged.
    current.editBuffer = current.program (bank, programNumber);
}

juce::MidiMessage InstrumentEmulator::programDump (int bank, int programNumber) const
{
    return createProgramDumpOfFormat (current.deviceId(), (std::uint8_t) bank, (std::uint8_t) programNumber,
                                      current.program (bank, programNumber), programFormat);
}

InstrumentEmulator::Messages InstrumentEmulator::bankDump (int bank, int first, int last) const
{
    Messages dumps;
    dumps.reserve ((std::size_t) (last - first + 1));
    // One dump per program from first to last inclusive, each built by programDump in the current
    // format.
    for (int number = first; number <= last; ++number)
        dumps.push_back (programDump (bank, number));
    return dumps;
}

ProgramNamesBlock InstrumentEmulator::programNames (int bank) const
{
    ProgramNamesBlock names {};
    for (std::size_t number = 0; number < kProgramsPerBank; ++number)
    {
        const auto& program = current.program (bank, (int) number);
        // Names are packed back to back, so program n's name starts at n * kProgramNameSize.
        std::copy_n (program.begin() + kProgramNameOffset, kProgramNameSize, names.begin() + (std::ptrdiff_t) (number * kProgramNameSize));
    }
    return names;
}

CategoryBytes InstrumentEmulator::programCategories (int bank) const
{
    CategoryBytes categories {};
    for (std::size_t number = 0; number < kProgramsPerBank; ++number)
        categories[number] = current.program (bank, (int) number)[kCategoryOffset];
    return categories;
}

bool InstrumentEmulator::storeProgram (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int bank = bytes[kProgramDumpBankOffset];
    const int number = bytes[kProgramDumpProgramOffset];
    part_t program {};
    // The bank and number are checked before unpacking; on any failure the flash programs stay
    // untouched.
    if (bank >= (int) kFlashBankCount || number >= (int) kProgramsPerBank || ! unpackProgramDump (message, program))
        return false;

    programFromDeviceFormat (program);
    current.program (bank, number) = program;
    return true;
}

void InstrumentEmulator::setProgramFormat (int format)
{
    jassert (inRange (format, kOldestProgramFormat, kNewestProgramFormat));
    // jassert catches an out-of-range format in debug builds, and the clamp keeps release builds
    // in range: 9 becomes the newest format and 0 the oldest.
    programFormat = std::clamp (format, kOldestProgramFormat, kNewestProgramFormat);
}

//==============================================================================
InstrumentEmulator::Messages InstrumentEmulator::frontPanelChange (int number, int value, bool onChannel16)
{
    // The parameter is set even when the instrument is silent, because panel output never passes
    // through withFault.
    auto* byte = current.parameter (number);
    if (byte == nullptr)
        return {};
    *byte = (std::uint8_t) (value & 0xFF);

    const int channel = onChannel16 ? kChannel16 : current.transmitChannel();
    // Sent in NRPN order 99, 98, 6, 38, each masked to 7 bits by controller: number 891 with value
    // 200 gives 6, 123, 1 and 72.
    return { controller (channel, kNrpnNumberHigh, number >> 7),
             controller (channel, kNrpnNumberLow, number),
             controller (channel, kDataEntryHigh, value >> 7),
             controller (channel, kDataEntryLow, value) };
}

InstrumentEmulator::Messages InstrumentEmulator::frontPanelSelectProgram (int bank, int programNumber)
{
    jassert (inRange (bank, 0, (int) kFlashBankCount - 1) && inRange (programNumber, 0, (int) kProgramsPerBank - 1));
    selectProgram (bank, programNumber);

    const int channel = current.transmitChannel();
    // The bank goes out as Bank Select LSB (controller 32), the same controller handleController
    // reads.
    return { controller (channel, kBankSelectLow, bank),
             juce::MidiMessage::programChange (channel + 1, programNumber) };
}

InstrumentEmulator::Messages InstrumentEmulator::acknowledgeFirmware (const juce::MidiMessage& message)
{
    if ((std::size_t) message.getRawDataSize() != kFirmwareMessageLength)
        return ignore (message);

    const auto* bytes = message.getRawData();
    // Refusals are used up first, and a refused message is not recorded in firmwareTaken.
    const bool refused = firmwareRefusals > 0;
    if (refused)
        --firmwareRefusals;
    else
        firmwareTaken.push_back (message);

    // With a limit of 2, the third taken message is still recorded but gets no answer. Refused
    // messages are answered whatever the limit.
    if (! refused && firmwareAnswerLimit >= 0 && firmwareTaken.size() > (std::size_t) firmwareAnswerLimit)
        return {};

    // The layout is F0, manufacturer, family, device id, command, 0, echoed tag, status, F7. With
    // a three-byte manufacturer id, the status lands at byte 9.
    std::vector<std::uint8_t> ack { kSysexStart };
    ack.insert (ack.end(), kManufacturerId.begin(), kManufacturerId.end());
    ack.push_back (kFamilyByte);
    ack.push_back (current.deviceId());
    ack.push_back (static_cast<std::uint8_t> (SysexCommand::FirmwareUpgradeResponse));
    ack.push_back (0);
    ack.push_back (bytes[kFirmwareTagOffset]);
    ack.push_back (refused ? kFirmwareRefused : kFirmwareAccepted);
    ack.push_back (kSysexEnd);
    // Faults set for FirmwareUpgradeRequest apply to this acknowledgement.
    return withFault (static_cast<int> (SysexCommand::FirmwareUpgradeRequest), { withBytes (std::move (ack)) });
}

//==============================================================================
void InstrumentEmulator::setIdentityReplyFault (ReplyFault fault)
{
    // A later call replaces the earlier fault, and None restores normal replies.
    faults[kIdentityFaultKey] = fault;
}

void InstrumentEmulator::setReplyFault (SysexCommand request, ReplyFault fault)
{
    faults[static_cast<int> (request)] = fault;
}

InstrumentEmulator::Messages InstrumentEmulator::withFault (int key, Messages replies) const
{
    // Silence overrides every configured fault.
    if (silent)
        return {};

    const auto found = faults.find (key);
    const auto fault = found != faults.end() ? found->second : ReplyFault::None;
    if (fault == ReplyFault::None)
        return replies;
    if (fault == ReplyFault::Silent)
        return {};

    // The Identity Reply has its own layout, so WrongModel and ForeignManufacturer patch different
    // offsets for it.
    const bool identity = key == kIdentityFaultKey;
    Messages result;
    for (const auto& reply : replies)
    {
        auto bytes = bytesOfReply (reply);
        switch (fault)
        {
            case ReplyFault::WrongModel:
                if (identity)
                    bytes[kIdentityModelOffset] = kOtherModelByte;
                else
                    bytes[kFamilyOffset] = (std::uint8_t) (kFamilyByte + 1);
                break;
            case ReplyFault::ForeignManufacturer:
                std::copy (kForeignManufacturerId.begin(), kForeignManufacturerId.end(),
                           bytes.begin() + (std::ptrdiff_t) (identity ? kIdentityManufacturerOffset : kManufacturerOffset));
                break;
            case ReplyFault::Truncated:
                // A 20-byte reply keeps its first 10 bytes and gains an F7, 11 bytes in all.
                bytes.resize (bytes.size() / 2);
                bytes.push_back (kSysexEnd);
                break;
            case ReplyFault::Oversized:
                // Sixteen zeros go in before the last byte, so the reply still ends on its end
                // byte.
                bytes.insert (bytes.end() - 1, kOversizeExtraBytes, 0);
                break;
            case ReplyFault::None:
            case ReplyFault::Silent:
                break;
        }
        result.push_back (withBytes (std::move (bytes)));
    }
    return result;
}

InstrumentEmulator::Messages InstrumentEmulator::ignore (const juce::MidiMessage& message)
{
    // A copy of the message is kept, in arrival order, for getIgnoredMessages.
    ignored.push_back (message);
    return {};
}
