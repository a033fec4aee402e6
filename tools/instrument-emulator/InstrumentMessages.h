#pragma once

#include "SysexMessages.h"

#include <initializer_list>

// The messages only the instrument builds: the Identity Reply, the AppNotifyResponse
// and the data replies that the application reads but never writes. Replies that share
// their layout with a message the application writes (the edit-buffer dump, the
// favourites) come from the application's own builders. Pure functions; any thread.

/** The Identity Reply F0 7E dd 06 02 M1 M2 M3 F1 F2 m1 m2 vv 00 VM Vm F7 with the given
    fields; dd is reply.deviceId. */
juce::MidiMessage createIdentityReply (const IdentityReply& reply);

/** AppNotifyResponse: device id at 5, channels, interface, bank and program at 8-12. */
juce::MidiMessage createAppNotifyResponse (const AppNotifyResponseData& data);

/** A message in the maker's frame: the arguments from offset 7 on, then `size` bytes of
    data packed 7 into 8, then F7. */
juce::MidiMessage createMakerMessage (std::uint8_t deviceId, SysexCommand command,
                                      std::initializer_list<std::uint8_t> arguments,
                                      const std::uint8_t* data, std::size_t size);

template <std::size_t N>
juce::MidiMessage createMakerMessage (std::uint8_t deviceId, SysexCommand command,
                                      std::initializer_list<std::uint8_t> arguments,
                                      const std::array<std::uint8_t, N>& data)
{
    return createMakerMessage (deviceId, command, arguments, data.data(), data.size());
}

juce::MidiMessage createGlobalsDump (std::uint8_t deviceId, const GlobalSettings& globals);
juce::MidiMessage createEditPatternDump (std::uint8_t deviceId, const EditPattern& pattern);
juce::MidiMessage createGetCategoryStrResponse (std::uint8_t deviceId, const UserCategoryBlock& block);
juce::MidiMessage createFirmwareGetVersionResponse (std::uint8_t deviceId, const FirmwareVersionBlock& block);
juce::MidiMessage createGetDeviceUuidResponse (std::uint8_t deviceId, const DeviceUuid& uuid);

/** ProgramNamesResponse: format, bank, then the 128 names of 16 bytes packed. */
juce::MidiMessage createProgramNamesResponse (std::uint8_t deviceId, std::uint8_t bank, const ProgramNamesBlock& names);
/** sysexCmdCategoryResponse: format, bank, then the 128 category bytes packed. */
juce::MidiMessage createCategoryResponse (std::uint8_t deviceId, std::uint8_t bank, const CategoryBytes& categories);

/** A program dump or edit-buffer dump as an instrument of an older data format (1 to 7)
    sends it: the program's bytes taken as that format's layout, the format at byte 7;
    format 1 packs only the 240 bytes it has. Built from the application's builders. */
juce::MidiMessage createProgramDumpOfFormat (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber,
                                             const part_t& data, int format);
juce::MidiMessage createEditBufferDumpOfFormat (std::uint8_t deviceId, const part_t& data, int format);
