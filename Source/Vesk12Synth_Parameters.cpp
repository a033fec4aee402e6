// The parameter image, the NRPN transfer and the listener registry of the synth model.
#include "Vesk12Synth.h"

#include "Models/CallbackBinding.h"
#include "Models/Logging.h"
#include "Models/ParameterListener.h"

#include <algorithm>

namespace
{
constexpr std::uint16_t kLowByteMask = 0xFF;
} // namespace

//==============================================================================
const std::uint8_t* Vesk12Synth::findParameter (int number) const noexcept
{
    if (number >= 0 && number < (int) kProgramSize)
        return &image.program[(size_t) number];
    if (number >= kFirstGlobalParameter && number <= kLastGlobalParameter)
        return &image.globals[(size_t) (number - kFirstGlobalParameter)];
    if (number >= kFirstEditPatternParameter && number <= kLastEditPatternParameter)
        return &image.editPattern[(size_t) (number - kFirstEditPatternParameter)];
    if (number == kVoiceActivityParameter)
        return voiceActivityMask.data();
    if (number == kFavouritesRequestParameter)
        return &favouritesRequestByte;
    if (number == kGlobalsRequestParameter)
        return &globalsRequestByte;
    return nullptr;
}

std::uint8_t* Vesk12Synth::addressOfParameter (int number)
{
    auto* address = const_cast<std::uint8_t*> (findParameter (number));
    if (address == nullptr)
        VESK_LOG (LogError, "Vesk12Synth::addressOfParameter", "Trying to access NRPN out of scope - %d", number);
    return address;
}

std::uint8_t Vesk12Synth::getParameter (int number) const
{
    if (const auto* address = findParameter (number))
        return *address;

    VESK_LOG (LogError, "Vesk12Synth::addressOfParameter", "Trying to access NRPN out of scope - %d", number);
    return 0;
}

void Vesk12Synth::setParameter (int number, std::uint16_t value, bool sendToInstrument)
{
    auto* address = addressOfParameter (number);
    if (address == nullptr)
    {
        VESK_LOG (LogError, "Vesk12Synth::setParameter", "Invalid value 0x%x received for NRPN %d", (unsigned int) value, number);
        return;
    }

    if (sendToInstrument && ! takesEdits())
    {
        // Dropped on the way and overwritten by the instrument's value at the next link:
        // not taken at all, and whatever shows it goes back to what is held.
        VESK_LOG (LogDebug, "Vesk12Synth::setParameter", "No instrument linked: NRPN %d stays %d", number, (int) *address);
        notifyParameterListeners (number);
        return;
    }

    VESK_LOG (LogDebug, "Vesk12Synth::setParameter", "Setting NRPN %d to %d", number, (int) value);

    // Taken before the store: a change of the receive channel must reach the instrument
    // on the channel it listens on now, or it never hears it.
    const auto channel = rxChannel();

    *address = (std::uint8_t) (value & kLowByteMask);
    refreshLinkAddress();

    if (sendToInstrument)
        sendParameterAsNrpn (number, value, channel);

    // The listeners get the value as given, not the stored byte.
    notifyListenersOf (number, value);
}

void Vesk12Synth::handleIncomingNRPN()
{
    const int number = nrpn.parameterHigh * 128 + nrpn.parameterLow;
    const auto value = (std::uint16_t) (nrpn.valueHigh * 128 + nrpn.valueLow);

    auto* address = addressOfParameter (number);
    if (address == nullptr)
    {
        VESK_LOG (LogError, "Vesk12Synth::handleIncomingNRPN", "Receiving out of scope NRPN - param:%d, value:%d", number, (int) value);
        return;
    }

    *address = (std::uint8_t) (value & kLowByteMask);
    refreshLinkAddress();

    // All 14 bits: a listener of the voice-activity mask needs the bits above the stored byte.
    notifyListenersOf (number, value);
}

//==============================================================================
void Vesk12Synth::addParameterListener (ParameterListener* listener)
{
    const std::lock_guard<std::recursive_mutex> guard (listenerLock);
    VESK_LOG (LogVerbose, "Vesk12Synth::addParameterListener", "Adding ParameterListener 0x%x", logAddress (listener));
    parameterListeners[listener->parameterNumber()].push_back (listener);
}

void Vesk12Synth::removeParameterListener (ParameterListener* listener)
{
    const std::lock_guard<std::recursive_mutex> guard (listenerLock);
    VESK_LOG (LogVerbose, "Vesk12Synth::removeParameterListener", "Removing ParameterListener 0x%x", logAddress (listener));

    auto entry = parameterListeners.find (listener->parameterNumber());
    if (entry == parameterListeners.end())
        return;

    auto& list = entry->second;
    list.erase (std::remove (list.begin(), list.end(), listener), list.end());
}

// Every walk runs over a copy of the list and skips a listener that was removed
// meanwhile (a binding destroyed by an earlier listener's callback), so it neither
// trips over a changing list nor calls a dead listener. Entries of the map are never
// erased, so the live list stays reachable during the walk.
template <typename Call>
void Vesk12Synth::forEachListenerOf (int number, Call&& call)
{
    const std::lock_guard<std::recursive_mutex> guard (listenerLock);

    auto entry = parameterListeners.find (number);
    if (entry == parameterListeners.end() || entry->second.empty())
        return;

    const auto& live = entry->second;
    const auto snapshot = live;
    for (auto* listener : snapshot)
        if (std::find (live.begin(), live.end(), listener) != live.end())
            call (*listener);
}

void Vesk12Synth::notifyListenersOf (int number, std::uint16_t value)
{
    forEachListenerOf (number, [value] (ParameterListener& listener) { listener.parameterValueChanged (value); });
}

void Vesk12Synth::notifyParameterListeners (int number)
{
    forEachListenerOf (number, [this] (ParameterListener& listener) { updateListenerWithLocalData (listener); });
}

void Vesk12Synth::updateListenerWithLocalData (ParameterListener& listener)
{
    const int number = listener.parameterNumber();

    // A number outside the address space has no byte: nothing is delivered, so a
    // control bound to it keeps its value.
    const auto* address = addressOfParameter (number);
    if (address == nullptr)
        return;

    VESK_LOG (LogDebug, "Vesk12Synth::updateListenerWithLocalData", "Updating listener for %d with value %d", number, (int) *address);
    listener.parameterValueChanged (*address);
}

//==============================================================================
void Vesk12Synth::updateParams (const part_t& program)
{
    VESK_LOG (LogDebug, "Vesk12Synth::updateParams", "Updating ParameterListeners with local data");

    const part_t previous = image.program;
    image.program = program; // may be the image's own program: compare against the copy

    // Only the bytes that changed: loading a similar program redraws only what differs.
    for (size_t p = 0; p < kProgramSize; ++p)
        if (image.program[p] != previous[p])
            notifyParameterListeners ((int) p);
}

void Vesk12Synth::updateGlobalMenuItems (const GlobalSettings& globals)
{
    VESK_LOG (LogDebug, "Vesk12Synth::updateGlobalMenuItems", "Updating Global ParameterListeners with local data");
    image.globals = globals;
    refreshLinkAddress();

    for (int number = kFirstGlobalParameter; number <= kLastGlobalParameter; ++number)
        notifyParameterListeners (number);
}

void Vesk12Synth::updateEditPattern (const EditPattern& pattern)
{
    VESK_LOG (LogDebug, "Vesk12Synth::updateEditPattern", "Updating edit pattern ParameterListeners with local data");
    image.editPattern = pattern;

    for (int number = kFirstEditPatternParameter; number <= kLastEditPatternParameter; ++number)
        notifyParameterListeners (number);
}

std::shared_ptr<Binding> Vesk12Synth::bindCallback (int number, std::function<void (std::uint16_t)> callback)
{
    auto binding = std::make_shared<CallbackBinding> (this, number, std::move (callback));
    updateListenerWithLocalData (*binding);
    return binding;
}
