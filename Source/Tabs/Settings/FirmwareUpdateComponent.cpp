/*
 * A modal dialog that runs a firmware update through the FirmwareUpdater it owns. It shows the
 * release version and notes, starts the update, and follows the updater through action-listener
 * messages: each "StateChanged" message reruns updateUIElements, which decides what is visible for
 * the current state and refits the fonts. Cancel during a transfer first asks whether to stop,
 * putting a question with Stop and Keep buttons where the notes were; in any other state it
 * closes. showOver must come first, because it attaches the dialog to the top-level component and
 * stores the completion. close detaches the dialog and, as its last step, calls the completion
 * with whether the update finished and its start and end times.
 */
#include "Tabs/Settings/FirmwareUpdateComponent.h"

#include "Models/Logging.h"
#include "UI/FittedFont.h"

#include <BinaryData.h>

namespace
{
constexpr int kFrameInset = 20;
constexpr int kNotesPanelInset = 16;
// Alpha zero, so the editor's background and both outlines draw nothing and the notes panel image
// shows through.
const juce::Colour kNotesBackground { 0x00000000 };
const juce::Colour kNotesText { 0xffffffff };
const juce::Colour kFailedProgress { 255, 0, 0 };
// Behind a failed bar, so that one that stopped at nothing still reads as failed.
const juce::Colour kFailedProgressBackground { 0xff400000 };
// Any other message from the updater is ignored.
constexpr const char* kStateChangedMessage = "StateChanged";

/** Gives the label the largest font, at most largest, at which its text wraps into its
    area whole; the smallest when none does. */
void fitWrappedLabelFont (juce::Label& label, float largest, float smallest)
{
    // Fits within the area inside the label's border, where the label draws its text.
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const float height = fittedWrappedFontHeight (label.getText(), label.getFont(), area, largest, smallest);
    // Sets the font only when the height actually changes, which avoids a needless relayout of the
    // label.
    if (label.getFont().getHeight() != height)
        label.setFont (label.getFont().withHeight (height));
}
} // namespace

// endTime starts equal to startTime, so closing before any update reports a zero duration.
FirmwareUpdateComponent::FirmwareUpdateComponent (std::unique_ptr<FirmwareUpdater> updaterToOwn)
    : startTime (juce::Time::getCurrentTime()),
      endTime (startTime),
      updater (std::move (updaterToOwn))
{
    // Every method dereferences the updater, so it must not be null.
    jassert (updater != nullptr);

    background.setImage (BinaryData::dialog_frame_png, BinaryData::dialog_frame_pngSize,
                         kFrameInset, kFrameInset, kFrameInset, kFrameInset);
    addAndMakeVisible (background);

    title.setBackgroundImage (makeResizableImage (BinaryData::dialog_title_png, BinaryData::dialog_title_pngSize,
                                                  kTitleInset, kTitleInset, kTitleInset, kTitleInset));
    title.setText ("Firmware Update", juce::dontSendNotification);
    addAndMakeVisible (title);

    versionLabel.setFont (versionLabel.getFont().withHeight (kVersionFontHeight));
    addAndMakeVisible (versionLabel);

    actionButton.setButtonText ("Cancel");
    actionButton.addListener (this);
    addAndMakeVisible (actionButton);

    beginButton.setButtonText ("Begin Update");
    beginButton.addListener (this);
    addAndMakeVisible (beginButton);

    for (auto* label : { &errorLabel, &stateLabel })
        label->setFont (label->getFont().withHeight (kStatusFontHeight));

    // Hidden at first; updateUIElements shows these according to the state.
    addChildComponent (progressBar);
    addChildComponent (errorLabel);
    addChildComponent (stateLabel);

    messageLabel.setFont (messageLabel.getFont().withHeight (kMessageFontHeight));
    messageLabel.setJustificationType (juce::Justification::centred);
    stopButton.setButtonText ("Stop");
    keepButton.setButtonText ("Keep updating");
    for (auto* button : { &stopButton, &keepButton })
        button->addListener (this);

    notesPanel.setImage (BinaryData::notes_panel_png, BinaryData::notes_panel_pngSize,
                         kNotesPanelInset, kNotesPanelInset, kNotesPanelInset, kNotesPanelInset);
    addAndMakeVisible (notesPanel);

    releaseNotes.setReadOnly (true);
    releaseNotes.setMultiLine (true, true);
    releaseNotes.setColour (juce::TextEditor::backgroundColourId, kNotesBackground);
    releaseNotes.setColour (juce::TextEditor::outlineColourId, kNotesBackground);
    releaseNotes.setColour (juce::TextEditor::focusedOutlineColourId, kNotesBackground);
    releaseNotes.setColour (juce::TextEditor::textColourId, kNotesText);
    releaseNotes.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), kNotesFontHeight, juce::Font::plain));
    addAndMakeVisible (releaseNotes);
    // Over the notes panel, in the notes' place.
    addChildComponent (messageLabel);
    addChildComponent (stopButton);
    addChildComponent (keepButton);

    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAlwaysOnTop (true);

    // Registers for the updater's messages; the destructor removes the listener again.
    updater->addActionListener (this);

    // Several cells overlap: the notes, the panel and the message share one area, the two status
    // labels share row 15, and Begin shares columns 8–9 with the bar. The visibility set in
    // updateUIElements keeps only one of each overlapping group shown.
    layout.add (versionLabel, 1, 0, 8, 1, kCellPadding,
                notesPanel, 1, 1, 8, 11, kCellPadding,
                releaseNotes, 1, 1, 8, 11, kCellPadding,
                actionButton, 0, 13, 2, 3, kCellPadding,
                beginButton, 8, 13, 2, 3, kCellPadding,
                progressBar, 2, 13, 8, 2, kCellPadding,
                stateLabel, 2, 15, 8, 1, 0.0f,
                errorLabel, 2, 15, 8, 1, 0.0f,
                messageLabel, 1, 1, 8, 8, kCellPadding,
                stopButton, 2, 9, 3, 2, kCellPadding,
                keepButton, 5, 9, 3, 2, kCellPadding);

    // Makes the first view match whatever state the updater is already in.
    updateUIElements();
}

FirmwareUpdateComponent::~FirmwareUpdateComponent()
{
    // A dialog destroyed while still modal leaves the modal state first.
    if (isCurrentlyModal (false))
        exitModalState (0);
    updater->removeActionListener (this);
    beginButton.removeListener (this);
    actionButton.removeListener (this);
    stopButton.removeListener (this);
    keepButton.removeListener (this);
}

void FirmwareUpdateComponent::showOver (juce::Component& parent, Completion newCompletion)
{
    // Stored first, so that any later close finds the completion.
    completion = std::move (newCompletion);

    auto* top = parent.getTopLevelComponent();
    top->addAndMakeVisible (this);
    enterModalState (false, nullptr, false);
    toFront (false);
    // Being added to the parent does not size the dialog, so it takes its bounds here.
    parentSizeChanged();

    versionLabel.setText ("Version " + updater->getMetadata().version.toString(), juce::dontSendNotification);
    releaseNotes.setText (updater->getMetadata().notes, false);
}

void FirmwareUpdateComponent::close()
{
    // "Cancel" abandons the update where it stands: nothing more is sent from here on,
    // even before the owner gets round to deleting the dialog.
    const auto state = updater->getState();
    // Only an update still in progress is cancelled: in Ready it never started, and in Finished or
    // Failed it has already ended.
    if (state != FirmwareUpdater::State::Ready && state != FirmwareUpdater::State::Finished
        && state != FirmwareUpdater::State::Failed)
        updater->cancel();
    // In Ready the update never started, so endTime keeps its value and the duration stays zero.
    if (state != FirmwareUpdater::State::Ready)
        endTime = updater->getEndTime();

    exitModalState (0);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // The last thing the dialog does: its owner may drop it from here on.
    if (completion)
    {
        // The completion is copied first, so the call still works if the owner deletes the dialog,
        // and with it the member, inside the callback.
        const auto call = completion;
        call (updater->getState() == FirmwareUpdater::State::Finished, startTime, endTime);
    }
}

void FirmwareUpdateComponent::beginUpdate()
{
    // The start is taken here, so the time the dialog sat open before Begin does not count.
    startTime = juce::Time::getCurrentTime();
    updater->start();
}

void FirmwareUpdateComponent::askToStop()
{
    // Outside a transfer there is nothing to interrupt, and Cancel closes at once instead.
    if (updater->getState() != FirmwareUpdater::State::Transferring)
        return;
    askingToStop = true;
    updateUIElements();
}

void FirmwareUpdateComponent::updateUIElements()
{
    using State = FirmwareUpdater::State;
    const auto state = updater->getState();
    const bool failed = state == State::Failed;
    const bool ended = state == State::Finished || failed;
    if (ended)
        askingToStop = false; // nothing left to stop

    // An ended update's bar stands still: full when finished, red where a failed or
    // stopped one got to (the bar animates only values outside 0 to 1).
    if (failed)
    {
        // The red colours are set here and stay on the bar from then on.
        progress = updater->getProgressWhereEnded();
        progressBar.setColour (juce::ProgressBar::foregroundColourId, kFailedProgress);
        progressBar.setColour (juce::ProgressBar::backgroundColourId, kFailedProgressBackground);
    }
    else
    {
        // A finished update shows exactly 1.0, whatever the updater's last overall progress was.
        progress = state == State::Finished ? 1.0 : (double) updater->getOverallProgress();
    }

    // Progress is logged in whole percent: a stage progress of 0.456 logs as 45.
    VESK_LOG (LogInfo, "FirmwareUpdateComponent::updateUIElements", "DFU %s, progress = %d%%/%d%%",
              FirmwareUpdater::getStateName (state).toRawUTF8(),
              static_cast<int> (updater->getStageProgress() * 100.0f),
              static_cast<int> (updater->getOverallProgress() * 100.0f));

    const bool ready = state == State::Ready;
    actionButton.setButtonText (ended ? "Done" : "Cancel");
    // While the question is open, only Stop or Keep can answer it.
    actionButton.setEnabled (! askingToStop);
    // Ready shows only Begin; from then on the bar shows, with the state label, or the error label
    // once the update has failed.
    beginButton.setVisible (ready);
    progressBar.setVisible (! ready);
    stateLabel.setVisible (! ready && ! failed);
    errorLabel.setVisible (failed);
    if (ended)
        endTime = updater->getEndTime();

    // The question, or the account of a failure, stands where the notes were.
    const bool message = askingToStop || failed;
    messageLabel.setVisible (message);
    releaseNotes.setVisible (! message);
    stopButton.setVisible (askingToStop);
    keepButton.setVisible (askingToStop);

    stateLabel.setText (FirmwareUpdater::getStateName (state), juce::dontSendNotification);
    // The short error name stays the title; the message below says what it means.
    errorLabel.setText (updater->wasStopped() ? juce::String (kStoppedTitle) : FirmwareUpdater::getErrorName (updater->getError()),
                        juce::dontSendNotification);
    // On a failure, the updater's own account of the ending replaces the notes.
    messageLabel.setText (askingToStop ? juce::String (kStopQuestion) : updater->describeEnding(), juce::dontSendNotification);
    fitTexts();
}

void FirmwareUpdateComponent::fitTexts()
{
    // One line each below the bar; the message wraps in the notes' place.
    for (auto* label : { &stateLabel, &errorLabel })
    {
        // Each label starts again from the full status height before fitting.
        label->setFont (label->getFont().withHeight (kStatusFontHeight));
        fitLabelFont (*label, kStatusFontHeight, kSmallestFontHeight);
    }
    fitWrappedLabelFont (messageLabel, kMessageFontHeight, kSmallestFontHeight);
}

void FirmwareUpdateComponent::resized()
{
    const auto bounds = getLocalBounds();
    background.setBounds (bounds);
    title.setBounds (bounds.withHeight (kTitleHeight).reduced (kTitleInset));
    // The grid fills the area below the title, inset by the margin on every side.
    layout.layoutComponents (bounds.withTrimmedTop (kTitleHeight).reduced (kGridMargin, kGridMargin));
    fitTexts();
}

void FirmwareUpdateComponent::parentSizeChanged()
{
    // Fills the parent minus a margin, and follows the parent when it is resized.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds().reduced (kParentMargin));
}

void FirmwareUpdateComponent::buttonClicked (juce::Button* button)
{
    if (button == &actionButton)
    {
        // Messages are going out: stopping now leaves part of an image in the instrument.
        if (updater->getState() == FirmwareUpdater::State::Transferring)
            askToStop();
        else
            close();
    }
    else if (button == &beginButton)
    {
        beginUpdate();
    }
    else if (button == &stopButton && askingToStop)
    {
        // Cleared before cancelling, so that the following refresh hides Stop and Keep. The
        // askingToStop test above ignores a click that comes after the question has gone.
        askingToStop = false;
        updater->cancel();
        updateUIElements();
    }
    else if (button == &keepButton && askingToStop)
    {
        askingToStop = false;
        updateUIElements();
    }
}

void FirmwareUpdateComponent::actionListenerCallback (const juce::String& message)
{
    // Refreshes only when the updater reports a state change.
    if (message == kStateChangedMessage)
        updateUIElements();
}
