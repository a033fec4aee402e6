// Ports by position and by name, remembered in the user defaults and reopened when the
// device watcher reports their devices again.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "Models/Logging.h"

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
    // Nothing asked before comes back through another input.
    appNotifysUnanswered = {};

    if (identifier.has_value() && ! openMidiInput (*identifier))
    {
        VESK_LOG (LogError, "Vesk12Synth::setInputDevice", "Midi Input device is nullptr");
        setConnectionState (ConnectionState::Disconnected);
        return;
    }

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
