#pragma once

#include "Models/WritesUnderWay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainWindow;
class MidiPortProvider;

// The application object: creates the synth model and the main window on start-up
// and destroys them in the reverse order on shutdown. Message thread only.
class VESK12Application : public juce::JUCEApplication,
                          private WritesUnderWay::Listener
{
public:
    /** The synth model reaches its ports through the given provider; without one, the
        operating system's MIDI devices. It keeps the user defaults in the given file;
        without one, in the user's own. */
    explicit VESK12Application (std::shared_ptr<MidiPortProvider> portProvider = nullptr,
                                juce::File userDefaultsFile = {});
    ~VESK12Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    void anotherInstanceStarted (const juce::String& commandLine) override;
    /** First stores a name or value still being typed into an in-place editor, as a click
        elsewhere would; when that tells something (a refused rename, a notice that waited
        for the editor), nothing quits yet: the user reads it and closes again. Then quits
        at once, unless something is being written into the instrument (a bank copy into
        its flash, a program on its way there, a firmware transfer): then asks first
        whether to quit and leave it partly written (Quit) or not (Keep working). When the
        transfer ends while the question is open, the question goes and the application
        quits, as the user asked, unless an answer given by then says otherwise (a click not
        read yet, a button still held down). The question is drawn inside the main window
        and shows how far the transfer has got, as it goes. Changes of settings still
        waiting for another running copy's lock get up to 2 s first; those still waiting
        then are told in a box, and the application quits once it is closed. */
    void systemRequestedQuit() override;

    /** The question asked before quitting now; empty when nothing would be cut short. */
    static juce::String transferUnderWayQuestion();

    static const char* const quitQuestionTitle; // "Transfer under way"
    static const char* const quitText;          // "Quit"
    static const char* const keepWorkingText;   // "Keep working"
    /** The title of the box that tells a change of settings that could not be stored:
        while the application runs, once for each cause; and at quit, before the window
        closes, for changes still waiting for another running copy (after 2 s). */
    static const char* const settingsNotStoredTitle; // "Settings not stored"

    /** The window between initialise and shutdown, null otherwise. */
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

protected:
    /** The file given at construction; empty when the user's own is used. */
    const juce::File& getUserDefaultsFile() const noexcept { return userDefaultsFile; }

    /** Ends the message loop; shutdown follows. */
    virtual void quitNow();

private:
    void writesUnderWayEnded() override;
    void writesUnderWayProgressed() override;
    /** Once the last transfer has ended: quits as the user asked, unless the question has
        been answered, or is being answered, meanwhile. */
    void quitUnlessAnswered();
    /** Closes the open quit question, whose answer then does nothing. */
    void withdrawQuitQuestion();
    /** Quits, once changes of settings that wait for another running copy are stored or
        the user has been told that they are not. */
    void quitOnceSettingsAreStored();

    static constexpr int answerPollIntervalMs = 20;

    const bool addWindowToDesktop;
    std::unique_ptr<MainWindow> mainWindow;
    std::shared_ptr<MidiPortProvider> portProvider;
    juce::File userDefaultsFile;
    bool askingToQuit = false;
    juce::Component::SafePointer<juce::AlertWindow> quitQuestionBox;
    juce::Component::SafePointer<juce::AlertWindow> settingsNotStoredBox;
    double quitProgress = -1.0; // the question's bar: the transfer's progress, below 0 while unknown

    JUCE_DECLARE_WEAK_REFERENCEABLE (VESK12Application)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VESK12Application)
};

/** The factory that JUCE's application main calls; JUCE owns the result. */
juce::JUCEApplicationBase* createApplication();
