#pragma once

#include <juce_core/juce_core.h>

/** The client of the maker's cloud service. The synth model owns the one instance for
    its whole life and hands out a reference. Message thread only.

    So far only its place in the synth model exists; the token exchange, the firmware
    look-up, the download and the update report come with the firmware-update work. */
class CloudInterface
{
public:
    CloudInterface();
    ~CloudInterface();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudInterface)
};
