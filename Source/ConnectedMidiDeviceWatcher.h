#pragma once

#include "MidiPortProvider.h"

#include <juce_events/juce_events.h>

#include <memory>

/** Notices MIDI devices coming and going. Every few seconds (LinkTimings, 3000 ms by
    default, the first scan one interval after construction) a "DeviceCheckThread" lists
    the devices of the port provider and posts the names to the message thread, where
    they are compared with the last scan's and the listeners are told which names were
    added and which removed.

    Message thread only, apart from the scan, which touches nothing but the provider. */
class ConnectedMidiDeviceWatcher
{
public:
    /** Told of changed device lists, on the message thread. Both operations do nothing
        by default. A listener may add or remove listeners from its call, but must not
        destroy the watcher. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiInputDevicesChanged (juce::StringArray added, juce::StringArray removed);
        virtual void midiOutputDevicesChanged (juce::StringArray added, juce::StringArray removed);
    };

    explicit ConnectedMidiDeviceWatcher (std::shared_ptr<MidiPortProvider> portProvider);
    /** Stops the timer and waits for a scan in progress; a scan posted but not yet
        delivered is dropped. */
    ~ConnectedMidiDeviceWatcher();

    /** Adds the listener unless it is there already. With notify set, every registered
        listener (not only this one) is then told that all present devices were added. */
    void addListener (Listener* listener, bool notify);
    /** Removes the listener; one being called at the moment finishes its call. */
    void removeListener (Listener* listener);

    /** The names of the last scan that differed from the one before. */
    const juce::StringArray& getInputDevices() const noexcept { return inputDevices; }
    const juce::StringArray& getOutputDevices() const noexcept { return outputDevices; }

    /** Compare fresh names with the stored ones; when they differ in any way (a mere
        reordering included), store them and tell every listener. */
    void updateInputDevices (const juce::StringArray& fresh);
    void updateOutputDevices (const juce::StringArray& fresh);

    /** Starts a scan now rather than at the next tick (does nothing while one runs). */
    void scanNow();

private:
    class Pimpl;
    class DeviceCheckThread;

    template <typename Callback>
    void callListeners (Callback&& callback);

    std::shared_ptr<Pimpl> pimpl;
    juce::Array<Listener*> listeners;
    juce::StringArray inputDevices;
    juce::StringArray outputDevices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectedMidiDeviceWatcher)
};
