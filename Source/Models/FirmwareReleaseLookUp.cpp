#include "Models/FirmwareReleaseLookUp.h"

#include "AppConstants.h"
#include "Vesk12Synth.h"

FirmwareReleaseLookUp::FirmwareReleaseLookUp (Vesk12Synth& owner) : synth (owner)
{
    synth.addActionListener (this);
    synth.getCloudInterface().addListener (this);
}

FirmwareReleaseLookUp::~FirmwareReleaseLookUp()
{
    synth.removeActionListener (this);
    synth.getCloudInterface().removeListener (this);
}

void FirmwareReleaseLookUp::actionListenerCallback (const juce::String& message)
{
    if (message == Vesk12SynthVersionStringDataChange)
    {
        // The instrument has told its version (again, restarted or not).
        lookUp();
    }
    else if (message == Vesk12SynthConnectionStateChange)
    {
        // The link went down or is being set up again (a resync): the next connection asks again.
        lookedUp = false;
        failure.clear();
        listeners.call ([] (Listener& l) { l.firmwareLookUpChanged(); });
    }
}

void FirmwareReleaseLookUp::lookUp()
{
    if (lookedUp || ! synth.isConnected())
        return;
    auto& cloud = synth.getCloudInterface();
    if (! cloud.isConfigured())
        return;

    lookedUp = true;
    cloud.checkLatestFirmware (synth.getProductKey(), kTokenAttempts);
}

void FirmwareReleaseLookUp::latestFirmwareReceived (ProductKey, FirmwareUpdateMetadata)
{
    failure.clear();
    listeners.call ([] (Listener& l) { l.firmwareLookUpChanged(); });
}

void FirmwareReleaseLookUp::latestFirmwareCheckFailed (ProductKey key, juce::String error)
{
    // Another instrument's answer, or one that came after the link went, says nothing of this connection.
    if (! (key == synth.getProductKey()) || ! synth.isConnected())
        return;
    failure = error.isNotEmpty() ? error : juce::String ("unknown");
    listeners.call ([] (Listener& l) { l.firmwareLookUpChanged(); });
}
