// The handshake (Device Inquiry, Identity Reply, AppNotify, AppNotifyResponse), the
// burst of bindings and requests on reaching the connected state, and the plain
// requests.
#include "Vesk12Synth.h"

#include "Models/Binding.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "SysexMessages.h"

#include <algorithm>
#include <iterator>

namespace
{
const char* interfaceText (MidiInterfaceType type) noexcept
{
    switch (type)
    {
        case MidiInterfaceType::Midi: return "MIDI";
        case MidiInterfaceType::Usb:  return "USB ";
        case MidiInterfaceType::WiFi: return "WiFi";
    }
    return "";
}
} // namespace

void Vesk12Synth::startHandshake()
{
    if (! isMidiInputOpen() || ! isMidiOutputOpen())
    {
        setConnectionState (ConnectionState::Disconnected);
        return;
    }

    // Replies still on their way from before are handled before this Identity Reply,
    // each as the answer to its own request: the request book keeps them.
    nameFetchState.fill (FetchState::NotFetched);
    ++handshakeNumber;
    setConnectionState (ConnectionState::DeviceInquirySent);
    sendHandshakeMessage (false);
}

void Vesk12Synth::sendHandshakeMessage (bool appNotify)
{
    send (appNotify ? createAppNotify (getDeviceId()) : createDeviceInquiry (kAllDevices), false);
    handshakeMessagesUnanswered.push_back ({ appNotify, handshakeNumber });
    // An instrument that never answers is not remembered for ever; what is forgotten is
    // still counted, so a late answer is never taken for a later message's.
    constexpr std::size_t kMostUnanswered = 64;
    if (handshakeMessagesUnanswered.size() > kMostUnanswered)
    {
        ++handshakeMessagesForgotten[handshakeMessagesUnanswered.front().appNotify ? 1 : 0];
        handshakeMessagesUnanswered.pop_front();
    }
}

std::optional<std::uint32_t> Vesk12Synth::handshakeReplyArrived (bool appNotify)
{
    // No time-out: a reply held up on its way is still the answer to its own message, and
    // taken for a later one's it would let an old link's answer connect a new one. An
    // answer lost on the way is known from the answer to a later message of the other
    // kind, or the AppNotify is sent again (see handleAppNotifyResponse).
    if (auto& forgotten = handshakeMessagesForgotten[appNotify ? 1 : 0]; forgotten > 0)
    {
        --forgotten;
        return 0u;
    }

    // One nobody asked for (another application's inquiry, say) answers nothing.
    auto& unanswered = handshakeMessagesUnanswered;
    const auto answered = std::find_if (unanswered.begin(), unanswered.end(),
                                        [appNotify] (const HandshakeMessage& m) { return m.appNotify == appNotify; });
    if (answered == unanswered.end())
        return std::nullopt;
    const auto handshake = answered->handshake;
    unanswered.erase (unanswered.begin(), std::next (answered));
    handshakeMessagesForgotten = {}; // older still: the other kind's were lost too
    return handshake;
}

bool Vesk12Synth::appNotifyOfThisHandshakeUnanswered() const
{
    return std::any_of (handshakeMessagesUnanswered.begin(), handshakeMessagesUnanswered.end(),
                        [this] (const HandshakeMessage& m) { return m.appNotify && m.handshake == handshakeNumber; });
}

void Vesk12Synth::handleIdentityReply (const juce::MidiMessage& message)
{
    const auto subIds = getUniversalSubIds (message);
    if (! subIds.has_value() || subIds->first != kDeviceInquirySubId1 || subIds->second != kIdentityReplySubId2)
        return; // other universal messages are not ours to answer

    const auto reply = readIdentityReply (message);
    if (! reply.has_value())
    {
        // Too short to hold its fields: it cannot be judged, so it changes nothing.
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring Identity Reply of %d bytes", message.getRawDataSize());
        return;
    }

    if (reply->manufacturer != kManufacturerId)
    {
        // Another maker's device answering the inquiry to all devices on a shared port:
        // not our instrument, and no reason to drop a link to ours.
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring Identity Reply of another maker");
        return;
    }

    // Whatever comes of it, it answers the oldest inquiry still unanswered.
    (void) handshakeReplyArrived (false);

    if (! reply->isOurFamily())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Handshake failed");
        setConnectionState (ConnectionState::Disconnected);
        return;
    }

    // Accepting means AppNotify really leaves; without both ports, or while the
    // firmware updater holds the link, the reply is left unanswered.
    if (! isMidiInputOpen() || ! isMidiOutputOpen() || isMidiInputTakenOver())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring Identity Reply: the link is not free");
        return;
    }

    setDeviceId (reply->deviceId, false);
    // State 2 first: in state 0 the send step would drop AppNotify.
    setConnectionState (ConnectionState::AppNotifySent);
    sendHandshakeMessage (true);

    VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Discovered VESK12 %d v%d.%d (voice %d.%d)", (int) getDeviceId(),
              reply->mainMajor(), reply->mainMinor(), (int) reply->voiceMajor, (int) reply->voiceMinor);
}

void Vesk12Synth::handleAppNotifyResponse (const juce::MidiMessage& message)
{
    const auto response = readAppNotifyResponse (message);
    if (! response.has_value())
        return;

    // It answers the oldest AppNotify still unanswered, whatever comes of it.
    const auto answered = handshakeReplyArrived (true);

    // Connected means both ports are there; a response heard on a lone input says
    // nothing about a link.
    if (! isMidiInputOpen() || ! isMidiOutputOpen())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse without both ports");
        return;
    }

    // One that answers an AppNotify of an earlier handshake (before a Resync, or the
    // output gone and back) never connects this one, though this one has sent its own
    // meanwhile (on a late Identity Reply of the earlier one): the instrument may not
    // have heard this handshake yet, and the replies of the old link may still be on
    // their way behind it.
    if (answered != handshakeNumber)
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse to no AppNotify of this handshake");
        // Taken as the earlier AppNotify's, it may as well be this handshake's, the earlier
        // answer lost on the way: this handshake asks once more, and the answers still to
        // come tell, each earlier AppNotify answered or known lost in turn.
        if (answered.has_value() && getConnectionState() == ConnectionState::AppNotifySent
            && appNotifyOfThisHandshakeUnanswered())
            sendHandshakeMessage (true);
        return;
    }

    interfaceType = static_cast<MidiInterfaceType> (response->interfaceType);
    refreshLinkAddress();
    setRXChannel (response->receiveChannel, false);
    setTXChannel (response->transmitChannel, false);
    setDeviceId (response->deviceId, false);
    currentBank = response->bank;
    currentProgram = response->program;

    VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse",
              "Connectedto to VESK12 via %s. Rx:%d, Tx:%d, DeviceID:%d, Comms Protocol:%d", interfaceText (interfaceType),
              (int) rxChannel(), (int) txChannel(), (int) getDeviceId(), (int) interfaceType);

    setConnectionState (ConnectionState::Connected);
}

void Vesk12Synth::makeConnectionBindings()
{
    // Each new binding replaces the held one and is given the current value at once,
    // which sends its request.
    patternRequestBinding = bindCallback (kPatternSelectionParameter, [this] (std::uint16_t) { requestEditPattern(); });
    favouritesRequestBinding = bindCallback (kFavouritesRequestParameter, [this] (std::uint16_t) { requestFavourites(); });
    globalsRequestBinding = bindCallback (kGlobalsRequestParameter, [this] (std::uint16_t) { requestGlobals(); });
    makeNameBindings();
}

void Vesk12Synth::requestConnectionData()
{
    // The globals were asked for by their binding's first delivery.
    programChanged();
    requestFirmwareVersion();
    notifyParameterListeners (kDeviceIdParameter);
    requestDeviceUuid();
    requestCategoryStrings();
}

//==============================================================================
void Vesk12Synth::requestGlobals()
{
    send (createGlobalsDumpRequest (getDeviceId()), true);
}

void Vesk12Synth::requestEditPattern()
{
    send (createEditPatternDumpRequest (getDeviceId()), true);
}

void Vesk12Synth::requestFavourites()
{
    send (createFavoritesMemDumpRequest (getDeviceId()), true);
}

void Vesk12Synth::requestFirmwareVersion()
{
    send (createFirmwareGetVersionRequest (getDeviceId()), true);
}

void Vesk12Synth::requestDeviceUuid()
{
    send (createGetDeviceUuidRequest (getDeviceId()), true);
}

void Vesk12Synth::requestCategoryStrings()
{
    send (createGetCategoryStrRequest (getDeviceId()), true);
}
