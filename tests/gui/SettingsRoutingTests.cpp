// The routing tab: every box and thru switch on its global parameter (through the shared
// binding audit), the texts of the option lists, the WiFi group per connected model, and
// edits reaching the emulated instrument.
#include "BindingAudit.h"
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/Settings/SettingsRoutingComponent.h"

#include <gtest/gtest.h>

using namespace binding_audit;
using Routing = SettingsRoutingComponent;

namespace
{
struct BoxCase
{
    Routing::Interface group;
    Routing::GroupBox box;
    int parameter;
    const char* title;
};

// Each interface has four boxes with parameter numbers that fall from controller mode to receive
// channel: MIDI 307 to 304, USB 315 to 312, WiFi 322 to 319. The titles of the last three boxes
// repeat across interfaces, so only the first box of each group names its interface.
const BoxCase kBoxCases[] = {
    { Routing::midiInterface, Routing::controllerModeBox, 307, "Midi Ctrl" },
    { Routing::midiInterface, Routing::programChangeBox, 306, "Prog Change" },
    { Routing::midiInterface, Routing::transmitChannelBox, 305, "TX Channel" },
    { Routing::midiInterface, Routing::receiveChannelBox, 304, "RX Channel" },
    { Routing::usbInterface, Routing::controllerModeBox, 315, "USB Ctrl" },
    { Routing::usbInterface, Routing::programChangeBox, 314, "Prog Change" },
    { Routing::usbInterface, Routing::transmitChannelBox, 313, "TX Channel" },
    { Routing::usbInterface, Routing::receiveChannelBox, 312, "RX Channel" },
    { Routing::wifiInterface, Routing::controllerModeBox, 322, "WiFi Ctrl" },
    { Routing::wifiInterface, Routing::programChangeBox, 321, "Prog Change" },
    { Routing::wifiInterface, Routing::transmitChannelBox, 320, "TX Channel" },
    { Routing::wifiInterface, Routing::receiveChannelBox, 319, "RX Channel" },
};

struct SwitchCase
{
    int parameter;
    const char* title;
};

// The array has Routing::kSwitchCount entries, and entry i is checked against tab.getThruSwitch
// (i). The order here must therefore follow the tab's switch order, from "Soft Thru" at index 0
// onward.
const SwitchCase kSwitchCases[Routing::kSwitchCount] = {
    { 308, "Soft Thru" },       { 309, "MIDI > USB Thru" }, { 310, "MIDI > Wifi Thru" }, { 316, "USB > MIDI Thru" },
    { 317, "USB > Wifi Thru" }, { 323, "Wifi > MIDI Thru" }, { 324, "Wifi > USB Thru" },
};

/** The options of a box as one text, for readable failures. */
juce::String optionsOf (const DropDownBox& box) { return box.getOptions().joinIntoString ("|"); }

// Reads the value label, which is the text the box shows for its current value, not its option
// list. Used to check how a received parameter value is shown.
juce::String shownText (StandardDropDownBox& box) { return box.getValueLabel().getText(); }

class RoutingTab : public GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

class RoutingTabOnTheInstrument : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (RoutingTab, EveryBoxAndSwitchFollowsItsParameterAndSendsOneNrpn)
{
    connect();
    // Built after connect(), so the tab is made while the synth is already connected.
    Routing tab;
    tab.setSize (1000, 600);

    for (const auto& c : kBoxCases)
    {
        auto& box = tab.getBox (c.group, c.box);
        EXPECT_EQ (box.getTitle(), c.title) << c.parameter;
        // Channel lists run to 16; the mode lists are short.
        const bool channel = c.box == Routing::transmitChannelBox || c.box == Routing::receiveChannelBox;
        audit (boundControl (juce::String (c.title) + " " + juce::String (c.parameter), box, c.parameter,
                             channel ? 16 : 2, channel ? 9 : 1));
    }

    EXPECT_EQ (tab.getDeviceIdBox().getTitle(), "Device ID");
    audit (boundControl ("Device ID", tab.getDeviceIdBox(), 302, 15, 3));

    // Indexes the switch on the tab and the expected row with the same i. The second audit on each
    // switch runs the same check from the state the first one left.
    for (std::size_t i = 0; i < (std::size_t) Routing::kSwitchCount; ++i)
    {
        EXPECT_EQ (tab.getThruSwitch (i).getTitleLabel().getText(), kSwitchCases[i].title);
        audit (boundButton (kSwitchCases[i].title, tab.getThruSwitch (i), kSwitchCases[i].parameter));
        audit (boundButton (kSwitchCases[i].title, tab.getThruSwitch (i), kSwitchCases[i].parameter)); // and back
    }
}

TEST_F (RoutingTab, TheListsNameTheValuesAlikeOnEveryInterface)
{
    connect();
    Routing tab;

    for (const auto group : { Routing::midiInterface, Routing::usbInterface, Routing::wifiInterface })
    {
        // On a failure, the trace prints the enum value of the group, which tells which
        // interface's lists differ.
        SCOPED_TRACE (group);
        EXPECT_EQ (optionsOf (tab.getBox (group, Routing::controllerModeBox)), "Off|Cc|Nrpn");
        EXPECT_EQ (optionsOf (tab.getBox (group, Routing::programChangeBox)), "RX|TX|RX-TX|NONE");
        EXPECT_EQ (optionsOf (tab.getBox (group, Routing::transmitChannelBox)), "RxCh|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16");
        EXPECT_EQ (optionsOf (tab.getBox (group, Routing::receiveChannelBox)), "All|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16");
    }
    EXPECT_EQ (optionsOf (tab.getDeviceIdBox()), "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16");

    // What the instrument's values read as.
    struct Shown
    {
        int parameter;
        int value;
        const char* text;
        StandardDropDownBox& box;
    };
    // Each row sends one value and expects one text, and the value is the option index. For
    // example, transmit channel 0 is the first option "RxCh" and 16 is the last option "16";
    // program change 2 is "RX-TX"; device ID 0 is "1". The references bind to boxes owned by tab.
    const Shown shown[] = {
        { 304, 0, "All", tab.getBox (Routing::midiInterface, Routing::receiveChannelBox) },
        { 312, 5, "5", tab.getBox (Routing::usbInterface, Routing::receiveChannelBox) },
        { 305, 0, "RxCh", tab.getBox (Routing::midiInterface, Routing::transmitChannelBox) },
        { 320, 16, "16", tab.getBox (Routing::wifiInterface, Routing::transmitChannelBox) },
        { 314, 2, "RX-TX", tab.getBox (Routing::usbInterface, Routing::programChangeBox) },
        { 322, 1, "Cc", tab.getBox (Routing::wifiInterface, Routing::controllerModeBox) },
        { 302, 0, "1", tab.getDeviceIdBox() },
    };
    for (const auto& s : shown)
    {
        receiveParameter (s.parameter, s.value);
        EXPECT_EQ (shownText (s.box), s.text) << s.parameter << " = " << s.value;
    }
}

TEST_F (RoutingTabOnTheInstrument, TheWiFiGroupIsDimmedAndDisabledForAModelWithoutWiFi)
{
    struct ModelCase
    {
        int modelIndex;
        bool hasWiFi;
    };
    // Unknown, Sorvanta12, Sorvanta12D, Sorvanta6.
    const ModelCase models[] = { { 3, false }, { 1, true }, { 0, false }, { 2, true } };

    Routing tab;
    tab.setSize (1000, 600);
    const auto wifi = tab.getWiFiGroup();
    // The group is exactly seven components, and every one of them is checked for both enabled
    // state and alpha.
    ASSERT_EQ (wifi.size(), 7u);
    for (auto* c : wifi) // nothing connected yet: all of it usable
        EXPECT_TRUE (c->isEnabled() && c->getAlpha() == 1.0f);

    // Only the first model is met through connect(). Later models are reported by asking for the
    // firmware version again on the same connection, then letting the messages settle.
    bool first = true;
    for (const auto& m : models)
    {
        SCOPED_TRACE ("model " + juce::String (m.modelIndex));
        setInstrumentModel (m.modelIndex);
        if (first)
            connect();
        else
        {
            synth->requestFirmwareVersion(); // the instrument reports its model again
            settle();
        }
        first = false;

        // Checks that the reported model took effect before judging the group. Otherwise a wrong
        // dimming could pass as an unchanged model.
        ASSERT_EQ (getConnectedModelIndex(), m.modelIndex);
        for (auto* c : wifi)
        {
            EXPECT_EQ (c->isEnabled(), m.hasWiFi);
            // A model without WiFi leaves every WiFi component disabled and drawn at 0.2 alpha. A
            // model with WiFi restores full alpha.
            EXPECT_FLOAT_EQ (c->getAlpha(), m.hasWiFi ? 1.0f : 0.2f);
        }
        // The MIDI and USB groups, the device ID box and the first thru switch stay usable
        // whichever model is connected.
        for (const auto group : { Routing::midiInterface, Routing::usbInterface })
        {
            EXPECT_TRUE (tab.getGroupHeader (group).isEnabled());
            for (const auto box : { Routing::controllerModeBox, Routing::programChangeBox, Routing::transmitChannelBox,
                                    Routing::receiveChannelBox })
            {
                EXPECT_TRUE (tab.getBox (group, box).isEnabled());
                EXPECT_FLOAT_EQ (tab.getBox (group, box).getAlpha(), 1.0f);
            }
        }
        EXPECT_TRUE (tab.getDeviceIdBox().isEnabled());
        EXPECT_TRUE (tab.getThruSwitch (0).isEnabled());
    }
}

TEST_F (RoutingTabOnTheInstrument, ChoicesAndSwitchClicksReachTheInstrument)
{
    // Parameter 315 is set to 0 in the emulator before connecting, so the tab starts at "Off". The
    // later change to 2 is then a real change.
    instrument->withEmulator ([] (InstrumentEmulator& e) { *e.state().parameter (315) = 0; });
    connect();
    Routing tab;
    ASSERT_EQ (shownText (tab.getBox (Routing::usbInterface, Routing::controllerModeBox)), "Off");

    // "Nrpn" for "USB Ctrl".
    tab.getBox (Routing::usbInterface, Routing::controllerModeBox).setValue (2, juce::sendNotificationSync);
    EXPECT_TRUE (instrumentReaches (315, 2));

    // "16" for the device ID.
    tab.getDeviceIdBox().setValue (15, juce::sendNotificationSync);
    EXPECT_TRUE (instrumentReaches (302, 15));

    // The test reads the switch's parameter first, so it holds for any starting state. A value of
    // 0 should become 1 and turn the switch on; any other value should become 0 and turn it off.
    const int before = instrumentParameter (309);
    tab.getThruSwitch (1).triggerClick(); // "MIDI > USB Thru"
    EXPECT_TRUE (instrumentReaches (309, before == 0 ? 1 : 0));
    EXPECT_EQ (tab.getThruSwitch (1).getToggleState(), before == 0);
}
