// The sound in the edit buffer and the preset it was loaded from or last saved to, on the
// preset manager page against the emulated instrument: a new name or category given to
// that preset in its list is the sound's as well, so that the status bar shows it and the
// next save keeps it; the sound of another preset, a blend, or a preset whose program was
// replaced since keeps its own.
#include "PresetPageDriving.h"

#include "Models/LocalPresetBank.h"
#include "Models/PresetBlender.h"
#include "ProgramData.h"
#include "Tabs/StatusBarComponent.h"

#include <gtest/gtest.h>

namespace sound_source_tests
{
namespace
{
using namespace preset_page_testing;

constexpr std::uint8_t leadCategory = 3;
constexpr std::uint64_t fileRow = 8; // after the eight flash banks

juce::String nameOf (const part_t& program)
{
    return juce::String::fromUTF8 (programNameText (program.data() + kProgramNameOffset).c_str()).trimEnd();
}

class SoundSource : public PresetPageFixture
{
protected:
    void SetUp() override
    {
        PresetPageFixture::SetUp();
        bankFile = writeBank ("Mine", 40);
        writeBank ("Other", 80);
        connect();
        makePage();
        statusBarWindow.emplace (juce::Rectangle<int> (40, 700, 900, 60));
        statusBarWindow->addAndMakeVisible (statusBar);
        statusBar.setBounds (statusBarWindow->getLocalBounds());
    }

    void TearDown() override
    {
        statusBarWindow.reset();
        PresetPageFixture::TearDown();
    }

    PresetTableViewComponent::Row& row (std::uint64_t n) { return *page->getPresetList (Page::leftSide).getRowComponent (n); }

    void showBank (std::uint64_t bankRow, std::uint64_t program)
    {
        page->getBankList (Page::leftSide).selectRow ({ 0, bankRow }, true);
        ASSERT_TRUE (pumpUntil ([&] { return row (program).getNameLabel().getText().isNotEmpty(); }));
        settle();
    }

    /** Two clicks on the row's number, as quick as a double click. */
    void doubleClickOn (std::uint64_t program)
    {
        clock.now += std::chrono::seconds (5);
        const auto at = centreOf (row (program).getNumberLabel());
        driver->click (at);
        clock.now += std::chrono::milliseconds (100);
        driver->click (at);
        testing_support::pumpFor (5);
    }

    /** A new name typed into the row's editor, opened by a long press, and Return. */
    void renameInList (std::uint64_t program, const juce::String& name)
    {
        auto& label = row (program).getNameLabel();
        ASSERT_TRUE (longPressOn (label, [&] { return label.getCurrentTextEditor() != nullptr; }));
        auto& editor = *label.getCurrentTextEditor();
        editor.selectAll();
        typeKeys (editor, name);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    }

    /** Clicks the button of the open message box that bears the text. */
    bool answer (const juce::String& buttonText)
    {
        if (! pumpUntil ([&] { return ! messageBoxes().empty(); }))
            return false;
        return widget_testing::clickBoxButton (*messageBoxes().front(), buttonText, lastBoxClick);
    }

    part_t instrumentEditBuffer()
    {
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer; });
    }

    part_t flashProgram (int bank, int program)
    {
        return instrument->readEmulator ([=] (InstrumentEmulator& e) { return e.state().program (bank, program); });
    }

    juce::File bankFile;
    juce::int64 lastBoxClick = 0;
    StatusBarComponent statusBar;
    std::optional<widget_testing::DesktopWindow> statusBarWindow;
};
} // namespace

TEST_F (SoundSource, ARenameAndCategoryGivenToThePresetPlayedAreTheSoundsAndTheNextSaveKeepsThem)
{
    struct Case
    {
        const char* what;
        std::uint64_t bankRow, program;
        std::function<part_t()> stored;
    };
    const Case cases[] {
        { "a flash preset", 1, 2, [&] { return flashProgram (1, 2); } },
        { "a bank file's preset", fileRow, 3, [&] { return LocalPresetBank::forFile (bankFile)->rawPresetData (3); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showBank (c.bankRow, c.program);
        const auto before = c.stored();
        ASSERT_NE (nameOf (before), "Fat Bass");
        ASSERT_NE (before[kCategoryOffset], leadCategory);

        // Played: loaded with a double click.
        doubleClickOn (c.program);
        ASSERT_TRUE (pumpUntil ([&] { return nameOf (synth->getEditBuffer()) == nameOf (before); }));
        settle();

        // Renamed and given another category in the list: the preset holds them...
        renameInList (c.program, "Fat Bass");
        page->getCategoryBox (Page::leftSide).setValue (leadCategory, juce::sendNotificationSync);
        ASSERT_TRUE (pumpUntil ([&] {
            const auto stored = c.stored();
            return nameOf (stored) == "Fat Bass" && stored[kCategoryOffset] == leadCategory;
        }));

        // ...and so does the sound, here and on the instrument; the status bar shows its name.
        EXPECT_TRUE (pumpUntil ([&] { return statusBar.getNameLabel().getText().trimEnd() == "Fat Bass"; }))
            << statusBar.getNameLabel().getText();
        EXPECT_EQ (synth->getEditBuffer()[kCategoryOffset], leadCategory);
        settle();
        EXPECT_EQ (nameOf (instrumentEditBuffer()), "Fat Bass");
        EXPECT_EQ (instrumentEditBuffer()[kCategoryOffset], leadCategory);

        // Saved into it: it keeps both.
        clickOn (page->getPresetButton (Page::leftSide, Page::savePresetButton));
        ASSERT_TRUE (pumpUntil ([&] { return c.stored() == synth->getEditBuffer(); }));
        settle();
        EXPECT_EQ (nameOf (c.stored()), "Fat Bass");
        EXPECT_EQ (c.stored()[kCategoryOffset], leadCategory);
        EXPECT_TRUE (messageBoxes().empty()) << dismissedMessageBox();
    }
}

TEST_F (SoundSource, ThePresetLastSavedToIsTheSoundsAndAnotherPresetOrABlendKeepsItsOwn)
{
    // Played from flash A6, then saved into the file's program 5: that one is the sound's now.
    showBank (0, 5);
    doubleClickOn (5);
    ASSERT_TRUE (pumpUntil ([&] { return synth->getCurrentBank() == 0 && synth->getCurrentProgram() == 5; }));
    settle();
    showBank (fileRow, 4);
    clickOn (row (4).getNumberLabel());
    clickOn (page->getPresetButton (Page::leftSide, Page::savePresetButton));
    const auto saved = [&] { return LocalPresetBank::forFile (bankFile)->rawPresetData (4); };
    ASSERT_TRUE (pumpUntil ([&] { return saved() == synth->getEditBuffer(); }));

    // Another preset of the file renamed: the sound keeps its name.
    const auto soundName = nameOf (synth->getEditBuffer());
    renameInList (1, "Not Mine");
    ASSERT_TRUE (pumpUntil ([&] { return nameOf (LocalPresetBank::forFile (bankFile)->rawPresetData (1)) == "Not Mine"; }));
    settle();
    EXPECT_EQ (nameOf (synth->getEditBuffer()), soundName);

    // The one saved into renamed: the sound takes the name.
    renameInList (4, "Saved Here");
    EXPECT_TRUE (pumpUntil ([&] { return nameOf (synth->getEditBuffer()) == "Saved Here"; }));

    // A blend replaces the sound: a rename of the preset it replaced is no longer the sound's.
    auto& blender = synth->getPresetBlender();
    const auto bank = page->getPresetList (Page::leftSide).getBank();
    for (int corner = 0; corner < (int) PresetBlender::kCornerCount; ++corner)
        blender.setPreset (corner, bank->getPreset ((std::uint8_t) (10 + corner)));
    ASSERT_TRUE (pumpUntil ([&] { return blender.hasEveryCorner(); }));
    blender.setPosition (0.3f, 0.6f);
    blender.update();
    ASSERT_TRUE (pumpUntil ([&] { return nameOf (synth->getEditBuffer()) == "Blend"; }));
    renameInList (4, "Renamed Again");
    ASSERT_TRUE (pumpUntil ([&] { return nameOf (saved()) == "Renamed Again"; }));
    settle();
    EXPECT_EQ (nameOf (synth->getEditBuffer()), "Blend");
    EXPECT_TRUE (messageBoxes().empty()) << dismissedMessageBox();
}
// Loaded from a program of the file, which something else then replaces: the sound is no
// longer that program's, so a new name given to the program is not the sound's, and the
// status bar and the next save keep the sound's own.
TEST_F (SoundSource, AProgramReplacedAfterItsSoundWasLoadedNoLongerRenamesTheSound)
{
    const auto file = [&] { return LocalPresetBank::forFile (bankFile); };
    const auto otherRow = fileRow + 1;
    const struct Case
    {
        const char* what;
        std::uint8_t program;
        std::function<void()> replace;
        bool renamable; // a deleted bank refuses every change
    } cases[] {
        { "a flash program copied over it", 1,
          [&] {
              page->getBankList (Page::rightSide).selectRow ({ 0, 1 }, true);
              page->getPresetList (Page::rightSide).selectRow ({ 0, 7 }, true);
              clickOn (page->getPresetButton (Page::rightSide, Page::copyPresetButton));
              ASSERT_TRUE (pumpUntil ([&] { return file()->rawPresetData (1) == flashProgram (1, 7); }));
          },
          true },
        { "reset", 2,
          [&] {
              clickOn (page->getPresetButton (Page::leftSide, Page::resetPresetButton));
              ASSERT_TRUE (answer ("Reset"));
              ASSERT_TRUE (pumpUntil ([&] { return file()->rawPresetData (2) == Vesk12Synth::getDefaultProgram(); }));
          },
          true },
        { "a whole bank copied over it", 3,
          [&] {
              page->getBankList (Page::rightSide).selectRow ({ 0, otherRow }, true);
              ASSERT_EQ (page->getBankList (Page::rightSide).getSelectedBank()->getName(), "Other");
              clickOn (page->getBankButton (Page::rightSide, Page::copyBankButton));
              ASSERT_TRUE (answer ("Replace"));
              ASSERT_TRUE (pumpUntil ([&] { return page->getProgressWindow() == nullptr && ! file()->isModified(); }));
              ASSERT_EQ (nameOf (file()->rawPresetData (3)), "Marked 83");
          },
          true },
        { "its bank deleted", 4,
          [&] {
              clickOn (page->getBankButton (Page::leftSide, Page::deleteBankButton));
              ASSERT_TRUE (answer ("Delete"));
              ASSERT_TRUE (pumpUntil ([&] { return ! bankFile.exists(); }));
          },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showBank (fileRow, c.program);
        const auto bank = page->getPresetList (Page::leftSide).getBank();
        const auto played = nameOf (bank->rawPresetData (c.program));
        doubleClickOn (c.program);
        ASSERT_TRUE (pumpUntil ([&] { return synth->getSoundSource() == bank->getPreset (c.program); }));
        ASSERT_EQ (nameOf (synth->getEditBuffer()), played);
        settle();

        ASSERT_NO_FATAL_FAILURE (c.replace());
        settle();
        EXPECT_EQ (synth->getSoundSource(), nullptr);
        EXPECT_TRUE (messageBoxes().empty()) << dismissedMessageBox();
        if (! c.renamable)
            continue;

        // The program renamed: it keeps the name, the sound keeps its own.
        const auto newName = "Lead " + juce::String (c.program);
        renameInList (c.program, newName);
        ASSERT_TRUE (pumpUntil ([&] { return nameOf (bank->rawPresetData (c.program)) == newName; }));
        settle();
        EXPECT_EQ (nameOf (synth->getEditBuffer()), played);
        EXPECT_EQ (nameOf (instrumentEditBuffer()), played);
        EXPECT_EQ (statusBar.getNameLabel().getText().trimEnd(), played);
    }
}
// The sound saved into a flash program while a copy into it waits for its source: the save,
// asked last, lands last, and the program stays the sound's, so a new name given to it is
// the sound's too.
TEST_F (SoundSource, ASaveAskedWhileACopyIntoTheProgramWaitsKeepsTheSoundTheProgramsOwn)
{
    showBank (1, 2);
    clickOn (row (2).getNumberLabel());
    const auto bank = page->getPresetList (Page::leftSide).getBank();
    page->getBankList (Page::rightSide).selectRow ({ 0, 2 }, true);
    page->getPresetList (Page::rightSide).selectRow ({ 0, 7 }, true);
    settle();

    // C8 copied into B3, its program held on its way; then the sound saved into B3.
    instrument->setHoldReplies (true);
    clickOn (page->getPresetButton (Page::rightSide, Page::copyPresetButton));
    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 1; }));
    clickOn (page->getPresetButton (Page::leftSide, Page::savePresetButton));
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([&] { return flashProgram (1, 2) == synth->getEditBuffer(); }));
    settle();
    EXPECT_EQ (synth->getSoundSource(), bank->getPreset (2));

    renameInList (2, "Kept Sound");
    EXPECT_TRUE (pumpUntil ([&] { return nameOf (synth->getEditBuffer()) == "Kept Sound"; })) << nameOf (synth->getEditBuffer());
    // The rename reads the program before it writes it back.
    EXPECT_TRUE (pumpUntil ([&] { return nameOf (flashProgram (1, 2)) == "Kept Sound"; })) << nameOf (flashProgram (1, 2));
    EXPECT_TRUE (messageBoxes().empty()) << dismissedMessageBox();
}
} // namespace sound_source_tests
