/*
 * Builds the routing tab from three constant tables, each entry giving a parameter or text and a
 * grid cell, so the constructor only loops over them. Once a synth model exists, bindings follow
 * group by group. resized fits titles through three sizing groups. showWiFiGroup enables or dims
 * the WiFi controls at construction and whenever the model reports changed hardware.
 */
#include "Tabs/Settings/SettingsRoutingComponent.h"

#include "AppConstants.h"
#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "ProgramData.h"
#include "Tabs/PageParts.h"
#include "Vesk12Synth.h"

#include <iterator>
#include <tuple>

namespace
{
// Which option list a box shows; optionsFor maps each value to one of the component's static name
// lists.
enum class OptionList
{
    controllerMode,
    programChange,
    transmitChannel,
    receiveChannel,
    deviceId
};

// One drop-down box: the global parameter it binds to, its title, its option list and its top-left
// grid cell.
struct BoxEntry
{
    int parameter;
    const char* title;
    OptionList options;
    int column;
    int row;
};

// One thru switch; group decides which interface's bindings it joins and whether getWiFiGroup
// picks it up.
struct SwitchEntry
{
    int parameter;
    const char* title;
    SettingsRoutingComponent::Interface group;
    int column;
    int row;
};

// A header spans columns cells in a single row; "Routing" spans all 23 grid columns.
struct HeaderEntry
{
    const char* text;
    int column;
    int row;
    int columns;
};

// Every box and switch spans three columns and two rows of the grid.
constexpr int kBoxColumns = 3;
constexpr int kBoxRows = 2;
constexpr int kChannelCount = 16;
constexpr int kDeviceIdCount = 16;

// Boxes in the order of the component's array: per interface controller mode, program
// change, transmit and receive channel, then the device ID.
constexpr BoxEntry kBoxes[SettingsRoutingComponent::kBoxCount] = {
    { 307, "Midi Ctrl", OptionList::controllerMode, 0, 2 },
    { 306, "Prog Change", OptionList::programChange, 4, 2 },
    { 305, "TX Channel", OptionList::transmitChannel, 0, 5 },
    { 304, "RX Channel", OptionList::receiveChannel, 4, 5 },
    { 315, "USB Ctrl", OptionList::controllerMode, 8, 2 },
    { 314, "Prog Change", OptionList::programChange, 12, 2 },
    { 313, "TX Channel", OptionList::transmitChannel, 8, 5 },
    { 312, "RX Channel", OptionList::receiveChannel, 12, 5 },
    { 322, "WiFi Ctrl", OptionList::controllerMode, 16, 2 },
    { 321, "Prog Change", OptionList::programChange, 20, 2 },
    { 320, "TX Channel", OptionList::transmitChannel, 16, 5 },
    { 319, "RX Channel", OptionList::receiveChannel, 20, 5 },
    { 302, "Device ID", OptionList::deviceId, 2, 13 },
};

// Order matches getThruSwitch's indices; "MIDI > Wifi Thru" sits at row 9, under "MIDI > USB Thru"
// in the same column.
constexpr SwitchEntry kSwitches[SettingsRoutingComponent::kSwitchCount] = {
    { 308, "Soft Thru", SettingsRoutingComponent::midiInterface, 0, 7 },
    { 309, "MIDI > USB Thru", SettingsRoutingComponent::midiInterface, 4, 7 },
    { 310, "MIDI > Wifi Thru", SettingsRoutingComponent::midiInterface, 4, 9 },
    { 316, "USB > MIDI Thru", SettingsRoutingComponent::usbInterface, 8, 7 },
    { 317, "USB > Wifi Thru", SettingsRoutingComponent::usbInterface, 12, 7 },
    { 323, "Wifi > MIDI Thru", SettingsRoutingComponent::wifiInterface, 16, 7 },
    { 324, "Wifi > USB Thru", SettingsRoutingComponent::wifiInterface, 20, 7 },
};

// "Routing" across the top, a header above each interface group, "Device ID" below them.
constexpr HeaderEntry kHeaders[] = {
    { "Routing", 0, 0, 23 },
    { "MIDI Settings", 0, 1, 7 },
    { "USB Settings", 8, 1, 7 },
    { "WIFI Settings", 16, 1, 7 },
    { "Device ID", 0, 12, 7 },
};
// Interface group g has its header at headers[kFirstGroupHeader + g], the same indexing
// getGroupHeader uses.
constexpr std::size_t kFirstGroupHeader = 1;

// zeroName takes index 0, ahead of the numbered names, so both channel lists share this layout.
juce::StringArray channelNames (const char* zeroName)
{
    juce::StringArray names (zeroName);
    for (const auto& n : numberNames (1, kChannelCount, 1))
        names.add (n);
    return names;
}

juce::StringArray optionsFor (OptionList list)
{
    switch (list)
    {
        case OptionList::controllerMode: return SettingsRoutingComponent::controllerModeNames();
        case OptionList::programChange: return SettingsRoutingComponent::programChangeNames();
        case OptionList::transmitChannel: return SettingsRoutingComponent::transmitChannelNames();
        case OptionList::receiveChannel: return SettingsRoutingComponent::receiveChannelNames();
        case OptionList::deviceId: return SettingsRoutingComponent::deviceIdNames();
    }
    // Reached by no listed enumerator; it keeps every path returning a value.
    return {};
}

// Boxes 0 to 3 give 0 (MIDI), 4 to 7 give 1 (USB), 8 to 11 give 2 (WiFi); the device ID box, index
// 12, gives 3, so callers exclude it.
int groupOfBox (int index)
{
    return index / SettingsRoutingComponent::kBoxesPerInterface;
}
} // namespace

juce::StringArray SettingsRoutingComponent::controllerModeNames() { return { "Off", "Cc", "Nrpn" }; }
juce::StringArray SettingsRoutingComponent::programChangeNames() { return { "RX", "TX", "RX-TX", "NONE" }; }
// 0 lets the interface transmit on its receive channel.
juce::StringArray SettingsRoutingComponent::transmitChannelNames() { return channelNames ("RxCh"); }
// 0 listens on every channel.
juce::StringArray SettingsRoutingComponent::receiveChannelNames() { return channelNames ("All"); }

// Unlike the channel lists, there is no extra entry at index 0 ahead of the numbers.
juce::StringArray SettingsRoutingComponent::deviceIdNames()
{
    juce::StringArray names;
    for (const auto& n : numberNames (1, kDeviceIdCount, 1))
        names.add (n);
    return names;
}

SettingsRoutingComponent::SettingsRoutingComponent()
    : background (PageParts::backgroundTile())
{
    // Ties the header table to the array's size at compile time, so the loop below reads no entry
    // past either end.
    static_assert (std::size (kHeaders) == std::tuple_size_v<decltype (headers)>);

    auto* synth = Vesk12Synth::getInstance();
    if (synth != nullptr)
        synth->addActionListener (this);

    for (std::size_t i = 0; i < headers.size(); ++i)
    {
        headers[i].setText (kHeaders[i].text, juce::dontSendNotification);
        layout.add (headers[i], kHeaders[i].column, kHeaders[i].row, kHeaders[i].columns, 1, kCellPadding);
        addAndMakeVisible (headers[i]);
    }

    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& entry = kBoxes[i];
        // The sizing group hands the title out on every fit; until the first one the box
        // shows it already.
        boxes[i].setTitle (entry.title);
        // The sizing group keeps the full title, which it fits again on every resized.
        boxSizing.add (&boxes[i], entry.title);
        boxes[i].setOptions (optionsFor (entry.options));
        layout.add (boxes[i], entry.column, entry.row, kBoxColumns, kBoxRows, kCellPadding);
        addAndMakeVisible (boxes[i]);
    }

    for (std::size_t i = 0; i < switches.size(); ++i)
    {
        const auto& entry = kSwitches[i];
        auto& title = switches[i].getTitleLabel();
        title.setText (entry.title, juce::dontSendNotification);
        switchSizing.add (&title, entry.title);
        const juce::String whole (entry.title);
        // Only titles naming two ports lose their trailing " Thru": "MIDI > USB Thru" becomes
        // "MIDI > USB", while "Soft Thru" stays whole.
        shortSwitchSizing.add (&title, whole.contains (">") ? whole.upToLastOccurrenceOf (" Thru", false, false) : whole);
        layout.add (switches[i], entry.column, entry.row, kBoxColumns, kBoxRows, kCellPadding);
        addAndMakeVisible (switches[i]);
    }

    // Without a synth model the controls are laid out but stay unbound, and the WiFi group keeps
    // its default enabled state.
    if (synth == nullptr)
        return;

    // Group by group: the four boxes, then that group's thru switches; the device ID last.
    for (int group = 0; group < kInterfaceCount; ++group)
    {
        // For group 1, b runs from 4 to 7 and binds parameters 315, 314, 313 and 312.
        for (int b = group * kBoxesPerInterface; b < (group + 1) * kBoxesPerInterface; ++b)
            bindings.push_back (synth->bindControl<int> (kBoxes[b].parameter, &boxes[(std::size_t) b]));

        // Switches are matched by their group field rather than their position in the table.
        for (std::size_t s = 0; s < switches.size(); ++s)
            if (kSwitches[s].group == group)
                bindings.push_back (synth->bindButton (kSwitches[s].parameter, &switches[s]));
    }
    // Bound after the loop, since groupOfBox puts index 12 in a fourth group that the loop never
    // reaches.
    bindings.push_back (synth->bindControl<int> (kBoxes[kDeviceIdBoxIndex].parameter, &boxes[kDeviceIdBoxIndex]));

    // Built after the instrument named its model, the tab shows it as one built before does.
    showWiFiGroup();
}

SettingsRoutingComponent::~SettingsRoutingComponent()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->removeActionListener (this);
}

StandardDropDownBox& SettingsRoutingComponent::getBox (Interface group, GroupBox box) noexcept
{
    // Index is group * 4 + box; for example, usbInterface and receiveChannelBox give boxes[7].
    return boxes[(std::size_t) (group * kBoxesPerInterface + box)];
}

std::vector<juce::Component*> SettingsRoutingComponent::getWiFiGroup()
{
    // headers[3], "WIFI Settings", comes first; boxes 8 to 11 and the two Wifi switches follow,
    // seven components in all.
    std::vector<juce::Component*> group { &headers[kFirstGroupHeader + wifiInterface] };
    for (std::size_t b = 0; b < boxes.size(); ++b)
        if ((int) b != kDeviceIdBoxIndex && groupOfBox ((int) b) == wifiInterface)
            group.push_back (&boxes[b]);
    for (std::size_t s = 0; s < switches.size(); ++s)
        if (kSwitches[s].group == wifiInterface)
            group.push_back (&switches[s]);
    return group;
}

void SettingsRoutingComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);
}

void SettingsRoutingComponent::resized()
{
    layout.layoutComponents (getLocalBounds());
    // Box titles share one fitted height, whatever their length.
    boxSizing.fitText (kMinimumFontHeight, kThresholdFontHeight, kMaximumFontHeight);
    // Titles too small to read take their short forms at the legible height; smaller still,
    // the switches show alone.
    if (! switchSizing.fitLegibleText (kMinimumFontHeight, kThresholdFontHeight, kMaximumFontHeight, legibleTextHeight))
        shortSwitchSizing.fitLegibleText (kMinimumFontHeight, kThresholdFontHeight, (int) legibleTextHeight, legibleTextHeight);
}

void SettingsRoutingComponent::actionListenerCallback (const juce::String& message)
{
    // Any other message from the synth model leaves the tab as it is.
    if (message == ConnectedHardwareChangedMessageID)
        showWiFiGroup();
}

void SettingsRoutingComponent::showWiFiGroup()
{
    // The model is known from the instrument's firmware reply, which a link that went takes
    // with it: only a named model without WiFi takes the group away.
    const auto* synth = Vesk12Synth::getInstance();
    // A firmware block equal to a default-constructed one means no reply has named the model yet.
    const bool named = synth != nullptr && synth->getFirmwareVersionData() != FirmwareVersionBlock {};
    const bool available = ! named || connectedModelHasWiFi();
    for (auto* component : getWiFiGroup())
    {
        // Disabled components take no input; the alpha of 0.2 shows that state, and 1.0 restores
        // it.
        component->setEnabled (available);
        component->setAlpha (available ? 1.0f : kDimmedAlpha);
    }
}
