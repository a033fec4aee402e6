#include "ConnectedMidiDeviceWatcher.h"

#include "LinkTimings.h"

namespace
{
// A scan always ends: it lists the devices and posts their names. Stopping it waits for
// that however long a loaded machine takes; a thread killed mid-call would leave the port
// provider's locks held and abort the application on its way out.
constexpr int kWaitUntilTheScanEnds = -1;

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add (device.name);
    return names;
}

/** The names of `names` that `other` lacks, in the order of `names`. */
juce::StringArray missingFrom (const juce::StringArray& names, const juce::StringArray& other)
{
    juce::StringArray result;
    for (const auto& name : names)
        if (! other.contains (name)) // exact, case-sensitive
            result.add (name);
    return result;
}
} // namespace

void ConnectedMidiDeviceWatcher::Listener::midiInputDevicesChanged (juce::StringArray, juce::StringArray) {}
void ConnectedMidiDeviceWatcher::Listener::midiOutputDevicesChanged (juce::StringArray, juce::StringArray) {}

//==============================================================================
/** Lists the devices on its own thread and posts the names to the message thread. */
class ConnectedMidiDeviceWatcher::DeviceCheckThread : public juce::Thread
{
public:
    DeviceCheckThread (std::shared_ptr<MidiPortProvider> provider, std::weak_ptr<Pimpl> owner)
        : juce::Thread ("DeviceCheckThread"), ports (std::move (provider)), pimpl (std::move (owner))
    {
    }

    ~DeviceCheckThread() override { stopThread (kWaitUntilTheScanEnds); }

    void run() override;

private:
    std::shared_ptr<MidiPortProvider> ports;
    std::weak_ptr<Pimpl> pimpl;
};

/** The timer that starts the scans; lives exactly as long as its watcher. Message thread. */
class ConnectedMidiDeviceWatcher::Pimpl : private juce::Timer
{
public:
    explicit Pimpl (ConnectedMidiDeviceWatcher& w) : watcher (w) {}

    ~Pimpl() override
    {
        stopTimer();
        thread.reset(); // waits for a scan in progress
    }

    void start (std::shared_ptr<MidiPortProvider> ports, std::weak_ptr<Pimpl> self)
    {
        thread = std::make_unique<DeviceCheckThread> (std::move (ports), std::move (self));
        startTimer (juce::jmax (1, LinkTimings::deviceScanIntervalMs()));
    }

    void scanNow() { thread->startThread(); } // a start while it runs does nothing

    ConnectedMidiDeviceWatcher& watcher;

private:
    void timerCallback() override { scanNow(); }

    std::unique_ptr<DeviceCheckThread> thread;
};

void ConnectedMidiDeviceWatcher::DeviceCheckThread::run()
{
    auto inputs = namesOf (ports->getAvailableInputs());
    auto outputs = namesOf (ports->getAvailableOutputs());

    // The watcher may be gone by the time the message thread gets to it. Inputs first:
    // at start-up the input opens before the output, so the handshake starts once.
    juce::MessageManager::callAsync ([owner = pimpl, inputs = std::move (inputs), outputs = std::move (outputs)] {
        if (auto alive = owner.lock())
        {
            alive->watcher.updateInputDevices (inputs);
            alive->watcher.updateOutputDevices (outputs);
        }
    });
}

//==============================================================================
ConnectedMidiDeviceWatcher::ConnectedMidiDeviceWatcher (std::shared_ptr<MidiPortProvider> portProvider)
    : pimpl (std::make_shared<Pimpl> (*this))
{
    pimpl->start (std::move (portProvider), pimpl);
}

ConnectedMidiDeviceWatcher::~ConnectedMidiDeviceWatcher() = default;

void ConnectedMidiDeviceWatcher::addListener (Listener* listener, bool notify)
{
    listeners.addIfNotAlreadyThere (listener);

    if (notify)
    {
        const auto inputs = inputDevices;
        const auto outputs = outputDevices;
        callListeners ([&] (Listener& l) { l.midiInputDevicesChanged (inputs, {}); });
        callListeners ([&] (Listener& l) { l.midiOutputDevicesChanged (outputs, {}); });
    }
}

void ConnectedMidiDeviceWatcher::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

void ConnectedMidiDeviceWatcher::updateInputDevices (const juce::StringArray& fresh)
{
    if (fresh == inputDevices)
        return;

    const auto added = missingFrom (fresh, inputDevices);
    const auto removed = missingFrom (inputDevices, fresh);
    inputDevices = fresh;
    callListeners ([&] (Listener& l) { l.midiInputDevicesChanged (added, removed); });
}

void ConnectedMidiDeviceWatcher::updateOutputDevices (const juce::StringArray& fresh)
{
    if (fresh == outputDevices)
        return;

    const auto added = missingFrom (fresh, outputDevices);
    const auto removed = missingFrom (outputDevices, fresh);
    outputDevices = fresh;
    callListeners ([&] (Listener& l) { l.midiOutputDevicesChanged (added, removed); });
}

void ConnectedMidiDeviceWatcher::scanNow()
{
    pimpl->scanNow();
}

template <typename Callback>
void ConnectedMidiDeviceWatcher::callListeners (Callback&& callback)
{
    // In order of adding; a listener removed by an earlier one's call is skipped.
    const auto snapshot = listeners;
    for (auto* listener : snapshot)
        if (listeners.contains (listener))
            callback (*listener);
}
