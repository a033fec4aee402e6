/*
 * Builds and reads the instrument's system-exclusive messages as fixed-size byte arrays. makeFrame
 * fills the header, device id, command and closing F7. dataMessage adds the format byte and a
 * block packed 7-to-8 by packSysexData, and toMessage wraps the array in a juce::MidiMessage. On
 * the reading side, rawBytes, isMakerBytes and replyBytes check a message's frame, command and the
 * minimum length given by sysexMessageLength, and unpackReply decodes the packed block. The only
 * shared state is the constant tables, which map command values 0-40 and 113-118 to log texts.
 */
#include "SysexMessages.h"

#include "ProgramData.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint8_t kTopBit = 0x80;
constexpr std::uint8_t kLowBits = 0x7F;
// Packing works in groups: 7 data bytes become 8 message bytes, a byte holding their top bits
// followed by their 7 low parts.
constexpr std::size_t kGroupData = 7;
constexpr std::size_t kGroupPacked = 8;

constexpr std::uint8_t commandByte (SysexCommand command) noexcept { return static_cast<std::uint8_t> (command); }

/** A message of N bytes with the frame filled in: header, device id, command, F7. */
template <std::size_t N>
std::array<std::uint8_t, N> makeFrame (std::uint8_t deviceId, SysexCommand command) noexcept
{
    // With the smallest N of 8, F7 goes to index 7 and the command stays at 6; a smaller N would
    // let F7 overwrite the frame.
    static_assert (N >= kSysexFrameSize, "a maker message holds at least its frame");
    // The array is zero-initialised, so every argument byte that no builder sets goes out as 0.
    std::array<std::uint8_t, N> bytes {};
    bytes[0] = kSysexStart;
    std::copy (kManufacturerId.begin(), kManufacturerId.end(), bytes.begin() + kManufacturerOffset);
    bytes[kFamilyOffset] = kFamilyByte;
    bytes[kDeviceIdOffset] = deviceId;
    bytes[kCommandOffset] = commandByte (command);
    bytes[N - 1] = kSysexEnd;
    return bytes;
}

// Copies the whole array, F0 to F7, into a message with time stamp 0.
template <std::size_t N>
juce::MidiMessage toMessage (const std::array<std::uint8_t, N>& bytes)
{
    return makeSysexMessage (bytes.data(), bytes.size());
}

juce::MidiMessage plainRequest (std::uint8_t deviceId, SysexCommand command)
{
    // A request without arguments is the bare 8-byte frame, with F7 straight after the command.
    return toMessage (makeFrame<kPlainRequestLength> (deviceId, command));
}

juce::MidiMessage bankRequest (std::uint8_t deviceId, SysexCommand command, std::uint8_t bank)
{
    // A 9-byte frame: the bank sits at offset 7, between the command and F7 at 8.
    auto bytes = makeFrame<kProgramNamesRequestLength> (deviceId, command);
    bytes[kRequestBankOffset] = bank;
    return toMessage (bytes);
}

/** A data message: format byte 7 at offset 7 and the block packed from Offset on. */
template <std::size_t N, std::size_t Offset, std::size_t M>
std::array<std::uint8_t, N> dataMessage (std::uint8_t deviceId, SysexCommand command,
                                         const std::array<std::uint8_t, M>& data) noexcept
{
    // The packed block must exactly fill the space between Offset and F7. For the edit buffer, 289
    // = 8 + 280 + 1, so its program must pack to 280 bytes (35 groups).
    static_assert (Offset + packedSize (M) + 1 == N, "the packed block must end right before F7");
    auto bytes = makeFrame<N> (deviceId, command);
    // Packing runs after this line, so Offset must lie past the format byte at 7 or the block
    // would overwrite it.
    bytes[kFormatOffset] = kCurrentDataFormat;
    // The returned length is not needed because the static_assert already fixes it.
    packSysexData (data.data(), bytes.data() + Offset, M);
    return bytes;
}

const std::uint8_t* rawBytes (const juce::MidiMessage& message, std::size_t& size) noexcept
{
    const auto raw = message.getRawDataSize();
    // A negative raw size becomes 0, so every size check below fails before any byte is read.
    size = raw > 0 ? static_cast<std::size_t> (raw) : 0;
    return message.getRawData();
}

bool isSysexBytes (const std::uint8_t* bytes, std::size_t size) noexcept
{
    // The size is tested first so that byte 0 is never read from an empty message.
    return size > 0 && bytes[0] == kSysexStart;
}

bool isUniversalBytes (const std::uint8_t* bytes, std::size_t size) noexcept
{
    // A universal non-real-time message is F0 followed by 7E.
    return isSysexBytes (bytes, size) && size > 1 && bytes[1] == kUniversalNonRealTime;
}

bool isMakerBytes (const std::uint8_t* bytes, std::size_t size) noexcept
{
    // The length of 8 is checked before bytes 1-4 are compared. The command byte and the closing
    // F7 are not examined here.
    return size >= kSysexFrameSize && bytes[0] == kSysexStart
        && std::equal (kManufacturerId.begin(), kManufacturerId.end(), bytes + kManufacturerOffset)
        && bytes[kFamilyOffset] == kFamilyByte;
}

/** The bytes of a maker reply of this command that is long enough for its layout. */
const std::uint8_t* replyBytes (const juce::MidiMessage& message, SysexCommand command) noexcept
{
    // Rejects a message that is too short for its command or carries another command, and any
    // command whose length is 0. For example, a GlobalsDumpResponse needs 73 bytes, so a 72-byte
    // one gives nullptr. Longer messages are accepted.
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    const auto needed = sysexMessageLength (command);
    if (needed == 0 || size < needed || ! isMakerBytes (bytes, size) || bytes[kCommandOffset] != commandByte (command))
        return nullptr;
    return bytes;
}

template <std::size_t M>
bool unpackReply (const juce::MidiMessage& message, SysexCommand command, std::size_t dataOffset,
                  std::array<std::uint8_t, M>& out) noexcept
{
    const auto* bytes = replyBytes (message, command);
    // Because of the >=, the packed block must end at least one byte before the end of the
    // message, leaving room for F7. For example, offset 8 with 64 packed bytes needs a message of
    // at least 73 bytes.
    if (bytes == nullptr || dataOffset + packedSize (M) >= static_cast<std::size_t> (message.getRawDataSize()))
        return false;
    // The block is decoded into a local and only then assigned, so on failure the caller's block
    // is never partly written.
    std::array<std::uint8_t, M> block {};
    unpackSysexData (bytes + dataOffset, block.data(), packedSize (M), M);
    out = block;
    return true;
}

// Indexed directly by command values 0-40, in enumerator order.
const char* const kCommandTexts[] = {
    "App Notify",
    "ProgramDumpRequest",
    "ProgramDumpResponse",
    "EditBufferDumpRequest",
    "EditBufferDumpResponse",
    "GlobalsDumpRequest",
    "GlobalsDumpResponse",
    "UserPatterDumpRequest",
    "UserPatternDumpResponse",
    "BankDumpRequest",
    "ProgramNamesRequest",
    "ProgramNamesResponse",
    "ProgramNameRequest",
    "ProgramNameResponse",
    "EditPatternDumpRequest",
    "EditPatternDumpResponse",
    "AppNotifyResponse",
    "sysexCmdCalDataDumpRequest",
    "sysexCmdCalDataDumpResponse",
    "sysexCmdCalResultsDumpRequest",
    "sysexCmdCalResultsDumpResponse",
    "sysexCmdLCDScreenDumpRequest",
    "sysexCmdLCDScreenDumpResponse",
    "sysexCmdButtonChangeDumpResponse",
    "sysexCmdRemoteCalOperation",
    "sysexCmdRemoteCalStatusRequest",
    "sysexCmdRemoteCalStatusResponse",
    "sysexCmdChordMemDumpRequest",
    "sysexCmdChordMemDumpResponse",
    "sysexCmdPolyChordMemDumpRequest",
    "sysexCmdPolyChordMemDumpResponse",
    "sysexCmdWifiConfigDumpResponse",
    "sysexCmdHWStatusRequest",
    "sysexCmdHWStatusRequest",
    "sysexCmdFavoritesMemDumpRequest",
    "sysexCmdFavoritesMemDumpResponse",
    "sysexCmdGetCategoryStrRequest",
    "sysexCmdGetCategoryStrResponse",
    "sysexCmdSetCategoryStrRequest",
    "sysexCmdCategoryRequest",
    "sysexCmdCategoryResponse",
};
// These bounds split the commands into two ranges with a gap; both the tables and isSysexCommand
// depend on them.
constexpr std::uint8_t kLastLowCommand = 40;
constexpr std::uint8_t kFirstHighCommand = 113;
constexpr std::uint8_t kLastHighCommand = 118;

const char* const kHighCommandTexts[] = {
    "FirmwareUpgradeRequest",
    "FirmwareUpgradeResponse",
    "sysexCmdFirmwareGetVersionRequest",
    "sysexCmdFirmwareGetVersionResponse",
    "sysexCmdGetDeviceUuidRequest",
    "sysexCmdGetDeviceUuidResponse",
};

// Adding a command to either range without adding its text stops the build here.
static_assert (std::size (kCommandTexts) == kLastLowCommand + 1, "one text per low command");
static_assert (std::size (kHighCommandTexts) == kLastHighCommand - kFirstHighCommand + 1, "one text per high command");

constexpr char kHexDigits[] = "0123456789abcdef";
} // namespace

//==============================================================================
bool isSysexCommand (std::uint8_t value) noexcept
{
    // For example, 40 and 113 are commands, while 41 and 119 are not.
    return value <= kLastLowCommand || (value >= kFirstHighCommand && value <= kLastHighCommand);
}

const char* sysexCommandText (SysexCommand command) noexcept
{
    // The high table is indexed from 113, so 115 reads kHighCommandTexts[2]. A value in the gap,
    // or above 118, falls through to "".
    const auto value = commandByte (command);
    if (value <= kLastLowCommand)
        return kCommandTexts[value];
    if (value >= kFirstHighCommand && value <= kLastHighCommand)
        return kHighCommandTexts[value - kFirstHighCommand];
    return "";
}

std::size_t sysexMessageLength (SysexCommand command) noexcept
{
    // The commands missing from this switch, such as UserPatternDumpRequest or the calibration
    // commands, return 0. replyBytes then refuses every reply of theirs.
    switch (command)
    {
        case SysexCommand::AppNotify:                         return kAppNotifyLength;
        case SysexCommand::ProgramDumpRequest:                return kProgramDumpRequestLength;
        case SysexCommand::ProgramDumpResponse:               return kProgramDumpLength;
        case SysexCommand::EditBufferDumpRequest:             return kPlainRequestLength;
        case SysexCommand::EditBufferDumpResponse:            return kEditBufferDumpLength;
        case SysexCommand::GlobalsDumpRequest:                return kPlainRequestLength;
        case SysexCommand::GlobalsDumpResponse:               return kGlobalsDumpLength;
        case SysexCommand::UserPatternDumpResponse:           return kUserPatternDumpLength;
        case SysexCommand::BankDumpRequest:                   return kBankDumpRequestLength;
        case SysexCommand::ProgramNamesRequest:               return kProgramNamesRequestLength;
        case SysexCommand::ProgramNamesResponse:              return kProgramNamesResponseLength;
        case SysexCommand::EditPatternDumpRequest:            return kEditPatternDumpRequestLength;
        case SysexCommand::EditPatternDumpResponse:           return kEditPatternDumpLength;
        case SysexCommand::AppNotifyResponse:                 return kAppNotifyResponseLength;
        case SysexCommand::sysexCmdFavoritesMemDumpRequest:   return kPlainRequestLength;
        case SysexCommand::sysexCmdFavoritesMemDumpResponse:  return kFavoritesMemDumpLength;
        case SysexCommand::sysexCmdGetCategoryStrRequest:     return kPlainRequestLength;
        case SysexCommand::sysexCmdGetCategoryStrResponse:    return kGetCategoryStrResponseLength;
        case SysexCommand::sysexCmdSetCategoryStrRequest:     return kSetCategoryStrRequestLength;
        case SysexCommand::sysexCmdCategoryRequest:           return kCategoryRequestLength;
        case SysexCommand::sysexCmdCategoryResponse:          return kCategoryResponseLength;
        case SysexCommand::sysexCmdFirmwareGetVersionRequest: return kPlainRequestLength;
        case SysexCommand::sysexCmdFirmwareGetVersionResponse: return kFirmwareVersionResponseLength;
        case SysexCommand::sysexCmdGetDeviceUuidRequest:      return kPlainRequestLength;
        case SysexCommand::sysexCmdGetDeviceUuidResponse:     return kDeviceUuidResponseLength;
        default:                                              return 0;
    }
}

//==============================================================================
std::size_t packSysexData (const std::uint8_t* data, std::uint8_t* out, std::size_t n) noexcept
{
    // The group count is rounded up. For example, n = 10 gives 2 groups and 16 bytes, with the
    // last 4 data slots filled with zeros. n = 0 writes nothing and returns 0.
    const auto groups = (n + kGroupData - 1) / kGroupData;
    for (std::size_t g = 0; g < groups; ++g)
    {
        auto* group = out + g * kGroupPacked;
        std::uint8_t topBits = 0;
        for (std::size_t j = 0; j < kGroupData; ++j)
        {
            const auto i = g * kGroupData + j;
            if (i < n)
            {
                const auto byte = data[i];
                if ((byte & kTopBit) != 0)
                    topBits = static_cast<std::uint8_t> (topBits | (1u << j));
                group[j + 1] = static_cast<std::uint8_t> (byte & kLowBits);
            }
            else
            {
                group[j + 1] = 0;
            }
        }
        // Written after the loop because the top bits are known only once all seven bytes have
        // been seen.
        group[0] = topBits;
    }
    // Equals packedSize (n), the number of bytes written to out.
    return groups * kGroupPacked;
}

std::size_t unpackSysexData (const std::uint8_t* packed, std::uint8_t* out,
                             std::size_t packedLength, std::size_t maximumOutput) noexcept
{
    // A trailing partial group is ignored. For example, a packedLength of 20 decodes 2 groups.
    const auto groups = packedLength / kGroupPacked;
    for (std::size_t g = 0; g < groups; ++g)
    {
        const auto* group = packed + g * kGroupPacked;
        for (std::size_t j = 0; j < kGroupData; ++j)
        {
            const auto i = g * kGroupData + j;
            // Once the limit is reached, every later group also breaks at its first step, so
            // nothing at or past maximumOutput is written.
            if (i >= maximumOutput)
                break;
            // Bit j of the first byte restores the top bit. The low part is masked, so a set top
            // bit in a packed byte is dropped.
            const std::uint8_t top = ((group[0] >> j) & 1u) != 0 ? kTopBit : 0;
            out[i] = static_cast<std::uint8_t> (top | (group[j + 1] & kLowBits));
        }
    }
    return groups * kGroupData;
}

//==============================================================================
juce::MidiMessage makeSysexMessage (const std::uint8_t* bytes, std::size_t length)
{
    // The length is narrowed to int for the juce constructor, and the time stamp is 0.
    return juce::MidiMessage (bytes, static_cast<int> (length), 0.0);
}

juce::MidiMessage makeSysexMessage (const std::vector<std::uint8_t>& bytes)
{
    return makeSysexMessage (bytes.data(), bytes.size());
}

juce::MidiMessage createAppNotify (std::uint8_t deviceId)
{
    return toMessage (makeFrame<kAppNotifyLength> (deviceId, SysexCommand::AppNotify));
}

juce::MidiMessage createProgramDumpRequest (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t program)
{
    // The 10-byte request carries the bank at 7, the program at 8 and F7 at 9.
    auto bytes = makeFrame<kProgramDumpRequestLength> (deviceId, SysexCommand::ProgramDumpRequest);
    bytes[kRequestBankOffset] = bank;
    bytes[kRequestProgramOffset] = program;
    return toMessage (bytes);
}

ProgramDumpResponse buildProgramDump (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber, const part_t& data)
{
    // programToDeviceFormat changes the copy in place, and it must run before packing because only
    // the packed bytes are sent.
    auto deviceForm = data;
    programToDeviceFormat (deviceForm);
    auto bytes = dataMessage<kProgramDumpLength, kProgramDumpDataOffset> (deviceId, SysexCommand::ProgramDumpResponse, deviceForm);
    // Bank and program fill offsets 8 and 9, between the format byte and the data at 10.
    // dataMessage leaves them zero, so they are set afterwards.
    bytes[kProgramDumpBankOffset] = bank;
    bytes[kProgramDumpProgramOffset] = programNumber;
    return bytes;
}

juce::MidiMessage createProgramDump (std::uint8_t deviceId, std::uint8_t bank, std::uint8_t programNumber, const part_t& data)
{
    return toMessage (buildProgramDump (deviceId, bank, programNumber, data));
}

juce::MidiMessage createEditBufferDumpRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::EditBufferDumpRequest);
}

juce::MidiMessage createEditBufferDump (std::uint8_t deviceId, const part_t& program)
{
    auto deviceForm = program;
    programToDeviceFormat (deviceForm);
    // Without a bank or program byte the data starts at 8, which makes this message two bytes
    // shorter than a program dump (289 against 291).
    return toMessage (dataMessage<kEditBufferDumpLength, kEditBufferDumpDataOffset> (
        deviceId, SysexCommand::EditBufferDumpResponse, deviceForm));
}

juce::MidiMessage createGlobalsDumpRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::GlobalsDumpRequest);
}

juce::MidiMessage createUserPatternDump (std::uint8_t deviceId, std::uint8_t slot, const EditPattern& pattern)
{
    // 90 = 9 + 80 + 1, so the pattern packs into 10 groups. The slot byte at 8 is set after
    // dataMessage has filled the rest.
    auto bytes = dataMessage<kUserPatternDumpLength, kUserPatternDataOffset> (
        deviceId, SysexCommand::UserPatternDumpResponse, pattern);
    bytes[kUserPatternSlotOffset] = slot;
    return toMessage (bytes);
}

juce::MidiMessage createBankDumpRequest (std::uint8_t deviceId, std::uint8_t bank)
{
    // The bank is at 7, followed by the first and last program, 0 and 127, at 8 and 9, so the
    // request covers programs 0 to 127 of the bank.
    auto bytes = makeFrame<kBankDumpRequestLength> (deviceId, SysexCommand::BankDumpRequest);
    bytes[kRequestBankOffset] = bank;
    bytes[kBankDumpFirstOffset] = 0;
    bytes[kBankDumpLastOffset] = kLastProgramNumber;
    return toMessage (bytes);
}

juce::MidiMessage createProgramNamesRequest (std::uint8_t deviceId, std::uint8_t bank)
{
    return bankRequest (deviceId, SysexCommand::ProgramNamesRequest, bank);
}

juce::MidiMessage createEditPatternDumpRequest (std::uint8_t deviceId)
{
    // The instrument defines no value for the one argument byte; 0 it is.
    return toMessage (makeFrame<kEditPatternDumpRequestLength> (deviceId, SysexCommand::EditPatternDumpRequest));
}

juce::MidiMessage createFavoritesMemDumpRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::sysexCmdFavoritesMemDumpRequest);
}

juce::MidiMessage createFavoritesMemDump (std::uint8_t deviceId, const FavouritesSet& favourites)
{
    // 161 = 8 + 152 + 1, so the favourites pack into 19 groups.
    return toMessage (dataMessage<kFavoritesMemDumpLength, kReplyDataOffset> (
        deviceId, SysexCommand::sysexCmdFavoritesMemDumpResponse, favourites));
}

juce::MidiMessage createGetCategoryStrRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::sysexCmdGetCategoryStrRequest);
}

juce::MidiMessage createSetCategoryStrRequest (std::uint8_t deviceId, const UserCategoryBlock& block)
{
    // The one data message without a format byte: the block follows the command.
    auto bytes = makeFrame<kSetCategoryStrRequestLength> (deviceId, SysexCommand::sysexCmdSetCategoryStrRequest);
    // The packed block starts at offset 7. The 48-byte frame leaves 40 bytes, 5 groups, between
    // the command and F7.
    packSysexData (block.data(), bytes.data() + kSetCategoryStrDataOffset, block.size());
    return toMessage (bytes);
}

juce::MidiMessage createCategoryRequest (std::uint8_t deviceId, std::uint8_t bank)
{
    return bankRequest (deviceId, SysexCommand::sysexCmdCategoryRequest, bank);
}

juce::MidiMessage createFirmwareGetVersionRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::sysexCmdFirmwareGetVersionRequest);
}

juce::MidiMessage createGetDeviceUuidRequest (std::uint8_t deviceId)
{
    return plainRequest (deviceId, SysexCommand::sysexCmdGetDeviceUuidRequest);
}

juce::MidiMessage createDeviceInquiry (std::uint8_t deviceNumber)
{
    // A universal message has no maker header: its six bytes are F0, 7E, the device number, the
    // two sub-ids and F7.
    const std::array<std::uint8_t, kDeviceInquiryLength> bytes {
        kSysexStart, kUniversalNonRealTime, deviceNumber, kDeviceInquirySubId1, kDeviceInquirySubId2, kSysexEnd
    };
    return toMessage (bytes);
}

//==============================================================================
std::optional<SysexCommand> getSysexCommand (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    // Only the F0 and the length are checked. A universal message long enough also yields a value,
    // and the byte is not tested with isSysexCommand.
    if (! isSysexBytes (bytes, size) || size <= kCommandOffset)
        return std::nullopt;
    return static_cast<SysexCommand> (bytes[kCommandOffset]);
}

bool isUniversalSysex (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    return isUniversalBytes (bytes, size);
}

bool isMakerSysex (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    return isMakerBytes (bytes, size);
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> getUniversalSubIds (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    if (! isUniversalBytes (bytes, size) || size <= kUniversalSubId2Offset)
        return std::nullopt;
    // Both sub-ids are read only after the size has been proven larger than offset 4.
    return std::make_pair (bytes[kUniversalSubId1Offset], bytes[kUniversalSubId2Offset]);
}

std::vector<std::uint8_t> getSysexPayload (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    // Only the length is checked. The payload runs from the device id through the command and
    // arguments to the last byte, F7 included.
    if (size <= kDeviceIdOffset)
        return {};
    return std::vector<std::uint8_t> (bytes + kDeviceIdOffset, bytes + size);
}

juce::MidiMessage withDeviceId (const juce::MidiMessage& message, std::uint8_t deviceId)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    // Every queued request of ours must go out with the identifier of the moment, not
    // only the classic program requests; AppNotify is the handshake's own and keeps its.
    if (! isMakerBytes (bytes, size) || bytes[kCommandOffset] == commandByte (SysexCommand::AppNotify))
        return message;

    // Only byte 5 changes in the copy; the length and the original time stamp are kept.
    std::vector<std::uint8_t> copy (bytes, bytes + size);
    copy[kDeviceIdOffset] = deviceId;
    return juce::MidiMessage (copy.data(), static_cast<int> (copy.size()), message.getTimeStamp());
}

juce::String describeMidiMessage (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);

    std::string hex;
    // Two digits and a blank per byte, which is one character more than the string finally holds.
    hex.reserve (size * 3);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (i > 0)
            hex.push_back (' ');
        // High nibble first, so 0xF0 prints as "f0".
        hex.push_back (kHexDigits[bytes[i] >> 4]);
        hex.push_back (kHexDigits[bytes[i] & 0x0F]);
    }

    // Maker messages, and any other non-universal system exclusive, get a name line, which may be
    // empty for an unknown command.
    if (isSysexBytes (bytes, size) && ! isUniversalBytes (bytes, size))
        return sysexCommandName (message) + "\n" + juce::String (hex);
    return juce::String (hex);
}

juce::String sysexCommandName (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    // Universal, non-sysex and too-short messages give an empty name before byte 6 is read.
    if (! isSysexBytes (bytes, size) || isUniversalBytes (bytes, size) || size <= kCommandOffset)
        return {};

    const auto value = bytes[kCommandOffset];
    if (! isSysexCommand (value))
        return {};

    const auto command = static_cast<SysexCommand> (value);
    // A truncated dump has no bank or program to name.
    if (command == SysexCommand::ProgramDumpResponse && size > kProgramDumpProgramOffset)
        return juce::String ("ProgramDumpResponse: bank = ") + juce::String ((int) bytes[kProgramDumpBankOffset])
             + ", program = " + juce::String ((int) bytes[kProgramDumpProgramOffset]);

    // A program dump too short to name its bank and program falls through to its plain text.
    return sysexCommandText (command);
}

//==============================================================================
std::optional<IdentityReply> readIdentityReply (const juce::MidiMessage& message)
{
    std::size_t size = 0;
    const auto* bytes = rawBytes (message, size);
    // Requires F0 7E, at least 17 bytes and sub-ids 06 02. Every offset read below, up to 15, lies
    // inside those 17 bytes.
    if (! isUniversalBytes (bytes, size) || size < kIdentityReplyLength
        || bytes[kUniversalSubId1Offset] != kDeviceInquirySubId1 || bytes[kUniversalSubId2Offset] != kIdentityReplySubId2)
        return std::nullopt;

    IdentityReply reply;
    // The manufacturer, family and model take three, two and two bytes, from offsets 5, 8 and 10.
    // Byte 13 is not read.
    reply.deviceId = bytes[kUniversalDeviceOffset];
    std::copy_n (bytes + kIdentityManufacturerOffset, reply.manufacturer.size(), reply.manufacturer.begin());
    std::copy_n (bytes + kIdentityFamilyOffset, reply.family.size(), reply.family.begin());
    std::copy_n (bytes + kIdentityModelOffset, reply.model.size(), reply.model.begin());
    reply.mainVersion = bytes[kIdentityMainVersionOffset];
    reply.voiceMajor = bytes[kIdentityVoiceMajorOffset];
    reply.voiceMinor = bytes[kIdentityVoiceMinorOffset];
    return reply;
}

std::optional<AppNotifyResponseData> readAppNotifyResponse (const juce::MidiMessage& message)
{
    // replyBytes guarantees at least 14 bytes, so offsets 8 to 12 are all inside the message.
    const auto* bytes = replyBytes (message, SysexCommand::AppNotifyResponse);
    if (bytes == nullptr)
        return std::nullopt;

    AppNotifyResponseData data;
    data.deviceId = bytes[kDeviceIdOffset];
    data.receiveChannel = bytes[kAppNotifyResponseReceiveChannelOffset];
    data.transmitChannel = bytes[kAppNotifyResponseTransmitChannelOffset];
    data.interfaceType = bytes[kAppNotifyResponseInterfaceOffset];
    data.bank = bytes[kAppNotifyResponseBankOffset];
    data.program = bytes[kAppNotifyResponseProgramOffset];
    return data;
}

bool readGlobalsDump (const juce::MidiMessage& message, GlobalSettings& globals)
{
    return unpackReply (message, SysexCommand::GlobalsDumpResponse, kReplyDataOffset, globals);
}

bool readEditPatternDump (const juce::MidiMessage& message, EditPattern& pattern)
{
    return unpackReply (message, SysexCommand::EditPatternDumpResponse, kReplyDataOffset, pattern);
}

bool readProgramNamesResponse (const juce::MidiMessage& message, std::uint8_t& bank, ProgramNamesBlock& names)
{
    // The bank is read only after unpackReply has succeeded, so on failure bank is left untouched.
    // The length check in replyBytes already covers offset 8.
    if (! unpackReply (message, SysexCommand::ProgramNamesResponse, kBankReplyDataOffset, names))
        return false;
    bank = message.getRawData()[kReplyBankOffset];
    return true;
}

bool readFavoritesMemDump (const juce::MidiMessage& message, FavouritesSet& favourites)
{
    return unpackReply (message, SysexCommand::sysexCmdFavoritesMemDumpResponse, kReplyDataOffset, favourites);
}

bool readGetCategoryStrResponse (const juce::MidiMessage& message, UserCategoryBlock& block)
{
    return unpackReply (message, SysexCommand::sysexCmdGetCategoryStrResponse, kReplyDataOffset, block);
}

bool readCategoryResponse (const juce::MidiMessage& message, std::uint8_t& bank, CategoryBytes& categories)
{
    if (! unpackReply (message, SysexCommand::sysexCmdCategoryResponse, kBankReplyDataOffset, categories))
        return false;
    // As with the names reply, the bank at 8 is read only after the length and command have
    // passed.
    bank = message.getRawData()[kReplyBankOffset];
    return true;
}

bool readFirmwareGetVersionResponse (const juce::MidiMessage& message, FirmwareVersionBlock& block)
{
    return unpackReply (message, SysexCommand::sysexCmdFirmwareGetVersionResponse, kReplyDataOffset, block);
}

bool readGetDeviceUuidResponse (const juce::MidiMessage& message, DeviceUuid& uuid)
{
    return unpackReply (message, SysexCommand::sysexCmdGetDeviceUuidResponse, kReplyDataOffset, uuid);
}
