// The handshake (Device Inquiry, Identity Reply, AppNotify, AppNotifyResponse), the
// burst of bindings and requests on reaching the connected state, and the plain
// requests.
#include "Vesk12Synth.h"

#include "LinkTimings.h"
#include "Models/Binding.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "SysexMessages.h"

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
    appNotifiesUnanswered = 0;
    setConnectionState (ConnectionState::DeviceInquirySent);
    send (createDeviceInquiry (kAllDevices), false);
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
    send (createAppNotify (getDeviceId()), false);
    ++appNotifiesUnanswered;

    VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Discovered VESK12 %d v%d.%d (voice %d.%d)", (int) getDeviceId(),
              reply->mainMajor(), reply->mainMinor(), (int) reply->voiceMajor, (int) reply->voiceMinor);
}

void Vesk12Synth::handleAppNotifyResponse (const juce::MidiMessage& message)
{
    const auto response = readAppNotifyResponse (message);
    if (! response.has_value())
        return;

    // Connected means both ports are there; a response heard on a lone input says
    // nothing about a link.
    if (! isMidiInputOpen() || ! isMidiOutputOpen())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse without both ports");
        return;
    }

    // One left over from before this handshake (a Resync, or the output gone and back)
    // answers an AppNotify this link never sent: the instrument has not yet heard this
    // handshake, and the replies of the old link may still be on their way behind it.
    if (appNotifiesUnanswered == 0)
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse to no AppNotify of this handshake");
        return;
    }
    --appNotifiesUnanswered;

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
