#include "VESK12Application.h"

#include "AppConstants.h"
#include "MainWindow.h"
#include "Models/Continuation.h"
#include "Models/WritesUnderWay.h"
#include "UI/MessageBoxes.h"
#include "UI/QueuedWindowEventsDispatcher.h"
#include "Vesk12Synth.h"

#include <utility>

const char* const VESK12Application::quitQuestionTitle = "Transfer under way";
const char* const VESK12Application::quitText = "Quit";
const char* const VESK12Application::keepWorkingText = "Keep working";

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
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), addWindowToDesktop);
}

void VESK12Application::shutdown()
{
    // A question still open goes before what it shows.
    withdrawQuitQuestion();
    delete quitQuestionBox.getComponent();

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
    const auto question = transferUnderWayQuestion();
    if (question.isEmpty())
    {
        quitNow();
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
                                  self->quitNow();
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
    quitNow();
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
