// main() of both test executables: points HOME and XDG_CONFIG_HOME at a fresh
// temporary folder (and HOSTALIASES into it) (so no test touches the user's real defaults or banks), then
// runs the tests inside a JUCE GUI environment.
#include "TestSupport.h"

#include "LinkTimings.h"
#include "Models/Continuation.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // A library page looks at the bank folder when it is shown, not on its own while a
        // test changes files step by step; the tests of that poll switch it on.
        LinkTimings::setLibraryPollIntervalMs (0);
    }

    void TearDown() override
    {
        // No continuation worker may outlive JUCE.
        Continuation::shutdown();
        // Let async messages of the last test run before JUCE goes away.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juceInit.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

juce::File makeTemporaryHome()
{
    char pattern[] = "/tmp/sorvanta-home-XXXXXX";
    const char* made = ::mkdtemp (pattern);
    return juce::File (made != nullptr ? juce::String (made) : juce::String ("/tmp/sorvanta-home"));
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    home.getChildFile (".config").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    // The C library reads this file (when it exists) to look up a host name without a dot:
    // a test makes it a FIFO to hold such a look-up, as a name server that never answers
    // would. Set before any thread runs.
    ::setenv ("HOSTALIASES", home.getChildFile ("hostaliases").getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const int result = RUN_ALL_TESTS();

    home.deleteRecursively();
    return result;
}
