#pragma once

// The binding audit shared by the section, page and panel tests: a global synth model on
// in-memory ports (pages bind through Vesk12Synth::getInstance()), and one check that a
// widget bound to a parameter follows the model silently and sends one NRPN when the user
// changes it.

#include "InMemoryMidiPorts.h"
#include "Models/Vesk12Control.h"
#include "Vesk12Synth.h"
#include "core/SynthTestFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace binding_audit
{
using synth_testing::Bytes;

struct BoundWidget;

/** The global synth model (Vesk12Synth::createInstance) on in-memory ports, connected, for
    tests of components that find the model through getInstance(). The model is deleted,
    and its messages pumped away, after each test. */
class GlobalSynthFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Opens the ports and raises the link straight to the connected state; forgets what
        that sent. */
    void connect();

    /** Sends the messages from the instrument's side and waits until the model's tick has
        handled them. */
    void receive (const std::vector<Bytes>& messages);

    /** A parameter change from the instrument, on the channel that is always accepted. */
    void receiveParameter (int number, int value);

    std::vector<Bytes> sent() const;
    /** What was sent, less system exclusive (requests the link adds by itself). */
    std::vector<Bytes> sentChannelMessages() const { return synth_testing::channelMessagesOf (sent()); }
    void clearSent();

    /** The four controllers of an NRPN as the application sends them (channel 0-based). */
    static std::vector<Bytes> nrpn (int channel, int number, int value);

    /** Checks one binding against the connected model:
        - a value from the instrument reaches the widget and sends nothing back;
        - a user change sends exactly one NRPN on the receive channel and updates the model.
        Failures name the widget. */
    void audit (const BoundWidget& widget);

    std::shared_ptr<InMemoryMidiPorts> ports;
    InMemoryMidiPorts::DevicePair device;
    Vesk12Synth* synth = nullptr;
};

/** A widget bound to one parameter, seen through what the audit needs of it. */
struct BoundWidget
{
    juce::String name;                ///< For failure messages: the component and control.
    int parameter = -1;
    std::function<int()> shownValue;  ///< The value the widget shows now.
    std::function<void (int)> userChange; ///< Changes the value as a user would (with notification).
    int fromInstrument = 1;           ///< A value the instrument sends; the widget must show it.
    int fromUser = 0;                 ///< A value the user picks; one NRPN must carry it.
};

/** A control model (slider, drop-down, value box...) bound with bindControl. */
template <typename T>
BoundWidget boundControl (const juce::String& name, Vesk12Control<T>& control, int parameter,
                          int fromInstrument, int fromUser)
{
    return { name,
             parameter,
             [&control] { return (int) control.getValue(); },
             [&control] (int v) { control.setValue ((T) v, juce::sendNotificationSync); },
             fromInstrument,
             fromUser };
}

/** A toggle button bound with bindButton: it shows 1 when on; a click sends the opposite. */
BoundWidget boundButton (const juce::String& name, juce::Button& button, int parameter);

} // namespace binding_audit
