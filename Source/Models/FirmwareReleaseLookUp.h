#pragma once

#include "Models/CloudInterface/CloudInterface.h"
#include "Models/CloudInterface/FirmwareUpdateMetadata.h"
#include "Models/CloudInterface/ProductKey.h"

#include <juce_events/juce_events.h>

class Vesk12Synth;

/** Asks the cloud client for the newest firmware release of the linked instrument, once per
    connection, when the instrument has told its version; the client keeps what it brings.
    Keeps why this connection's look-up failed, until the link changes.

    It runs whether or not a page shows the offer, so that the offer (or why there is none)
    is known by the time one does. Connections are told apart by the synth model's messages,
    not by its state when they are heard: heard late, a resync's handshake may be over
    already, but its version is told after its connection message.

    Message thread only. Owned by the synth model, whose messages and cloud client it hears
    from its construction to its destruction. */
class FirmwareReleaseLookUp : private juce::ActionListener,
                              private CloudInterface::Listener
{
public:
    /** Token exchanges a look-up may make before it gives up. */
    static constexpr int kTokenAttempts = 3;

    /** Told on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A release arrived, a look-up failed, or the link changed (what was known of the
            last connection's look-up is gone). */
        virtual void firmwareLookUpChanged() = 0;
    };

    explicit FirmwareReleaseLookUp (Vesk12Synth& synth);
    ~FirmwareReleaseLookUp() override;

    /** Why this connection's look-up failed, in the cloud client's words ("unknown" when it
        gave none); empty while it has not failed. */
    const juce::String& getFailure() const noexcept { return failure; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void actionListenerCallback (const juce::String& message) override;
    void latestFirmwareReceived (ProductKey key, FirmwareUpdateMetadata release) override;
    void latestFirmwareCheckFailed (ProductKey key, juce::String error) override;
    void lookUp();

    Vesk12Synth& synth;
    bool lookedUp = false; // on this connection
    juce::String failure;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareReleaseLookUp)
};
