// Ports by position and by name, remembered in the user defaults and reopened when the
// device watcher reports their devices again.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "Models/Logging.h"
#include "Models/PortPairLock.h"

#include <cstring>
#include <utility>

namespace
{
/** The identifier of the device at this position; an empty one (which opens nothing)
    for a position that does not exist, nothing for a negative index (close only). */
std::optional<juce::String> identifierAt (const juce::Array<juce::MidiDeviceInfo>& devices, int index)
{
    if (index < 0)
        return std::nullopt;
    return index < devices.size() ? devices.getReference (index).identifier : juce::String();
}

/** The identifier of the first device of this name, or nothing. */
std::optional<juce::String> identifierNamed (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    for (const auto& device : devices)
        if (device.name == name)
            return device.identifier;
    return std::nullopt;
}
} // namespace

void Vesk12Synth::setInputDevice (int index, bool save)
{
    changeInputDevice (identifierAt (ports->getAvailableInputs(), index), save);
}

void Vesk12Synth::setOutputDevice (int index, bool save)
{
    changeOutputDevice (identifierAt (ports->getAvailableOutputs(), index), save);
}

void Vesk12Synth::setInputDeviceByName (const juce::String& name, bool save)
{
    // Resolved in the list of this moment: the watcher's list may be seconds old, and a
    // position in it may name another device by now.
    changeInputDevice (identifierNamed (ports->getAvailableInputs(), name), save);
}

void Vesk12Synth::setOutputDeviceByName (const juce::String& name, bool save)
{
    changeOutputDevice (identifierNamed (ports->getAvailableOutputs(), name), save);
}

void Vesk12Synth::changeInputDevice (const std::optional<juce::String>& identifier, bool save)
{
    closeMidiInput();

    if (identifier.has_value() && ! openMidiInput (*identifier))
    {
        VESK_LOG (LogError, "Vesk12Synth::setInputDevice", "Midi Input device is nullptr");
        setConnectionState (ConnectionState::Disconnected);
        return;
    }

    // Through another input nothing asked before comes back. The same one opened again
    // still brings the answers to our AppNotifys that were on their way, as the request
    // book keeps the requests whose replies may come: counted no more, such an answer
    // would read as nobody's, or connect the new handshake in place of its own answer.
    if (isMidiInputOpen() && midiInput->getDeviceInfo().identifier != appNotifysUnanswered.input)
        appNotifysUnanswered = { 0, 0, 0, midiInput->getDeviceInfo().identifier };

    if (isMidiInputOpen() && save)
        userDefaults.set (MidiInputDeviceUserDefaultsKey, getInputDeviceName());

    startHandshake();
    sendActionMessage (SynthConnectedDevicesChangeMessageID);
}

void Vesk12Synth::changeOutputDevice (const std::optional<juce::String>& identifier, bool save)
{
    closeMidiOutput();

    if (identifier.has_value() && ! openMidiOutput (*identifier))
    {
        VESK_LOG (LogError, "Vesk12Synth::setOutputDevice", "Midi Output device is nullptr");
        setConnectionState (ConnectionState::Disconnected);
        return;
    }

    if (isMidiOutputOpen() && save)
        userDefaults.set (MidiOutputDeviceUserDefaultsKey, getOutputDeviceName());

    startHandshake();
    sendActionMessage (SynthConnectedDevicesChangeMessageID);
}

void Vesk12Synth::midiInputDevicesChanged (juce::StringArray added, juce::StringArray removed)
{
    if (removed.contains (getInputDeviceName()))
        setInputDevice (-1, false);

    if (isMidiInputOpen())
        return;

    // Only a missing port is reopened, and only under its saved name.
    const auto saved = userDefaults.get (MidiInputDeviceUserDefaultsKey);
    if (saved.isNotEmpty() && added.contains (saved))
    {
        VESK_LOG (LogError, "Vesk12Synth::midiInputDevicesChanged", "Attempting to reconnect input to %s", saved.toRawUTF8());
        setInputDeviceByName (saved, true);
    }
}

void Vesk12Synth::midiOutputDevicesChanged (juce::StringArray added, juce::StringArray removed)
{
    if (removed.contains (getOutputDeviceName()))
        setOutputDevice (-1, false);

    if (isMidiOutputOpen())
        return;

    const auto saved = userDefaults.get (MidiOutputDeviceUserDefaultsKey);
    if (saved.isNotEmpty() && added.contains (saved))
    {
        VESK_LOG (LogError, "Vesk12Synth::midiOutputDevicesChanged", "Attempting to reconnect output to %s", saved.toRawUTF8());
        setOutputDeviceByName (saved, true);
    }
}

//==============================================================================
// One copy of the application links a port pair at a time: replies carry nothing that
// says whose they are, so two linked copies would take each other's for their own.

namespace
{
// How often a copy whose ports another one holds tries them again, in ticks.
constexpr int kPortPairRetryTicks = 15;
} // namespace

bool Vesk12Synth::holdPortPairLock()
{
    // A lock whose file another copy replaced (one that could not see it) is no longer ours.
    if (portPairLock != nullptr && portPairLock->isStillHeld())
        return true;
    portPairLock.reset();

    const auto input = midiInput->getDeviceInfo().identifier;
    const auto output = getMidiOutput()->getDeviceInfo().identifier;
    auto lock = std::make_unique<PortPairLock> (userDefaults.getFile().getParentDirectory(), ports->getDeviceScope(),
                                                input, output);

    switch (lock->getState())
    {
        case PortPairLock::State::taken:
            portPairLock = std::move (lock);
            break;

        case PortPairLock::State::unavailable:
            // Better linked without the guard than not at all.
            if (! std::exchange (portPairLockFailureTold, true))
                VESK_LOG (LogError, "Vesk12Synth::holdPortPairLock", "Cannot lock the ports against other copies (%s): linking without",
                          std::strerror (lock->getFailure()));
            break;

        case PortPairLock::State::heldElsewhere:
            ticksUntilPortPairRetry = kPortPairRetryTicks;
            setConnectionState (ConnectionState::Disconnected);
            if (! std::exchange (portPairHeldElsewhere, true))
            {
                VESK_LOG (LogDebug, "Vesk12Synth::holdPortPairLock", "Another copy is linked through these ports");
                sendActionMessage (Vesk12SynthConnectionStateChange);
            }
            return false;
    }

    if (std::exchange (portPairHeldElsewhere, false))
        sendActionMessage (Vesk12SynthConnectionStateChange);
    return true;
}

void Vesk12Synth::releasePortPairLock()
{
    portPairLock.reset();
    if (std::exchange (portPairHeldElsewhere, false))
        sendActionMessage (Vesk12SynthConnectionStateChange);
}
