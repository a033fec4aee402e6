#pragma once

#include "ProtocolTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <string>
#include <vector>

// Program, global and edit-pattern data: the default program, the instrument's form of
// the pitch-bend ranges, unpacking of program dumps with the upgrade of older formats,
// range checks, the model table with its poly-mode rules, the favourites bits and the
// category names.
// Free functions without locks: the message thread and the bank-file worker call them;
// the connected-model index is atomic.

//==============================================================================
// Offsets into part_t.

constexpr std::size_t kLfo1ShapeOffset        = 2;
constexpr std::size_t kLfo2ShapeOffset        = 9;
constexpr std::size_t kOsc2ShapeOffset        = 33;
constexpr std::size_t kPortamentoTimeOffset   = 34;
constexpr std::size_t kPitchBendUpOffset      = 36;
constexpr std::size_t kPitchBendDownOffset    = 37;
constexpr std::size_t kVcfFrequencyOffset     = 39;
constexpr std::size_t kVcfLfoDepthOffset      = 45;
constexpr std::size_t kPortaOscBalanceOffset  = 83;
constexpr std::size_t kPolyModeOffset         = 85;
constexpr std::size_t kUnisonDetuneOffset     = 87;
constexpr std::size_t kModMatrixOffset        = 93;   // 8 slots of source, destination, amount
constexpr std::size_t kModMatrixSlotCount     = 8;
constexpr std::size_t kModMatrixSlotSize      = 3;
constexpr std::size_t kArpRateOffset          = 157;
constexpr std::size_t kArpClockOffset         = 158;
constexpr std::size_t kArpPatternOffset       = 162;
constexpr std::size_t kEffectSlotOffset       = 166;  // four slots: type, then 12 parameters
constexpr std::size_t kEffectSlotCount        = 4;
constexpr std::size_t kEffectSlotSize         = 13;
constexpr std::size_t kProgramNameOffset      = 223;
constexpr std::size_t kProgramNameFieldSize   = 17;   // 16 characters and byte 239
constexpr std::size_t kCategoryOffset         = 240;
constexpr std::size_t kTransposeOffset        = 241;

/** The pitch-bend ranges run -24..+24 on the instrument and 0..48 here. */
constexpr int kPitchBendCentre = 24;
constexpr int kPitchBendMaximum = 48;

/** The largest arpeggiator clock value (byte 158). */
constexpr std::uint8_t kMaximumArpClock = 12;

/** Oldest and newest data formats of program dumps; 7 is what we write. */
constexpr int kOldestProgramFormat = 1;
constexpr int kNewestProgramFormat = 7;

//==============================================================================

/** The static default program ("Default Program"). */
const part_t& defaultProgram() noexcept;

/** The characters of a 16-byte name field before its first zero byte (at most 16). */
std::size_t programNameLength (const std::uint8_t* field) noexcept;

/** Text from bytes that come from outside (a bank file, a reply of the instrument) as
    valid UTF-8: the one way such a name becomes text, before any juce::String holds it.
    The bytes up to the first zero byte, as they stand when they are UTF-8; without a
    character cut off at their end when that makes them UTF-8; otherwise one character
    per byte (Latin-1). Reading never changes the stored bytes. */
std::string readableText (const std::uint8_t* bytes, std::size_t size);

/** readableText of a name field's characters (programNameLength of them). */
std::string programNameText (const std::uint8_t* field);

/** The bytes a name field stores for a name the user left on screen, in a form that
    programNameText reads back as the same name shown: each character as it is shown
    (names_in_text::editable: a C1 control, read from a Windows program's byte, as that
    byte's character, 0x92 as its apostrophe; a line end as a blank), as UTF-8 when that fits the 16 bytes, otherwise one byte per character
    (Windows-1252) when every character has one and those bytes read back so. Blanks at
    the end count as the padding they become. Nothing when the name fits neither way:
    nothing of it is ever cut unseen. */
std::optional<std::string> programNameBytes (const juce::String& name);

/** The name a name field's editor opens on (name as read from the field): as an editor
    holds it (names_in_text::editable), without the blanks that only pad the field (a name
    of blanks alone keeps them), and no longer than programNameBytes can store. */
juce::String programNameForEditing (const juce::String& name);

/** Bytes 36 and 37 from the instrument's signed form to 0..48, in place. */
void programFromDeviceFormat (part_t& program) noexcept;

/** Bytes 36 and 37 from 0..48 to the instrument's signed form, in place. */
void programToDeviceFormat (part_t& program) noexcept;

/** 291 for formats 1 to 7, otherwise 0. */
std::size_t programDumpLength (int format) noexcept;

/** 289 for formats 1 to 7, otherwise 0. */
std::size_t editBufferDumpLength (int format) noexcept;

/** Unpacks a whole program-dump (or edit-buffer-dump) message of `length` bytes and
    upgrades it to the current layout. Fails, leaving `program` untouched, when the
    message is too short to hold its format byte, the format is outside 1 to 7 or the
    length is not the one the format needs. The result is in the instrument's form:
    callers apply programFromDeviceFormat and sanitiseProgram. */
bool unpackProgramDump (const std::uint8_t* message, part_t& program, std::size_t length) noexcept;
bool unpackEditBufferDump (const std::uint8_t* message, part_t& program, std::size_t length) noexcept;
bool unpackProgramDump (const juce::MidiMessage& message, part_t& program) noexcept;
bool unpackEditBufferDump (const juce::MidiMessage& message, part_t& program) noexcept;

/** Brings a program of the given format (1 to 7) to the current layout. */
void upgradeProgramFormat (part_t& program, int format) noexcept;
void upgradeProgramFormat1To2 (part_t& program) noexcept;
void upgradeProgramFormat2To3 (part_t& program) noexcept;
void upgradeProgramFormat3To4 (part_t& program) noexcept;
void upgradeProgramFormat4To5 (part_t& program) noexcept;
void upgradeProgramFormat5To6 (part_t& program) noexcept;

/** Piecewise-linear map of x through count (input, output) breakpoints; the last
    output beyond the last input. */
std::uint8_t interpolateBreakpoints (float x, const std::uint8_t* outputs, const float* inputs, int count) noexcept;

/** Replaces out-of-range bytes with the default program's and corrects the poly mode. */
void sanitiseProgram (part_t& program) noexcept;

/** Replaces out-of-range bytes with the default program's; the same for every model.
    What a bank file holds goes through this alone, so that a file read while no
    instrument (or a smaller one) is connected keeps the poly mode it was saved with. */
void repairProgramRanges (part_t& program) noexcept;

/** Brings the poly mode to one the connected model can play: for programs on their way
    to the instrument. */
void correctPolyModeForConnectedModel (part_t& program) noexcept;

/** Replaces each global setting above its maximum with its default. */
void sanitiseGlobals (GlobalSettings& globals) noexcept;

/** Limits the pattern length to 31, velocities to 127 and gates to 128. */
void sanitiseEditPattern (EditPattern& pattern) noexcept;

//==============================================================================
// The instrument models.

struct SynthModelInfo
{
    const char* name;
    int voiceCount;
    bool hasWiFi;
};

constexpr int kUnknownModelIndex = 0;
constexpr int kSixVoiceModelIndex = 3;
constexpr int kModelCount = 4;

/** The row of a connected-model index; an index outside 0 to 3 gives the unknown model. */
const SynthModelInfo& synthModelInfo (int index) noexcept;

/** The index from the last firmware-version reply, 0 until one arrived. A value
    outside 0 to 3 is stored as 0 (unknown model). */
int getConnectedModelIndex() noexcept;
void setConnectedModelIndex (int index) noexcept;
int getConnectedModelVoiceCount() noexcept;
bool connectedModelHasWiFi() noexcept;

//==============================================================================
// Poly modes (byte 85).

constexpr int kPolyModeCount = 13;
constexpr int kPolyModePoly = 0;
constexpr int kPolyModeMono = 6;
constexpr int kPolyModePoly6 = 11;
constexpr int kPolyModePoly8 = 12;

/** Voices a poly mode needs; 0 for a value that is no mode. */
int polyModeVoicesNeeded (int mode) noexcept;

bool isPolyModeAvailable (int mode) noexcept;

/** The nearest mode the connected model can play. While the model is unknown (no
    voices known yet) every mode is kept: programs arrive before the model does. */
int nearestAvailablePolyMode (int mode) noexcept;

//==============================================================================
// Favourites: one bit per flash program, program p of bank b at bit b x 128 + p, eight
// to a byte from the low bit.

/** Whether the bit is set; false for an index outside 0 to 1023. */
bool isFavouriteBitSet (const FavouritesSet& favourites, int index) noexcept;

/** Sets or clears the bit; an index outside 0 to 1023 changes nothing. */
void setFavouriteBit (FavouritesSet& favourites, int index, bool on) noexcept;

//==============================================================================
// Categories: 0-12 fixed, 13-16 named by the user-category block.

constexpr int kCategoryCount = 17;
constexpr int kUserCategoryCount = 4;
constexpr std::size_t kUserCategorySlotSize = 8;
constexpr std::size_t kUserCategoryNameLength = 7;

int firstUserCategory() noexcept;
bool isUserCategory (int index) noexcept;

/** The fixed name below 13, the user slot's name for 13-16; an index outside 0 to 16
    names as category 0. */
juce::String categoryName (const UserCategoryBlock& block, int index);

/** The 17 names in category order. */
std::vector<juce::String> categoryNames (const UserCategoryBlock& block);

/** Writes the first 7 characters of the name into slot index - 13 (zero-filled, eighth
    byte 0). Returns false, writing nothing, for an index outside 13 to 16. */
bool setUserCategoryNameInBlock (UserCategoryBlock& block, const juce::String& name, int index) noexcept;

void clearUserCategoryBlock (UserCategoryBlock& block) noexcept;
