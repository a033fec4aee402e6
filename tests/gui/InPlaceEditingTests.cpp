// In-place editing of labels through KeyboardController_fallback, driven with real key
// presses on the label's editor, and labels filled from futures by setLabelTextWhenReady.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "UI/KeyboardController_fallback.h"
#include "UI/LabelTextWhenReady.h"
#include "UI/Vesk12Label.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

using testing_support::pumpUntil;

namespace
{
/** Records every text the controller reports. */
struct Reports
{
    std::vector<juce::String> texts;

    KeyboardController_fallback::Callback callback()
    {
        return [this] (const juce::String& text) { texts.push_back (text); };
    }
};

void type (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
}

/** Presses a key on the label's open editor and waits until the editor has closed
    (Return and Escape reach the label asynchronously). */
bool pressAndWaitForClose (juce::Label& label, int keyCode)
{
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr)
        return false;
    editor->keyPressed (juce::KeyPress (keyCode));
    return pumpUntil ([&label] { return ! label.isBeingEdited(); });
}

/** A label held in raw storage, so that a test can destroy it and then overwrite what is
    left: any later use of the dead label then reads garbage pointers and crashes at once
    instead of going unnoticed. */
class DoomedLabel
{
public:
    DoomedLabel() { label = new (storage) Vesk12Label(); }
    ~DoomedLabel() { destroy(); }

    Vesk12Label& get() { return *label; }

    void destroy()
    {
        if (label == nullptr)
            return;
        label->~Vesk12Label();
        label = nullptr;
        std::memset (storage, 0xa5, sizeof (storage));
    }

private:
    alignas (Vesk12Label) unsigned char storage[sizeof (Vesk12Label)];
    Vesk12Label* label = nullptr;
};

/** Labels are edited in a window on the screen, where their editor takes the keyboard
    focus as it does in the application (an editor without focus commits every change as
    if it had lost the focus). */
class InPlaceEditing : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Leave no label behind as the controller's current one.
        controller.beginEditing (nullptr, nullptr);
    }

    /** Puts the label into the window with a text. */
    void show (juce::Label& label, const juce::String& text, int row = 0)
    {
        label.setText (text, juce::dontSendNotification);
        window.addAndMakeVisible (label);
        label.setBounds (10, 10 + 30 * row, 200, 24);
    }

    /** Begins editing and waits until the label's editor has the keyboard focus. */
    bool beginEditing (juce::Label& label, KeyboardController_fallback::Callback callback)
    {
        controller.beginEditing (&label, std::move (callback));
        return pumpUntil ([&label] {
            auto* editor = label.getCurrentTextEditor();
            return editor != nullptr && editor->hasKeyboardFocus (true);
        });
    }

    KeyboardController_fallback& controller = KeyboardController_fallback::getInstance();
    widget_testing::DesktopWindow window { { 100, 100, 300, 120 } };
    Reports reports;
};
} // namespace

TEST (Vesk12Label, LetsClicksThroughNeverSqueezesAndHasNoBorder)
{
    Vesk12Label label;
    bool selfClicks = true, childClicks = true;
    label.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
    EXPECT_EQ (label.getMinimumHorizontalScale(), 1.0f);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    // A click on the label finds the component underneath.
    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    parent.setVisible (true);
    parent.addAndMakeVisible (label);
    label.setBounds (parent.getLocalBounds());
    EXPECT_EQ (parent.getComponentAt (50, 20), &parent);
}

TEST_F (InPlaceEditing, ReturnCommitsTheTypedTextAndReportsIt)
{
    Vesk12Label label;
    show (label, "Init");

    ASSERT_TRUE (beginEditing (label, reports.callback()));
    EXPECT_TRUE (controller.isEditing (&label));
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "Init");

    type (*label.getCurrentTextEditor(), "Warm Pad"); // replaces the selected text
    testing_support::pumpFor (20);                    // the editor reports changes asynchronously
    EXPECT_TRUE (controller.isEditing (&label));
    EXPECT_TRUE (reports.texts.empty());

    ASSERT_TRUE (pressAndWaitForClose (label, juce::KeyPress::returnKey));
    EXPECT_EQ (label.getText(), "Warm Pad");
    EXPECT_EQ (reports.texts, (std::vector<juce::String> { "Warm Pad" }));
    EXPECT_EQ (controller.getCurrentLabel(), nullptr); // forgotten once editing has ended
}

TEST_F (InPlaceEditing, EscapeCancelsAndReportsTheUnchangedText)
{
    Vesk12Label label;
    show (label, "Init");

    ASSERT_TRUE (beginEditing (label, reports.callback()));
    type (*label.getCurrentTextEditor(), "Bass");
    ASSERT_TRUE (pressAndWaitForClose (label, juce::KeyPress::escapeKey));

    EXPECT_EQ (label.getText(), "Init");
    EXPECT_EQ (reports.texts, (std::vector<juce::String> { "Init" }));
}

TEST_F (InPlaceEditing, EndEditingKeepsOrDiscardsTheEditButReportsTheTextFromBefore)
{
    struct Case { bool discard; const char* labelAfter; };
    for (const auto c : { Case { true, "Init" }, Case { false, "Lead" } })
    {
        SCOPED_TRACE (c.discard ? "discard" : "keep");
        Vesk12Label label;
        show (label, "Init");
        reports.texts.clear();

        ASSERT_TRUE (beginEditing (label, reports.callback()));
        type (*label.getCurrentTextEditor(), "Lead");
        controller.endEditing (&label, c.discard);

        EXPECT_FALSE (controller.isEditing (&label));
        EXPECT_EQ (label.getText(), c.labelAfter);
        // JUCE tells its listeners before it takes the editor's contents over.
        EXPECT_EQ (reports.texts, (std::vector<juce::String> { "Init" }));
    }
}

TEST_F (InPlaceEditing, OnlyTheLatestLabelReportsAndOnlyItCanBeEnded)
{
    Vesk12Label first, second;
    show (first, "One", 0);
    show (second, "Two", 1);
    Reports firstReports;

    ASSERT_TRUE (beginEditing (first, firstReports.callback()));
    controller.beginEditing (&second, reports.callback());
    EXPECT_EQ (controller.getCurrentLabel(), &second);

    // The first editor stays open, but the controller neither ends it nor hears of it.
    controller.endEditing (&first, false);
    EXPECT_TRUE (controller.isEditing (&first));
    type (*first.getCurrentTextEditor(), "Uno");
    ASSERT_TRUE (pressAndWaitForClose (first, juce::KeyPress::returnKey));
    EXPECT_EQ (first.getText(), "Uno");
    EXPECT_TRUE (firstReports.texts.empty());
    EXPECT_TRUE (reports.texts.empty());

    ASSERT_TRUE (pumpUntil ([&second] { return second.getCurrentTextEditor() != nullptr
                                               && second.getCurrentTextEditor()->hasKeyboardFocus (true); }));
    type (*second.getCurrentTextEditor(), "Dos");
    ASSERT_TRUE (pressAndWaitForClose (second, juce::KeyPress::returnKey));
    EXPECT_EQ (reports.texts, (std::vector<juce::String> { "Dos" }));
    EXPECT_TRUE (firstReports.texts.empty());
}

TEST_F (InPlaceEditing, EndingALabelThatIsNotTheCurrentOneDoesNothing)
{
    Vesk12Label current, other;
    show (current, "Current", 0);
    show (other, "Other", 1);

    ASSERT_TRUE (beginEditing (current, reports.callback()));
    other.showEditor(); // opened by other means; it does not take the focus back here
    ASSERT_TRUE (other.isBeingEdited());

    controller.endEditing (&other, true);
    EXPECT_TRUE (controller.isEditing (&other));
    other.hideEditor (true);
    EXPECT_TRUE (reports.texts.empty());
}

TEST_F (InPlaceEditing, BeginningWithNoLabelOnlyDetachesThePreviousOne)
{
    Vesk12Label label;
    show (label, "Init");
    ASSERT_TRUE (beginEditing (label, reports.callback()));
    controller.beginEditing (nullptr, reports.callback());

    EXPECT_EQ (controller.getCurrentLabel(), nullptr);
    EXPECT_FALSE (controller.isEditing (nullptr));
    EXPECT_TRUE (label.isBeingEdited());
    ASSERT_TRUE (pressAndWaitForClose (label, juce::KeyPress::returnKey));
    EXPECT_TRUE (reports.texts.empty());
}

TEST_F (InPlaceEditing, AReportMayBeginTheNextEdit)
{
    Vesk12Label first, second;
    show (first, "", 0);
    show (second, "", 1);

    ASSERT_TRUE (beginEditing (first, [this, &second] (const juce::String& text) {
        reports.texts.push_back (text);
        controller.beginEditing (&second, reports.callback());
    }));
    type (*first.getCurrentTextEditor(), "A");
    ASSERT_TRUE (pressAndWaitForClose (first, juce::KeyPress::returnKey));

    EXPECT_EQ (controller.getCurrentLabel(), &second);
    ASSERT_TRUE (pumpUntil ([&second] { return second.getCurrentTextEditor() != nullptr
                                               && second.getCurrentTextEditor()->hasKeyboardFocus (true); }));
    type (*second.getCurrentTextEditor(), "B");
    ASSERT_TRUE (pressAndWaitForClose (second, juce::KeyPress::returnKey));
    EXPECT_EQ (reports.texts, (std::vector<juce::String> { "A", "B" }));
}

// Fault mended: the controller held a plain pointer to the label it edits, so a label
// destroyed while being edited was touched again by the next beginEditing.
TEST_F (InPlaceEditing, ALabelDestroyedWhileBeingEditedIsNeverTouchedAgain)
{
    DoomedLabel doomed;
    show (doomed.get(), "Doomed");
    ASSERT_TRUE (beginEditing (doomed.get(), reports.callback()));

    doomed.destroy();
    EXPECT_EQ (controller.getCurrentLabel(), nullptr);

    Vesk12Label next;
    show (next, "Next", 1);
    ASSERT_TRUE (beginEditing (next, reports.callback())); // would stop listening to the dead label
    controller.endEditing (&next, true);
    EXPECT_EQ (reports.texts, (std::vector<juce::String> { "Next" }));
}

//==============================================================================
TEST (LabelTextWhenReady, ShowsThePrefixFollowedByTheDeliveredTextWithTheNotification)
{
    struct Case { const char* prefix; const char* delivered; const char* shown; };
    for (const auto c : { Case { "A1: ", "Warm Pad", "A1: Warm Pad" }, Case { "", "Warm Pad", "Warm Pad" },
                          Case { "#", "12", "#12" } })
    {
        SCOPED_TRACE (c.shown);
        Vesk12Label label;
        int changes = 0;
        label.onTextChange = [&changes] { ++changes; };

        std::promise<std::string> promise;
        setLabelTextWhenReady (label, promise.get_future(), juce::sendNotificationSync, c.prefix);
        EXPECT_EQ (label.getText(), ""); // nothing before the delivery

        promise.set_value (c.delivered);
        ASSERT_TRUE (pumpUntil ([&label] { return label.getText().isNotEmpty(); }));
        EXPECT_EQ (label.getText(), c.shown);
        EXPECT_EQ (changes, 1);
    }
}

TEST (LabelTextWhenReady, AFailedFutureLeavesTheLabelAlone)
{
    Vesk12Label failed, witness;
    failed.setText ("before", juce::dontSendNotification);

    std::promise<std::string> failing, succeeding;
    failing.set_exception (std::make_exception_ptr (std::runtime_error ("no reply")));
    succeeding.set_value ("after");

    // Ready futures are posted in the order given, so the witness shows the failure was handled.
    setLabelTextWhenReady (failed, failing.get_future(), juce::dontSendNotification, "x");
    setLabelTextWhenReady (witness, succeeding.get_future(), juce::dontSendNotification, "");
    ASSERT_TRUE (pumpUntil ([&witness] { return witness.getText() == "after"; }));
    EXPECT_EQ (failed.getText(), "before");
}

// Fault mended: the delivery wrote into the label through a plain pointer, even when the
// label had been destroyed before the future delivered.
TEST (LabelTextWhenReady, ALabelDestroyedBeforeTheDeliveryIsLeftAlone)
{
    DoomedLabel doomed;
    Vesk12Label witness;

    std::promise<std::string> late, later;
    setLabelTextWhenReady (doomed.get(), late.get_future(), juce::sendNotificationSync, "");
    setLabelTextWhenReady (witness, later.get_future(), juce::sendNotificationSync, "");
    doomed.destroy();

    late.set_value ("too late");
    later.set_value ("delivered");
    // The worker delivers the earlier item first, so once the witness shows its text the
    // delivery for the dead label has run.
    ASSERT_TRUE (pumpUntil ([&witness] { return witness.getText() == "delivered"; }));
}
