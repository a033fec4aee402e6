/*
 * Checks Vesk12Control, which holds a value of type T inside an inclusive range with a step, and
 * Vesk12ControlComponent, which joins it with a JUCE component. setValue clamps and snaps the
 * value, then runs the valueChanged hook and, unless told not to, the registered listeners, but
 * only when the stored value changes. setNormalisedValue maps a fraction onto the range and goes
 * through the same checks. setRange runs both hooks but leaves the value to be clamped by the next
 * set.
 */
#include "Models/Vesk12Control.h"
#include "Models/Vesk12ControlComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Records its hooks so tests can see what ran and in which order.
template <typename T>
class RecordingControl : public Vesk12Control<T>
{
public:
    using Vesk12Control<T>::Vesk12Control;

    // Both hooks append to one list, so tests can check which hooks ran and in what order.
    void valueChanged() override { hooks.push_back ("value"); }
    void rangeChanged() override { hooks.push_back ("range"); }

    std::vector<std::string> hooks;
};

template <typename T>
class RecordingListener : public Vesk12Control<T>::Listener
{
public:
    void controlValueChanged (Vesk12Control<T>* control, T newValue) override
    {
        calls.push_back ({ control, newValue });
    }

    // Each call keeps the control pointer and the value passed, so tests can check both the sender
    // and what it reported.
    std::vector<std::pair<Vesk12Control<T>*, T>> calls;
};

using ByteControl = RecordingControl<unsigned char>;
using IntControl = RecordingControl<int>;
} // namespace

TEST (Vesk12Control, NewControlHoldsZeroWhateverItsRange)
{
    // A new control starts at 0 even when 0 lies outside its range, because the range only applies
    // from the first set.
    Vesk12Control<unsigned char> byteControl (10, 20, 1);
    Vesk12Control<int> intControl (juce::Range<int> (-5, -1), 1);

    EXPECT_EQ (byteControl.getValue(), 0);
    EXPECT_EQ (intControl.getValue(), 0);
    EXPECT_EQ (byteControl.getName(), "Vesk12Control");
    EXPECT_EQ (byteControl.getFlag(), 0);
    EXPECT_EQ (byteControl.getRange(), juce::Range<unsigned char> (10, 20));
    EXPECT_EQ (byteControl.getStep(), 1);
}

TEST (Vesk12Control, ClampsToTheInclusiveRangeAndNotifiesOnlyRealChanges)
{
    ByteControl control (0, 127, 1);
    RecordingListener<unsigned char> listener;
    control.addListener (&listener);

    // 200 clamps to 127, the top end included. The change reaches the hook once and the listener
    // once, with the control and the clamped value.
    control.setValue (200, juce::sendNotification);
    EXPECT_EQ (control.getValue(), 127);
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].first, &control);
    EXPECT_EQ (listener.calls[0].second, 127);
    EXPECT_EQ (control.hooks, (std::vector<std::string> { "value" }));

    // Clamps to the same stored value: no hook, no listener.
    control.setValue (200, juce::sendNotification);
    EXPECT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (control.hooks.size(), 1u);

    control.removeListener (&listener);
}

TEST (Vesk12Control, EveryNotificationKindButNoneCallsListenersAtOnce)
{
    struct Case { juce::NotificationType kind; bool listenersCalled; };
    const Case cases[] = { { juce::dontSendNotification, false },
                           { juce::sendNotification, true },
                           { juce::sendNotificationSync, true },
                           { juce::sendNotificationAsync, true } };

    unsigned char next = 1;

    for (const auto& c : cases)
    {
        IntControl control (juce::Range<int> (-1000, 1000), 1);
        RecordingListener<int> listener;
        control.addListener (&listener);

        // next is promoted to int before it is negated, so the values set are −1, −2, −3 and −4.
        // Each one is a change for a freshly made control.
        control.setValue (-next, c.kind);

        // Even the asynchronous kind is delivered inside setValue, without pumping.
        EXPECT_EQ (listener.calls.size(), c.listenersCalled ? 1u : 0u) << "kind " << (int) c.kind;
        EXPECT_EQ (control.hooks, (std::vector<std::string> { "value" })) << "the hook runs for every kind";
        EXPECT_EQ (control.getValue(), -next);
        ++next;

        control.removeListener (&listener);
    }
}

TEST (Vesk12Control, ListenersAreKeptOnceAndMayLeaveDuringTheCall)
{
    Vesk12Control<unsigned char> control (0, 255, 1);
    RecordingListener<unsigned char> twice;
    // Adding the same listener twice keeps one entry, and a null pointer is ignored by both add
    // and remove. As a result, twice gets one call per change.
    control.addListener (&twice);
    control.addListener (&twice);
    control.addListener (nullptr);
    control.removeListener (nullptr);

    struct Leaver : Vesk12Control<unsigned char>::Listener
    {
        void controlValueChanged (Vesk12Control<unsigned char>* c, unsigned char) override
        {
            ++calls;
            // The listener removes itself during the notification loop, and the loop must still
            // reach the next listener.
            c->removeListener (this);
        }
        int calls = 0;
    } leaver;

    RecordingListener<unsigned char> after;
    control.addListener (&leaver);
    control.addListener (&after);

    control.setValue (5, juce::sendNotification);
    control.setValue (6, juce::sendNotification);

    EXPECT_EQ (twice.calls.size(), 2u);
    EXPECT_EQ (leaver.calls, 1);
    EXPECT_EQ (after.calls.size(), 2u) << "a listener leaving must not make the next one miss a call";

    // Once removed, the listener gets nothing from later changes.
    control.removeListener (&twice);
    control.setValue (7, juce::sendNotification);
    EXPECT_EQ (twice.calls.size(), 2u);

    control.removeListener (&after);
}

TEST (Vesk12Control, SetRangeRaisesAReversedEndAndLeavesTheValueForTheNextSet)
{
    ByteControl control (0, 255, 1);
    control.setValue (50, juce::dontSendNotification);
    control.hooks.clear();

    // The end, 5, is below the start, 10, so it is raised to 10, and a step of 0 is stored as
    // given. Both hooks run, range first, even though the value does not change.
    control.setRange (10, 5, 0);
    EXPECT_EQ (control.getRange(), juce::Range<unsigned char> (10, 10));
    EXPECT_EQ (control.getStep(), 0);
    EXPECT_EQ (control.hooks, (std::vector<std::string> { "range", "value" }));
    EXPECT_EQ (control.getValue(), 50) << "setRange does not clamp";

    control.setRange (juce::Range<unsigned char> (100, 200), 1);
    EXPECT_EQ (control.getValue(), 50);
    control.setValue (50, juce::dontSendNotification);
    // 50 lies below the new start, so setting it again clamps it to 100 and stores that change.
    EXPECT_EQ (control.getValue(), 100) << "the next setValue clamps";

    IntControl intControl (juce::Range<int> (0, 10), 1);
    intControl.setRange (juce::Range<int> (-20, -10), 1);
    intControl.setValue (-30, juce::dontSendNotification);
    EXPECT_EQ (intControl.getValue(), -20);
    // Clamping is done in T itself, so an int far above the range still ends at −10.
    intControl.setValue (70000, juce::dontSendNotification);
    EXPECT_EQ (intControl.getValue(), -10);
}

TEST (Vesk12Control, NormalisedValueAtTheEndsAndBeyond)
{
    Vesk12Control<unsigned char> control (0, 255, 1);

    struct Case { float fraction; unsigned char expected; };
    // The value is start plus fraction times length, truncated: 0.5 × 255 = 127.5 gives 127, and
    // 0.999 × 255 = 254.7 gives 254. Fractions outside 0..1 clamp, NaN gives the start and
    // infinity gives the end.
    const Case cases[] = { { 0.0f, 0 }, { 0.5f, 127 }, { 0.999f, 254 }, { 1.0f, 255 },
                           { -3.0f, 0 }, { 7.0f, 255 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 255 } };

    for (const auto& c : cases)
    {
        // Each case starts from 99, so a result of 0 or 255 is a real change.
        control.setValue (99, juce::dontSendNotification);
        control.setNormalisedValue (c.fraction, juce::dontSendNotification);
        EXPECT_EQ (control.getValue(), c.expected) << "fraction " << c.fraction;
    }

    control.setValue (51, juce::dontSendNotification);
    // 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ (control.getNormalisedValue(), 0.2f);

    Vesk12Control<unsigned char> offsetRange (100, 200, 1);
    offsetRange.setNormalisedValue (0.25f, juce::dontSendNotification);
    // 100 + 0.25 × 100 = 125, and reading back subtracts the start before dividing by the length.
    EXPECT_EQ (offsetRange.getValue(), 125);
    EXPECT_FLOAT_EQ (offsetRange.getNormalisedValue(), 0.25f);

    Vesk12Control<unsigned char> empty (42, 42, 1);
    empty.setValue (42, juce::dontSendNotification);
    // A range of length 0 reports a fraction of 0, and any fraction leaves the value at the start.
    EXPECT_EQ (empty.getNormalisedValue(), 0.0f);
    empty.setNormalisedValue (1.0f, juce::dontSendNotification);
    EXPECT_EQ (empty.getValue(), 42);
}

TEST (Vesk12Control, NormalisedSetNotifiesLikeSetValue)
{
    Vesk12Control<unsigned char> control (0, 100, 1);
    RecordingListener<unsigned char> listener;
    control.addListener (&listener);

    control.setNormalisedValue (0.5f, juce::sendNotification);
    // Repeating 0.5 gives 50 again, which is no change, so there is no second call. The value 0.6
    // is then set without any notification.
    control.setNormalisedValue (0.5f, juce::sendNotification);
    control.setNormalisedValue (0.6f, juce::dontSendNotification);

    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0].second, 50);
    EXPECT_EQ (control.getValue(), 60);

    control.removeListener (&listener);
}

TEST (Vesk12Control, AStepAboveOneSnapsDownToItsMultiplesFromTheStart)
{
    // Values snap down to start + k × step: 14 gives 3 + 2 × 5 = 13, and 255 clamps to 250, then
    // snaps to 3 + 49 × 5 = 248.
    Vesk12Control<unsigned char> control (3, 250, 5);
    control.setValue (14, juce::dontSendNotification);
    EXPECT_EQ (control.getValue(), 13);
    control.setValue (255, juce::dontSendNotification);
    EXPECT_EQ (control.getValue(), 248) << "the snapped value stays inside the range";

    Vesk12Control<int> intControl (juce::Range<int> (-10, 10), 4);
    intControl.setValue (-3, juce::dontSendNotification);
    // −3 is 7 above the start, −10. Rounding 7 down to a multiple of 4 gives 4, so the value
    // becomes −10 + 4 = −6.
    EXPECT_EQ (intControl.getValue(), -6);
}

TEST (Vesk12ControlComponent, IsAComponentWhoseSubclassHooksRun)
{
    struct Widget : Vesk12ControlComponent<unsigned char>
    {
        Widget() : Vesk12ControlComponent<unsigned char> (0, 127, 1) {}
        // The override repaints, which shows that the control's hook reaches a subclass of the
        // component.
        void valueChanged() override { repaint(); ++redraws; }
        int redraws = 0;
    };

    Widget widget;
    juce::Component& asComponent = widget;
    Vesk12Control<unsigned char>& asControl = widget;

    // The component name and the control name are stored separately, each set through its own base
    // reference.
    asComponent.setName ("fader");
    asControl.setName ("Cutoff");
    EXPECT_EQ (asComponent.getName(), "fader");
    EXPECT_EQ (asControl.getName(), "Cutoff") << "the two names are kept apart";

    // 300 % 256 = 44, which is inside 0..127. The hook runs even without notification, so the
    // widget redraws once.
    asControl.setValue (300 % 256, juce::dontSendNotification);
    EXPECT_EQ (widget.getValue(), 44);
    EXPECT_EQ (widget.redraws, 1);

    Vesk12ControlComponent<int> listBox (juce::Range<int> (0, 3), 1);
    listBox.setValue (9, juce::dontSendNotification);
    // The int form clamps too, so 9 becomes the top of the range, 3.
    EXPECT_EQ (listBox.getValue(), 3);
}
