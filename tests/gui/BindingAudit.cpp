/*
 * Implements the global-model fixture and the binding audit. SetUp builds in-memory ports with a
 * "Sorvanta12" device pair and creates the global Vesk12Synth on them; TearDown deletes the model,
 * runs its remaining posted messages, and only then drops the ports. connect, receive and
 * clearSent shape the traffic: receive waits until the ports have delivered every message and the
 * model's tick has emptied its incoming queue. audit uses them in two steps: first a value from
 * the instrument, which must produce no output, then a user change, which must produce exactly one
 * NRPN.
 */
#include "BindingAudit.h"

#include "support/TestSupport.h"

namespace binding_audit
{
void GlobalSynthFixture::SetUp()
{
    ports = std::make_shared<InMemoryMidiPorts>();
    device = ports->addDevicePair ("Sorvanta12");
    Vesk12Synth::createInstance (ports);
    synth = Vesk12Synth::getInstance();
    ASSERT_NE (synth, nullptr);
}

void GlobalSynthFixture::TearDown()
{
    // The pointer is cleared before the instance is deleted so the fixture never holds a dangling
    // model.
    synth = nullptr;
    Vesk12Synth::deleteInstance();
    testing_support::pumpFor (5); // posted calls of the model's last tick
    // The ports are released last, after the model is gone and its posted calls have run.
    ports.reset();
}

void GlobalSynthFixture::connect()
{
    // A failed ASSERT here returns only from connect; the calling test keeps running.
    ASSERT_TRUE (synth->openMidiInput (device.input.identifier));
    ASSERT_TRUE (synth->openMidiOutput (device.output.identifier));
    synth->setConnectionState (ConnectionState::Connected);
    // Clearing the log keeps anything the connection sent out of later checks of sent().
    clearSent();
}

void GlobalSynthFixture::receive (const std::vector<Bytes>& messages)
{
    for (const auto& bytes : messages)
        ports->deliver (device.input.identifier, synth_testing::messageOf (bytes));
    // There are two waits: the ports must hand every message to the model, then the model's
    // timer-driven tick must empty its incoming queue.
    ASSERT_TRUE (ports->waitUntilDelivered());
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return synth->getNumIncomingMessages() == 0; }));
}

void GlobalSynthFixture::receiveParameter (int number, int value)
{
    // The always-accepted channel keeps incoming values independent of whatever receive channel
    // the model has.
    receive (nrpn (Vesk12Synth::kAlwaysAcceptedChannel, number, value));
}

std::vector<Bytes> GlobalSynthFixture::sent() const
{
    return synth_testing::bytesOf (ports->getSent (device.output.identifier));
}

void GlobalSynthFixture::clearSent()
{
    ports->clearSent (device.output.identifier);
}

std::vector<Bytes> GlobalSynthFixture::nrpn (int channel, int number, int value)
{
    // For example, nrpn (0, 300, 5) gives {0xB0,99,2}, {0xB0,98,44}, {0xB0,6,0}, {0xB0,38,5}. Data
    // bytes stay within 7 bits only for channels 0 to 15 and for numbers and values below 16384.
    const auto status = (std::uint8_t) (0xB0 | channel);
    return { { status, 99, (std::uint8_t) (number >> 7) },
             { status, 98, (std::uint8_t) (number & 0x7F) },
             { status, 6, (std::uint8_t) (value >> 7) },
             { status, 38, (std::uint8_t) (value & 0x7F) } };
}

void GlobalSynthFixture::audit (const BoundWidget& widget)
{
    SCOPED_TRACE (widget.name + " on parameter " + juce::String (widget.parameter));
    // The audit sends and compares real NRPN traffic, so it needs the model to be connected.
    ASSERT_TRUE (synth->isConnected()) << "connect() before auditing bindings";

    clearSent();
    receiveParameter (widget.parameter, widget.fromInstrument);
    EXPECT_EQ (widget.shownValue(), widget.fromInstrument) << "the instrument's value reaches the widget";
    // System exclusive is filtered out, so this check sees only channel messages echoed back.
    EXPECT_TRUE (sentChannelMessages().empty()) << "a value from the instrument is not sent back";

    // The change goes out on the channel the instrument listens on now, also when it is the
    // receive channel itself that changes.
    const int channel = synth->rxChannel();
    // The log is cleared again so the comparison below sees only what the user change sends.
    clearSent();
    widget.userChange (widget.fromUser);
    testing_support::pumpFor (5); // button clicks arrive through the message queue
    EXPECT_EQ (sentChannelMessages(), nrpn (channel, widget.parameter, widget.fromUser))
        << "a user change sends one NRPN on the receive channel";
    // Beyond sending, the user change must also be stored in the model.
    EXPECT_EQ ((int) synth->getParameter (widget.parameter), widget.fromUser);
    EXPECT_EQ (widget.shownValue(), widget.fromUser);
}

BoundWidget boundButton (const juce::String& name, juce::Button& button, int parameter)
{
    // The instrument's value is the opposite of the button's current state, so receiving it
    // actually changes the button. For example, an off button gives fromInstrument 1, and the
    // click afterwards gives fromUser 0.
    const int fromInstrument = button.getToggleState() ? 0 : 1;
    return { name,
             parameter,
             [&button] { return button.getToggleState() ? 1 : 0; },
             [&button, name] (int) {
                 // The binding toggles the button; one that toggles itself too cancels it out.
                 EXPECT_FALSE (button.getClickingTogglesState()) << name << " toggles itself on a click";
                 // userChange ignores its argument: a click always toggles, which is why fromUser
                 // is defined as the opposite of fromInstrument.
                 button.triggerClick();
             },
             fromInstrument,
             // After the instrument's value, a click sends its opposite.
             fromInstrument == 0 ? 1 : 0 };
}
} // namespace binding_audit
