#include "InstrumentMessages.h"

#include <algorithm>
#include <vector>

juce::MidiMessage createIdentityReply (const IdentityReply& reply)
{
    std::vector<std::uint8_t> bytes (kIdentityReplyLength, 0);
    bytes.front() = kSysexStart;
    bytes[1] = kUniversalNonRealTime;
    bytes[kUniversalDeviceOffset] = reply.deviceId;
    bytes[kUniversalSubId1Offset] = kDeviceInquirySubId1;
    bytes[kUniversalSubId2Offset] = kIdentityReplySubId2;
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

juce::MidiMessage createMakerMessage (std::uint8_t deviceId, SysexCommand command,
                                      std::initializer_list<std::uint8_t> arguments,
                                      const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve (kSysexFrameSize + arguments.size() + packedSize (size));
    bytes.push_back (kSysexStart);
    bytes.insert (bytes.end(), kManufacturerId.begin(), kManufacturerId.end());
    bytes.push_back (kFamilyByte);
    bytes.push_back (deviceId);
    bytes.push_back (static_cast<std::uint8_t> (command));
    bytes.insert (bytes.end(), arguments.begin(), arguments.end());

    const auto dataStart = bytes.size();
    bytes.resize (dataStart + packedSize (size));
    if (size > 0)
        packSysexData (data, bytes.data() + dataStart, size);

    bytes.push_back (kSysexEnd);
    return makeSysexMessage (bytes);
}

juce::MidiMessage createGlobalsDump (std::uint8_t deviceId, const GlobalSettings& globals)
{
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
