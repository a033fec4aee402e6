#pragma once

// The preset manager page on the emulated instrument in a window of its own, driven by
// real mouse events (clicks and long presses timed by a clock the test moves) and keys,
// with the message boxes it opens found among the modal components.

#include "EmulatedGlobalSynthFixture.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "Models/Continuation.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/ScrollViewComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace preset_page_testing
{
using Page = PresetManagerComponent;
using testing_support::pumpUntil;

class PresetPageFixture : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    static constexpr int pageWidth = 1000;
    static constexpr int pageHeight = 640;

    void SetUp() override
    {
        EmulatedGlobalSynthFixture::SetUp();
        home.emplace();
        lookAndFeel.emplace();
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
    }

    void TearDown() override
    {
        dismissMessageBoxes();
        KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
        driver.reset();
        page.reset();
        testing_support::pumpFor (20); // completions that find the page gone
        Continuation::shutdown();
        lookAndFeel.reset();
        home.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** Builds the page over the bank folder as it is now, in its window. */
    Page& makePage()
    {
        page = std::make_unique<Page>();
        page->setSize (pageWidth, pageHeight);
        driver = std::make_unique<gesture_testing::GestureDriver> (*page, clock);
        for (auto side : { Page::leftSide, Page::rightSide })
        {
            useTestClock (page->getPresetList (side).getTable());
            useTestClock (page->getBankList (side).getTable());
        }
        return *page;
    }

    juce::File writeBank (const juce::String& name, std::uint8_t seed)
    {
        const auto file = home->bankFolder().getChildFile (name + ".syx");
        EXPECT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (seed)));
        return file;
    }

    /** The centre of a component of the page, in the page's coordinates. */
    juce::Point<int> centreOf (juce::Component& c) { return page->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    /** A short click, far in time from any other so that no two make a double click. */
    void clickOn (juce::Component& c)
    {
        clock.now += std::chrono::seconds (5);
        driver->click (centreOf (c));
        testing_support::pumpFor (5);
    }

    /** A press held past the long-press time; true when the condition then holds. */
    template <typename Condition>
    bool longPressOn (juce::Component& c, Condition&& condition)
    {
        clock.now += std::chrono::seconds (5);
        const auto p = centreOf (c);
        driver->down (p);
        clock.now += std::chrono::milliseconds (ScrollViewComponent::longPressDurationMs + 100);
        const bool held = pumpUntil (condition);
        driver->up (p);
        return held;
    }

    /** Types the text into the focused editor key by key, as a keyboard does. */
    static void typeKeys (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    }

    std::vector<juce::AlertWindow*> messageBoxes() const
    {
        return widget_testing::openMessageBoxes (page != nullptr ? page->getProgressWindow() : nullptr);
    }

    /** Waits for one message box, closes it and returns "title / message"; empty when none came. */
    juce::String dismissedMessageBox()
    {
        if (! pumpUntil ([&] { return ! messageBoxes().empty(); }))
            return {};
        auto* box = messageBoxes().front();
        const auto text = widget_testing::titleAndMessage (*box);
        dismissMessageBoxes();
        return text;
    }

    void dismissMessageBoxes()
    {
        widget_testing::closeMessageBoxes (page != nullptr ? page->getProgressWindow() : nullptr);
    }

    /** Takes the instrument away and waits until the model has noticed. */
    void unplugInstrument()
    {
        instrument->unplug();
        ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));
        settle();
    }

    std::optional<bank_testing::ScopedHome> home;
    std::optional<widget_testing::ScopedVeskLookAndFeel> lookAndFeel;
    std::unique_ptr<Page> page;
    gesture_testing::ManualClock clock;
    std::unique_ptr<gesture_testing::GestureDriver> driver;

private:
    void useTestClock (TableViewComponent& table)
    {
        for (auto* child : table.getChildren())
            if (auto* view = dynamic_cast<ScrollViewComponent*> (child))
                view->setClock (clock.function());
    }
};
} // namespace preset_page_testing
