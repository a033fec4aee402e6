// The link state, the send step with its pending queue, the input takeover and the
// channel rules of the synth model.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "LinkTimings.h"
#include "Models/Binding.h"
#include "Models/Logging.h"
#include "ProgramData.h"
#include "SysexMessages.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kControlChangeStatus = 0xB0;

// Receive and transmit channel parameters per interface type.
constexpr int kMidiReceiveChannelParameter = 304;
constexpr int kMidiTransmitChannelParameter = 305;
constexpr int kUsbReceiveChannelParameter = 312;
constexpr int kUsbTransmitChannelParameter = 313;
constexpr int kWiFiReceiveChannelParameter = 319;
constexpr int kWiFiTransmitChannelParameter = 320;
constexpr int kHighestChannelValue = 16; // stored channels are 1-16, 0 meaning not set
} // namespace

//==============================================================================
void Vesk12Synth::setConnectionState (ConnectionState newState)
{
    const auto previousState = connectionState.load();
    if (newState == previousState)
        return;

    std::vector<PendingMessage> discarded;
    {
        // Under the send lock, so a worker's send sees the state and the queue agree.
        const std::lock_guard<std::mutex> guard (sendLock);
        connectionState.store (newState);
        if (newState == ConnectionState::Disconnected)
            discarded.swap (pendingQueue);
    }

    // A write whose caller waits to know whether it went out learns that it did not.
    for (auto& entry : discarded)
        if (entry.left != nullptr)
            entry.left->set_exception (std::make_exception_ptr (LinkDown()));

    if (newState == ConnectionState::Disconnected)
    {
        endHandshake(); // an answer to an AppNotify of the link before never connects the next one
        nameFetchState.fill (FetchState::NotFetched);
        categoryFetchState.fill (FetchState::NotFetched);
        // The request book keeps what was asked on this link: replies still on their way
        // come back through a port opened again, and each must be known as the old
        // request's. The next link may connect before they arrive (another program's
        // answer to its own AppNotify looks like ours), and taken as a later request's, an
        // old program would be written back by a rename. A reply to a later request proves
        // the unanswered ones lost, in order, as on a link that stays up.
    }

    if (newState != ConnectionState::Connected)
    {
        // The next connection tells its own unasked replies.
        if (previousState == ConnectionState::Connected)
            repliesNobodyAskedFor = false;
        // What the last instrument sent no longer counts: a set written from it could
        // erase the favourites of the next one, and its names are not the next one's.
        // The markers and the user names stay empty until the next instrument's arrive.
        // Requests waiting for the handshake to end are still to leave and be answered.
        // A write not echoed yet stays in the book: a reply from before it never counts.
        if (std::exchange (favouritesKnown, false) || favourites != FavouritesSet {})
        {
            favourites = {};
            sendActionMessage (FavouritedPresetsChangedMessageID);
        }
        if (std::exchange (userCategoryNamesKnown, false) || userCategoryBlock != UserCategoryBlock {})
        {
            clearUserCategoryBlock (userCategoryBlock);
            sendActionMessage (PresetCategoryStringsChangedMessageID);
        }
        // The next instrument may be another model: until its firmware reply names it,
        // the model is unknown, so no logo, voice count or poly-mode choice of the last
        // one is applied to it.
        forgetConnectedHardware();
    }

    if (newState == ConnectionState::Connected)
    {
        // Whatever was heard while linking was told then; this connection tells its own.
        repliesNobodyAskedFor = false;
        // Nothing of this connection has arrived yet.
        for (auto& setting : readSettings)
            setting = { setting.kind, setting.request };

        // The waiting messages leave first, in the order they were asked for, and are
        // booked as they leave: every reply of the link before arrived before the
        // AppNotifyResponse, since the instrument answers in order. Then the bindings'
        // first deliveries ask for the pattern, the favourites and the globals, and the
        // rest of the burst follows.
        sendPendingMessages();
        makeConnectionBindings();
        requestConnectionData();
    }

    sendActionMessage (Vesk12SynthConnectionStateChange);
}

void Vesk12Synth::makeNameBindings()
{
    // Released first, so that reconnecting never leaves two bindings per name byte.
    nameBindings.clear();
    for (int number = kFirstNameParameter; number < kFirstNameParameter + kNameCharacters; ++number)
        nameBindings.push_back (bindCallback (number, [this] (std::uint16_t) {
            sendActionMessage (Vesk12SynthEditBufferPresetNameChanged);
        }));
}

void Vesk12Synth::send (const juce::MidiMessage& message, bool queueingAllowed)
{
    route ({ message }, queueingAllowed);
}

Vesk12Synth::Departure Vesk12Synth::sendBooked (const juce::MidiMessage& message)
{
    PendingMessage entry { message };
    entry.departure = std::make_shared<std::atomic<RequestBook::Ticket>> (0);
    auto departure = entry.departure;
    route (std::move (entry), true);
    return departure;
}

Vesk12Synth::PendingMessage::PendingMessage (juce::MidiMessage m, int changedParameter, std::uint16_t changedValue,
                                             std::shared_ptr<std::promise<void>> whenLeft)
    : message (std::move (m)), parameter (changedParameter), value (changedValue), left (std::move (whenLeft)),
      madeAt (LinkTimings::now())
{
}

bool Vesk12Synth::route (PendingMessage&& entry, bool queueingAllowed)
{
    const std::lock_guard<std::mutex> guard (sendLock);

    const auto state = connectionState.load();
    if (state == ConnectionState::Disconnected)
        return false;

    if ((queueingAllowed && state != ConnectionState::Connected) || takeover.load() != nullptr)
    {
        pendingQueue.push_back (std::move (entry));
        return true;
    }

    VESK_LOG (LogDebug, "Vesk12Synth::send", "0x%x send(%s)", logAddress (this),
              describeMidiMessage (entry.message).toRawUTF8());

    // Booked as it leaves, under the lock that keeps the book in the order of the wire.
    bookLeaving (entry);
    if (midiOutput != nullptr)
        midiOutput->sendMessageNow (entry.message);

    if (entry.left != nullptr)
        entry.left->set_value();
    return true;
}

void Vesk12Synth::bookLeaving (const PendingMessage& entry)
{
    auto ticket = requestBook.messageLeft (entry.message);
    // The controller that completes a parameter change writes what holds the parameter.
    if (const auto written = settingOfParameter (entry.parameter))
        ticket = requestBook.writeLeft (*written);
    if (entry.departure != nullptr)
        entry.departure->store (ticket);
    if (entry.flashWrite != nullptr)
    {
        programsSent[entry.flashWrite->location] = entry.flashWrite->program;
        cacheCategoryOf (*entry.flashWrite);
    }
}

void Vesk12Synth::cacheCategoryOf (const FlashWrite& write)
{
    // The cache belongs to the message thread; a bank save sends from its worker.
    const auto [bank, program] = write.location;
    const auto category = write.program[kCategoryOffset];
    if (juce::MessageManager::existsAndIsCurrentThread())
        categoryCache[bank][program] = category;
    else
        juce::MessageManager::callAsync ([alive = getLifetime(), bank = bank, program = program, category] {
            if (auto synth = alive.lock())
                (*synth)->categoryCache[bank][program] = category;
        });
}

bool Vesk12Synth::writeWaitsForTheLink (const RequestBook::Subject& setting) const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    return std::any_of (pendingQueue.begin(), pendingQueue.end(), [&] (const PendingMessage& entry) {
        const auto written = RequestBook::writeOf (entry.message);
        return written.has_value() && *written == setting;
    });
}

bool Vesk12Synth::requestWaitsForTheLink (const RequestBook::Subject& request) const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    return std::any_of (pendingQueue.begin(), pendingQueue.end(), [&] (const PendingMessage& entry) {
        const auto asked = RequestBook::requestOf (entry.message);
        return asked.has_value() && *asked == request;
    });
}

void Vesk12Synth::sendPendingMessages()
{
    std::vector<PendingMessage> waiting;
    {
        // Taken out whole: a takeover registered meanwhile puts the messages back
        // through route() in order, never into a queue being walked.
        const std::lock_guard<std::mutex> guard (sendLock);
        waiting.swap (pendingQueue);
    }

    for (auto& entry : waiting)
    {
        // Addressed as the link stands now: the handshake may have brought another
        // device id or receive channel than the one the message was made with, and an
        // earlier message of this queue may have changed either.
        // (A new message rather than an assignment: juce::MidiMessage's move assignment
        // does not free the long message it replaces.)
        auto addressed = entry.message.isSysEx() ? withDeviceId (entry.message, getDeviceId()) : entry.message;
        if (! addressed.isSysEx() && addressed.getChannel() > 0)
            addressed.setChannel (rxChannel() + 1);

        const int parameter = entry.parameter;
        const auto value = entry.value;
        PendingMessage readdressed { std::move (addressed), parameter, value, std::move (entry.left) };
        readdressed.madeAt = entry.madeAt;
        readdressed.departure = std::move (entry.departure);
        readdressed.flashWrite = std::move (entry.flashWrite);
        if (! route (std::move (readdressed), false) || parameter < 0)
            continue;

        // The instrument now holds the value; the image may not (the AppNotifyResponse
        // stores the instrument's channels and device id, a received NRPN may have
        // overwritten it while the change waited).
        if (getParameter (parameter) != (std::uint8_t) value)
            setParameter (parameter, value, false);
    }
}

void Vesk12Synth::unitLinked (bool another)
{
    std::vector<PendingMessage> failed;
    {
        const std::lock_guard<std::mutex> guard (sendLock);
        answersOfTheUnitBefore.clear();
        if (another)
            answersOfTheUnitBefore.swap (answersWhileLinking);
        answersWhileLinking.clear();
        if (! another)
            return;
        anotherUnitLinkedAt = LinkTimings::now();
        ++otherUnitsLinked;

        // A request asks this unit whatever it was asked for: its reply is booked as
        // this link's. Every other message would write into this unit what was meant for
        // the one before (a program built on its answer, a value of its edit buffer or
        // globals, a program picked from its list). Rebuilt rather than erased from, as
        // juce::MidiMessage is not freed by a move assignment.
        std::vector<PendingMessage> kept;
        kept.reserve (pendingQueue.size());
        for (auto& entry : pendingQueue)
            (RequestBook::requestOf (entry.message).has_value() ? kept : failed).push_back (std::move (entry));
        pendingQueue.swap (kept);
    }

    // Its caller tells the user the change was not made; the image of a parameter is
    // read anew from this unit on connecting.
    for (auto& entry : failed)
    {
        VESK_LOG (LogError, "Vesk12Synth::unitLinked", "Not sending %s: another unit is linked",
                  describeMidiMessage (entry.message).toRawUTF8());
        if (entry.left != nullptr)
            entry.left->set_exception (std::make_exception_ptr (LinkDown()));
    }
}

bool Vesk12Synth::askedOfAnotherUnit (const FlashLocation& location, const part_t& data,
                                      std::optional<LinkTimings::Clock::time_point> askedAt, std::optional<std::uint64_t> askedOf)
{
    const std::lock_guard<std::mutex> guard (sendLock);
    if (! anotherUnitLinkedAt.has_value())
        return false;
    // Whatever the change waited for since (its read, its source, the programs of a save
    // before it), it was asked of the unit linked then.
    if (askedOf.has_value() && *askedOf != otherUnitsLinked.load())
        return true;
    if (askedAt.has_value() && *askedAt < *anotherUnitLinkedAt)
        return true;

    const auto answered = answersOfTheUnitBefore.find (location);
    if (answered == answersOfTheUnitBefore.end())
        return false;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        const bool nameOrCategory = (i >= kProgramNameOffset && i < kProgramNameOffset + kProgramNameFieldSize)
                                 || i == kCategoryOffset;
        if (! nameOrCategory && data[i] != answered->second[i])
            return false;
    }
    // One change is built on one answer.
    answersOfTheUnitBefore.erase (answered);
    return true;
}

void Vesk12Synth::dropTimedOutPendingMessages()
{
    const auto now = LinkTimings::now();
    const auto timeout = std::chrono::milliseconds (LinkTimings::requestTimeoutMs());
    const auto isTimedOut = [&] (const PendingMessage& entry) { return entry.left != nullptr && now - entry.madeAt > timeout; };

    std::vector<PendingMessage> timedOut;
    {
        const std::lock_guard<std::mutex> guard (sendLock);
        if (std::none_of (pendingQueue.begin(), pendingQueue.end(), isTimedOut))
            return;

        // Rebuilt rather than erased from: erasing moves messages by assignment, which
        // juce::MidiMessage does not free behind itself.
        std::vector<PendingMessage> kept;
        kept.reserve (pendingQueue.size());
        for (auto& entry : pendingQueue)
            (isTimedOut (entry) ? timedOut : kept).push_back (std::move (entry));
        pendingQueue.swap (kept);
    }

    // Failed like any request nobody answers; the caller shows again what the instrument holds.
    for (auto& entry : timedOut)
    {
        VESK_LOG (LogError, "Vesk12Synth::dropTimedOutPendingMessages", "Dropping %s: the link did not come up in time",
                  describeMidiMessage (entry.message).toRawUTF8());
        entry.left->set_exception (std::make_exception_ptr (std::future_error (std::future_errc::broken_promise)));
    }
}

int Vesk12Synth::getNumPendingMessages() const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    return (int) pendingQueue.size();
}

//==============================================================================
Vesk12Synth::MidiInputTakeover Vesk12Synth::takeOverMidiInput()
{
    return MidiInputTakeover (*this);
}

void Vesk12Synth::registerTakeover (MidiInputTakeover* handle)
{
    const std::lock_guard<std::mutex> guard (takeoverLock);
    takeover.store (handle);
}

void Vesk12Synth::unregisterTakeover (MidiInputTakeover* handle)
{
    // Waits for a message being handed to this handle's target.
    const std::lock_guard<std::mutex> guard (takeoverLock);
    if (takeover.load() == handle)
        takeover.store (nullptr);
}

Vesk12Synth::MidiInputTakeover::MidiInputTakeover (Vesk12Synth& owner) : synth (&owner)
{
    synth->registerTakeover (this);
}

Vesk12Synth::MidiInputTakeover::MidiInputTakeover (MidiInputTakeover&& other) noexcept
    : synth (std::exchange (other.synth, nullptr))
{
    // The target is not carried over; the new owner sets it.
    if (synth != nullptr)
        synth->registerTakeover (this);
}

Vesk12Synth::MidiInputTakeover& Vesk12Synth::MidiInputTakeover::operator= (MidiInputTakeover&& other) noexcept
{
    if (this != &other)
    {
        release();
        synth = std::exchange (other.synth, nullptr);
        target = nullptr;
        if (synth != nullptr)
            synth->registerTakeover (this);
    }
    return *this;
}

Vesk12Synth::MidiInputTakeover::~MidiInputTakeover()
{
    release();
}

void Vesk12Synth::MidiInputTakeover::release()
{
    if (synth != nullptr)
    {
        synth->unregisterTakeover (this);
        synth = nullptr;
    }
}

void Vesk12Synth::MidiInputTakeover::setTarget (juce::MidiInputCallback* newTarget)
{
    if (synth == nullptr)
    {
        target = newTarget;
        return;
    }
    const std::lock_guard<std::mutex> guard (synth->takeoverLock);
    target = newTarget;
}

//==============================================================================
int Vesk12Synth::channelParameterNumber (bool receive, const char* caller) const
{
    switch (interfaceType)
    {
        case MidiInterfaceType::Midi: return receive ? kMidiReceiveChannelParameter : kMidiTransmitChannelParameter;
        case MidiInterfaceType::Usb:  return receive ? kUsbReceiveChannelParameter : kUsbTransmitChannelParameter;
        case MidiInterfaceType::WiFi: return receive ? kWiFiReceiveChannelParameter : kWiFiTransmitChannelParameter;
    }

    juce::ignoreUnused (caller);
    if (caller != nullptr)
        VESK_LOG (LogError, caller, "Attempting to use unknown midi interface type");
    return -1;
}

std::uint8_t Vesk12Synth::receiveChannelOfImage() const
{
    // Quiet: this runs on every store, and an unknown interface is logged where it is used.
    const int number = channelParameterNumber (true, nullptr);
    if (number < 0)
        return 0;

    // A stored value outside 1-16 is no channel: fall back to channel 1, so that no
    // status byte outside the channel-voice range can ever be built from it.
    const int value = *findParameter (number);
    return (std::uint8_t) (value >= 1 && value <= kHighestChannelValue ? value - 1 : 0);
}

std::uint8_t Vesk12Synth::txChannel() const
{
    const int number = channelParameterNumber (false, "Vesk12Synth::txChannel");
    if (number < 0)
        return rxChannel();

    const int value = *findParameter (number);
    return value >= 1 && value <= kHighestChannelValue ? (std::uint8_t) (value - 1) : rxChannel();
}

void Vesk12Synth::refreshLinkAddress() noexcept
{
    linkDeviceId.store (*findParameter (kDeviceIdParameter));
    linkReceiveChannel.store (receiveChannelOfImage());
}

void Vesk12Synth::setRXChannel (int value, bool sendToInstrument)
{
    const int number = channelParameterNumber (true, "Vesk12Synth::setRXChannel");
    if (number >= 0)
        setParameter (number, (std::uint16_t) (value & 0xFF), sendToInstrument);
}

void Vesk12Synth::setTXChannel (int value, bool sendToInstrument)
{
    const int number = channelParameterNumber (false, "Vesk12Synth::setTXChannel");
    if (number >= 0)
        setParameter (number, (std::uint16_t) (value & 0xFF), sendToInstrument);
}

juce::String Vesk12Synth::midiInterfaceTypeString() const
{
    if (! isConnected())
        return "Disconnected";

    switch (interfaceType)
    {
        case MidiInterfaceType::Midi: return "MIDI";
        case MidiInterfaceType::Usb:  return "USB";
        case MidiInterfaceType::WiFi: return "WiFi";
    }

    VESK_LOG (LogError, "Vesk12Synth::midiInterfaceTypeString", "Attempting to use unknown midi interface type");
    return "Error";
}

std::optional<RequestBook::Subject> Vesk12Synth::settingOfParameter (int number) noexcept
{
    using Kind = RequestBook::Subject::Kind;
    if (number >= 0 && number < (int) kProgramSize)
        return RequestBook::Subject::plain (Kind::EditBuffer);
    if (number >= kFirstGlobalParameter && number <= kLastGlobalParameter)
        return RequestBook::Subject::plain (Kind::Globals);
    if (number >= kFirstEditPatternParameter && number <= kLastEditPatternParameter)
        return RequestBook::Subject::plain (Kind::EditPattern);
    return std::nullopt;
}

void Vesk12Synth::sendParameterAsNrpn (int number, std::uint16_t value, std::uint8_t channel)
{
    const int status = kControlChangeStatus | channel;
    constexpr int kSevenBits = 0x7F;

    send (juce::MidiMessage (status, kNrpnNumberHighController, (number >> 7) & kSevenBits), true);
    send (juce::MidiMessage (status, kNrpnNumberLowController, number & kSevenBits), true);
    send (juce::MidiMessage (status, kDataEntryHighController, (value >> 7) & kSevenBits), true);

    // The last controller completes the change: should it wait for the link, the flush
    // knows which parameter it carries.
    route ({ juce::MidiMessage (status, kDataEntryLowController, value & kSevenBits), number, value }, true);
}
