#include "EmulatedApplication.h"

#include "Vesk12Synth.h"

#include <cstdlib>

namespace
{
// In a folder of its own, as the user's is: running copies of the store order their
// changes by that folder. The folder is made and claimed in one step, so copies started
// together (a test run side by side) never pick the same one: a name merely free when
// looked at could be taken by another copy before this one made it.
juce::File newUserDefaultsFile()
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
   #if JUCE_WINDOWS
    const auto folder = temporary.getChildFile ("sorvanta-emulated-defaults-" + juce::Uuid().toString());
   #else
    auto pattern = temporary.getChildFile ("sorvanta-emulated-defaults-XXXXXX").getFullPathName().toStdString();
    // Should the folder not be made, the store is pointed at a name nobody has and tells
    // that it cannot save there, as it would of any folder it cannot write.
    const auto folder = ::mkdtemp (pattern.data()) != nullptr
                            ? juce::File (pattern)
                            : temporary.getChildFile ("sorvanta-emulated-defaults-" + juce::Uuid().toString());
   #endif
    return folder.getChildFile ("UserDefaults.json");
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
