// The misc tab: the switches and boxes bound one to one (through the shared binding audit),
// the key range shown as note and octave and composed back, the reversed transpose list,
// the program link that needs the chain, and edits reaching the emulated instrument.
#include "BindingAudit.h"
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/Settings/MiscSettingsComponent.h"

#include <gtest/gtest.h>

namespace misc_settings_tests
{
using namespace binding_audit;

namespace
{
// Reads the label the box displays rather than its selected index, so the checks below compare
// what a user would see.
juce::String shownText (StandardDropDownBox& box) { return box.getValueLabel().getText(); }

class MiscTab : public GlobalSynthFixture
{
protected:
    // Lives as long as the fixture, so every tab a test builds is created and destroyed while the
    // look and feel is installed.
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

// Edits made here go through an emulated instrument, so a test can check with instrumentReaches
// that a value arrived there, not just that it was sent.
class MiscTabOnTheInstrument : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (MiscTab, TheSwitchesAndPlainBoxesFollowTheirParametersAndSendOneNrpn)
{
    // Connecting comes before the tab is built; the instrument test shows that a tab built
    // afterwards starts from the synth's current values.
    connect();
    MiscSettingsComponent tab;
    tab.setSize (1000, 600);

    receiveParameter (348, 1); // the chain on, so that the program link takes clicks
    audit (boundButton ("Chain On/Off", tab.getChainSwitch(), 348));
    audit (boundButton ("Prog Link On/Off", tab.getProgramLinkSwitch(), 349));
    audit (boundButton ("Key Range On/Off", tab.getKeyRangeSwitch(), 350));
    audit (boundControl ("Pedal", tab.getPedalBox(), 332, 6, 2));
    audit (boundControl ("Sustain", tab.getSustainBox(), 333, 9, 4));
    audit (boundControl ("Mode", tab.getModeBox(), 346, 1, 0));
    audit (boundControl ("Pitch Bend Mode", tab.getPitchBendBox(), 354, 1, 0));

    EXPECT_EQ (tab.getChainSwitch().getTitleLabel().getText(), "Chain On/Off");
    EXPECT_EQ (tab.getProgramLinkSwitch().getTitleLabel().getText(), "Prog Link On/Off");
    EXPECT_EQ (tab.getKeyRangeSwitch().getTitleLabel().getText(), "Key Range On/Off");
    EXPECT_EQ (tab.getChainSwitch().getLayout(), TitledIndicatorButton::inOneRow);
    EXPECT_EQ (tab.getLowerCaption().getText(), "Range Lower");
    EXPECT_EQ (tab.getUpperCaption().getText(), "Range Upper");

    // Each row sets one index and expects one label. For example, the transpose list has 97
    // options and its last index, 96, shows "-48", so that list runs from high to low.
    struct Texts
    {
        StandardDropDownBox& box;
        const char* title;
        int value;
        const char* shown;
        int optionCount;
    };
    const Texts texts[] = {
        { tab.getPedalBox(), "Pedal", 6, "Aftertouch", 7 },
        { tab.getSustainBox(), "Sustain", 8, "Arp&Seq+Gate", 10 },
        { tab.getModeBox(), "Mode", 1, "Sostenuto", 2 },
        { tab.getPitchBendBox(), "Pitch Bend Mode", 1, "Held", 2 },
        { tab.getLowerOctaveBox(), "Octave", 10, "10", 11 },
        { tab.getUpperNoteBox(), "Note", 1, "C#", 12 },
        { tab.getTransposeBox(), "Transpose", 96, "-48", 97 },
    };
    for (const auto& t : texts)
    {
        EXPECT_EQ (t.box.getTitle(), t.title);
        EXPECT_EQ (t.box.getOptions().size(), t.optionCount) << t.title;
        // Listeners are not notified here, so only the display changes and each check is of label
        // text alone.
        t.box.setValue (t.value, juce::dontSendNotification);
        EXPECT_EQ (shownText (t.box), t.shown) << t.title;
    }
}

TEST_F (MiscTab, AKeyRangeEndShowsAsNoteAndOctaveAndSendsNothingBack)
{
    connect();
    MiscSettingsComponent tab;

    struct Case
    {
        int parameter;
        int value;
        const char* note;
        const char* octave;
    };
    // Each value splits into a note of value % 12 and an octave of value / 12. For example, 61
    // gives 5 remainder 1, shown as "C#" and "5", and 127 gives 10 remainder 7, shown as "G" and
    // "10".
    const Case cases[] = {
        { 351, 60, "C", "5" }, { 351, 61, "C#", "5" }, { 351, 0, "C", "0" },
        { 352, 127, "G", "10" }, { 352, 71, "B", "5" }, { 352, 12, "C", "1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " = " + juce::String (c.value));
        const bool lower = c.parameter == 351;
        auto& note = lower ? tab.getLowerNoteBox() : tab.getUpperNoteBox();
        auto& octave = lower ? tab.getLowerOctaveBox() : tab.getUpperOctaveBox();

        clearSent();
        receiveParameter (c.parameter, c.value);
        EXPECT_EQ (shownText (note), c.note);
        EXPECT_EQ (shownText (octave), c.octave);
        // A received value only updates the boxes; nothing is echoed back to the synth.
        EXPECT_TRUE (sentChannelMessages().empty());
    }
}

TEST_F (MiscTab, ANoteOrOctaveChoiceSendsTheComposedNoteOnceAndNeverAbove127)
{
    connect();
    MiscSettingsComponent tab;
    // The channel the synth receives on; every expected NRPN below is addressed to it.
    const int rx = synth->rxChannel();

    receiveParameter (351, 7); // "G" in octave 0
    clearSent();
    // The note "G" (7) is kept and the octave changes to 3, so the value sent is 3 * 12 + 7 = 43.
    tab.getLowerOctaveBox().setValue (3, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (rx, 351, 43));

    receiveParameter (352, 120); // "C" in octave 10
    clearSent();
    tab.getUpperNoteBox().setValue (11, juce::sendNotificationSync); // "B" in octave 10 would be 131
    EXPECT_EQ (sentChannelMessages(), nrpn (rx, 352, 127));
    // The clamped value, not 131, is the one the synth stores.
    EXPECT_EQ (synth->getParameter (352), 127);
    EXPECT_EQ (shownText (tab.getUpperNoteBox()), "G"); // the boxes show what was sent
    EXPECT_EQ (shownText (tab.getUpperOctaveBox()), "10");

    receiveParameter (351, 71); // "B" in octave 5
    clearSent();
    // The note "B" (11) in octave 10 would be 120 + 11 = 131, so this case also sends the 127 cap.
    tab.getLowerOctaveBox().setValue (10, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (rx, 351, 127));

    // These are the highest and lowest notes the two boxes can compose; composeNote takes the
    // octave first and the note second.
    EXPECT_EQ (MiscSettingsComponent::composeNote (10, 7), 127);
    EXPECT_EQ (MiscSettingsComponent::composeNote (0, 0), 0);
}

TEST_F (MiscTab, TheTransposeListRunsOppositeToItsParameter)
{
    connect();
    MiscSettingsComponent tab;
    auto& box = tab.getTransposeBox();
    const int rx = synth->rxChannel();

    struct Case
    {
        int parameter;
        const char* shown;
    };
    // The label is the parameter minus 48: for example, 60 shows "12" and 0 shows "-48".
    for (const auto& c : { Case { 60, "12" }, Case { 48, "0" }, Case { 96, "48" }, Case { 0, "-48" } })
    {
        receiveParameter (353, c.parameter);
        EXPECT_EQ (shownText (box), c.shown) << c.parameter;
    }

    clearSent();
    // The list index is 96 minus the parameter, so "-12" sits at index 60 and choosing it sends 96
    // - 60 = 36.
    const int minus12 = box.getOptions().indexOf ("-12");
    ASSERT_EQ (minus12, 60);
    box.setValue (minus12, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (rx, 353, 36));
    EXPECT_EQ (shownText (box), "-12");
}

TEST_F (MiscTab, WithTheChainOffTheProgramLinkIsDimmedAndIgnoresClicks)
{
    connect();
    // A real desktop window makes the click go through the normal mouse handling, so a dimmed
    // switch is tested for ignoring the click itself, not just for how it looks.
    widget_testing::DesktopWindow window ({ 40, 40, 1000, 600 });
    MiscSettingsComponent tab;
    window.addAndMakeVisible (tab);
    tab.setBounds (window.getLocalBounds());
    auto& link = tab.getProgramLinkSwitch();
    // The switch's centre is converted into window coordinates because clickAt works in the
    // window's space.
    const auto centre = window.getLocalPoint (&link, link.getLocalBounds().getCentre());

    receiveParameter (348, 0);
    EXPECT_FLOAT_EQ (link.getAlpha(), 0.2f);
    clearSent();
    window.clickAt (centre);
    EXPECT_TRUE (sentChannelMessages().empty());

    receiveParameter (348, 1);
    EXPECT_FLOAT_EQ (link.getAlpha(), 1.0f);
    const bool wasOn = link.getToggleState();
    window.clickAt (centre);
    // The expected value is the opposite of the state before the click, so the check holds
    // whatever state the link started in.
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 349, wasOn ? 0 : 1));

    window.removeChildComponent (&tab);
}

TEST_F (MiscTabOnTheInstrument, RangeAndTransposeChoicesReachTheInstrument)
{
    // The state is set before connecting, so the tab's first values come from the instrument: 36
    // is octave 3, note 0.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        *e.state().parameter (351) = 36; // "C" in octave 3
        *e.state().parameter (353) = 48; // no transpose
    });
    connect();
    MiscSettingsComponent tab;
    ASSERT_EQ (shownText (tab.getLowerNoteBox()), "C");
    ASSERT_EQ (shownText (tab.getLowerOctaveBox()), "3");
    ASSERT_EQ (shownText (tab.getTransposeBox()), "0");

    // With octave 3 kept, note index 9 composes 3 * 12 + 9 = 45.
    tab.getLowerNoteBox().setValue (9, juce::sendNotificationSync); // "A"
    EXPECT_TRUE (instrumentReaches (351, 45));

    // The option "7" maps back to 48 + 7 = 55.
    tab.getTransposeBox().setValue (tab.getTransposeBox().getOptions().indexOf ("7"), juce::sendNotificationSync);
    EXPECT_TRUE (instrumentReaches (353, 55));

    // A plain box sends its index unchanged as the parameter value.
    tab.getPedalBox().setValue (3, juce::sendNotificationSync); // "Volume"
    EXPECT_TRUE (instrumentReaches (332, 3));
}
} // namespace misc_settings_tests
