// The whole application in this process, as the emulated-instrument tool runs it: the
// window links to the emulator on start-up, shows what the instrument holds, sends what
// the user changes and follows the instrument's front panel. Also writes screenshots of
// the whole window for a person to look at.
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "core/BankTestSupport.h"
#include "Models/Continuation.h"
#include "AppConstants.h"
#include "EmulatedApplication.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectTypeInfo.h"
#include "Effects/EffectsSectionComponent.h"
#include "MainWindow.h"
#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/NamesInText.h"
#include "Models/PresetBank.h"
#include "Models/VersionNumber.h"
#include "ProgramData.h"
#include "RootComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "Tabs/LFOSection.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "Tabs/VCFSection.h"
#include "UI/NavigationController.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

using testing_support::pumpUntil;

namespace
{
// Seeded into the emulator by start() before the window links, so the first view shows this
// program: the status bar reads "C10: " and the name "Program C010". frontPanelSelectProgram (7,
// 127) gives "H128: " in the same way.
constexpr int kStartBank = 2;      // C
constexpr int kStartProgram = 9;   // 10

// Each test gets a fresh EmulatedApplication, started in SetUp and shut down in TearDown. The
// helpers send mouse and key input through the window's native peer, so hit-testing and focus
// decide which component receives it, as they do for a user.
class MainWindowEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before start() opens the window, so X errors raised while it comes up are already
        // ignored.
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        // start() uses ASSERT macros, which only leave start() itself; a test that calls it again
        // wraps it in ASSERT_NO_FATAL_FAILURE so it stops too.
        start();
    }

    /** Starts the application as the tool does, linked to a new emulated instrument. */
    void start()
    {
        // A new application, and with it a new emulator, on every start. This lets a test restart
        // and read back only what was written to disk.
        app = std::make_unique<EmulatedApplication>();
        // The emulator state is set before initialise(), so the handshake that initialise() starts
        // already reads this bank and program.
        app->getInstrument().withEmulator ([] (InstrumentEmulator& emulator) {
            auto& state = emulator.state();
            state.currentBank = kStartBank;
            state.currentProgram = kStartProgram;
            // The edit buffer gets the stored program's data, so it matches the selected program
            // as it would after a program change.
            state.editBuffer = state.program (kStartBank, kStartProgram);
        });

        // Read before initialise() so tests can check that nothing the tool does rewrites the
        // user's own settings file.
        userSettingsBefore = readUserSettings();
        app->initialise ({});
        ASSERT_NE (app->getMainWindow(), nullptr);
        synth = Vesk12Synth::getInstance();
        ASSERT_NE (synth, nullptr);
        // The link alone is not enough. The next wait also requires both status-bar labels to have
        // text, so every test starts with the handshake's program already shown.
        ASSERT_TRUE (pumpUntil ([this] { return synth->isConnected(); })) << "the window links to the emulator";
        ASSERT_TRUE (pumpUntil ([this] { return statusBar().getNameLabel().getText().isNotEmpty()
                                                && statusBar().getProgramNumberLabel().getText().isNotEmpty(); }));
    }

    void TearDown() override
    {
        // A test may already have shut the application down and reset it itself, as the port and
        // Latin-1 tests do, so shutdown runs at most once.
        if (app != nullptr)
        {
            app->shutdown();
            app.reset();
        }
        // Pumps the message loop briefly, so messages posted during shutdown run before the next
        // test builds a new application.
        testing_support::pumpFor (5);
        // APageFirstShownLate... changes this connected model index through a handshake. Resetting
        // it keeps the next test from starting with that model.
        setConnectedModelIndex (kUnknownModelIndex);
    }

    // Valid only between start() and shutdown; it dereferences the main window without a check.
    MainWindow& window() { return *app->getMainWindow(); }
    StatusBarComponent& statusBar() { return window().getRootComponent().getStatusBar(); }

    /** A click through the window's peer, as the system delivers it. */
    void clickAt (juce::Component& target, juce::Point<int> positionInTarget)
    {
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        // The target-relative point is turned into window coordinates. The click then lands on
        // whatever component lies on top at that spot, which may not be the target itself.
        const auto position = window().getLocalPoint (&target, positionInTarget).toFloat();
        widget_testing::clickThroughPeer (*peer, position, eventTime);
    }

    /** A press, a drag in steps and a release through the window's peer. */
    void dragAt (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        const auto send = [&] (juce::Point<int> p, juce::ModifierKeys buttons) {
            // Each event is stamped at least 50 ms after the previous one and never before the
            // wall clock, so timestamps strictly increase across clicks and drags. For example,
            // with eventTime 0 the first event takes the current time.
            eventTime = juce::jmax (eventTime + 50, juce::Time::currentTimeMillis());
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, window().getLocalPoint (&target, p).toFloat(),
                                    buttons, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventTime);
        };
        const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
        // A move with no button held comes first, so the mouse enters the target before it is
        // pressed there.
        send (from, {});
        send (from, held);
        // Four evenly spaced steps. A drag from (0, 0) to (0, -100) passes (0, -25), (0, -50) and
        // (0, -75) before it reaches (0, -100) with the button still held.
        for (int step = 1; step <= 4; ++step)
            send (from + (to - from) * step / 4, held);
        // The release comes at the end point with no buttons held, which ends the drag there.
        send (to, {});
    }

    /** Key presses through the window's peer, as the system delivers them: to the
        component that has the keyboard focus. */
    void pressKeys (const std::vector<juce::KeyPress>& keys)
    {
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        // Each key goes to the peer, which passes it to the component that currently has keyboard
        // focus. Nothing here chooses the focus.
        for (const auto& key : keys)
            peer->handleKeyPress (key);
        ASSERT_TRUE (widget_testing::handlePostedMessages()); // clicks that keys trigger are posted
    }

    /** The user's own settings file as it reads now; "(none)" when there is none. */
    static juce::String readUserSettings()
    {
        // The real per-user settings file, not the tool's own; the tests compare it before and
        // after to prove the tool leaves it alone.
        const auto file = UserDefaults::defaultFile();
        return file.existsAsFile() ? file.loadFileAsString() : juce::String ("(none)");
    }

    /** A click on the window's tab of the page, and that page shown. */
    template <typename Page>
    Page& openPage (std::size_t tab)
    {
        // Tab indices are positions in the tab bar; the tests pass 0 for the overview through 6
        // for settings.
        auto* button = window().getNavigationController().getTabBar().getTab (tab);
        EXPECT_NE (button, nullptr);
        if (button != nullptr)
            clickAt (*button, button->getLocalBounds().getCentre());
        // The page switch may be posted rather than run at once. It is handled before the current
        // page is read, or the cast would see the old page.
        widget_testing::handlePostedMessages();
        auto* page = dynamic_cast<Page*> (window().getRootComponent().getCurrentPage().get());
        EXPECT_NE (page, nullptr) << "tab " << tab;
        return *page;
    }

    /** A click on the item's row of a port list on the settings page. */
    void choosePort (ListComponent& list, const juce::String& item)
    {
        // The lists fill from the device watcher's scans.
        const auto& items = list.getItems();
        // The port lists fill from the device watcher's scans, so the wait polls until a scan has
        // listed the item. The failure message names the item.
        ASSERT_TRUE (pumpUntil ([&] { return std::find (items.begin(), items.end(), item) != items.end(); })) << item;
        // Same search as the wait above, now that the item is present; the distance from the start
        // is the row index that getRow takes.
        const auto index = (std::uint64_t) (std::find (items.begin(), items.end(), item) - items.begin());
        const auto row = list.getRow (0, index);
        // On failure, every listed item is printed joined by "|", showing what the scan did find.
        ASSERT_NE (row, nullptr) << item << " in " << juce::StringArray (items.data(), (int) items.size()).joinIntoString ("|");
        clickAt (*row, row->getLocalBounds().getCentre());
    }

    // Reads the byte the emulator holds, not the application's model. This lets a test tell what
    // reached the instrument from what the window shows. Returns -1 when the emulator holds no
    // byte for that number.
    int emulatorParameter (int number)
    {
        return app->getInstrument().readEmulator ([number] (InstrumentEmulator& emulator) {
            const auto* byte = emulator.state().parameter (number);
            return byte != nullptr ? (int) *byte : -1;
        });
    }

    // Reads the name straight from the emulator's edit buffer at kProgramNameOffset, with the
    // length programNameLength gives. Callers trim the end before comparing, since the field can
    // carry trailing padding.
    juce::String emulatorEditBufferName()
    {
        return app->getInstrument().readEmulator ([] (InstrumentEmulator& emulator) {
            const auto* field = emulator.state().editBuffer.data() + kProgramNameOffset;
            return juce::String (reinterpret_cast<const char*> (field), programNameLength (field));
        });
    }

    // Declared first, so it is constructed before the application member and destroyed after it.
    widget_testing::ScopedInProcessApplication inProcess;
    std::unique_ptr<EmulatedApplication> app;
    Vesk12Synth* synth = nullptr;
    // Shared by clickAt and dragAt, so timestamps keep rising across calls within a test.
    juce::int64 eventTime = 0;
    juce::String userSettingsBefore;
};

TEST_F (MainWindowEndToEnd, ConnectsAndTheStatusBarShowsTheInstrumentsProgramAndName)
{
    // From kStartBank 2 and kStartProgram 9 seeded in start().
    EXPECT_TRUE (pumpUntil ([this] { return statusBar().getProgramNumberLabel().getText() == "C10: "; }))
        << statusBar().getProgramNumberLabel().getText();
    EXPECT_EQ (statusBar().getNameLabel().getText().trimEnd(), "Program C010");
    EXPECT_TRUE (pumpUntil ([this] { return statusBar().getVoicesDisplay().getVoiceCount() == 12; }));

    // The tool opens the emulator's ports without making them the application's defaults.
    EXPECT_EQ (synth->getInputDeviceName(), EmulatedApplication::kInstrumentName);
    // The tool opens the emulator's ports by name without storing them, as the two empty
    // user-default keys below show.
    EXPECT_EQ (synth->getOutputDeviceName(), EmulatedApplication::kInstrumentName);
    EXPECT_TRUE (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey).isEmpty());
    EXPECT_TRUE (synth->getUserDefaults().get (MidiOutputDeviceUserDefaultsKey).isEmpty());

    // The window opens on the first page with its tab selected, and builds no other.
    auto& root = window().getRootComponent();
    ASSERT_NE (root.getCurrentPage(), nullptr);
    // Only page 0 is built at start. The loop shows every other tab element's page is still null,
    // because pages are built when first shown.
    EXPECT_EQ (root.getCurrentPage(), root.builtPageAt (0));
    EXPECT_TRUE (window().getNavigationController().getTabBar().getTab (0)->getToggleState());
    for (std::size_t index = 1; index < root.getChildElements().size(); ++index)
        EXPECT_EQ (root.builtPageAt (index), nullptr) << root.getChildElements()[index]->getTitle();
}

TEST_F (MainWindowEndToEnd, PortsChosenInTheToolAreItsOwnAndNeverTheUsersSettings)
{
    // As the connections list does when the user picks the emulator's ports there.
    synth->setInputDeviceByName (EmulatedApplication::kInstrumentName, true);
    // With true as the second argument, the choice is stored, as the next check on the synth's own
    // defaults shows.
    synth->setOutputDeviceByName (EmulatedApplication::kInstrumentName, true);
    ASSERT_TRUE (pumpUntil ([this] { return synth->isConnected(); }));

    EXPECT_EQ (synth->getUserDefaults().get (MidiInputDeviceUserDefaultsKey), EmulatedApplication::kInstrumentName)
        << "the tool remembers the choice in its own defaults";
    // The stored choice lives in a different file from the user's, and the user's file still reads
    // as it did before start.
    EXPECT_NE (synth->getUserDefaults().getFile(), UserDefaults::defaultFile());
    EXPECT_EQ (readUserSettings(), userSettingsBefore);

    // Its own defaults go with it.
    const auto own = synth->getUserDefaults().getFile();
    EXPECT_TRUE (own.existsAsFile());
    // Shutting down and resetting removes the tool's own defaults file. TearDown then finds app
    // null and skips its own shutdown.
    app->shutdown();
    app.reset();
    EXPECT_FALSE (own.existsAsFile());
    EXPECT_EQ (readUserSettings(), userSettingsBefore);
}

TEST_F (MainWindowEndToEnd, RenamingInTheStatusBarReachesTheInstrumentsEditBuffer)
{
    auto& name = statusBar().getNameLabel();
    // A click on the name label opens its text editor; the editor is read back right after.
    clickAt (name, name.getLocalBounds().getCentre());
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "a click on the name opens its editor";

    // The text is set without a change message. The Return key press then commits it, which sends
    // the name on to the instrument.
    editor->setText ("Night Choir", false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));

    // Polled on the emulator, since the rename reaches it asynchronously; the model and the label
    // are checked after.
    EXPECT_TRUE (pumpUntil ([this] { return emulatorEditBufferName().trimEnd() == "Night Choir"; })) << emulatorEditBufferName();
    EXPECT_EQ (synth->getEditBufferName().trimEnd(), "Night Choir");
    EXPECT_EQ (name.getText().trimEnd(), "Night Choir");
}

TEST_F (MainWindowEndToEnd, TheInstrumentsFrontPanelReachesTheModelAndTheStatusBar)
{
    constexpr int kCutoff = 20;
    // Behaves like a knob turned on the instrument. The model must follow without any action in
    // the window.
    app->getInstrument().frontPanelChange (kCutoff, 77);
    EXPECT_TRUE (pumpUntil ([this] { return synth->getParameter (kCutoff) == 77; }));

    // Voices 1 and 3 sounding: their lamps light, the others stay dark.
    const auto status = static_cast<std::uint8_t> (0xB0 | Vesk12Synth::kAlwaysAcceptedChannel);
    const int number = Vesk12Synth::kVoiceActivityParameter;
    // The 14-bit number splits into its high seven bits (number >> 7) and low seven bits (number &
    // 0x7F). The value is 0 * 128 + 5 = 5, whose bits 0 and 2 match lamps 1 and 3 below.
    for (const auto& [controller, value] : { std::pair<int, int> { 99, number >> 7 }, { 98, number & 0x7F }, { 6, 0 }, { 38, 5 } })
        app->getInstrument().sendToApplication (juce::MidiMessage (status, controller, value));
    auto& lamps = statusBar().getVoicesDisplay().getLamps();
    ASSERT_TRUE (pumpUntil ([&] { return lamps[0]->isOn() && lamps[2]->isOn(); }));
    // Every lamp is checked, not only the two waited on, so a stray lit lamp also fails.
    for (std::size_t i = 0; i < lamps.size(); ++i)
        EXPECT_EQ (lamps[i]->isOn(), i == 0 || i == 2) << "lamp " << i + 1;

    // A program chosen on the panel: number and name follow.
    app->getInstrument().frontPanelSelectProgram (7, 127);
    // Bank 7 and program 127, counted from zero, show as "H128: ". The name label follows the
    // newly selected program.
    EXPECT_TRUE (pumpUntil ([this] { return statusBar().getProgramNumberLabel().getText() == "H128: "
                                            && statusBar().getNameLabel().getText().trimEnd() == "Program H128"; }))
        << statusBar().getProgramNumberLabel().getText() << " " << statusBar().getNameLabel().getText();
}

TEST_F (MainWindowEndToEnd, AnOverviewFaderReachesTheInstrumentAndFollowsItsFrontPanel)
{
    // At this size the overview's sections reach detail level 2, which the test asserts before it
    // relies on the fader being there. Section 5 is cast to VCFSection.
    window().setSize (1920, 1200);
    auto* overview = dynamic_cast<OverviewComponent*> (window().getRootComponent().getCurrentPage().get());
    ASSERT_NE (overview, nullptr) << "the window opens on the overview";
    auto* vcf = dynamic_cast<VCFSection*> (overview->getSections()[5].get());
    ASSERT_NE (vcf, nullptr);
    ASSERT_EQ (vcf->getLevelOfDetail(), 2) << "a large page: every section usable";

    constexpr int kCutoff = 39;
    auto& fader = vcf->getFader (0);
    // Confirms that fader 0 edits parameter 39 before the front panel and the drag are checked
    // against that number.
    ASSERT_EQ (VCFSection::faderInfo()[0].parameter, kCutoff);
    app->getInstrument().frontPanelChange (kCutoff, 64);
    // A known start value of 64, so the drag below can be checked as a rise from it.
    ASSERT_TRUE (pumpUntil ([&] { return fader.getValue() == 64; })) << "the front panel moves the fader";

    const auto centre = fader.getLocalBounds().getCentre();
    // Orientation is judged from the fader's shape. The drag goes a sixth of its length up for a
    // vertical fader or right for a horizontal one, and both should raise the value.
    const bool vertical = fader.getHeight() >= fader.getWidth();
    const auto offset = vertical ? juce::Point<int> (0, -fader.getHeight() / 6) : juce::Point<int> (fader.getWidth() / 6, 0);
    dragAt (fader, centre, centre + offset);
    // Read just after the drag; the wait below then requires the emulator to hold exactly that
    // value.
    const int moved = fader.getValue();
    EXPECT_GT (moved, 64) << "dragged up or right";
    EXPECT_TRUE (pumpUntil ([&] { return emulatorParameter (kCutoff) == moved; }))
        << "the instrument holds " << emulatorParameter (kCutoff) << ", the fader " << moved;
    EXPECT_EQ (synth->getParameter (kCutoff), moved);

    // After the user's drag, the front panel still moves the same fader.
    app->getInstrument().frontPanelChange (kCutoff, 12);
    EXPECT_TRUE (pumpUntil ([&] { return fader.getValue() == 12; })) << fader.getValue();
}

TEST_F (MainWindowEndToEnd, KeysChangeNoParameterUnlessAVisibleEditorHasTheFocus)
{
    window().setSize (1920, 1200);
    auto& root = window().getRootComponent();
    auto* overview = dynamic_cast<OverviewComponent*> (root.getCurrentPage().get());
    ASSERT_NE (overview, nullptr);
    auto* vcf = dynamic_cast<VCFSection*> (overview->getSections()[5].get());
    ASSERT_NE (vcf, nullptr);
    ASSERT_EQ (vcf->getLevelOfDetail(), 2) << "a large page: every section usable";

    auto& twoPole = vcf->getTwoPoleButton();
    // Read from the model before the click. The wait then polls the emulator until its byte
    // differs, proving the toggle reached the instrument.
    const int before = synth->getParameter (VCFSection::twoPoleParameter);
    clickAt (twoPole, twoPole.getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return emulatorParameter (VCFSection::twoPoleParameter) != before; }))
        << "the click toggles 2 POLE";
    const int clicked = synth->getParameter (VCFSection::twoPoleParameter);
    // The current page is kept so the key checks can show that no key switched pages.
    const auto page = root.getCurrentPage();

    // What a user types with no editor open: letters, digits, Tab (which walks the
    // focus), space and Return. Nothing reaches the instrument and nothing changes.
    const std::vector<juce::KeyPress> stray {
        juce::KeyPress ('a', {}, 'a'), juce::KeyPress ('5', {}, '5'), juce::KeyPress (juce::KeyPress::tabKey),
        juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), juce::KeyPress (juce::KeyPress::returnKey),
        juce::KeyPress (juce::KeyPress::tabKey), juce::KeyPress (juce::KeyPress::returnKey),
    };
    // Counts what the emulator has received, presses the stray keys, and waits until the ports
    // have delivered everything. Only then does it compare, so a message still in flight is
    // counted.
    const auto expectNothingChanged = [&] (const char* when) {
        SCOPED_TRACE (when);
        const auto received = app->getInstrument().getReceived().size();
        pressKeys (stray);
        ASSERT_TRUE (app->getPorts().waitUntilDelivered());
        EXPECT_EQ (app->getInstrument().getReceived().size(), received) << "a key sent something to the instrument";
        EXPECT_EQ (synth->getParameter (VCFSection::twoPoleParameter), clicked);
        EXPECT_EQ (twoPole.getToggleState(), clicked != 0);
        EXPECT_EQ (root.getCurrentPage(), page);
        // Any modal component would be a popup opened by a key, even if nothing painted it.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "a popup opened unseen";
    };
    // Runs with the focus wherever the click on 2 POLE left it.
    expectNothingChanged ("after the click on 2 POLE");

    // A visible editor still takes the keys: the name typed in the status bar, then Return.
    auto& name = statusBar().getNameLabel();
    clickAt (name, name.getLocalBounds().getCentre());
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "a click on the name opens its editor";
    // Command+A selects the current name so the typed characters replace it. Each character of
    // "Keys" is its own KeyPress, and Return commits the edit.
    std::vector<juce::KeyPress> typing { juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a') };
    for (auto c : juce::String ("Keys"))
        typing.push_back (juce::KeyPress (c, {}, c));
    typing.push_back (juce::KeyPress (juce::KeyPress::returnKey));
    pressKeys (typing);
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));
    EXPECT_TRUE (pumpUntil ([this] { return emulatorEditBufferName().trimEnd() == "Keys"; })) << emulatorEditBufferName();
    // Return was consumed by the editor, so 2 POLE keeps the state the click gave it.
    EXPECT_EQ (synth->getParameter (VCFSection::twoPoleParameter), clicked) << "Return ended the edit and nothing else";

    // Runs again with the focus wherever ending the edit left it.
    expectNothingChanged ("after the edit");
}

// Another program moves, deletes and rewrites bank files while the user goes between the two
// library pages of the window: both name the banks the folder holds, and the preset manager
// shows a bank's presets as its file holds them.
TEST_F (MainWindowEndToEnd, TheTwoLibraryPagesNameTheBanksTheFolderHoldsAsTheUserGoesBetweenThem)
{
    // Gives the test its own bank folder. The two files are named so the expected lists below read
    // in name order.
    bank_testing::ScopedHome home;
    const auto plain = home.bankFolder().getChildFile ("Zed Plain.syx");
    const auto other = home.bankFolder().getChildFile ("Other.syx");
    // markedPrograms (10) yields names such that row 2 of this bank reads "Marked 12"; a rewrite
    // with 100 later makes the same row "Marked 102".
    ASSERT_TRUE (bank_testing::writeBankFile (plain, bank_testing::markedPrograms (10)));
    ASSERT_TRUE (bank_testing::writeBankFile (other, bank_testing::markedPrograms (20)));

    // The content component is the NavigationController. showElement switches pages without a
    // click on a tab.
    auto& navigation = dynamic_cast<NavigationController&> (*window().getContentComponent());
    auto& root = window().getRootComponent();
    // The tabs' elements: showing one builds its page the first time.
    const auto managerPage = root.getChildElements().at (RootComponent::indexOfPage<PresetManagerComponent>());
    const auto blenderPage = root.getChildElements().at (RootComponent::indexOfPage<PresetBlenderComponent>());
    auto& manager = root.getPage<PresetManagerComponent>();
    auto& blender = root.getPage<PresetBlenderComponent>();

    // Only local banks count, which leaves out the flash banks. Their names are joined with ", "
    // in list order, for example "Other, Zed Plain".
    const auto namesIn = [] (const PresetBankTableViewComponent& list) {
        juce::StringArray names;
        for (const auto& bank : list.getBanks())
            if (bank->isLocal())
                names.add (juce::String::fromUTF8 (bank->getName().c_str()));
        return names.joinIntoString (", ");
    };
    // Checks both sides of the preset manager and then the blender, showing each page in turn.
    // Each page's list must reflect the folder when it is shown, not when it was built.
    const auto expectBothPagesName = [&] (const juce::String& expected) {
        navigation.showElement (managerPage);
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        for (auto side : { PresetManagerComponent::leftSide, PresetManagerComponent::rightSide })
            EXPECT_EQ (namesIn (manager.getBankList (side)), expected);
        navigation.showElement (blenderPage);
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_EQ (namesIn (blender.getBankList()), expected);
    };

    ASSERT_NO_FATAL_FAILURE (expectBothPagesName ("Other, Zed Plain"));
    // Renamed directly on disk, as another program would. Both pages must then list "Moved" in
    // place of "Zed Plain", still in name order.
    ASSERT_TRUE (plain.moveFileTo (plain.getSiblingFile ("Moved.syx")));
    ASSERT_NO_FATAL_FAILURE (expectBothPagesName ("Moved, Other"));
    ASSERT_TRUE (other.deleteFile());
    ASSERT_NO_FATAL_FAILURE (expectBothPagesName ("Moved"));

    // The manager shows the moved bank; another program rewrites it while the blender is shown.
    navigation.showElement (managerPage);
    // The second argument is true, as in every selection in these tests. The preset list on that
    // side then loads the selected bank.
    ASSERT_TRUE (manager.getBankList (PresetManagerComponent::leftSide).selectBankNamed ("Moved", true));
    auto& presets = manager.getPresetList (PresetManagerComponent::leftSide);
    const auto nameOfRow = [&] (std::uint64_t row) {
        auto* shown = presets.getRowComponent (row);
        return shown != nullptr ? shown->getNameLabel().getText().trimEnd() : juce::String();
    };
    // Row 2 of markedPrograms (10) is "Marked 12".
    ASSERT_TRUE (pumpUntil ([&] { return nameOfRow (2) == "Marked 12"; }));
    // Waits until background work has finished, so the load is complete before the manager is
    // hidden.
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    navigation.showElement (blenderPage);
    // The file is rewritten while the manager is hidden. When shown again it must read the new
    // contents: row 2 becomes "Marked 102".
    ASSERT_TRUE (bank_testing::writeBankFile (plain.getSiblingFile ("Moved.syx"), bank_testing::markedPrograms (100)));
    navigation.showElement (managerPage);
    EXPECT_TRUE (pumpUntil ([&] { return nameOfRow (2) == "Marked 102"; })) << nameOfRow (2);
    widget_testing::closeMessageBoxes(); // the notice that another program changed the file
}

// A library of names a Windows program wrote (one byte per character, its 0x92 for an
// apostrophe) edited and renamed through the window, then read back by a fresh start:
// every name as the user left it on screen.
TEST_F (MainWindowEndToEnd, NamesOfALatin1LibraryEditedAndRenamedReadBackAfterAFreshStartAsTheUserLeftThem)
{
    // The test's own bank folder. Nothing written here reaches the user's real library.
    bank_testing::ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    auto programs = bank_testing::markedPrograms (0);
    // Raw single-byte name fields, written into the file without any conversion.
    const std::string fields[] { "\xc9t\xe9 \xe0 Cr\xe8me br\xfbl", "Don\x92t stop", "Plain name" };
    for (std::size_t n = 0; n < std::size (fields); ++n)
    {
        // The whole name field is filled with spaces first, so bytes from the marked name do not
        // remain after the shorter field.
        std::fill_n (programs[n].begin() + kProgramNameOffset, kProgramNameSize, (std::uint8_t) ' ');
        std::copy (fields[n].begin(), fields[n].end(), programs[n].begin() + kProgramNameOffset);
    }
    {
        // The file name is passed to std::ofstream as raw bytes, so it stays single-byte on disk
        // as well.
        const auto image = LocalPresetBank::bankFileImage (programs);
        std::ofstream out (folder + "/Caf\xe9 Cr\xe8me.syx", std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
        ASSERT_TRUE (out.good());
    }
    // Compares names in the form names_in_text::asShown gives them, with trailing padding trimmed
    // first.
    const auto onScreen = [] (const juce::String& text) { return names_in_text::asShown (text.trimEnd()); };
    const auto key = [] (int code) { return juce::KeyPress (code); };
    // Key code 0 with a text character: the typed character carries the input, with no key code.
    const auto typed = [] (juce::juce_wchar c) { return juce::KeyPress (0, juce::ModifierKeys(), c); };
    constexpr auto left = PresetManagerComponent::leftSide;
    constexpr std::uint64_t fileRow = 8; // after the eight flash banks

    // Tab 1 is the preset manager. The pointer is reassigned after the restart, because the old
    // page goes away with the application.
    auto* manager = &openPage<PresetManagerComponent> (1);
    const auto nameOfRow = [&] (std::uint64_t row) {
        auto* shown = manager->getPresetList (left).getRowComponent (row);
        return shown != nullptr ? onScreen (shown->getNameLabel().getText()) : juce::String();
    };
    manager->getBankList (left).selectRow ({ 0, fileRow }, true);
    // Waits until the preset rows are filled from the file before any editor is opened.
    ASSERT_TRUE (pumpUntil ([&] { return nameOfRow (2).isNotEmpty(); }));

    // Each preset edited in its row's editor, by keys through the window.
    const std::vector<juce::KeyPress> edits[] { { key (juce::KeyPress::endKey), key (juce::KeyPress::backspaceKey) },
                                                { key (juce::KeyPress::endKey), typed ('X') },
                                                { key (juce::KeyPress::endKey), typed ('X') } };
    // Row 0 has its last character removed; rows 1 and 2 get an X appended, giving the expected[]
    // names below.
    auto& presets = manager->getPresetList (left);
    for (std::uint64_t n = 0; n < std::size (edits); ++n)
    {
        auto& label = presets.getRowComponent (n)->getNameLabel();
        // The long press is invoked directly on the table's row. The keys that follow still come
        // through the window's peer, to the editor that now has the focus.
        presets.rowLongPressed (&presets.getTable(), { 0, n }, label.getBounds().getCentre());
        ASSERT_NE (label.getCurrentTextEditor(), nullptr) << "a long press on the name opens its editor";
        auto keys = edits[n];
        // Return is appended to each edit, which commits it and closes the editor before the next
        // row is opened.
        keys.push_back (key (juce::KeyPress::returnKey));
        pressKeys (keys);
        ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    }

    // The bank renamed in its row's editor.
    auto& banks = manager->getBankList (left);
    // A long press on the bank's row opens its name editor. End, 's' and Return append an s to the
    // bank's name.
    banks.rowLongPressed (&banks.getTable(), { 0, fileRow }, {});
    auto& cell = dynamic_cast<PresetBankTableViewComponent::Row&> (*banks.getTable().getRow (0, fileRow)).getCell();
    ASSERT_NE (cell.getCurrentTextEditor(), nullptr) << "a long press on the bank opens its editor";
    pressKeys ({ key (juce::KeyPress::endKey), typed ('s'), key (juce::KeyPress::returnKey) });
    ASSERT_TRUE (pumpUntil ([&] { return ! cell.isBeingEdited(); }));

    // Expected names are given as UTF-8 text, converted to juce::String for comparison with
    // onScreen's output.
    const juce::String expected[] { juce::String::fromUTF8 ("\xc3\x89t\xc3\xa9 \xc3\xa0 Cr\xc3\xa8me br\xc3\xbb"),
                                    juce::String::fromUTF8 ("Don\xe2\x80\x99t stopX"), "Plain nameX" };
    const auto bankName = juce::String::fromUTF8 ("Caf\xc3\xa9 Cr\xc3\xa8mes");
    ASSERT_TRUE (pumpUntil ([&] { return nameOfRow (0) == expected[0] && nameOfRow (1) == expected[1] && nameOfRow (2) == expected[2]; }))
        << nameOfRow (0) << " | " << nameOfRow (1) << " | " << nameOfRow (2);
    // Waits until background work has finished, so the edits are written before shutdown. The
    // check after it means no message box, such as an error notice, came up.
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    EXPECT_TRUE (widget_testing::openMessageBoxes().empty());

    // A fresh start reads the library as the user left it.
    app->shutdown();
    app.reset();
    LocalPresetBank::forgetListing();
    // Wrapped so that a fatal failure inside start() also ends this test.
    ASSERT_NO_FATAL_FAILURE (start());
    manager = &openPage<PresetManagerComponent> (1);
    auto& banksAgain = manager->getBankList (left);
    // Nine banks: the eight flash banks and the one file.
    ASSERT_EQ (banksAgain.getBanks().size(), fileRow + 1);
    EXPECT_EQ (onScreen (LocalPresetBank::nameTellingApart (*banksAgain.getBanks()[fileRow])), bankName);
    banksAgain.selectRow ({ 0, fileRow }, true);
    EXPECT_TRUE (pumpUntil ([&] { return nameOfRow (0) == expected[0] && nameOfRow (1) == expected[1] && nameOfRow (2) == expected[2]; }))
        << nameOfRow (0) << " | " << nameOfRow (1) << " | " << nameOfRow (2);
}

TEST_F (MainWindowEndToEnd, WholeWindowAtTwoSizesForAPersonToLookAt)
{
    // Each size writes one snapshot, for example "main-window-1024x700", before its layout is
    // checked.
    for (const auto& size : { juce::Point<int> (1024, 700), juce::Point<int> (1920, 1200) })
    {
        window().setSize (size.x, size.y);

        auto& content = *window().getContentComponent();
        const auto image = widget_testing::paintToImage (content);
        testing_support::saveSnapshot (image, "main-window-" + juce::String (size.x) + "x" + juce::String (size.y));

        // The tab bar, then the status bar between the side strips; the overview fills the
        // page area with its footer along the bottom.
        auto& root = window().getRootComponent();
        const auto rootTop = root.getY();
        // The root sits directly below the tab bar.
        EXPECT_EQ (rootTop, NavigationController::defaultTabBarHeight);
        // The layout's page area in root coordinates is shifted down by the root's top to compare
        // with areas in content coordinates.
        const auto pageArea = RootComponent::layoutFor (root.getLocalBounds()).page.translated (0, rootTop);
        auto* overview = dynamic_cast<OverviewComponent*> (root.getCurrentPage().get());
        ASSERT_NE (overview, nullptr);
        EXPECT_EQ (content.getLocalArea (overview, overview->getLocalBounds()), pageArea);
        const auto& footer = overview->getFooter();
        // The footer takes the bottom 100 pixels of the page area. For a page area ending at y =
        // 1100, the footer's area would be y 1000 to 1100.
        EXPECT_EQ (content.getLocalArea (&footer, footer.getLocalBounds()), pageArea.withTop (pageArea.getBottom() - 100));
        // Detail level 2 at 1920 wide, level 0 at 1024.
        EXPECT_EQ (overview->getSections().front()->getLevelOfDetail(), size.x == 1920 ? 2 : 0);
        // The pixel 10 pixels in from the left and 200 below the root's top lies in a side strip.
        // It must differ from the root's background by more than the tolerance of 8.
        const auto strip = image.getPixelAt (10, rootTop + 200);
        EXPECT_FALSE (widget_testing::near (strip, juce::Colour (RootComponent::kBackgroundArgb), 8))
            << "the side strip is drawn: " << widget_testing::describe (strip);

        // The status bar's texts are drawn where their labels are.
        const auto& name = statusBar().getNameLabel();
        const auto nameArea = content.getLocalArea (&name, name.getLocalBounds());
        // The colour at the label's right edge, halfway down, is taken as the background. Any ink
        // that differs from it inside the label's area means the name was drawn there.
        EXPECT_FALSE (widget_testing::inkBounds (image, nameArea, image.getPixelAt (nameArea.getRight() - 1, nameArea.getCentreY())).isEmpty());
    }
}
//==============================================================================
// The link taken down by the user: no edit is shown that the instrument did not take, and
// the window says why the instrument's parts are idle.

TEST_F (MainWindowEndToEnd, WithoutALinkedInstrumentEditsAreNotTakenAndTheWindowSaysWhy)
{
    // Positions in the tab bar. kSettingsTab is 6, matching openPage (6) in the late-page test.
    constexpr std::size_t kOverviewTab = 0, kPresetManagerTab = 1, kBlenderTab = 2, kSettingsTab = 6;
    window().setSize (1920, 1200);
    auto& root = window().getRootComponent();
    auto* overview = dynamic_cast<OverviewComponent*> (root.getCurrentPage().get());
    ASSERT_NE (overview, nullptr);
    auto* lfo1 = dynamic_cast<LFOSection*> (overview->getSections()[0].get());
    ASSERT_NE (lfo1, nullptr);
    ASSERT_EQ (lfo1->getLevelOfDetail(), 2) << "a large page: every section usable";
    auto& rate = lfo1->getRateFader();
    const int rateParameter = lfo1->getParameters().rate;
    // A known value of 40 from the panel, which the unlinked drag below must leave unchanged.
    app->getInstrument().frontPanelChange (rateParameter, 40);
    ASSERT_TRUE (pumpUntil ([&] { return rate.getValue() == 40; }));

    // "None" for the input on the settings page takes the link down.
    auto& connections = openPage<SettingsPageOverview> (kSettingsTab).getConnectionsTab();
    // Choosing the "None" row of the input list takes the link down. The type box reading
    // "Disconnected" shows the settings page saw it.
    choosePort (connections.getInputList(), SettingsConnectionComponent::kNoDeviceText);
    ASSERT_TRUE (pumpUntil ([&] { return connections.getConnectionTypeBox().getText() == "Disconnected"; }));
    ASSERT_FALSE (synth->isConnected());

    // The status bar says so, instead of a program no instrument plays.
    EXPECT_TRUE (pumpUntil ([&] { return statusBar().getNameLabel().getText() == StatusBarComponent::kNoInstrumentText; }))
        << statusBar().getNameLabel().getText();
    // The program number label is left empty while no instrument is linked.
    EXPECT_EQ (statusBar().getProgramNumberLabel().getText(), "");

    // What edits the instrument shows that it takes no edit; the port lists stay as they are.
    for (auto* editor : root.getInstrumentEditors())
        EXPECT_TRUE (RootComponent::isShownUnlinked (*editor)) << typeid (*editor).name();
    // The connections tab stays usable, so the user can pick a port again.
    EXPECT_FALSE (RootComponent::isShownUnlinked (connections));

    // A drag on LFO 1 RATE is not taken: the fader keeps the instrument's value.
    openPage<OverviewComponent> (kOverviewTab);
    // The overview was built at start and is veiled too.
    EXPECT_TRUE (RootComponent::isShownUnlinked (*overview));
    const auto centre = rate.getLocalBounds().getCentre();
    const bool vertical = rate.getHeight() >= rate.getWidth();
    // A quarter of the fader's length here. These centre and offset values are reused after the
    // link returns, when the window is again 1920 by 1200.
    const auto offset = vertical ? juce::Point<int> (0, -rate.getHeight() / 4) : juce::Point<int> (rate.getWidth() / 4, 0);
    dragAt (rate, centre, centre + offset);
    // Both the fader and the model keep 40, so the drag did not take even locally.
    EXPECT_EQ (rate.getValue(), 40);
    EXPECT_EQ (synth->getParameter (rateParameter), 40);

    // Nor is a name typed into the status bar: no editor opens.
    auto& name = statusBar().getNameLabel();
    clickAt (name, name.getLocalBounds().getCentre());
    // The click that opens the editor while linked opens none now.
    EXPECT_EQ (name.getCurrentTextEditor(), nullptr);

    // The flash banks say why they show no presets; bank files stay as they are.
    auto& presetManager = openPage<PresetManagerComponent> (kPresetManagerTab);
    auto& flashList = presetManager.getPresetList (PresetManagerComponent::leftSide);
    // The left pane opens on a flash bank, whose table is replaced by the message while unlinked.
    ASSERT_NE (dynamic_cast<FlashPresetBank*> (flashList.getBank().get()), nullptr) << "the panes open on Synth Bank A";
    EXPECT_TRUE (flashList.getNoInstrumentMessage().isShowing());
    EXPECT_FALSE (flashList.getTable().isVisible());
    EXPECT_TRUE (flashList.getNoInstrumentMessage().getText().startsWith ("No instrument linked"));

    // The unlinked window as a user sees it, at the sizes a user may choose: the texts that
    // say why fit where they are drawn.
    for (const auto& size : { juce::Point<int> (800, 500), juce::Point<int> (1024, 700), juce::Point<int> (1600, 1000) })
    {
        // For example, "800x500" names that size's snapshots.
        const auto suffix = juce::String (size.x) + "x" + juce::String (size.y);
        window().setSize (size.x, size.y);
        // The order ends on the preset manager, which is showing when its message is measured
        // below.
        for (auto tab : { kBlenderTab, kOverviewTab, kPresetManagerTab })
        {
            if (tab == kOverviewTab)
                openPage<OverviewComponent> (tab);
            else if (tab == kBlenderTab)
                openPage<PresetBlenderComponent> (tab);
            else
                openPage<PresetManagerComponent> (tab);
            auto& content = *window().getContentComponent();
            // Indexed by tab constant, which works because the overview, preset manager and
            // blender are tabs 0, 1 and 2. For example, the blender at 800x500 is saved as
            // "unlinked-blender-800x500".
            const char* const names[] = { "unlinked-overview-", "unlinked-presets-", "unlinked-blender-" };
            testing_support::saveSnapshot (widget_testing::paintToImage (content), names[tab] + suffix);
        }

        // The drawn text must fit its label on one line. Its font may be no smaller than 7 at
        // widths up to 800, and 8 above that.
        const auto status = widget_testing::drawnTextOf (statusBar().getNameLabel());
        EXPECT_TRUE (status.fits()) << suffix;
        EXPECT_EQ (status.lines.size(), 1u) << suffix;
        EXPECT_GE (status.font.getHeight(), size.x <= 800 ? 7.0f : 8.0f) << suffix;
        const auto message = widget_testing::drawnTextOf (flashList.getNoInstrumentMessage());
        EXPECT_TRUE (message.fits()) << suffix;
        EXPECT_GE (message.font.getHeight(), size.x <= 800 ? 7.0f : 8.0f) << suffix;
    }

    // The instrument changed meanwhile; once the port is chosen again its values show.
    app->getInstrument().withEmulator ([rateParameter] (InstrumentEmulator& emulator) {
        *emulator.state().parameter (rateParameter) = 90;
    });
    // Back to the size the drag offset was computed at, so the reused drag below covers the same
    // distance.
    window().setSize (1920, 1200);
    choosePort (openPage<SettingsPageOverview> (kSettingsTab).getConnectionsTab().getInputList(),
                EmulatedApplication::kInstrumentName);
    ASSERT_TRUE (pumpUntil ([this] { return synth->isConnected(); }));
    // 90 was written to the emulator while unlinked. Relinking must read values back from the
    // instrument rather than keep 40.
    EXPECT_TRUE (pumpUntil ([&] { return rate.getValue() == 90; })) << rate.getValue();
    EXPECT_TRUE (pumpUntil ([&] { return statusBar().getProgramNumberLabel().getText() == "C10: "
                                         && statusBar().getNameLabel().getText().trimEnd() == "Program C010"; }))
        << statusBar().getNameLabel().getText();

    openPage<PresetManagerComponent> (kPresetManagerTab);
    EXPECT_FALSE (flashList.getNoInstrumentMessage().isVisible());
    EXPECT_TRUE (flashList.getTable().isShowing());
    // Row 0 of the first flash bank must carry a name from the instrument again, after the
    // unlinked period.
    EXPECT_TRUE (pumpUntil ([&] {
        auto* row = flashList.getRowComponent (0);
        return row != nullptr && row->getNameLabel().getText().trimEnd() == "Program A001";
    })) << "the flash bank's names are asked for again";

    // And edits are taken again.
    openPage<OverviewComponent> (kOverviewTab);
    EXPECT_FALSE (RootComponent::isShownUnlinked (*overview));
    dragAt (rate, centre, centre + offset);
    const int moved = rate.getValue();
    // The drag moves the fader away from 90, and the emulator must then hold the new value.
    EXPECT_NE (moved, 90);
    EXPECT_TRUE (pumpUntil ([&] { return emulatorParameter (rateParameter) == moved; }))
        << "the instrument holds " << emulatorParameter (rateParameter) << ", the fader " << moved;
}
//==============================================================================
// Pages are built when first shown. What came to be held before then is what a page shows
// from its first paint, as a page built at start and kept up to date since would show it.

TEST_F (MainWindowEndToEnd, APageFirstShownLateShowsWhatTheInstrumentAndTheModelHoldNow)
{
    auto& root = window().getRootComponent();
    bank_testing::ScopedHome home;
    // Written before any library page is built, so the first showing of those pages must find it.
    ASSERT_TRUE (bank_testing::writeBankFile (home.bankFolder().getChildFile ("Late Bank.syx"), bank_testing::markedPrograms (30)));

    // A resync brings what the instrument tells of itself: another model (one without
    // WiFi) and a user category name.
    constexpr int kModelWithoutWiFi = 3;
    app->getInstrument().withEmulator ([] (InstrumentEmulator& emulator) {
        // Both are set in the emulator. The handshake started below reads them, and the wait
        // requires the model index, the category name and the link.
        emulator.state().firmwareVersion[kFirmwareModelIndexOffset] = (std::uint8_t) kModelWithoutWiFi;
        setUserCategoryNameInBlock (emulator.state().userCategories, "Keys", 13);
    });
    synth->startHandshake();
    ASSERT_TRUE (pumpUntil ([this] { return synth->isConnected() && getConnectedModelIndex() == kModelWithoutWiFi
                                            && synth->getCategoryName (13) == "Keys"; }));

    // Then the front panel moves what each page shows, and the blender takes its effects
    // from another corner.
    constexpr int kUsbControllers = 315, kNrpn = 2;
    const std::pair<int, int> moves[] = {
        { EffectParameterNumbers::type (0), fxPhaser },
        { EffectParameterNumbers::routing, 2 },
        { ControlSequencerComponent::lengthParameter, 9 },
        { ControlSequencerComponent::slewParameter, 99 },
        { ArpeggiatorComponent::modeParameter, 3 },
        { ArpeggiatorComponent::rateParameter, 77 },
        { kUsbControllers, kNrpn },
        { MiscSettingsComponent::kPedalParameter, 4 },
    };
    // Panel changes for what each later page shows. The wait requires the model to hold every one
    // of them before any page is built.
    for (const auto& [number, value] : moves)
        app->getInstrument().frontPanelChange (number, value);
    ASSERT_TRUE (pumpUntil ([&] {
        for (const auto& [number, value] : moves)
            if (synth->getParameter (number) != value)
                return false;
        return true;
    }));
    // Set on the model directly. The blender, built later, must show corner 2's effects button as
    // the only one on.
    synth->getPresetBlender().setEffectsSource (2);
    // And the device watcher has listed the instrument's ports.
    synth->getDeviceWatcher().scanNow();
    // The settings page built later must find the instrument's port already listed and selected.
    ASSERT_TRUE (pumpUntil ([this] { return synth->getDeviceWatcher().getInputDevices().contains (EmulatedApplication::kInstrumentName); }));
    // Handles messages these changes posted, so the pages below are built after the model has
    // settled.
    ASSERT_TRUE (widget_testing::handlePostedMessages());

    // True when any bank in the list, flash or local, has this exact name.
    const auto lists = [] (const PresetBankTableViewComponent& list, const juce::String& name) {
        for (const auto& bank : list.getBanks())
            if (juce::String::fromUTF8 (bank->getName().c_str()) == name)
                return true;
        return false;
    };
    struct ShownLate
    {
        std::size_t tab;
        std::function<void()> expectShown; // after a click on the tab
    };
    // Checked in tab order 1 to 6. Each page's check opens it with a click, which builds it for
    // the first time.
    const ShownLate pages[] = {
        { 1, [&] {
             auto& manager = openPage<PresetManagerComponent> (1);
             for (auto side : { PresetManagerComponent::leftSide, PresetManagerComponent::rightSide })
             {
                 EXPECT_TRUE (lists (manager.getBankList (side), "Late Bank"));
                 EXPECT_EQ (manager.getCategoryBox (side).getOptions()[13], "Keys");
             }
         } },
        { 2, [&] {
             auto& blender = openPage<PresetBlenderComponent> (2);
             EXPECT_TRUE (lists (blender.getBankList(), "Late Bank"));
             for (std::size_t corner = 0; corner < PresetBlenderComponent::kCornerCount; ++corner)
                 EXPECT_EQ (blender.getEffectsButton (corner).getToggleState(), corner == 2) << "corner " << corner;
         } },
        { 3, [&] {
             auto& effects = openPage<EffectsSectionComponent> (3);
             EXPECT_EQ (effects.getItem (0).getTitleLabel().getText(), EffectModels::getEffectWithFxType (fxPhaser).getName());
             ASSERT_NE (effects.getHolder().getEffectComponent(), nullptr);
             EXPECT_EQ (effects.getHolder().getEffectComponent()->getModel().type, fxPhaser);
             EXPECT_FALSE (effects.getPicker().isVisible());
             EXPECT_EQ (effects.getRightSection().getRoutingSelector().getValue(), 2);
         } },
        { 4, [&] {
             auto& sequencer = openPage<ControlSequencerComponent> (4);
             EXPECT_EQ (sequencer.getLengthBox().getValue(), 9);
             EXPECT_EQ (sequencer.getSlewFader().getValue(), 99);
         } },
        { 5, [&] {
             auto& arpeggiator = openPage<ArpeggiatorComponent> (5);
             EXPECT_EQ (arpeggiator.getModeBox().getValue(), 3);
             EXPECT_EQ (arpeggiator.getRateFader().getValue(), 77);
         } },
        { 6, [&] {
             auto& settings = openPage<SettingsPageOverview> (6);
             auto& connections = settings.getConnectionsTab();
             EXPECT_EQ (connections.getInputList().getSelectedItem(), EmulatedApplication::kInstrumentName);
             EXPECT_EQ (connections.getConnectionTypeBox().getText(), synth->midiInterfaceTypeString());
             EXPECT_EQ (connections.getInformationBox (SettingsConnectionComponent::hostVersionBox).getText(),
                        firmwareVersionText (synth->getFirmwareVersionData(), kFirmwareHostText));
             auto& routing = settings.getRoutingTab();
             EXPECT_EQ (routing.getBox (SettingsRoutingComponent::usbInterface, SettingsRoutingComponent::controllerModeBox).getValue(), kNrpn);
             for (auto* part : routing.getWiFiGroup())
                 EXPECT_FALSE (part->isEnabled()) << "the model has no WiFi";
             EXPECT_EQ (settings.getMiscTab().getPedalBox().getValue(), 4);
         } },
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE (root.getChildElements().at (page.tab)->getTitle());
        // Each page must still be unbuilt here, or the test would check a page kept up to date
        // rather than one built late.
        ASSERT_EQ (root.builtPageAt (page.tab), nullptr) << "built before it was shown";
        page.expectShown();
        // The instrument is linked, so none of these pages may be veiled.
        EXPECT_FALSE (RootComponent::isShownUnlinked (*root.getCurrentPage()));
    }
    // Closes any message box that building the pages brought up.
    widget_testing::closeMessageBoxes();
}

// A page first shown while no instrument is linked is veiled at once where it edits the
// instrument, as the pages built before it are; when the link comes back, every veil goes.
TEST_F (MainWindowEndToEnd, APageFirstShownWhileUnlinkedIsVeiledAtOnceAndUnveiledWithTheLink)
{
    auto& root = window().getRootComponent();
    synth->setInputDeviceByName (SettingsConnectionComponent::kNoDeviceText, false);
    ASSERT_TRUE (pumpUntil ([this] { return ! synth->isConnected(); }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    // The overview was built at start, so it was veiled when the link went down, before any other
    // page existed.
    ASSERT_TRUE (RootComponent::isShownUnlinked (*root.getCurrentPage())) << "the overview, built at start";

    using Components = std::vector<juce::Component*>;
    // Null until the tab's page has been built.
    const auto page = [&root] (std::size_t tab) { return root.builtPageAt (tab).get(); };
    const auto settings = [&page] { return &dynamic_cast<SettingsPageOverview&> (*page (6)); };
    const auto blender = [&page] { return &dynamic_cast<PresetBlenderComponent&> (*page (2)); };
    struct Veiled
    {
        std::size_t tab;
        std::function<Components()> veiled, clear;
    };
    // Per tab, the parts that must be veiled and the parts that must stay clear. The lambdas
    // dereference the built page, so they run only after the click builds it.
    const Veiled pages[] = {
        { 1, [] { return Components {}; }, [&] { return Components { page (1) }; } },
        { 2, [&] { return Components { &blender()->getPad() }; }, [&] { return Components { page (2), &blender()->getBankList() }; } },
        { 3, [&] { return Components { page (3) }; }, [] { return Components {}; } },
        { 4, [&] { return Components { page (4) }; }, [] { return Components {}; } },
        { 5, [&] { return Components { page (5) }; }, [] { return Components {}; } },
        { 6, [&] { return Components { &settings()->getRoutingTab(), &settings()->getMiscTab() }; },
          [&] { return Components { page (6), &settings()->getConnectionsTab() }; } },
    };
    // Each page is built here for the first time, while unlinked, and must come up veiled at once
    // in the listed parts.
    for (const auto& p : pages)
    {
        SCOPED_TRACE (root.getChildElements().at (p.tab)->getTitle());
        ASSERT_EQ (page (p.tab), nullptr) << "built before it was shown";
        auto* button = window().getNavigationController().getTabBar().getTab (p.tab);
        ASSERT_NE (button, nullptr);
        clickAt (*button, button->getLocalBounds().getCentre());
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        ASSERT_NE (page (p.tab), nullptr);
        ASSERT_EQ (root.getCurrentPage().get(), page (p.tab));
        for (auto* part : p.veiled())
            EXPECT_TRUE (RootComponent::isShownUnlinked (*part)) << typeid (*part).name();
        for (auto* part : p.clear())
            EXPECT_FALSE (RootComponent::isShownUnlinked (*part)) << typeid (*part).name();
    }

    // Linking again must lift every veil, including those on pages first built while unlinked.
    synth->setInputDeviceByName (EmulatedApplication::kInstrumentName, false);
    ASSERT_TRUE (pumpUntil ([this] { return synth->isConnected(); }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto editors = root.getInstrumentEditors();
    // Counted after all six tabs have been built, so every page's editors take part.
    EXPECT_EQ (editors.size(), 7u) << "the overview, the pad, three pages and two settings tabs";
    for (auto* editor : editors)
        EXPECT_FALSE (RootComponent::isShownUnlinked (*editor)) << typeid (*editor).name();
}
} // namespace
