#pragma once

#include "UI/GridLayout.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"
#include "UI/TitledIndicatorButton.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class Binding;

/** The "Routing" tab of the settings page: for each of the instrument's three MIDI
    interfaces (sockets, USB, WiFi) how controllers and program changes travel, its
    channels and its thru paths, and the instrument's device ID. Every control is bound to
    its global parameter; the WiFi group is dimmed while the instrument has named a model
    without WiFi (until then nothing says it lacks one), from the moment the tab is built.

    Message thread only. Binds through Vesk12Synth::getInstance() when it is built; without
    a synth model it shows its controls unbound. */
class SettingsRoutingComponent : public juce::Component,
                                 public juce::ActionListener
{
public:
    /** The interfaces, in the order of their groups from left to right. */
    enum Interface
    {
        midiInterface = 0,
        usbInterface = 1,
        wifiInterface = 2
    };

    /** The four boxes of each interface group, in the order they are bound. */
    enum GroupBox
    {
        controllerModeBox = 0,
        programChangeBox = 1,
        transmitChannelBox = 2,
        receiveChannelBox = 3
    };

    static constexpr int kInterfaceCount = 3;
    static constexpr int kBoxesPerInterface = 4;
    static constexpr int kBoxCount = kInterfaceCount * kBoxesPerInterface + 1; // + device ID
    static constexpr int kDeviceIdBoxIndex = kBoxCount - 1;
    static constexpr int kSwitchCount = 7;
    static constexpr int kGridColumns = 23;
    static constexpr int kGridRows = 16;
    static constexpr float kCellPadding = 0.2f;
    static constexpr float kDimmedAlpha = 0.2f;

    /** Font heights of both sizing groups: minimum, threshold, maximum. */
    static constexpr int kMinimumFontHeight = 0;
    static constexpr int kThresholdFontHeight = 0;
    static constexpr int kMaximumFontHeight = 40;

    // The instrument's texts of the routing values; entry i names value i.
    static juce::StringArray controllerModeNames();
    static juce::StringArray programChangeNames();
    static juce::StringArray transmitChannelNames();
    static juce::StringArray receiveChannelNames();
    static juce::StringArray deviceIdNames();

    SettingsRoutingComponent();
    ~SettingsRoutingComponent() override;

    StandardDropDownBox& getBox (Interface group, GroupBox box) noexcept;
    StandardDropDownBox& getDeviceIdBox() noexcept { return boxes[kDeviceIdBoxIndex]; }
    /** Thru switch i in the order "Soft Thru", "MIDI > USB Thru", "MIDI > Wifi Thru",
        "USB > MIDI Thru", "USB > Wifi Thru", "Wifi > MIDI Thru", "Wifi > USB Thru". */
    TitledIndicatorButton& getThruSwitch (std::size_t index) noexcept { return switches[index]; }
    SectionHeaderLabel& getGroupHeader (Interface group) noexcept { return headers[1 + (std::size_t) group]; }

    /** The seven components of the WiFi group that the WiFi rule dims: header, boxes,
        switches. */
    std::vector<juce::Component*> getWiFiGroup();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** On "ConnectedHardwareChangedMessageID": enables the WiFi group at full opacity unless
        the instrument has named a model without WiFi, else disables and dims it. */
    void actionListenerCallback (const juce::String& message) override;

private:
    void showWiFiGroup();

    juce::Image background;
    // "Routing", "MIDI Settings", "USB Settings", "WIFI Settings", "Device ID"
    std::array<SectionHeaderLabel, 5> headers;
    // MIDI, USB and WiFi boxes in GroupBox order, then the device ID box
    std::array<StandardDropDownBox, kBoxCount> boxes;
    std::array<TitledIndicatorButton, kSwitchCount> switches;
    GridLayout layout { kGridColumns, kGridRows };
    TextSizingGroup<StandardDropDownBox> boxSizing;
    TextSizingGroup<juce::Label> switchSizing;
    // The titles without the "Thru" every switch between two ports shares, for a window too
    // small for the whole ones at a readable font.
    TextSizingGroup<juce::Label> shortSwitchSizing;
    // Last, so that the bindings go before the controls they point at.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsRoutingComponent)
};
