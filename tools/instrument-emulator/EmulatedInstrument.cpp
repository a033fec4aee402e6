/*
 * Joins an InstrumentEmulator to a device pair in InMemoryMidiPorts. Plugging in lists a new input
 * and output and puts a send listener on the output, so each message the application sends reaches
 * Core::hear on the sending thread. hear asks the emulator for replies and passes each one through
 * the filter. Replies and front-panel messages go through transmit, which either queues them on
 * the input through InMemoryMidiPorts::deliver or appends them to the held queue. The shared Core
 * keeps all mutable state under one mutex.
 */
#include "EmulatedInstrument.h"

#include <deque>
#include <mutex>
#include <utility>

struct EmulatedInstrument::Core
{
    // Only a weak reference to the ports is kept, because the ports' output record stores a
    // listener that owns this core; a strong reference here would make each keep the other alive.
    explicit Core (std::weak_ptr<InMemoryMidiPorts> p) : ports (std::move (p)) {}

    /** Hands the messages to the application, or holds them. A MIDI link never
        reorders: while anything is held, later replies wait behind it. Called under the lock. */
    void transmit (const InstrumentEmulator::Messages& messages)
    {
        // While unplugged, messages are lost rather than held.
        if (! pluggedIn)
            return;
        // Once anything is held, new messages queue behind it even with holdReplies off. For
        // example, with one held reply and holdReplies false, a front-panel change lands second in
        // held and leaves only on release.
        if (holdReplies || ! held.empty())
        {
            held.insert (held.end(), messages.begin(), messages.end());
            return;
        }
        deliver (messages);
    }

    void deliver (const InstrumentEmulator::Messages& messages)
    {
        // If the ports object has gone, the messages are dropped.
        if (auto p = ports.lock())
            for (const auto& message : messages)
                p->deliver (devices.input.identifier, message);
    }

    /** Called on the application's sending thread with each message it sends. */
    void hear (const juce::MidiMessage& message)
    {
        // The lock spans the emulator call, the filter and transmit, so the filter always runs
        // under it.
        const std::lock_guard<std::mutex> guard (lock);
        if (! pluggedIn)
            return;
        for (const auto& reply : emulator.receive (message))
        {
            // With no filter set, every reply is delivered.
            const auto fate = filter != nullptr ? filter (reply) : ReplyFate::Deliver;
            if (fate == ReplyFate::Drop)
                continue;
            // A Hold reply is queued directly, even when holdReplies is off; from then on transmit
            // holds every later reply until a release empties the queue.
            if (fate == ReplyFate::Hold)
                held.push_back (reply);
            else
                transmit ({ reply });
        }
    }

    /** Sends the first count held messages (all for a negative count). Called under the lock. */
    void release (int count)
    {
        // Taken from the front one by one: a juce::MidiMessage moved onto another leaks
        // the other's bytes, so the held ones are never shifted.
        InstrumentEmulator::Messages released;
        // A negative count or one above the queue size releases everything, and zero releases
        // nothing. For example, with 3 held and count 2, the first two leave and the third stays
        // at the front.
        while (! held.empty() && (count < 0 || (int) released.size() < count))
        {
            released.push_back (held.front());
            held.pop_front();
        }
        if (pluggedIn)
            deliver (released);
    }

    std::weak_ptr<InMemoryMidiPorts> ports;
    mutable std::mutex lock;
    InstrumentEmulator emulator;
    // These are the identifiers of the current pair; plugIn replaces them, and they stay stale
    // after unplug.
    InMemoryMidiPorts::DevicePair devices;
    // This is false before the first plugIn and after unplug; transmit, hear and release each
    // check it.
    bool pluggedIn = false;
    bool holdReplies = false;
    std::function<ReplyFate (const juce::MidiMessage&)> filter;
    std::deque<juce::MidiMessage> held;
};

// core is built from the ports member, which relies on ports being declared before core in the
// class.
EmulatedInstrument::EmulatedInstrument (std::shared_ptr<InMemoryMidiPorts> p, const juce::String& deviceName)
    : ports (std::move (p)), name (deviceName), core (std::make_shared<Core> (ports))
{
    // The instrument is plugged in at once, so a new instrument is listed straight away.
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
    core->filter = nullptr;
    core->held.clear();
    // Empties the record of what the application sent to the current output, so getReceived starts
    // empty; devices and plug state are kept.
    ports->clearSent (core->devices.output.identifier);
}

void EmulatedInstrument::frontPanelChange (int number, int value, bool onChannel16)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    // The panel's messages go through transmit, so they wait behind any held reply like any other
    // message.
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
    releaseHeldReplies (-1);
}

void EmulatedInstrument::releaseHeldReplies (int count)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->release (count);
}

void EmulatedInstrument::dropHeldReplies()
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->held.clear();
}

void EmulatedInstrument::setReplyFilter (std::function<ReplyFate (const juce::MidiMessage&)> filter)
{
    const std::lock_guard<std::mutex> guard (core->lock);
    core->filter = std::move (filter);
}

void EmulatedInstrument::fromAnotherProgram (const juce::MidiMessage& message)
{
    // getDevices releases the lock before the send, because sendMessageNow calls the listener,
    // which takes the same lock in hear. The message is recorded and heard as if the application
    // sent it. Nothing happens when the output is no longer listed or refuses to open.
    if (auto port = ports->openOutput (getDevices().output.identifier))
        port->sendMessageNow (message);
}

void EmulatedInstrument::unplug()
{
    InMemoryMidiPorts::DevicePair devices;
    {
        const std::lock_guard<std::mutex> guard (core->lock);
        if (! core->pluggedIn)
            return;
        core->pluggedIn = false;
        // Held replies are lost here, as with dropHeldReplies.
        core->held.clear();
            // The devices are copied under the lock and used only after it is released.
            devices = core->devices;
    }
    // The port may still be open on the application's side; nobody hears it any more.
    ports->setSendListener (devices.output.identifier, nullptr);
    // Removing the devices leaves any port already open usable, and leaves the output's sent
    // record in place.
    ports->removeInput (devices.input.identifier);
    ports->removeOutput (devices.output.identifier);
}

void EmulatedInstrument::plugIn()
{
    // Without this check, a second call would add a second device pair.
    if (isPluggedIn())
        return;

    // Each call gives new identifiers, since the counter only grows: on fresh ports the first pair
    // is in-memory-input-1 and in-memory-output-2, and after a replug 3 and 4.
    const auto devices = ports->addDevicePair (name);
    {
        const std::lock_guard<std::mutex> guard (core->lock);
        core->devices = devices;
        // pluggedIn is set before the listener is installed, so the first message heard is
        // answered.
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
    // After unplug this still reads the record under the old identifier, because removeOutput does
    // not touch outputRecords.
    return ports->getSent (getDevices().output.identifier);
}

void EmulatedInstrument::clearReceived()
{
    ports->clearSent (getDevices().output.identifier);
}
