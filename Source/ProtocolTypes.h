#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The fixed-size data blocks that travel between the application and the instrument.
// Plain values; any thread may use them.

constexpr std::size_t kProgramSize           = 242;  // one program, byte n = NRPN n
constexpr std::size_t kGlobalsSize           = 55;   // byte i = NRPN 300 + i
constexpr std::size_t kEditPatternSize       = 65;   // byte i = NRPN 891 + i
constexpr std::size_t kFavouritesSize        = 128;  // 1024 bits, one per (bank, program)
constexpr std::size_t kUserCategoryBlockSize = 32;   // four 8-byte slots, categories 13-16
constexpr std::size_t kCategoryBytesSize     = 128;  // one category byte per program of a bank
constexpr std::size_t kProgramNameSize       = 16;
constexpr std::size_t kProgramNamesSize      = 128 * kProgramNameSize;
constexpr std::size_t kFirmwareVersionBlockSize = 48;
constexpr std::size_t kDeviceUuidSize        = 6;
constexpr std::size_t kProgramDumpSize       = 291;  // a whole program-dump message, F0 to F7
constexpr std::size_t kProgramsPerBank       = 128;
constexpr std::size_t kFlashBankCount        = 8;

/** Whether bank and program name a program of the instrument's flash banks. */
constexpr bool isFlashLocation (int bank, int program) noexcept
{
    return bank >= 0 && bank < (int) kFlashBankCount && program >= 0 && program < (int) kProgramsPerBank;
}

/** One program in the system's form (bytes 36 and 37 unsigned, 0 to 48). */
using part_t = std::array<std::uint8_t, kProgramSize>;

/** One raw program-dump message as read from the instrument or a bank file. */
using ProgramDumpResponse = std::array<std::uint8_t, kProgramDumpSize>;

using GlobalSettings     = std::array<std::uint8_t, kGlobalsSize>;
using EditPattern        = std::array<std::uint8_t, kEditPatternSize>;
using FavouritesSet      = std::array<std::uint8_t, kFavouritesSize>;
using UserCategoryBlock  = std::array<std::uint8_t, kUserCategoryBlockSize>;
using CategoryBytes      = std::array<std::uint8_t, kCategoryBytesSize>;
using ProgramNamesBlock  = std::array<std::uint8_t, kProgramNamesSize>;
using FirmwareVersionBlock = std::array<std::uint8_t, kFirmwareVersionBlockSize>;
using DeviceUuid         = std::array<std::uint8_t, kDeviceUuidSize>;
