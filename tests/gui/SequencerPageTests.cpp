// The arpeggiator and control-sequencer pages: patterns loaded and saved on the emulated
// instrument, the settings panel and its overlay, the page layouts, every binding through
// the shared audit, and the control sequencer's zero line at every window size.
#include "BindingAudit.h"
#include "SliderTestSupport.h"
#include "WidgetTestSupport.h"

#include "AppConstants.h"
#include "EmulatedInstrument.h"
#include "Models/ValueNames.h"
#include "LinkTimings.h"
#include "ProgramData.h"
#include "RootComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "UI/NavigationController.h"
#include "support/TestSupport.h"

namespace sequencer_page_tests
{
using namespace binding_audit;
using Path = TableViewComponent::IndexPath;
using Rect = juce::Rectangle<int>;

namespace
{
// Parameter numbers the arpeggiator tests drive directly. Step i's velocity is parameter
// firstVelocity + i, so firstVelocity + 2 is the third step, which a saved user pattern holds at
// index 1 + 2.
constexpr int patternParameter = 162;
constexpr int patternLength = 891;
constexpr int firstVelocity = 892;

// Pumps the message loop briefly after the click, so that work the click posts has been handled
// before the caller checks its effects.
void clickAndWait (juce::Button& button)
{
    button.triggerClick();
    testing_support::pumpFor (5);
}

// Reads the text the box displays rather than its stored value, so the checks cover the
// value-to-name mapping as well.
juce::String shownOption (StandardDropDownBox& box)
{
    return box.getValueLabel().getText();
}

/** A window-sized parent: pages bind when they are placed in one. */
struct Host : juce::Component
{
    // Fills the host with the child at the given size. Tests declare the host after the page, so
    // the host is destroyed first and must detach the page it does not own.
    Host (juce::Component& child, int w, int h)
    {
        setSize (w, h);
        addAndMakeVisible (child);
        child.setBounds (0, 0, w, h);
    }
    ~Host() override { removeAllChildren(); }
};
} // namespace

//==============================================================================
/** The global synth model linked to the emulated instrument by the real handshake. */
class ArpeggiatorPageOnTheInstrument : public ::testing::Test
{
protected:
    // Passed as the first timing of the override below; the request timeout stays at its library
    // default.
    static constexpr int shortScanMs = 20;

    // The instrument is built on the shared ports before the synth, so both sides exist on the
    // same in-memory link. Saved port names are cleared before the ports are chosen by name, then
    // the fixture waits for the real handshake and for all follow-up traffic to stop.
    void SetUp() override
    {
        instrument = std::make_unique<EmulatedInstrument> (ports, "Sorvanta12");
        Vesk12Synth::createInstance (ports);
        synth = Vesk12Synth::getInstance();
        ASSERT_NE (synth, nullptr);
        forgetSavedPorts();
        synth->setInputDeviceByName ("Sorvanta12", false);
        synth->setOutputDeviceByName ("Sorvanta12", false);
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return synth->isConnected(); }));
        settle();
    }

    // Saved names are cleared while the synth still exists. The message loop is pumped after
    // deleting the synth so its pending messages run before the instrument goes. The connected
    // model index is reset because it outlives the fixture.
    void TearDown() override
    {
        forgetSavedPorts();
        synth = nullptr;
        Vesk12Synth::deleteInstance();
        testing_support::pumpFor (5);
        instrument.reset();
        setConnectedModelIndex (kUnknownModelIndex); // process-wide
    }

    // The null check covers a SetUp that stopped before the synth was obtained, since TearDown
    // still runs in that case.
    void forgetSavedPorts()
    {
        if (synth == nullptr)
            return;
        synth->getUserDefaults().set (MidiInputDeviceUserDefaultsKey, {});
        synth->getUserDefaults().set (MidiOutputDeviceUserDefaultsKey, {});
    }

    /** Until a round of handling sends the instrument nothing new. */
    void settle()
    {
        // Handling one reply can send further requests, so a single wait is not enough. The loop
        // repeats until a whole round of delivery and handling adds nothing to what the instrument
        // has received. A failed assertion returns from the loop.
        for (;;)
        {
            const auto before = instrument->getReceived().size();
            ASSERT_TRUE (ports->waitUntilDelivered());
            ASSERT_TRUE (testing_support::pumpUntil ([this] { return synth->getNumIncomingMessages() == 0; }));
            if (instrument->getReceived().size() == before)
                return;
        }
    }

    // Returns the emulator's stored user patterns keyed by slot, so a test can count and inspect
    // what saves actually wrote.
    std::map<int, EditPattern> userPatterns()
    {
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userPatterns; });
    }

    // The pattern number currently held in the instrument's edit buffer, i.e. what a load actually
    // selected.
    std::uint8_t instrumentPattern()
    {
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer[kArpPatternOffset]; });
    }

    // Declared first, so the override is in force for SetUp and TearDown and outlives the ports
    // and instrument.
    LinkTimings::ScopedOverride timings { shortScanMs, LinkTimings::kDefaultRequestTimeoutMs };
    // Shared between the emulated instrument and the synth model so both talk over the same
    // in-memory link.
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::unique_ptr<EmulatedInstrument> instrument;
    Vesk12Synth* synth = nullptr;
};

// Row 0 is "None", rows 1 to 32 are presets, and rows 33 to 64 are user slots 0 to 31. For
// example, row 40 is slot 7, shown as "User-8".
TEST_F (ArpeggiatorPageOnTheInstrument, LoadsTheSelectedPatternAndSavesOnlyIntoUserSlots)
{
    ArpeggiatorComponent page;
    Host host (page, 1024, 656);
    auto& table = page.getPatternTable().getTable();

    // The direct buttonClicked call bypasses the disabled button. The final count of two saved
    // patterns shows it wrote nothing.
    EXPECT_FALSE (page.getSaveButton().isEnabled()) << "nothing to save into before a row is chosen";
    EXPECT_FLOAT_EQ (page.getSaveButton().getAlpha(), 0.2f);
    page.buttonClicked (&page.getSaveButton());

    table.selectRow ({ 0, 5 }, false, true);
    EXPECT_FALSE (page.getSaveButton().isEnabled()) << "a preset pattern cannot be overwritten";
    clickAndWait (page.getLoadButton());
    settle();
    EXPECT_EQ (instrumentPattern(), 5);
    EXPECT_EQ (page.getPatternHeader().getText(), "Pattern - Preset-5");
    // A preset's length cannot be edited, so the box is disabled and dimmed like the save button.
    EXPECT_FALSE (page.getPatternLengthBox().isEnabled());
    EXPECT_FLOAT_EQ (page.getPatternLengthBox().getAlpha(), 0.2f);

    table.selectRow ({ 0, 40 }, false, true);
    clickAndWait (page.getLoadButton());
    settle();
    EXPECT_EQ (instrumentPattern(), 40);
    EXPECT_EQ (page.getPatternHeader().getText(), "Pattern - User-8");
    EXPECT_TRUE (page.getPatternLengthBox().isEnabled());

    // An edited step goes into the last user slot, then the first.
    synth->setParameter (firstVelocity + 2, 99, true);
    // Row 64 is user slot 31 and row 33 is slot 0 (slot = row - 33). Both saves must carry the
    // velocity of 99 set just above.
    table.selectRow ({ 0, 64 }, false, true);
    ASSERT_TRUE (page.getSaveButton().isEnabled());
    clickAndWait (page.getSaveButton());
    table.selectRow ({ 0, 33 }, false, true);
    clickAndWait (page.getSaveButton());
    settle();
    auto saved = userPatterns();
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ (saved.at (31)[1 + 2], 99);
    EXPECT_EQ (saved.at (0)[1 + 2], 99);

    // Back on a preset row, even a direct click writes nothing.
    table.selectRow ({ 0, 32 }, false, true);
    // From here on, neither a preset row nor an empty selection may write anything, even through a
    // direct buttonClicked call.
    EXPECT_FALSE (page.getSaveButton().isEnabled());
    page.buttonClicked (&page.getSaveButton());
    table.selectRow (Path::none(), false, true);
    page.buttonClicked (&page.getSaveButton());
    settle();
    EXPECT_EQ (userPatterns().size(), 2u);

    table.selectRow ({ 0, 0 }, false, true);
    clickAndWait (page.getLoadButton());
    settle();
    EXPECT_EQ (instrumentPattern(), 0);
    EXPECT_EQ (page.getPatternHeader().getText(), "Pattern - None");
    // An empty ignored list means the emulator handled every message the page sent during loads
    // and saves.
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getIgnoredMessages().empty(); }));
}

//==============================================================================
class SequencerPageTests : public GlobalSynthFixture
{
};

TEST_F (SequencerPageTests, ArpeggiatorBindingsPassTheAudit)
{
    connect();
    ArpeggiatorComponent page;
    Host host (page, 1024, 656);
    // The audit below needs the length box enabled, which only a user pattern gives.
    receiveParameter (patternParameter, 40); // a user pattern: its length can be edited

    // Each audit checks one control against the named parameter number, once for the main page and
    // once for the settings panel.
    audit (boundButton ("on", page.getOnButton(), 155));
    audit (boundButton ("hold", page.getHoldButton(), 161));
    audit (boundButton ("key sync", page.getKeySyncButton(), 159));
    audit (boundControl<int> ("pattern length", page.getPatternLengthBox(), patternLength, 15, 31));
    audit (boundControl<int> ("octave", page.getOctaveBox(), 164, 5, 0));
    audit (boundControl<int> ("mode", page.getModeBox(), 156, 10, 3));
    audit (boundControl<int> ("clock", page.getClockBox(), 158, 12, 1));
    audit (boundControl<unsigned char> ("swing", page.getSwingFader(), 163, 25, 7));
    audit (boundControl<unsigned char> ("rate", page.getRateFader(), 157, 255, 100));
    audit (boundControl<unsigned char> ("gate time", page.getGateFader(), 160, 3, 200));

    auto& panel = page.getSettingsPanel();
    audit (boundControl<int> ("clock source", panel.getClockSourceBox(), 300, 2, 0));
    audit (boundControl<int> ("arp params", panel.getParamsSourceBox(), 338, 1, 0));
    audit (boundButton ("transmit clock", panel.getTransmitClockButton(), 345));
    audit (boundButton ("arp to MIDI", panel.getArpToMidiButton(), 301));
}

TEST_F (SequencerPageTests, ArpeggiatorControlsShowTheirValues)
{
    connect();
    ArpeggiatorComponent page;
    Host host (page, 1024, 656);

    struct Case
    {
        int parameter, value;
        std::function<juce::String()> shown;
        const char* expected;
    };
    // Displayed values are offsets of the received ones. Swing shows value + 50 (0 gives "50"),
    // rate shows value + 20 (255 gives "275"), and gate shows the raw value. Octave and pattern
    // length are one-based (31 gives "32").
    const Case cases[] = {
        { 163, 0, [&] { return page.getSwingFader().getValueText(); }, "50" },
        { 163, 25, [&] { return page.getSwingFader().getValueText(); }, "75" },
        { 157, 0, [&] { return page.getRateFader().getValueText(); }, "20" },
        { 157, 255, [&] { return page.getRateFader().getValueText(); }, "275" },
        { 160, 77, [&] { return page.getGateFader().getValueText(); }, "77" },
        { 164, 5, [&] { return shownOption (page.getOctaveBox()); }, "6" },
        { patternLength, 0, [&] { return shownOption (page.getPatternLengthBox()); }, "1" },
        { patternLength, 31, [&] { return shownOption (page.getPatternLengthBox()); }, "32" },
    };
    for (const auto& c : cases)
    {
        receiveParameter (c.parameter, c.value);
        EXPECT_EQ (c.shown(), c.expected) << c.parameter << " = " << c.value;
    }

    // A pattern value the list does not have names nothing and edits no length.
    receiveParameter (patternParameter, 40);
    // Pattern 40 first enables the length box, so the out-of-list value 100 must actively disable
    // it again and reset the header. 65535 then goes straight to the handler.
    receiveParameter (patternParameter, 100);
    EXPECT_EQ (page.getPatternHeader().getText(), "Pattern Management");
    EXPECT_FALSE (page.getPatternLengthBox().isEnabled());
    page.patternChanged (65535);
    EXPECT_EQ (page.getPatternHeader().getText(), "Pattern Management");
}

TEST_F (SequencerPageTests, TheVelocityGateButtonSwitchesWhatTheBarsEdit)
{
    connect();
    ArpeggiatorComponent page;
    Host host (page, 1024, 656);
    auto& button = page.getVelocityGateButton();

    // The mode is checked on a single step as well as the display, showing that the switch reaches
    // each step slider.
    EXPECT_EQ (page.getStepDisplay().getMode(), ArpeggiatorDisplaySlider::velocityMode);
    EXPECT_FALSE (button.getToggleState());
    clickAndWait (button);
    EXPECT_EQ (page.getStepDisplay().getMode(), ArpeggiatorDisplaySlider::gateMode);
    EXPECT_EQ (page.getStepDisplay().getStep (7).getEditMode(), ArpeggiatorDisplaySlider::gateMode);
    EXPECT_TRUE (button.getToggleState());
    clickAndWait (button);
    EXPECT_EQ (page.getStepDisplay().getMode(), ArpeggiatorDisplaySlider::velocityMode);
    EXPECT_FALSE (button.getToggleState());
    // No channel messages were sent, so toggling between velocity and gate editing changes only
    // the page's view and never the instrument.
    EXPECT_TRUE (sentChannelMessages().empty()) << "the edit mode is the page's own";
}

TEST_F (SequencerPageTests, TheSettingsPanelOpensOverTheOverlayAndClosesOnAClickOrATabChange)
{
    connect();
    ArpeggiatorComponent page;
    Host host (page, 1024, 656);
    auto& panel = page.getSettingsPanel();

    EXPECT_FALSE (page.isSettingsOpen());
    EXPECT_FALSE (page.getOverlay().isVisible());
    clickAndWait (page.getSettingsButton());
    ASSERT_TRUE (page.isSettingsOpen());
    EXPECT_TRUE (page.getOverlay().isVisible());
    // The overlay covers the page inset by 8 and 9 pixels, the grid's area.
    EXPECT_EQ (page.getOverlay().getBounds(), page.getLocalBounds().reduced (8, 9)) << "the whole grid";
    bool self = true, children = true;
    page.getStepDisplay().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "the pattern stays in view but inert";
    // The step display sits above the overlay in child order, so it stays visible, and only its
    // disabled mouse handling keeps it from taking clicks.
    EXPECT_GT (page.getIndexOfChildComponent (&page.getStepDisplay()), page.getIndexOfChildComponent (&page.getOverlay()));

    // The panel's own layout: a header strip, then four controls side by side.
    EXPECT_EQ (panel.getHeader().getBounds(), Rect (8, 8, panel.getWidth() - 16, 20));
    // The four controls run left to right: clock source, transmit clock, arp to MIDI, params
    // source.
    EXPECT_LT (panel.getClockSourceBox().getRight(), panel.getTransmitClockButton().getX());
    EXPECT_LT (panel.getArpToMidiButton().getRight(), panel.getParamsSourceBox().getX());

    // A press on the overlay closes it.
    slider_tests::click (page.getOverlay(), { 5.0f, 5.0f });
    // Closing must also restore mouse handling on the step display, checked next.
    EXPECT_FALSE (page.isSettingsOpen());
    page.getStepDisplay().getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self && children);

    // Leaving the page closes it too; coming back shows the page without it.
    page.openSettings();
    // Hiding the page closes the panel, and showing it again must not reopen it.
    page.setVisible (false);
    EXPECT_FALSE (page.isSettingsOpen());
    page.setVisible (true);
    EXPECT_FALSE (page.isSettingsOpen());
}

TEST_F (SequencerPageTests, TransmitClockIsOnlyOfferedForTheInternalClock)
{
    connect();
    ArpeggiatorComponent page;
    auto& transmit = page.getSettingsPanel().getTransmitClockButton();

    // The source returns to 0 after each other value, so re-enabling after a disable is checked,
    // not just the first state.
    for (const auto& [source, enabled] : std::vector<std::pair<int, bool>> { { 1, false }, { 0, true }, { 2, false }, { 0, true } })
    {
        receiveParameter (300, source);
        EXPECT_EQ (transmit.isEnabled(), enabled) << "clock source " << source;
        EXPECT_EQ (shownOption (page.getSettingsPanel().getClockSourceBox()), clockSourceNames()[(size_t) source]);
    }
}

TEST_F (SequencerPageTests, ArpeggiatorLayoutCentresTheGridAndLinesTheTiesUpWithTheBars)
{
    connect();
    ArpeggiatorComponent page;
    // 28 columns of 36 make 1008 pixels, leaving 22 spare, so 11 on each side.
    Host host (page, 1030, 660); // cells of 36 x 30: 1008 x 660, 11 pixels spare at each side

    // For example, the swing fader sits at 11 + 8 * 36 + 7 = 306, and the pattern table at 11 + 14
    // * 36 + 3 = 518.
    const auto cellLeft = [] (int column) { return 11 + column * 36; };
    EXPECT_EQ (page.getStepDisplay().getX(), cellLeft (0) + 3) << "padding 0.2 of half a cell: 3.6 pixels";
    EXPECT_EQ (page.getSwingFader().getX(), cellLeft (8) + 7);
    EXPECT_EQ (page.getPatternTable().getX(), cellLeft (14) + 3);
    EXPECT_EQ (page.getSwingFader().getCellWidth(), 36);

    auto& display = page.getStepDisplay();
    auto& ties = page.getTieRow();
    for (int i : { 0, 13, 31 })
    {
        // Both rectangles are moved into page coordinates by adding their parents' positions, so
        // the first, a middle and the last steps are compared directly.
        const auto bar = display.getStep (i).getBounds() + display.getPosition();
        const auto button = ties.getButton (i).getBounds() + ties.getPosition();
        EXPECT_EQ (button.getX(), bar.getX()) << "step " << i;
        EXPECT_EQ (button.getWidth(), bar.getWidth()) << "step " << i;
    }

    // The button texts share one font.
    EXPECT_EQ (page.getHoldButton().getFont().getHeight(), page.getLoadButton().getFont().getHeight());
    EXPECT_EQ (page.getLoadButton().getButtonText(), "LOAD");
}

//==============================================================================
TEST_F (SequencerPageTests, ControlSequencerBindingsPassTheAuditAndAreMadeAgainWhenPlacedAgain)
{
    connect();
    ControlSequencerComponent page;
    Host host (page, 1000, 640);

    audit (boundButton ("on/off", page.getOnButton(), 117));
    audit (boundControl<unsigned char> ("slew", page.getSlewFader(), 122, 200, 3));
    audit (boundControl<int> ("length", page.getLengthBox(), 119, 30, 6));
    audit (boundControl<int> ("swing", page.getSwingBox(), 120, 25, 0));
    audit (boundControl<int> ("clock", page.getClockBox(), 118, 19, 2));
    audit (boundControl<int> ("key loop", page.getKeyLoopBox(), 121, 2, 1));
    audit (boundControl<unsigned char> ("step 9", page.getStepDisplay().getSlider (9), 132, 0, 250));

    // Removing the page and placing it again must rebuild its bindings. The second audits use new
    // values so stale bindings would show.
    host.removeChildComponent (&page);
    host.addAndMakeVisible (page);
    audit (boundControl<int> ("length, placed again", page.getLengthBox(), 119, 12, 7));
    audit (boundControl<unsigned char> ("step 9, placed again", page.getStepDisplay().getSlider (9), 132, 1, 2));
}

TEST_F (SequencerPageTests, ControlSequencerShowsItsValuesAndLength)
{
    connect();
    ControlSequencerComponent page;
    Host host (page, 1000, 640);
    auto& display = page.getStepDisplay();

    // Length is shown as value + 2: 0 gives "2" and 30 gives "32". The step display's active count
    // follows the same number.
    receiveParameter (119, 0);
    EXPECT_EQ (shownOption (page.getLengthBox()), "2");
    EXPECT_EQ (display.getActiveStepCount(), 2);
    receiveParameter (119, 30);
    EXPECT_EQ (shownOption (page.getLengthBox()), "32");
    EXPECT_EQ (display.getActiveStepCount(), 32);
    receiveParameter (120, 0);
    EXPECT_EQ (shownOption (page.getSwingBox()), "50");
    receiveParameter (120, 25);
    EXPECT_EQ (shownOption (page.getSwingBox()), "75");
    receiveParameter (121, 2);
    EXPECT_EQ (shownOption (page.getKeyLoopBox()), "Key&Loop On");
    // Parameter 123 is step 0's value, and 128 is shown as "0", the middle of the byte range.
    receiveParameter (123, 128);
    EXPECT_EQ (display.getSlider (0).getValueLabel()->getText(), "0");

    // The slew fader lies across its cells with its read-out at the right.
    auto& slew = page.getSlewFader();
    EXPECT_EQ (slew.getOrientation(), Vesk12Slider::horizontal);
    // The layout is computed rather than read from child bounds, so the read-out must start at or
    // after the control's right edge.
    const auto layout = slew.computeLayout();
    EXPECT_GE (layout.valueLabel.getX(), layout.control.getRight());
    EXPECT_EQ (slew.getCellHeight(), 40 / 2);
    EXPECT_EQ (layout.titleLabel.getHeight(), 40 / 2) << "a readable caption under a fader lying across half cells";
}

TEST_F (SequencerPageTests, ControlSequencerGridIsCentredWithItsMiddleColumnsEmpty)
{
    connect();
    ControlSequencerComponent page;
    // 24 columns of 41 make 984 pixels and 16 rows of 40 make 640, leaving margins of (1000 - 984)
    // / 2 = 8 and (650 - 640) / 2 = 5.
    Host host (page, 1000, 650); // cells of 41 x 40: 984 x 640, margins of 8 and 5

    EXPECT_EQ (page.getStepDisplay().getX() - 8, 1000 - 8 - page.getStepDisplay().getRight()) << "equal margins";
    // Top margin 5, row 0 of 40, then a quarter-cell padding of 10: the display starts at y = 55.
    EXPECT_EQ (page.getStepDisplay().getY(), 5 + 40 + 10) << "row 1 and padding of a quarter cell";

    // Nothing lies over columns 12 to 15 below the display.
    const int from = 8 + 12 * 41, to = 8 + 16 * 41;
    // From = 8 + 12 * 41 = 500 and to = 8 + 16 * 41 = 664. Each child below the display must end
    // by 500 or start at 664.
    for (auto* child : page.getChildren())
    {
        const bool belowTheDisplay = child != &page.getStepDisplay() && child->getY() >= page.getStepDisplay().getBottom();
        EXPECT_TRUE (! belowTheDisplay || child->getRight() <= from || child->getX() >= to) << child->getBounds().toString();
    }
}

//==============================================================================
TEST (ControlSequencerStep, ZeroIsTheMiddleRowAtEveryHeight)
{
    // The truncated value line of 128 lands a row below the middle line, on it or a row
    // above it, depending on the height: the bar of zero is a line at the middle either way.
    for (int height = 2; height <= 1200; ++height)
    {
        // The area starts at y = 7, so with height 11 the middle row is 7 + 5 = 12. The zero bar
        // there must be one or two pixels tall and cover row 12.
        const Rect area (3, 7, 10, height);
        const int middle = area.getY() + height / 2;
        const auto zero = ControlSequencerSlider::computeBarLayout (area, 128.0f / 255.0f, 3).bar;
        ASSERT_TRUE (zero.getHeight() >= 1 && zero.getHeight() <= 2 && zero.getY() <= middle && zero.getBottom() >= middle)
            << "height " << height << ": " << zero.toString();

        // Bars either side of zero still reach the middle line.
        for (const float value : { 0.0f, 127.0f / 255.0f, 129.0f / 255.0f, 1.0f })
        {
            // Values just off zero, and both extremes, must give a non-empty bar whose top is the
            // middle row or whose bottom is the middle row or the one below it.
            const auto bar = ControlSequencerSlider::computeBarLayout (area, value, 3).bar;
            ASSERT_FALSE (bar.isEmpty()) << "height " << height << ", value " << value * 255.0f;
            ASSERT_TRUE (bar.getY() == middle || bar.getBottom() == middle || bar.getBottom() == middle + 1)
                << "height " << height << ", value " << value * 255.0f << ": " << bar.toString();
        }
    }
}

TEST_F (SequencerPageTests, ControlSequencerDrawsTheZeroLineOfEveryStepAtEveryWindowSize)
{
    connect();
    // Length 30 shows 32 steps (value + 2). Parameters 123 to 154 then set every step to the zero
    // value 128.
    receiveParameter (119, 30); // all 32 steps active
    for (int i = 0; i < 32; ++i)
        receiveParameter (123 + i, 128);

    // The values are received once, before the loop. Each page built inside it must draw them from
    // what the model already holds.
    struct WindowSize { int width, height; };
    // The smallest, the opening and a large size, and odd ones between them.
    const WindowSize sizes[] = { { 800, 500 }, { 1024, 700 }, { 1600, 1000 }, { 1023, 699 },
                                 { 911, 587 }, { 1280, 801 }, { 1366, 768 }, { 1917, 1199 } };
    for (const auto& size : sizes)
    {
        // The page gets the window's area minus the tab bar, laid out by the same layout the root
        // uses, so each size matches a real window.
        const auto content = Rect (0, 0, size.width, size.height - NavigationController::defaultTabBarHeight);
        const auto pageBounds = RootComponent::layoutFor (content).page;
        ControlSequencerComponent page;
        Host host (page, pageBounds.getWidth(), pageBounds.getHeight());
        const auto image = widget_testing::paintToImage (page);

        for (int i = 0; i < 32; ++i)
        {
            auto& step = page.getStepDisplay().getSlider (i);
            const auto control = step.computeLayout().control;
            const auto onLine = page.getLocalPoint (&step, juce::Point<int> (control.getCentreX(),
                                                                              control.getY() + control.getHeight() / 2));
            // The bar pictures are orange or yellow; the panel and its grid are grey. The line
            // lies on the middle row or, in a tall step, just above it.
            const auto isBar = [] (juce::Colour c) { return c.getRed() > 150 && c.getRed() - c.getBlue() > 80; };
            // The probe is the control's centre column at its middle row, moved into page
            // coordinates. The zero line may sit on that row or the row above, depending on the
            // height's parity.
            const auto onRow = image.getPixelAt (onLine.x, onLine.y);
            const auto above = image.getPixelAt (onLine.x, onLine.y - 1);
            EXPECT_TRUE (isBar (onRow) || isBar (above))
                << size.width << " x " << size.height << ", step " << i << " at " << onLine.toString() << ": "
                << widget_testing::describe (onRow) << " and above it " << widget_testing::describe (above);
        }
    }
}
} // namespace sequencer_page_tests
