// The firmware offer on the connections tab and the firmware update dialog, end to end:
// the emulated instrument on its ports, the fake cloud serving the release and taking the
// update report, every step driven by clicks.
#include "EmulatedGlobalSynthFixture.h"
#include "FakeCloud.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/Settings/SettingsConnectionComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
using Tab = SettingsConnectionComponent;
using State = FirmwareUpdater::State;
using testing_support::pumpUntil;

// Drives the settings connection tab and its firmware update dialog end to end through clicks,
// with an emulated instrument on the MIDI ports and a fake cloud that serves release metadata and
// a firmware binary and records every request, the update report included. The FirmwareOffer
// fixture starts the cloud before the base fixture builds the synth, so the synth's cloud client
// is configured against it. Tests call offer to set what the cloud serves, showAndConnect to put
// the tab on screen and connect both ports, and openDialog to bring up the dialog. Helpers pump
// the message loop until a condition holds, and report and latestLookUps read back what the cloud
// recorded.
const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const juce::String kSecret = juce::String::repeatedString ("c0ffee", 170) + "0123";
constexpr std::uint8_t kFirmwareCommand = 0x71;
constexpr int kMessages = 6;

// Builds count messages of FirmwareUpdater::kMessageSize bytes each, filled with 0x11, opened by
// the same header whose last byte is the index m, and closed by 0xF7, so neighbouring messages
// differ; for count 6 the file is six times kMessageSize bytes.
juce::MemoryBlock firmwareFile (int count)
{
    juce::MemoryBlock data;
    for (int m = 0; m < count; ++m)
    {
        std::vector<std::uint8_t> message (FirmwareUpdater::kMessageSize, 0x11);
        const std::uint8_t header[] = { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, kFirmwareCommand, 0x01, (std::uint8_t) m };
        std::copy (std::begin (header), std::end (header), message.begin());
        message.back() = 0xF7;
        data.append (message.data(), message.size());
    }
    return data;
}

class FirmwareOffer : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (cloud.start());
        {
            // The environment lasts only for the base SetUp: the synth built there takes the fake
            // cloud's address and the credentials, and the check after the block confirms the
            // client was configured.
            const testing_support::ScopedCloudEnvironment environment (cloud.baseAddress(), kClientId, kSecret);
            EmulatedGlobalSynthFixture::SetUp();
        }
        ASSERT_TRUE (synth->getCloudInterface().isConfigured());
    }

    void TearDown() override
    {
        // Tests that build their own tab may already have reset window or tab, so each is checked;
        // the tab is detached from the window before it is destroyed, and the tab goes before the
        // window.
        if (window != nullptr && tab != nullptr)
            window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        // Cloud tasks started by the tab or a connection must finish before the base fixture tears
        // the synth down.
        EXPECT_TRUE (pumpUntil ([this] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** How often the cloud was asked for the latest release. */
    int latestLookUps() const
    {
        // Counts every recorded request whose path contains "/latest", across all connections in
        // the test, so callers take a count before an action and wait for it to rise.
        int count = 0;
        for (const auto& request : cloud.getRequests())
            if (request.path.contains ("/latest"))
                ++count;
        return count;
    }

    /** The cloud offers this version of a six-message file. */
    void offer (const juce::String& version)
    {
        // cloudFile records what the cloud now serves so reofferIfChanged can tell whether the
        // synth holds an older release; the metadata is built from the same file as the binary, so
        // the two match.
        cloudFile = firmware;
        cloud.setBinary (firmware, true);
        cloud.setLatestReply (200, cloud.metadataJson (firmware, version));
    }

    /** The tab on the screen; both ports chosen by clicks, the link up; with a release
        expected, once the look-up has brought it. */
    void showAndConnect (bool releaseExpected = true)
    {
        // A 1000 by 620 window at 40,40 on the desktop; the tab fills it.
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> { 40, 40, 1000, 620 });
        tab = std::make_unique<Tab>();
        window->addAndMakeVisible (*tab);
        tab->setBounds (window->getLocalBounds());
        // Input and output list are handled alike: wait until the list holds more than one item,
        // require the item at index 1 to be the instrument's name, then click the centre of that
        // row.
        for (auto* list : { &tab->getInputList(), &tab->getOutputList() })
        {
            ASSERT_TRUE (pumpUntil ([&] { return list->getItems().size() > 1; }));
            const auto row = list->getRow (0, 1);
            ASSERT_NE (row, nullptr);
            ASSERT_EQ (list->getItems()[1], instrument->getName());
            window->clickAt (window->getLocalPoint (row.get(), row->getLocalBounds().getCentre()));
        }
        ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
        settle();
        if (! releaseExpected)
            return;
        // Either a request to the firmware API has been recorded or the client already holds a
        // release for this product, so the look-up has been made; the next wait lets it finish
        // before the tab is inspected.
        ASSERT_TRUE (pumpUntil ([&] { return cloud.countRequests ("/api/v1/firmware") >= 1
                                              || synth->getCloudInterface().hasLatestFirmware (synth->getProductKey()); }));
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        settle();
    }

    void click (juce::Component& component)
    {
        // A click on a component that isn't showing would land on whatever lies under that point,
        // so the test stops first; the point is the component's centre converted to window
        // coordinates.
        ASSERT_TRUE (component.isShowing());
        window->clickAt (window->getLocalPoint (&component, component.getLocalBounds().getCentre()));
    }

    FirmwareUpdateComponent& openDialog()
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void and this one returns a reference; the button may appear only once the
        // look-up result has reached the tab, hence the wait.
        EXPECT_TRUE (pumpUntil ([&] { return tab->getFirmwareButton().isShowing(); }));
        click (tab->getFirmwareButton());
        auto* dialog = tab->getFirmwareDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    /** The bar's value stands in 0 to 1 and the bar draws it the same however long it is shown. */
    static void expectStill (FirmwareUpdateComponent& dialog, double value)
    {
        // After the value check the bar is drawn twice through its look and feel, into fresh
        // transparent images with the dialog's current value and no text, with pumping between;
        // any differing pixel means the bar is animating instead of standing at the value.
        EXPECT_NEAR (dialog.getProgressValue(), value, 1.0e-6);
        auto& bar = dialog.getProgressBar();
        const auto draw = [&bar, &dialog] {
            juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
            juce::Graphics g (image);
            bar.getLookAndFeel().drawProgressBar (g, bar, bar.getWidth(), bar.getHeight(), dialog.getProgressValue(), {});
            return image;
        };
        const auto first = draw();
        testing_support::pumpFor (60); // stripes would have moved by now
        const auto second = draw();
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << "the bar moves at " << x << ", " << y;
    }

    /** The label's text on one line, whole, no lower than the smallest window allows. */
    static void expectOneLine (juce::Label& label)
    {
        // drawnTextOf lays the text out as the label draws it; it must take one line, fit the
        // label's bounds and use a font at least 7 high.
        const auto layout = widget_testing::drawnTextOf (label);
        EXPECT_EQ (layout.lines.size(), 1u) << label.getText();
        EXPECT_TRUE (layout.fits()) << label.getText();
        EXPECT_GE (layout.font.getHeight(), 7.0f) << label.getText();
    }

    /** After the cloud's release changed: "Resync", and the look-up brings it in. */
    void reofferIfChanged()
    {
        // Builds the release the client should hold now from cloudFile, always under version
        // 1.2.4; only the bytes are compared, so a different file under the same version still
        // counts as a change.
        auto& client = synth->getCloudInterface();
        const auto current = parseFirmwareUpdateMetadata (juce::JSON::parse (cloud.metadataJson (cloudFile, "1.2.4"))).getValue();
        if (client.getLatestFirmware (synth->getProductKey()).bytes == current.bytes)
            return;
        // Resync makes the client look the release up again; the waits cover the new bytes
        // arriving and the tab showing the offer for them.
        click (tab->getResyncButton());
        ASSERT_TRUE (pumpUntil ([&] { return client.getLatestFirmware (synth->getProductKey()).bytes == current.bytes; }));
        ASSERT_TRUE (pumpUntil ([&] { return tab->getFirmwareButton().isVisible(); }));
    }

    /** The one update report the cloud received. */
    juce::var report()
    {
        // The count must be exactly one, so a second report makes the wait fail; the first notify
        // body found is parsed, and an empty var comes back if there is none.
        EXPECT_TRUE (pumpUntil ([&] { return cloud.countRequests (FakeCloud::kNotifyPath) == 1; }));
        for (const auto& r : cloud.getRequests())
            if (r.path == FakeCloud::kNotifyPath)
                return juce::JSON::parse (r.body);
        return {};
    }

    // The timing overrides are members, so they are in place before SetUp builds the synth and
    // last until after TearDown.
    LinkTimings::ScopedCloudOverride cloudTimings { 10000, 60000 };
    LinkTimings::ScopedFirmwareOverride ackTimings { 60000 };
    // Built with the same id and secret that SetUp puts in the environment.
    FakeCloud cloud { kClientId, kSecret };
    // The good six-message file that offer serves.
    juce::MemoryBlock firmware = firmwareFile (kMessages);
    juce::MemoryBlock cloudFile; // what the cloud serves now
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<widget_testing::DesktopWindow> window;
    std::unique_ptr<Tab> tab;
};
} // namespace

TEST_F (FirmwareOffer, ANewerReleaseIsOfferedAndInstalledToFinishedAndReported)
{
    offer ("1.2.4"); // the instrument runs 1.2.3
    showAndConnect();

    // The dialog is a modal child of the window, not of the tab, filling the window less
    // kParentMargin on each side; while it is open the port lists are hidden and the synth has
    // taken over MIDI input.
    auto& dialog = openDialog();
    ASSERT_EQ (dialog.getParentComponent(), window.get());
    EXPECT_TRUE (dialog.isCurrentlyModal (false));
    EXPECT_EQ (dialog.getBounds(), window->getLocalBounds().reduced (FirmwareUpdateComponent::kParentMargin));
    EXPECT_EQ (dialog.getVersionLabel().getText(), "Version 1.2.4");
    EXPECT_TRUE (dialog.getBeginButton().isShowing());
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Cancel");
    EXPECT_FALSE (dialog.getProgressBar().isVisible());
    EXPECT_FALSE (dialog.getStateLabel().isVisible());
    EXPECT_FALSE (dialog.getErrorLabel().isVisible());
    EXPECT_FALSE (tab->getInputList().isVisible());
    EXPECT_FALSE (tab->getOutputList().isVisible());
    EXPECT_TRUE (synth->isMidiInputTakenOver());

    // Cleared so the counts below hold only what the update sent.
    instrument->clearReceived();
    click (dialog.getBeginButton());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getState() == State::Finished; }));
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
    EXPECT_EQ (dialog.getProgressValue(), 1.0);
    EXPECT_TRUE (dialog.getStateLabel().isVisible());
    EXPECT_EQ (dialog.getStateLabel().getText(), FirmwareUpdater::getStateName (State::Finished));
    EXPECT_FALSE (dialog.getErrorLabel().isVisible());
    EXPECT_EQ ((int) instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getFirmwareMessages().size(); }), kMessages);

    // The bar stands still, full.
    expectStill (dialog, 1.0);

    // What the instrument has received so far, to show later that nothing goes out without a
    // click.
    const auto received = instrument->getReceived().size();
    click (dialog.getActionButton());
    // The dialog goes only once its own click has unwound; then the input is given back.
    EXPECT_EQ (tab->getFirmwareDialog(), nullptr);
    EXPECT_TRUE (tab->hasRetiredFirmwareDialog());
    EXPECT_TRUE (tab->getInputList().isVisible());
    EXPECT_TRUE (tab->getOutputList().isVisible());
    // Pumping releases the retired dialog; only after that is MIDI input expected to be given
    // back.
    ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog(); }));
    EXPECT_FALSE (synth->isMidiInputTakenOver());

    // The report says SUCCESS and gives the device's version from before the update, 1.2.3, not
    // the version sent.
    const auto body = report();
    EXPECT_EQ (body["result"].toString(), "SUCCESS");
    EXPECT_EQ (body["device"]["version"].toString(), "1.2.3");

    // What was sent is not offered again: the tab says the instrument must restart.
    testing_support::pumpFor (20);
    EXPECT_FALSE (tab->getFirmwareButton().isVisible());
    EXPECT_TRUE (tab->getFirmwareStatus().isShowing());
    EXPECT_EQ (tab->getFirmwareStatus().getText(),
               "Firmware 1.2.4 was sent to the instrument. Restart the instrument to install it.");
    expectOneLine (tab->getFirmwareStatus());

    // The instrument restarts on its own: nothing here reconnects behind the user's back.
    testing_support::pumpFor (50);
    EXPECT_EQ (instrument->getReceived().size(), received);
    EXPECT_FALSE (tab->getFirmwareButton().isVisible());

    // Once it tells its version again, a release newer than that is offered.
    instrument->clearReceived();
    // Resync starts a new handshake: the instrument receives something, the link comes back, the
    // offer returns and the restart line goes.
    click (tab->getResyncButton());
    ASSERT_TRUE (pumpUntil ([&] { return ! instrument->getReceived().empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
    ASSERT_TRUE (pumpUntil ([&] { return tab->getFirmwareButton().isVisible(); }));
    EXPECT_FALSE (tab->getFirmwareStatus().isVisible());
}

TEST_F (FirmwareOffer, TheButtonShowsOnlyForANewerReleaseWhileConnected)
{
    // Same as, newer than and older than the instrument's 1.2.3: only 1.2.4 shows the button.
    struct Case { const char* version; bool shown; };
    for (const auto c : { Case { "1.2.3", false }, Case { "1.2.4", true }, Case { "1.1.9", false } })
    {
        SCOPED_TRACE (c.version);
        offer (c.version);
        showAndConnect();
        // Waiting on the version too makes sure this case's look-up has landed, not a release left
        // from the case before.
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().hasLatestFirmware (synth->getProductKey())
                                              && synth->getCloudInterface().getLatestFirmware (synth->getProductKey()).version.toString() == c.version; }));
        testing_support::pumpFor (5);
        EXPECT_EQ (tab->getFirmwareButton().isVisible(), c.shown);

        // Gone with the link; asked again on the next connection.
        synth->setInputDeviceByName ("None", false);
        ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));
        testing_support::pumpFor (5);
        EXPECT_FALSE (tab->getFirmwareButton().isVisible());
        // Each case tears down its own tab and window and waits for cloud tasks, so the next
        // showAndConnect starts fresh; TearDown then finds both null.
        window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
    }
}

// The look-up runs on every connection whether or not the tab exists: a tab built after it
// ended shows what it found from its first paint, why there is no offer or the offer.
TEST_F (FirmwareOffer, ATabBuiltAfterTheLookUpShowsWhatItFoundAtOnce)
{
    // offered says whether the button shows; line is the expected status text, empty when the
    // offer shows.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool offered;
        const char* line;
    };
    // The failure first: a release known from before would still be offered after it.
    const Case cases[] = {
        { "a failed look-up", [&] { cloud.setLatestReply (500, "{}"); }, false,
          "Couldn't check for firmware: the service answered with an error (500)." },
        { "a newer release", [&] { offer ("1.2.4"); }, true, "" },
    };
    // Each case connects through the base fixture's connect with no tab alive, proves a look-up
    // ran by the count rising, and only then builds the tab.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();
        const int before = latestLookUps();
        connect();
        ASSERT_TRUE (pumpUntil ([&] { return latestLookUps() > before; })) << "no look-up without the tab";
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        settle();

        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> { 40, 40, 1000, 620 });
        tab = std::make_unique<Tab>();
        window->addAndMakeVisible (*tab);
        tab->setBounds (window->getLocalBounds());
        // Checked right after construction and layout with no pumping, so the tab must take the
        // look-up's result when it is built.
        EXPECT_EQ (tab->getFirmwareButton().isVisible(), c.offered);
        EXPECT_EQ (tab->getFirmwareStatus().isVisible(), ! c.offered);
        EXPECT_EQ (tab->getFirmwareStatus().getText(), c.line);

        synth->setInputDeviceByName ("None", false);
        ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));
        window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
    }
}

TEST_F (FirmwareOffer, CancelBeforeTheTransferAbandonsTheUpdateAtOnceAndStillReports)
{
    offer ("1.2.4");
    showAndConnect();
    const int before = cloud.countRequests (FakeCloud::kNotifyPath);
    ASSERT_EQ (before, 0);

    // Ready: nothing started, start and end are the time the dialog was built.
    {
        auto& dialog = openDialog();
        const auto built = dialog.getStartTime();
        EXPECT_EQ (dialog.getEndTime(), built);
        // Cancel at Ready closes at once and still sends a report: ERROR, with start and end both
        // the dialog's build time in ISO 8601.
        click (dialog.getActionButton());
        const auto body = report();
        EXPECT_EQ (body["result"].toString(), "ERROR");
        EXPECT_EQ (body["time"]["start"].toString(), body["time"]["end"].toString());
        EXPECT_EQ (body["time"]["start"].toString(), built.toISO8601 (true));
        // The port lists are back at once; the retired dialog and the MIDI takeover are released
        // only on pumping.
        EXPECT_TRUE (tab->getInputList().isVisible());
        ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog() && ! synth->isMidiInputTakenOver(); }));
    }

    // Downloading: the file never comes. (While messages are being sent, Cancel asks first.)
    cloud.setStall (FakeCloud::kBinaryPath);
    // A loop with a single stage; each pass counts reports first so the check after Cancel looks
    // for exactly one more.
    for (const auto stage : { State::Downloading })
    {
        SCOPED_TRACE ((int) stage);
        const int reports = cloud.countRequests (FakeCloud::kNotifyPath);
        auto& dialog = openDialog();
        click (dialog.getBeginButton());
        // State and label are both awaited, since the label can lag the updater's state.
        ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getState() == stage
                                              && dialog.getStateLabel().getText() == FirmwareUpdater::getStateName (stage); }));
        EXPECT_EQ (dialog.getActionButton().getButtonText(), "Cancel");
        EXPECT_TRUE (dialog.getStateLabel().isVisible());
        EXPECT_EQ (dialog.getStateLabel().getText(), FirmwareUpdater::getStateName (stage));
        const auto sent = instrument->getReceived().size();

        click (dialog.getActionButton());
        ASSERT_TRUE (pumpUntil ([&] { return cloud.countRequests (FakeCloud::kNotifyPath) == reports + 1; }));
        ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog() && ! synth->isMidiInputTakenOver(); }));
        testing_support::pumpFor (20);
        EXPECT_EQ (instrument->getReceived().size(), sent); // nothing more went out
        // The newest recorded request must be the report, and its body holds ERROR.
        EXPECT_TRUE (cloud.getRequests().back().body.contains ("\"ERROR\""));
    }
}

TEST_F (FirmwareOffer, AnUpdateWithoutTheInstrumentFailsRedAndATabGoneHearsNothing)
{
    offer ("1.2.4");
    showAndConnect();
    auto& dialog = openDialog();
    // Only the output is set to None, which drops the link while the dialog stays open.
    synth->setOutputDeviceByName ("None", false);
    ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));

    // With no link, Begin fails inside the click: the state is Failed at once, while the error
    // label appears only after pumping.
    click (dialog.getBeginButton());
    EXPECT_EQ (dialog.getUpdater().getState(), State::Failed);
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getErrorLabel().isVisible(); })); // told asynchronously
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
    expectStill (dialog, 0.0); // red where it stopped: at nothing
    EXPECT_EQ (dialog.getProgressBar().findColour (juce::ProgressBar::foregroundColourId), juce::Colour (255, 0, 0));
    EXPECT_FALSE (dialog.getStateLabel().isVisible());
    EXPECT_TRUE (dialog.getErrorLabel().isVisible());
    EXPECT_EQ (dialog.getErrorLabel().getText(), "No synth connected");
    EXPECT_EQ (dialog.getMessageLabel().getText(), "No instrument is connected. Nothing was sent to the instrument.");

    // The tab goes with its dialog still open: the input comes back, and the cloud's
    // answers and the model's messages reach nobody.
    window->removeChildComponent (tab.get());
    tab.reset();
    EXPECT_FALSE (synth->isMidiInputTakenOver());
    // From here the waits only need the link back and the cloud tasks drained; TearDown then finds
    // the tab already gone and skips detaching it.
    synth->getCloudInterface().checkLatestFirmware (synth->getProductKey(), 1);
    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
}

TEST_F (FirmwareOffer, CancelWhileSendingAsksFirstAndAStoppedUpdateSaysHowFarItGot)
{
    offer ("1.2.4");
    showAndConnect();
    // Three parts are taken, then the instrument goes quiet with the fourth.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter (3); });
    auto& dialog = openDialog();
    click (dialog.getBeginButton());
    // A sent count of 4 with three parts taken means the fourth is out and unanswered, so the
    // transfer stays in Transferring.
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getState() == State::Transferring
                                          && dialog.getUpdater().getSentCount() == 4; }));
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStateLabel().getText() == FirmwareUpdater::getStateName (State::Transferring); }));

    // Cancel asks, in the notes' place; "Keep updating" goes back to the transfer.
    click (dialog.getActionButton());
    // The question is shown inside the same dialog, which the tab still holds; Cancel is disabled
    // until it is answered.
    ASSERT_EQ (tab->getFirmwareDialog(), &dialog);
    EXPECT_TRUE (dialog.isShowing());
    EXPECT_TRUE (dialog.getMessageLabel().isShowing());
    EXPECT_EQ (dialog.getMessageLabel().getText(),
               "Stop the update? The instrument has received part of the new firmware and needs the update run again.");
    EXPECT_FALSE (dialog.getReleaseNotes().isVisible());
    EXPECT_EQ (dialog.getStopButton().getButtonText(), "Stop");
    EXPECT_EQ (dialog.getKeepUpdatingButton().getButtonText(), "Keep updating");
    EXPECT_FALSE (dialog.getActionButton().isEnabled());
    click (dialog.getKeepUpdatingButton());
    EXPECT_FALSE (dialog.getMessageLabel().isVisible());
    EXPECT_TRUE (dialog.getReleaseNotes().isVisible());
    EXPECT_EQ (dialog.getUpdater().getState(), State::Transferring);
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Cancel");

    // "Stop": nothing more goes out, the dialog stays and says what the instrument holds.
    click (dialog.getActionButton());
    // Taken after Cancel and before Stop, to show Stop sends nothing more.
    const auto sent = instrument->getReceived().size();
    click (dialog.getStopButton());
    ASSERT_EQ (tab->getFirmwareDialog(), &dialog);
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getErrorLabel().isVisible(); }));
    EXPECT_EQ (dialog.getUpdater().getState(), State::Failed);
    EXPECT_FALSE (dialog.getStopButton().isVisible());
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
    EXPECT_TRUE (dialog.getActionButton().isEnabled());
    EXPECT_EQ (dialog.getErrorLabel().getText(), "Update stopped");
    // "3 of 6" counts the parts the instrument took, not the four sent.
    EXPECT_EQ (dialog.getMessageLabel().getText(), "The update was stopped after 3 of 6 parts. Run the update again.");
    EXPECT_TRUE (dialog.getMessageLabel().isShowing());
    // 0.1 + 0.9 * 3 / 6 = 0.55: as the expected values in these tests show, the first tenth of the
    // bar is the download and the rest is split evenly over the parts.
    expectStill (dialog, 0.1 + 0.9 * 3.0 / 6.0);
    testing_support::pumpFor (50);
    EXPECT_EQ (instrument->getReceived().size(), sent);
    // Stopping alone sends no report; it waits for Done.
    EXPECT_EQ (cloud.countRequests (FakeCloud::kNotifyPath), 0);

    // "Done" closes it and reports the update as not finished; the offer stands.
    click (dialog.getActionButton());
    EXPECT_EQ (tab->getFirmwareDialog(), nullptr);
    EXPECT_EQ (report()["result"].toString(), "ERROR");
    ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog() && ! synth->isMidiInputTakenOver(); }));
    // Nothing was finished, so the offer stands and no restart line shows.
    EXPECT_TRUE (tab->getFirmwareButton().isVisible());
    EXPECT_FALSE (tab->getFirmwareStatus().isVisible());
}

TEST_F (FirmwareOffer, AQuestionLeftOpenGoesWhenTheTransferEnds)
{
    offer ("1.2.4");
    showAndConnect();
    // Held replies keep the transfer in Transferring, so Cancel opens the question.
    instrument->setHoldReplies (true);
    auto& dialog = openDialog();
    click (dialog.getBeginButton());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getState() == State::Transferring; }));
    click (dialog.getActionButton());
    ASSERT_TRUE (dialog.isAskingToStop());

    instrument->setHoldReplies (false);
    // The held replies let the transfer finish with the question open; finishing must withdraw the
    // question and enable Done.
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getStateLabel().getText() == FirmwareUpdater::getStateName (State::Finished); }));
    EXPECT_FALSE (dialog.isAskingToStop());
    EXPECT_FALSE (dialog.getStopButton().isVisible());
    EXPECT_FALSE (dialog.getMessageLabel().isVisible());
    EXPECT_TRUE (dialog.getActionButton().isEnabled());
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
}

// Each failure through the dialog: what happened and whether anything reached the
// instrument, under the short error name; the bar red and still where it stopped.
TEST_F (FirmwareOffer, EachFailureSaysWhatHappenedAndWhetherAnythingReachedTheInstrument)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange; // before Begin Update
        std::function<void (FirmwareUpdateComponent&)> midway; // once the transfer runs
        const char* title;
        const char* message;
        // The bar value the failure leaves: 0.1 once the download is done, plus 0.9 split over the
        // six parts for each part taken.
        double stoppedAt;
        // Whether the instrument received anything in this case, counted from clearReceived.
        bool anythingSent;
    };

    // Right checksum, but the file is not made of whole firmware messages.
    auto malformed = firmwareFile (kMessages);
    // Ten bytes short of whole messages, while the metadata built from it below carries the
    // matching checksum.
    malformed.setSize (malformed.getSize() - 10);

    const Case cases[] = {
        { "malformed file",
          [&] {
              // Recorded so reofferIfChanged sees the change and resyncs before the dialog opens.
              cloudFile = malformed;
              cloud.setBinary (malformed, true);
              cloud.setLatestReply (200, cloud.metadataJson (malformed, "1.2.4"));
          },
          nullptr, "Transfer failed", "The firmware file is not valid. Nothing was sent to the instrument.", 0.1, false },
        { "a file larger than the release gives",
          [&] { cloud.setBinary (firmwareFile (kMessages * 50), true); }, // the release still gives six messages
          nullptr, "Downloaded file size doesn't match server's description",
          "The firmware file is larger than the release gives (1740 bytes): the download was stopped. Nothing was sent to the instrument.",
          0.0, false },
        { "refused four times",
          [&] { instrument->setHoldReplies (true); },
          [&] (FirmwareUpdateComponent& dialog) {
              // Two parts taken; the instrument refuses the third every time.
              for (int part = 1; part <= 2; ++part)
              {
                  // For each of the first two parts, wait until it is sent and its reply is held.
                  // At part 2 the emulator is set to refuse the next kMaxSendsPerMessage firmware
                  // messages and holding stops; releasing the held reply then lets part 3 go out
                  // and be refused on every send, leaving 0.1 + 0.9 * 2 / 6 = 0.4.
                  ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getSentCount() == part && instrument->getNumHeldReplies() == 1; }));
                  if (part == 2)
                  {
                      instrument->withEmulator ([] (InstrumentEmulator& e) { e.refuseFirmwareMessages (FirmwareUpdater::kMaxSendsPerMessage); });
                      instrument->setHoldReplies (false);
                  }
                  instrument->releaseHeldReplies();
              }
          },
          "Transfer failed", "The instrument refused part 3 of 6. Run the update again.", 0.1 + 0.9 * 2.0 / 6.0, true },
        { "unplugged",
          [&] { instrument->withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter ((int) e.getFirmwareMessages().size() + 2); }); },
          [&] (FirmwareUpdateComponent& dialog) {
              // The emulator was told to take two more messages than it held when the case was
              // arranged, so it answers parts 1 and 2 and stalls on part 3; once part 3 is sent
              // the instrument is unplugged, giving "2 of 6".
              ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getSentCount() == 3; }));
              instrument->unplug();
          },
          "Transfer failed", "The instrument was disconnected after 2 of 6 parts. Reconnect it and run the update again.",
          0.1 + 0.9 * 2.0 / 6.0, true },
    };

    offer ("1.2.4");
    showAndConnect();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();
        reofferIfChanged();
        // Cleared after reofferIfChanged, whose resync handshake would otherwise count as
        // something sent.
        instrument->clearReceived();
        auto& dialog = openDialog();
        click (dialog.getBeginButton());
        if (c.midway != nullptr)
            c.midway (dialog);
        ASSERT_TRUE (pumpUntil ([&] { return dialog.getErrorLabel().isVisible(); }));

        EXPECT_EQ (dialog.getUpdater().getState(), State::Failed);
        EXPECT_EQ (dialog.getErrorLabel().getText(), c.title);
        EXPECT_EQ (dialog.getMessageLabel().getText(), c.message);
        EXPECT_TRUE (dialog.getMessageLabel().isShowing());
        EXPECT_FALSE (dialog.getStateLabel().isVisible());
        EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
        EXPECT_EQ (dialog.getProgressBar().findColour (juce::ProgressBar::foregroundColourId), juce::Colour (255, 0, 0));
        expectStill (dialog, c.stoppedAt);
        EXPECT_EQ (instrument->getReceived().empty(), ! c.anythingSent);

        click (dialog.getActionButton());
        ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog() && ! synth->isMidiInputTakenOver(); }));
        // Restores the good six-message release for the next case; the resync runs only where this
        // case changed the file.
        offer ("1.2.4");
        reofferIfChanged();
    }
}

// A busy message thread may hear of a resync only once its handshake has ended: the
// release is looked up again all the same.
TEST_F (FirmwareOffer, AResyncHeardOfOnlyAfterItsHandshakeEndedLooksUpTheReleaseAgain)
{
    offer ("1.2.4");
    showAndConnect();
    const int before = latestLookUps();
    ASSERT_GE (before, 1);

    // The test hands the instrument's answers to the model as they come, before the
    // message loop runs again.
    click (tab->getResyncButton());
    // The click starts the handshake within itself, so the link is not up yet.
    ASSERT_FALSE (synth->isConnected()) << "the handshake started";
    // Up to ten rounds; each waits up to 10000 one-millisecond sleeps for a message from the
    // instrument and hands what came to the model directly, without pumping the message loop.
    for (int step = 0; step < 10 && ! synth->isConnected(); ++step)
    {
        for (int wait = 0; wait < 10000 && synth->getNumIncomingMessages() == 0; ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        synth->processIncomingMessages();
    }
    ASSERT_TRUE (synth->isConnected());

    // Only now is the message loop pumped, and the look-up must still follow the resync.
    EXPECT_TRUE (pumpUntil ([&] { return latestLookUps() > before; })) << "no look-up after the resync";
    ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
    EXPECT_TRUE (tab->getFirmwareButton().isVisible());
}

// Where the offer would stand, a look-up that failed says so in one line, with the reason.
TEST_F (FirmwareOffer, AFailedLookUpSaysSoInOneLineWithItsReason)
{
    // The description of the good file with its "md5" property removed.
    auto unchecked = juce::JSON::parse (cloud.metadataJson (firmware, "1.2.4"));
    unchecked.getDynamicObject()->removeProperty ("md5");

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        const char* line;
    };
    const Case cases[] = {
        { "an error status", [&] { cloud.setLatestReply (500, "{}"); },
          "Couldn't check for firmware: the service answered with an error (500)." },
        { "a release without a checksum", [&] { cloud.setLatestReply (200, juce::JSON::toString (unchecked)); },
          "Couldn't check for firmware: the service's description of the release is incomplete." },
        { "no answer", [&] { cloud.setStall ("/api/v1/firmware"); },
          "Couldn't check for firmware: the service did not answer." },
    };

    // A second cloud override for this test body, stacked on the fixture's, in force for all three
    // cases and the final offer.
    const LinkTimings::ScopedCloudOverride quickGiveUp { 10000, 300 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();
        // No release is expected, so showAndConnect returns once the link is up.
        showAndConnect (false);
        ASSERT_TRUE (pumpUntil ([&] { return tab->getFirmwareStatus().isVisible(); }));
        EXPECT_FALSE (tab->getFirmwareButton().isVisible());
        EXPECT_TRUE (tab->getFirmwareStatus().isShowing());
        EXPECT_EQ (tab->getFirmwareStatus().getText(), c.line);
        expectOneLine (tab->getFirmwareStatus());

        synth->setInputDeviceByName ("None", false);
        EXPECT_TRUE (pumpUntil ([&] { return ! tab->getFirmwareStatus().isVisible(); })); // stale without the link
        window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        cloud.setStall ({});
    }

    // A look-up that works again takes the line away.
    offer ("1.2.4");
    showAndConnect();
    ASSERT_TRUE (pumpUntil ([&] { return tab->getFirmwareButton().isVisible(); }));
    EXPECT_FALSE (tab->getFirmwareStatus().isVisible());
}
