// The operating system's ports behind the seam. This machine has no MIDI hardware (and
// perhaps no sequencer at all): listing must still work and unknown devices must fail
// cleanly, so the application starts the same with or without MIDI.
#include "JuceMidiPortProvider.h"

#include <gtest/gtest.h>

namespace
{
class NullCallback : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};
} // namespace

TEST (JuceMidiPortProvider, ListsDevicesAndRefusesUnknownIdentifiers)
{
    JuceMidiPortProvider provider;
    const auto inputs = provider.getAvailableInputs();
    const auto outputs = provider.getAvailableOutputs();
    for (auto& device : inputs)
        EXPECT_FALSE (device.identifier.isEmpty());
    for (auto& device : outputs)
        EXPECT_FALSE (device.identifier.isEmpty());

    NullCallback callback;
    EXPECT_EQ (provider.openInput ("no such device", callback), nullptr);
    EXPECT_EQ (provider.openOutput ("no such device"), nullptr);
}
