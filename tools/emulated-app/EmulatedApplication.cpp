#include "EmulatedApplication.h"

#include "Vesk12Synth.h"

namespace
{
// In a folder of its own, as the user's is: running copies of the store order their
// changes by that folder.
juce::File newUserDefaultsFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getNonexistentChildFile ("sorvanta-emulated-defaults", "", false)
        .getChildFile ("UserDefaults.json");
}
} // namespace

EmulatedApplication::EmulatedApplication()
    : EmulatedApplication (std::make_shared<InMemoryMidiPorts>(), newUserDefaultsFile())
{
}

EmulatedApplication::EmulatedApplication (std::shared_ptr<InMemoryMidiPorts> inMemoryPorts, juce::File defaultsFile)
    : VESK12Application (inMemoryPorts, std::move (defaultsFile)),
      ports (inMemoryPorts),
      instrument (std::make_unique<EmulatedInstrument> (inMemoryPorts, kInstrumentName))
{
}

// The synth model is gone by now (shutdown), and with it the last writer of the defaults;
// the instrument goes before its ports.
EmulatedApplication::~EmulatedApplication()
{
    getUserDefaultsFile().getParentDirectory().deleteRecursively();
}

void EmulatedApplication::initialise (const juce::String& commandLine)
{
    VESK12Application::initialise (commandLine);

    // Opened, not saved as the defaults.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        synth->setInputDeviceByName (kInstrumentName, false);
        synth->setOutputDeviceByName (kInstrumentName, false);
    }
}
