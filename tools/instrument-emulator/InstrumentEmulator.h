#pragma once

#include "InstrumentMessages.h"
#include "ProgramData.h"

#include <map>
#include <vector>

/** A stand-in for the instrument: a state machine that takes the messages the
    application sends and returns what the instrument answers.

    It keeps the edit buffer, the flash programs, the globals (which hold its device id
    and its channels), the edit pattern, the favourites, the user categories, the
    firmware-version block and the device identifier. It answers the Device Inquiry,
    AppNotify, every request of a program, a bank, names, category bytes and the plain
    requests; it stores the programs, edit buffers, user patterns, favourites and
    category names it is sent; it takes NRPNs, Bank Select and Program Change on its
    receive channel, and on request plays the front panel: parameter changes and
    program changes sent on its transmit channel. It can be told to send its programs
    in an older data format, to stay silent or to answer wrongly, per reply.

    Incoming maker messages must carry our manufacturer and family bytes, a known
    command, exactly the command's length and (unless told otherwise) the instrument's
    own device id; anything else is set aside in the ignored list, untouched.

    Not thread-safe: one caller at a time (EmulatedInstrument serialises its callers). */
class InstrumentEmulator
{
public:
    using Messages = std::vector<juce::MidiMessage>;

    /** How a reply goes wrong. */
    enum class ReplyFault
    {
        None,
        Silent,              // no reply at all
        WrongModel,          // Identity Reply of another model (10-11 = 02 00); other replies: another family byte
        ForeignManufacturer, // another maker's identifier in bytes 1-3 (5-7 for the Identity Reply)
        Truncated,           // the first half of the reply, then F7
        Oversized            // extra bytes before F7
    };

    static constexpr std::uint8_t kMidiInterface = 0;
    static constexpr std::uint8_t kUsbInterface = 1;
    static constexpr std::uint8_t kWiFiInterface = 2;

    /** Everything the instrument holds. Programs are kept in the application's form
        (pitch-bend ranges 0..48); the reply builders convert. */
    struct State
    {
        // The Identity Reply's version bytes.
        std::uint8_t mainVersion = 0;
        std::uint8_t voiceMajor = 0;
        std::uint8_t voiceMinor = 0;

        std::uint8_t interfaceType = kUsbInterface; // the interface that carries the link
        std::uint8_t currentBank = 0;
        std::uint8_t currentProgram = 0;

        part_t editBuffer {};
        std::vector<part_t> programs;               // bank-major, kFlashBankCount x kProgramsPerBank
        GlobalSettings globals {};                  // byte i is NRPN 300 + i
        EditPattern editPattern {};
        std::map<int, EditPattern> userPatterns;    // by slot, as stored by the application
        FavouritesSet favourites {};
        UserCategoryBlock userCategories {};
        FirmwareVersionBlock firmwareVersion {};
        DeviceUuid uuid {};

        part_t& program (int bank, int programNumber);
        const part_t& program (int bank, int programNumber) const;

        /** Global 302. */
        std::uint8_t deviceId() const noexcept;
        void setDeviceId (std::uint8_t id) noexcept;

        /** The stored values (0 = not set, 1-16) of the current interface's channel parameters. */
        std::uint8_t receiveChannelValue() const noexcept;
        std::uint8_t transmitChannelValue() const noexcept;
        void setChannelValues (std::uint8_t receive, std::uint8_t transmit) noexcept;

        /** The 0-based channel the instrument listens on: the receive value - 1, or 0. */
        int receiveChannel() const noexcept;
        /** The 0-based channel it sends on: the transmit value - 1, or the receive channel. */
        int transmitChannel() const noexcept;

        /** The byte of a parameter (0-241, 300-354, 891-955); null for any other number. */
        std::uint8_t* parameter (int number) noexcept;
    };

    InstrumentEmulator();

    /** Back to the power-on state, with every fault cleared and the ignored list emptied. */
    void reset();

    State& state() noexcept { return current; }
    const State& state() const noexcept { return current; }

    /** Takes one message from the application; returns the instrument's answers in order. */
    Messages receive (const juce::MidiMessage& message);

    // ---- the front panel
    /** Sets a parameter as a knob would and returns the four controllers the instrument
        sends for it, on its transmit channel or on MIDI channel 16. Nothing for a
        number outside the parameter space. */
    Messages frontPanelChange (int number, int value, bool onChannel16 = false);
    /** Selects a flash program as the panel would: loads it into the edit buffer and
        returns Bank Select and Program Change on the transmit channel. */
    Messages frontPanelSelectProgram (int bank, int programNumber);

    // ---- faults
    /** Answers nothing at all; what it is sent is still applied. */
    void setSilent (bool shouldBeSilent) noexcept { silent = shouldBeSilent; }
    void setIdentityReplyFault (ReplyFault fault);
    /** The fault of the reply to this request (AppNotify included). */
    void setReplyFault (SysexCommand request, ReplyFault fault);
    /** The data format (1 to 7) of the program and edit-buffer dumps it sends: its
        programs' bytes go out as that format's layout. 7 at power-on. */
    void setProgramFormat (int format);
    int getProgramFormat() const noexcept { return programFormat; }

    /** By default only messages addressed to its own device id are taken. */
    void setAcceptsAnyDeviceId (bool shouldAccept) noexcept { acceptsAnyDeviceId = shouldAccept; }

    // ---- firmware transfer: each 290-byte FirmwareUpgradeRequest is acknowledged with a
    // FirmwareUpgradeResponse echoing its byte 8 (status 1 taken, 0 refused), from any
    // device id; the reply faults of FirmwareUpgradeRequest apply to the acknowledgement.
    static constexpr std::size_t kFirmwareMessageLength = 290;
    static constexpr std::size_t kFirmwareTagOffset = 8;
    static constexpr std::size_t kFirmwareAckStatusOffset = 9;
    static constexpr std::uint8_t kFirmwareAccepted = 1;
    static constexpr std::uint8_t kFirmwareRefused = 0;

    /** Refuses the next `count` firmware messages. */
    void refuseFirmwareMessages (int count) noexcept { firmwareRefusals = count; }
    /** Answers only the first `count` firmware messages it takes and takes later ones in
        silence, as an instrument that stalls part way through a transfer; negative (the
        default): answers every one. */
    void stallFirmwareAfter (int count) noexcept { firmwareAnswerLimit = count; }
    /** The firmware messages it took (acknowledged as taken), in order. */
    const Messages& getFirmwareMessages() const noexcept { return firmwareTaken; }

    /** System-exclusive messages it did not take, in arrival order. */
    const Messages& getIgnoredMessages() const noexcept { return ignored; }

    /** Another maker's identifier, for the foreign-manufacturer fault. */
    static constexpr std::array<std::uint8_t, 3> kForeignManufacturerId { 0x00, 0x3F, 0x5B };

private:
    Messages handleUniversal (const juce::MidiMessage& message);
    Messages handleMaker (const juce::MidiMessage& message);
    void handleChannelMessage (const juce::MidiMessage& message);
    void handleController (int controller, int value);
    void applyNrpn();
    void selectProgram (int bank, int programNumber);
    juce::MidiMessage programDump (int bank, int programNumber) const;
    Messages bankDump (int bank, int first, int last) const;
    ProgramNamesBlock programNames (int bank) const;
    CategoryBytes programCategories (int bank) const;
    bool storeProgram (const juce::MidiMessage& message);

    Messages acknowledgeFirmware (const juce::MidiMessage& message);
    Messages withFault (int key, Messages replies) const;
    Messages ignore (const juce::MidiMessage& message);

    State current;

    struct NrpnAssembly
    {
        std::uint8_t numberHigh = 0, numberLow = 0, valueHigh = 0, valueLow = 0;
    } nrpn;

    bool silent = false;
    bool acceptsAnyDeviceId = false;
    int programFormat = kNewestProgramFormat;
    std::map<int, ReplyFault> faults; // by request command, or kIdentityFaultKey
    Messages ignored;
    int firmwareRefusals = 0;
    int firmwareAnswerLimit = -1;
    Messages firmwareTaken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentEmulator)
};
