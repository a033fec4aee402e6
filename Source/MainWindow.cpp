#include "MainWindow.h"

#include "UI/BundledFonts.h"

MainWindow::MainWindow (const juce::String& name, bool addToDesktop)
    : juce::DocumentWindow (name, juce::Colours::black, juce::DocumentWindow::allButtons, addToDesktop)
{
    // Text measures the same on every machine. Vesk12LookAndFeel takes this over (with the
    // bold cut) once the window installs it as JUCE's default look-and-feel.
    BundledFonts::installAsDefaultSansSerif (juce::LookAndFeel::getDefaultLookAndFeel());

    setContentOwned (new juce::Component(), false);
    setResizable (true, false);
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    centreWithSize (kDefaultWidth, kDefaultHeight);
    setVisible (true);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
