// The firmware offer on the connections tab and the firmware update dialog, end to end:
// the emulated instrument on its ports, the fake cloud serving the release and taking the
// update report, every step driven by clicks.
#include "EmulatedGlobalSynthFixture.h"
#include "FakeCloud.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/Settings/SettingsConnectionComponent.h"

#include <gtest/gtest.h>

namespace
{
using Tab = SettingsConnectionComponent;
using State = FirmwareUpdater::State;
using testing_support::pumpUntil;

const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const juce::String kSecret = juce::String::repeatedString ("c0ffee", 170) + "0123";
constexpr std::uint8_t kFirmwareCommand = 0x71;
constexpr int kMessages = 6;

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
            const testing_support::ScopedCloudEnvironment environment (cloud.baseAddress(), kClientId, kSecret);
            EmulatedGlobalSynthFixture::SetUp();
        }
        ASSERT_TRUE (synth->getCloudInterface().isConfigured());
    }

    void TearDown() override
    {
        if (window != nullptr && tab != nullptr)
            window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        EXPECT_TRUE (pumpUntil ([this] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** The cloud offers this version of a six-message file. */
    void offer (const juce::String& version)
    {
        cloud.setBinary (firmware, true);
        cloud.setLatestReply (200, cloud.metadataJson (firmware, version));
    }

    /** The tab on the screen; both ports chosen by clicks, the link up. */
    void showAndConnect()
    {
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> { 40, 40, 1000, 620 });
        tab = std::make_unique<Tab>();
        window->addAndMakeVisible (*tab);
        tab->setBounds (window->getLocalBounds());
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
        ASSERT_TRUE (pumpUntil ([&] { return cloud.countRequests ("/api/v1/firmware") >= 1
                                              || synth->getCloudInterface().hasLatestFirmware (synth->getProductKey()); }));
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
        settle();
    }

    void click (juce::Component& component)
    {
        ASSERT_TRUE (component.isShowing());
        window->clickAt (window->getLocalPoint (&component, component.getLocalBounds().getCentre()));
    }

    FirmwareUpdateComponent& openDialog()
    {
        EXPECT_TRUE (pumpUntil ([&] { return tab->getFirmwareButton().isShowing(); }));
        click (tab->getFirmwareButton());
        auto* dialog = tab->getFirmwareDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    /** The one update report the cloud received. */
    juce::var report()
    {
        EXPECT_TRUE (pumpUntil ([&] { return cloud.countRequests (FakeCloud::kNotifyPath) == 1; }));
        for (const auto& r : cloud.getRequests())
            if (r.path == FakeCloud::kNotifyPath)
                return juce::JSON::parse (r.body);
        return {};
    }

    LinkTimings::ScopedCloudOverride cloudTimings { 10000, 60000 };
    LinkTimings::ScopedFirmwareOverride ackTimings { 60000 };
    FakeCloud cloud { kClientId, kSecret };
    juce::MemoryBlock firmware = firmwareFile (kMessages);
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<widget_testing::DesktopWindow> window;
    std::unique_ptr<Tab> tab;
};
} // namespace

TEST_F (FirmwareOffer, ANewerReleaseIsOfferedAndInstalledToFinishedAndReported)
{
    offer ("1.2.4"); // the instrument runs 1.2.3
    showAndConnect();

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

    instrument->clearReceived();
    click (dialog.getBeginButton());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getUpdater().getState() == State::Finished; }));
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
    EXPECT_EQ (dialog.getProgressValue(), 1.0);
    EXPECT_TRUE (dialog.getStateLabel().isVisible());
    EXPECT_EQ (dialog.getStateLabel().getText(), FirmwareUpdater::getStateName (State::Finished));
    EXPECT_FALSE (dialog.getErrorLabel().isVisible());
    EXPECT_EQ ((int) instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getFirmwareMessages().size(); }), kMessages);

    const auto received = instrument->getReceived().size();
    click (dialog.getActionButton());
    // The dialog goes only once its own click has unwound; then the input is given back.
    EXPECT_EQ (tab->getFirmwareDialog(), nullptr);
    EXPECT_TRUE (tab->hasRetiredFirmwareDialog());
    EXPECT_TRUE (tab->getInputList().isVisible());
    EXPECT_TRUE (tab->getOutputList().isVisible());
    ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog(); }));
    EXPECT_FALSE (synth->isMidiInputTakenOver());

    const auto body = report();
    EXPECT_EQ (body["result"].toString(), "SUCCESS");
    EXPECT_EQ (body["device"]["version"].toString(), "1.2.3");

    // The instrument restarts on its own: nothing here reconnects behind the user's back.
    testing_support::pumpFor (50);
    EXPECT_EQ (instrument->getReceived().size(), received);
    instrument->clearReceived();
    click (tab->getResyncButton());
    ASSERT_TRUE (pumpUntil ([&] { return ! instrument->getReceived().empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
}

TEST_F (FirmwareOffer, TheButtonShowsOnlyForANewerReleaseWhileConnected)
{
    struct Case { const char* version; bool shown; };
    for (const auto c : { Case { "1.2.3", false }, Case { "1.2.4", true }, Case { "1.1.9", false } })
    {
        SCOPED_TRACE (c.version);
        offer (c.version);
        showAndConnect();
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().hasLatestFirmware (synth->getProductKey())
                                              && synth->getCloudInterface().getLatestFirmware (synth->getProductKey()).version.toString() == c.version; }));
        testing_support::pumpFor (5);
        EXPECT_EQ (tab->getFirmwareButton().isVisible(), c.shown);

        // Gone with the link; asked again on the next connection.
        synth->setInputDeviceByName ("None", false);
        ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));
        testing_support::pumpFor (5);
        EXPECT_FALSE (tab->getFirmwareButton().isVisible());
        window->removeChildComponent (tab.get());
        tab.reset();
        window.reset();
        ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
    }
}

TEST_F (FirmwareOffer, CancelAbandonsTheUpdateInEachWorkingStateAndStillReports)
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
        click (dialog.getActionButton());
        const auto body = report();
        EXPECT_EQ (body["result"].toString(), "ERROR");
        EXPECT_EQ (body["time"]["start"].toString(), body["time"]["end"].toString());
        EXPECT_EQ (body["time"]["start"].toString(), built.toISO8601 (true));
        EXPECT_TRUE (tab->getInputList().isVisible());
        ASSERT_TRUE (pumpUntil ([&] { return ! tab->hasRetiredFirmwareDialog() && ! synth->isMidiInputTakenOver(); }));
    }

    // Downloading: the file never comes; Transferring: the instrument never answers.
    cloud.setStall (FakeCloud::kBinaryPath);
    for (const auto stage : { State::Downloading, State::Transferring })
    {
        SCOPED_TRACE ((int) stage);
        if (stage == State::Transferring)
        {
            cloud.setStall ({});
            cloud.setBinary (firmware, true);
            instrument->withEmulator ([] (InstrumentEmulator& e) {
                e.setReplyFault (SysexCommand::FirmwareUpgradeRequest, InstrumentEmulator::ReplyFault::Silent);
            });
        }
        const int reports = cloud.countRequests (FakeCloud::kNotifyPath);
        auto& dialog = openDialog();
        click (dialog.getBeginButton());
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
        EXPECT_TRUE (cloud.getRequests().back().body.contains ("\"ERROR\""));
    }
}

TEST_F (FirmwareOffer, AnUpdateWithoutTheInstrumentFailsRedAndATabGoneHearsNothing)
{
    offer ("1.2.4");
    showAndConnect();
    auto& dialog = openDialog();
    synth->setOutputDeviceByName ("None", false);
    ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));

    click (dialog.getBeginButton());
    EXPECT_EQ (dialog.getUpdater().getState(), State::Failed);
    ASSERT_TRUE (pumpUntil ([&] { return dialog.getErrorLabel().isVisible(); })); // told asynchronously
    EXPECT_EQ (dialog.getActionButton().getButtonText(), "Done");
    EXPECT_EQ (dialog.getProgressValue(), -1.0);
    EXPECT_EQ (dialog.getProgressBar().findColour (juce::ProgressBar::foregroundColourId), juce::Colour (255, 0, 0));
    EXPECT_FALSE (dialog.getStateLabel().isVisible());
    EXPECT_TRUE (dialog.getErrorLabel().isVisible());
    EXPECT_EQ (dialog.getErrorLabel().getText(), "No synth connected");

    // The tab goes with its dialog still open: the input comes back, and the cloud's
    // answers and the model's messages reach nobody.
    window->removeChildComponent (tab.get());
    tab.reset();
    EXPECT_FALSE (synth->isMidiInputTakenOver());
    synth->getCloudInterface().checkLatestFirmware (synth->getProductKey(), 1);
    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    ASSERT_TRUE (pumpUntil ([&] { return synth->getCloudInterface().getNumActiveTasks() == 0; }));
}
