#include "MainWindow.h"

#include "RootComponent.h"
#include "UI/MessageBoxes.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"

MainWindow::MainWindow (const juce::String& name, bool addToDesktop)
    : juce::DocumentWindow (name, juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false)
{
    // The operating system's title bar is chosen before the window has a native window:
    // switching later throws the shown window away and builds another, and clicks given
    // to the first one are lost while the pages are built again for the second.
    setUsingNativeTitleBar (true);

    lookAndFeel = std::make_shared<Vesk12LookAndFeel>();
    lookAndFeel->setColour (juce::Slider::thumbColourId, juce::Colours::green);
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // Typefaces resolved before this look-and-feel answered the lookup must not linger.
    juce::Typeface::clearTypefaceCache();

    auto root = std::make_shared<RootComponent>();
    rootComponent = root.get();
    navigationController = std::make_shared<NavigationController> (std::move (root));

    setContentNonOwned (navigationController.get(), false);
    setResizable (true, true);
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    centreWithSize (kDefaultWidth, kDefaultHeight);
    if (addToDesktop)
        juce::DocumentWindow::addToDesktop();
    setVisible (true);
    MessageBoxes::setMainWindow (this);
}

MainWindow::~MainWindow()
{
    MessageBoxes::setMainWindow (nullptr);

    // The pages and their bindings go while the look-and-feel they may still point at
    // exists; only then does it stop being the default and go.
    clearContentComponent();
    rootComponent = nullptr;
    navigationController.reset();

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    lookAndFeel.reset();
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
