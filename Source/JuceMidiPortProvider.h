#pragma once

#include "MidiPortProvider.h"

/** The operating system's MIDI devices through juce::MidiInput and juce::MidiOutput.
    Thread rules are those of MidiPortProvider. */
class JuceMidiPortProvider : public MidiPortProvider
{
public:
    JuceMidiPortProvider() = default;
    ~JuceMidiPortProvider() override = default;

    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override;
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override;

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPortProvider)
};
