// The handshake (Device Inquiry, Identity Reply, AppNotify, AppNotifyResponse), the
// burst of bindings and requests on reaching the connected state, and the plain
// requests.
#include "Vesk12Synth.h"

#include "Models/Binding.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "SysexMessages.h"

#include <utility>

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
    if (! holdPortPairLock())
        return;

    // Replies still on their way from before are handled before this Identity Reply,
    // each as the answer to its own request: the request book keeps them.
    nameFetchState.fill (FetchState::NotFetched);
    endHandshake();
    identityOfThisHandshake.reset();
    setConnectionState (ConnectionState::DeviceInquirySent);
    send (createDeviceInquiry (kAllDevices), false);
}

void Vesk12Synth::sendAppNotify()
{
    send (createAppNotify (getDeviceId()), false);
    ++appNotifysUnanswered.ofThisHandshake;
    appNotifysUnanswered.lastLeftAfter = requestBook.lastTicket();
}

void Vesk12Synth::endHandshake() noexcept
{
    auto& unanswered = appNotifysUnanswered;
    unanswered.earlier += std::exchange (unanswered.ofThisHandshake, 0u);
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

    // This handshake's AppNotify has left: another Identity Reply (a late one of an
    // earlier inquiry, or one drawn by another program's Device Inquiry) adds nothing,
    // and a handshake sends no more than it needs.
    const auto state = getConnectionState();
    if (state == ConnectionState::AppNotifySent || state == ConnectionState::Connected)
        return;

    // Accepting means AppNotify really leaves; without both ports, or while the
    // firmware updater holds the link, the reply is left unanswered.
    if (! isMidiInputOpen() || ! isMidiOutputOpen() || isMidiInputTakenOver())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring Identity Reply: the link is not free");
        return;
    }

    // Every copy on the port hears the replies that another copy's Resync or any
    // program's Device Inquiry draws: only the copy that holds the ports answers. A
    // waiting one tries the lock again on its own tick, not at each reply it hears.
    if (portPairHeldElsewhere || ! holdPortPairLock())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Ignoring Identity Reply: another copy holds the ports");
        return;
    }

    identityOfThisHandshake = { reply->deviceId, reply->mainVersion, reply->voiceMajor, reply->voiceMinor };
    setDeviceId (reply->deviceId, false);
    // State 2 first: in state 0 the send step would drop AppNotify.
    setConnectionState (ConnectionState::AppNotifySent);
    sendAppNotify();

    VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "Discovered VESK12 %d v%d.%d (voice %d.%d)", (int) getDeviceId(),
              reply->mainMajor(), reply->mainMinor(), (int) reply->voiceMajor, (int) reply->voiceMinor);
}

void Vesk12Synth::handleAppNotifyResponse (const juce::MidiMessage& message)
{
    const auto response = readAppNotifyResponse (message);
    if (! response.has_value())
        return;

    // It answers the oldest AppNotify still unanswered, whatever comes of it.
    auto& unanswered = appNotifysUnanswered;
    if (unanswered.earlier > 0)
    {
        --unanswered.earlier;
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse to an earlier AppNotify");
        // Taken as an earlier AppNotify's, it may as well be this handshake's, the earlier
        // answer lost on the way: this handshake asks once more. Each time one fewer
        // earlier AppNotify is counted, so the asking ends, and once the instrument has
        // answered them all, its next answer is this handshake's own.
        if (getConnectionState() == ConnectionState::AppNotifySent && unanswered.ofThisHandshake > 0
            && isMidiInputOpen() && isMidiOutputOpen())
            sendAppNotify();
        return;
    }
    if (unanswered.ofThisHandshake == 0)
    {
        // Another program's answer, or a second one to an AppNotify of ours.
        replyNobodyAskedFor ("an AppNotifyResponse");
        return;
    }

    --unanswered.ofThisHandshake;
    // Connected already: a later answer of this handshake (to an AppNotify asked once
    // more) says nothing newer than the one that connected it, and would set back a
    // program picked meanwhile.
    if (getConnectionState() == ConnectionState::Connected)
        return;

    // Connected means both ports are there; a response heard on a lone input says
    // nothing about a link.
    if (! isMidiInputOpen() || ! isMidiOutputOpen())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::handleAppNotifyResponse", "Ignoring AppNotifyResponse without both ports");
        return;
    }

    linkingUnit (*response);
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

void Vesk12Synth::linkingUnit (const AppNotifyResponseData& response)
{
    LinkedUnit unit { midiInput->getDeviceInfo().identifier, getMidiOutput()->getDeviceInfo().identifier, {},
                      response.deviceId, response.interfaceType };
    const bool known = identityOfThisHandshake.has_value();
    if (known)
        unit.identity = *identityOfThisHandshake;

    // Replies carry nothing that says which unit sent them: a request asked of the unit
    // before, answered by this one, would hand its caller this unit's program (and a
    // rename would write it back under the new name). Unless the handshake shows the
    // same unit, those requests fail now, and their replies, should they still come
    // through the same input, count for nothing.
    const bool sameUnit = known && linkedUnit.has_value() && *linkedUnit == unit;
    const bool sameInput = linkedUnit.has_value() && linkedUnit->input == unit.input;
    const bool unitBefore = linkedUnit.has_value();
    linkedUnit = unit;
    // Nothing asked of the unit before, or built on what it sent, reaches this one: not
    // what waits for the link now, nor a change whose read that unit answered and which
    // asks for its write only later.
    unitLinked (unitBefore && ! sameUnit);
    if (sameUnit)
        return;

    const auto asked = requestBook.anotherUnitLinked (sameInput);
    if (! asked.empty())
        VESK_LOG (LogDebug, "Vesk12Synth::linkingUnit", "%d requests of the unit linked before fail", (int) asked.size());
    for (const auto& request : asked)
        failRequestOfAnotherUnit (request);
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
