// The preset manager page against the emulated instrument, each test with a bank folder of
// its own: its layout, the enabling rules, loading, saving and copying presets between bank
// files and flash, making, duplicating, renaming, deleting and copying banks, importing
// dropped files, and what the user is told when the link is down, the instrument stays
// silent or a bank file cannot be made. Message boxes are the real asynchronous alert
// windows, found among the modal components and dismissed by the test.
#include "DrawnTextRecorder.h"
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "LinkTimings.h"
#include "Models/BankFolderListing.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/NamesInText.h"
#include "Models/Preset.h"
#include "ProgramData.h"
#include "SysexMessages.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetBlender/PresetBlenderDisplayComponent.h"
#include "Tabs/PresetManager/BankLibraryWatch.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "UI/SliderBackgroundLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#if JUCE_LINUX
 #include <sys/inotify.h>
 #include <unistd.h>
#endif

namespace preset_manager_tests
{
namespace
{
using Page = PresetManagerComponent;
using IndexPath = TableViewComponent::IndexPath;
using testing_support::pumpUntil;

constexpr int pageWidth = 1000;
constexpr int pageHeight = 640;
constexpr std::uint64_t firstFileRow = 8; // after the eight flash banks
constexpr int shortTimeoutMs = 300;

/** The list's selected row lies wholly inside the list's view. */
template <typename BankList>
void expectSelectedRowInView (BankList& banks)
{
    auto& table = banks.getTable();
    const auto row = table.getRow (table.getSelectedIndexPath());
    ASSERT_NE (row, nullptr);
    const auto rowArea = table.getLocalArea (row.get(), row->getLocalBounds());
    EXPECT_TRUE (table.getLocalBounds().contains (rowArea)) << rowArea.toString() << " outside " << table.getLocalBounds().toString();
}

/** The characters the component draws itself, in the order their glyphs stand on screen
    (the bundled faces number a glyph by its character), line after line, blanks left out. */
juce::String drawnText (juce::Component& component)
{
    juce::String drawn;
    for (const auto& text : widget_testing::textsDrawnBy (component, {}))
    {
        std::vector<std::pair<float, int>> placed;
        for (std::size_t i = 0; i < text.glyphs.size(); ++i)
            placed.emplace_back (text.origins[i], text.glyphs[i]);
        std::stable_sort (placed.begin(), placed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [x, glyph] : placed)
        {
            const auto c = static_cast<juce::juce_wchar> (glyph);
            if (! juce::CharacterFunctions::isWhitespace (c) && c != 0xa0)
                drawn << juce::String::charToString (c);
        }
    }
    return drawn;
}

/** The text's characters as code points, for a failure's message. */
std::string codePoints (const juce::String& text)
{
    std::string out;
    for (auto c : text)
        out += c < 0x80 ? std::string (1, (char) c) : "<" + juce::String::toHexString ((int) c).toStdString() + ">";
    return out;
}

juce::String repeated (juce::juce_wchar c, int times = 1)
{
    return juce::String::repeatedString (juce::String::charToString (c), times);
}

class PresetManagerPage : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    void SetUp() override
    {
        EmulatedGlobalSynthFixture::SetUp();
        home.emplace();
        LinkTimings::setFlashSaveIntervalMs (1);
        lookAndFeel.emplace();
        // Alert windows are real windows; without a window manager some of their
        // properties are missing, which the application ignores as well.
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
    }

    void TearDown() override
    {
        dismissMessageBoxes();
        poll.reset();
        page.reset();
        window.reset();
        testing_support::pumpFor (20); // completions that find the page gone
        Continuation::shutdown();
        lookAndFeel.reset();
        home.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** Builds the page over the bank folder as it is now. */
    Page& makePage()
    {
        page = std::make_unique<Page>();
        page->setBounds (0, 0, pageWidth, pageHeight);
        page->setVisible (true);
        return *page;
    }

    /** Connects, then shows the page again: flash rows are fetched when it becomes visible. */
    void connectAndReshow()
    {
        connect();
        page->setVisible (false);
        page->setVisible (true);
        settle();
    }

    /** Puts the page in a window on the screen, so that clicks and typing reach it as the
        system sends them. */
    void showPageInWindow()
    {
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> (40, 40, pageWidth, pageHeight));
        window->addAndMakeVisible (*page);
    }

    /** A click of the system's pointer on the middle of the component. */
    void clickOn (juce::Component& target)
    {
        ASSERT_NE (window, nullptr);
        window->clickAt (window->getLocalPoint (&target, target.getLocalBounds().getCentre()));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    /** Types the text into the label's open editor and closes it with Return. */
    static bool typeAndReturn (juce::Label& label, const juce::String& text)
    {
        auto* editor = label.getCurrentTextEditor();
        if (editor == nullptr || ! pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }))
            return false;
        editor->setHighlightedRegion ({ 0, editor->getTotalNumChars() });
        for (auto c : text)
            editor->keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return pumpUntil ([&label] { return ! label.isBeingEdited(); });
    }

    /** A bank file named byte for byte (a name that is not UTF-8 among them); its path. */
    std::string writeRawBank (const std::string& fileName, const bank_testing::Programs& programs)
    {
        const auto path = home->bankFolder().getFullPathName().toStdString() + "/" + fileName;
        const auto image = LocalPresetBank::bankFileImage (programs);
        std::ofstream out (path, std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
        EXPECT_TRUE (out.good());
        return path;
    }

    /** Key presses into the label's open editor, as typed: no text selected first. */
    static bool pressInEditor (juce::Label& label, std::initializer_list<juce::KeyPress> keys)
    {
        auto* editor = label.getCurrentTextEditor();
        if (editor == nullptr || ! pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }))
            return false;
        for (const auto& key : keys)
            editor->keyPressed (key);
        return true;
    }

    PresetTableViewComponent::Row& presetRow (Page::Side side, std::uint64_t row)
    {
        auto* found = page->getPresetList (side).getRowComponent (row);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    juce::String shownName (Page::Side side, std::uint64_t row) { return presetRow (side, row).getNameLabel().getText().trimEnd(); }

    juce::File writeBank (const juce::String& name, std::uint8_t seed)
    {
        const auto file = home->bankFolder().getChildFile (name + ".syx");
        EXPECT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (seed)));
        return file;
    }

    std::uint8_t flashByte (int bank, int program, int byte = 0)
    {
        return instrument->readEmulator ([=] (InstrumentEmulator& e) { return e.state().program (bank, program)[(std::size_t) byte]; });
    }

    void click (juce::Button& button)
    {
        ASSERT_TRUE (button.isEnabled());
        button.triggerClick();
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    /** Waits until the page has opened the banks it shows: its own read of each file, which
        may come after the rows' reads on a busy machine, is done and told. A test that spoils
        a file afterwards hears only what its own action finds. */
    void waitUntilOpened()
    {
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    /** A page in a window showing the two banks side by side, the row of each selected, once
        the rows show the names given and the page has opened both banks. */
    void showSideBySide (const std::string& left, std::uint64_t leftRow, const juce::String& leftName, const std::string& right,
                         std::uint64_t rightRow, const juce::String& rightName)
    {
        makePage();
        showPageInWindow();
        ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed (left, true));
        ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed (right, true));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, leftRow) == leftName && shownName (Page::rightSide, rightRow) == rightName; }));
        selectPreset (Page::leftSide, leftRow);
        selectPreset (Page::rightSide, rightRow);
        waitUntilOpened();
    }

    /** The page looks at the folder and at the files it shows every few milliseconds from now
        on, as it does every second in use. */
    void startPolling()
    {
        poll.emplace();
        page->setVisible (false);
        page->setVisible (true); // the poll starts with the page shown
    }

    /** A page in a window showing the bank on the left, opened (program 3 named as given),
        and polling. */
    void showPolling (const std::string& bank, const juce::String& programThreeName)
    {
        makePage();
        showPageInWindow();
        ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed (bank, true));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == programThreeName; }));
        waitUntilOpened();
        startPolling();
    }

    void selectBank (Page::Side side, std::uint64_t row) { page->getBankList (side).selectRow ({ 0, row }, true); }
    void selectPreset (Page::Side side, std::uint64_t row) { page->getPresetList (side).selectRow ({ 0, row }, true); }

    std::vector<juce::AlertWindow*> messageBoxes() const
    {
        return widget_testing::openMessageBoxes (page != nullptr ? page->getProgressWindow() : nullptr);
    }

    /** Waits for the one message box and returns "title / message"; empty when none came. */
    juce::String awaitMessageBox()
    {
        if (! pumpUntil ([&] { return ! messageBoxes().empty(); }))
            return {};
        const auto boxes = messageBoxes();
        juce::StringArray titles;
        for (auto* open : boxes)
            titles.add (widget_testing::titleAndMessage (*open));
        EXPECT_EQ (boxes.size(), 1u) << titles.joinIntoString (" | ");
        auto* box = boxes.front();
        return widget_testing::titleAndMessage (*box);
    }

    void dismissMessageBoxes()
    {
        widget_testing::closeMessageBoxes (page != nullptr ? page->getProgressWindow() : nullptr);
    }

    juce::String dismissedMessageBox()
    {
        const auto text = awaitMessageBox();
        dismissMessageBoxes();
        return text;
    }

    /** Clicks the button of the open message box that bears the text, with the system's
        pointer on the box's own window; false when there is no such box or button. */
    bool answerMessageBox (const juce::String& buttonText)
    {
        if (! pumpUntil ([&] { return ! messageBoxes().empty(); }))
        {
            ADD_FAILURE() << "no box opened to answer '" << buttonText << "'";
            return false;
        }
        if (widget_testing::clickBoxButton (*messageBoxes().front(), buttonText, lastBoxClick))
            return true;
        ADD_FAILURE() << "the box open has no button '" << buttonText << "': " << widget_testing::titleAndMessage (*messageBoxes().front());
        return false;
    }

    /** What another program does to a bank file while the user is asked about it. */
    enum class Meanwhile { nothing, rewritten, moved };
    struct MeanwhileCase
    {
        const char* what;
        Meanwhile meanwhile;
        juce::String next;       // asked or told once the question is confirmed; empty: nothing
        juce::String answerNext; // the answer to a question asked again
        bool done;               // the action took the file: its everyday outcome
    };

    /** For each case, in a new bank folder: "Mine" shown on the left beside "Other" on the
        right, the bank button of the side clicked and its question (asked) confirmed while
        another program does to Other's file what the case says; then what is asked or told
        next, and the files as the case leaves them: done(mine, other) when the action went
        ahead, else Other's file as the other program left it. */
    void runWhileAnotherProgramActs (Page::Side side, Page::BankButton button, const juce::String& asked, const juce::String& confirm,
                                     std::initializer_list<MeanwhileCase> cases,
                                     const std::function<bool (const juce::File& mine, const juce::File& other)>& done)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            home.reset();
            home.emplace();
            const auto mine = writeBank ("Mine", 20);
            const auto other = writeBank ("Other", 60);
            const auto moved = home->bankFolder().getChildFile ("Moved.syx");
            ASSERT_NO_FATAL_FAILURE (showSideBySide ("Mine", 3, "Marked 23", "Other", 2, "Marked 62"));

            clickOn (page->getBankButton (side, button));
            ASSERT_EQ (awaitMessageBox(), asked);
            if (c.meanwhile == Meanwhile::rewritten)
            {
                ASSERT_TRUE (bank_testing::writeBankFile (other, bank_testing::markedPrograms (100)));
            }
            if (c.meanwhile == Meanwhile::moved)
            {
                ASSERT_TRUE (other.moveFileTo (moved));
            }
            ASSERT_TRUE (answerMessageBox (confirm));

            if (c.next.isNotEmpty())
            {
                // Asked again once the rows show what the file holds now; the notice of the
                // change stands behind the question.
                if (c.meanwhile == Meanwhile::rewritten)
                {
                    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 2) == "Marked 102" && messageBoxes().size() == 2; }));
                }
                ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes().empty(); }));
                ASSERT_EQ (widget_testing::titleAndMessage (*messageBoxes().front()), c.next);
                ASSERT_TRUE (answerMessageBox (c.answerNext));
            }

            if (c.done)
            {
                EXPECT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && done (mine, other); }));
            }
            ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
            ASSERT_TRUE (widget_testing::handlePostedMessages());
            if (! c.done && c.meanwhile == Meanwhile::rewritten)
            {
                EXPECT_EQ (bank_testing::contentOf (other), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (100)));
            }
            if (c.meanwhile == Meanwhile::moved)
            {
                EXPECT_FALSE (other.exists()) << "made again";
                EXPECT_EQ (bank_testing::contentOf (moved), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (60)));
            }
            EXPECT_EQ (bank_testing::contentOf (mine), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20)));
            for (auto* box : messageBoxes())
                EXPECT_EQ (box->getName(), "Bank file changed") << "asked once more: " << widget_testing::titleAndMessage (*box);
            dismissMessageBoxes();
            page.reset();
            window.reset();
        }
    }

    std::optional<bank_testing::ScopedHome> home;
    std::optional<widget_testing::ScopedVeskLookAndFeel> lookAndFeel;
    std::optional<bank_testing::ScopedLibraryPoll> poll;
    std::unique_ptr<Page> page;
    std::unique_ptr<widget_testing::DesktopWindow> window;
    juce::int64 lastBoxClick = 0;
};

//==============================================================================
TEST (PresetManagerLayout, PanesSplitThePageAsTheirRowsAndColumnsSay)
{
    for (const auto size : { juce::Point<int> (1000, 640), juce::Point<int> (801, 501), juce::Point<int> (1501, 1101) })
    {
        SCOPED_TRACE (size.toString());
        const juce::Rectangle<int> bounds (0, 0, size.x, size.y);
        const auto panes = Page::layoutFor (bounds);

        const int halfLeft = (size.x + 1) / 2;
        const int rows = size.y - Page::topMargin - Page::rowGap;
        for (std::size_t side = 0; side < 2; ++side)
        {
            const auto& p = panes[side];
            const int columnX = side == 0 ? 0 : halfLeft;
            const int columnWidth = side == 0 ? halfLeft : size.x - halfLeft;
            const int width = (int) ((float) columnWidth * Page::columnShare);

            // Headers at the top of each row, 90 % of the column wide and centred in it.
            EXPECT_EQ (p.bankHeader.getY(), Page::topMargin);
            EXPECT_EQ (p.bankHeader.getHeight(), Page::headerHeight);
            EXPECT_NEAR (p.bankHeader.getCentreX(), columnX + columnWidth / 2, 1);
            EXPECT_NEAR (p.bankHeader.getWidth(), width, 1);
            EXPECT_EQ (p.presetHeader.getY(), Page::topMargin + rows * 2 / 5 + Page::rowGap);

            // Lists between header and strip, 4 pixels clear of both.
            EXPECT_EQ (p.bankList.getY(), p.bankHeader.getBottom() + Page::gap);
            EXPECT_EQ (p.bankButtons[0].getY(), p.bankList.getBottom() + Page::gap);
            EXPECT_EQ (p.bankCaptions[0].getBottom(), Page::topMargin + rows * 2 / 5);
            EXPECT_EQ (p.presetList.getY(), p.presetHeader.getBottom() + Page::gap);
            EXPECT_EQ (p.presetButtons[0].getY(), p.presetList.getBottom() + Page::gap);
            EXPECT_EQ (p.presetCaptions[3].getBottom(), p.presetHeader.getY() + rows * 3 / 5);

            // Four bank columns, five preset columns (the drop-down in the fifth).
            EXPECT_NEAR (p.bankButtons[1].getX() - p.bankButtons[0].getX(), p.bankHeader.getWidth() / 4, 1);
            EXPECT_NEAR (p.presetButtons[1].getX() - p.presetButtons[0].getX(), p.presetHeader.getWidth() / 5, 1);
            EXPECT_EQ (p.category.getY(), p.presetButtons[0].getY());
            EXPECT_GT (p.category.getX(), p.presetButtons[3].getRight());
            EXPECT_LE (p.category.getRight(), p.presetHeader.getRight());
            EXPECT_EQ (p.bankButtons[2].getHeight(), Page::iconRowHeight);
            EXPECT_EQ (p.presetCaptions[2].getHeight(), Page::captionRowHeight);
            EXPECT_EQ (p.presetCaptions[2].getY(), p.presetButtons[2].getBottom());
        }
        EXPECT_LE (panes[0].bankHeader.getRight(), panes[1].bankHeader.getX());
    }
}

//==============================================================================
TEST_F (PresetManagerPage, StartsOnTheFirstFlashBankWithOnlyTheBankActionsThatNeedNoPreset)
{
    makePage();
    EXPECT_EQ (page->getTitle(), "Preset Manager");

    for (auto side : { Page::leftSide, Page::rightSide })
    {
        EXPECT_EQ (page->getBankHeader (side).getText(), "Preset Banks");
        EXPECT_EQ (page->getPresetHeader (side).getText(), "Synth Bank A");
        EXPECT_EQ (page->getPresetList (side).getBank(), synth->getFlashPresetBank (0));
        EXPECT_TRUE (page->getBankButton (side, Page::newBankButton).isEnabled());
        EXPECT_TRUE (page->getBankButton (side, Page::duplicateBankButton).isEnabled());
        EXPECT_FALSE (page->getBankButton (side, Page::deleteBankButton).isEnabled());
        EXPECT_TRUE (page->getBankButton (side, Page::copyBankButton).isEnabled());
        for (auto b : { Page::savePresetButton, Page::loadPresetButton, Page::resetPresetButton, Page::copyPresetButton })
            EXPECT_FALSE (page->getPresetButton (side, b).isEnabled());
        EXPECT_FALSE (page->getCategoryBox (side).isEnabled());
        EXPECT_EQ (page->getCategoryBox (side).getTitle(), "Category");
        EXPECT_EQ (page->getCategoryBox (side).getOptions().size(), 17);
    }

    EXPECT_EQ (page->getBankCaption (Page::leftSide, Page::copyBankButton).getText(), "Copy to Right");
    EXPECT_EQ (page->getBankCaption (Page::rightSide, Page::copyBankButton).getText(), "Copy to Left");
    EXPECT_EQ (page->getPresetCaption (Page::leftSide, Page::resetPresetButton).getText(), "Reset Preset");

    // The four copy buttons carry four different pictures, each 288 x 192.
    const juce::Image copies[] { page->getBankButton (Page::leftSide, Page::copyBankButton).getIcon(),
                                 page->getBankButton (Page::rightSide, Page::copyBankButton).getIcon(),
                                 page->getPresetButton (Page::leftSide, Page::copyPresetButton).getIcon(),
                                 page->getPresetButton (Page::rightSide, Page::copyPresetButton).getIcon() };
    auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); y += 3)
            for (int x = 0; x < a.getWidth(); x += 3)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (copies[i].getBounds(), juce::Rectangle<int> (0, 0, 288, 192));
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE (same (copies[i], copies[j])) << i << " and " << j;
    }

    // Captions share one font size.
    page->resized();
    EXPECT_EQ (page->getBankCaption (Page::leftSide, Page::newBankButton).getFont().getHeight(),
               page->getPresetCaption (Page::rightSide, Page::copyPresetButton).getFont().getHeight());
}

TEST_F (PresetManagerPage, PartsStayInsideThePageWithoutOverlapping)
{
    makePage();
    for (const auto size : { juce::Point<int> (1000, 640), juce::Point<int> (780, 460) })
    {
        SCOPED_TRACE (size.toString());
        page->setSize (size.x, size.y);
        std::vector<juce::Component*> parts;
        for (auto* child : page->getChildren())
            if (child->isVisible())
                parts.push_back (child);
        ASSERT_EQ (parts.size(), 2u * (2 + 2 + 4 * 4 + 1)); // per pane: lists, headers, buttons and captions, drop-down

        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_TRUE (page->getLocalBounds().contains (parts[i]->getBounds())) << parts[i]->getBounds().toString();
            EXPECT_FALSE (parts[i]->getBounds().isEmpty());
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE (parts[i]->getBounds().intersects (parts[j]->getBounds()))
                    << parts[i]->getBounds().toString() << " and " << parts[j]->getBounds().toString();
        }

        // Every caption is shown whole in the one font the group found.
        for (auto side : { Page::leftSide, Page::rightSide })
        {
            auto& caption = page->getPresetCaption (side, Page::copyPresetButton);
            const auto area = caption.getBorderSize().subtractedFrom (caption.getLocalBounds());
            EXPECT_LT (caption.getFont().getStringWidth (caption.getText()), area.getWidth());
            EXPECT_GT (caption.getFont().getHeight(), 6.0f);
        }
    }
}

TEST_F (PresetManagerPage, ButtonsFollowTheSelectionsOfBothPanes)
{
    writeBank ("Mine", 10);
    makePage();

    selectBank (Page::leftSide, firstFileRow);
    EXPECT_TRUE (page->getBankButton (Page::leftSide, Page::deleteBankButton).isEnabled());
    EXPECT_FALSE (page->getBankButton (Page::rightSide, Page::deleteBankButton).isEnabled());
    EXPECT_EQ (page->getPresetHeader (Page::leftSide).getText(), "Mine");

    selectPreset (Page::leftSide, 4);
    for (auto b : { Page::savePresetButton, Page::loadPresetButton, Page::resetPresetButton })
        EXPECT_TRUE (page->getPresetButton (Page::leftSide, b).isEnabled());
    EXPECT_TRUE (page->getCategoryBox (Page::leftSide).isEnabled());
    EXPECT_FALSE (page->getPresetButton (Page::leftSide, Page::copyPresetButton).isEnabled());
    EXPECT_FALSE (page->getPresetButton (Page::rightSide, Page::loadPresetButton).isEnabled());

    selectPreset (Page::rightSide, 0);
    EXPECT_TRUE (page->getPresetButton (Page::leftSide, Page::copyPresetButton).isEnabled());
    EXPECT_TRUE (page->getPresetButton (Page::rightSide, Page::copyPresetButton).isEnabled());

    // A new bank in a pane clears that pane's preset and everything that needs it.
    selectBank (Page::rightSide, 3);
    EXPECT_EQ (page->getPresetHeader (Page::rightSide).getText(), "Synth Bank D");
    EXPECT_FALSE (page->getPresetButton (Page::rightSide, Page::resetPresetButton).isEnabled());
    EXPECT_FALSE (page->getPresetButton (Page::leftSide, Page::copyPresetButton).isEnabled());
    EXPECT_TRUE (page->getPresetButton (Page::leftSide, Page::savePresetButton).isEnabled());
}

//==============================================================================
TEST_F (PresetManagerPage, LoadsFromFlashByButtonAndDoubleClickAndFromABankFile)
{
    writeBank ("Mine", 40);
    makePage();
    connectAndReshow();

    selectBank (Page::leftSide, 2);
    selectPreset (Page::leftSide, 5);
    click (page->getPresetButton (Page::leftSide, Page::loadPresetButton));
    EXPECT_TRUE (pumpUntil ([&] { return synth->getCurrentBank() == 2 && synth->getCurrentProgram() == 5; }));

    auto& rightList = page->getPresetList (Page::rightSide);
    rightList.rowDoubleClicked (&rightList.getTable(), { 0, 3 }, { 5, 5 });
    EXPECT_TRUE (pumpUntil ([&] { return synth->getCurrentBank() == 0 && synth->getCurrentProgram() == 3; }));

    // A bank file's program becomes the edit buffer and goes to the instrument.
    selectBank (Page::rightSide, firstFileRow);
    selectPreset (Page::rightSide, 3);
    click (page->getPresetButton (Page::rightSide, Page::loadPresetButton));
    EXPECT_TRUE (pumpUntil ([&] { return synth->getEditBuffer()[0] == 43; }));
    EXPECT_TRUE (pumpUntil ([&] { return instrumentParameter (0) == 43; }));
    EXPECT_TRUE (messageBoxes().empty());
}

TEST_F (PresetManagerPage, CopiesAPresetFromABankFileIntoFlashAndBack)
{
    const auto file = writeBank ("Mine", 60);
    makePage();
    connectAndReshow();

    selectBank (Page::leftSide, firstFileRow);
    selectPreset (Page::leftSide, 2);
    selectPreset (Page::rightSide, 7);
    click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
    ASSERT_TRUE (pumpUntil ([&] { return flashByte (0, 7) == 62; }));

    // And the flash program, changed on the instrument, back into the file's program 9.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().program (0, 7)[0] = 99; });
    selectPreset (Page::leftSide, 9);
    click (page->getPresetButton (Page::rightSide, Page::copyPresetButton));
    const auto recordByte = [&] { return LocalPresetBank::forFile (file)->rawPresetData (9)[0]; };
    EXPECT_TRUE (pumpUntil ([&] { return recordByte() == 99; }));

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    part_t onDisk {};
    ASSERT_TRUE (unpackProgramDump (static_cast<const std::uint8_t*> (written.getData()) + 9 * kProgramDumpSize, onDisk,
                                    kProgramDumpSize));
    EXPECT_EQ (onDisk[0], 99);
    EXPECT_TRUE (messageBoxes().empty());
}

TEST_F (PresetManagerPage, SavesTheEditBufferAndResetsPresetsInFlashAndInFiles)
{
    const auto file = writeBank ("Mine", 20);
    makePage();
    connectAndReshow();
    synth->setParameter (0, 77, false);

    selectPreset (Page::leftSide, 12);
    click (page->getPresetButton (Page::leftSide, Page::savePresetButton));
    EXPECT_TRUE (pumpUntil ([&] { return flashByte (0, 12) == 77; }));

    selectBank (Page::rightSide, firstFileRow);
    selectPreset (Page::rightSide, 1);
    click (page->getPresetButton (Page::rightSide, Page::resetPresetButton));
    ASSERT_TRUE (answerMessageBox ("Reset"));
    const auto bank = LocalPresetBank::forFile (file);
    EXPECT_TRUE (pumpUntil ([&] { return bank->rawPresetData (1) == Vesk12Synth::getDefaultProgram(); }));
}

TEST_F (PresetManagerPage, ShowsAndSetsTheSelectedPresetsCategory)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().program (0, 6)[kCategoryOffset] = 5; });
    makePage();
    connectAndReshow();

    selectPreset (Page::leftSide, 6);
    auto& box = page->getCategoryBox (Page::leftSide);
    ASSERT_TRUE (pumpUntil ([&] { return box.getValue() == 5; }));

    box.setValue (8, juce::sendNotificationSync);
    EXPECT_TRUE (pumpUntil ([&] { return flashByte (0, 6, (int) kCategoryOffset) == 8; }));
    EXPECT_TRUE (pumpUntil ([&] { return box.getValue() == 8; }));
}

TEST_F (PresetManagerPage, AChangeToldOnAWorkerThreadIsShownFromTheMessageThread)
{
    writeBank ("Mine", 0);
    makePage();
    selectBank (Page::rightSide, firstFileRow);
    selectPreset (Page::rightSide, 2);
    auto& box = page->getCategoryBox (Page::rightSide);
    const auto bank = page->getPresetList (Page::rightSide).getBank();
    ASSERT_TRUE (pumpUntil ([&] { return box.getValue() == (int) bank->rawPresetData (2)[kCategoryOffset]; }));

    bank->rawPresetData (2)[kCategoryOffset] = 11;
    std::thread worker ([&] { page->presetChanged (bank.get(), 2); });
    worker.join();
    EXPECT_TRUE (pumpUntil ([&] { return box.getValue() == 11; }));
}

//==============================================================================
TEST_F (PresetManagerPage, ANewOrDuplicatedBankIsShownInViewInThePaneWhoseButtonWasPressedOnly)
{
    // Enough bank files that a bank list shows only some of its rows.
    for (int n = 1; n <= 10; ++n)
        writeBank ("Bank " + juce::String (n).paddedLeft ('0', 2), (std::uint8_t) n);
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Bank 02", true));
    selectPreset (Page::leftSide, 5);

    struct Case
    {
        Page::Side side;
        Page::BankButton button;
        const char* made; // empty: the pane's bank followed by " Copy"
    };
    const Case cases[] {
        { Page::rightSide, Page::newBankButton, "New Bank" },
        { Page::leftSide, Page::newBankButton, "New Bank1" },
        { Page::leftSide, Page::duplicateBankButton, "" },
        { Page::rightSide, Page::duplicateBankButton, "" },
    };
    for (const auto& c : cases)
    {
        const auto other = c.side == Page::leftSide ? Page::rightSide : Page::leftSide;
        auto& banks = page->getBankList (c.side);
        const juce::String expected = *c.made != 0 ? juce::String (c.made) : banks.getSelectedBank()->getName() + " Copy";
        SCOPED_TRACE (expected);
        const auto otherBank = page->getBankList (other).getSelectedBank();
        const auto otherPreset = page->getPresetList (other).getSelectedIndexPath();
        const auto banksBefore = banks.getBanks().size();

        clickOn (page->getBankButton (c.side, c.button));
        ASSERT_TRUE (pumpUntil ([&] { return banks.getBanks().size() == banksBefore + 1 && page->getProgressWindow() == nullptr; }));
        EXPECT_TRUE (home->bankFolder().getChildFile (expected + ".syx").existsAsFile());
        ASSERT_TRUE (pumpUntil ([&] { return page->getPresetHeader (c.side).getText() == expected; }))
            << page->getPresetHeader (c.side).getText();
        EXPECT_EQ (juce::String (banks.getSelectedBank()->getName()), expected);
        EXPECT_EQ (page->getPresetList (c.side).getBank(), banks.getSelectedBank());

        expectSelectedRowInView (banks);

        // The other pane keeps its bank and its preset.
        EXPECT_EQ (page->getBankList (other).getSelectedBank(), otherBank);
        EXPECT_EQ (page->getPresetList (other).getBank(), otherBank);
        EXPECT_EQ (page->getPresetHeader (other).getText(), juce::String (otherBank->getName()));
        EXPECT_EQ (page->getPresetList (other).getSelectedIndexPath(), otherPreset);
        EXPECT_TRUE (messageBoxes().empty());
    }
}

TEST_F (PresetManagerPage, DeletingOrReplacingABankAsksFirstNamingWhatIsLostAndCancelChangesNothing)
{
    const auto mine = writeBank ("Mine", 70);
    const auto other = writeBank ("Other", 90);
    makePage();
    showPageInWindow();
    connectAndReshow();
    auto& left = page->getBankList (Page::leftSide);
    auto& right = page->getBankList (Page::rightSide);
    const auto otherBefore = bank_testing::contentOf (other);

    struct Case
    {
        const char* what;
        std::function<void()> choose; // the banks of both panes
        Page::Side side;
        Page::BankButton button;
        const char* question;
        const char* confirm;
        std::function<bool()> untouched, done;
    };
    const Case cases[] {
        { "a flash bank replaced", [&] { left.selectBankNamed ("Mine", true); right.selectRow ({ 0, 1 }, true); },
          Page::leftSide, Page::copyBankButton,
          "Copy bank / Replace all 128 presets of 'Synth Bank B' on the instrument with those of 'Mine'?", "Replace",
          [&] { return flashByte (1, 0) != 70 && instrument->getReceived().empty(); },
          [&] { return flashByte (1, 0) == 70 && flashByte (1, 127) == (std::uint8_t) (70 + 127); } },
        { "a bank file replaced", [&] { left.selectBankNamed ("Other", true); right.selectBankNamed ("Mine", true); },
          Page::rightSide, Page::copyBankButton, "Copy bank / Replace all 128 presets of 'Other' with those of 'Mine'?", "Replace",
          [&] { return bank_testing::contentOf (other) == otherBefore; },
          [&] { return bank_testing::contentOf (other) == bank_testing::contentOf (mine); } },
        { "a bank file deleted", [&] { left.selectBankNamed ("Other", true); },
          Page::leftSide, Page::deleteBankButton,
          "Delete bank / Delete the bank 'Other'? Its file and all 128 presets in it will be gone for good.", "Delete",
          [&] { return other.existsAsFile() && left.getBanks().size() == 10; },
          [&] { return ! other.exists() && left.getBanks().size() == 9; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.choose();
        settle();
        instrument->clearReceived();

        // Cancelled: the question named the bank, and nothing changed.
        clickOn (page->getBankButton (c.side, c.button));
        ASSERT_EQ (awaitMessageBox(), c.question);
        ASSERT_TRUE (answerMessageBox ("Cancel"));
        EXPECT_TRUE (messageBoxes().empty());
        EXPECT_EQ (page->getProgressWindow(), nullptr);
        settle();
        EXPECT_TRUE (c.untouched());

        // Confirmed: done.
        clickOn (page->getBankButton (c.side, c.button));
        ASSERT_TRUE (answerMessageBox (c.confirm));
        EXPECT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && c.done(); }));
        EXPECT_TRUE (messageBoxes().empty());
    }
}

// Whatever a bank's name holds (an override, a paragraph separator and embeddings, letters
// written right to left, controls, marks or format characters alone), the delete question reads its own words
// in order with the quotes around the name, and the name's row draws something.
TEST_F (PresetManagerPage, TheDeleteQuestionReadsItsWordsInOrderAroundAnyNameAndEveryNamesRowDrawsSomething)
{
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String inQuestion; // what stands between the quotes, blanks left out
    };
    const Case cases[] {
        { "an override", repeated (0x202e) + "abc def", "fedcba" },
        { "a paragraph separator and embeddings", "a" + repeated (0x2029) + repeated (0x202b, 20) + "xyz", "axyz" },
        { "Hebrew", juce::String::fromUTF8 ("שלום עולם"), juce::String::fromUTF8 ("םלועםולש") },
        { "direction controls alone", repeated (0x202a, 5) + repeated (0x2067) + repeated (0x2069),
          "<U+202A><U+202A><U+202A><U+202A><U+202A><U+2067><U+2069>" },
        { "marks alone", repeated (0x301, 4), "<U+0301><U+0301><U+0301><U+0301>" },
        { "a shorthand format control alone", repeated (0x1bca0), "<U+1BCA0>" },
        { "an annotation anchor alone", repeated (0xfff9), "<U+FFF9>" },
    };
    for (const auto& c : cases)
        writeBank (c.name, 70);
    makePage();
    showPageInWindow();
    connectAndReshow();
    auto& left = page->getBankList (Page::leftSide);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (left.selectBankNamed (c.name.toStdString(), true));
        settle();
        auto& table = left.getTable();
        auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (table.getRow (table.getSelectedIndexPath()).get());
        ASSERT_NE (row, nullptr);
        EXPECT_NE (drawnText (row->getCell()), juce::String()) << "an empty row";

        clickOn (page->getBankButton (Page::leftSide, Page::deleteBankButton));
        ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes().empty(); }));
        // Blanks left out: the box may wrap anywhere, and each line is ordered on its own.
        const auto drawn = drawnText (*messageBoxes().front());
        const juce::String before = "Deletethebank'", after = "'?Itsfileandall128presetsinitwillbegoneforgood.";
        EXPECT_TRUE (drawn.contains (before) && drawn.contains (after)) << codePoints (drawn);
        const auto between = drawn.fromFirstOccurrenceOf (before, false, false).upToFirstOccurrenceOf (after, false, false);
        // The name as a whole between the quotes (a line break in it may order its halves
        // each on its own line).
        const auto sorted = [] (const juce::String& text) {
            std::vector<juce::juce_wchar> chars;
            for (auto c : text)
                chars.push_back (c);
            std::sort (chars.begin(), chars.end());
            return chars;
        };
        EXPECT_EQ (sorted (between), sorted (c.inQuestion)) << codePoints (drawn);
        ASSERT_TRUE (answerMessageBox ("Cancel"));
        EXPECT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
    }
}

// A character stands in one form wherever its name is shown: U+0085 (a Windows program's
// ellipsis) in the bank's row, in the delete question and as a whole name; a bank file
// whose name holds a byte that starts no character shows it as a preset's name does
// (0x92, the apostrophe).
TEST_F (PresetManagerPage, EachCharacterOfABanksNameIsShownInOneFormInItsRowAndInAQuestion)
{
    struct Case
    {
        const char* what;
        std::string fileName; // bytes
        juce::String shown;   // blanks left out
    };
    const Case cases[] {
        { "U+0085 inside", "ab\xC2\x85" "cd", juce::String::fromUTF8 ("ab\xE2\x80\xA6" "cd") },
        { "U+0085 alone", "\xC2\x85", juce::String::fromUTF8 ("\xE2\x80\xA6") },
        { "the byte 0x85", "Wait\x85", juce::String::fromUTF8 ("Wait\xE2\x80\xA6") },
        { "the byte 0x92", "Rock\x92n Roll", juce::String::fromUTF8 ("Rock\xE2\x80\x99nRoll") },
    };
    const auto folder = home->bankFolder().getFullPathName().toStdString();
    for (const auto& c : cases)
    {
        const auto image = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (70));
        std::ofstream out (folder + "/" + c.fileName + ".syx", std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
        ASSERT_TRUE (out.good());
    }
    makePage();
    showPageInWindow();
    auto& left = page->getBankList (Page::leftSide);

    // What each drawn glyph stands for (a glyph is numbered by the character it was given).
    const auto standsFor = [] (const juce::String& drawn) {
        juce::String out;
        for (auto c : drawn)
            out << juce::String::charToString (names_in_text::shownAs (c));
        return out;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (left.selectBankNamed (BankFolderListing::readableText (c.fileName).toStdString(), true));
        settle();
        auto& table = left.getTable();
        auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (table.getRow (table.getSelectedIndexPath()).get());
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (standsFor (drawnText (row->getCell())), c.shown) << "row: " << codePoints (drawnText (row->getCell()));

        clickOn (page->getBankButton (Page::leftSide, Page::deleteBankButton));
        ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes().empty(); }));
        const auto drawn = drawnText (*messageBoxes().front());
        const juce::String before = "Deletethebank'", after = "'?Itsfileandall128presetsinitwillbegoneforgood.";
        const auto between = drawn.fromFirstOccurrenceOf (before, false, false).upToFirstOccurrenceOf (after, false, false);
        EXPECT_EQ (standsFor (between), c.shown) << "question: " << codePoints (drawn);
        ASSERT_TRUE (answerMessageBox ("Cancel"));
        EXPECT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
    }
}

// A name too long for its place is cut where its reading stops, and the ellipsis stands
// there: at the left of a name written right to left, at the right of one written left to
// right; in a bank row and in a blender corner alike.
TEST (ShortenedNames, EndInAnEllipsisWhereTheirReadingStops)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window ({ 100, 100, 200, 300 });
    const juce::String ellipsis = repeated (0x2026);
    struct Case
    {
        const char* what;
        juce::String name;
        bool ellipsisAtLeft;
    };
    const Case cases[] {
        { "Hebrew", juce::String::repeatedString (juce::String::fromUTF8 ("שלום עולם "), 8).trimEnd(), true },
        { "Latin", juce::String::repeatedString ("hello world ", 8).trimEnd(), false },
        // Opened by a control whose direction the text after it does not share: the
        // ellipsis follows the letters, not the embedding or isolate they stand in.
        { "RLE, then Latin", repeated (0x202b) + juce::String::repeatedString ("The quick brown fox ", 6).trimEnd(), false },
        { "RLI, then Latin", repeated (0x2067) + juce::String::repeatedString ("The quick brown fox ", 6).trimEnd(), false },
        { "LRE, then Hebrew", repeated (0x202a) + juce::String::repeatedString (juce::String::fromUTF8 ("שלום עולם "), 8).trimEnd(), true },
        { "LRI, then Hebrew", repeated (0x2066) + juce::String::repeatedString (juce::String::fromUTF8 ("שלום עולם "), 8).trimEnd(), true },
        // An override lays Latin letters out right to left: their reading stops at the left.
        { "RLO, then Latin", repeated (0x202e) + juce::String::repeatedString ("hello world ", 8).trimEnd(), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto endsInEllipsis = [&c, &ellipsis] (const juce::String& drawn) {
            return drawn.length() < c.name.length() && (c.ellipsisAtLeft ? drawn.startsWith (ellipsis) : drawn.endsWith (ellipsis))
                && drawn.indexOf (ellipsis) == drawn.lastIndexOf (ellipsis);
        };

        PresetBankTableViewComponent list;
        window.addAndMakeVisible (list);
        list.setBounds (window.getLocalBounds());
        list.setBanks ({ std::make_shared<LocalPresetBank> (juce::File ("/nowhere").getChildFile (c.name + ".syx")) });
        auto& row = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, 0));
        const auto inRow = drawnText (row.getCell());
        EXPECT_TRUE (endsInEllipsis (inRow)) << "bank row: " << codePoints (inRow);

        SliderBackgroundLabel corner;
        corner.setBounds (0, 0, 140, 22);
        corner.setText (PresetBlenderDisplayComponent::fittedCornerName (c.name, corner.getLookAndFeel().getLabelFont (corner),
                                                                         corner.getBorderSize().subtractedFrom (corner.getLocalBounds())),
                        juce::dontSendNotification);
        const auto inCorner = drawnText (corner);
        EXPECT_TRUE (endsInEllipsis (inCorner)) << "blender corner: " << codePoints (inCorner);
    }
}

TEST_F (PresetManagerPage, ResettingAPresetAsksFirstNamingItsSoundAndCancelOrEscapeKeepsIt)
{
    const auto file = writeBank ("Mine", 20);
    makePage();
    showPageInWindow();
    connectAndReshow();
    const auto flashProgram = [&] { return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().program (0, 4); }); };
    const auto fileProgram = [&] { return LocalPresetBank::forFile (file)->rawPresetData (1); };
    const auto flashName = juce::String::fromUTF8 (programNameText (flashProgram().data() + kProgramNameOffset).c_str()).trim();
    ASSERT_TRUE (flashName.isNotEmpty());

    struct Case
    {
        const char* what;
        std::function<void()> choose;
        Page::Side side;
        juce::String question;
        std::function<part_t()> stored;
    };
    const Case cases[] {
        { "a flash preset", [&] { selectPreset (Page::leftSide, 4); }, Page::leftSide,
          "Reset preset / Reset '" + flashName + "' (A5) to the default program? Its sound is lost.", flashProgram },
        { "a bank file's preset", [&] { selectBank (Page::rightSide, firstFileRow); selectPreset (Page::rightSide, 1); },
          Page::rightSide, "Reset preset / Reset 'Marked 21' (program 2 of 'Mine') to the default program? Its sound is lost.",
          fileProgram },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.choose();
        settle();
        const auto before = c.stored();
        ASSERT_NE (before, Vesk12Synth::getDefaultProgram());
        auto& reset = page->getPresetButton (c.side, Page::resetPresetButton);

        // Kept, by the other button and by Escape: the question named the sound, and the
        // preset still holds it.
        for (const bool byEscape : { false, true })
        {
            instrument->clearReceived();
            clickOn (reset);
            ASSERT_EQ (awaitMessageBox(), c.question);
            if (byEscape)
                static_cast<juce::Component*> (messageBoxes().front())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                ASSERT_TRUE (answerMessageBox ("Cancel"));
            EXPECT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
            settle();
            EXPECT_EQ (c.stored(), before);
            EXPECT_TRUE (instrument->getReceived().empty()) << "nothing is written";
        }

        // Confirmed: the default program.
        clickOn (reset);
        ASSERT_TRUE (answerMessageBox ("Reset"));
        EXPECT_TRUE (pumpUntil ([&] { return c.stored() == Vesk12Synth::getDefaultProgram(); }));
        EXPECT_TRUE (messageBoxes().empty());
    }
}

// The Reset question names the preset as its row shows it: only the blanks that pad the
// name's field are left out, so a name of blanks alone is no name left out and one that
// starts with blanks keeps them.
TEST_F (PresetManagerPage, TheResetQuestionNamesAPresetOfBlanksAsItsRowShowsIt)
{
    struct Case
    {
        const char* what;
        const char* name; // the name field's bytes
        juce::String question;
    };
    const Case cases[] {
        { "blanks alone", "                ", "Reset preset / Reset '                ' (program 2 of 'Mine') to the default program? Its sound is lost." },
        { "blanks first", "   Pad", "Reset preset / Reset '   Pad' (program 2 of 'Mine') to the default program? Its sound is lost." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto programs = bank_testing::markedPrograms (20);
        std::fill_n (programs[1].begin() + kProgramNameOffset, kProgramNameSize, (std::uint8_t) ' ');
        std::copy_n (c.name, std::strlen (c.name), programs[1].begin() + kProgramNameOffset);
        ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Mine.syx"), programs));
        makePage();
        showPageInWindow();
        connectAndReshow();
        ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
        selectPreset (Page::rightSide, 1);
        settle();
        clickOn (page->getPresetButton (Page::rightSide, Page::resetPresetButton));
        EXPECT_EQ (awaitMessageBox(), c.question);
        ASSERT_TRUE (answerMessageBox ("Cancel"));
        EXPECT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, LoadingABankFilePresetWithoutTheLinkIsRefusedAtOnce)
{
    writeBank ("Mine", 40);
    makePage(); // never connected
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
    selectPreset (Page::leftSide, 3);
    const auto before = synth->getEditBuffer();

    clickOn (page->getPresetButton (Page::leftSide, Page::loadPresetButton));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't load preset / The instrument is not connected.");
    EXPECT_EQ (synth->getEditBuffer(), before);
}

TEST_F (PresetManagerPage, TheCategoryShowsTheSelectedPresetAsItsBankHoldsItOrNothing)
{
    constexpr std::uint8_t program = 3;
    constexpr std::uint8_t mineCategory = 0;
    constexpr std::uint8_t otherCategory = 9;
    constexpr std::uint8_t flashCategory = 4;
    auto writeWithCategory = [&] (const char* name, std::uint8_t seed, std::uint8_t category) {
        auto programs = bank_testing::markedPrograms (seed);
        programs[program][kCategoryOffset] = category;
        EXPECT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile (juce::String (name) + ".syx"), programs));
    };
    auto nameOf = [&] (std::uint8_t category) { return synth->getCategoryName (category); };

    struct Case
    {
        const char* what;
        std::function<void()> arrange; // the right pane shows a category
        std::function<void()> act;
        std::function<juce::String()> expected;
    };
    auto unplug = [&] {
        instrument->unplug();
        ASSERT_TRUE (pumpUntil ([&] { return ! synth->isConnected(); }));
        settle();
    };
    auto flashPreset = [&] {
        page->getBankList (Page::rightSide).selectRow ({ 0, 0 }, true);
        selectPreset (Page::rightSide, program);
    };
    const Case cases[] {
        { "a bank copied over it", [] {},
          [&] {
              clickOn (page->getBankButton (Page::leftSide, Page::copyBankButton));
              ASSERT_TRUE (answerMessageBox ("Replace"));
          },
          [&] { return nameOf (mineCategory); } },
        { "its bank deleted", [] {},
          [&] {
              clickOn (page->getBankButton (Page::rightSide, Page::deleteBankButton));
              ASSERT_TRUE (answerMessageBox ("Delete"));
          },
          [] { return juce::String(); } },
        { "its read failing", flashPreset,
          [&] {
              unplug();
              selectPreset (Page::rightSide, program + 1);
          },
          [] { return juce::String(); } },
        { "the instrument connected again", flashPreset,
          [&] {
              // Chosen while nothing could be read, then read from the instrument come back.
              unplug();
              instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().program (0, program + 1)[kCategoryOffset] = mineCategory; });
              selectPreset (Page::rightSide, program + 1);
              instrument->plugIn();
              connect();
          },
          [&] { return nameOf (mineCategory); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (! instrument->isPluggedIn())
            instrument->plugIn();
        instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().program (0, program)[kCategoryOffset] = flashCategory; });
        connect();
        writeWithCategory ("Mine", 10, mineCategory);
        writeWithCategory ("Other", 20, otherCategory);
        makePage();
        showPageInWindow();
        ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
        ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Other", true));
        selectPreset (Page::leftSide, program);
        selectPreset (Page::rightSide, program);
        auto& shown = page->getCategoryBox (Page::rightSide).getValueLabel();
        ASSERT_TRUE (pumpUntil ([&] { return shown.getText() == nameOf (otherCategory); }));
        waitUntilOpened();
        c.arrange();
        ASSERT_TRUE (pumpUntil ([&] { return shown.getText().isNotEmpty() && shown.getText() != nameOf (mineCategory); }))
            << shown.getText();

        c.act();
        EXPECT_TRUE (pumpUntil ([&] { return shown.getText() == c.expected(); })) << "shows " << shown.getText();
        settle();
        EXPECT_EQ (shown.getText(), c.expected());
        dismissMessageBoxes();
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, APresetCopyRefusedByABankNoLongerShownIsToldOnce)
{
    const auto file = writeBank ("sub/Mine", 20);
    makePage();
    showPageInWindow();
    connectAndReshow();
    selectPreset (Page::leftSide, 4); // Synth Bank A
    auto& rightBanks = page->getBankList (Page::rightSide);
    ASSERT_TRUE (rightBanks.selectBankNamed ("Mine", true));
    selectPreset (Page::rightSide, 2);
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 2) == "Marked 22"; }));
    waitUntilOpened(); // the page's own read of the file must not meet the blocked folder
    ASSERT_TRUE (bank_testing::blockFolder (file.getParentDirectory(), home->bankFolder().getChildFile ("aside")));

    // The flash program is on its way when the destination's pane moves to another bank.
    instrument->setHoldReplies (true);
    clickOn (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; }));
    auto& table = rightBanks.getTable();
    const auto flashRow = table.getRow (0, firstFileRow - 1);
    ASSERT_NE (flashRow, nullptr);
    ASSERT_TRUE (table.getLocalBounds().contains (table.getLocalArea (flashRow.get(), flashRow->getLocalBounds())));
    clickOn (*flashRow);
    ASSERT_TRUE (pumpUntil ([&] { return page->getPresetList (Page::rightSide).getBank() == synth->getFlashPresetBank (7); }));

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    EXPECT_EQ (dismissedMessageBox(), "Couldn't change preset / The bank 'Mine' could not be changed: its file is gone (another "
                                      "program deleted or moved it); nothing was changed.");
    settle();
    testing_support::pumpFor (20);
    EXPECT_TRUE (messageBoxes().empty()) << "told once";
}

TEST_F (PresetManagerPage, BothPanesAndTheBlenderListBankFilesByNameAfterTheFlashBanks)
{
    for (auto name : { "New Bank5", "New Bank22", "New Bank1", "new bank3", "New Bank", "New Bank10" })
        writeBank (name, 0);
    const std::vector<std::string> expected { "Synth Bank A", "Synth Bank B", "Synth Bank C", "Synth Bank D", "Synth Bank E",
                                              "Synth Bank F", "Synth Bank G", "Synth Bank H", "New Bank",     "New Bank1",
                                              "new bank3",    "New Bank5",    "New Bank10",   "New Bank22" };
    auto shown = [] (PresetBankTableViewComponent& list) {
        std::vector<std::string> names;
        for (std::uint64_t row = 0; row < list.getBanks().size(); ++row)
            if (auto* r = dynamic_cast<PresetBankTableViewComponent::Row*> (list.getTable().getRow ({ 0, row }).get()))
                names.push_back (r->getCell().getText().toStdString());
            else
                names.push_back (list.getBanks()[row]->getName()); // a row scrolled out of sight
        return names;
    };

    makePage();
    EXPECT_EQ (shown (page->getBankList (Page::leftSide)), expected);
    EXPECT_EQ (shown (page->getBankList (Page::rightSide)), expected);

    PresetBlenderComponent blender;
    blender.setSize (pageWidth, pageHeight);
    EXPECT_EQ (shown (blender.getBankList()), expected);
}

TEST_F (PresetManagerPage, APresetNamedWithACharacterCutOffIsShownAndRenamedAsText)
{
    // A bank file someone sent: program 4's name ends inside a character.
    auto programs = bank_testing::markedPrograms (0);
    const std::uint8_t sent[] { 'P', 'a', 'd', ' ', 'C', 'a', 'f', 0xE8 };
    std::fill_n (programs[4].begin() + kProgramNameOffset, kProgramNameSize, (std::uint8_t) 0);
    std::copy (std::begin (sent), std::end (sent), programs[4].begin() + kProgramNameOffset);
    const auto file = home->bankFolder().getChildFile ("Sent.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
    const auto before = bank_testing::contentOf (file);

    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Sent", true));
    auto& name = presetRow (Page::leftSide, 4).getNameLabel();
    ASSERT_TRUE (pumpUntil ([&] { return name.getText().isNotEmpty(); }));
    const auto shown = name.getText().toStdString();
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (shown.data(), (int) shown.size()));
    EXPECT_EQ (name.getText(), "Pad Caf");
    EXPECT_EQ (bank_testing::contentOf (file), before) << "reading changes no byte of the file";

    auto& list = page->getPresetList (Page::leftSide);
    list.rowLongPressed (&list.getTable(), { 0, 4 }, name.getBounds().getCentre());
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Pad Caf");
    ASSERT_TRUE (typeAndReturn (name, juce::String::fromUTF8 ("Pad Caf\xc3\xa9")));

    const auto renamed = LocalPresetBank::forFile (file)->rawPresetData (4);
    const std::string stored (renamed.begin() + kProgramNameOffset, renamed.begin() + kProgramNameOffset + 9);
    EXPECT_EQ (stored, "Pad Caf\xc3\xa9");
    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == juce::String::fromUTF8 ("Pad Caf\xc3\xa9"); }));
    EXPECT_TRUE (messageBoxes().empty());
}

// An editor opened on a name and closed without typing changes nothing, whatever the name
// holds: JUCE's editor hands a carriage return back as nothing, which is no change of the
// user's. By Return and by a click elsewhere, for a preset name and a bank file name.
TEST_F (PresetManagerPage, ANameEditorClosedWithoutTypingLeavesTheFileAsItIsWhateverTheNameHolds)
{
    auto programs = bank_testing::markedPrograms (0);
    const std::uint8_t crlf[] { 'c', 'r', 0x0d, 0x0a, 'l', 'f' };
    std::fill_n (programs[4].begin() + kProgramNameOffset, kProgramNameSize, (std::uint8_t) 0);
    std::copy (std::begin (crlf), std::end (crlf), programs[4].begin() + kProgramNameOffset);
    const auto presetFile = home->bankFolder().getChildFile ("Crlf.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (presetFile, programs));
    const auto bankFile = home->bankFolder().getChildFile ("cr\r\nbank.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (bankFile, bank_testing::markedPrograms (50)));
    const auto presetBytes = bank_testing::contentOf (presetFile);
    const auto bankBytes = bank_testing::contentOf (bankFile);
    const auto filesBefore = home->bankFolder().findChildFiles (juce::File::findFiles, false).size();
    makePage();
    showPageInWindow();

    for (const bool byClick : { false, true })
    {
        SCOPED_TRACE (byClick ? "a click elsewhere" : "Return");
        const auto close = [&] (juce::Label& label, juce::Component& elsewhere) {
            auto* editor = label.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
            if (byClick)
                clickOn (elsewhere);
            else
                editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_TRUE (pumpUntil ([&label] { return ! label.isBeingEdited(); }));
            settle();
        };

        // The preset named "cr", CR, LF, "lf".
        auto& list = page->getPresetList (Page::leftSide);
        ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Crlf", true));
        auto& name = presetRow (Page::leftSide, 4).getNameLabel();
        ASSERT_TRUE (pumpUntil ([&] { return name.getText().startsWith ("cr"); }));
        const auto shownBefore = name.getText();
        list.rowLongPressed (&list.getTable(), { 0, 4 }, name.getBounds().getCentre());
        close (name, presetRow (Page::leftSide, 1));
        EXPECT_EQ (bank_testing::contentOf (presetFile), presetBytes) << "the preset's bank file is not rewritten";
        EXPECT_EQ (presetRow (Page::leftSide, 4).getNameLabel().getText(), shownBefore);

        // The bank file named "cr", CR, LF, "bank".
        auto& banks = page->getBankList (Page::rightSide);
        ASSERT_TRUE (banks.selectBankNamed ("cr\r\nbank", true));
        const auto path = banks.getSelectedIndexPath();
        auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (banks.getTable().getRow (path).get());
        ASSERT_NE (row, nullptr);
        banks.rowLongPressed (&banks.getTable(), path, row->getLocalBounds().getCentre());
        close (row->getCell(), page->getPresetHeader (Page::rightSide));
        EXPECT_TRUE (bankFile.existsAsFile()) << "not renamed";
        EXPECT_EQ (bank_testing::contentOf (bankFile), bankBytes);
        EXPECT_EQ (home->bankFolder().findChildFiles (juce::File::findFiles, false).size(), filesBefore);
        EXPECT_EQ (banks.getSelectedBank()->getName(), "cr\r\nbank");
        EXPECT_TRUE (messageBoxes().empty());
    }
}

// An edited name stores what its editor showed with the user's edit, whatever form the name
// was read from: a name a Windows program wrote in one byte per character keeps every letter
// the user did not delete, its 0x92 stays the apostrophe that was shown, and the blanks that
// pad a name leave room for a letter typed at its end.
TEST_F (PresetManagerPage, AnEditedPresetNameStoresWhatItsEditorShowedWithTheUsersEdit)
{
    const auto key = [] (int code) { return juce::KeyPress (code); };
    const auto typed = [] (juce::juce_wchar c) { return juce::KeyPress (0, juce::ModifierKeys(), c); };
    struct Case
    {
        const char* what;
        std::string field; // the name field's bytes, padded with blanks
        std::initializer_list<juce::KeyPress> keys;
        juce::String left; // what the user left on screen
    };
    const Case cases[] {
        { "Latin-1, one letter deleted", "\xc9t\xe9 \xe0 Cr\xe8me br\xfbl", { key (juce::KeyPress::endKey), key (juce::KeyPress::backspaceKey) },
          juce::String::fromUTF8 ("\xc3\x89t\xc3\xa9 \xc3\xa0 Cr\xc3\xa8me br\xc3\xbb") },
        { "a Windows apostrophe, a letter typed", "Don\x92t stop", { key (juce::KeyPress::endKey), typed ('X') },
          juce::String::fromUTF8 ("Don\xe2\x80\x99t stopX") },
        { "padded with blanks, a letter typed", "Plain name", { key (juce::KeyPress::endKey), typed ('X') }, "Plain nameX" },
    };
    auto programs = bank_testing::markedPrograms (0);
    for (std::size_t n = 0; n < std::size (cases); ++n)
    {
        std::fill_n (programs[n].begin() + kProgramNameOffset, kProgramNameSize, (std::uint8_t) ' ');
        std::copy (cases[n].field.begin(), cases[n].field.end(), programs[n].begin() + kProgramNameOffset);
    }
    const auto file = home->bankFolder().getChildFile ("Names.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Names", true));
    auto& list = page->getPresetList (Page::leftSide);

    const auto onScreen = [] (const juce::String& text) { return names_in_text::asShown (text.trimEnd()); };
    for (std::size_t n = 0; n < std::size (cases); ++n)
    {
        const auto& c = cases[n];
        SCOPED_TRACE (c.what);
        auto& name = presetRow (Page::leftSide, n).getNameLabel();
        ASSERT_TRUE (pumpUntil ([&] { return name.getText().isNotEmpty(); }));
        list.rowLongPressed (&list.getTable(), { 0, n }, name.getBounds().getCentre());
        ASSERT_TRUE (pressInEditor (name, c.keys));
        ASSERT_TRUE (pressInEditor (name, { key (juce::KeyPress::returnKey) }));
        ASSERT_TRUE (pumpUntil ([&name] { return ! name.isBeingEdited(); }));

        // Read back from the file by a bank of its own, as a fresh start reads it.
        ASSERT_TRUE (pumpUntil ([&] { return Continuation::workerCount() == 0; }));
        auto fresh = std::make_shared<LocalPresetBank> (file);
        auto stored = fresh->getPresetName ((std::uint8_t) n);
        ASSERT_TRUE (bank_testing::settles (stored));
        const auto readBack = juce::String::fromUTF8 (stored.get().c_str());
        EXPECT_EQ (onScreen (readBack), c.left) << codePoints (readBack);
        for (auto ch : readBack)
            EXPECT_FALSE (ch >= 0x80 && ch <= 0x9f) << "a control character stored: " << codePoints (readBack);
        EXPECT_TRUE (pumpUntil ([&] { return onScreen (shownName (Page::leftSide, n)) == c.left; })) << codePoints (shownName (Page::leftSide, n));
    }
    EXPECT_TRUE (messageBoxes().empty());
}

// A bank file whose name is not UTF-8 is watched by its own file: another program's change
// of it reaches its rows, whether or not a file whose name reads alike stands beside it.
TEST_F (PresetManagerPage, ABankWhoseNameIsNotUtf8HasItsRowsFollowItsOwnFileAloneAndBesideATwin)
{
    for (const bool twin : { false, true })
    {
        SCOPED_TRACE (twin ? "beside a UTF-8 twin" : "alone");
        home.reset();
        home.emplace();
        const auto latin1 = writeRawBank ("caf\xE9.syx", bank_testing::markedPrograms (10));
        if (twin)
            writeRawBank ("caf\xC3\xA9.syx", bank_testing::markedPrograms (30));
        makePage();
        showPageInWindow();
        // Listed by name, then by the bytes of the name: the UTF-8 twin comes first.
        selectBank (Page::leftSide, firstFileRow + (twin ? 1 : 0));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 13"; })) << shownName (Page::leftSide, 3);
        waitUntilOpened();

        LinkTimings::setLibraryPollIntervalMs (20);
        page->setVisible (false);
        page->setVisible (true);
        writeRawBank ("caf\xE9.syx", bank_testing::markedPrograms (100));
        std::filesystem::last_write_time (latin1, std::filesystem::last_write_time (latin1) + std::chrono::seconds (5));
        EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 103"; })) << shownName (Page::leftSide, 3);
        LinkTimings::setLibraryPollIntervalMs (0);
        dismissMessageBoxes(); // the notice that another program changed the file
        page.reset();
        window.reset();
    }
}

// The Reset question of a bank whose name is not UTF-8 reads its own file, and names the
// program that file holds now.
TEST_F (PresetManagerPage, TheResetQuestionOfABankWhoseNameIsNotUtf8NamesWhatItsOwnFileHolds)
{
    const auto latin1 = writeRawBank ("caf\xE9.syx", bank_testing::markedPrograms (10));
    makePage();
    showPageInWindow();
    connectAndReshow();
    selectBank (Page::rightSide, firstFileRow);
    selectPreset (Page::rightSide, 1);
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 1) == "Marked 11"; }));
    waitUntilOpened();
    writeRawBank ("caf\xE9.syx", bank_testing::markedPrograms (100));

    clickOn (page->getPresetButton (Page::rightSide, Page::resetPresetButton));
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE (pumpUntil ([&] {
        for (auto* box : messageBoxes())
            if (box->getName() == "Reset preset")
                question = box;
        return question != nullptr;
    }));
    EXPECT_EQ (widget_testing::titleAndMessage (*question),
               juce::String::fromUTF8 ("Reset preset / Reset 'Marked 101' (program 2 of 'caf\xc3\xa9') to the default program? Its sound is lost."));
}

// Two bank files whose names read alike are told apart in their rows and in the questions
// that name them; the one named as it reads shows its name as it is.
TEST_F (PresetManagerPage, BankFilesWhoseNamesReadAlikeAreToldApartInTheirRowsAndQuestions)
{
    writeRawBank ("caf\xC3\xA9.syx", bank_testing::markedPrograms (30));
    writeRawBank ("caf\xE9.syx", bank_testing::markedPrograms (10));
    makePage();
    showPageInWindow();
    connectAndReshow();
    const auto cafe = juce::String::fromUTF8 ("caf\xc3\xa9");
    const auto latin1 = cafe + " (Latin-1 file name)";

    for (auto side : { Page::leftSide, Page::rightSide })
    {
        auto& table = page->getBankList (side).getTable();
        const auto rowText = [&] (std::uint64_t row) {
            auto* shown = dynamic_cast<PresetBankTableViewComponent::Row*> (table.getRow (0, row).get());
            return shown != nullptr ? shown->getCell().getText() : juce::String();
        };
        EXPECT_EQ (rowText (firstFileRow), cafe);
        EXPECT_EQ (rowText (firstFileRow + 1), latin1);
    }

    // The Latin-1 one on the left, the other on the right: each question says which is which.
    selectBank (Page::leftSide, firstFileRow + 1);
    selectBank (Page::rightSide, firstFileRow);
    settle();
    EXPECT_EQ (page->getPresetHeader (Page::leftSide).getText(), latin1);
    clickOn (page->getBankButton (Page::leftSide, Page::deleteBankButton));
    EXPECT_EQ (awaitMessageBox(), "Delete bank / Delete the bank '" + latin1 + "'? Its file and all 128 presets in it will be gone for good.");
    ASSERT_TRUE (answerMessageBox ("Cancel"));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
    clickOn (page->getBankButton (Page::rightSide, Page::deleteBankButton));
    EXPECT_EQ (awaitMessageBox(), "Delete bank / Delete the bank '" + cafe + "'? Its file and all 128 presets in it will be gone for good.");
    ASSERT_TRUE (answerMessageBox ("Cancel"));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
    clickOn (page->getBankButton (Page::leftSide, Page::copyBankButton));
    const auto copyQuestion = awaitMessageBox();
    EXPECT_TRUE (copyQuestion.contains ("'" + latin1 + "'") && copyQuestion.contains ("'" + cafe + "'")) << copyQuestion;
    ASSERT_TRUE (answerMessageBox ("Cancel"));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().empty(); }));
}

TEST_F (PresetManagerPage, DuplicatesRenamesAndDeletesBankFiles)
{
    const auto file = writeBank ("Mine", 30);
    makePage();

    selectBank (Page::leftSide, firstFileRow);
    selectBank (Page::rightSide, firstFileRow);
    click (page->getBankButton (Page::leftSide, Page::duplicateBankButton));
    const auto copy = home->bankFolder().getChildFile ("Mine Copy.syx");
    ASSERT_TRUE (pumpUntil ([&] { return copy.existsAsFile() && page->getProgressWindow() == nullptr
                                         && page->getBankList (Page::leftSide).getBanks().size() == 10; }));
    EXPECT_EQ (bank_testing::contentOf (copy), bank_testing::contentOf (file));
    EXPECT_TRUE (messageBoxes().empty());
    for (auto side : { Page::leftSide, Page::rightSide })
        EXPECT_EQ (page->getPresetList (side).getBank(), page->getBankList (side).getSelectedBank());

    // Renamed in place: the file moves and both headers follow.
    auto& leftBanks = page->getBankList (Page::leftSide);
    ASSERT_TRUE (leftBanks.selectBankNamed ("Mine", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    page->bankNameEdited (&leftBanks, leftBanks.getSelectedIndexPath(), leftBanks.getSelectedBank(), "Keepers");
    EXPECT_TRUE (home->bankFolder().getChildFile ("Keepers.syx").existsAsFile());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (page->getPresetHeader (Page::rightSide).getText(), "Keepers");

    // Deleted: gone from the folder and from both panes, whose preset lists move on.
    const auto deleted = leftBanks.getSelectedBank();
    click (page->getBankButton (Page::leftSide, Page::deleteBankButton));
    ASSERT_TRUE (answerMessageBox ("Delete"));
    EXPECT_FALSE (home->bankFolder().getChildFile ("Keepers.syx").exists());
    EXPECT_EQ (leftBanks.getBanks().size(), 9u);
    for (auto side : { Page::leftSide, Page::rightSide })
    {
        EXPECT_NE (page->getPresetList (side).getBank(), deleted);
        EXPECT_NE (page->getPresetHeader (side).getText(), "Keepers");
        for (const auto& listed : page->getBankList (side).getBanks())
            EXPECT_NE (listed, deleted);
    }
}

// A bank renamed in place takes its place among the others by its new name, still selected.
TEST_F (PresetManagerPage, ARenamedBankIsListedInOrderOfItsNewNameAndStaysSelected)
{
    writeBank ("Alpha", 10);
    writeBank ("Beta", 20);
    makePage();
    auto& leftBanks = page->getBankList (Page::leftSide);
    ASSERT_TRUE (leftBanks.selectBankNamed ("Alpha", true));
    const auto renamed = leftBanks.getSelectedBank();
    page->bankNameEdited (&leftBanks, leftBanks.getSelectedIndexPath(), renamed, "Zulu");
    for (auto side : { Page::leftSide, Page::rightSide })
    {
        EXPECT_TRUE (pumpUntil ([&] {
            const auto& banks = page->getBankList (side).getBanks();
            return banks.size() == 10 && banks[firstFileRow]->getName() == "Beta" && banks[firstFileRow + 1] == renamed;
        })) << "side " << (int) side;
    }
    EXPECT_EQ (leftBanks.getSelectedBank(), renamed);
    EXPECT_EQ (page->getPresetList (Page::leftSide).getBank(), renamed);
    EXPECT_EQ (page->getPresetHeader (Page::leftSide).getText(), "Zulu");
}

// Another program moves, deletes, makes and rewrites bank files while the page is hidden:
// shown again, the page lists the folder as it is, both panes on banks that exist, and a
// shown bank's rows as its file holds them.
TEST_F (PresetManagerPage, ShownAgainItListsTheFolderAsItIsAndTheShownBanksAsTheirFilesHoldThem)
{
    const auto plain = writeBank ("Zed Plain", 10);
    const auto other = writeBank ("Other", 20);
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Zed Plain", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Other", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 13" && shownName (Page::rightSide, 3) == "Marked 23"; }));
    waitUntilOpened();

    const auto listed = [&] (Page::Side side) {
        juce::StringArray names;
        const auto& banks = page->getBankList (side).getBanks();
        for (std::size_t n = firstFileRow; n < banks.size(); ++n)
            names.add (juce::String::fromUTF8 (banks[n]->getName().c_str()));
        return names.joinIntoString (", ");
    };

    // Moved, deleted and made while the page is hidden.
    page->setVisible (false);
    ASSERT_TRUE (plain.moveFileTo (plain.getSiblingFile ("Moved.syx")));
    ASSERT_TRUE (other.deleteFile());
    writeBank ("Brand New", 30);
    page->setVisible (true);
    juce::StringArray told;
    for (auto* box : messageBoxes())
        told.add (widget_testing::titleAndMessage (*box));
    told.sort (false);
    EXPECT_EQ (told.joinIntoString (" | "), "Bank file changed / The bank file 'Other' is gone: another program renamed, moved or deleted it. "
                                            "The right pane now shows 'Brand New'. | Bank file changed / The bank file 'Zed Plain' is gone: "
                                            "another program renamed, moved or deleted it. The left pane now shows 'Moved'.");
    dismissMessageBoxes();
    for (auto side : { Page::leftSide, Page::rightSide })
    {
        EXPECT_EQ (listed (side), "Brand New, Moved");
        const auto bank = page->getPresetList (side).getBank();
        EXPECT_EQ (bank, page->getBankList (side).getSelectedBank());
        ASSERT_NE (bank, nullptr);
        EXPECT_EQ (page->getPresetHeader (side).getText(), juce::String::fromUTF8 (bank->getName().c_str()));
    }

    // Rewritten while the page is hidden: its rows show what the file holds.
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Moved", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 13"; }));
    waitUntilOpened();
    page->setVisible (false);
    ASSERT_TRUE (bank_testing::writeBankFile (plain.getSiblingFile ("Moved.syx"), bank_testing::markedPrograms (100)));
    page->setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 103"; })) << shownName (Page::leftSide, 3);
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'Moved' was changed by another program since it was opened; "
                                      "the bank shows the file's presets as they stand.");
}

// While the page is on the screen it looks at the folder now and then: a bank another
// program deletes leaves both lists without being asked.
TEST_F (PresetManagerPage, ABankDeletedByAnotherProgramWhileThePageIsShownLeavesTheLists)
{
    const auto gone = writeBank ("Gone", 10);
    writeBank ("Kept", 20);
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Gone", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 13"; }));
    waitUntilOpened();

    LinkTimings::setLibraryPollIntervalMs (20);
    page->setVisible (false);
    page->setVisible (true); // the poll starts with the page shown
    ASSERT_TRUE (gone.deleteFile());
    EXPECT_TRUE (pumpUntil ([&] {
        for (auto side : { Page::leftSide, Page::rightSide })
            for (const auto& bank : page->getBankList (side).getBanks())
                if (bank->getName() == "Gone")
                    return false;
        return page->getPresetHeader (Page::leftSide).getText() != "Gone";
    }));
    LinkTimings::setLibraryPollIntervalMs (0);
    EXPECT_EQ (page->getPresetList (Page::leftSide).getBank(), page->getBankList (Page::leftSide).getSelectedBank());
}

// Another program saves a shown bank file again and again (a sync tool, another editor): the
// rows follow every save, and the user is told in one box, not in one box per save.
TEST_F (PresetManagerPage, ABankFileSavedAgainAndAgainIsToldInOneBox)
{
    const auto file = writeBank ("Mine", 10);
    ASSERT_NO_FATAL_FAILURE (showPolling ("Mine", "Marked 13"));

    const juce::String told = "Bank file changed / The bank file 'Mine' was changed by another program since it was opened; "
                              "the bank shows the file's presets as they stand.";
    auto time = file.getLastModificationTime();
    for (const int seed : { 100, 110, 120 })
    {
        ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms ((std::uint8_t) seed)));
        time = time + juce::RelativeTime::seconds (2); // seen whatever times the file system keeps
        ASSERT_TRUE (file.setLastModificationTime (time));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked " + juce::String (seed + 3); }));
        ASSERT_TRUE (pumpUntil ([&] { return ! messageBoxes().empty(); }));
    }
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (dismissedMessageBox(), told);

    // Once it is closed, the next save is told again.
    ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (50)));
    ASSERT_TRUE (file.setLastModificationTime (time + juce::RelativeTime::seconds (2)));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 53"; }));
    EXPECT_EQ (dismissedMessageBox(), told);
}

// Another program saves a shown file again within the second of the page's last look, the
// same size, and puts the file's time back as it was: the rows still show what it holds.
TEST_F (PresetManagerPage, ASaveOfTheSameSizeWithinTheSameSecondIsSeen)
{
    const auto file = writeBank ("Mine", 10);
    ASSERT_NO_FATAL_FAILURE (showPolling ("Mine", "Marked 13"));

    // Written into the same file (no new one moved over it), its time set back to the nanosecond.
    namespace fs = std::filesystem;
    const fs::path path (file.getFullPathName().toStdString());
    const auto time = fs::last_write_time (path);
    const auto image = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (100));
    {
        std::fstream out (path, std::ios::in | std::ios::out | std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
        ASSERT_TRUE (out.good());
    }
    fs::last_write_time (path, time);
    ASSERT_EQ (fs::last_write_time (path), time);
    ASSERT_EQ (bank_testing::contentOf (file), image);

    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 103"; })) << shownName (Page::leftSide, 3);
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'Mine' was changed by another program since it was opened; "
                                      "the bank shows the file's presets as they stand.");
}

#if JUCE_LINUX
/** Tells whether one file of a folder was opened, by anybody in this process: the system
    tells each opening before it returns (a look at a file's times and size opens none),
    whichever file bears the name after saves that replace it. */
class FileOpenings
{
public:
    explicit FileOpenings (const juce::File& file) : name (file.getFileName().toStdString())
    {
        EXPECT_GE (watch, 0);
        EXPECT_GE (inotify_add_watch (watch, file.getParentDirectory().getFullPathName().toRawUTF8(), IN_OPEN), 0);
    }
    ~FileOpenings()
    {
        if (watch >= 0)
            ::close (watch);
    }

    /** Whether the file was opened since the last call (the system tells openings that
        follow each other unread as one, so not how often). */
    bool opened()
    {
        bool any = false;
        alignas (inotify_event) char events[4096];
        for (ssize_t got; (got = ::read (watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (events + at);
                if (event->len > 0 && name == event->name)
                    any = true;
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        return any;
    }

private:
    const std::string name;
    const int watch = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    JUCE_DECLARE_NON_COPYABLE (FileOpenings)
};

// A look reads a shown file's bytes only while it changed too lately for its times to tell
// the next save from this one: a file untouched for longer is looked at by its times alone
// (a poll every second reads nothing), and one just saved is read and compared at the next look.
TEST_F (PresetManagerPage, ALookReadsAShownFileOnlyWhileItChangedTooLatelyForItsTimesToTellTheNextSave)
{
    const auto file = writeBank ("Mine", 10);
    const auto written = std::chrono::steady_clock::now();
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 13"; }));
    waitUntilOpened();

    // Untouched for longer than a save's times can be mistaken for the next one's (3 s).
    ASSERT_TRUE (pumpUntil ([&] { return std::chrono::steady_clock::now() - written > std::chrono::milliseconds (3500); }));
    BankLibraryWatch::windowActivated(); // a look, as when the main window comes to the front; bytes kept before are dropped
    FileOpenings openings (file);
    BankLibraryWatch::windowActivated();
    BankLibraryWatch::windowActivated();
    EXPECT_FALSE (openings.opened()) << "a file untouched for long was read";

    // Saved again, the same bytes, its time set ahead so that it stays lately changed however
    // slowly this runs: the look that finds the save keeps its bytes, the next compares them.
    ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (10)));
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1)));
    BankLibraryWatch::windowActivated();
    waitUntilOpened(); // the bank's own read of the file found changed
    openings.opened();
    BankLibraryWatch::windowActivated();
    EXPECT_TRUE (openings.opened()) << "a file changed lately was not read to compare its bytes";
    EXPECT_TRUE (messageBoxes().empty()) << "the same bytes are no change";
}
#endif

// Another program renames, moves or deletes the bank a pane shows: the pane moves on to
// another bank and says why, once for both panes.
TEST_F (PresetManagerPage, APaneWhoseBankAnotherProgramTookAwaySaysSoWhenItMovesOn)
{
    testing_support::TempFolder elsewhere;
    struct Case
    {
        const char* what;
        bool bothPanes;
        std::function<bool (const juce::File&)> takeAway;
        juce::String told;
    };
    const juce::String gone = "Bank file changed / The bank file 'Mine' is gone: another program renamed, moved or deleted it. ";
    const Case cases[] = {
        { "renamed", false, [] (const juce::File& f) { return f.moveFileTo (f.getSiblingFile ("Zeta.syx")); },
          gone + "The left pane now shows 'Other'." },
        { "moved away", false, [&] (const juce::File& f) { return f.moveFileTo (elsewhere.get().getChildFile ("Mine.syx")); },
          gone + "The left pane now shows 'Other'." },
        { "deleted", true, [] (const juce::File& f) { return f.deleteFile(); }, gone + "Both panes now show 'Other'." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.reset();
        home.emplace();
        writeBank ("Lead", 30);
        const auto mine = writeBank ("Mine", 10);
        writeBank ("Other", 20);
        ASSERT_NO_FATAL_FAILURE (showSideBySide ("Mine", 3, "Marked 13", c.bothPanes ? "Mine" : "Other", 3, c.bothPanes ? "Marked 13" : "Marked 23"));
        startPolling();

        ASSERT_TRUE (c.takeAway (mine));
        EXPECT_EQ (dismissedMessageBox(), c.told);
        for (auto side : { Page::leftSide, Page::rightSide })
        {
            EXPECT_EQ (page->getPresetHeader (side).getText(), "Other");
            EXPECT_EQ (page->getPresetList (side).getBank(), page->getBankList (side).getSelectedBank());
        }
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_TRUE (messageBoxes().empty()) << "told once";
        poll.reset();
        page.reset();
        window.reset();
    }
}

// Another program overwrites a shown bank file with bytes that are no bank: the user is told
// why the rows are empty when the page finds it, once, and the file is left as it is.
TEST_F (PresetManagerPage, AShownBankFileOverwrittenWithWhatIsNoBankIsToldOnceWithTheReason)
{
    const auto file = writeBank ("Mine", 10);
    ASSERT_NO_FATAL_FAILURE (showSideBySide ("Mine", 3, "Marked 13", "Mine", 4, "Marked 14"));
    startPolling();

    juce::MemoryBlock noise (1000, false);
    juce::Random random (110);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    ASSERT_TRUE (file.replaceWithData (noise.getData(), noise.getSize()));
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank 'Mine' could not be read: its file is 1000 bytes long instead of 37248. "
                                      "Another program changed the file; it is left as it is, and the bank shows no presets until its "
                                      "file holds a bank again.");
    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3).isEmpty() && shownName (Page::rightSide, 4).isEmpty(); }));

    // Polled on (a bank made meanwhile is listed), shown again: nothing more is told.
    writeBank ("Later", 40);
    ASSERT_TRUE (pumpUntil ([&] { return page->getBankList (Page::leftSide).getBanks().size() == firstFileRow + 2; }));
    page->setVisible (false);
    page->setVisible (true);
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_TRUE (messageBoxes().empty()) << "told once";
    EXPECT_TRUE (bank_testing::contentOf (file) == noise) << "the file is left as it is";
}

// A name another bank file has gets a number, and the user hears which; a name of its own,
// or the bank's own in other letters, is taken without a word.
TEST_F (PresetManagerPage, ARenameGivenANumberSaysSo)
{
    const juce::String cafeUpper = juce::CharPointer_UTF8 ("CAF\xc3\x89");
    const juce::String cafeLower = juce::CharPointer_UTF8 ("caf\xc3\xa9");
    writeBank (cafeLower, 10);
    writeBank ("Plain", 20);
    makePage();
    auto& banks = page->getBankList (Page::leftSide);
    struct Case
    {
        juce::String renamed, typed, told;
    };
    const Case cases[] {
        { "Plain", cafeUpper, "Bank renamed / Another bank file is already called '" + cafeUpper + "', so this bank is called '" + cafeUpper + "1'." },
        { cafeUpper + "1", "Fresh", {} },
        { "Fresh", "FRESH", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (banks.selectBankNamed (c.renamed.toStdString(), true));
        page->bankNameEdited (&banks, banks.getSelectedIndexPath(), banks.getSelectedBank(), c.typed.toStdString());
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        if (c.told.isNotEmpty())
        {
            EXPECT_EQ (dismissedMessageBox(), c.told);
        }
        EXPECT_TRUE (messageBoxes().empty());
    }
}

/** Whether, among the open boxes, one says exactly this; any other must be the notice that
    the pane's bank file is gone. */
bool toldAmongNotices (const std::function<std::vector<juce::AlertWindow*>()>& boxes, const juce::String& told)
{
    if (! pumpUntil ([&] {
            for (auto* box : boxes())
                if (widget_testing::titleAndMessage (*box) == told)
                    return true;
            return false;
        }))
        return false;
    for (auto* box : boxes())
        if (widget_testing::titleAndMessage (*box) != told && box->getName() != "Bank file changed")
            return false;
    return true;
}

/** The library poll at a short interval while it lives, started at once. */
struct FastLibraryPoll
{
    FastLibraryPoll()
    {
        LinkTimings::setLibraryPollIntervalMs (20);
        BankLibraryWatch::windowActivated();
    }
    ~FastLibraryPoll() { LinkTimings::setLibraryPollIntervalMs (0); }
};

// A bank's name editor stays with the bank it was opened for while another program makes a
// bank that sorts above it, or moves the edited bank away, and the poll lists the folder
// again under the open editor: the name goes to that bank wherever its row is now or, its
// file gone, to no bank, and the user is told. On both library pages.
TEST_F (PresetManagerPage, ABankNameEditorRenamesOnlyTheBankItWasOpenedForWhateverTheListShowsMeanwhile)
{
    const struct Case
    {
        const char* what;
        bool onBlender;
        bool movedAway; // else a bank is made above the edited one
    } cases[] {
        { "preset manager, a bank made above", false, false },
        { "preset manager, the bank moved away", false, true },
        { "blender, a bank made above", true, false },
        { "blender, the bank moved away", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.reset();
        home.emplace();
        const auto kk = writeBank ("Kk", 10);
        const auto lead1 = writeBank ("lead1", 20);
        const auto movedTo = home->bankFolder().getParentDirectory().getChildFile ("Kk.syx");

        std::unique_ptr<PresetBlenderComponent> blenderPage;
        PresetBankTableViewComponent* banks = nullptr;
        if (c.onBlender)
        {
            blenderPage = std::make_unique<PresetBlenderComponent>();
            blenderPage->setBounds (0, 0, pageWidth, pageHeight);
            window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> (40, 40, pageWidth, pageHeight));
            window->addAndMakeVisible (*blenderPage);
            banks = &blenderPage->getBankList();
        }
        else
        {
            makePage();
            showPageInWindow();
            banks = &page->getBankList (Page::leftSide);
        }
        ASSERT_TRUE (banks->selectBankNamed (c.movedAway ? "Kk" : "lead1", true));
        waitUntilOpened();
        const FastLibraryPoll poll;

        const auto path = banks->getSelectedIndexPath();
        auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (banks->getTable().getRow (path).get());
        ASSERT_NE (row, nullptr);
        banks->rowLongPressed (&banks->getTable(), path, row->getLocalBounds().getCentre());
        auto& cell = row->getCell();
        ASSERT_TRUE (cell.isBeingEdited());

        if (c.movedAway)
        {
            ASSERT_TRUE (kk.moveFileTo (movedTo));
        }
        else
        {
            writeBank ("Lead", 30);
        }
        ASSERT_TRUE (pumpUntil ([&] { return banks->getBanks().size() == (c.movedAway ? 9u : 11u); }));
        ASSERT_TRUE (cell.isBeingEdited()) << "the editor stays open while the list changes under it";
        ASSERT_TRUE (typeAndReturn (cell, "Renamed"));
        ASSERT_TRUE (widget_testing::handlePostedMessages());

        const auto renamed = home->bankFolder().getChildFile ("Renamed.syx");
        if (c.movedAway)
        {
            // Beside the notice that the pane's bank is gone, if it showed it.
            EXPECT_TRUE (toldAmongNotices ([this] { return messageBoxes(); },
                                           "Couldn't rename bank / The bank 'Kk' is gone: another program deleted or moved its file. Nothing was renamed."));
            dismissMessageBoxes();
            EXPECT_FALSE (renamed.exists());
            EXPECT_EQ (bank_testing::contentOf (lead1), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20)));
            EXPECT_EQ (bank_testing::contentOf (movedTo), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (10)));
        }
        else
        {
            EXPECT_EQ (bank_testing::contentOf (renamed), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20)));
            EXPECT_FALSE (lead1.exists());
            EXPECT_EQ (bank_testing::contentOf (home->bankFolder().getChildFile ("Lead.syx")),
                       LocalPresetBank::bankFileImage (bank_testing::markedPrograms (30)));
            EXPECT_TRUE (pumpUntil ([&] { return banks->getSelectedBank() != nullptr && banks->getSelectedBank()->getName() == "Renamed"; }));
        }
        EXPECT_TRUE (messageBoxes().empty());
        blenderPage.reset();
        page.reset();
        window.reset();
    }
}

// The same for a preset's name: the editor stays with the preset it was opened for when a
// bank is made above its bank and when the pane moves on to another bank because another
// program moved its bank away; that bank's name is never given the typed one.
TEST_F (PresetManagerPage, APresetNameEditorRenamesOnlyThePresetItWasOpenedForWhateverThePaneShowsMeanwhile)
{
    for (const bool movedAway : { false, true })
    {
        SCOPED_TRACE (movedAway ? "the bank moved away" : "a bank made above");
        home.reset();
        home.emplace();
        const auto lead1 = writeBank ("lead1", 20);
        const auto other = writeBank ("zz", 40);
        const auto movedTo = home->bankFolder().getParentDirectory().getChildFile ("lead1.syx");
        makePage();
        showPageInWindow();
        auto& banks = page->getBankList (Page::leftSide);
        auto& list = page->getPresetList (Page::leftSide);
        ASSERT_TRUE (banks.selectBankNamed ("lead1", true));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == "Marked 24"; }));
        waitUntilOpened();
        const FastLibraryPoll poll;

        auto& name = presetRow (Page::leftSide, 4).getNameLabel();
        list.rowLongPressed (&list.getTable(), { 0, 4 }, name.getBounds().getCentre());
        ASSERT_TRUE (name.isBeingEdited());
        if (movedAway)
        {
            ASSERT_TRUE (lead1.moveFileTo (movedTo));
            ASSERT_TRUE (pumpUntil ([&] { return banks.getBanks().size() == 9u && list.getBank() == banks.getSelectedBank(); }));
            ASSERT_EQ (list.getBank()->getName(), "zz");
        }
        else
        {
            writeBank ("Lead", 30);
            ASSERT_TRUE (pumpUntil ([&] { return banks.getBanks().size() == 11u; }));
        }
        ASSERT_TRUE (name.isBeingEdited()) << "the editor stays open while the pane changes under it";
        ASSERT_TRUE (typeAndReturn (name, "Renamed"));
        ASSERT_TRUE (widget_testing::handlePostedMessages());

        auto renamedPrograms = bank_testing::markedPrograms (20);
        setProgramName (std::string ("Renamed"), renamedPrograms[4]);
        if (movedAway)
        {
            EXPECT_TRUE (toldAmongNotices ([this] { return messageBoxes(); },
                                           "Couldn't rename preset / The bank 'lead1' is gone: another program deleted or moved its file. Nothing was renamed."));
            dismissMessageBoxes();
            EXPECT_EQ (bank_testing::contentOf (movedTo), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20)));
            EXPECT_EQ (bank_testing::contentOf (other), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (40)));
            EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == "Marked 44"; })) << "the row shows its own preset";
        }
        else
        {
            EXPECT_EQ (bank_testing::contentOf (lead1), LocalPresetBank::bankFileImage (renamedPrograms));
            EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == "Renamed"; }));
        }
        EXPECT_TRUE (messageBoxes().empty());
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, ADuplicateOfABankWhoseNameIsNotUtf8IsSelectedAndDeletedByItsOwnFile)
{
    // Two Latin-1 names, as an older system wrote them: both read "caf\u00e9...".
    const auto folder = home->bankFolder().getFullPathName().toStdString();
    const auto writeRaw = [] (const std::string& path, std::uint8_t seed) {
        const auto image = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (seed));
        std::ofstream out (path, std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
        return out.good();
    };
    ASSERT_TRUE (writeRaw (folder + "/caf\xE9.syx", 10));
    ASSERT_TRUE (writeRaw (folder + "/caf\xE9 Copy.syx", 20));
    const std::string cafe = "caf\xC3\xA9";
    makePage();
    showPageInWindow();

    auto& banks = page->getBankList (Page::leftSide);
    ASSERT_TRUE (banks.selectBankNamed (cafe, true));
    click (page->getBankButton (Page::leftSide, Page::duplicateBankButton));
    ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && banks.getBanks().size() == 11; }));
    ASSERT_NE (banks.getSelectedBank(), nullptr);
    EXPECT_EQ (banks.getSelectedBank()->getName(), cafe + " Copy1");
    EXPECT_EQ (page->getPresetHeader (Page::leftSide).getText().toStdString(), cafe + " Copy1");

    click (page->getBankButton (Page::leftSide, Page::deleteBankButton));
    EXPECT_EQ (awaitMessageBox().toStdString(), "Delete bank / Delete the bank '" + cafe + " Copy1'? Its file and all 128 presets "
                                                "in it will be gone for good.");
    ASSERT_TRUE (answerMessageBox ("Delete"));
    std::ifstream older (folder + "/caf\xE9 Copy.syx", std::ios::binary);
    EXPECT_TRUE (older.good()) << "the older file stays";
    EXPECT_FALSE (home->bankFolder().getChildFile (juce::String::fromUTF8 ((cafe + " Copy1.syx").c_str())).exists());
}

TEST_F (PresetManagerPage, AnEditOfABankFileAnotherProgramChangedLandsOnItsContentAndSaysSo)
{
    const auto file = writeBank ("Mine", 20);
    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
    selectPreset (Page::leftSide, 4);
    // Every row's name and category are back (the rows are filled a few at a time): a read
    // still to come when the file changes would find the change before the rename does.
    ASSERT_TRUE (pumpUntil ([&] {
        for (std::uint64_t row = 0; row < kProgramsPerBank; ++row)
            if (auto* shown = page->getPresetList (Page::leftSide).getRowComponent (row))
                if (shown->getNameLabel().getText().trimEnd() != "Marked " + juce::String (20 + row) || shown->getCategoryLabel().getText().isEmpty())
                    return false;
        return true;
    }));
    waitUntilOpened(); // the page's own read, too, would find the change first

    // Another librarian writes the file; then the user renames one preset here.
    ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (100)));
    auto& list = page->getPresetList (Page::leftSide);
    auto& name = presetRow (Page::leftSide, 4).getNameLabel();
    list.rowLongPressed (&list.getTable(), { 0, 4 }, name.getBounds().getCentre());
    ASSERT_TRUE (typeAndReturn (name, "Typed"));
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'Mine' was changed by another program since it was opened. "
                                      "Your change was made to what the file holds now, and the bank shows the file's presets as they stand.");
    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 3) == "Marked 103" && shownName (Page::leftSide, 4) == "Typed"; }));

    auto expected = bank_testing::markedPrograms (100);
    setProgramName (juce::String ("Typed"), expected[4]);
    EXPECT_EQ (bank_testing::contentOf (file), LocalPresetBank::bankFileImage (expected));
}

// A bank file another program rewrote, found by a blend step and nothing else: the user is
// told once, whether the preset manager page exists, shows another bank or shows this one.
TEST_F (PresetManagerPage, ABankFileChangeFoundByTheBlenderAloneIsToldOnce)
{
    const auto file = writeBank ("Corners", 10);
    writeBank ("Other", 50);
    auto& blender = synth->getPresetBlender();
    enum class Manager { none, showsAnother, showsIt };
    std::uint8_t seed = 100;
    for (const auto manager : { Manager::none, Manager::showsAnother, Manager::showsIt })
    {
        SCOPED_TRACE ((int) manager);
        PresetBlenderComponent blenderPage;
        blenderPage.setSize (pageWidth, pageHeight);
        if (manager != Manager::none)
        {
            makePage();
            ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed (manager == Manager::showsIt ? "Corners" : "Other", true));
        }
        const auto bank = LocalPresetBank::forFile (file);
        for (int k = 0; k < 4; ++k)
            blender.setPreset (k, bank->getPreset ((std::uint8_t) k));
        ASSERT_TRUE (pumpUntil ([&] { return blender.hasEveryCorner(); }));
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        ASSERT_TRUE (messageBoxes().empty());

        ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (seed++)));
        blender.setPosition (0.2f, 0.2f);
        blender.stop(); // the step of a pad's release
        EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'Corners' was changed by another program since it was "
                                          "opened; the bank shows the file's presets as they stand.");
        ASSERT_TRUE (pumpUntil ([&] { return ! blender.isStepPending() && Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_TRUE (messageBoxes().empty()) << "told once";
        page.reset();
    }
}

TEST_F (PresetManagerPage, APresetCopiedOutOfABankFileAnotherProgramRewroteIsTheFilesAndTheRowsShowIt)
{
    const auto file = writeBank ("X", 10);
    const auto destination = writeBank ("Y", 60);
    ASSERT_NO_FATAL_FAILURE (showSideBySide ("X", 5, "Marked 15", "Y", 2, "Marked 62"));

    // Another librarian writes other presets into X; then the user copies one to the right:
    // asked first, since the row showed another, and told of the change behind the question.
    ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (100)));
    click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().size() == 2; }));
    EXPECT_EQ (widget_testing::titleAndMessage (*messageBoxes().front()),
               "Copy preset / Another program changed program 6 of 'X' since it was shown: it now holds 'Marked 105'. "
               "Copy it over 'Marked 62' (program 3 of 'Y')?");
    ASSERT_TRUE (answerMessageBox ("Copy"));
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'X' was changed by another program since it was opened; "
                                      "the bank shows the file's presets as they stand.");
    EXPECT_TRUE (pumpUntil ([&] {
        return shownName (Page::rightSide, 2) == "Marked 105" && shownName (Page::leftSide, 5) == "Marked 105"
            && shownName (Page::leftSide, 7) == "Marked 107";
    })) << shownName (Page::rightSide, 2) << " / " << shownName (Page::leftSide, 7);
    auto expected = bank_testing::markedPrograms (60);
    expected[2] = bank_testing::markedProgram (105);
    EXPECT_EQ (bank_testing::contentOf (destination), LocalPresetBank::bankFileImage (expected));
    EXPECT_TRUE (messageBoxes().empty());
}

// Another program rewrites a bank file the page shows, before the user acts or while they
// are asked: a Reset, a copy or a save replaces only a program the user was shown, and every
// question names what the program holds when it is asked.
TEST_F (PresetManagerPage, AResetCopyOrSaveReplacesOnlyWhatTheUserWasShownAndAsksAgainNamingWhatTheFileHoldsNow)
{
    enum class Rewritten { mine, other };
    struct Case
    {
        const char* what;
        Page::Side side;
        Page::PresetButton button;
        Rewritten rewritten;
        juce::String askedFirst; // asked before the file is rewritten; empty: the file is rewritten before the click
        juce::String confirmFirst;
        juce::String asked;
        juce::String answer;
        std::function<void (bank_testing::Programs& mine, bank_testing::Programs& other)> change; // what the answer leaves
    };
    const auto defaultProgram = Vesk12Synth::getDefaultProgram();
    const auto sound = synth->getEditBuffer();
    const juce::String saveQuestion = "Save preset / Another program changed program 4 of 'Mine' since it was shown: it now holds "
                                      "'Marked 103'. Replace it with the sound being edited? Its sound is lost.";
    const Case cases[] {
        { "reset of a row the file changed under", Page::leftSide, Page::resetPresetButton, Rewritten::mine, {}, {},
          "Reset preset / Reset 'Marked 103' (program 4 of 'Mine') to the default program? Its sound is lost.", "Reset",
          [&] (auto& mine, auto&) { mine[3] = defaultProgram; } },
        { "reset while the question is open", Page::leftSide, Page::resetPresetButton, Rewritten::mine,
          "Reset preset / Reset 'Marked 23' (program 4 of 'Mine') to the default program? Its sound is lost.", "Reset",
          "Reset preset / Another program changed program 4 of 'Mine' since it was shown: it now holds 'Marked 103'. "
          "Reset 'Marked 103' (program 4 of 'Mine') to the default program? Its sound is lost.",
          "Cancel", [] (auto&, auto&) {} },
        { "save over a row the file changed under", Page::leftSide, Page::savePresetButton, Rewritten::mine, {}, {},
          saveQuestion,
          "Replace", [&] (auto& mine, auto&) { mine[3] = sound; } },
        { "save kept", Page::leftSide, Page::savePresetButton, Rewritten::mine, {}, {},
          saveQuestion,
          "Cancel", [] (auto&, auto&) {} },
        { "copy into a row the file changed under", Page::leftSide, Page::copyPresetButton, Rewritten::other, {}, {},
          "Copy preset / Another program changed program 3 of 'Other' since it was shown: it now holds 'Marked 102'. "
          "Replace it with 'Marked 23' (program 4 of 'Mine')? Its sound is lost.",
          "Cancel", [] (auto&, auto&) {} },
        { "copy out of a row the file changed under", Page::leftSide, Page::copyPresetButton, Rewritten::mine, {}, {},
          "Copy preset / Another program changed program 4 of 'Mine' since it was shown: it now holds 'Marked 103'. "
          "Copy it over 'Marked 62' (program 3 of 'Other')?",
          "Copy", [] (auto& mine, auto& other) { other[2] = mine[3]; } },
    };

    // The question in front, once one is open; the notices of the change may stand behind it.
    const auto question = [&] {
        const auto isQuestion = [] (juce::AlertWindow* box) { return box->getName() != "Bank file changed"; };
        if (! pumpUntil ([&] { const auto boxes = messageBoxes(); return std::any_of (boxes.begin(), boxes.end(), isQuestion); }))
            return juce::String();
        return widget_testing::titleAndMessage (*messageBoxes().front());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.reset();
        home.emplace();
        const auto mineFile = writeBank ("Mine", 20);
        const auto otherFile = writeBank ("Other", 60);
        ASSERT_NO_FATAL_FAILURE (showSideBySide ("Mine", 3, "Marked 23", "Other", 2, "Marked 62"));

        auto mine = bank_testing::markedPrograms (20);
        auto other = bank_testing::markedPrograms (60);
        auto& rewritten = c.rewritten == Rewritten::mine ? mine : other;
        const auto& rewrittenFile = c.rewritten == Rewritten::mine ? mineFile : otherFile;
        const auto rewrite = [&] {
            rewritten = bank_testing::markedPrograms (100);
            ASSERT_TRUE (bank_testing::writeBankFile (rewrittenFile, rewritten));
        };

        if (c.askedFirst.isEmpty())
            rewrite();
        clickOn (page->getPresetButton (c.side, c.button));
        if (c.askedFirst.isNotEmpty())
        {
            ASSERT_EQ (question(), c.askedFirst);
            rewrite();
            ASSERT_TRUE (answerMessageBox (c.confirmFirst));
            ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().empty() || question() != c.askedFirst; }));
        }
        ASSERT_EQ (question(), c.asked);
        ASSERT_TRUE (answerMessageBox (c.answer));

        c.change (mine, other);
        EXPECT_TRUE (pumpUntil ([&] {
            return bank_testing::contentOf (mineFile) == LocalPresetBank::bankFileImage (mine)
                && bank_testing::contentOf (otherFile) == LocalPresetBank::bankFileImage (other);
        }));
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        for (auto* box : messageBoxes())
            EXPECT_EQ (box->getName(), "Bank file changed") << "asked once more: " << widget_testing::titleAndMessage (*box);
        dismissMessageBoxes();
        page.reset();
        window.reset();
    }
}

// Another program rewrites or moves a bank file while the user is asked to delete it: only
// the file the question named is deleted; a rewritten one is asked about again, one gone is told.
TEST_F (PresetManagerPage, ABankDeleteTakesOnlyTheFileItsQuestionNamedAndAsksAgainOrTellsWhenAnotherProgramChangedIt)
{
    const juce::String question = "Delete the bank 'Other'? Its file and all 128 presets in it will be gone for good.";
    const juce::String askedAgain = "Delete bank / Another program changed the bank file 'Other' since it was shown; the bank shows its "
                                    "presets as they stand now. " + question;
    runWhileAnotherProgramActs (
        Page::rightSide, Page::deleteBankButton, "Delete bank / " + question, "Delete",
        {
            { "unchanged", Meanwhile::nothing, {}, {}, true },
            { "rewritten, then kept", Meanwhile::rewritten, askedAgain, "Cancel", false },
            { "rewritten, then deleted", Meanwhile::rewritten, askedAgain, "Delete", true },
            { "moved away", Meanwhile::moved,
              "Couldn't delete bank / The bank 'Other' is gone: another program deleted or moved its file. Nothing was deleted.", "OK",
              false },
        },
        [&] (const juce::File&, const juce::File& other) {
            return ! other.exists() && page->getBankList (Page::rightSide).getBanks().size() == 9;
        });
}

// The same for a whole bank copied over a bank file: only programs the question named are
// replaced.
TEST_F (PresetManagerPage, AWholeBankCopyReplacesOnlyTheFileItsQuestionNamedAndAsksAgainOrTellsWhenAnotherProgramChangedIt)
{
    const juce::String question = "Replace all 128 presets of 'Other' with those of 'Mine'?";
    const juce::String askedAgain = "Copy bank / Another program changed the bank file 'Other' since it was shown; the bank shows its "
                                    "presets as they stand now. " + question;
    runWhileAnotherProgramActs (
        Page::leftSide, Page::copyBankButton, "Copy bank / " + question, "Replace",
        {
            { "unchanged", Meanwhile::nothing, {}, {}, true },
            { "rewritten, then kept", Meanwhile::rewritten, askedAgain, "Cancel", false },
            { "rewritten, then replaced", Meanwhile::rewritten, askedAgain, "Replace", true },
            { "moved away", Meanwhile::moved,
              "Couldn't copy bank / The bank 'Other' is gone: another program deleted or moved its file. Nothing was copied.", "OK",
              false },
        },
        [&] (const juce::File& mine, const juce::File& other) {
            return bank_testing::contentOf (other) == bank_testing::contentOf (mine) && shownName (Page::rightSide, 2) == "Marked 22";
        });
}

// A whole bank copied from the instrument into a bank file replaces only what the file held
// when the user answered: another program that saves the file, or moves it away, while the
// source is being read (held under way here, however fast the machine) is asked about
// again, naming the change, or told; what it wrote is never replaced unseen.
TEST_F (PresetManagerPage, AWholeBankCopyKeepsWhatAnotherProgramWritesWhileItsSourceIsRead)
{
    const juce::String question = "Replace all 128 presets of 'Pads' with those of 'Synth Bank A'?";
    const struct Case
    {
        const char* what;
        Meanwhile meanwhile;
        juce::String next, answer;
        bool replaced;
    } cases[] {
        { "saved again, then kept", Meanwhile::rewritten,
          "Copy bank / Another program changed the bank file 'Pads' since it was shown; the bank shows its presets as they stand "
          "now. " + question, "Cancel", false },
        { "saved again, then replaced", Meanwhile::rewritten,
          "Copy bank / Another program changed the bank file 'Pads' since it was shown; the bank shows its presets as they stand "
          "now. " + question, "Replace", true },
        { "moved away", Meanwhile::moved,
          "Couldn't copy bank / The bank 'Pads' is gone: another program deleted or moved its file. Nothing was copied.", "OK", false },
    };
    auto late = bank_testing::markedPrograms (100); // what the other program saves
    setProgramName (std::string ("LATE50"), late[50]);
    const auto flashA = instrument->readEmulator ([] (InstrumentEmulator& e) {
        bank_testing::Programs programs {};
        for (int n = 0; n < (int) kProgramsPerBank; ++n)
            programs[(std::size_t) n] = e.state().program (0, n);
        return programs;
    });
    connect();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.reset();
        home.emplace();
        const auto pads = writeBank ("Pads", 20);
        const auto movedTo = home->bankFolder().getParentDirectory().getChildFile ("Pads.syx");
        makePage();
        showPageInWindow();
        selectBank (Page::leftSide, 0);
        ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Pads", true));
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 50) == "Marked 70"; }));
        waitUntilOpened();

        clickOn (page->getBankButton (Page::leftSide, Page::copyBankButton));
        ASSERT_EQ (awaitMessageBox(), "Copy bank / " + question);
        instrument->setHoldReplies (true);
        ASSERT_TRUE (answerMessageBox ("Replace"));
        ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; })) << "the source is being read";
        if (c.meanwhile == Meanwhile::rewritten)
        {
            ASSERT_TRUE (bank_testing::writeBankFile (pads, late));
        }
        else
        {
            ASSERT_TRUE (pads.moveFileTo (movedTo));
        }
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();

        // Asked again once the rows show what the file holds now, the notice of the change
        // behind the question; or told the bank is gone.
        if (c.meanwhile == Meanwhile::rewritten)
        {
            ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 50) == "LATE50" && messageBoxes().size() == 2; }));
        }
        ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && ! messageBoxes().empty(); }));
        ASSERT_EQ (widget_testing::titleAndMessage (*messageBoxes().front()), c.next);
        ASSERT_TRUE (answerMessageBox (c.answer));

        if (c.replaced)
        {
            EXPECT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && pads.existsAsFile()
                                                 && bank_testing::contentOf (pads) == LocalPresetBank::bankFileImage (flashA); }));
        }
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        if (c.meanwhile == Meanwhile::moved)
        {
            EXPECT_FALSE (pads.exists()) << "made again";
            EXPECT_EQ (bank_testing::contentOf (movedTo), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20)));
        }
        else if (! c.replaced)
        {
            EXPECT_EQ (bank_testing::contentOf (pads), LocalPresetBank::bankFileImage (late));
            EXPECT_EQ (shownName (Page::rightSide, 50), "LATE50");
        }
        for (auto* box : messageBoxes())
            EXPECT_EQ (box->getName(), "Bank file changed") << "told more: " << widget_testing::titleAndMessage (*box);
        dismissMessageBoxes();
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, AfterARefusedEditTheRowsFollowWhatAnotherProgramWritesNextAndACopyTakesTheProgramShown)
{
    // What another program leaves first: an edit then is refused, rightly.
    auto half = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (10));
    half.setSize (LocalPresetBank::kBankFileSize / 2);
    juce::MemoryBlock junk (LocalPresetBank::kBankFileSize);
    juce::Random noise (1187);
    for (std::size_t i = 0; i < junk.getSize(); ++i)
        static_cast<std::uint8_t*> (junk.getData())[i] = (std::uint8_t) noise.nextInt (256);
    struct First
    {
        const char* what;
        const juce::MemoryBlock* content;
        const char* refusal;
    };
    const First firsts[] = {
        { "cut to half", &half, "Couldn't change preset / The bank 'T' could not be read: its file is 18624 bytes long instead of "
                                "37248; nothing was changed." },
        { "random bytes", &junk, "Couldn't change preset / The bank 'T' was changed by another program and now holds programs that "
                                 "could not be read; nothing was changed, so that they are kept." },
    };

    for (const auto& first : firsts)
    {
        for (const bool duplicate : { false, true })
        {
            SCOPED_TRACE (juce::String (first.what) + (duplicate ? ", then a duplicate" : ", then a rename"));
            home.reset();
            home.emplace();
            const auto file = writeBank ("T", 10);
            writeBank ("U", 60);
            makePage();
            showPageInWindow();
            ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("T", true));
            ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed (duplicate ? "T" : "U", true));
            ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 7) == "Marked 17"; }));
            waitUntilOpened();

            ASSERT_TRUE (file.replaceWithData (first.content->getData(), first.content->getSize()));
            auto& list = page->getPresetList (Page::leftSide);
            page->presetNameEdited (&list, { 0, 3 }, list.getPreset ({ 0, 3 }), "Refused");
            EXPECT_EQ (dismissedMessageBox(), juce::String (first.refusal));
            EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 7) != "Marked 17"; })) << "no name the file lost";
            ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; })); // the rows have asked
            ASSERT_TRUE (widget_testing::handlePostedMessages());

            // Then it writes a whole new bank, and the user edits again or duplicates the bank.
            ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (100)));
            if (duplicate)
            {
                click (page->getBankButton (Page::rightSide, Page::duplicateBankButton));
                EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'T' was changed by another program since it was "
                                                  "opened; the bank shows the file's presets as they stand.");
                ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr
                                                     && page->getPresetHeader (Page::rightSide).getText() == "T Copy"; }));
            }
            else
            {
                page->presetNameEdited (&list, { 0, 4 }, list.getPreset ({ 0, 4 }), "Typed");
                EXPECT_EQ (dismissedMessageBox(), "Bank file changed / The bank file 'T' was changed by another program since it was "
                                                  "opened. Your change was made to what the file holds now, and the bank shows the "
                                                  "file's presets as they stand.");
            }
            auto expected = bank_testing::markedPrograms (100);
            if (! duplicate)
                setProgramName (juce::String ("Typed"), expected[4]);
            EXPECT_EQ (bank_testing::contentOf (file), LocalPresetBank::bankFileImage (expected));
            EXPECT_TRUE (pumpUntil ([&] {
                return shownName (Page::leftSide, 0) == "Marked 100" && shownName (Page::leftSide, 3) == "Marked 103"
                    && shownName (Page::leftSide, 4) == (duplicate ? "Marked 104" : "Typed") && shownName (Page::leftSide, 7) == "Marked 107";
            })) << shownName (Page::leftSide, 0) << " / " << shownName (Page::leftSide, 7);

            // A copy from a row takes the program whose name the row shows.
            selectPreset (Page::leftSide, 7);
            selectPreset (Page::rightSide, 2);
            const auto destination = page->getPresetList (Page::rightSide).getBank();
            click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
            EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 2) == shownName (Page::leftSide, 7); }));
            EXPECT_EQ (destination->rawPresetData (2), expected[7]);
            EXPECT_TRUE (messageBoxes().empty());
            page.reset();
            window.reset();
        }
    }
}

TEST_F (PresetManagerPage, AHandleWhoseBankIsGoneIsIgnored)
{
    makePage();
    std::shared_ptr<Preset> stale;
    {
        auto bank = std::make_shared<LocalPresetBank> (home->bankFolder().getChildFile ("gone.syx"));
        stale = bank->getPreset (3);
    }
    ASSERT_EQ (stale->getBank(), nullptr);

    auto& list = page->getPresetList (Page::leftSide);
    EXPECT_NO_THROW (page->presetDoubleClicked (&list, { 0, 3 }, stale));
    EXPECT_NO_THROW (page->presetNameEdited (&list, { 0, 3 }, stale, "Whatever"));
    testing_support::pumpFor (20);
    EXPECT_TRUE (messageBoxes().empty());
}

TEST_F (PresetManagerPage, CopiesABankFileIntoFlashUnderAProgressWindow)
{
    writeBank ("Mine", 50);
    makePage();
    connectAndReshow();

    LinkTimings::setFlashSaveIntervalMs (5); // long enough to watch the save go by
    selectBank (Page::leftSide, firstFileRow);
    selectBank (Page::rightSide, 1);
    click (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    ASSERT_NE (page->getProgressWindow(), nullptr);
    EXPECT_EQ (page->getProgressWindow()->getName(), "Copying bank");

    // The window says which half it is in; its bar follows the save.
    bool sawSaving = false;
    ASSERT_TRUE (pumpUntil ([&] {
        auto* window = page->getProgressWindow();
        if (window != nullptr && window->getDescription() == "Copying bank. Saving data" && page->getProgress() > 0.0)
            sawSaving = true;
        return window == nullptr;
    }));
    EXPECT_TRUE (sawSaving);
    for (int program : { 0, 64, 127 })
        EXPECT_EQ (flashByte (1, program), (std::uint8_t) (50 + program));
    EXPECT_TRUE (messageBoxes().empty());
}

//==============================================================================
TEST_F (PresetManagerPage, ImportsOnlyWholeBankFilesAndNamesEveryRejectedOne)
{
    testing_support::TempFolder drops;
    auto dropped = [&] (const juce::String& name) { return drops.get().getChildFile (name); };
    ASSERT_TRUE (bank_testing::writeBankFile (dropped ("a.syx"), bank_testing::markedPrograms (1)));
    ASSERT_TRUE (bank_testing::writeBankFile (dropped ("b.SYX"), bank_testing::markedPrograms (2)));
    ASSERT_TRUE (dropped ("short.syx").replaceWithText ("not a bank"));
    juce::MemoryBlock noise (LocalPresetBank::kBankFileSize, true); // the right size, no records
    ASSERT_TRUE (dropped ("noise.syx").replaceWithData (noise.getData(), noise.getSize()));
    ASSERT_TRUE (bank_testing::writeBankFile (dropped ("notes.txt"), bank_testing::markedPrograms (3)));

    makePage();
    EXPECT_FALSE (page->isInterestedInFileDrag ({ dropped ("notes.txt").getFullPathName() }));
    EXPECT_TRUE (page->isInterestedInFileDrag ({ dropped ("notes.txt").getFullPathName(), dropped ("b.SYX").getFullPathName() }));

    page->fileDragEnter ({}, 10, 10);
    EXPECT_TRUE (page->isDropHighlighted());
    const auto highlighted = page->createComponentSnapshot (page->getLocalBounds());
    EXPECT_EQ (highlighted.getPixelAt (0, 0), juce::Colour (0, 0, 255));

    juce::StringArray paths;
    for (const auto* name : { "a.syx", "short.syx", "b.SYX", "noise.syx", "notes.txt" })
        paths.add (dropped (name).getFullPathName());
    page->filesDropped (paths, 10, 10);

    EXPECT_FALSE (page->isDropHighlighted());
    EXPECT_TRUE (home->bankFolder().getChildFile ("a.syx").existsAsFile());
    EXPECT_TRUE (home->bankFolder().getChildFile ("b.syx").existsAsFile());
    EXPECT_EQ (page->getBankList (Page::leftSide).getBanks().size(), 10u);
    EXPECT_EQ (dismissedMessageBox(), "Couldn't import bank files / "
                                      "short.syx: it is 10 bytes long; only whole banks of 128 programs (37248 bytes) are imported\n"
                                      "noise.syx: its records do not hold the 128 programs of a bank\n"
                                      "notes.txt: it is not a bank file (.syx)");
}

TEST_F (PresetManagerPage, ADroppedBankIsSelectedAndInViewInThePaneItFellOnAndASingleProgramIsRefusedSayingWhy)
{
    // Enough bank files that a bank list shows only some of its rows; the dropped ones
    // are listed after them.
    for (int n = 1; n <= 10; ++n)
        writeBank ("Bank " + juce::String (n).paddedLeft ('0', 2), (std::uint8_t) n);
    testing_support::TempFolder drops;
    auto dropped = [&] (const juce::String& name) { return drops.get().getChildFile (name).getFullPathName(); };
    ASSERT_TRUE (bank_testing::writeBankFile (dropped ("Zed One.syx"), bank_testing::markedPrograms (1)));
    ASSERT_TRUE (bank_testing::writeBankFile (dropped ("Zed Two.syx"), bank_testing::markedPrograms (2)));
    const auto single = buildProgramDump (0x7F, 0, 0, bank_testing::markedProgram (9));
    ASSERT_TRUE (juce::File (dropped ("single.syx")).replaceWithData (single.data(), single.size()));

    makePage();
    showPageInWindow();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Bank 02", true));
    selectPreset (Page::leftSide, 5);

    // Dropped on a pane's bank list through the window, as the system hands it over.
    auto drop = [&] (Page::Side side, juce::StringArray files) {
        juce::ComponentPeer::DragInfo info;
        info.files = files;
        auto& list = page->getBankList (side);
        info.position = window->getLocalPoint (&list, list.getLocalBounds().getCentre());
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (peer->handleDragDrop (info));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    };

    struct Case
    {
        Page::Side side;
        const char* file;
    };
    for (const auto& c : { Case { Page::rightSide, "Zed Two.syx" }, Case { Page::leftSide, "Zed One.syx" } })
    {
        SCOPED_TRACE (c.file);
        const auto other = c.side == Page::leftSide ? Page::rightSide : Page::leftSide;
        auto& banks = page->getBankList (c.side);
        const auto otherBank = page->getBankList (other).getSelectedBank();
        const auto otherPreset = page->getPresetList (other).getSelectedIndexPath();

        drop (c.side, { dropped (c.file) });
        const auto expected = juce::File (dropped (c.file)).getFileNameWithoutExtension();
        ASSERT_NE (banks.getSelectedBank(), nullptr);
        EXPECT_EQ (juce::String (banks.getSelectedBank()->getName()), expected);
        EXPECT_EQ (page->getPresetHeader (c.side).getText(), expected);
        EXPECT_EQ (page->getPresetList (c.side).getBank(), banks.getSelectedBank());

        expectSelectedRowInView (banks);

        // The other pane keeps its bank and its preset.
        EXPECT_EQ (page->getBankList (other).getSelectedBank(), otherBank);
        EXPECT_EQ (page->getPresetList (other).getSelectedIndexPath(), otherPreset);
        EXPECT_TRUE (messageBoxes().empty());
    }

    // One program's dump is no bank: refused, saying what is imported; nothing moves.
    const auto shownBefore = page->getBankList (Page::rightSide).getSelectedBank();
    const auto banksBefore = page->getBankList (Page::rightSide).getBanks().size();
    drop (Page::rightSide, { dropped ("single.syx") });
    EXPECT_EQ (dismissedMessageBox(), "Couldn't import bank files / single.syx: it is 291 bytes long, the size of a single "
                                      "program; only whole banks of 128 programs (37248 bytes) are imported");
    EXPECT_EQ (page->getBankList (Page::rightSide).getBanks().size(), banksBefore);
    EXPECT_EQ (page->getBankList (Page::rightSide).getSelectedBank(), shownBefore);
    EXPECT_FALSE (home->bankFolder().getChildFile ("single.syx").exists());
}

//==============================================================================
TEST_F (PresetManagerPage, RefusesEveryFlashActionWhileTheLinkIsDown)
{
    writeBank ("Mine", 5);
    makePage(); // never connected

    selectPreset (Page::leftSide, 1); // Synth Bank A
    selectBank (Page::rightSide, firstFileRow);
    selectPreset (Page::rightSide, 2);

    struct Case
    {
        const char* title;
        std::function<juce::Button&()> button;
    };
    const Case cases[] {
        { "Couldn't load preset", [&]() -> juce::Button& { return page->getPresetButton (Page::leftSide, Page::loadPresetButton); } },
        { "Couldn't save preset", [&]() -> juce::Button& { return page->getPresetButton (Page::leftSide, Page::savePresetButton); } },
        { "Couldn't reset preset", [&]() -> juce::Button& { return page->getPresetButton (Page::leftSide, Page::resetPresetButton); } },
        { "Couldn't copy preset", [&]() -> juce::Button& { return page->getPresetButton (Page::rightSide, Page::copyPresetButton); } },
        { "Couldn't copy preset", [&]() -> juce::Button& { return page->getPresetButton (Page::leftSide, Page::copyPresetButton); } },
        { "Couldn't copy bank", [&]() -> juce::Button& { return page->getBankButton (Page::rightSide, Page::copyBankButton); } },
        { "Couldn't duplicate bank", [&]() -> juce::Button& { return page->getBankButton (Page::leftSide, Page::duplicateBankButton); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        click (c.button());
        EXPECT_EQ (dismissedMessageBox(), juce::String (c.title) + " / The instrument is not connected.");
        EXPECT_EQ (page->getProgressWindow(), nullptr);
    }

    EXPECT_FALSE (home->bankFolder().getChildFile ("Synth Bank A Copy.syx").exists());
    const auto file = LocalPresetBank::forFile (home->bankFolder().getChildFile ("Mine.syx"));
    EXPECT_EQ (bank_testing::contentOf (file->getFile()),
               LocalPresetBank::bankFileImage (bank_testing::markedPrograms (5)));
    EXPECT_TRUE (instrument->getReceived().empty());

    // A category chosen for a flash preset goes back to what was shown.
    auto& box = page->getCategoryBox (Page::leftSide);
    const int before = box.getValue();
    box.setValue (before + 2, juce::sendNotificationSync);
    EXPECT_EQ (dismissedMessageBox(), "Couldn't set category / The instrument is not connected.");
    EXPECT_EQ (box.getValue(), before);
}

TEST_F (PresetManagerPage, TellsOfEveryFailureWhenTheInstrumentStaysSilent)
{
    const auto file = writeBank ("Mine", 5);
    makePage();
    connectAndReshow();
    LinkTimings::setRequestTimeoutMs (shortTimeoutMs);
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.setSilent (true); });

    // Duplicating a flash bank: the progress window, then the box, and no file left behind.
    {
        // Its requests age only when the test says, so that the window is still open when
        // looked for however slowly the click was handled.
        LinkTimings::ManualClock clock;
        click (page->getBankButton (Page::leftSide, Page::duplicateBankButton));
        ASSERT_NE (page->getProgressWindow(), nullptr);
        EXPECT_EQ (page->getProgressWindow()->getName(), "Duplicating Bank");
    }
    EXPECT_EQ (dismissedMessageBox(), "Couldn't duplicate bank / App timed out while updating bank data");
    EXPECT_EQ (page->getProgressWindow(), nullptr);
    EXPECT_FALSE (home->bankFolder().getChildFile ("Synth Bank A Copy.syx").exists());
    EXPECT_EQ (page->getBankList (Page::leftSide).getBanks().size(), 9u);

    // Copying the flash bank over the file: the file stays as it was.
    selectBank (Page::rightSide, firstFileRow);
    click (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't copy bank / App timed out while updating bank data");
    EXPECT_EQ (page->getProgressWindow(), nullptr);
    EXPECT_EQ (bank_testing::contentOf (file), LocalPresetBank::bankFileImage (bank_testing::markedPrograms (5)));

    // A preset read from flash.
    selectPreset (Page::leftSide, 4);
    selectPreset (Page::rightSide, 4);
    click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't copy preset / The instrument did not answer in time.");

    // A category change, which reads the program first.
    page->getCategoryBox (Page::leftSide).setValue (3, juce::sendNotificationSync);
    EXPECT_EQ (dismissedMessageBox(),
               "Couldn't change preset / Program 5 of Synth Bank A could not be read from the instrument; nothing was changed.");
}

// A copy out of flash whose program never came says why: no answer, another instrument, or
// the link gone; each with the page still usable afterwards.
TEST_F (PresetManagerPage, ACopyOfAFlashPresetWhoseReadFailedSaysWhy)
{
    writeBank ("Mine", 30);
    makePage();
    connectAndReshow();

    // Another unit fails the read as it links, however long that takes; the others wait
    // for the request's time-out.
    const struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
        juce::String told;
        bool timesOut = true;
    } cases[] {
        { "no answer", [] {}, "The instrument did not answer in time." },
        { "another instrument on the ports",
          [&] {
              // Another unit in its place, and Resync: it links with another device id.
              instrument->dropHeldReplies();
              instrument->setHoldReplies (false);
              instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().setDeviceId (9); });
              synth->startHandshake();
          },
          "Another instrument was connected before the preset was read, so it was not copied.", false },
        { "the output unplugged", [&] { synth->setOutputDevice (-1, false); },
          "The instrument was disconnected before the preset was read, so it was not copied." },
        // Resync, whose handshake waits as long as the instrument holds its replies: the
        // read times out while the link is being made again, which is no disconnection.
        { "no answer while a Resync is under way", [&] { synth->startHandshake(); }, "The instrument did not answer in time." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LinkTimings::setRequestTimeoutMs (c.timesOut ? shortTimeoutMs : LinkTimings::kDefaultRequestTimeoutMs);
        selectBank (Page::leftSide, 0);
        selectPreset (Page::leftSide, 4);
        selectBank (Page::rightSide, firstFileRow);
        selectPreset (Page::rightSide, 4);
        instrument->setHoldReplies (true);
        click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
        ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; }));
        c.meanwhile();
        EXPECT_EQ (dismissedMessageBox(), "Couldn't copy preset / " + c.told);

        instrument->setHoldReplies (false);
        instrument->dropHeldReplies();
        if (synth->getConnectionState() == ConnectionState::Disconnected)
            synth->setOutputDeviceByName (instrument->getName(), false);
        else if (! synth->isConnected())
            synth->startHandshake(); // the one whose replies were dropped never ends
        ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
        settle();
    }
}

// A bank copy into flash whose program waits behind a copy into that program asked before
// it (its source still on its way) says so in its progress window, then ends.
TEST_F (PresetManagerPage, ABankCopyWaitingForAChangeAskedBeforeItSaysWhatItWaitsFor)
{
    writeBank ("Mine", 50);
    makePage();
    connectAndReshow();

    // A4 into B4, its program held on its way.
    selectBank (Page::leftSide, 0);
    selectPreset (Page::leftSide, 3);
    selectBank (Page::rightSide, 1);
    selectPreset (Page::rightSide, 3);
    instrument->setHoldReplies (true);
    click (page->getPresetButton (Page::leftSide, Page::copyPresetButton));
    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; }));

    // The bank file over bank B: its B4 waits for that copy.
    selectBank (Page::leftSide, firstFileRow);
    click (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    ASSERT_NE (page->getProgressWindow(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] {
        auto* window = page->getProgressWindow();
        return window != nullptr && window->getDescription().contains ("Waiting for a change of B4 asked before this one to reach the instrument.");
    })) << (page->getProgressWindow() != nullptr ? page->getProgressWindow()->getDescription() : juce::String ("no window"));

    // The program comes: the copy lands, then the bank copy's program over it.
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr; }));
    settle();
    EXPECT_EQ (flashByte (1, 3), (std::uint8_t) (50 + 3));
    EXPECT_TRUE (messageBoxes().empty());
}

TEST_F (PresetManagerPage, TellsWhenAProgramOfABankFileCannotBeLoaded)
{
    auto image = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (0));
    static_cast<std::uint8_t*> (image.getData())[5 * kProgramDumpSize + kFormatOffset] = 0; // program 5 undecodable
    ASSERT_TRUE (home->bankFolder().getChildFile ("Damaged.syx").replaceWithData (image.getData(), image.getSize()));
    makePage();
    connectAndReshow();

    selectBank (Page::leftSide, firstFileRow);
    selectPreset (Page::leftSide, 5);
    const auto before = synth->getEditBuffer();
    click (page->getPresetButton (Page::leftSide, Page::loadPresetButton));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't load preset / The preset could not be read from its bank file.");
    EXPECT_EQ (synth->getEditBuffer(), before);
}

TEST_F (PresetManagerPage, TellsWhenNoBankFileCanBeMade)
{
    writeBank ("Mine", 5);
    writeBank ("Other", 6);
    makePage();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Other", true));
    // Both banks are read, rows and the page's own opening, before their folder goes: an
    // opening still on its way (its thread may start last on a busy machine) would find the
    // file missing and say so in a box of its own.
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 1) == "Marked 6" && shownName (Page::rightSide, 1) == "Marked 7"; }))
        << shownName (Page::leftSide, 1) << " / " << shownName (Page::rightSide, 1);
    waitUntilOpened();

    // The bank folder is a plain file now: nothing can be made in it.
    const auto folder = home->bankFolder();
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    click (page->getBankButton (Page::leftSide, Page::newBankButton));
    const auto why = "The new bank file could not be made: the bank folder " + folder.getFullPathName() + " is a file, not a folder.";
    EXPECT_EQ (dismissedMessageBox(), "Couldn't create bank / " + why);

    click (page->getBankButton (Page::leftSide, Page::duplicateBankButton));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't duplicate bank / " + why);
    EXPECT_EQ (page->getProgressWindow(), nullptr);

    // A bank file that cannot be read is not copied; the reason is shown as it is.
    click (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't copy bank / The bank 'Mine' could not be read");
    EXPECT_EQ (page->getProgressWindow(), nullptr);
}
} // namespace

//==============================================================================
namespace
{
/** A bank file that refuses every change, and why. */
struct RefusingBank
{
    const char* what;
    std::function<void (const juce::File& file, const juce::File& aside)> spoil; // after the page read the bank
    const char* reason; // "<aside>" stands for the folder given to spoil
    bool readAgain;     // the file changed, so the next change reads it first
};

const RefusingBank refusingBanks[] {
    { "a folder that cannot be written",
      [] (const juce::File& file, const juce::File& aside) { ASSERT_TRUE (bank_testing::blockFolder (file.getParentDirectory(), aside)); },
      "The bank 'Mine' could not be changed: its file is gone (another program deleted or moved it); nothing was changed.", false },
    { "a link whose target went away",
      [] (const juce::File& file, const juce::File& aside) {
          // The file becomes a link into a folder that is then moved (as a drive is unmounted).
          const auto real = aside.getChildFile ("Mine.syx");
          ASSERT_TRUE (aside.createDirectory() && file.moveFileTo (real));
          ASSERT_TRUE (real.createSymbolicLink (file, false));
          ASSERT_TRUE (aside.moveFileTo (aside.getSiblingFile ("moved away")));
      },
      "The bank 'Mine' could not be written: its file is a link to <aside>/Mine.syx which cannot be reached", false },
    { "a file of the wrong size",
      [] (const juce::File& file, const juce::File&) { ASSERT_TRUE (file.replaceWithText ("0123456789")); },
      "The bank 'Mine' could not be read: its file is 10 bytes long instead of 37248; nothing was changed.", true },
    { "a record that cannot be read",
      [] (const juce::File& file, const juce::File&) {
          auto image = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20));
          static_cast<std::uint8_t*> (image.getData())[9 * kProgramDumpSize + kFormatOffset] = 0;
          ASSERT_TRUE (file.replaceWithData (image.getData(), image.getSize()));
      },
      "The bank 'Mine' holds programs that could not be read; nothing was changed, so that they are kept.", true },
};
} // namespace

TEST_F (PresetManagerPage, EveryChangeABankFileRefusesIsToldAndTheRowAndCategoryShowTheBankAgain)
{
    for (const auto& refusing : refusingBanks)
    {
        SCOPED_TRACE (refusing.what);
        home.reset();
        home.emplace();
        const auto file = writeBank ("sub/Mine", 20);
        writeBank ("Other", 60);
        makePage();
        showPageInWindow();
        ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Mine", true));
        ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Other", true));
        selectPreset (Page::leftSide, 4);
        selectPreset (Page::rightSide, 1);
        auto& category = page->getCategoryBox (Page::leftSide);
        const int realCategory = (int) bank_testing::markedProgram (24)[kCategoryOffset];
        ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == "Marked 24" && category.getValue() == realCategory; }));
        waitUntilOpened();

        // The bank is read once, then made unreadable (a new state of the file is read again).
        const auto bank = LocalPresetBank::forFile (file);
        if (refusing.readAgain)
            bank->markNeedsSync();
        const auto aside = home->bankFolder().getChildFile ("aside");
        refusing.spoil (file, aside);
        const auto expected = juce::String ("Couldn't change preset / ")
                            + juce::String (refusing.reason).replace ("<aside>", aside.getFullPathName());
        const bool readable = juce::String (refusing.what) != "a file of the wrong size";
        const auto nameShown = readable ? juce::String ("Marked 24") : juce::String();
        const int categoryShown = readable ? realCategory : Page::noCategory; // what cannot be read is not shown

        struct Attempt
        {
            const char* what;
            std::function<void()> make;
        };
        const Attempt attempts[] {
            { "Save Preset", [&] { clickOn (page->getPresetButton (Page::leftSide, Page::savePresetButton)); } },
            { "Reset Preset", [&] {
                  clickOn (page->getPresetButton (Page::leftSide, Page::resetPresetButton));
                  ASSERT_TRUE (answerMessageBox ("Reset"));
              } },
            { "a preset copied in", [&] { clickOn (page->getPresetButton (Page::rightSide, Page::copyPresetButton)); } },
            { "a name typed in its row", [&] {
                  auto& list = page->getPresetList (Page::leftSide);
                  auto& name = presetRow (Page::leftSide, 4).getNameLabel();
                  list.rowLongPressed (&list.getTable(), { 0, 4 }, name.getBounds().getCentre());
                  ASSERT_TRUE (typeAndReturn (name, "Typed"));
              } },
            { "a category chosen", [&] { category.setValue (realCategory + 3, juce::sendNotificationSync); } },
        };
        for (const auto& attempt : attempts)
        {
            SCOPED_TRACE (attempt.what);
            attempt.make();
            EXPECT_EQ (dismissedMessageBox(), expected);
            EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::leftSide, 4) == nameShown && category.getValue() == categoryShown; }))
                << shownName (Page::leftSide, 4) << ", category " << category.getValue();
            testing_support::pumpFor (20);
            EXPECT_TRUE (messageBoxes().empty()) << "told once";
        }
        EXPECT_FALSE (bank->isModified());
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, ABankCopyThatCannotBeSavedIsToldAndNeverShownInTheDestination)
{
    const auto file = writeBank ("sub/Mine", 20);
    writeBank ("Other", 60);
    makePage();
    ASSERT_TRUE (page->getBankList (Page::leftSide).selectBankNamed ("Other", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 4) == "Marked 24"; }));

    const auto sub = file.getParentDirectory();
    const auto aside = home->bankFolder().getChildFile ("aside");
    waitUntilOpened(); // the page's own read of the file must not meet the blocked folder
    ASSERT_TRUE (bank_testing::blockFolder (sub, aside));
    click (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't copy bank / The bank 'Mine' could not be written");
    EXPECT_FALSE (LocalPresetBank::forFile (file)->isModified()) << "no copy waits for a later save";

    // Read again once the folder is back, the rows show what the file holds.
    ASSERT_TRUE (sub.deleteFile() && aside.moveFileTo (sub));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Other", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    EXPECT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 4) == "Marked 24"; })) << shownName (Page::rightSide, 4);
}

TEST_F (PresetManagerPage, ABankRenameThatFailsIsToldAndTheRowShowsTheRealName)
{
    const auto file = writeBank ("sub/Mine", 5);
    makePage();
    showPageInWindow();
    auto& banks = page->getBankList (Page::leftSide);
    ASSERT_TRUE (banks.selectBankNamed ("Mine", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    waitUntilOpened(); // the page's own read of the file must not meet the blocked folder
    ASSERT_TRUE (bank_testing::blockFolder (file.getParentDirectory(), home->bankFolder().getChildFile ("aside")));

    const auto path = banks.getSelectedIndexPath();
    auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (banks.getTable().getRow (path).get());
    ASSERT_NE (row, nullptr);
    banks.rowLongPressed (&banks.getTable(), path, row->getLocalBounds().getCentre());
    ASSERT_TRUE (typeAndReturn (row->getCell(), "Keepers"));

    EXPECT_EQ (dismissedMessageBox(), "Couldn't rename bank / The bank 'Mine' could not be renamed to 'Keepers'; it keeps its name.");
    EXPECT_EQ (row->getCell().getText(), "Mine");
    EXPECT_EQ (page->getPresetHeader (Page::rightSide).getText(), "Mine");
    EXPECT_FALSE (home->bankFolder().getChildFile ("Keepers.syx").exists());
}

TEST_F (PresetManagerPage, TheBankNameEditorTakesOnlyWhatIsStoredAndALongNameEndsInAnEllipsis)
{
    writeBank ("Mine", 5);
    makePage();
    showPageInWindow();
    auto& banks = page->getBankList (Page::leftSide);
    ASSERT_TRUE (banks.selectBankNamed ("Mine", true));
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    const auto path = banks.getSelectedIndexPath();
    auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (banks.getTable().getRow (path).get());
    ASSERT_NE (row, nullptr);
    auto& cell = row->getCell();

    // Typed: what a file name cannot hold never appears.
    banks.rowLongPressed (&banks.getTable(), path, row->getLocalBounds().getCentre());
    ASSERT_NE (cell.getCurrentTextEditor(), nullptr);
    auto* editor = cell.getCurrentTextEditor();
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
    editor->setHighlightedRegion ({ 0, editor->getTotalNumChars() });
    for (auto c : juce::String ("Live/Set: Pads"))
        editor->keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    EXPECT_EQ (editor->getText(), "LiveSet Pads");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! cell.isBeingEdited(); }));
    EXPECT_EQ (cell.getText(), "LiveSet Pads");
    EXPECT_TRUE (home->bankFolder().getChildFile ("LiveSet Pads.syx").existsAsFile());
    EXPECT_EQ (page->getPresetHeader (Page::rightSide).getText(), "LiveSet Pads");

    // Pasted: a name longer than a file name takes is cut where the user sees it.
    const auto longName = juce::String::repeatedString ("Long name ", 32);
    ASSERT_EQ (longName.length(), 320);
    banks.rowLongPressed (&banks.getTable(), path, row->getLocalBounds().getCentre());
    editor = cell.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
    editor->setHighlightedRegion ({ 0, editor->getTotalNumChars() });
    juce::SystemClipboard::copyTextToClipboard (longName);
    editor->paste();
    const auto typed = editor->getText();
    EXPECT_EQ (typed, longName.substring (0, LocalPresetBank::longestName));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! cell.isBeingEdited(); }));
    EXPECT_EQ (juce::String (banks.getSelectedBank()->getName()), typed) << "what the user saw on Return is the bank's name";
    EXPECT_TRUE (home->bankFolder().getChildFile (typed + ".syx").existsAsFile());
    EXPECT_TRUE (messageBoxes().empty());

    // Its row shows the name's start on one line, ending in an ellipsis; the editor gets it whole.
    const auto drawnCell = widget_testing::drawnTextOf (cell);
    ASSERT_EQ (drawnCell.lines.size(), 1u) << cell.getText();
    EXPECT_TRUE (drawnCell.fits()) << cell.getText();
    EXPECT_TRUE (cell.getText().endsWith (juce::String::charToString (0x2026))) << cell.getText();
    EXPECT_TRUE (typed.startsWith (cell.getText().dropLastCharacters (1))) << cell.getText();
    banks.rowLongPressed (&banks.getTable(), path, row->getLocalBounds().getCentre());
    ASSERT_NE (cell.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (cell.getCurrentTextEditor()->getText(), typed);
    row->hideEditor (true);
    ASSERT_TRUE (pumpUntil ([&] { return ! cell.isBeingEdited(); }));
    EXPECT_TRUE (cell.getText().endsWith (juce::String::charToString (0x2026))) << "cut again once the editor closed";

    // The header shows the name's start on one line, ending in an ellipsis, as drawn.
    for (auto side : { Page::leftSide, Page::rightSide })
    {
        auto& header = page->getPresetHeader (side);
        const auto drawn = widget_testing::drawnTextOf (header);
        ASSERT_EQ (drawn.lines.size(), 1u) << header.getText();
        EXPECT_TRUE (drawn.fits()) << header.getText();
        EXPECT_TRUE (header.getText().endsWith (juce::String::charToString (0x2026))) << header.getText();
        EXPECT_TRUE (typed.startsWith (header.getText().dropLastCharacters (1))) << header.getText();
        EXPECT_GT (header.getText().length(), 20) << "as much of the name as fits";
    }

    // The blender's header shows it the same way.
    PresetBlenderComponent blender;
    blender.setSize (pageWidth, pageHeight);
    ASSERT_TRUE (blender.getBankList().selectBankNamed (typed.toStdString(), true));
    const auto drawn = widget_testing::drawnTextOf (blender.getPresetHeader());
    EXPECT_EQ (drawn.lines.size(), 1u) << blender.getPresetHeader().getText();
    EXPECT_TRUE (drawn.fits());
    EXPECT_TRUE (blender.getPresetHeader().getText().endsWith (juce::String::charToString (0x2026)));

    // A name of blanks alone is no blank row.
    writeBank ("   ", 6);
    page->getBankList (Page::leftSide).setBanks (PresetBank::getAllBanks());
    auto blank = std::find_if (banks.getBanks().begin(), banks.getBanks().end(), [] (const auto& b) { return b->getName() == "   "; });
    ASSERT_NE (blank, banks.getBanks().end());
    const auto blankRow = banks.getTable().getRow ({ 0, (std::uint64_t) std::distance (banks.getBanks().begin(), blank) });
    EXPECT_EQ (dynamic_cast<PresetBankTableViewComponent::Row&> (*blankRow).getCell().getText(), "\"   \"");
}

TEST_F (PresetManagerPage, AClosedProgressWindowHasThePageRepaintWhatItCovered)
{
    // Records what of the page is painted, and whether the progress window was open then.
    struct PaintProbe : public juce::Component
    {
        explicit PaintProbe (Page& p) : page (p) { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override
        {
            // Armed while the window is open: a paint without it comes after its closing.
            if (armed && page.getProgressWindow() == nullptr)
                paintedAfterClosing = paintedAfterClosing.getUnion (g.getClipBounds());
        }
        Page& page;
        bool armed = false;
        juce::Rectangle<int> paintedAfterClosing;
    };

    makePage();
    showPageInWindow();
    connectAndReshow();
    PaintProbe probe (*page);
    window->addAndMakeVisible (probe);
    probe.setBounds (page->getBounds());
    selectBank (Page::leftSide, 2);
    testing_support::pumpFor (50);

    // A flash bank not read yet: its duplicate waits for the held replies, so that the
    // progress window is still open when looked for.
    instrument->setHoldReplies (true);
    clickOn (page->getBankButton (Page::leftSide, Page::duplicateBankButton));
    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; }));
    auto* progress = page->getProgressWindow();
    ASSERT_NE (progress, nullptr);
    const auto covered = window->getLocalArea (nullptr, progress->getScreenBounds()).getIntersection (page->getBounds());
    ASSERT_FALSE (covered.isEmpty()) << "the window lies over the page";
    probe.armed = true;

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr; }));
    EXPECT_TRUE (messageBoxes().empty()) << widget_testing::titleAndMessage (*messageBoxes().front());
    EXPECT_TRUE (pumpUntil ([&] { return probe.paintedAfterClosing.contains (covered); }))
        << probe.paintedAfterClosing.toString() << " does not hold " << covered.toString();
    window->removeChildComponent (&probe);
}

TEST_F (PresetManagerPage, ABankFileThatCannotBeReadSaysWhyWhenOpenedAndShowsEmptyRows)
{
    auto truncated = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (10));
    truncated.setSize (20000);
    const juce::MemoryBlock foreign ("\xF0\x7E\x7F\x06\x01\xF7", 6); // another kind of system-exclusive file

    struct Case
    {
        const char* name;
        const juce::MemoryBlock* content;
        const char* told;
    };
    const Case cases[] = {
        { "Truncated", &truncated, "Couldn't open bank / The bank 'Truncated' could not be read: its file is 20000 bytes long instead of 37248." },
        { "Foreign", &foreign, "Couldn't open bank / The bank 'Foreign' could not be read: its file is 6 bytes long instead of 37248." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        home.reset();
        home.emplace();
        const auto file = home->bankFolder().getChildFile (juce::String (c.name) + ".syx");
        ASSERT_TRUE (file.replaceWithData (c.content->getData(), c.content->getSize()));
        makePage();
        showPageInWindow();

        // The row is scrolled into sight without opening it, then clicked as the user does.
        auto& banks = page->getBankList (Page::leftSide);
        ASSERT_EQ (banks.getBanks().size(), firstFileRow + 1);
        const IndexPath path { 0, firstFileRow };
        banks.getTable().selectRow (path, true, false);
        banks.getTable().selectRow ({ 0, 0 }, false, false);
        auto row = banks.getTable().getRow (path);
        ASSERT_NE (row, nullptr);
        clickOn (*row);

        EXPECT_EQ (dismissedMessageBox(), juce::String (c.told));
        EXPECT_EQ (page->getPresetHeader (Page::leftSide).getText(), c.name);
        testing_support::pumpFor (20);
        for (std::uint64_t program : { 0, 1, 4 })
            EXPECT_EQ (shownName (Page::leftSide, program), "") << program;
        EXPECT_TRUE (messageBoxes().empty()) << "told once";
        EXPECT_TRUE (bank_testing::contentOf (file) == *c.content) << "nothing is written";
        page.reset();
        window.reset();
    }
}

TEST_F (PresetManagerPage, ABankCopyFromFlashThatTheFileCannotTakeSaysWhatFailed)
{
    const auto file = writeBank ("sub/Mine", 20);
    makePage();
    showPageInWindow();
    connectAndReshow();
    selectBank (Page::leftSide, 0);
    ASSERT_TRUE (page->getBankList (Page::rightSide).selectBankNamed ("Mine", true));
    ASSERT_TRUE (pumpUntil ([&] { return shownName (Page::rightSide, 4) == "Marked 24"; }));
    waitUntilOpened(); // the page's own read of the file must not meet the blocked folder
    ASSERT_TRUE (bank_testing::blockFolder (file.getParentDirectory(), home->bankFolder().getChildFile ("aside")));

    // The instrument answered every read: the file refused, and that is what is told.
    clickOn (page->getBankButton (Page::leftSide, Page::copyBankButton));
    ASSERT_TRUE (answerMessageBox ("Replace"));
    EXPECT_EQ (dismissedMessageBox(), "Couldn't copy bank / The bank 'Mine' could not be written");
    EXPECT_EQ (page->getProgressWindow(), nullptr);
}
} // namespace preset_manager_tests

