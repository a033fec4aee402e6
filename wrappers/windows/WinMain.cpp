// The Windows entry point: installs the application factory and runs JUCE's
// application main, which creates the application object, runs initialise, the
// message loop and shutdown.
#include <windows.h>

#include "VESK12Application.h"

int WINAPI WinMain (HINSTANCE, HINSTANCE, LPSTR, int)
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main();
}
