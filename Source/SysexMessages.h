#pragma once

#include "ProtocolTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>
#include <vector>

// The instrument's system-exclusive protocol: the maker's frame, the command numbers
// with their log names, the builders of every outgoing message, the 7-bit packing and
// length-checked readers of the incoming replies. Pure functions without state: any
// thread may call them.

//==============================================================================
// The frame: F0, manufacturer (3), family, device id, command, arguments ..., F7.

constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEnd   = 0xF7;
constexpr std::array<std::uint8_t, 3> kManufacturerId { 0x00, 0x3F, 0x5A };
constexpr std::uint8_t kFamilyByte = 0x20;

constexpr std::size_t kManufacturerOffset = 1;
constexpr std::size_t kFamilyOffset       = 4;
constexpr std::size_t kDeviceIdOffset     = 5;
constexpr std::size_t kCommandOffset      = 6;
constexpr std::size_t kFormatOffset       = 7;
constexpr std::size_t kSysexHeaderSize    = 5;   // F0, manufacturer, family
constexpr std::size_t kSysexFrameSize     = 8;   // header, device id, command, F7

/** The data format every data-carrying message we write carries at offset 7. */
constexpr std::uint8_t kCurrentDataFormat = 7;

// Offsets of arguments and packed data inside the maker's messages.
constexpr std::size_t kRequestBankOffset         = 7;   // requests carrying a bank
constexpr std::size_t kRequestProgramOffset      = 8;   // ProgramDumpRequest
constexpr std::size_t kBankDumpFirstOffset       = 8;
constexpr std::size_t kBankDumpLastOffset        = 9;
constexpr std::size_t kProgramDumpBankOffset     = 8;
constexpr std::size_t kProgramDumpProgramOffset  = 9;
constexpr std::size_t kProgramDumpDataOffset     = 10;
constexpr std::size_t kEditBufferDumpDataOffset  = 8;
constexpr std::size_t kUserPatternSlotOffset     = 8;
constexpr std::size_t kUserPatternDataOffset     = 9;
constexpr std::size_t kReplyBankOffset           = 8;   // names and category replies
constexpr std::size_t kBankReplyDataOffset       = 9;   // names and category replies
constexpr std::size_t kReplyDataOffset           = 8;   // replies without a bank byte
constexpr std::size_t kSetCategoryStrDataOffset  = 7;   // the one message without format byte
constexpr std::size_t kAppNotifyResponseReceiveChannelOffset = 8;
constexpr std::size_t kAppNotifyResponseTransmitChannelOffset = 9;
constexpr std::size_t kAppNotifyResponseInterfaceOffset = 10;
constexpr std::size_t kAppNotifyResponseBankOffset = 11;
constexpr std::size_t kAppNotifyResponseProgramOffset = 12;

constexpr std::uint8_t kLastProgramNumber = 127;

//==============================================================================
/** The command byte of the maker's frame (offset 6). The enumerators are named after
    the texts the log uses; values 41-112 and above 118 are not commands. */
enum class SysexCommand : std::uint8_t
{
    AppNotify                         = 0,
    ProgramDumpRequest                = 1,
    ProgramDumpResponse               = 2,
    EditBufferDumpRequest             = 3,
    EditBufferDumpResponse            = 4,
    GlobalsDumpRequest                = 5,
    GlobalsDumpResponse               = 6,
    UserPatternDumpRequest            = 7,
    UserPatternDumpResponse           = 8,
    BankDumpRequest                   = 9,
    ProgramNamesRequest               = 10,
    ProgramNamesResponse              = 11,
    ProgramNameRequest                = 12,
    ProgramNameResponse               = 13,
    EditPatternDumpRequest            = 14,
    EditPatternDumpResponse           = 15,
    AppNotifyResponse                 = 16,
    sysexCmdCalDataDumpRequest        = 17,
    sysexCmdCalDataDumpResponse       = 18,
    sysexCmdCalResultsDumpRequest     = 19,
    sysexCmdCalResultsDumpResponse    = 20,
    sysexCmdLCDScreenDumpRequest      = 21,
    sysexCmdLCDScreenDumpResponse     = 22,
    sysexCmdButtonChangeDumpResponse  = 23,
    sysexCmdRemoteCalOperation        = 24,
    sysexCmdRemoteCalStatusRequest    = 25,
    sysexCmdRemoteCalStatusResponse   = 26,
    sysexCmdChordMemDumpRequest       = 27,
    sysexCmdChordMemDumpResponse      = 28,
    sysexCmdPolyChordMemDumpRequest   = 29,
    sysexCmdPolyChordMemDumpResponse  = 30,
    sysexCmdWifiConfigDumpResponse    = 31,
    sysexCmdHWStatusRequest           = 32,
    sysexCmdHWStatusResponse          = 33,  // logged with the same text as 32
    sysexCmdFavoritesMemDumpRequest   = 34,
    sysexCmdFavoritesMemDumpResponse  = 35,
    sysexCmdGetCategoryStrRequest     = 36,
    sysexCmdGetCategoryStrResponse    = 37,
    sysexCmdSetCategoryStrRequest     = 38,
    sysexCmdCategoryRequest           = 39,
    sysexCmdCategoryResponse          = 40,
    FirmwareUpgradeRequest            = 113,
    FirmwareUpgradeResponse           = 114,
    sysexCmdFirmwareGetVersionRequest = 115,
    sysexCmdFirmwareGetVersionResponse = 116,
    sysexCmdGetDeviceUuidRequest      = 117,
    sysexCmdGetDeviceUuidResponse     = 118
};

/** True for the byte values that are commands of the protocol (0-40, 113-118). */
bool isSysexCommand (std::uint8_t value) noexcept;

/** The log text of a command; empty for a value that is not a command. */
const char* sysexCommandText (SysexCommand command) noexcept;

/** The total length (F0 and F7 included) of the messages of this command that we
    build or read; 0 for commands we neither build nor read and for the firmware
    transfer, whose messages are not fixed here. For the replies this is the length a
    reader needs before it may read the message. */
std::size_t sysexMessageLength (SysexCommand command) noexcept;

// Whole-message lengths, for tests and readers.
constexpr std::size_t kAppNotifyLength              = 8;
constexpr std::size_t kProgramDumpRequestLength     = 10;
constexpr std::size_t kProgramDumpLength            = kProgramDumpSize;   // 291
constexpr std::size_t kEditBufferDumpLength         = 289;
constexpr std::size_t kGlobalsDumpLength            = 73;
constexpr std::size_t kUserPatternDumpLength        = 90;
constexpr std::size_t kBankDumpRequestLength        = 11;
constexpr std::size_t kProgramNamesRequestLength    = 9;
constexpr std::size_t kProgramNamesResponseLength   = 2354;
constexpr std::size_t kEditPatternDumpRequestLength = 9;
constexpr std::size_t kEditPatternDumpLength        = 89;
constexpr std::size_t kAppNotifyResponseLength      = 14;
constexpr std::size_t kFavoritesMemDumpLength       = 161;
constexpr std::size_t kGetCategoryStrResponseLength = 49;
constexpr std::size_t kSetCategoryStrRequestLength  = 48;
constexpr std::size_t kCategoryRequestLength        = 9;
constexpr std::size_t kCategoryResponseLength       = 162;
constexpr std::size_t kFirmwareVersionResponseLength = 65;
constexpr std::size_t kDeviceUuidResponseLength     = 17;
constexpr std::size_t kPlainRequestLength           = 8;   // requests without arguments

//==============================================================================
// 7-bit packing: every 7 data bytes become 8 bytes, a byte holding the seven top bits
// followed by the seven low parts.

/** The packed size of n data bytes: 8 per started group of 7. */
constexpr std::size_t packedSize (std::size_t n) noexcept { return ((n + 6) / 7) * 8; }

/** Packs n bytes (at most 65535) of data into out, which must hold packedSize (n)
    bytes. Returns the packed length. */
std::size_t packSysexData (const std::uint8_t* data, std::uint8_t* out, std::size_t n) noexcept;

/** Unpacks the whole 8-byte groups of packedLength bytes, writing only output
    positions below maximumOutput. Returns 7 x (packedLength / 8) whatever the maximum. */
std::size_t unpackSysexData (const std::uint8_t* packed, std::uint8_t* out,
                             std::size_t packedLength, std::size_t maximumOutput) noexcept;

//==============================================================================
// Builders. The first argument is the device identifier written at offset 5; every
// result is a whole message with time stamp 0.

juce::MidiMessage makeSysexMessage (const std::uint8_t* bytes, std::size_t length);
juce::MidiMessage makeSysexMessage (const std::vector<std::uint8_t>& bytes);

juce::MidiMessage createAppNotify (std::uint8_t deviceId);
juce::MidiMessage createProgramDumpRequest (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t program);
juce::MidiMessage createProgramDump (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber, const part_t& data);
juce::MidiMessage createEditBufferDumpRequest (std::uint8_t deviceId);
juce::MidiMessage createEditBufferDump (std::uint8_t deviceId, const part_t& program);
juce::MidiMessage createGlobalsDumpRequest (std::uint8_t deviceId);
juce::MidiMessage createUserPatternDump (std::uint8_t deviceId, std::uint8_t slot, const EditPattern& pattern);
juce::MidiMessage createBankDumpRequest (std::uint8_t deviceId, std::uint8_t bank);
juce::MidiMessage createProgramNamesRequest (std::uint8_t deviceId, std::uint8_t bank);
juce::MidiMessage createEditPatternDumpRequest (std::uint8_t deviceId);
juce::MidiMessage createFavoritesMemDumpRequest (std::uint8_t deviceId);
juce::MidiMessage createFavoritesMemDump (std::uint8_t deviceId, const FavouritesSet& favourites);
juce::MidiMessage createGetCategoryStrRequest (std::uint8_t deviceId);
juce::MidiMessage createSetCategoryStrRequest (std::uint8_t deviceId, const UserCategoryBlock& block);
juce::MidiMessage createCategoryRequest (std::uint8_t deviceId, std::uint8_t bank);
juce::MidiMessage createFirmwareGetVersionRequest (std::uint8_t deviceId);
juce::MidiMessage createGetDeviceUuidRequest (std::uint8_t deviceId);

/** The universal Device Inquiry F0 7E dd 06 01 F7 (dd 7F asks every device). */
juce::MidiMessage createDeviceInquiry (std::uint8_t deviceNumber);

/** The 291 bytes of a program dump in the instrument's form with format 7; the
    caller's program is not changed. createProgramDump wraps the same bytes. */
ProgramDumpResponse buildProgramDump (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber, const part_t& data);

//==============================================================================
// Reading messages. Every reader checks the length before it reads a byte.

constexpr std::uint8_t kUniversalNonRealTime = 0x7E;
constexpr std::uint8_t kAllDevices           = 0x7F;

/** Byte 6 of a system-exclusive message long enough to hold it; nothing otherwise. */
std::optional<SysexCommand> getSysexCommand (const juce::MidiMessage& message);

/** System exclusive with byte 1 equal to 7E. */
bool isUniversalSysex (const juce::MidiMessage& message);

/** True for a system-exclusive message in the maker's frame: our manufacturer bytes,
    our family byte, and room for the device id, the command and F7. */
bool isMakerSysex (const juce::MidiMessage& message);

/** Bytes 3 and 4 of a universal message that holds them. */
std::optional<std::pair<std::uint8_t, std::uint8_t>> getUniversalSubIds (const juce::MidiMessage& message);

/** The bytes from offset 5 on (empty for a shorter message). */
std::vector<std::uint8_t> getSysexPayload (const juce::MidiMessage& message);

/** A copy with byte 5 set to the device id, for queued messages finally sent. Every
    message in the maker's frame is rewritten except AppNotify; any other message,
    universal ones included, is copied unchanged. */
juce::MidiMessage withDeviceId (const juce::MidiMessage& message, std::uint8_t deviceId);

/** The bytes as lower-case hex pairs joined by blanks; for a non-universal
    system-exclusive message preceded by its command name and a line feed. */
juce::String describeMidiMessage (const juce::MidiMessage& message);

/** The log name of a non-universal system-exclusive message ("" otherwise or for a
    value that is no command); a program dump also names its bank and program. */
juce::String sysexCommandName (const juce::MidiMessage& message);

//==============================================================================
// The universal identity exchange.

constexpr std::uint8_t kDeviceInquirySubId1 = 0x06;
constexpr std::uint8_t kDeviceInquirySubId2 = 0x01;
constexpr std::uint8_t kIdentityReplySubId2 = 0x02;
constexpr std::size_t  kDeviceInquiryLength = 6;
constexpr std::size_t  kIdentityReplyLength = 17;
constexpr std::size_t  kUniversalDeviceOffset = 2;
constexpr std::size_t  kUniversalSubId1Offset = 3;
constexpr std::size_t  kUniversalSubId2Offset = 4;
constexpr std::size_t  kIdentityManufacturerOffset = 5;
constexpr std::size_t  kIdentityFamilyOffset = 8;
constexpr std::size_t  kIdentityModelOffset = 10;
constexpr std::size_t  kIdentityMainVersionOffset = 12;
constexpr std::size_t  kIdentityVoiceMajorOffset = 14;
constexpr std::size_t  kIdentityVoiceMinorOffset = 15;
constexpr std::array<std::uint8_t, 2> kIdentityFamilyCode { 0x20, 0x00 };
constexpr std::array<std::uint8_t, 2> kIdentityFamilyMember { 0x01, 0x00 };

/** The fields of an Identity Reply. */
struct IdentityReply
{
    std::uint8_t deviceId = 0;
    std::array<std::uint8_t, 3> manufacturer {};
    std::array<std::uint8_t, 2> family {};
    std::array<std::uint8_t, 2> model {};
    std::uint8_t mainVersion = 0;     // high four bits major, low four bits minor
    std::uint8_t voiceMajor = 0;
    std::uint8_t voiceMinor = 0;

    /** Family 20 00 and member 01 00: the instrument we talk to. */
    bool isOurFamily() const noexcept { return family == kIdentityFamilyCode && model == kIdentityFamilyMember; }
    int mainMajor() const noexcept { return mainVersion >> 4; }
    int mainMinor() const noexcept { return mainVersion & 0x0F; }
};

/** Reads a universal Identity Reply (sub-ids 06 02) of at least 17 bytes. */
std::optional<IdentityReply> readIdentityReply (const juce::MidiMessage& message);

//==============================================================================
// Readers of the maker's replies. Each checks that the message is system exclusive,
// carries its command and is at least as long as the command's layout, then unpacks
// into a zeroed block; on failure the output is left untouched.

struct AppNotifyResponseData
{
    std::uint8_t deviceId = 0;
    std::uint8_t receiveChannel = 0;
    std::uint8_t transmitChannel = 0;
    std::uint8_t interfaceType = 0;
    std::uint8_t bank = 0;
    std::uint8_t program = 0;
};

std::optional<AppNotifyResponseData> readAppNotifyResponse (const juce::MidiMessage& message);
bool readGlobalsDump (const juce::MidiMessage& message, GlobalSettings& globals);
bool readEditPatternDump (const juce::MidiMessage& message, EditPattern& pattern);
bool readProgramNamesResponse (const juce::MidiMessage& message, std::uint8_t& bank, ProgramNamesBlock& names);
bool readFavoritesMemDump (const juce::MidiMessage& message, FavouritesSet& favourites);
bool readGetCategoryStrResponse (const juce::MidiMessage& message, UserCategoryBlock& block);
bool readCategoryResponse (const juce::MidiMessage& message, std::uint8_t& bank, CategoryBytes& categories);
bool readFirmwareGetVersionResponse (const juce::MidiMessage& message, FirmwareVersionBlock& block);
bool readGetDeviceUuidResponse (const juce::MidiMessage& message, DeviceUuid& uuid);
