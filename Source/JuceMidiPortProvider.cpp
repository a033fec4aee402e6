/*
 * Wraps JUCE's MIDI input and output devices in the program's port interfaces: the provider lists
 * devices, opens one by identifier and hands back an owning port, or nullptr when JUCE cannot open
 * it. Each port owns its JUCE device through a unique_ptr, so destroying the port closes the
 * device after the port's destructor has stopped it.
 */
#include "JuceMidiPortProvider.h"

namespace
{
/** A juce::MidiInput behind the port interface. Any thread. */
class JuceMidiInputPort : public MidiInputPort
{
public:
    explicit JuceMidiInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}

    // Stops delivery to the callback before the unique_ptr member releases the device.
    ~JuceMidiInputPort() override { input->stop(); }

    juce::MidiDeviceInfo getDeviceInfo() const override { return input->getDeviceInfo(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

/** A juce::MidiOutput behind the port interface. Any thread, serialised by the caller. */
class JuceMidiOutputPort : public MidiOutputPort
{
public:
    explicit JuceMidiOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out))
    {
        // Started here so that the send thread exists for the port's whole life, matched by the
        // stop in the destructor.
        output->startBackgroundThread();
    }

    ~JuceMidiOutputPort() override
    {
        // Stop JUCE's send thread (it waits up to 5000 ms) before the device is
        // closed underneath it.
        output->stopBackgroundThread();
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return output->getDeviceInfo(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiPortProvider::getAvailableInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiPortProvider::getAvailableOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputPort> JuceMidiPortProvider::openInput (const juce::String& identifier,
                                                                juce::MidiInputCallback& callback)
{
    // The callback is handed to the device by address, so it has to outlive the returned port.
    auto input = juce::MidiInput::openDevice (identifier, &callback);
    if (input == nullptr)
        return nullptr;
    return std::make_unique<JuceMidiInputPort> (std::move (input));
}

std::unique_ptr<MidiOutputPort> JuceMidiPortProvider::openOutput (const juce::String& identifier)
{
    // As with inputs, a device that cannot be opened yields a null port rather than an empty
    // wrapper.
    auto output = juce::MidiOutput::openDevice (identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceMidiOutputPort> (std::move (output));
}
