#pragma once

#include "ConnectedMidiDeviceWatcher.h"
#include "MidiPortProvider.h"
#include "MessageThreadTick.h"
#include "MidiSessionHost.h"
#include "Models/CloudInterface/CloudInterface.h"
#include "Models/CloudInterface/ProductKey.h"
#include "Models/FirmwareReleaseLookUp.h"
#include "Models/PresetBlender.h"
#include "Models/TimedPromise.h"
#include "Models/UserDefaults.h"
#include "ProtocolTypes.h"
#include "RequestBook.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class Binding;
class FlashPresetBank;
class PortPairLock;
struct AppNotifyResponseData;
class ParameterListener;
class Preset;
template <typename T> class Vesk12Control;
namespace juce { class Button; }

/** The link to the instrument as the handshake has brought it. */
enum class ConnectionState : std::int32_t
{
    Disconnected = 0,      // a port is missing, failed to open, or the handshake failed
    DeviceInquirySent = 1, // waiting for the Identity Reply
    AppNotifySent = 2,     // identity accepted, waiting for the AppNotifyResponse
    Connected = 3
};

/** The interface that carries the link, as the instrument reports it. Other values may
    arrive; they select no channel parameters. */
enum class MidiInterfaceType : std::int32_t
{
    Midi = 0,
    Usb = 1,
    WiFi = 2
};

/** Whether the names or category bytes of a flash bank are known. */
enum class FetchState : std::int32_t
{
    NotFetched = 0,
    Fetching = 1, // the bank request is out
    Fetched = 2
};

/** The model of the one connected instrument: its MIDI ports, the live image of every
    parameter, the link state, the queues of incoming and outgoing messages, the
    parameter listeners and the services it owns.

    Message thread, with these exceptions: handleIncomingMidiMessage runs on the MIDI
    input thread; send, getMidiOutput, isMidiInputTakenOver, getConnectionState,
    getDeviceId and rxChannel may be called from any thread (a flash-bank save sends
    from a worker), and so may setFlashPresetData, which hands its cache write to the
    message thread. The device id and the receive channel that a worker reads are a
    copy the message thread refreshes whenever it writes the globals or the interface
    type. One lock covers the send step, the pending queue and the output; another the
    incoming queue; a third the hand-over of incoming messages to an input takeover. */
class Vesk12Synth : public juce::MidiInputCallback,
                    public juce::ActionBroadcaster,
                    public ConnectedMidiDeviceWatcher::Listener
{
public:
    // ---- the parameter image: the edit buffer, the globals and the edit pattern
    static constexpr int kFirstGlobalParameter = 300;
    static constexpr int kLastGlobalParameter = kFirstGlobalParameter + (int) kGlobalsSize - 1;
    static constexpr int kFirstEditPatternParameter = 891;
    static constexpr int kLastEditPatternParameter = kFirstEditPatternParameter + (int) kEditPatternSize - 1;

    // ---- parameters with a meaning of their own
    static constexpr int kPatternSelectionParameter = 162;
    static constexpr int kFirstNameParameter = 223;
    static constexpr int kNameCharacters = (int) kProgramNameSize; // bytes 223-238
    static constexpr int kArpClockParameter = 158;
    static constexpr int kDeviceIdParameter = 302;
    static constexpr int kVoiceActivityParameter = 356;
    static constexpr int kFavouritesRequestParameter = 888;
    static constexpr int kGlobalsRequestParameter = 889;

    // ---- NRPN and program-selection controllers
    static constexpr int kNrpnNumberHighController = 99;
    static constexpr int kNrpnNumberLowController = 98;
    static constexpr int kDataEntryHighController = 6;
    static constexpr int kDataEntryLowController = 38;
    static constexpr int kBankSelectLowController = 32;
    static constexpr int kAlwaysAcceptedChannel = 15; // MIDI channel 16, 0-based

    static constexpr int kModSlots = 8;

    /** Lets the firmware updater hold the MIDI input: while a handle is registered,
        every received message goes straight to its target on the MIDI input thread and
        every outgoing message waits in the pending queue. Movable, not copyable; the
        synth model always points at the live handle. Message thread only. */
    class MidiInputTakeover
    {
    public:
        MidiInputTakeover() = default;
        MidiInputTakeover (MidiInputTakeover&& other) noexcept;
        MidiInputTakeover& operator= (MidiInputTakeover&& other) noexcept;
        ~MidiInputTakeover();

        /** The callback that receives the messages. It runs on the MIDI input thread while
            the synth model's takeover lock is held, so it must not wait for the message
            thread; clearing the target or destroying the handle waits for it to return. */
        void setTarget (juce::MidiInputCallback* target);

        bool isRegistered() const noexcept { return synth != nullptr; }

    private:
        friend class Vesk12Synth;
        explicit MidiInputTakeover (Vesk12Synth& owner);
        void release();

        Vesk12Synth* synth = nullptr;
        juce::MidiInputCallback* target = nullptr; // guarded by the synth model's takeover lock

        MidiInputTakeover (const MidiInputTakeover&) = delete;
        MidiInputTakeover& operator= (const MidiInputTakeover&) = delete;
    };

    /** The failure of a read asked for while the link is down; it carries no text. */
    class LinkDown : public std::exception
    {
    public:
        const char* what() const noexcept override { return ""; }
    };

    /** The failure of a read asked of a unit that another one (or one not shown to be
        the same) replaced on the link before it was answered; it carries no text. */
    class AnotherUnitLinked : public std::exception
    {
    public:
        const char* what() const noexcept override { return ""; }
    };

    /** What a read of a flash program may be answered with. */
    enum class ProgramRead
    {
        /** What the instrument holds when the answer comes: for a read that left
            before a write, the program that write sent there. */
        asItIsNow,
        /** The program as it stood when the request left (a copy's source): its own
            reply, or one that no write followed since; never a write sent after it. */
        asItStoodWhenAsked
    };

    /** A pending request for the name of one program of a bank. */
    struct FlashNamePromisePair
    {
        std::int64_t program = 0;
        TimedPromise<std::string> promise;
    };

    /** A pending request for the category byte of one program of a bank. */
    struct FlashCategoryPromisePair
    {
        std::int64_t program = 0;
        TimedPromise<unsigned char> promise;
    };

    // ---- lifetime
    /** Ports come from the given provider; without one, from the operating system. The
        user defaults are kept in the given file (the user's own one unless told otherwise). */
    explicit Vesk12Synth (std::shared_ptr<MidiPortProvider> portProvider = nullptr,
                          juce::File userDefaultsFile = UserDefaults::defaultFile());
    ~Vesk12Synth() override;

    /** Makes the one global instance. Called once, by the application before its window. */
    static void createInstance (std::shared_ptr<MidiPortProvider> portProvider = nullptr,
                                juce::File userDefaultsFile = UserDefaults::defaultFile());
    /** Destroys the global instance, if any, and clears the pointer. */
    static void deleteInstance();
    /** The global instance; null before createInstance and after deleteInstance. */
    static Vesk12Synth* getInstance() noexcept;

    // ---- ports
    MidiPortProvider& getPortProvider() noexcept { return *ports; }
    /** Opens and starts the input with this identifier, closing the open one first.
        Returns false when the device is absent or refuses; no input is then open. */
    bool openMidiInput (const juce::String& identifier);
    void closeMidiInput();
    /** Opens the output with this identifier, closing the open one first; false when it fails. */
    bool openMidiOutput (const juce::String& identifier);
    void closeMidiOutput();
    bool isMidiInputOpen() const noexcept { return midiInput != nullptr; }
    bool isMidiOutputOpen() const;
    /** The open port's name, or "None". */
    juce::String getInputDeviceName() const;
    juce::String getOutputDeviceName() const;
    /** The open output, shared (the firmware updater sends through it directly, past
        the send step); empty when none is open. Any thread. */
    std::shared_ptr<MidiOutputPort> getMidiOutput() const;

    /** Closes the open input and opens the one at this position of the current device
        list (none for a negative index or a position that does not exist), saves its
        name when asked, restarts the handshake and broadcasts the change. A device that
        cannot be opened logs, leaves the link disconnected and broadcasts nothing. */
    void setInputDevice (int index, bool save);
    void setOutputDevice (int index, bool save);
    /** The same with the device of this name in the current device list, opened by its
        identifier; a name not listed now closes the port. */
    void setInputDeviceByName (const juce::String& name, bool save);
    void setOutputDeviceByName (const juce::String& name, bool save);

    ConnectedMidiDeviceWatcher& getDeviceWatcher() noexcept { return deviceWatcher; }

    /** Another running copy of the application holds the open port pair: this copy does
        not link through it (the state stays disconnected) and tries again on its tick
        until that copy lets go. A change is broadcast as a connection state change. */
    bool isLinkHeldByAnotherCopy() const noexcept { return portPairHeldElsewhere; }

    /** Reopens a missing port whose saved device was added; closes the open one when
        its device was removed. */
    void midiInputDevicesChanged (juce::StringArray added, juce::StringArray removed) override;
    void midiOutputDevicesChanged (juce::StringArray added, juce::StringArray removed) override;

    // ---- link state, handshake and the send step
    /** The only writer of the state. Entering the connected state makes the bindings of
        162, 888, 889 and the name bytes, sends the waiting messages and asks for the
        edit buffer, the current program, the globals, the firmware version, the device
        identifier and the category names. */
    void setConnectionState (ConnectionState newState);
    /** Disconnected when a port is missing or another copy holds the pair (the tick
        calls it again until that copy lets go); otherwise state 1 and a Device Inquiry to
        every device. No time-out, no retry: "Resync" calls it again. */
    void startHandshake();
    ConnectionState getConnectionState() const noexcept { return connectionState.load(); }
    bool isConnected() const noexcept { return getConnectionState() == ConnectionState::Connected; }
    /** Whether the user's edits of the instrument are taken: only while it is linked. Not
        during the handshake either, which has no time-out: an edit waiting for it could
        wait for ever, shown as taken. */
    bool takesEdits() const noexcept { return isConnected(); }

    /** The send step, any thread. Disconnected: dropped. Handshake unfinished with
        queueing allowed, or input taken over: appended to the pending queue. Otherwise
        sent through the open output at once (nowhere when none is open). A channel
        message is always meant for the instrument's receive channel. */
    void send (const juce::MidiMessage& message, bool queueingAllowed);
    /** Sends the waiting messages, each addressed as the link stands when it leaves: a
        system-exclusive message with the current device id, a channel message on the
        current receive channel. A waiting parameter change is stored again once it has
        left, so that the image holds what the instrument now holds (the connection's
        own replies may have overwritten it meanwhile); a change of the receive channel
        or the device id thereby readdresses the messages after it. */
    void sendPendingMessages();
    /** The number of messages waiting for the link. Any thread. */
    int getNumPendingMessages() const;

    MidiInputTakeover takeOverMidiInput();
    bool isMidiInputTakenOver() const noexcept { return takeover.load() != nullptr; }

    // ---- channels and interface
    MidiInterfaceType getInterfaceType() const noexcept { return interfaceType; }
    /** "Disconnected" unless connected; else "MIDI", "USB" or "WiFi" ("Error" for another type). */
    juce::String midiInterfaceTypeString() const;
    /** The 0-based channel the application sends on. A stored value of 0 or above 16
        gives 0. Any thread. */
    std::uint8_t rxChannel() const noexcept { return linkReceiveChannel.load(); }
    /** The 0-based channel the instrument sends on; the receive channel when not set
        (a stored value of 0 or above 16). */
    std::uint8_t txChannel() const;
    /** Store a channel parameter's own value (0 = not set, 1-16) for the current interface. */
    void setRXChannel (int value, bool sendToInstrument);
    void setTXChannel (int value, bool sendToInstrument);

    // ---- parameters
    /** The byte of the parameter, or null (logged) for a number outside the address space. */
    std::uint8_t* addressOfParameter (int number);
    /** The parameter's byte; 0 for a number outside the address space. */
    std::uint8_t getParameter (int number) const;
    /** Stores the low byte of value, sends the parameter as an NRPN on the receive
        channel when asked, and gives every listener of the number the value. A change
        of the receive channel itself goes out on the channel the instrument listens on
        until it has it; what is sent after it uses the new one.
        A change to be sent while no edit is taken (takesEdits) is refused: nothing is
        stored or sent, and the listeners are given the held value again, so that a
        control that already shows the change goes back. */
    void setParameter (int number, std::uint16_t value, bool sendToInstrument);
    /** Applies the NRPN just assembled from the instrument's controllers; sends nothing. */
    void handleIncomingNRPN();

    /** Registers the listener under its parameter number (again, if already there). */
    void addParameterListener (ParameterListener* listener);
    /** Removes every registration of the listener; a walk in progress skips it. */
    void removeParameterListener (ParameterListener* listener);
    /** Gives every listener of the number the stored byte. */
    void notifyParameterListeners (int number);
    /** Gives the listener the stored byte of its parameter; nothing for a number outside
        the address space. */
    void updateListenerWithLocalData (ParameterListener& listener);

    /** Replaces the edit buffer and tells the listeners of every byte that changed. */
    void updateParams (const part_t& program);
    /** Replaces the globals (NRPN 300-354) and tells every listener of them. */
    void updateGlobalMenuItems (const GlobalSettings& globals);
    /** Replaces the edit pattern (NRPN 891-955) and tells every listener of it. */
    void updateEditPattern (const EditPattern& pattern);

    /** Binds a function to a parameter: called at once with the current value, then with
        every new value. Keep the pointer for as long as the function may be called. */
    std::shared_ptr<Binding> bindCallback (int number, std::function<void (std::uint16_t)> callback);
    /** Binds a control model (int or unsigned char) to a parameter: it shows the current
        value at once and every new one without sending; its own notified changes are
        sent. Destroy the binding before the control. Defined in Models/ControlBinding.h. */
    template <typename T>
    std::shared_ptr<Binding> bindControl (int number, Vesk12Control<T>* control);
    /** Binds a toggle button to a parameter (on for any value but 0); a click sends the
        opposite value and toggles the button. Destroy the binding before the button. */
    std::shared_ptr<Binding> bindButton (int number, juce::Button* button);

    // ---- accessors
    /** The program in the edit buffer (parameters 0-241); callers read or copy it. */
    const part_t& getEditBuffer() const noexcept { return image.program; }
    /** The static default program ("Default Program"). */
    static const part_t& getDefaultProgram() noexcept;
    /** The name of the edit buffer: the 16 characters of bytes 223-238, ending early at
        a zero byte. */
    juce::String getEditBufferName() const;
    const FirmwareVersionBlock& getFirmwareVersionData() const noexcept { return firmwareVersionBlock; }
    std::uint8_t getCurrentBank() const noexcept { return currentBank; }
    std::uint8_t getCurrentProgram() const noexcept { return currentProgram; }
    /** The preset the sound in the edit buffer was loaded from (a flash program selected
        here or on the instrument, a bank-file program sent as the edit buffer) or last
        saved to (whoever saves it says so here); empty once another sound (a blend)
        replaced it, or when the preset's bank is gone. */
    std::shared_ptr<Preset> getSoundSource() const { return soundSource.lock(); }
    void setSoundSource (const std::shared_ptr<Preset>& preset) { soundSource = preset; }
    /** The effect type of slot 0-3; 0 for any other slot. */
    std::uint8_t getEffectType (int slot) const;
    /** The system-exclusive device id (global parameter 302). Any thread. */
    std::uint8_t getDeviceId() const noexcept { return linkDeviceId.load(); }
    void setDeviceId (std::uint8_t id, bool sendToInstrument);
    const DeviceUuid& getDeviceUuid() const noexcept { return deviceUuid; }
    ProductKey getProductKey() const { return deviceDescriptor; }

    /** The flash bank 0-7, made on first use and kept for the model's life. Throws
        std::out_of_range for another number. */
    std::shared_ptr<FlashPresetBank> getFlashPresetBank (int bank);
    /** Whether the program is in the favourites set the instrument last sent, or in the
        last set written while its echo is still to come. */
    bool isFavourite (int bank, int program) const;
    /** The name of category 0-16 (user names as the instrument last sent them, or as
        last written while their echo is still to come). */
    juce::String getCategoryName (int index) const;
    std::vector<juce::String> getCategoryNames() const;

    UserDefaults& getUserDefaults() noexcept { return userDefaults; }
    PresetBlender& getPresetBlender() noexcept { return presetBlender; }
    MidiSessionHost& getMidiSessionHost() noexcept { return sessionHost; }
    CloudInterface& getCloudInterface() noexcept { return cloudInterface; }
    /** The look-up of a newer firmware release on each connection. */
    FirmwareReleaseLookUp& getFirmwareReleaseLookUp() noexcept { return firmwareReleaseLookUp; }
    const std::array<juce::Colour, kModSlots>& getModSlotColours() const noexcept { return modSlotColours; }

    // ---- reception
    /** MIDI input thread: queues the message for the next tick, or hands it to the
        takeover's target. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    /** Handles everything received since the last call, in arrival order: what the 60 Hz
        tick does. */
    void processIncomingMessages();
    /** The number of received messages waiting for the next tick. Any thread. */
    int getNumIncomingMessages() const;
    /** Sorts one received message to its handler. */
    void handleMessage (const juce::MidiMessage& message);

    // ---- reads of the flash banks (bank 0-7, program 0-127)
    // Each returns its future at once. A read asked for while the link is down, or for
    // a place outside the banks, fails at once; one the instrument leaves unanswered
    // fails once it is older than the request time-out.

    /** One program, as the instrument holds it: its dump when the request left after
        the program's last write; for a read that left before a write, the program that
        write sent there. A read still waiting for the link is answered only by a reply
        of its own, and nobody is ever handed a program the instrument was not sent. A
        reply that may answer an older read from before the write is taken as that
        one's, and the program is asked for again, so the later read gets a reply of
        its own. The value refers to the flash bank's copy of the program its reads were
        last handed (FlashPresetBank::keepAnswer), which the future keeps alive: read it
        on the message thread (a continuation delivered there copies it there).
        A read asItStoodWhenAsked is never handed a write that left after it; its value
        has a place of its own in the bank. */
    std::future<const part_t&> getFlashPresetData (std::uint8_t bank, std::uint8_t program,
                                                   ProgramRead read = ProgramRead::asItIsNow);
    /** All 128 programs with one bank request; progress gets the fraction that arrived
        (on a continuation worker). Fails with the first program that fails. */
    std::future<void> getAllFlashPresetDataForBank (std::uint8_t bank, std::function<void (float)> progress);
    /** Whether a read of a program of the bank waits for the instrument's answer. Message thread. */
    bool awaitsProgramOf (std::uint8_t bank) const;
    /** The 16 name bytes. The bank's names are fetched once and then served from the bank. */
    std::future<std::string> getFlashPresetName (std::uint8_t bank, std::uint8_t program);
    /** The category byte. The bank's categories are fetched once and then served from the cache. */
    std::future<unsigned char> getFlashPresetCategory (std::uint8_t bank, std::uint8_t program);
    /** Sends the request of a bank's 128 names; no promise. */
    void getAllFlashPresetNamesForBank (std::uint8_t bank);
    /** Sends the request of a bank's 128 category bytes; no promise. */
    void requestProgramCategories (std::uint8_t bank);
    FetchState getNameFetchState (std::uint8_t bank) const { return nameFetchState.at (bank); }
    FetchState getCategoryFetchState (std::uint8_t bank) const { return categoryFetchState.at (bank); }
    /** Drops every waiting request older than the request time-out, which fails its
        future, and every write still waiting for the link that long, which then never
        leaves. The tick calls it after handling what arrived. */
    void removeTimedOutPromises();

    // ---- writes into the instrument
    /** Writes the program into that flash place and caches its category byte. Any
        thread: from a worker the cache write is posted to the message thread.

        The result says whether the write went out. While the link is down it is
        refused: nothing is sent or cached, the refusal is logged and the future fails
        with LinkDown. A write sent at once is fulfilled at once; one that waits for
        the handshake is fulfilled when it leaves, fails with LinkDown when the link
        drops first and, like a request nobody answers, with std::future_error
        (broken_promise) once older than the request time-out; it then never leaves. A place outside the banks fails with std::out_of_range.
        `askedAt`, when given, is when the user asked for the write (it may have waited
        its turn behind a change of the program): its time-out counts from then.
        `askedOf`, when given, is linkedUnitNow() when the user asked for the change
        the write carries out (its read or its source may have come much later).
        A write asked of a unit linked before the one linked now, or built on a program
        such a unit answered with, is never sent to this one: it fails with LinkDown,
        at once or, waiting for the link, when the other unit connects. */
    std::future<void> setFlashPresetData (std::uint8_t bank, std::uint8_t program, const part_t& data,
                                          std::optional<LinkTimings::Clock::time_point> askedAt = std::nullopt,
                                          std::optional<std::uint64_t> askedOf = std::nullopt);
    /** Which unit a change asked now is asked of: it changes whenever another unit, or
        one not shown to be the same, links (a Resync of the same unit or its cable put
        back keeps it). A change records it when asked and hands it to its write
        (setFlashPresetData's `askedOf`). Any thread. */
    std::uint64_t linkedUnitNow() const noexcept { return otherUnitsLinked.load(); }
    /** Sends the favourites with this one changed, shows them (isFavourite) and asks for
        them back: the instrument's reply to a request that left after the write replaces
        what is shown; one that never comes is asked for again. The whole set is sent, so it is sent only when the
        instrument's set arrived since this connection: otherwise nothing is sent (the
        set is asked for again when connected) and the result is the sentence for the user.
        The set sent is the last one sent with this change while an echo of it is still
        due, so quick changes never undo each other. */
    juce::Result setFavourite (int bank, int program, bool on);
    /** setFavourite with the program's mark turned over, as the last set sent has it:
        what a click on its star asks for. */
    juce::Result toggleFavourite (int bank, int program);
    /** Sends the user category names with category 13-16 renamed and asks for them back.
        As with the favourites, all four names are sent, so only once the instrument's
        names arrived since this connection, and they start from the last names sent
        while an echo of them is due; otherwise, or for another index, nothing is sent
        and the result says why. */
    juce::Result setUserCategoryName (const juce::String& name, int index);
    /** Whether the favourites / the user category names arrived since this connection. */
    bool areFavouritesKnown() const noexcept { return favouritesKnown; }
    /** What this connection asked the instrument for, asked again, and never received
        (user-facing names, e.g. "the firmware version"); empty while connected and
        everything arrived or is still being asked for. Message thread. */
    juce::StringArray getUnreadConnectionData() const;
    /** Whether a reply arrived on this connection (or the handshake that made it) that no
        request of ours waited for: a dump, names, a setting, a second answer, an answer to
        an AppNotify never sent. Replies carry nothing that says whose they are, so another
        program asking on the same port draws replies that read as ours. Told once per
        connection with RepliesNobodyAskedForMessageID. Message thread. */
    bool heardRepliesNobodyAskedFor() const noexcept { return repliesNobodyAskedFor; }
    bool areUserCategoryNamesKnown() const noexcept { return userCategoryNamesKnown; }

    // ---- program selection and the edit buffer
    /** Selects a flash program on the instrument: Bank Select and Program Change on the
        receive channel, then programChanged. */
    void selectProgram (std::uint8_t bank, std::uint8_t program);
    /** A flash preset is selected on the instrument; any other is read and sent as the
        edit buffer, and onUnreadable (when given) is called on the message thread if it
        cannot be read. Throws DeallocatedPresetBankAccess for a preset whose bank is gone. */
    void selectPreset (const Preset& preset, std::function<void()> onUnreadable = {});
    /** Sends the program as the edit buffer once it arrives (on the message thread), and
        then takes source (when given) as the sound's source; a program that cannot be read
        is logged, changes nothing and calls onUnreadable. */
    void loadPresetAsync (std::future<const part_t&> program, std::function<void()> onUnreadable = {},
                          std::weak_ptr<Preset> source = {});
    /** Makes the program, with its poly mode fitted to the connected model, the edit
        buffer, tells the listeners of every changed byte and sends it as an edit-buffer dump.
        Changes nothing while no edit is taken (takesEdits). */
    void sendEditBuffer (const part_t& program);
    /** Renames the edit buffer here and on the instrument. */
    void setEditBufferName (const juce::String& name);
    /** Stores the edit pattern in user pattern slot (counted from 0). */
    void saveEditPatternToUserPattern (std::uint8_t slot);
    void sendUserPatternDump (std::uint8_t slot, const EditPattern& pattern);
    /** Asks for the edit buffer and the current program, and announces the index. */
    void programChanged();

    // ---- plain requests
    void requestEditBuffer();
    void requestProgramDump (std::uint8_t bank, std::uint8_t program);
    // Fire and forget: each reply is applied whenever it arrives.
    void requestGlobals();
    void requestEditPattern();
    void requestFavourites();
    void requestFirmwareVersion();
    void requestDeviceUuid();
    void requestCategoryStrings();

    /** Work of the window that must be looked at often runs after each tick instead of on
        a timer of its own, so an idle program wakes 60 times a second and no more. One
        function at a time; an empty one removes it. Message thread. */
    void setAfterTick (std::function<void()> work) { afterTick = std::move (work); }

    /** The message thread is awake for another reason (a window's vertical blank): the tick
        runs now when it is due, and its own timer does not wake the thread for it. */
    void tickIfDue() { tick.wokenAnyway(); }

private:
    // The 60 Hz tick: received messages handled, old requests dropped.
    void timerCallback();

    void handleControlChange (const std::uint8_t* data);
    void handleSystemExclusive (const juce::MidiMessage& message);
    void handleProgramDumpResponse (const juce::MidiMessage& message);
    void handleBankProgramNamesResponse (const juce::MidiMessage& message);
    void handleProgramCategoryResponse (const juce::MidiMessage& message);
    void handleEditBufferDump (const juce::MidiMessage& message);
    void handleGlobalsDump (const juce::MidiMessage& message);
    void handleUserPatternDump (const juce::MidiMessage& message);
    void handleEditPatternDump (const juce::MidiMessage& message);
    void handleFavoritesMemDumpResponse (const juce::MidiMessage& message);
    void handleGetCategoryStrResponse (const juce::MidiMessage& message);
    void handleFirmwareGetVersionResponse (const juce::MidiMessage& message);
    void handleGetDeviceUuidResponse (const juce::MidiMessage& message);
    void notifyListenersOf (int number, std::uint16_t value);
    /** Calls back every listener of the number, walking a snapshot under the listener
        lock and skipping listeners removed during the walk. Defined where it is used. */
    template <typename Call>
    void forEachListenerOf (int number, Call&& call);
    int channelParameterNumber (bool receive, const char* caller) const;
    const std::uint8_t* findParameter (int number) const noexcept;
    using FlashLocation = std::pair<std::uint8_t, std::uint8_t>; // bank, program

    /** The ticket a request got in the request book when it left for the instrument: 0
        while it waits for the link, and for good when it never left. Written under the
        send lock (on whichever thread sends), read on the message thread. */
    using Departure = std::shared_ptr<std::atomic<RequestBook::Ticket>>;

    /** A program on its way into a flash place, as the instrument is sent it. */
    struct FlashWrite
    {
        FlashLocation location;
        part_t program {};
    };

    /** A message on the send step: what it is, the parameter change it completes (its
        last controller), the promise of a caller that waits for it to leave, with the
        time it was made, by which that caller's wait is aged, where the ticket of a
        request is told when it leaves, and the program of a flash write. */
    struct PendingMessage
    {
        PendingMessage (juce::MidiMessage m, int changedParameter = -1, std::uint16_t changedValue = 0,
                        std::shared_ptr<std::promise<void>> whenLeft = {});

        juce::MidiMessage message;
        int parameter = -1;
        std::uint16_t value = 0;
        std::shared_ptr<std::promise<void>> left;
        std::chrono::steady_clock::time_point madeAt;
        Departure departure;
        std::shared_ptr<const FlashWrite> flashWrite;
    };

    /** Takes out of the pending queue every message whose caller has waited longer than
        the request time-out and fails its promise: it never leaves. */
    void dropTimedOutPendingMessages();

    /** The send step for one message; false when it was dropped because the link is down.
        A message is booked in the request book when it leaves through the output, not
        before: one waiting in the pending queue has neither asked nor written anything. */
    bool route (PendingMessage&& entry, bool queueingAllowed);
    /** Books a message that is leaving now. Called under the send lock. */
    void bookLeaving (const PendingMessage& entry);
    /** A flash write left: the instrument holds its category from now on. */
    void cacheCategoryOf (const FlashWrite& write);
    /** The send step for a request; its departure tells the request's ticket once it
        leaves (it stays 0 when the link is down and it was dropped). */
    Departure sendBooked (const juce::MidiMessage& message);
    /** Whether a write of the setting waits in the pending queue for the link. */
    bool writeWaitsForTheLink (const RequestBook::Subject& setting) const;
    /** Whether a request of the subject waits in the pending queue for the link. */
    bool requestWaitsForTheLink (const RequestBook::Subject& request) const;
    /** What a change of the parameter writes on the instrument: the edit buffer, the
        globals or the edit pattern; nothing for another number. */
    static std::optional<RequestBook::Subject> settingOfParameter (int number) noexcept;
    /** A reply of a setting the instrument sends whole (the edit buffer, the globals, the
        edit pattern) arrived: whether it may be applied. One from before our last change
        of it says nothing of what the instrument holds now, and would undo the change on
        screen: it is dropped, and the setting asked for again once our changes of it have
        settled (a knob being dragged would make every reply old), unless a later request
        is already on its way. */
    bool takesSettingReply (RequestBook::Subject::Kind kind);

    /** A setting the link reads whole from the instrument at every connection. */
    struct ReadSetting
    {
        RequestBook::Subject::Kind kind;
        void (Vesk12Synth::* request)();
        bool arrived = false;         // a reply of it was taken on this connection
        int askedAgain = 0;           // times asked for again on this connection, its reply lost
        bool askWhenSettled = false;  // a reply older than our last change of it was dropped
        bool givenUp = false;         // asked for again as often as we ask, never answered
    };
    ReadSetting& readSetting (RequestBook::Subject::Kind kind);
    /** A reply of the setting was taken on this connection. */
    void settingArrived (RequestBook::Subject::Kind kind) { readSetting (kind).arrived = true; }
    /** The tick's part: asks again, a few times, for what the connection asked for and
        never received, and for a setting whose old reply was dropped once our changes of
        it have settled. */
    void askAgainForSettings();
    /** The link left the connected state: what the last instrument said of itself (its
        firmware, hence its model, and its identifier) no longer counts. */
    void forgetConnectedHardware();
    void sendParameterAsNrpn (int number, std::uint16_t value, std::uint8_t channel);
    /** The receive channel the stored channel parameters give for the interface type. */
    std::uint8_t receiveChannelOfImage() const;
    /** Copies the device id and the receive channel for readers on other threads; called
        after every write of the globals or the interface type. */
    void refreshLinkAddress() noexcept;
    void registerTakeover (MidiInputTakeover* handle);
    void unregisterTakeover (MidiInputTakeover* handle);
    void makeNameBindings();
    void makeConnectionBindings();
    void requestConnectionData();
    void handleIdentityReply (const juce::MidiMessage& message);
    void handleAppNotifyResponse (const juce::MidiMessage& message);
    /** Sends an AppNotify of this handshake and counts it until it is answered. */
    void sendAppNotify();
    /** A handshake or a link ended: its AppNotifys still unanswered are earlier ones now. */
    void endHandshake() noexcept;
    void changeInputDevice (const std::optional<juce::String>& identifier, bool save);
    /** Takes the lock of the open port pair, or keeps the one held: false while another
        copy holds it. Where the file system refuses locks the link goes ahead without. */
    bool holdPortPairLock();
    /** A port closed: its pair's lock goes, and with it the wait for another copy. */
    void releasePortPairLock();
    void changeOutputDevice (const std::optional<juce::String>& identifier, bool save);

    template <typename Pair, typename Value>
    std::future<Value> fetchFromBankCache (std::uint8_t bank, std::uint8_t program,
                                           std::array<FetchState, kFlashBankCount> Vesk12Synth::* states,
                                           std::map<std::uint8_t, std::vector<Pair>>& perProgram,
                                           std::map<std::uint8_t, std::vector<TimedPromise<void>>>& perBank,
                                           Value (Vesk12Synth::* cached) (std::uint8_t, std::uint8_t) const,
                                           void (Vesk12Synth::* requestBank) (std::uint8_t));
    std::string cachedFlashPresetName (std::uint8_t bank, std::uint8_t program) const;
    /** Sends the request of the program's dump; returns its departure. */
    Departure askForProgramDump (std::uint8_t bank, std::uint8_t program);
    /** A program dump answered the request of this ticket: stored in the bank when the
        request left after the program's last write, and handed to the reads it answers
        as what the instrument holds: the program received, or, for a reply older than a
        write, the program last sent there. A read of the program as it stood when it left
        takes only the program received, when it answers that read's own request or no
        write left since the read did. */
    void storeProgramReply (std::uint8_t bank, std::uint8_t program, const part_t& received, RequestBook::Ticket answered);
    /** The program last sent into the flash place, if any was. */
    std::optional<part_t> programLastSentTo (const FlashLocation& location) const;
    /** After a reply was handled: the callers of the requests it proved lost fail, and a
        request it may have answered in a later one's place is sent again. */
    void settleAnswer (const RequestBook::Answer& answer);
    /** A reply no request of ours waits for arrived: told once per connection. */
    void replyNobodyAskedFor (const char* what);
    /** The callers of the request fail: with `why` when given, else as unanswered. */
    void failWaitersOf (const RequestBook::Request& lost, std::exception_ptr why = nullptr);
    /** The handshake is about to connect the unit it answered for: when it is not shown
        to be the unit linked before, whatever was asked of that one fails. */
    void linkingUnit (const AppNotifyResponseData& response);
    /** A request asked of the unit linked before: its callers fail, whatever comes of it. */
    void failRequestOfAnotherUnit (const RequestBook::Request& request);
    /** A unit is linked, another one than before when `another`: whatever waits in the
        pending queue but the requests was asked of the unit before (or built on its
        answers) and fails instead of leaving. */
    void unitLinked (bool another);
    /** Whether a write of this program into that flash place was asked of a unit linked
        before the one linked now, or is a change of a program such a unit answered with
        (the same program but for its name and category). */
    bool askedOfAnotherUnit (const FlashLocation& location, const part_t& data,
                             std::optional<LinkTimings::Clock::time_point> askedAt, std::optional<std::uint64_t> askedOf);
    unsigned char cachedFlashPresetCategory (std::uint8_t bank, std::uint8_t program) const;

    /** Lets work posted to the message thread see whether the model still exists. */
    std::weak_ptr<Vesk12Synth*> getLifetime() const { return lifetime; }

    // Not part of the instrument's state: where the ports come from.
    std::shared_ptr<MidiPortProvider> ports;

    // Released first in the destructor; posted work holds it weakly.
    std::shared_ptr<Vesk12Synth*> lifetime;

    MidiInterfaceType interfaceType = MidiInterfaceType::Midi;

    // Every parameter of the instrument, addressed by NRPN number (findParameter).
    struct ParameterImage
    {
        part_t program {};         // NRPN 0-241
        GlobalSettings globals {}; // NRPN 300-354
        EditPattern editPattern {}; // NRPN 891-955
    } image;

    /** A setting the instrument keeps whole and sends back when asked (the favourites,
        the user category names). A write sends the whole of it; until a reply to a
        request that left after that write is in, the instrument is about to hold what
        was sent, not what last arrived: that is shown, and the next write starts from it. */
    template <typename T>
    struct EchoedSetting
    {
        explicit EchoedSetting (RequestBook::Subject::Kind kind) : subject (RequestBook::Subject::plain (kind)) {}

        /** A write of the setting was sent. */
        void wrote (const T& value)
        {
            sent = value;
            askedAgain = 0;
        }

        const RequestBook::Subject subject;
        T sent {};
        RequestBook::Ticket confirmedBy = 0; // the request whose reply was last stored
        int askedAgain = 0;                  // times the echo of the last write was asked for again
    };
    /** Whether the last write of the setting has not been echoed yet (or not even left). */
    template <typename T>
    bool awaitsEcho (const EchoedSetting<T>& setting) const
    {
        return requestBook.lastWriteOf (setting.subject) > setting.confirmedBy || writeWaitsForTheLink (setting.subject);
    }
    /** What the instrument is about to hold of the setting: the last write until its echo. */
    template <typename T>
    const T& shownSetting (const EchoedSetting<T>& setting, const T& received) const
    {
        return awaitsEcho (setting) ? setting.sent : received;
    }
    /** Asks again for a setting whose write was never echoed once its request is over. */
    template <typename T>
    void askAgainForUnechoedWrite (EchoedSetting<T>& setting, void (Vesk12Synth::* request)());
    /** A reply of the setting arrived: stored (and true returned) when it is current. */
    template <typename T>
    bool takeEchoedSetting (EchoedSetting<T>& setting, T& stored, const T& received);
    const FavouritesSet& shownFavourites() const;
    const UserCategoryBlock& shownCategoryNames() const;

    UserCategoryBlock userCategoryBlock {};
    std::array<std::uint8_t, 2> voiceActivityMask {}; // [0] is the low byte, the one addressed
    FavouritesSet favourites {};
    // Set when the instrument's favourites / user category names arrive, cleared whenever
    // the link leaves the connected state (another instrument may answer next time).
    bool favouritesKnown = false;
    bool userCategoryNamesKnown = false;
    std::array<ReadSetting, 7> readSettings { {
        { RequestBook::Subject::Kind::EditBuffer, &Vesk12Synth::requestEditBuffer },
        { RequestBook::Subject::Kind::Globals, &Vesk12Synth::requestGlobals },
        { RequestBook::Subject::Kind::EditPattern, &Vesk12Synth::requestEditPattern },
        { RequestBook::Subject::Kind::Favourites, &Vesk12Synth::requestFavourites },
        { RequestBook::Subject::Kind::CategoryNames, &Vesk12Synth::requestCategoryStrings },
        { RequestBook::Subject::Kind::FirmwareVersion, &Vesk12Synth::requestFirmwareVersion },
        { RequestBook::Subject::Kind::DeviceUuid, &Vesk12Synth::requestDeviceUuid },
    } };
    EchoedSetting<FavouritesSet> favouritesEcho { RequestBook::Subject::Kind::Favourites };
    EchoedSetting<UserCategoryBlock> categoryNamesEcho { RequestBook::Subject::Kind::CategoryNames };
    std::array<CategoryBytes, kFlashBankCount> categoryCache {};
    DeviceUuid deviceUuid {};
    ProductKey deviceDescriptor;
    FirmwareVersionBlock firmwareVersionBlock {};
    std::array<std::shared_ptr<FlashPresetBank>, kFlashBankCount> flashBanks;
    // Every request of the link awaiting its reply, and the writes replies are judged by.
    RequestBook requestBook;
    std::array<FetchState, kFlashBankCount> nameFetchState {};
    std::array<FetchState, kFlashBankCount> categoryFetchState {};

    // Requests waiting for their replies; destroying one fails its future.
    /** A pending program request: its departure and the promise. */
    struct ProgramDumpPromise
    {
        Departure departure;
        TimedPromise<const part_t&> promise;
        ProgramRead read = ProgramRead::asItIsNow;
    };
    /** A program request's promise, whose future keeps the bank it is answered from alive. */
    ProgramDumpPromise makeProgramDumpPromise (std::uint8_t bank, Departure departure);
    std::map<FlashLocation, std::vector<ProgramDumpPromise>> programDumpPromises;
    std::map<std::uint8_t, std::vector<FlashNamePromisePair>> programNamePromises;
    std::map<std::uint8_t, std::vector<TimedPromise<void>>> bankNamePromises;
    std::map<std::uint8_t, std::vector<FlashCategoryPromisePair>> programCategoryPromises;
    std::map<std::uint8_t, std::vector<TimedPromise<void>>> bankCategoryPromises;

    struct NrpnAssembly
    {
        std::uint8_t parameterHigh = 0, parameterLow = 0, valueHigh = 0, valueLow = 0;
    } nrpn;

    std::unique_ptr<MidiInputPort> midiInput;
    // The open pair's lock, held while this copy may link through it.
    std::unique_ptr<PortPairLock> portPairLock;
    bool portPairHeldElsewhere = false;
    std::function<void()> afterTick;
    int ticksUntilPortPairRetry = 0;
    bool portPairLockFailureTold = false;
    std::shared_ptr<MidiOutputPort> midiOutput;         // guarded by sendLock
    std::atomic<MidiInputTakeover*> takeover { nullptr }; // written under takeoverLock
    std::atomic<ConnectionState> connectionState { ConnectionState::Disconnected };
    // The AppNotifys whose answers have not come, counted in the order they left: the
    // instrument answers in the order it was asked, so an AppNotifyResponse answers the
    // oldest of them, those of earlier handshakes (or links) first. Only one charged to
    // this handshake's own AppNotify connects it: the old link's replies were all on
    // their way ahead of it. Identity Replies never count here: any program's Device
    // Inquiry on the port draws one. An answer lost on the way leaves one counted that
    // is never answered; an answer charged to it makes the waiting handshake ask once
    // more, so each handshake sends at most one AppNotify per earlier one still counted.
    // The reply to a request that left after the last AppNotify proves every one of
    // them answered or lost: none is counted any more.
    struct AppNotifysUnanswered
    {
        std::uint32_t earlier = 0;
        std::uint32_t ofThisHandshake = 0;
        RequestBook::Ticket lastLeftAfter = 0; // the request or write that left before the last AppNotify
        juce::String input; // the input their answers come through
    } appNotifysUnanswered;

    /** What a link shows of the unit at its end: its ports, and what the handshake that
        connected it heard. Units alike in all of it cannot be told apart, and are taken
        as one: a Resync or a cable plugged in again keeps the old link's requests. */
    struct LinkedUnit
    {
        juce::String input, output;
        std::array<std::uint8_t, 4> identity {}; // Identity Reply: device id and versions
        std::uint8_t deviceId = 0, interfaceType = 0; // AppNotifyResponse

        bool operator== (const LinkedUnit& other) const
        {
            return input == other.input && output == other.output && identity == other.identity
                && deviceId == other.deviceId && interfaceType == other.interfaceType;
        }
    };
    std::optional<std::array<std::uint8_t, 4>> identityOfThisHandshake; // the Identity Reply this handshake's AppNotify answered
    std::optional<LinkedUnit> linkedUnit; // the unit of the last connection
    bool repliesNobodyAskedFor = false; // cleared on reaching and on leaving the connected state
    std::uint8_t currentBank = 0;
    std::uint8_t currentProgram = 0;
    std::weak_ptr<Preset> soundSource;

    std::recursive_mutex listenerLock;
    std::map<int, std::vector<ParameterListener*>> parameterListeners;

    std::uint8_t favouritesRequestByte = 0;
    std::shared_ptr<Binding> favouritesRequestBinding;
    std::uint8_t globalsRequestByte = 0;
    std::shared_ptr<Binding> globalsRequestBinding;
    std::shared_ptr<Binding> patternRequestBinding;
    std::vector<std::shared_ptr<Binding>> nameBindings;

    PresetBlender presetBlender { *this };

    // A vector rather than a juce::MidiBuffer: appending stays O(1) on the MIDI thread
    // during a burst, and messages keep their exact length for the dispatcher's checks.
    mutable std::mutex incomingLock;
    std::vector<juce::MidiMessage> incomingQueue;

    mutable std::mutex sendLock;
    std::vector<PendingMessage> pendingQueue; // guarded by sendLock
    std::map<FlashLocation, part_t> programsSent; // guarded by sendLock: the last program sent to each place
    // Guarded by sendLock. When a unit other than the one before (or one not shown to be
    // the same) was last linked. The programs reads were handed while the link was coming
    // up (answers of the unit before, on their way across a Resync or a port picked), and
    // those of them the next unit linked did not answer since: a change built on such an
    // answer asks for its write a moment later, when that next unit may have connected.
    std::optional<LinkTimings::Clock::time_point> anotherUnitLinkedAt;
    std::atomic<std::uint64_t> otherUnitsLinked { 0 }; // written under sendLock
    std::map<FlashLocation, part_t> answersWhileLinking;
    std::map<FlashLocation, part_t> answersOfTheUnitBefore;

    // The device id and the 0-based receive channel, as the image gives them.
    std::atomic<std::uint8_t> linkDeviceId { 0 };
    std::atomic<std::uint8_t> linkReceiveChannel { 0 };

    std::mutex takeoverLock; // held while a received message is handed to the takeover

    std::array<juce::Colour, kModSlots> modSlotColours;
    UserDefaults userDefaults;
    ConnectedMidiDeviceWatcher deviceWatcher;
    MidiSessionHost sessionHost;
    CloudInterface cloudInterface;
    FirmwareReleaseLookUp firmwareReleaseLookUp { *this }; // after the cloud client it listens to
    MessageThreadTick tick { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12Synth)
};
