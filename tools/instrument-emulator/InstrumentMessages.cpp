/*
 * Builds the system-exclusive replies the emulated instrument sends back to the application. Most
 * replies go through createMakerMessage, which frames F0, the manufacturer id, the family byte,
 * the device id and the command, then the arguments, the packed data and F7. Their builders pass
 * kCurrentDataFormat as the first argument and hand a fixed-size array to the template overload.
 * The Identity Reply is instead written field by field into a zeroed buffer of fixed length.
 * Older-format dumps start from the application's own current-format dump and are rewritten by
 * withFormat.
 */
#include "InstrumentMessages.h"

#include "ProgramData.h"

#include <algorithm>
#include <vector>

namespace
{
// Passed to packSysexData as the unpacked length when a format 1 dump is rebuilt.
constexpr int kFormatOneProgramSize = 240; // format 1 has no category and transpose bytes

// Copies every raw byte, F0 and F7 included, so single bytes can be rewritten before the message
// is rebuilt.
std::vector<std::uint8_t> bytesOf (const juce::MidiMessage& message)
{
    return std::vector<std::uint8_t> (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

/** Rewrites the format byte of a whole dump whose packed program starts at dataOffset. */
juce::MidiMessage withFormat (const juce::MidiMessage& dump, std::size_t dataOffset, const part_t& data, int format)
{
    // The builders already write the current format, so that dump needs no change.
    if (format == kCurrentDataFormat)
        return dump;

    auto bytes = bytesOf (dump);
    // For formats 2 and up this byte is the only change: the program's bytes keep the current
    // layout and are read as that format's.
    bytes[kFormatOffset] = (std::uint8_t) format;
    if (format == kOldestProgramFormat)
    {
        // A copy, because programToDeviceFormat works in place and the caller's program must stay
        // as it was.
        part_t deviceForm = data;
        programToDeviceFormat (deviceForm);
        // Zeroes everything from the data offset up to, but not including, the final F7. Packed
        // bytes past what the 240 bytes fill then read as zero rather than as leftover
        // current-format data, and the message keeps its length.
        std::fill (bytes.begin() + (std::ptrdiff_t) dataOffset, bytes.end() - 1, 0);
        packSysexData (deviceForm.data(), bytes.data() + dataOffset, kFormatOneProgramSize);
    }
    return makeSysexMessage (bytes);
}
} // namespace

juce::MidiMessage createIdentityReply (const IdentityReply& reply)
{
    // The buffer starts zeroed, so every byte not set below, such as the fixed 00 in the reply,
    // stays 0.
    std::vector<std::uint8_t> bytes (kIdentityReplyLength, 0);
    bytes.front() = kSysexStart;
    bytes[1] = kUniversalNonRealTime;
    bytes[kUniversalDeviceOffset] = reply.deviceId;
    bytes[kUniversalSubId1Offset] = kDeviceInquirySubId1;
    bytes[kUniversalSubId2Offset] = kIdentityReplySubId2;
    // Each array is copied whole from its offset, so its size must fit before the next field's
    // offset.
    std::copy (reply.manufacturer.begin(), reply.manufacturer.end(), bytes.begin() + kIdentityManufacturerOffset);
    std::copy (reply.family.begin(), reply.family.end(), bytes.begin() + kIdentityFamilyOffset);
    std::copy (reply.model.begin(), reply.model.end(), bytes.begin() + kIdentityModelOffset);
    bytes[kIdentityMainVersionOffset] = reply.mainVersion;
    bytes[kIdentityVoiceMajorOffset] = reply.voiceMajor;
    bytes[kIdentityVoiceMinorOffset] = reply.voiceMinor;
    bytes.back() = kSysexEnd;
    return makeSysexMessage (bytes);
}

juce::MidiMessage createAppNotifyResponse (const AppNotifyResponseData& data)
{
    // Byte 7 is not read by the application; the instrument leaves it 0.
    return createMakerMessage (data.deviceId, SysexCommand::AppNotifyResponse,
                               { 0, data.receiveChannel, data.transmitChannel, data.interfaceType, data.bank, data.program },
                               nullptr, 0);
}

// The arguments go in unpacked right after the command; only the data block is packed.
juce::MidiMessage createMakerMessage (std::uint8_t deviceId, SysexCommand command,
                                      std::initializer_list<std::uint8_t> arguments,
                                      const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    // Reserves room for the frame, the arguments and the packed data, so the pushes below need no
    // reallocation.
    bytes.reserve (kSysexFrameSize + arguments.size() + packedSize (size));
    bytes.push_back (kSysexStart);
    bytes.insert (bytes.end(), kManufacturerId.begin(), kManufacturerId.end());
    bytes.push_back (kFamilyByte);
    bytes.push_back (deviceId);
    bytes.push_back (static_cast<std::uint8_t> (command));
    bytes.insert (bytes.end(), arguments.begin(), arguments.end());

    // The packed data starts right after the last argument, wherever the argument count leaves it.
    const auto dataStart = bytes.size();
    bytes.resize (dataStart + packedSize (size));
    // With no data nothing is read, so callers like createAppNotifyResponse may pass nullptr with
    // size 0.
    if (size > 0)
        packSysexData (data, bytes.data() + dataStart, size);

    bytes.push_back (kSysexEnd);
    return makeSysexMessage (bytes);
}

juce::MidiMessage createGlobalsDump (std::uint8_t deviceId, const GlobalSettings& globals)
{
    // Goes through the template overload, which passes the array's data and size.
    return createMakerMessage (deviceId, SysexCommand::GlobalsDumpResponse, { kCurrentDataFormat }, globals);
}

juce::MidiMessage createEditPatternDump (std::uint8_t deviceId, const EditPattern& pattern)
{
    return createMakerMessage (deviceId, SysexCommand::EditPatternDumpResponse, { kCurrentDataFormat }, pattern);
}

juce::MidiMessage createGetCategoryStrResponse (std::uint8_t deviceId, const UserCategoryBlock& block)
{
    return createMakerMessage (deviceId, SysexCommand::sysexCmdGetCategoryStrResponse, { kCurrentDataFormat }, block);
}

juce::MidiMessage createFirmwareGetVersionResponse (std::uint8_t deviceId, const FirmwareVersionBlock& block)
{
    return createMakerMessage (deviceId, SysexCommand::sysexCmdFirmwareGetVersionResponse, { kCurrentDataFormat }, block);
}

juce::MidiMessage createGetDeviceUuidResponse (std::uint8_t deviceId, const DeviceUuid& uuid)
{
    return createMakerMessage (deviceId, SysexCommand::sysexCmdGetDeviceUuidResponse, { kCurrentDataFormat }, uuid);
}

juce::MidiMessage createProgramNamesResponse (std::uint8_t deviceId, std::uint8_t bank, const ProgramNamesBlock& names)
{
    // The bank follows the format as the second unpacked argument.
    return createMakerMessage (deviceId, SysexCommand::ProgramNamesResponse, { kCurrentDataFormat, bank }, names);
}

juce::MidiMessage createCategoryResponse (std::uint8_t deviceId, std::uint8_t bank, const CategoryBytes& categories)
{
    return createMakerMessage (deviceId, SysexCommand::sysexCmdCategoryResponse, { kCurrentDataFormat, bank }, categories);
}

juce::MidiMessage createProgramDumpOfFormat (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber,
                                             const part_t& data, int format)
{
    // The dump is built in the current format first; kProgramDumpDataOffset tells withFormat where
    // its packed program begins.
    return withFormat (createProgramDump (deviceId, bank, programNumber, data), kProgramDumpDataOffset, data, format);
}

juce::MidiMessage createEditBufferDumpOfFormat (std::uint8_t deviceId, const part_t& data, int format)
{
    // Same as the program dump, but the packed program starts at the edit-buffer dump's own
    // offset.
    return withFormat (createEditBufferDump (deviceId, data), kEditBufferDumpDataOffset, data, format);
}
