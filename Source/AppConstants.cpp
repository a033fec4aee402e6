/*
 * Defines the user-defaults keys, the message identifiers and the version text declared in
 * AppConstants.h. Each key and identifier holds its own variable name as its text.
 */
#include "AppConstants.h"

// One translation unit, so the declaration order below is the construction order.
const juce::String MidiInputDeviceUserDefaultsKey { "MidiInputDeviceUserDefaultsKey" };
const juce::String MidiOutputDeviceUserDefaultsKey { "MidiOutputDeviceUserDefaultsKey" };

// Each identifier's text is its variable's name, and no two names here are alike, so a message is
// recognised by a plain string comparison with the right constant.
const juce::String Vesk12SynthEditBufferPresetNameChanged { "Vesk12SynthEditBufferPresetNameChanged" };
const juce::String Vesk12SynthProgramIndexChanged { "Vesk12SynthProgramIndexChanged" };
const juce::String Vesk12SynthConnectionStateChange { "Vesk12SynthConnectionStateChange" };
const juce::String Vesk12SynthVersionStringDataChange { "Vesk12SynthVersionStringDataChange" };
const juce::String SynthConnectedDevicesChangeMessageID { "SynthConnectedDevicesChangeMessageID" };
const juce::String ConnectedHardwareChangedMessageID { "ConnectedHardwareChangedMessageID" };
const juce::String ConnectionDataUnreadMessageID { "ConnectionDataUnreadMessageID" };
const juce::String RepliesNobodyAskedForMessageID { "RepliesNobodyAskedForMessageID" };
const juce::String PresetCategoryStringsChangedMessageID { "PresetCategoryStringsChangedMessageID" };
const juce::String FavouritedPresetsChangedMessageID { "FavouritedPresetsChangedMessageID" };

// Unlike the entries above, this text is not the variable's name but the version the application
// reports.
const juce::String ApplicationVersionText { "1.0.7" };
