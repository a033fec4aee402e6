#include "VESK12Application.h"

#include "AppConstants.h"
#include "MainWindow.h"
#include "Models/Continuation.h"
#include "Models/WritesUnderWay.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/MessageBoxes.h"
#include "UI/OpeningAhead.h"
#include "UI/QueuedWindowEventsDispatcher.h"
#include "Vesk12Synth.h"

#include <utility>

const char* const VESK12Application::quitQuestionTitle = "Transfer under way";
const char* const VESK12Application::quitText = "Quit";
const char* const VESK12Application::keepWorkingText = "Keep working";
const char* const VESK12Application::settingsNotStoredTitle = "Settings not stored";

VESK12Application::VESK12Application (std::shared_ptr<MidiPortProvider> ports, juce::File settingsFile)
    : addWindowToDesktop (true), portProvider (std::move (ports)), userDefaultsFile (std::move (settingsFile))
{
    WritesUnderWay::addListener (this);
}

VESK12Application::~VESK12Application()
{
    WritesUnderWay::removeListener (this);
}

const juce::String VESK12Application::getApplicationName()    { return "Sorvanta12"; }
const juce::String VESK12Application::getApplicationVersion() { return ApplicationVersionText; }
bool VESK12Application::moreThanOneInstanceAllowed()          { return true; }

void VESK12Application::initialise (const juce::String&)
{
    // The model exists before any page binds to it.
    Vesk12Synth::createInstance (portProvider, userDefaultsFile == juce::File() ? UserDefaults::defaultFile()
                                                                                : userDefaultsFile);
    // Faces and pictures the window needs are read while the window system is waited for.
    OpeningAhead::start();
    // A setting that will not be there next time is told, once for each cause.
    Vesk12Synth::getInstance()->getUserDefaults().onNotStored = [this] (const juce::String& message)
    {
        MessageBoxes::tell (settingsNotStoredTitle, message, mainWindow.get());
    };
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), addWindowToDesktop);
}

void VESK12Application::shutdown()
{
    // The reading ahead of the window is over long before; it must be before JUCE's
    // singletons go.
    OpeningAhead::finish();

    // A question still open goes before what it shows.
    withdrawQuitQuestion();
    delete quitQuestionBox.getComponent();
    delete settingsNotStoredBox.getComponent();
    if (auto* synth = Vesk12Synth::getInstance())
        synth->getUserDefaults().onNotStored = nullptr;

    // The window goes first so that its pages unregister while the model still exists.
    mainWindow.reset();

    // Then the continuation workers, while the model still exists: a worker may be about
    // to deliver a reply that points into the model's flash banks.
    Continuation::shutdown();
    Vesk12Synth::deleteInstance();
}

void VESK12Application::anotherInstanceStarted (const juce::String&) {}

juce::String VESK12Application::transferUnderWayQuestion()
{
    return WritesUnderWay::quitQuestion();
}

void VESK12Application::systemRequestedQuit()
{
    // A name or value still being typed is stored as a click elsewhere stores it. What
    // that tells (a refused rename), or what waited for the editor, is read before
    // anything quits: the user closes again once it is read.
    const auto noticesBefore = MessageBoxes::noticesOpened();
    KeyboardController_fallback::closeOpenEditor();
    MessageBoxes::openWaitingNotices();
    if (MessageBoxes::noticesOpened() != noticesBefore)
        return;

    const auto question = transferUnderWayQuestion();
    if (question.isEmpty())
    {
        quitOnceSettingsAreStored();
        return;
    }

    // Closing again while the question is open asks nothing more.
    if (std::exchange (askingToQuit, true))
        return;

    // Kept, so that the end of the transfer can take it away again. It stands over the
    // window and covers the transfer's own progress there, so it shows that progress too.
    auto* box = MessageBoxes::make (quitQuestionTitle, question, { quitText, keepWorkingText }, mainWindow.get()).release();
    quitProgress = WritesUnderWay::progress();
    box->addProgressBarComponent (quitProgress);
    quitQuestionBox = box;
    juce::WeakReference<VESK12Application> self (this);
    box->enterModalState (true, juce::ModalCallbackFunction::create ([self] (int result) {
                              // A box dismissed after the application went, or withdrawn, does nothing.
                              if (self == nullptr || ! std::exchange (self->askingToQuit, false))
                                  return;
                              // 1 is Quit; Keep working and Escape give 0.
                              if (result == 1)
                                  self->quitOnceSettingsAreStored();
                          }),
                          true);
}

void VESK12Application::writesUnderWayEnded()
{
    if (! askingToQuit)
        return;

    // Looked at once the transfer's own ending is over: one transfer may hand over to
    // another (a bank copy ends in its destination's save).
    juce::WeakReference<VESK12Application> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->quitUnlessAnswered();
    });
}

void VESK12Application::quitUnlessAnswered()
{
    if (! askingToQuit || WritesUnderWay::quitQuestion().isNotEmpty())
        return;

    // An answer the user gave before the transfer ended counts, even when the window has
    // not read it yet: posted messages are dispatched ahead of the window's input.
    QueuedWindowEventsDispatcher::dispatchEventsGivenSoFar();

    // An answer given meanwhile, whose callback is still on its way, decides.
    if (! askingToQuit || quitQuestionBox == nullptr || ! quitQuestionBox->isCurrentlyModal (false))
        return;

    // A button held down may be the answer: it counts once it is let go.
    if (juce::Desktop::getInstance().getMainMouseSource().isDragging())
    {
        juce::WeakReference<VESK12Application> self (this);
        juce::Timer::callAfterDelay (answerPollIntervalMs, [self] {
            if (self != nullptr)
                self->quitUnlessAnswered();
        });
        return;
    }

    // Nothing is left partly written any more: the user asked to quit.
    withdrawQuitQuestion();
    quitOnceSettingsAreStored();
}

void VESK12Application::quitOnceSettingsAreStored()
{
    // Closing again while the box is open changes nothing.
    if (settingsNotStoredBox != nullptr)
        return;

    // Changes waiting for another running copy's lock get their last while; what still
    // waits after it is told before the window goes, and the application quits once the
    // user has read it.
    constexpr int kMostWaitMs = 2000;
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || synth->getUserDefaults().saveWaitingChanges (kMostWaitMs))
    {
        quitNow();
        return;
    }

    const auto message = synth->getUserDefaults().dropWaitingChanges();
    auto* box = MessageBoxes::make (settingsNotStoredTitle, message, { "OK" }, mainWindow.get()).release();
    settingsNotStoredBox = box;
    juce::WeakReference<VESK12Application> self (this);
    box->enterModalState (true, juce::ModalCallbackFunction::create ([self] (int) {
                              if (self != nullptr)
                                  self->quitNow();
                          }),
                          true);
}

void VESK12Application::writesUnderWayProgressed()
{
    quitProgress = WritesUnderWay::progress();
}

void VESK12Application::withdrawQuitQuestion()
{
    askingToQuit = false;
    if (quitQuestionBox != nullptr)
        quitQuestionBox->exitModalState (0);
}

void VESK12Application::quitNow()
{
    juce::JUCEApplicationBase::quit();
}

juce::JUCEApplicationBase* createApplication()
{
    return new VESK12Application();
}
