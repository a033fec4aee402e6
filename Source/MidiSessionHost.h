#pragma once

#include <juce_core/juce_core.h>

/** The host of a network MIDI session. This system has no network MIDI: the host
    reports no session, ignores connect requests and never calls its listeners; the
    connection page's network controls stay switched off. Message thread only. */
class MidiSessionHost
{
public:
    /** Told when the session's state changes (which this host never does). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sessionConnected() = 0;
        virtual void sessionDisconnected() = 0;
    };

    MidiSessionHost() = default;
    ~MidiSessionHost() = default;

    bool isConnected() const noexcept { return false; }
    void connect (const juce::String& sessionName, const juce::String& address, int port);
    void disconnect() {}
    juce::String normaliseAddress (const juce::String& text) const { return text; }

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

private:
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSessionHost)
};
