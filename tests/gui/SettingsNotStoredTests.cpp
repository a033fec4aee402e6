// A change of settings that cannot be stored is told on screen: a port chosen on the
// connections tab that the settings file cannot take (the box once for its cause, the
// later changes stored), and at quit, before the window closes, a change still waiting
// for another running copy's lock.
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"
#include "support/TestSupport.h"

#include "AppConstants.h"
#include "EmulatedApplication.h"
#include "MainWindow.h"
#include "Models/OutsideJson.h"
#include "RootComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/NavigationController.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using testing_support::pumpUntil;

namespace
{
class QuitCounting : public EmulatedApplication
{
public:
    int quits = 0;

protected:
    void quitNow() override { ++quits; }
};

class SettingsNotStored : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        home.emplace();
        app = std::make_unique<QuitCounting>();
        app->initialise ({});
        ASSERT_NE (app->getMainWindow(), nullptr);
        ASSERT_TRUE (pumpUntil ([] { return Vesk12Synth::getInstance()->isConnected(); }));
    }

    void TearDown() override
    {
        widget_testing::closeMessageBoxes();
        app->shutdown();
        app.reset();
        testing_support::pumpFor (5);
        home.reset();
    }

    UserDefaults& defaults() { return Vesk12Synth::getInstance()->getUserDefaults(); }

    SettingsConnectionComponent& showConnectionsTab()
    {
        auto& window = *app->getMainWindow();
        auto& root = window.getRootComponent();
        window.getNavigationController().showElement (root.getChildElements().at (RootComponent::indexOfPage<SettingsPageOverview>()));
        widget_testing::handlePostedMessages();
        auto& tab = root.getPage<SettingsPageOverview>().getConnectionsTab();
        // Once the device watcher has listed the instrument.
        const auto listed = [] (const ListComponent& list) {
            const auto& items = list.getItems();
            return std::find (items.begin(), items.end(), juce::String (EmulatedApplication::kInstrumentName)) != items.end();
        };
        if (! pumpUntil ([&] { return listed (tab.getInputList()) && listed (tab.getOutputList()); }))
            throw std::logic_error ("the instrument is not listed");
        return tab;
    }

    /** Chooses the item in the list, as a click on its row does. */
    static void choose (ListComponent& list, const juce::String& item)
    {
        const auto& items = list.getItems();
        const auto index = (std::uint64_t) (std::find (items.begin(), items.end(), item) - items.begin());
        ASSERT_LT (index, items.size()) << item;
        list.selectRow ({ 0, index }, true, true);
        widget_testing::handlePostedMessages();
    }

    static juce::String onDisk (const juce::File& file, const juce::String& key)
    {
        return UserDefaults (file).get (key);
    }

    static std::vector<juce::AlertWindow*> boxes() { return widget_testing::openMessageBoxes(); }

    std::optional<bank_testing::ScopedHome> home;
    widget_testing::ScopedInProcessApplication inProcess;
    std::unique_ptr<QuitCounting> app;
    juce::int64 eventTime = 0;
};
} // namespace

// A file with as many members as its reader takes: a port chosen for the first time adds
// one too many. The box names the file and the reason, once; the port chosen after it is stored.
TEST_F (SettingsNotStored, ARefusedPortIsToldOnceAndTheNextPortIsStored)
{
    const auto file = defaults().getFile();
    std::string bytes = "{\"MidiInputDeviceUserDefaultsKey\": \"In 1\"";
    for (int i = 0; i < kMaxJsonMembers - 1; ++i)
        bytes += ", \"Foreign " + std::to_string (i) + "\": \"v\"";
    bytes += "}";
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    defaults().loadDefaultsFromFile();

    auto& tab = showConnectionsTab();
    const juce::String instrument = EmulatedApplication::kInstrumentName;
    choose (tab.getOutputList(), instrument);
    ASSERT_TRUE (pumpUntil ([] { return ! boxes().empty(); }));
    ASSERT_EQ (boxes().size(), 1u);
    const auto told = boxes().front()->getDescription();
    EXPECT_TRUE (told.startsWith (juce::String (VESK12Application::settingsNotStoredTitle) + ".")) << told;
    EXPECT_TRUE (told.contains (file.getFullPathName())) << told;
    EXPECT_TRUE (told.contains (juce::String (kMaxJsonMembers))) << told;
    ASSERT_TRUE (widget_testing::clickBoxButton (*boxes().front(), "OK", eventTime));
    ASSERT_TRUE (pumpUntil ([] { return boxes().empty(); }));

    // The same cause again: not told again.
    choose (tab.getOutputList(), "None");
    choose (tab.getOutputList(), instrument);
    EXPECT_TRUE (boxes().empty());
    EXPECT_EQ (onDisk (file, MidiOutputDeviceUserDefaultsKey), "");

    choose (tab.getInputList(), "None");
    choose (tab.getInputList(), instrument);
    EXPECT_EQ (onDisk (file, MidiInputDeviceUserDefaultsKey), instrument) << "stored as if the refused change had not been made";
    EXPECT_TRUE (boxes().empty());
}

// Another running copy holds the lock through the quit: the change waiting for it is told
// before the window closes, and the application quits once the box is read.
TEST_F (SettingsNotStored, AChangeStillWaitingForTheLockIsToldAtQuit)
{
    const auto file = defaults().getFile();
    const auto lockPath = file.getSiblingFile ("." + file.getFileName() + ".lock").getFullPathName();
    const int held = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE (held, 0);
    ASSERT_EQ (::flock (held, LOCK_EX), 0);

    auto& tab = showConnectionsTab();
    const juce::String instrument = EmulatedApplication::kInstrumentName;
    choose (tab.getInputList(), "None");
    choose (tab.getInputList(), instrument);
    EXPECT_TRUE (defaults().hasWaitingChanges());
    EXPECT_TRUE (boxes().empty()) << "waiting is no failure";

    auto* peer = app->getMainWindow()->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleUserClosingWindow();
    ASSERT_TRUE (pumpUntil ([] { return ! boxes().empty(); }));
    EXPECT_EQ (app->quits, 0) << "told before the window closes";
    ASSERT_NE (app->getMainWindow(), nullptr);
    ASSERT_EQ (boxes().size(), 1u);
    const auto told = boxes().front()->getDescription();
    EXPECT_TRUE (told.startsWith (juce::String (VESK12Application::settingsNotStoredTitle) + ".")) << told;
    EXPECT_TRUE (told.contains (file.getFullPathName())) << told;

    ASSERT_TRUE (widget_testing::clickBoxButton (*boxes().front(), "OK", eventTime));
    EXPECT_TRUE (pumpUntil ([this] { return app->quits == 1; }));

    ::flock (held, LOCK_UN);
    ::close (held);
    EXPECT_EQ (onDisk (file, MidiInputDeviceUserDefaultsKey), "") << "never written after the user was told";
}
