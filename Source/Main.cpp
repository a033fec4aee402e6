// The process entry point on Linux and macOS; wrappers/windows has the Windows one.
#include "VESK12Application.h"

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
