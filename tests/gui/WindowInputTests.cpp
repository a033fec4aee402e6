// What the user does to the whole window against the emulated instrument: the window made
// once at start-up, closing it while a transfer into the instrument is under way (the quit
// question's answer, the progress kept in sight), keys in an open drop-down list and the
// click that closes it, Escape after a drop-down in a zoomed section, and clicks given
// through the display server.
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"
#include "support/TestSupport.h"

#include "EmulatedApplication.h"
#include "LinkTimings.h"
#include "MainWindow.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/WritesUnderWay.h"
#include "ProgramData.h"
#include "RootComponent.h"
#include "SysexMessages.h"
#include "Tabs/LFOSection.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "UI/DropDownBoxPopupComponent.h"
#include "UI/MessageBoxBackdrop.h"
#include "UI/NavigationController.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using testing_support::pumpUntil;

namespace
{
using Page = PresetManagerComponent;

/** The application as it ships against the emulator, with its last step of quitting
    counted instead of ending the test's message loop. */
class QuitCountingApplication : public EmulatedApplication
{
public:
    int quits = 0;

protected:
    void quitNow() override { ++quits; }
};

class WindowInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        LinkTimings::setFlashSaveIntervalMs (1);
        home.emplace();
        app = std::make_unique<QuitCountingApplication>();
        app->initialise ({});
        ASSERT_NE (app->getMainWindow(), nullptr);
        ASSERT_TRUE (pumpUntil ([] { return Vesk12Synth::getInstance()->isConnected(); }));
    }

    void TearDown() override
    {
        app->getInstrument().setHoldReplies (false);
        app->getInstrument().releaseHeldReplies();
        widget_testing::closeMessageBoxes();
        app->shutdown();
        app.reset();
        testing_support::pumpFor (5);
        home.reset();
        LinkTimings::restoreDefaults();
    }

    MainWindow& window() { return *app->getMainWindow(); }

    template <typename PageType>
    PageType& show()
    {
        auto& root = window().getRootComponent();
        window().getNavigationController().showElement (root.getChildElements().at (RootComponent::indexOfPage<PageType>()));
        widget_testing::handlePostedMessages();
        return root.getPage<PageType>();
    }

    /** A click through the window's peer, as the window system delivers it. */
    void clickAt (juce::Component& target, juce::Point<int> positionInTarget)
    {
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = window().getLocalPoint (&target, positionInTarget).toFloat();
        widget_testing::clickThroughPeer (*peer, position, eventTime);
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    /** The close button's request, as the window system sends it to the window. */
    void closeTheWindow()
    {
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleUserClosingWindow();
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    std::vector<juce::AlertWindow*> messageBoxes (const Page& page) const
    {
        return widget_testing::openMessageBoxes (page.getProgressWindow());
    }

    /** Clicks the box's button that bears the text through the box's own window. */
    bool answer (const Page& page, const juce::String& buttonText)
    {
        if (! pumpUntil ([&] { return ! messageBoxes (page).empty(); }))
            return false;
        return widget_testing::clickBoxButton (*messageBoxes (page).front(), buttonText, eventTime);
    }

    /** A copy from the flash bank source into Synth Bank B, held while the source is read
        (a bank not read yet), and the window's close button: the quit question is open. */
    void closeDuringACopy (Page& page, int source)
    {
        page.getBankList (Page::leftSide).selectRow ({ 0, (std::uint64_t) source }, true);
        page.getBankList (Page::rightSide).selectRow ({ 0, 1 }, true);

        auto& instrument = app->getInstrument();
        instrument.setHoldReplies (true);
        auto& copy = page.getBankButton (Page::leftSide, Page::copyBankButton);
        clickAt (copy, copy.getLocalBounds().getCentre());
        ASSERT_TRUE (answer (page, "Replace"));
        ASSERT_TRUE (pumpUntil ([&] { return instrument.getNumHeldReplies() >= 1; }));

        closeTheWindow();
        ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
    }

    /** The box lies inside the window, centred on it. */
    void expectCentredOnTheWindow (const juce::Component& box)
    {
        const auto windowArea = window().getScreenBounds();
        const auto boxArea = box.getScreenBounds();
        EXPECT_TRUE (windowArea.contains (boxArea)) << box.getName() << ": " << boxArea.toString() << " outside " << windowArea.toString();
        EXPECT_NEAR (boxArea.getCentreX(), windowArea.getCentreX(), 1) << box.getName();
        EXPECT_NEAR (boxArea.getCentreY(), windowArea.getCentreY(), 1) << box.getName();
    }

    /** The box is drawn by the main window itself, in front of everything else there, so
        no window manager can hide it behind the window it blocks. */
    void expectInSightInTheWindow (juce::Component& box)
    {
        ASSERT_TRUE (box.isShowing()) << box.getName();
        EXPECT_EQ (box.getPeer(), window().getPeer()) << box.getName() << " is a window of its own";
        const auto centre = box.getScreenBounds().getCentre();
        auto* atCentre = window().getComponentAt (window().getLocalPoint (nullptr, centre));
        EXPECT_TRUE (atCentre == &box || box.isParentOf (atCentre)) << box.getName() << " is covered";
        EXPECT_EQ (juce::Desktop::getInstance().findComponentAt (centre), atCentre) << box.getName();

        // The page behind it is dimmed: it waits for the box.
        auto* backdrop = MessageBoxBackdrop::of (box);
        ASSERT_NE (backdrop, nullptr) << box.getName();
        EXPECT_TRUE (backdrop->isShowing()) << box.getName();
        EXPECT_EQ (backdrop->getBounds(), window().getLocalBounds()) << box.getName();
    }

    static juce::Button* boxButton (juce::AlertWindow& box, const juce::String& text)
    {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    int bankFiles() const
    {
        return home->bankFolder().getNumberOfChildFiles (juce::File::findFiles, "*.syx");
    }

    std::optional<bank_testing::ScopedHome> home;
    widget_testing::ScopedInProcessApplication inProcess;
    std::unique_ptr<QuitCountingApplication> app;
    juce::int64 eventTime = 0;
};

//==============================================================================
/** The number of the latest native window: peers are numbered in the order they are made. */
juce::uint32 latestPeerNumber()
{
    juce::Component probe;
    probe.setBounds (0, 0, 10, 10);
    probe.addToDesktop (0);
    const auto number = probe.getPeer()->getUniqueID();
    probe.removeFromDesktop();
    return number;
}

TEST (ApplicationStart, TheWindowIsMadeOnceWithItsTitleBar)
{
    widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
    bank_testing::ScopedHome home;
    widget_testing::ScopedInProcessApplication inProcess;
    const auto earlier = latestPeerNumber();
    const auto latest = latestPeerNumber();

    QuitCountingApplication app;
    app.initialise ({});
    auto* window = app.getMainWindow();
    ASSERT_NE (window, nullptr);
    ASSERT_NE (window->getPeer(), nullptr);
    EXPECT_TRUE (window->isShowing());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getPeer()->getUniqueID(), latest + (latest - earlier))
        << "a native window was shown and replaced by another one";

    app.shutdown();
    testing_support::pumpFor (5);
}

//==============================================================================
TEST_F (WindowInput, ClosingDuringACopyIntoTheInstrumentAsksFirstAndQuitsAtOnceWithNothingUnderWay)
{
    // Nothing under way: the close button quits at once, without a word.
    closeTheWindow();
    EXPECT_EQ (app->quits, 1);
    EXPECT_TRUE (widget_testing::openMessageBoxes().empty());

    struct Case
    {
        const char* answer;
        bool quits;
        int source; // a flash bank not read yet, so that its read waits for the held replies
    };
    for (const auto& c : { Case { "Keep working", false, 0 }, Case { "Quit", true, 2 } })
    {
        SCOPED_TRACE (c.answer);
        const int quitsBefore = app->quits;
        auto& page = show<Page>();
        page.getBankList (Page::leftSide).selectRow ({ 0, (std::uint64_t) c.source }, true);
        page.getBankList (Page::rightSide).selectRow ({ 0, 1 }, true);
        ASSERT_EQ (page.getBankList (Page::rightSide).getSelectedBank()->getName(), "Synth Bank B");

        // Into Synth Bank B, held while the source is read.
        auto& instrument = app->getInstrument();
        instrument.setHoldReplies (true);
        clickAt (page.getBankButton (Page::leftSide, Page::copyBankButton),
                 page.getBankButton (Page::leftSide, Page::copyBankButton).getLocalBounds().getCentre());
        ASSERT_TRUE (answer (page, "Replace"));
        ASSERT_TRUE (pumpUntil ([&] { return instrument.getNumHeldReplies() >= 1; }));
        ASSERT_NE (page.getProgressWindow(), nullptr);

        closeTheWindow();
        ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
        EXPECT_EQ (widget_testing::titleAndMessage (*messageBoxes (page).front()),
                   "Transfer under way / A copy into 'Synth Bank B' is under way. Quit now and leave it partly written?");
        EXPECT_EQ (app->quits, quitsBefore) << "nothing quits while the question is open";

        // Closing again while asked asks nothing more.
        closeTheWindow();
        EXPECT_EQ (messageBoxes (page).size(), 1u);

        ASSERT_TRUE (answer (page, c.answer));
        EXPECT_EQ (app->quits, quitsBefore + (c.quits ? 1 : 0));

        // The copy goes on and completes once the instrument answers again.
        instrument.setHoldReplies (false);
        instrument.releaseHeldReplies();
        ASSERT_TRUE (pumpUntil ([&] { return page.getProgressWindow() == nullptr; }));
        EXPECT_TRUE (messageBoxes (page).empty()) << widget_testing::titleAndMessage (*messageBoxes (page).front());
        ASSERT_TRUE (pumpUntil ([&] {
            return instrument.readEmulator ([&c] (InstrumentEmulator& emulator) {
                for (int n = 0; n < (int) kProgramsPerBank; ++n)
                    if (emulator.state().program (1, n) != emulator.state().program (c.source, n))
                        return false;
                return true;
            });
        })) << "Synth Bank B holds the source's programs";

        // Done: closing quits at once again.
        const int before = app->quits;
        closeTheWindow();
        EXPECT_EQ (app->quits, before + 1);
        EXPECT_TRUE (messageBoxes (page).empty());
    }
}

TEST_F (WindowInput, TheQuitQuestionGoesAndTheApplicationQuitsWhenTheTransferEndsWhileItIsOpen)
{
    auto& page = show<Page>();
    ASSERT_NO_FATAL_FAILURE (closeDuringACopy (page, 2));
    auto& instrument = app->getInstrument();
    EXPECT_EQ (widget_testing::titleAndMessage (*messageBoxes (page).front()),
               "Transfer under way / A copy into 'Synth Bank B' is under way. Quit now and leave it partly written?");

    // The copy ends while the user has not answered: nothing is left partly written, so
    // the question goes and the application quits, as the user asked.
    instrument.setHoldReplies (false);
    instrument.releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return page.getProgressWindow() == nullptr; }));
    EXPECT_TRUE (pumpUntil ([&] { return messageBoxes (page).empty(); })) << "the question is still open";
    EXPECT_TRUE (pumpUntil ([&] { return app->quits == 1; }));
    EXPECT_TRUE (pumpUntil ([&] {
        return instrument.readEmulator ([] (InstrumentEmulator& emulator) {
            for (int n = 0; n < (int) kProgramsPerBank; ++n)
                if (emulator.state().program (1, n) != emulator.state().program (2, n))
                    return false;
            return true;
        });
    })) << "the whole copy was sent";
    testing_support::pumpFor (20);
    EXPECT_EQ (app->quits, 1) << "quit once";
}

TEST_F (WindowInput, AnAnswerGivenJustAsTheTransferEndsIsTheOneThatCounts)
{
    /** Clicks the quit question's button once the last transfer has ended, in the message
        that follows: before the application has looked at the question again. Listeners are
        told last-added first, so this one's click is posted before the application's look. */
    struct AnswerAsItEnds : WritesUnderWay::Listener
    {
        std::function<void()> click;
        std::shared_ptr<bool> listening = std::make_shared<bool> (true); // a click posted late does nothing

        void writesUnderWayEnded() override
        {
            juce::MessageManager::callAsync ([click = click, listening = listening] {
                if (*listening)
                    click();
            });
        }
    };

    for (const auto& [answerText, quits] : { std::pair { "Keep working", 0 }, std::pair { "Quit", 1 } })
    {
        SCOPED_TRACE (answerText);
        const int quitsBefore = app->quits;
        auto& page = show<Page>();
        ASSERT_NO_FATAL_FAILURE (closeDuringACopy (page, quits == 0 ? 2 : 3)); // each source not read yet
        auto& instrument = app->getInstrument();

        bool clicked = false;
        AnswerAsItEnds answerAsItEnds;
        answerAsItEnds.click = [&, answerText = juce::String (answerText)] {
            const auto boxes = messageBoxes (page);
            ASSERT_EQ (boxes.size(), 1u) << "the question went before the user's click";
            auto* peer = boxes.front()->getPeer();
            for (auto* child : boxes.front()->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == answerText)
                {
                    widget_testing::clickThroughPeer (
                        *peer, peer->getComponent().getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat(), eventTime);
                    clicked = true;
                }
        };
        WritesUnderWay::addListener (&answerAsItEnds);
        instrument.setHoldReplies (false);
        instrument.releaseHeldReplies();
        const bool answered = pumpUntil ([&] { return clicked && messageBoxes (page).empty(); });
        WritesUnderWay::removeListener (&answerAsItEnds);
        *answerAsItEnds.listening = false;
        ASSERT_TRUE (answered);

        testing_support::pumpFor (20);
        EXPECT_EQ (app->quits, quitsBefore + quits) << "as the user answered";
    }
}

TEST_F (WindowInput, AProgressWindowStaysInSightInTheWindowItBlocks)
{
    auto& page = show<Page>();
    ASSERT_NO_FATAL_FAILURE (closeDuringACopy (page, 2));
    auto* progress = page.getProgressWindow();
    ASSERT_NE (progress, nullptr);
    juce::Component::SafePointer<juce::Component> progressBox (progress);

    // The quit question stands over the progress, which is in sight again once it is answered.
    expectInSightInTheWindow (*messageBoxes (page).front());
    ASSERT_TRUE (answer (page, VESK12Application::keepWorkingText));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes (page).empty(); }));
    ASSERT_EQ (page.getProgressWindow(), progressBox.getComponent());
    expectInSightInTheWindow (*progress);

    // The window comes to the front, as a window manager brings it when the user clicks it.
    window().toFront (true);
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    expectInSightInTheWindow (*progress);
    EXPECT_TRUE (progress->isCurrentlyModal (false));

    // A click on a tab does nothing while the copy goes on: the box says why.
    auto& tabs = window().getNavigationController().getTabBar();
    clickAt (tabs, { tabs.getWidth() / 14, tabs.getHeight() / 2 });
    EXPECT_EQ (window().getRootComponent().getCurrentPage().get(), &page);
    expectInSightInTheWindow (*progress);

    // The window system's close request (Alt+F4) given to the window showing the progress:
    // the question again, and the progress stays once it is answered.
    ASSERT_NE (progress->getPeer(), nullptr);
    progress->getPeer()->handleUserClosingWindow();
    ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); })) << "no quit question";
    ASSERT_TRUE (answer (page, VESK12Application::keepWorkingText));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes (page).empty(); }));
    ASSERT_EQ (page.getProgressWindow(), progressBox.getComponent());
    expectInSightInTheWindow (*progress);
    EXPECT_TRUE (progress->isCurrentlyModal (false));

    // The box follows the window's size, centred on it.
    window().setSize (1400, 900);
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    expectCentredOnTheWindow (*progress);
    expectInSightInTheWindow (*progress);

    auto& instrument = app->getInstrument();
    instrument.setHoldReplies (false);
    instrument.releaseHeldReplies();
    EXPECT_TRUE (pumpUntil ([&] { return progressBox == nullptr && page.getProgressWindow() == nullptr; }));
    EXPECT_EQ (app->quits, 0);
}

TEST_F (WindowInput, ClosingWhileProgramsAreOnTheirWayIntoTheFlashAsksFirst)
{
    // A flash bank's save sends its programs one at a time, with a pause for each.
    LinkTimings::setFlashSaveIntervalMs (10);
    auto& page = show<Page>();
    auto bank = Vesk12Synth::getInstance()->getFlashPresetBank (2);
    bank->markNeedsSync();
    auto saved = bank->save (nullptr);
    ASSERT_TRUE (bank->hasWritesUnderWay());

    closeTheWindow();
    ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
    EXPECT_EQ (widget_testing::titleAndMessage (*messageBoxes (page).front()),
               "Transfer under way / A save into 'Synth Bank C' is under way. Quit now and leave it partly written?");
    ASSERT_TRUE (answer (page, "Keep working"));
    EXPECT_EQ (app->quits, 0);

    ASSERT_TRUE (pumpUntil ([&] { return saved.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }));
    EXPECT_NO_THROW (saved.get());
    closeTheWindow();
    EXPECT_EQ (app->quits, 1);
}

//==============================================================================
TEST_F (WindowInput, KeysInAnOpenCategoryListOnlyMoveUntilReturnAndTheClickThatClosesItActs)
{
    constexpr int first = 2, second = 1; // programs of Synth Bank A
    auto& instrument = app->getInstrument();
    const auto stored = [&instrument] (int program) {
        return instrument.readEmulator ([program] (InstrumentEmulator& e) { return (int) e.state().program (0, program)[kCategoryOffset]; });
    };
    const int category = stored (first);
    ASSERT_LT (category + 1, (int) Vesk12Synth::getInstance()->getCategoryNames().size());
    auto* synth = Vesk12Synth::getInstance();
    const auto loaded = [synth] (int program) { return synth->getCurrentBank() == 0 && synth->getCurrentProgram() == program; };
    const auto press = [this] (int key) {
        ASSERT_NE (window().getPeer(), nullptr);
        window().getPeer()->handleKeyPress (juce::KeyPress (key));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    };

    auto& page = show<Page>();
    ASSERT_EQ (page.getBankList (Page::leftSide).getSelectedBank()->getName(), "Synth Bank A");
    page.getPresetList (Page::leftSide).selectRow ({ 0, first }, true);
    auto& box = page.getCategoryBox (Page::leftSide);
    ASSERT_TRUE (pumpUntil ([&] { return box.getValue() == category; }));
    ASSERT_FALSE (loaded (first));

    // Down moves the highlight only: nothing is stored and the list stays open.
    clickAt (box, box.getLocalBounds().getCentre());
    ASSERT_TRUE (box.isPopupOpen());
    press (juce::KeyPress::downKey);
    ASSERT_TRUE (box.isPopupOpen()) << "Down closed the list";
    EXPECT_EQ (box.getPopup()->getHighlightedOption(), category + 1);
    EXPECT_EQ (box.getValue(), category);
    app->getPorts().waitUntilDelivered();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (stored (first), category);

    // Return chooses the highlighted category, and the preset stores it.
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return ! box.isPopupOpen(); }));
    EXPECT_EQ (box.getValue(), category + 1);
    EXPECT_TRUE (pumpUntil ([&] { return stored (first) == category + 1; }));

    // Escape closes the list as it was; the next click, on "Load Preset", loads.
    auto& load = page.getPresetButton (Page::leftSide, Page::loadPresetButton);
    clickAt (box, box.getLocalBounds().getCentre());
    ASSERT_TRUE (box.isPopupOpen());
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isPopupOpen(); })) << "Escape leaves the list open";
    EXPECT_EQ (box.getValue(), category + 1);
    clickAt (load, load.getLocalBounds().getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return loaded (first); })) << "the click after Escape did nothing";

    // A click outside the open list closes it and acts as well.
    page.getPresetList (Page::leftSide).selectRow ({ 0, second }, true);
    ASSERT_TRUE (pumpUntil ([&] { return box.getValue() == stored (second); }));
    clickAt (box, box.getLocalBounds().getCentre());
    ASSERT_TRUE (box.isPopupOpen());
    clickAt (load, load.getLocalBounds().getCentre());
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isPopupOpen(); }));
    EXPECT_TRUE (pumpUntil ([&] { return loaded (second); })) << "the click that closed the list did nothing else";
    EXPECT_EQ (stored (first), category + 1);
}

TEST_F (WindowInput, EscapeClosesAZoomedSectionAfterADropDownInItWasUsed)
{
    ASSERT_EQ (window().getWidth(), MainWindow::kDefaultWidth);
    auto& overview = show<OverviewComponent>();
    auto lfo1 = overview.getSections().front();
    auto* section = dynamic_cast<LFOSection*> (lfo1.get());
    ASSERT_NE (section, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round == 0 ? "an option chosen" : round == 1 ? "the list closed by a click on its header" : "the list closed by Escape");
        clickAt (overview, lfo1->getBounds().getCentre());
        ASSERT_EQ (overview.getZoomedSection(), lfo1) << "a click zooms the section";

        auto& box = section->getShapeBox();
        clickAt (box, box.getLocalBounds().getCentre());
        ASSERT_TRUE (box.isPopupOpen());
        const int before = box.getValue();
        if (round == 0)
        {
            auto row = box.getPopup()->getTable().getRow (0, (std::uint64_t) ((before + 1) % box.getOptions().size()));
            ASSERT_NE (row, nullptr);
            clickAt (*row, row->getLocalBounds().getCentre());
            EXPECT_NE (box.getValue(), before);
        }
        else if (round == 1)
        {
            auto& header = box.getPopup()->getPopupContent().getHeader();
            clickAt (header, header.getLocalBounds().getCentre());
        }
        auto* peer = window().getPeer();
        ASSERT_NE (peer, nullptr);
        if (round == 2)
        {
            // The list's Escape is its own: the section stays zoomed.
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            EXPECT_EQ (box.getValue(), before);
        }
        ASSERT_TRUE (pumpUntil ([&] { return ! box.isPopupOpen(); }));
        ASSERT_EQ (overview.getZoomedSection(), lfo1);

        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_EQ (overview.getZoomedSection(), nullptr) << "Escape closes the zoomed section";
    }
}

//==============================================================================
#if JUCE_LINUX
/** Runs xdotool with the arguments and waits for it, pumping the message loop meanwhile. */
bool xdotool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    if (! process.start (command, 0))
        return false;
    pumpUntil ([&] { return ! process.isRunning(); });
    return process.getExitCode() == 0;
}

/** Runs xdotool with the arguments and waits for it without running the message loop:
    what it sends waits on the window's connection. */
bool xdotoolWhileTheWindowWaits (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    return process.start (command, 0) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
}

TEST_F (WindowInput, MessageBoxesStandOnTheWindowAndTheQuitQuestionShowsTheCopyGoingOn)
{
    // Away from the screen's centre: a box centred on the screen stands half beside it.
    window().setTopLeftPosition (24, 32);
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    ASSERT_FALSE (window().getScreenBounds().contains (screen.withSizeKeepingCentre (400, 200)));
    auto& page = show<Page>();

    // A refusal: one program's dump dropped on a bank list from another application,
    // which has the focus.
    ASSERT_TRUE (xdotool ({ "search", "--maxdepth", "0", "--name", ".*", "windowfocus" })) << "the screen's own window takes the focus";
    ASSERT_TRUE (pumpUntil ([&] { return ! window().isActiveWindow(); }));
    testing_support::TempFolder drops;
    const auto single = drops.get().getChildFile ("single.syx");
    const auto dump = buildProgramDump (0x7F, 0, 0, bank_testing::markedProgram (9));
    ASSERT_TRUE (single.replaceWithData (dump.data(), dump.size()));
    juce::ComponentPeer::DragInfo drop;
    drop.files = { single.getFullPathName() };
    auto& bankList = page.getBankList (Page::rightSide);
    drop.position = window().getLocalPoint (&bankList, bankList.getLocalBounds().getCentre());
    ASSERT_TRUE (window().getPeer()->handleDragDrop (drop));
    ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
    EXPECT_TRUE (widget_testing::titleAndMessage (*messageBoxes (page).front()).startsWith ("Couldn't import bank files / single.syx"));
    expectCentredOnTheWindow (*messageBoxes (page).front());
    widget_testing::closeMessageBoxes();

    // A copy into Synth Bank B: its question, then its progress window, held while the
    // source is read.
    page.getBankList (Page::leftSide).selectRow ({ 0, 2 }, true);
    page.getBankList (Page::rightSide).selectRow ({ 0, 1 }, true);
    auto& instrument = app->getInstrument();
    instrument.setHoldReplies (true);
    auto& copy = page.getBankButton (Page::leftSide, Page::copyBankButton);
    clickAt (copy, copy.getLocalBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
    expectCentredOnTheWindow (*messageBoxes (page).front());
    ASSERT_TRUE (answer (page, "Replace"));
    ASSERT_TRUE (pumpUntil ([&] { return instrument.getNumHeldReplies() >= 1; }));
    ASSERT_NE (page.getProgressWindow(), nullptr);
    expectCentredOnTheWindow (*page.getProgressWindow());

    // The quit question stands over the progress window, and so shows the progress itself.
    closeTheWindow();
    ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes (page).empty(); }));
    auto& question = *messageBoxes (page).front();
    ASSERT_EQ (question.getName(), VESK12Application::quitQuestionTitle);
    expectCentredOnTheWindow (question);

    juce::ProgressBar* bar = nullptr;
    for (auto* child : question.getChildren())
        if (auto* found = dynamic_cast<juce::ProgressBar*> (child))
            bar = found;
    ASSERT_NE (bar, nullptr) << "the question shows no progress";
    EXPECT_TRUE (bar->isShowing());
    EXPECT_TRUE (question.getLocalBounds().contains (bar->getBoundsInParent()));
    const auto shown = [bar] {
        auto* handler = bar->getAccessibilityHandler();
        return handler != nullptr && handler->getValueInterface() != nullptr ? handler->getValueInterface()->getCurrentValue() : -2.0;
    };
    EXPECT_EQ (shown(), page.getProgress());

    // The source's programs come in a few at a time: the bar follows the window's.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        const auto before = page.getProgress();
        instrument.releaseHeldReplies (10);
        EXPECT_TRUE (pumpUntil ([&] { return page.getProgress() > before && shown() == page.getProgress(); }))
            << "shows " << shown() << ", the copy is at " << page.getProgress();
    }
    EXPECT_EQ (messageBoxes (page).size(), 1u);

    // Answered, the copy goes on to its end.
    ASSERT_TRUE (answer (page, "Keep working"));
    instrument.setHoldReplies (false);
    instrument.releaseHeldReplies();
    EXPECT_TRUE (pumpUntil ([&] { return page.getProgressWindow() == nullptr; }));
    EXPECT_EQ (app->quits, 0);
}

TEST_F (WindowInput, KeepWorkingHeldDownAsTheTransferEndsIsTheAnswer)
{
    auto& page = show<Page>();
    window().toFront (true);
    ASSERT_NO_FATAL_FAILURE (closeDuringACopy (page, 2));
    auto& instrument = app->getInstrument();
    auto* keepWorking = boxButton (*messageBoxes (page).front(), VESK12Application::keepWorkingText);
    ASSERT_NE (keepWorking, nullptr);

    // The user presses Keep working; the copy ends before the button is let go.
    const auto at = keepWorking->getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y), "mousedown", "1" }));
    ASSERT_TRUE (pumpUntil ([&] { return keepWorking->isDown(); }));
    instrument.setHoldReplies (false);
    instrument.releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return page.getProgressWindow() == nullptr && WritesUnderWay::quitQuestion().isEmpty(); }));
    testing_support::pumpFor (20);
    EXPECT_EQ (app->quits, 0) << "quit under the user's pressed button";
    EXPECT_TRUE (keepWorking->isDown()) << "the end of the copy took the press away";

    ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
    EXPECT_TRUE (pumpUntil ([&] { return messageBoxes (page).empty(); }));
    testing_support::pumpFor (20);
    EXPECT_EQ (app->quits, 0) << "the user answered Keep working";
}

TEST_F (WindowInput, KeepWorkingClickedJustBeforeTheTransferEndsIsTheAnswer)
{
    // A transfer held under way by the test, so that it ends exactly when the test says.
    auto transfer = WritesUnderWay::begin ("A save into 'Synth Bank C' is under way. Quit now and leave it partly written?");
    window().toFront (true);
    closeTheWindow();
    ASSERT_TRUE (pumpUntil ([&] { return widget_testing::openMessageBoxes().size() == 1; }));
    auto& question = *widget_testing::openMessageBoxes().front();
    auto* keepWorking = boxButton (question, VESK12Application::keepWorkingText);
    ASSERT_NE (keepWorking, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return keepWorking->isShowing(); }));

    // The click reaches the display server while the application is busy, and the transfer
    // ends before the application has read it.
    const auto at = keepWorking->getScreenBounds().getCentre();
    ASSERT_TRUE (xdotoolWhileTheWindowWaits ({ "mousemove", juce::String (at.x), juce::String (at.y), "click", "1" }));
    transfer->end();

    EXPECT_TRUE (pumpUntil ([&] { return widget_testing::openMessageBoxes().empty(); }));
    testing_support::pumpFor (20);
    EXPECT_EQ (app->quits, 0) << "the click on Keep working was overtaken";
}

// A name typed into a bank row's editor is stored when the window closes, as a click
// elsewhere stores it; an editor left as it opened renames nothing. A rename refused then
// is told, and the window stays until the user closes it again.
TEST_F (WindowInput, ClosingTheWindowStoresTheNameBeingTyped)
{
    ASSERT_TRUE (xdotool ({ "version" })) << "xdotool (scripts/setup installs it)";
    struct Case
    {
        const char* typed;
        bool fileGoneMeanwhile;
        const char* fileAfter; // none: no bank file is left
    };
    for (const auto& c : { Case { "QuitTyped", false, "QuitTyped.syx" }, Case { "", false, "New Bank.syx" },
                           Case { "Gone", true, nullptr } })
    {
        SCOPED_TRACE (c.typed);
        for (const auto& entry : juce::RangedDirectoryIterator (home->bankFolder(), false, "*.syx"))
        {
            ASSERT_TRUE (entry.getFile().deleteFile());
        }
        app->quits = 0;
        auto& page = show<Page>();
        // The bank the case before left shown went with its file: the page says so first.
        page.setVisible (false);
        page.setVisible (true);
        // Its read of the gone file runs on a worker and tells on the message thread: a box
        // opened after the close would take the click below.
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        widget_testing::closeMessageBoxes();
        window().toFront (true);
        auto& newBank = page.getBankButton (Page::leftSide, Page::newBankButton);
        clickAt (newBank, newBank.getLocalBounds().getCentre());
        auto& banks = page.getBankList (Page::leftSide);
        ASSERT_TRUE (pumpUntil ([&] { return banks.getSelectedBank() != nullptr && banks.getSelectedBank()->getName() == "New Bank"; }))
            << "selected: " << (banks.getSelectedBank() != nullptr ? banks.getSelectedBank()->getName() : juce::String ("none"))
            << "; boxes open: " << widget_testing::openMessageBoxesText();
        const auto file = home->bankFolder().getChildFile ("New Bank.syx");
        ASSERT_TRUE (file.existsAsFile());

        // A long press opens the row's editor; the keys go to the window that has the focus.
        auto row = banks.getTable().getRow (banks.getSelectedIndexPath());
        ASSERT_NE (row, nullptr);
        const auto at = row->getScreenBounds().getCentre();
        ASSERT_TRUE (xdotool ({ "windowfocus", "--sync", juce::String ((juce::int64) (juce::pointer_sized_int) window().getWindowHandle()) }));
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y), "mousedown", "1" }));
        ASSERT_TRUE (pumpUntil ([&] { return row->isBeingEdited(); }));
        ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
        auto* editor = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<juce::TextEditor*> (editor = juce::Component::getCurrentlyFocusedComponent()) != nullptr; }));
        if (juce::String (c.typed).isNotEmpty())
        {
            // Over the whole name, which the editor opens selected.
            ASSERT_TRUE (xdotool ({ "type", c.typed }));
            ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<juce::TextEditor*> (editor)->getText() == c.typed; }));
        }
        if (c.fileGoneMeanwhile)
        {
            ASSERT_TRUE (file.deleteFile());
        }

        closeTheWindow();
        if (c.fileGoneMeanwhile)
        {
            // Told, not quit: the user reads why, then closes again.
            EXPECT_EQ (app->quits, 0);
            ASSERT_TRUE (pumpUntil ([&] { return messageBoxes (page).size() == 1; }));
            EXPECT_TRUE (widget_testing::titleAndMessage (*messageBoxes (page).front()).startsWith ("Couldn't rename bank / "));
            widget_testing::closeMessageBoxes();
            closeTheWindow();
        }
        EXPECT_EQ (app->quits, 1);
        EXPECT_FALSE (row->isBeingEdited());
        juce::StringArray left;
        for (const auto& entry : juce::RangedDirectoryIterator (home->bankFolder(), false, "*.syx"))
            left.add (entry.getFile().getFileName());
        EXPECT_EQ (left, c.fileAfter != nullptr ? juce::StringArray (c.fileAfter) : juce::StringArray())
            << left.joinIntoString (", ");
    }
}

TEST_F (WindowInput, ADoubleClickThroughTheDisplayServerActsOncePerClickAtTheTimeOfTheClick)
{
    ASSERT_TRUE (xdotool ({ "version" })) << "xdotool (scripts/setup installs it)";
    auto& page = show<Page>();
    auto& newBank = page.getBankButton (Page::leftSide, Page::newBankButton);
    ASSERT_TRUE (pumpUntil ([&] { return newBank.isShowing() && window().getPeer() != nullptr; }));
    window().toFront (true);

    const auto target = newBank.getScreenBounds().getCentre();
    ASSERT_TRUE (xdotool ({ "mousemove", juce::String (target.x), juce::String (target.y) }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());

    // A click that an X call of the window reads off the connection ahead of the message
    // loop (as a repaint waiting for its completion does) acts at once, not at the next event.
    {
        const int before = bankFiles();
        ASSERT_TRUE (xdotoolWhileTheWindowWaits ({ "click", "1" }));
        juce::ignoreUnused (juce::Desktop::getMousePosition()); // a round trip: reads the click ahead
        EXPECT_TRUE (pumpUntil ([&] { return bankFiles() == before + 1; }, 5000)) << "the click waits for the next event";
    }

    // As a user would, three times over: a double click, then a move seconds later.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("double click " + std::to_string (round + 1));
        const int before = bankFiles();
        ASSERT_TRUE (xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" }));
        EXPECT_TRUE (pumpUntil ([&] { return bankFiles() == before + 2; }, 5000))
            << "made " << bankFiles() - before << " banks without a further mouse event";

        ASSERT_TRUE (xdotool ({ "mousemove_relative", "--", "3", "2" }));
        testing_support::pumpFor (300);
        ASSERT_TRUE (xdotool ({ "mousemove", juce::String (target.x), juce::String (target.y) }));
        testing_support::pumpFor (300);
        EXPECT_EQ (bankFiles(), before + 2) << "a mouse move makes nothing";
    }
}
#endif
} // namespace
