#include "EmulatedInstrument.h"

#include <mutex>
#include <utility>

struct EmulatedInstrument::Core
{
    explicit Core (std::weak_ptr<InMemoryMidiPorts> p) : ports (std::move (p)) {}

    /** Hands the messages to the application, or holds them. Called under the lock. */
    void transmit (const InstrumentEmulator::Messages& messages)
    {
        if (! pluggedIn)
            return;
        if (holdReplies)
        {
            held.insert (held.end(), messages.begin(), messages.end());
            return;
        }
        if (auto p = ports.lock())
            for (const auto& message : messages)
                p->deliver (devices.input.identifier, message);
    }

    /** Called on the application's sending thread with each message it sends. */
    void hear (const juce::MidiMessage& message)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (pluggedIn)
            transmit (emulator.receive (message));
    }

    std::weak_ptr<InMemoryMidiPorts> ports;
    mutable std::mutex lock;
    InstrumentEmulator emulator;
    InMemoryMidiPorts::DevicePair devices;
    bool pluggedIn = false;
    bool holdReplies = false;
    InstrumentEmulator::Messages held;
};

EmulatedInstrument::EmulatedInstrument (std::shared_ptr<InMemoryMidiPorts> p, const juce::String& deviceName)
    : ports (std::move (p)), name (deviceName), core (std::make_shared<Core> (ports))
{
    plugIn();
}

EmulatedInstrument::~EmulatedInstrument()
{
    unplug();
}

InMemoryMidiPorts::DevicePair EmulatedInstrument::getDevices() const
{
    const std::lock_guard<std::mutex> guard (core->lock);
    return core->devices;
}

void EmulatedInstrument::withEmulator (const std::function<void (InstrumentEmulator&)>& function)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    function (core->emulator);
}

void EmulatedInstrument::reset()
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->emulator.reset();
    core->holdReplies = false;
    core->held.clear();
    ports->clearSent (core->devices.output.identifier);
}

void EmulatedInstrument::frontPanelChange (int number, int value, bool onChannel16)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->transmit (core->emulator.frontPanelChange (number, value, onChannel16));
}

void EmulatedInstrument::frontPanelSelectProgram (int bank, int programNumber)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->transmit (core->emulator.frontPanelSelectProgram (bank, programNumber));
}

void EmulatedInstrument::sendToApplication (const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->transmit ({ message });
}

void EmulatedInstrument::setHoldReplies (bool shouldHold)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->holdReplies = shouldHold;
}

int EmulatedInstrument::getNumHeldReplies() const
{
    const std::lock_guard<std::mutex> guard (core->lock);
    return (int) core->held.size();
}

void EmulatedInstrument::releaseHeldReplies()
{
    const std::lock_guard<std::mutex> guard (core->lock);
    InstrumentEmulator::Messages released;
    released.swap (core->held);
    const bool wasHolding = std::exchange (core->holdReplies, false);
    core->transmit (released);
    core->holdReplies = wasHolding;
}

void EmulatedInstrument::unplug()
{
    InMemoryMidiPorts::DevicePair devices;
    {
        const std::lock_guard<std::mutex> guard (core->lock);
        if (! core->pluggedIn)
            return;
        core->pluggedIn = false;
        core->held.clear();
        devices = core->devices;
    }
    // The port may still be open on the application's side; nobody hears it any more.
    ports->setSendListener (devices.output.identifier, nullptr);
    ports->removeInput (devices.input.identifier);
    ports->removeOutput (devices.output.identifier);
}

void EmulatedInstrument::plugIn()
{
    if (isPluggedIn())
        return;

    const auto devices = ports->addDevicePair (name);
    {
        const std::lock_guard<std::mutex> guard (core->lock);
        core->devices = devices;
        core->pluggedIn = true;
    }
    // The listener keeps the core alive while a send is in progress on another thread.
    ports->setSendListener (devices.output.identifier, [c = core] (const juce::MidiMessage& m) { c->hear (m); });
}

bool EmulatedInstrument::isPluggedIn() const
{
    const std::lock_guard<std::mutex> guard (core->lock);
    return core->pluggedIn;
}

std::vector<juce::MidiMessage> EmulatedInstrument::getReceived() const
{
    return ports->getSent (getDevices().output.identifier);
}

void EmulatedInstrument::clearReceived()
{
    ports->clearSent (getDevices().output.identifier);
}
