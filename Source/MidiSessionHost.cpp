/*
 * Drops every connect request; no network session is ever started.
 */
#include "MidiSessionHost.h"

void MidiSessionHost::connect (const juce::String& sessionName, const juce::String& address, int port)
{
    juce::ignoreUnused (sessionName, address, port);
}
