#pragma once

#include "Models/FirmwareUpdater.h"
#include "UI/GridLayout.h"
#include "UI/ResizableImageComponent.h"
#include "UI/ResizableImageLabel.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/StandardButton.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The modal "Firmware Update" dialog: shows a release's version and notes, starts its
    updater on "Begin Update", follows its progress, state and error, and closes on
    "Cancel" or "Done", telling its owner whether the update finished and when it started
    and ended. Owns its updater: destroying the dialog ends the update and gives the MIDI
    input back to the synth model.

    While messages are being sent, "Cancel" asks first ("Stop" / "Keep updating") in place
    of the notes: a stopped transfer leaves part of an image in the instrument. A stopped
    or failed update stays on screen, saying what happened and what to do, until "Done".

    Message thread only. The completion is the last thing the dialog does when it closes;
    the owner must not delete the dialog synchronously inside it (it defers the deletion),
    since the button click that closed it is still on the stack. */
class FirmwareUpdateComponent : public juce::Component,
                                public juce::Button::Listener,
                                public juce::ActionListener
{
public:
    using Completion = std::function<void (bool finished, juce::Time start, juce::Time end)>;

    static constexpr int kGridColumns = 10;
    static constexpr int kGridRows = 16;
    static constexpr float kCellPadding = 0.2f;
    static constexpr int kTitleHeight = 40;
    static constexpr int kTitleInset = 4;
    static constexpr int kGridMargin = 20;
    /** The dialog leaves this much of its parent free on every side. */
    static constexpr int kParentMargin = 80;
    static constexpr float kVersionFontHeight = 25.0f;
    static constexpr float kStatusFontHeight = 20.0f;
    static constexpr float kNotesFontHeight = 14.0f;
    /** The question and the account of a failed or stopped update, wrapped in the notes' place. */
    static constexpr float kMessageFontHeight = 20.0f;
    /** No text of the dialog is drawn lower than this, however small the window. */
    static constexpr float kSmallestFontHeight = 7.0f;

    static constexpr const char* kStopQuestion
        = "Stop the update? The instrument has received part of the new firmware and needs the update run again.";
    static constexpr const char* kStoppedTitle = "Update stopped";

    explicit FirmwareUpdateComponent (std::unique_ptr<FirmwareUpdater> updater);
    ~FirmwareUpdateComponent() override;

    /** Keeps the completion, shows the dialog modally over the parent's top-level
        component and fills in the version and the notes. */
    void showOver (juce::Component& parent, Completion completion);
    /** Leaves the modal state, takes the dialog off its parent and calls the completion. */
    void close();
    void beginUpdate();
    /** "Cancel" while messages are being sent: asks before stopping. */
    void askToStop();
    bool isAskingToStop() const noexcept { return askingToStop; }
    /** Brings every control in line with the updater. */
    void updateUIElements();

    FirmwareUpdater& getUpdater() noexcept { return *updater; }
    juce::Time getStartTime() const noexcept { return startTime; }
    juce::Time getEndTime() const noexcept { return endTime; }
    double getProgressValue() const noexcept { return progress; }

    SliderBackgroundLabel& getVersionLabel() noexcept { return versionLabel; }
    juce::TextEditor& getReleaseNotes() noexcept { return releaseNotes; }
    StandardButton& getBeginButton() noexcept { return beginButton; }
    StandardButton& getActionButton() noexcept { return actionButton; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }
    SliderBackgroundLabel& getStateLabel() noexcept { return stateLabel; }
    SliderBackgroundLabel& getErrorLabel() noexcept { return errorLabel; }
    /** The question, or what happened to a failed or stopped update. */
    SliderBackgroundLabel& getMessageLabel() noexcept { return messageLabel; }
    StandardButton& getStopButton() noexcept { return stopButton; }
    StandardButton& getKeepUpdatingButton() noexcept { return keepButton; }
    ResizableImageLabel& getTitle() noexcept { return title; }

    void resized() override;
    void parentSizeChanged() override;
    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String& message) override;

private:
    void fitTexts();

    juce::Time startTime;
    juce::Time endTime;
    std::unique_ptr<FirmwareUpdater> updater;
    Completion completion;
    GridLayout layout { kGridColumns, kGridRows };
    ResizableImageComponent background;
    ResizableImageLabel title;
    SliderBackgroundLabel versionLabel;
    juce::TextEditor releaseNotes;
    ResizableImageComponent notesPanel;
    StandardButton beginButton;
    StandardButton actionButton;
    double progress = 0.0;
    juce::ProgressBar progressBar { progress };
    SliderBackgroundLabel stateLabel;
    SliderBackgroundLabel errorLabel;
    SliderBackgroundLabel messageLabel;
    StandardButton stopButton;
    StandardButton keepButton;
    bool askingToStop = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdateComponent)
};
