/*
 * Keeps in-memory MIDI device lists, open ports and their traffic in one shared State, guarded by
 * four locks. devicesLock covers the device lists and the per-output records, portsLock the open
 * inputs and their callbacks, eventsLock the port event log, and queueLock the delivery queue.
 * Opening a port copies the device info under devicesLock and builds a port that holds a
 * shared_ptr to State, so ports keep working after their device is removed. Outputs record each
 * message and call the listener on the sender's thread. Messages for inputs go through deliver
 * into a queue that one DeliveryThread drains in order, handing each message to every started port
 * with that identifier under portsLock.
 */
#include "InMemoryMidiPorts.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace
{
// The delivery thread ends as soon as it sees the exit flag after the message it is handing
// over; on a loaded machine that may take long, and killing it would abort the process.
constexpr int kWaitUntilDeliveryEnds = -1;
}

// Declared ahead so that State can hold pointers to it before its definition.
class InMemoryInputPort;

struct InMemoryMidiPorts::State
{
    struct Device
    {
        juce::MidiDeviceInfo info;
        // A refusing device makes openInput and openOutput return null while it stays listed.
        bool refuses = false;
    };

    // Keyed by output identifier and created on first use through operator[]. Nothing here erases
    // a record, so sent messages and the listener survive removeOutput.
    struct OutputRecord
    {
        std::vector<juce::MidiMessage> sent;
        InMemoryMidiPorts::SendListener listener;
        // Counts the live InMemoryOutputPort objects for the identifier; isOutputOpen reports a
        // count above zero.
        int openCount = 0;
    };

    // Device lists and output records.
    mutable std::mutex devicesLock;
    std::vector<Device> inputs, outputs;
    std::map<juce::String, OutputRecord> outputRecords;
    // Inputs and outputs share this counter, so each number is used once.
    int nextIdentifier = 1;

    // Open input ports and every callback into them. Recursive so that a callback
    // may stop its own port.
    mutable std::recursive_mutex portsLock;
    // These are raw pointers: each port adds itself in its constructor and removes itself in its
    // destructor, both under portsLock, so a listed pointer is alive while that lock is held.
    std::vector<InMemoryInputPort*> openInputs;

    // Opening, starting, stopping and closing of ports, in order.
    mutable std::mutex eventsLock;
    // Each entry is an event name, a blank and the identifier, for example "input opened
    // in-memory-input-1".
    std::vector<juce::String> portEvents;

    void record (const char* event, const juce::MidiDeviceInfo& device)
    {
        // Input ports call this while holding portsLock, so eventsLock is taken inside it.
        std::lock_guard<std::mutex> guard (eventsLock);
        portEvents.push_back (juce::String (event) + " " + device.identifier);
    }

    // Messages waiting for the delivery thread.
    mutable std::mutex queueLock;
    mutable std::condition_variable queueChanged;
    std::deque<std::pair<juce::String, juce::MidiMessage>> queue;
    // True while the delivery thread hands a message over outside queueLock, so waitUntilDelivered
    // does not report completion between the pop and the hand-over.
    bool delivering = false;

    // Linear search; the caller must hold devicesLock.
    const Device* findInput (const juce::String& id) const
    {
        auto it = std::find_if (inputs.begin(), inputs.end(), [&] (auto& d) { return d.info.identifier == id; });
        return it != inputs.end() ? &*it : nullptr;
    }

    const Device* findOutput (const juce::String& id) const
    {
        auto it = std::find_if (outputs.begin(), outputs.end(), [&] (auto& d) { return d.info.identifier == id; });
        return it != outputs.end() ? &*it : nullptr;
    }

    void deliverToStartedPorts (const juce::String& id, const juce::MidiMessage& message);
};

/** An open in-memory input. Any thread. */
class InMemoryInputPort : public MidiInputPort
{
public:
    // A new port starts stopped: it is listed but receives nothing until start is called.
    InMemoryInputPort (std::shared_ptr<InMemoryMidiPorts::State> s, juce::MidiDeviceInfo i,
                       juce::MidiInputCallback& cb)
        : state (std::move (s)), info (std::move (i)), callback (cb)
    {
        std::lock_guard<std::recursive_mutex> guard (state->portsLock);
        state->openInputs.push_back (this);
        state->record ("input opened", info);
    }

    // Taking portsLock waits for a callback running on another thread to return before the port is
    // unlisted. The recursive lock lets this also run from inside a callback on the delivery
    // thread.
    ~InMemoryInputPort() override
    {
        std::lock_guard<std::recursive_mutex> guard (state->portsLock);
        if (started)
            state->record ("input stopped", info); // a port destroyed while started stops first
        started = false;
        auto& open = state->openInputs;
        open.erase (std::remove (open.begin(), open.end(), this), open.end());
        state->record ("input closed", info);
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return info; }

    void start() override
    {
        std::lock_guard<std::recursive_mutex> guard (state->portsLock);
        started = true;
        state->record ("input started", info);
    }

    void stop() override
    {
        // Taking the lock waits for a callback in progress to return.
        std::lock_guard<std::recursive_mutex> guard (state->portsLock);
        // Stopping a stopped port logs nothing, while start logs every call, even a repeated one.
        if (started)
            state->record ("input stopped", info);
        started = false;
    }

    // Not locked itself; the callers in this file read it under portsLock.
    bool isStarted() const { return started; }

    void handOver (const juce::MidiMessage& message)
    {
        // The source argument is null because no juce::MidiInput stands behind an in-memory port.
        callback.handleIncomingMidiMessage (nullptr, message);
    }

private:
    std::shared_ptr<InMemoryMidiPorts::State> state;
    juce::MidiDeviceInfo info;
    juce::MidiInputCallback& callback;
    bool started = false; // guarded by portsLock
};

void InMemoryMidiPorts::State::deliverToStartedPorts (const juce::String& id, const juce::MidiMessage& message)
{
    std::lock_guard<std::recursive_mutex> guard (portsLock);
    // The loop walks a copy because a callback, running under the same recursive lock, may open or
    // close ports and change openInputs.
    const auto snapshot = openInputs;
    for (auto* port : snapshot)
    {
        // A callback may have closed a port of the snapshot.
        if (std::find (openInputs.begin(), openInputs.end(), port) == openInputs.end())
            continue;
        // Only started ports of the message's input receive it; if none is started, the message is
        // gone rather than kept.
        if (port->isStarted() && port->getDeviceInfo().identifier == id)
            port->handOver (message);
    }
}

/** An open in-memory output: records and reports each message. Any thread. */
class InMemoryOutputPort : public MidiOutputPort
{
public:
    InMemoryOutputPort (std::shared_ptr<InMemoryMidiPorts::State> s, juce::MidiDeviceInfo i)
        : state (std::move (s)), info (std::move (i))
    {
        {
            std::lock_guard<std::mutex> guard (state->devicesLock);
            // operator[] creates the record on the first open.
            ++state->outputRecords[info.identifier].openCount;
        }
        state->record ("output opened", info);
    }

    ~InMemoryOutputPort() override
    {
        {
            std::lock_guard<std::mutex> guard (state->devicesLock);
            --state->outputRecords[info.identifier].openCount;
        }
        state->record ("output closed", info);
    }

    juce::MidiDeviceInfo getDeviceInfo() const override { return info; }

    // The message is recorded even without a listener.
    void sendMessageNow (const juce::MidiMessage& message) override
    {
        InMemoryMidiPorts::SendListener listener;
        {
            std::lock_guard<std::mutex> guard (state->devicesLock);
            auto& record = state->outputRecords[info.identifier];
            record.sent.push_back (message);
            // The listener is copied under devicesLock and called after the lock is released, so
            // it may call back into these ports. The copy also keeps the listener's captures alive
            // during the call.
            listener = record.listener;
        }
        if (listener)
            listener (message);
    }

private:
    std::shared_ptr<InMemoryMidiPorts::State> state;
    juce::MidiDeviceInfo info;
};

/** Hands queued messages to the started input ports, one at a time, in order. */
class InMemoryMidiPorts::DeliveryThread : public juce::Thread
{
public:
    explicit DeliveryThread (std::shared_ptr<State> s) : juce::Thread ("InMemoryMidiInput"), state (std::move (s)) {}

    void run() override
    {
        for (;;)
        {
            std::pair<juce::String, juce::MidiMessage> item;
            {
                std::unique_lock<std::mutex> lock (state->queueLock);
                // The thread wakes on a new message or an exit request; the predicate also covers
                // spurious wakeups and a notify sent before the wait began.
                state->queueChanged.wait (lock, [this] { return threadShouldExit() || ! state->queue.empty(); });
                // Exit wins over pending messages, so anything still queued is left undelivered.
                if (threadShouldExit())
                    return;
                item = std::move (state->queue.front());
                state->queue.pop_front();
                // This is set under the same lock as the pop, so a waiter never sees an empty
                // queue with delivering false while a message is in hand.
                state->delivering = true;
            }

            // Runs outside queueLock, so callbacks and other threads can call deliver meanwhile
            // without blocking.
            state->deliverToStartedPorts (item.first, item.second);

            {
                std::lock_guard<std::mutex> lock (state->queueLock);
                state->delivering = false;
            }
            // Wakes waitUntilDelivered as well as this loop.
            state->queueChanged.notify_all();
        }
    }

    void wake()
    {
        {
            // The empty scope takes and releases queueLock, so the thread is either before its
            // predicate check, where it sees the exit flag, or already waiting, where the notify
            // reaches it.
            std::lock_guard<std::mutex> lock (state->queueLock);
        }
        state->queueChanged.notify_all();
    }

private:
    std::shared_ptr<State> state;
};

InMemoryMidiPorts::InMemoryMidiPorts()
    : state (std::make_shared<State>()),
      deliveryThread (std::make_unique<DeliveryThread> (state))
{
    deliveryThread->startThread();
}

InMemoryMidiPorts::~InMemoryMidiPorts()
{
    // The flag is set before wake so the woken thread's predicate sees it; stopThread then waits
    // without a time limit.
    deliveryThread->signalThreadShouldExit();
    deliveryThread->wake();
    deliveryThread->stopThread (kWaitUntilDeliveryEnds);
}

juce::MidiDeviceInfo InMemoryMidiPorts::addInput (const juce::String& name)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    // On a fresh object, addInput followed by addOutput gives in-memory-input-1 and
    // in-memory-output-2.
    juce::MidiDeviceInfo info (name, "in-memory-input-" + juce::String (state->nextIdentifier++));
    state->inputs.push_back ({ info, false });
    return info;
}

juce::MidiDeviceInfo InMemoryMidiPorts::addOutput (const juce::String& name)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    juce::MidiDeviceInfo info (name, "in-memory-output-" + juce::String (state->nextIdentifier++));
    state->outputs.push_back ({ info, false });
    return info;
}

InMemoryMidiPorts::DevicePair InMemoryMidiPorts::addDevicePair (const juce::String& name)
{
    auto input = addInput (name);
    auto output = addOutput (name);
    return { input, output };
}

void InMemoryMidiPorts::removeInput (const juce::String& identifier)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    auto& list = state->inputs;
    // Removes every entry with the identifier; an unknown identifier does nothing. Open ports and
    // output records are left as they are.
    list.erase (std::remove_if (list.begin(), list.end(), [&] (auto& d) { return d.info.identifier == identifier; }),
                list.end());
}

void InMemoryMidiPorts::removeOutput (const juce::String& identifier)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    auto& list = state->outputs;
    list.erase (std::remove_if (list.begin(), list.end(), [&] (auto& d) { return d.info.identifier == identifier; }),
                list.end());
}

void InMemoryMidiPorts::setRefusesToOpen (const juce::String& identifier, bool refuses)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    // Sets the flag wherever the identifier appears, in either list; ports already open stay open.
    for (auto* list : { &state->inputs, &state->outputs })
        for (auto& device : *list)
            if (device.info.identifier == identifier)
                device.refuses = refuses;
}

std::vector<juce::String> InMemoryMidiPorts::getPortEvents() const
{
    std::lock_guard<std::mutex> guard (state->eventsLock);
    return state->portEvents;
}

bool InMemoryMidiPorts::isInputOpen (const juce::String& identifier) const
{
    std::lock_guard<std::recursive_mutex> guard (state->portsLock);
    // True if any open port has the identifier, whether started or not.
    return std::any_of (state->openInputs.begin(), state->openInputs.end(),
                        [&] (auto* p) { return p->getDeviceInfo().identifier == identifier; });
}

bool InMemoryMidiPorts::isInputStarted (const juce::String& identifier) const
{
    std::lock_guard<std::recursive_mutex> guard (state->portsLock);
    return std::any_of (state->openInputs.begin(), state->openInputs.end(),
                        [&] (auto* p) { return p->isStarted() && p->getDeviceInfo().identifier == identifier; });
}

bool InMemoryMidiPorts::isOutputOpen (const juce::String& identifier) const
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    auto it = state->outputRecords.find (identifier);
    // An identifier that was never opened has no record and reads as closed.
    return it != state->outputRecords.end() && it->second.openCount > 0;
}

void InMemoryMidiPorts::deliver (const juce::String& inputIdentifier, const juce::MidiMessage& message)
{
    {
        std::lock_guard<std::mutex> lock (state->queueLock);
        // Queued even when no port is started; whether anyone receives it is decided at hand-over
        // time.
        state->queue.emplace_back (inputIdentifier, message);
    }
    state->queueChanged.notify_all();
}

bool InMemoryMidiPorts::waitUntilDelivered (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (state->queueLock);
    // Returns false on timeout. It waits for messages that callbacks queue during a hand-over too,
    // since they enter the queue before delivering is cleared.
    return state->queueChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs),
                                         [this] { return state->queue.empty() && ! state->delivering; });
}

std::vector<juce::MidiMessage> InMemoryMidiPorts::getSent (const juce::String& outputIdentifier) const
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    auto it = state->outputRecords.find (outputIdentifier);
    // Returns a copy; an unknown identifier gives an empty list without creating a record.
    return it != state->outputRecords.end() ? it->second.sent : std::vector<juce::MidiMessage>();
}

void InMemoryMidiPorts::clearSent (const juce::String& outputIdentifier)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    // operator[] creates an empty record for an unknown identifier.
    state->outputRecords[outputIdentifier].sent.clear();
}

void InMemoryMidiPorts::setSendListener (const juce::String& outputIdentifier, SendListener listener)
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    // Replaces any previous listener; with a null one, messages are still recorded but reported to
    // no one.
    state->outputRecords[outputIdentifier].listener = std::move (listener);
}

juce::Array<juce::MidiDeviceInfo> InMemoryMidiPorts::getAvailableInputs()
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    juce::Array<juce::MidiDeviceInfo> result;
    // Refusing devices are listed too.
    for (auto& device : state->inputs)
        result.add (device.info);
    return result;
}

juce::Array<juce::MidiDeviceInfo> InMemoryMidiPorts::getAvailableOutputs()
{
    std::lock_guard<std::mutex> guard (state->devicesLock);
    juce::Array<juce::MidiDeviceInfo> result;
    for (auto& device : state->outputs)
        result.add (device.info);
    return result;
}

std::unique_ptr<MidiInputPort> InMemoryMidiPorts::openInput (const juce::String& identifier,
                                                             juce::MidiInputCallback& callback)
{
    juce::MidiDeviceInfo info;
    {
        std::lock_guard<std::mutex> guard (state->devicesLock);
        auto* device = state->findInput (identifier);
        // For a missing or refusing device this returns null and logs no event.
        if (device == nullptr || device->refuses)
            return nullptr;
        info = device->info;
    }
    // The port is built after devicesLock is released; its constructor takes portsLock and
    // eventsLock.
    return std::make_unique<InMemoryInputPort> (state, info, callback);
}

std::unique_ptr<MidiOutputPort> InMemoryMidiPorts::openOutput (const juce::String& identifier)
{
    juce::MidiDeviceInfo info;
    {
        std::lock_guard<std::mutex> guard (state->devicesLock);
        auto* device = state->findOutput (identifier);
        if (device == nullptr || device->refuses)
            return nullptr;
        info = device->info;
    }
    // Built outside devicesLock, which the port's constructor takes itself to count the open port.
    return std::make_unique<InMemoryOutputPort> (state, info);
}
