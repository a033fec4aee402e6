#include "Tabs/Settings/FirmwareUpdateComponent.h"

#include "Models/Logging.h"

#include <BinaryData.h>

namespace
{
constexpr int kFrameInset = 20;
constexpr int kNotesPanelInset = 16;
const juce::Colour kNotesBackground { 0x00000000 };
const juce::Colour kNotesText { 0xffffffff };
const juce::Colour kFailedProgress { 255, 0, 0 };
constexpr const char* kStateChangedMessage = "StateChanged";
} // namespace

FirmwareUpdateComponent::FirmwareUpdateComponent (std::unique_ptr<FirmwareUpdater> updaterToOwn)
    : startTime (juce::Time::getCurrentTime()),
      endTime (startTime),
      updater (std::move (updaterToOwn))
{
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

    addChildComponent (progressBar);
    addChildComponent (errorLabel);
    addChildComponent (stateLabel);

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

    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAlwaysOnTop (true);

    updater->addActionListener (this);

    layout.add (versionLabel, 1, 0, 8, 1, kCellPadding,
                notesPanel, 1, 1, 8, 11, kCellPadding,
                releaseNotes, 1, 1, 8, 11, kCellPadding,
                actionButton, 0, 13, 2, 3, kCellPadding,
                beginButton, 8, 13, 2, 3, kCellPadding,
                progressBar, 2, 13, 8, 2, kCellPadding,
                stateLabel, 2, 15, 8, 1, 0.0f,
                errorLabel, 2, 15, 8, 1, 0.0f);

    updateUIElements();
}

FirmwareUpdateComponent::~FirmwareUpdateComponent()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
    updater->removeActionListener (this);
    beginButton.removeListener (this);
    actionButton.removeListener (this);
}

void FirmwareUpdateComponent::showOver (juce::Component& parent, Completion newCompletion)
{
    completion = std::move (newCompletion);

    auto* top = parent.getTopLevelComponent();
    top->addAndMakeVisible (this);
    enterModalState (false, nullptr, false);
    toFront (false);
    parentSizeChanged();

    versionLabel.setText ("Version " + updater->getMetadata().version.toString(), juce::dontSendNotification);
    releaseNotes.setText (updater->getMetadata().notes, false);
}

void FirmwareUpdateComponent::close()
{
    // "Cancel" abandons the update where it stands: nothing more is sent from here on,
    // even before the owner gets round to deleting the dialog.
    const auto state = updater->getState();
    if (state != FirmwareUpdater::State::Ready && state != FirmwareUpdater::State::Finished
        && state != FirmwareUpdater::State::Failed)
        updater->cancel();

    exitModalState (0);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    // The last thing the dialog does: its owner may drop it from here on.
    if (completion)
    {
        const auto call = completion;
        call (updater->getState() == FirmwareUpdater::State::Finished, startTime, endTime);
    }
}

void FirmwareUpdateComponent::beginUpdate()
{
    startTime = juce::Time::getCurrentTime();
    updater->start();
}

void FirmwareUpdateComponent::updateUIElements()
{
    using State = FirmwareUpdater::State;

    if (updater->getError() != FirmwareUpdater::Error::None)
    {
        // A failure keeps the bar where it stood, drawn red; from nothing it animates.
        if (progress == 0.0)
            progress = -1.0;
        progressBar.setColour (juce::ProgressBar::foregroundColourId, kFailedProgress);
    }
    else
    {
        progress = updater->getOverallProgress();
    }

    const auto state = updater->getState();
    VESK_LOG (LogInfo, "FirmwareUpdateComponent::updateUIElements", "DFU %s, progress = %d%%/%d%%",
              FirmwareUpdater::getStateName (state).toRawUTF8(),
              static_cast<int> (updater->getStageProgress() * 100.0f),
              static_cast<int> (updater->getOverallProgress() * 100.0f));

    const bool ready = state == State::Ready;
    const bool ended = state == State::Finished || state == State::Failed;
    actionButton.setButtonText (ended ? "Done" : "Cancel");
    beginButton.setVisible (ready);
    progressBar.setVisible (! ready);
    stateLabel.setVisible (! ready && state != State::Failed);
    errorLabel.setVisible (state == State::Failed);
    if (ended)
        endTime = juce::Time::getCurrentTime();

    stateLabel.setText (FirmwareUpdater::getStateName (state), juce::dontSendNotification);
    errorLabel.setText (FirmwareUpdater::getErrorName (updater->getError()), juce::dontSendNotification);
}

void FirmwareUpdateComponent::resized()
{
    const auto bounds = getLocalBounds();
    background.setBounds (bounds);
    title.setBounds (bounds.withHeight (kTitleHeight).reduced (kTitleInset));
    layout.layoutComponents (bounds.withTrimmedTop (kTitleHeight).reduced (kGridMargin, kGridMargin));
}

void FirmwareUpdateComponent::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds().reduced (kParentMargin));
}

void FirmwareUpdateComponent::buttonClicked (juce::Button* button)
{
    if (button == &actionButton)
        close();
    else if (button == &beginButton)
        beginUpdate();
}

void FirmwareUpdateComponent::actionListenerCallback (const juce::String& message)
{
    if (message == kStateChangedMessage)
        updateUIElements();
}
