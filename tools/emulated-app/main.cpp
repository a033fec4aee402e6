// Runs the application against an emulated instrument: everything as it ships, with the
// instrument's side of the link played in memory. No arguments.
#include "EmulatedApplication.h"

namespace
{
juce::JUCEApplicationBase* createEmulatedApplication()
{
    return new EmulatedApplication();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createEmulatedApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
