#pragma once

#include <juce_core/juce_core.h>

// Keys of the user-defaults store and the identifiers of the synth model's action
// messages. They are built during static initialisation, before main runs, in the
// order they are declared here, so any start-up code may use them.

extern const juce::String MidiInputDeviceUserDefaultsKey;
extern const juce::String MidiOutputDeviceUserDefaultsKey;

extern const juce::String Vesk12SynthEditBufferPresetNameChanged;
extern const juce::String Vesk12SynthProgramIndexChanged;
extern const juce::String Vesk12SynthConnectionStateChange;
extern const juce::String Vesk12SynthVersionStringDataChange;
extern const juce::String SynthConnectedDevicesChangeMessageID;
extern const juce::String ConnectedHardwareChangedMessageID;
extern const juce::String PresetCategoryStringsChangedMessageID;
extern const juce::String FavouritedPresetsChangedMessageID;
// Some setting of the connected instrument was asked for several times and never arrived.
extern const juce::String ConnectionDataUnreadMessageID;
// A reply arrived that no request of ours waits for: another program may be using the
// instrument. Sent once per connection.
extern const juce::String RepliesNobodyAskedForMessageID;

/** The application's version as it reports it, "1.0.7". */
extern const juce::String ApplicationVersionText;
