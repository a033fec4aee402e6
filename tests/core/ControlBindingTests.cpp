// Control and button bindings through the real synth model on in-memory ports: what the
// model tells a control never goes back to the instrument, what the user does on it does.
#include "SynthTestFixture.h"

#include <thread>

using namespace synth_testing;

namespace
{
/** A control model that counts its redraw hook and notes whether the message manager
    was held when it ran. */
template <typename T>
class Knob : public Vesk12Control<T>
{
public:
    Knob (T start, T end) : Vesk12Control<T> (juce::Range<T> (start, end), 1) {}

    void valueChanged() override
    {
        ++redraws;
        heldMessageManager = juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
    }

    int redraws = 0;
    bool heldMessageManager = false;
};

/** Another listener of the control, as a widget's own code would be. */
template <typename T>
struct NotificationCounter : Vesk12Control<T>::Listener
{
    void controlValueChanged (Vesk12Control<T>*, T) override { ++count; }
    int count = 0;
};

/** Counts the clicks a button has handled, so a test knows when a click is through. */
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++count; }
    int count = 0;
};

class ControlBindings : public SynthFixture
{
protected:
    /** A click as the user makes it (delivered through the message loop). */
    static void click (juce::Button& button, ClickCounter& counter)
    {
        const int before = counter.count;
        button.triggerClick();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return counter.count > before; }));
    }
};
} // namespace

TEST_F (ControlBindings, ModelChangesReachTheControlWithoutSendingAndControlChangesSendOneNrpn)
{
    connect();
    // Receive channel 3, transmit channel 5 (0-based 2 and 4).
    synth->setParameter (304, 3, false);
    synth->setParameter (305, 5, false);
    synth->setParameter (20, 37, false);
    clearSent();

    Knob<unsigned char> knob (0, 255);
    NotificationCounter<unsigned char> widgetCode;
    knob.addListener (&widgetCode);

    auto binding = synth->bindControl (20, &knob);
    EXPECT_EQ (knob.getValue(), 37) << "the current value before the factory returns";
    EXPECT_EQ (knob.redraws, 1);

    receive (nrpn (4, 20, 90));
    EXPECT_EQ (knob.getValue(), 90) << "a change from the instrument";
    synth->setParameter (20, 91, false);
    EXPECT_EQ (knob.getValue(), 91) << "a change made in the model";
    EXPECT_EQ (widgetCode.count, 0) << "set without notification";
    EXPECT_TRUE (sent().empty()) << "nothing goes back to the instrument";

    // A second page showing the same parameter.
    Knob<unsigned char> otherPage (0, 255);
    auto otherBinding = synth->bindControl (20, &otherPage);
    EXPECT_EQ (otherPage.getValue(), 91);
    EXPECT_TRUE (sent().empty());

    knob.setValue (11, juce::sendNotification);
    // B2 63 00, B2 62 14, B2 06 00, B2 26 0B: one NRPN on the receive channel.
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xB2, 0x63, 0x00 }, { 0xB2, 0x62, 0x14 },
                                             { 0xB2, 0x06, 0x00 }, { 0xB2, 0x26, 0x0B } }));
    EXPECT_EQ (synth->getParameter (20), 11);
    EXPECT_EQ (otherPage.getValue(), 11);
    EXPECT_EQ (knob.getValue(), 11);

    // Every notifying kind sends; a change without notification does not.
    for (auto kind : { juce::sendNotificationSync, juce::sendNotificationAsync })
    {
        clearSent();
        knob.setValue ((unsigned char) (knob.getValue() + 1), kind);
        EXPECT_EQ (sent().size(), 4u);
    }
    clearSent();
    knob.setValue (100, juce::dontSendNotification);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (synth->getParameter (20), 13);

    knob.removeListener (&widgetCode);
}

TEST_F (ControlBindings, IntegerControlsTakeAndSendSixteenBitsByteControlsTheLowByte)
{
    connect();
    Knob<int> listIndex (0, 1000);
    Knob<unsigned char> knob (0, 255);
    auto intBinding = synth->bindControl (20, &listIndex);
    auto byteBinding = synth->bindControl (20, &knob);

    receive (nrpn (0, 20, 300));
    EXPECT_EQ (listIndex.getValue(), 300);
    EXPECT_EQ (knob.getValue(), 44);
    EXPECT_TRUE (sent().empty());

    // 700 = 5 * 128 + 60; the model keeps its low byte, 188.
    listIndex.setValue (700, juce::sendNotification);
    EXPECT_EQ (sent(), nrpn (0, 20, 700));
    EXPECT_EQ (synth->getParameter (20), 188);
    EXPECT_EQ (knob.getValue(), 188);
    EXPECT_EQ (listIndex.getValue(), 700);
}

TEST_F (ControlBindings, AChangeOnAnotherThreadReachesTheControlUnderTheMessageManagerLock)
{
    Knob<unsigned char> knob (0, 255);
    auto binding = synth->bindControl (21, &knob);

    std::thread worker ([this] { synth->setParameter (21, 55, false); });
    const bool arrived = testing_support::pumpUntil ([&] { return knob.getValue() == 55; });
    worker.join();

    ASSERT_TRUE (arrived);
    EXPECT_TRUE (knob.heldMessageManager);
}

TEST_F (ControlBindings, ButtonShowsAnyValueButZeroAsOnAndAClickSendsTheOppositeAndToggles)
{
    connect();
    synth->setParameter (40, 2, false);
    clearSent();

    juce::TextButton button ("Latch");
    ClickCounter clicks;
    button.addListener (&clicks);

    auto binding = synth->bindButton (40, &button);
    EXPECT_TRUE (button.getToggleState()) << "2 is on, before the factory returns";

    synth->setParameter (40, 0, false);
    EXPECT_FALSE (button.getToggleState());
    receive (nrpn (0, 40, 1));
    EXPECT_TRUE (button.getToggleState());
    synth->setParameter (40, 0, false);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (sent().empty()) << "the model's changes are not sent back";

    click (button, clicks);
    EXPECT_EQ (sent(), nrpn (0, 40, 1));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (synth->getParameter (40), 1);

    clearSent();
    click (button, clicks);
    EXPECT_EQ (sent(), nrpn (0, 40, 0));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (synth->getParameter (40), 0);

    button.removeListener (&clicks);
}

// Without a linked instrument an edit would be shown, dropped on the way and replaced by
// the instrument's value at the next link: it is not taken at all, whether the link is
// down or still coming up.
TEST_F (ControlBindings, NothingIsTakenWhileNoInstrumentIsLinked)
{
    openPorts();
    synth->setParameter (40, 1, false);
    synth->setParameter (41, 30, false);
    const auto editBuffer = synth->getEditBuffer();

    Knob<unsigned char> knob (0, 255);
    NotificationCounter<unsigned char> widgetCode;
    knob.addListener (&widgetCode);
    juce::TextButton button ("Latch");
    ClickCounter clicks;
    button.addListener (&clicks);
    auto knobBinding = synth->bindControl (41, &knob);
    auto buttonBinding = synth->bindButton (40, &button);

    for (auto state : { ConnectionState::Disconnected, ConnectionState::DeviceInquirySent, ConnectionState::AppNotifySent })
    {
        SCOPED_TRACE ((int) state);
        synth->setConnectionState (state);
        clearSent();

        knob.setValue (77, juce::sendNotification);
        EXPECT_EQ (knob.getValue(), 30) << "the control keeps the held value";
        EXPECT_EQ (widgetCode.count, 0) << "no listener hears of a change that was not made";
        click (button, clicks);
        EXPECT_TRUE (button.getToggleState());

        synth->setParameter (41, 99, true); // as a page that sets a parameter itself does
        EXPECT_EQ (knob.getValue(), 30);
        auto loaded = synth->getEditBuffer();
        loaded[41] = 12;
        synth->sendEditBuffer (loaded);     // a loaded or blended sound

        EXPECT_EQ (synth->getParameter (41), 30);
        EXPECT_EQ (synth->getParameter (40), 1);
        EXPECT_EQ (synth->getEditBuffer(), editBuffer);
        EXPECT_EQ (synth->getNumPendingMessages(), 0);
        EXPECT_TRUE (sent().empty());
    }

    // Linked: the same edits are taken.
    synth->setConnectionState (ConnectionState::Connected);
    clearSent();
    knob.setValue (77, juce::sendNotification);
    EXPECT_EQ (synth->getParameter (41), 77);
    EXPECT_EQ (sent(), nrpn (0, 41, 77));
    click (button, clicks);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (synth->getParameter (40), 0);

    button.removeListener (&clicks);
    knob.removeListener (&widgetCode);
}

TEST_F (ControlBindings, BindingsReleasedBeforeTheModelLetGoOfTheirControlsAndButtons)
{
    connect();
    Knob<unsigned char> knob (0, 255);
    Knob<int> listIndex (0, 10);
    juce::TextButton button ("Hold");
    ClickCounter clicks;
    button.addListener (&clicks);
    Knob<unsigned char> stillBound (0, 255);

    std::vector<std::shared_ptr<Binding>> page { synth->bindControl (50, &knob),
                                                 synth->bindControl (50, &listIndex),
                                                 synth->bindButton (50, &button) };
    auto keeper = synth->bindControl (50, &stillBound);
    page.clear();

    synth->setParameter (50, 9, false);
    EXPECT_EQ (knob.getValue(), 0);
    EXPECT_EQ (listIndex.getValue(), 0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (stillBound.getValue(), 9) << "the binding kept is untouched";

    clearSent();
    knob.setValue (3, juce::sendNotification);
    listIndex.setValue (4, juce::sendNotification);
    click (button, clicks);
    EXPECT_TRUE (sent().empty()) << "released bindings no longer listen";
    EXPECT_EQ (synth->getParameter (50), 9);

    // The model goes while the controls stay: nothing may still point at it.
    keeper.reset();
    synth.reset();
    knob.setValue (5, juce::sendNotification);
    stillBound.setValue (6, juce::sendNotification);
    click (button, clicks);

    button.removeListener (&clicks);
}

// A number with no byte in the model binds harmlessly: the control keeps its value,
// and neither the control nor the button sends anything.
TEST_F (ControlBindings, NumberOutsideTheParameterSpaceDeliversAndSendsNothing)
{
    connect();
    testing_support::CapturingLogger logger;

    for (int number : { -1, 242, 299, 355, 357, 887, 890, 956, 16384 })
    {
        SCOPED_TRACE (number);
        Knob<unsigned char> knob (0, 255);
        knob.setValue (5, juce::dontSendNotification);
        Knob<int> listIndex (0, 10);
        listIndex.setValue (7, juce::dontSendNotification);
        juce::TextButton button;
        button.setToggleState (true, juce::dontSendNotification);
        ClickCounter clicks;
        button.addListener (&clicks);
        logger.clear();

        auto knobBinding = synth->bindControl (number, &knob);
        auto listBinding = synth->bindControl (number, &listIndex);
        auto buttonBinding = synth->bindButton (number, &button);
        EXPECT_EQ (knob.getValue(), 5);
        EXPECT_EQ (listIndex.getValue(), 7);
        EXPECT_TRUE (button.getToggleState());
        EXPECT_FALSE (logger.lines().isEmpty()) << "the lookup reports the number";

        synth->notifyParameterListeners (number);
        synth->setParameter (number, 1, false);
        EXPECT_EQ (knob.getValue(), 5);

        knob.setValue (6, juce::sendNotification);
        listIndex.setValue (8, juce::sendNotification);
        click (button, clicks);
        EXPECT_TRUE (sent().empty());
        EXPECT_EQ (knob.getValue(), 6) << "the user's change stays on the control";
        EXPECT_FALSE (button.getToggleState()) << "the click still shows";

        button.removeListener (&clicks);
    }

    receive (nrpn (0, 890, 3));
    EXPECT_TRUE (sent().empty());
}
