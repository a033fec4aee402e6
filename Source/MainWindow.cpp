#include "MainWindow.h"

#include "RootComponent.h"
#include "Tabs/PresetManager/BankLibraryWatch.h"
#include "UI/DrawnPictures.h"
#include "UI/MessageBoxes.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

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

    // The window has its opening size before it takes its content, so the pages are laid
    // out once, at that size.
    setResizable (true, true);
    fitLimitsToFrame();
    centreWithSize (kDefaultWidth, kDefaultHeight);
    setContentNonOwned (navigationController.get(), false);
    if (addToDesktop)
        juce::DocumentWindow::addToDesktop();
    setVisible (true);
    MessageBoxes::setMainWindow (this);

    // The synth model ticks 60 times a second anyway: the window's look at Xlib's queue
    // rides on it rather than waking the program 100 times a second more.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        queuedEvents.stopOwnTimer();
        synth->setAfterTick ([this] { queuedEvents.check(); });
    }
}

MainWindow::~MainWindow()
{
    tickOnVerticalBlanksOf (nullptr);

    // The model outlives the window.
    if (auto* synth = Vesk12Synth::getInstance())
        synth->setAfterTick (nullptr);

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

MainWindow::SizeLimits MainWindow::limitsFor (juce::BorderSize<int> frame, juce::BorderSize<int> contentBorder)
{
    const int extraWidth = frame.getLeftAndRight() + contentBorder.getLeftAndRight();
    const int extraHeight = frame.getTopAndBottom() + contentBorder.getTopAndBottom();
    return { kMinWidth + extraWidth, kMinHeight + extraHeight, kMaxWidth + extraWidth, kMaxHeight + extraHeight };
}

void MainWindow::fitLimitsToFrame()
{
    // JUCE counts the limits with the frame and gives the window manager the limits less
    // the frame, so plain content limits would let a framed window's content shrink by
    // the frame's size. The frame is known only once the window manager has framed the
    // window, so the limits follow it whenever the window moves or changes size.
    const auto* peer = isOnDesktop() ? getPeer() : nullptr;
    const auto known = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    const auto frame = known ? *known : juce::BorderSize<int>();
    const auto limits = limitsFor (frame, getContentComponentBorder());

    if (const auto* current = getConstrainer())
        if (current->getMinimumWidth() == limits.minWidth && current->getMinimumHeight() == limits.minHeight
            && current->getMaximumWidth() == limits.maxWidth && current->getMaximumHeight() == limits.maxHeight)
            return;

    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
}

void MainWindow::holdContentMinimum()
{
    auto* content = getContentComponent();
    if (content == nullptr)
        return;

    const auto bounds = content->getBounds();
    if (bounds.getWidth() < kMinWidth || bounds.getHeight() < kMinHeight)
        content->setBounds (bounds.withSize (juce::jmax (kMinWidth, bounds.getWidth()),
                                             juce::jmax (kMinHeight, bounds.getHeight())));
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    fitLimitsToFrame();
    holdContentMinimum();
}

void MainWindow::TickOnVerticalBlank::onVBlank()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->tickIfDue();
}

void MainWindow::tickOnVerticalBlanksOf (juce::ComponentPeer* peer)
{
    if (peer == peerWithTick)
        return;
    // A native window made again is told before the old one goes; one removed from the
    // desktop is gone already.
    if (peerWithTick != nullptr && juce::ComponentPeer::isValidPeer (peerWithTick))
        peerWithTick->removeVBlankListener (&tickOnVerticalBlank);
    peerWithTick = peer;
    if (peerWithTick != nullptr)
        peerWithTick->addVBlankListener (&tickOnVerticalBlank);
}

void MainWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();
    tickOnVerticalBlanksOf (getPeer());
}

void MainWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);
    DrawnPictures::finishWholePaint (g, *this);
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    fitLimitsToFrame();
}

void MainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    // Back from another program, which may have changed the bank folder: the library page
    // on the screen shows it as it is before the user acts.
    if (isActiveWindow())
        BankLibraryWatch::windowActivated();
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
