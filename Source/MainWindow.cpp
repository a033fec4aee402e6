#include "MainWindow.h"

MainWindow::MainWindow (const juce::String& name, bool addToDesktop)
    : juce::DocumentWindow (name, juce::Colours::black, juce::DocumentWindow::allButtons, addToDesktop)
{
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
