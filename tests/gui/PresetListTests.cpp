// The bank list and the preset list against the emulated instrument and a bank folder of
// the test's own: what the rows show, renaming in place (and what a cancelled or unchanged
// edit leaves alone), favourites and user categories read back from the instrument, and
// the selection when the banks are given again.
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/PresetTableViewComponent.h"
#include "UI/KeyboardController_fallback.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
using IndexPath = TableViewComponent::IndexPath;
using testing_support::pumpUntil;

constexpr int listWidth = 600;
constexpr int listHeight = 400;

struct BankEvents : PresetBankTableViewComponent::Listener
{
    void bankSelectionChanged (PresetBankTableViewComponent*, IndexPath path) override { selections.push_back (path); }
    void bankNameEdited (PresetBankTableViewComponent*, IndexPath path, std::shared_ptr<PresetBank> bank,
                         std::string name) override
    {
        edits.push_back ({ path, name });
        if (renameOnEdit && bank != nullptr)
            bank->rename (name);
    }

    std::vector<IndexPath> selections;
    std::vector<std::pair<IndexPath, std::string>> edits;
    bool renameOnEdit = false;
};

struct PresetEvents : PresetTableViewComponent::Listener
{
    void presetSelectionChanged (PresetTableViewComponent*, IndexPath path) override { selections.push_back (path); }
    void presetNameEdited (PresetTableViewComponent*, IndexPath path, std::shared_ptr<Preset> preset, std::string name) override
    {
        edits.push_back ({ path, name });
        if (preset != nullptr)
            preset->setName (name);
    }
    void presetDoubleClicked (PresetTableViewComponent*, IndexPath path, std::shared_ptr<Preset>) override
    {
        doubleClicks.push_back (path);
    }

    std::vector<IndexPath> selections;
    std::vector<std::pair<IndexPath, std::string>> edits;
    std::vector<IndexPath> doubleClicks;
};

/** The global synth model on the emulator, a fresh bank folder, and the lists made after
    the model (the preset list registers with it when it is made). */
class PresetListFixture : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    void SetUp() override
    {
        EmulatedGlobalSynthFixture::SetUp();
        home.emplace();
        banks = std::make_unique<PresetBankTableViewComponent>();
        presets = std::make_unique<PresetTableViewComponent>();
        banks->setBounds (0, 0, listWidth, listHeight);
        presets->setBounds (0, 0, listWidth, listHeight);
        banks->addListener (&bankEvents);
        presets->addListener (&presetEvents);
    }

    void TearDown() override
    {
        KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
        presets.reset();
        banks.reset();
        testing_support::pumpFor (20); // completions of the rows that are gone
        home.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    juce::File writeBank (const juce::String& name, std::uint8_t seed)
    {
        const auto file = home->bankFolder().getChildFile (name + ".syx");
        EXPECT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (seed)));
        return file;
    }

    /** Names the instrument's flash program and gives it a category before connecting. */
    void prepareFlashProgram (int bank, int program, const juce::String& name, std::uint8_t category)
    {
        instrument->withEmulator ([=] (InstrumentEmulator& e) {
            auto& p = e.state().program (bank, program);
            setProgramName (name, p);
            p[kCategoryOffset] = category;
        });
    }

    PresetBankTableViewComponent::Row& bankRow (std::uint64_t n)
    {
        return dynamic_cast<PresetBankTableViewComponent::Row&> (*banks->getTable().getRow (0, n));
    }

    PresetTableViewComponent::Row& presetRow (std::uint64_t n) { return *presets->getRowComponent (n); }

    /** Shows the flash bank in the preset list and waits until the row's name and category arrived. */
    void showFlashBank (int bank, std::uint64_t row, const juce::String& expectedName)
    {
        presets->setBank (synth->getFlashPresetBank (bank));
        ASSERT_TRUE (pumpUntil ([&] { return presetRow (row).getNameLabel().getText().trimEnd() == expectedName; }));
        settle();
    }

    std::optional<bank_testing::ScopedHome> home;
    std::unique_ptr<PresetBankTableViewComponent> banks;
    std::unique_ptr<PresetTableViewComponent> presets;
    BankEvents bankEvents;
    PresetEvents presetEvents;
};

using PresetLists = PresetListFixture;

/** Editing needs the editor to hold the keyboard focus: the lists are in a window. */
class PresetListEditing : public PresetListFixture
{
protected:
    void SetUp() override
    {
        PresetListFixture::SetUp();
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> (100, 100, listWidth, listHeight));
        window->addAndMakeVisible (*banks);
        window->addChildComponent (*presets);
    }

    void TearDown() override
    {
        window.reset();
        PresetListFixture::TearDown();
    }

    void showPresets()
    {
        banks->setVisible (false);
        presets->setVisible (true);
    }

    /** An editable list of a new bank file ("Voices", row 2 "Marked 42"), its names arrived. */
    void showEditableBankFile (std::shared_ptr<PresetBank>& bank)
    {
        showPresets();
        writeBank ("Voices", 40);
        bank = LocalPresetBank::listBanks().at (0);
        presets->setEditable (true);
        presets->setBank (bank);
        ASSERT_TRUE (pumpUntil ([&] { return presetRow (2).getNameLabel().getText().trimEnd() == "Marked 42"; }));
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.setHighlightedRegion ({ 0, editor.getTotalNumChars() });
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
    }

    /** Types into the label's open editor (nothing when empty) and closes it with the key. */
    static bool finishEdit (juce::Label& label, const juce::String& text, int key)
    {
        auto* editor = label.getCurrentTextEditor();
        if (editor == nullptr || ! pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }))
            return false;
        if (text.isNotEmpty())
            type (*editor, text);
        editor->keyPressed (juce::KeyPress (key));
        return pumpUntil ([&label] { return ! label.isBeingEdited(); });
    }

    std::unique_ptr<widget_testing::DesktopWindow> window;
};
} // namespace

//==============================================================================
TEST_F (PresetLists, BankListShowsFlashBanksWithTheIconThenTheBankFiles)
{
    writeBank ("Drums", 1);
    writeBank ("Pads", 2);
    banks->setBanks (PresetBank::getAllBanks());

    ASSERT_EQ (banks->getTable().getContentHeight(), 10 * 44);
    for (std::uint64_t n = 0; n < 10; ++n)
    {
        auto& row = bankRow (n);
        EXPECT_EQ (row.getHeight(), 44);
        EXPECT_EQ (row.getFlashIcon().isVisible(), n < 8) << n;
        EXPECT_EQ (row.isEditable(), n >= 8) << n;
        if (n < 8)
        {
            EXPECT_EQ (row.getCell().getText(), juce::String ("Synth Bank ") + juce::String::charToString ((juce::juce_wchar) ('A' + n)));
        }
    }
    juce::StringArray files { bankRow (8).getCell().getText(), bankRow (9).getCell().getText() };
    files.sort (false);
    EXPECT_EQ (files.joinIntoString (","), "Drums,Pads");

    // The icon: 6 pixels from top and bottom, 20 from the right, 1.5 times as wide as high.
    const auto icon = bankRow (0).getFlashIcon().getBounds();
    EXPECT_EQ (icon, juce::Rectangle<int> (listWidth - 2 - 20 - 48, 6, 48, 32));
}

TEST_F (PresetLists, BankSelectionAfterNewBanks)
{
    writeBank ("A file", 1);
    writeBank ("B file", 2);
    auto all = PresetBank::getAllBanks();
    ASSERT_EQ (all.size(), 10u);
    banks->setBanks (all);
    banks->selectRow ({ 0, 9 }, true);
    bankEvents.selections.clear();

    // The same banks again: nothing to tell.
    banks->setBanks (all);
    EXPECT_TRUE (bankEvents.selections.empty());

    // The selected bank moved (a bank listed above it): the selection follows its bank, and
    // nobody is told, since it is the same bank.
    auto reordered = all;
    std::swap (reordered[8], reordered[9]);
    banks->setBanks (reordered);
    EXPECT_TRUE (bankEvents.selections.empty());
    EXPECT_EQ (banks->getSelectedIndexPath(), IndexPath (0, 8));
    EXPECT_EQ (banks->getSelectedBank(), all[9]);

    // The selected bank gone, another at its row: the listeners must hear.
    banks->selectRow ({ 0, 9 }, false); // all[8]
    auto replaced = reordered;
    replaced[9] = all[0];
    banks->setBanks (replaced);
    ASSERT_EQ (bankEvents.selections.size(), 1u);
    EXPECT_EQ (bankEvents.selections.back(), IndexPath (0, 9));
    EXPECT_EQ (banks->getSelectedBank(), all[0]);

    // Fewer banks, the selected one gone: the last row is selected and told.
    banks->setBanks (reordered); // all[0] kept, at its own row
    banks->selectRow ({ 0, 9 }, false);
    reordered.pop_back();
    banks->setBanks (reordered);
    ASSERT_EQ (bankEvents.selections.size(), 2u);
    EXPECT_EQ (bankEvents.selections.back(), IndexPath (0, 8));

    // Select by name: the first of two equal names; an unknown one leaves the selection.
    reordered.push_back (all[9]); // rows 8 and 9 now show the same bank
    banks->setBanks (reordered);
    banks->selectRow ({ 0, 2 }, false);
    EXPECT_TRUE (banks->selectBankNamed (all[9]->getName(), false));
    EXPECT_EQ (banks->getSelectedIndexPath(), IndexPath (0, 8));
    EXPECT_FALSE (banks->selectBankNamed ("No such bank", false));
    EXPECT_EQ (banks->getSelectedIndexPath(), IndexPath (0, 8));
}

TEST_F (PresetLists, PresetListOfABankFileHasNumbersNamesAndNoFavouriteMarker)
{
    writeBank ("Leads", 10);
    const auto file = LocalPresetBank::listBanks().at (0);
    presets->setBank (file);
    // Each row's name and category arrive on their own, in no set order: wait for every
    // text that is checked below, not for the last name alone.
    ASSERT_TRUE (pumpUntil ([&] {
        return presetRow (127).getNameLabel().getText().trimEnd() == "Marked 137"
            && presetRow (0).getNameLabel().getText().isNotEmpty() && presetRow (0).getCategoryLabel().getText().isNotEmpty();
    }));

    EXPECT_EQ (presetRow (0).getNumberLabel().getText(), "1");
    EXPECT_EQ (presetRow (127).getNumberLabel().getText(), "128");
    EXPECT_EQ (presetRow (0).getNameLabel().getText().trimEnd(), "Marked 10");
    EXPECT_FALSE (presetRow (0).getFavouriteMarker().isVisible());
    EXPECT_EQ (presetRow (0).getCategoryLabel().getText(), synth->getCategoryName (defaultProgram()[kCategoryOffset]));
    const int fileNameWidth = presetRow (0).getNameLabel().getWidth();

    // A flash bank's rows give 52 pixels to the marker strip and its separator.
    presets->setBank (synth->getFlashPresetBank (0));
    EXPECT_TRUE (presetRow (0).getFavouriteMarker().isVisible());
    EXPECT_EQ (presetRow (0).getNameLabel().getWidth(), fileNameWidth - 52);
    EXPECT_EQ (presetRow (0).getFavouriteMarker().getBounds(),
               juce::Rectangle<int> (presetRow (0).getWidth() - 50, 0, 50, 44).reduced (6));
}

TEST_F (PresetLists, SetBankEndsWithNoSelectionAndTellsTheListeners)
{
    writeBank ("Keys", 3);
    presets->setBank (LocalPresetBank::listBanks().at (0));
    presets->selectRow ({ 0, 5 }, false);
    presetEvents.selections.clear();

    presets->setBank (synth->getFlashPresetBank (1));
    EXPECT_TRUE (presets->getSelectedIndexPath().isNone());
    ASSERT_EQ (presetEvents.selections.size(), 1u);
    EXPECT_TRUE (presetEvents.selections[0].isNone());
    EXPECT_EQ (presets->getSelectedPreset(), nullptr);
}

TEST_F (PresetLists, AChangedPresetUpdatesOnlyItsRow)
{
    writeBank ("Bass", 20);
    auto bank = LocalPresetBank::listBanks().at (0);
    presets->setBank (bank);
    // The rows fill in no set order: both rows are filled before one is changed.
    ASSERT_TRUE (pumpUntil ([&] {
        return presetRow (4).getNameLabel().getText().trimEnd() == "Marked 24"
            && presetRow (5).getNameLabel().getText().trimEnd() == "Marked 25";
    }));

    // A row whose text was changed behind the list's back stays as it is: only row 4 is filled again.
    presetRow (5).getNameLabel().setText ("untouched", juce::dontSendNotification);
    auto program = bank_testing::markedProgram (99);
    program[kCategoryOffset] = 3;
    bank->setPresetData (4, program);
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (4).getNameLabel().getText().trimEnd() == "Marked 99"; }));
    EXPECT_TRUE (pumpUntil ([&] { return presetRow (4).getCategory() == 3; }));
    EXPECT_EQ (presetRow (4).getCategoryLabel().getText(), synth->getCategoryName (3));
    EXPECT_EQ (presetRow (5).getNameLabel().getText(), "untouched");
}

TEST_F (PresetLists, RowsOfAFileThatCanNoLongerBeReadShowNoNameOrCategoryNeverTheOldOnes)
{
    auto half = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (20));
    half.setSize (LocalPresetBank::kBankFileSize / 2 + 3);
    juce::MemoryBlock junk (LocalPresetBank::kBankFileSize);
    junk.fillWith (0x55); // no record decodes
    struct Case
    {
        const char* what;
        const juce::MemoryBlock* content;
    };
    const Case cases[] = { { "cut short", &half }, { "junk", &junk } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        home.reset();
        home.emplace();
        const auto file = writeBank (c.what, 20);
        auto bank = LocalPresetBank::listBanks().at (0);
        presets->setBank (bank);
        auto program = bank_testing::markedProgram (24);
        program[kCategoryOffset] = 3;
        bank->setPresetData (4, program);
        program = bank_testing::markedProgram (25);
        program[kCategoryOffset] = 14; // a user category, renamed in place
        bank->setPresetData (5, program);
        ASSERT_TRUE (pumpUntil ([&] {
            return presetRow (4).getNameLabel().getText().trimEnd() == "Marked 24" && presetRow (5).getCategory() == 14
                && presetRow (4).getCategoryLabel().getText() == synth->getCategoryName (3);
        }));
        ASSERT_TRUE (presetRow (4).getCategoryLabel().getText().isNotEmpty());

        // Another program spoils the file, and the bank reads it again.
        ASSERT_TRUE (file.replaceWithData (c.content->getData(), c.content->getSize()));
        auto reread = bank->load ({});
        bank_testing::settles (reread);
        // A user category with no name shows no text while it is still known: wait for each
        // row's own answer, not for empty texts alone.
        EXPECT_TRUE (pumpUntil ([&] {
            for (std::uint64_t row : { 0, 4, 5, 9 })
                if (presetRow (row).getNameLabel().getText().isNotEmpty() || presetRow (row).getCategoryLabel().getText().isNotEmpty()
                    || presetRow (row).hasCategory())
                    return false;
            return true;
        }));

        // No category is shown, so none can be renamed in place.
        presets->setEditable (true);
        presets->rowLongPressed (&presets->getTable(), { 0, 5 }, presetRow (5).getCategoryLabel().getBounds().getCentre());
        EXPECT_EQ (KeyboardController_fallback::getInstance().getCurrentLabel(), nullptr);
        presets->setEditable (false);
        presets->setBank (nullptr);
    }
}

TEST_F (PresetLists, FavouriteMarkerFollowsTheInstrumentsFavourites)
{
    prepareFlashProgram (2, 7, "Glass Bells", 1);
    connect();
    showFlashBank (2, 7, "Glass Bells");
    auto& row = presetRow (7);
    ASSERT_FALSE (row.isFavourite());
    const auto marker = row.getFavouriteMarker().getBounds().getCentre();

    // A click on the marker asks the instrument; the picture changes only when it answers.
    presets->rowClicked (&presets->getTable(), { 0, 7 }, marker);
    EXPECT_FALSE (row.isFavourite());
    settle();
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) {
        return isFavouriteBitSet (e.state().favourites, 2 * 128 + 7);
    }));
    EXPECT_TRUE (pumpUntil ([&] { return row.isFavourite(); }));

    // A click beside the marker toggles nothing; a double click there is reported instead.
    presets->rowClicked (&presets->getTable(), { 0, 7 }, { 60, 20 });
    presets->rowDoubleClicked (&presets->getTable(), { 0, 7 }, { 60, 20 });
    settle();
    EXPECT_TRUE (row.isFavourite());
    ASSERT_EQ (presetEvents.doubleClicks.size(), 1u);
    EXPECT_EQ (presetEvents.doubleClicks[0], IndexPath (0, 7));

    // A second click turns it off again, after the next read-back.
    presets->rowClicked (&presets->getTable(), { 0, 7 }, marker);
    settle();
    EXPECT_TRUE (pumpUntil ([&] { return ! row.isFavourite(); }));
}

TEST_F (PresetLists, NamesOfABankNoLongerShownNeverLandInTheRowsOfTheNextOne)
{
    prepareFlashProgram (2, 4, "Flash Four", 3);
    writeBank ("Pads", 60);
    connect();

    // A slow link: the flash bank's names and categories are still on their way when the
    // user steps on to the bank file, whose rows fill at once.
    instrument->setHoldReplies (true);
    presets->setBank (synth->getFlashPresetBank (2));
    ASSERT_TRUE (pumpUntil ([&] { return instrument->getNumHeldReplies() >= 2; }));
    presets->setBank (LocalPresetBank::listBanks().at (0));
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (4).getNameLabel().getText().trimEnd() == "Marked 64"; }));
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (4).getCategoryLabel().getText().isNotEmpty(); }));

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settle();
    testing_support::pumpFor (50);
    EXPECT_EQ (presetRow (4).getNameLabel().getText().trimEnd(), "Marked 64");
    EXPECT_EQ (presetRow (4).getCategory(), defaultProgram()[kCategoryOffset]);
    EXPECT_EQ (presetRow (4).getCategoryLabel().getText(), synth->getCategoryName (defaultProgram()[kCategoryOffset]));
}

TEST_F (PresetLists, AFlashBankListedUnlinkedShowsNoRowTextAndFillsItsRowsWhenTheInstrumentLinks)
{
    prepareFlashProgram (2, 3, "Linked Later", 2);
    presets->setBank (synth->getFlashPresetBank (2));
    testing_support::pumpFor (50);
    ASSERT_TRUE (presets->isWaitingForInstrument());
    EXPECT_FALSE (presets->getTable().isVisible());
    EXPECT_TRUE (presetRow (3).getNameLabel().getText().isEmpty());
    EXPECT_TRUE (presetRow (3).getCategoryLabel().getText().isEmpty());

    connect();
    EXPECT_TRUE (presets->getTable().isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return presetRow (3).getNameLabel().getText().trimEnd() == "Linked Later"; }))
        << presetRow (3).getNameLabel().getText();
    EXPECT_TRUE (pumpUntil ([&] { return presetRow (3).getCategoryLabel().getText() == synth->getCategoryName (2); }));
}

TEST_F (PresetLists, RowsGoneBeforeTheirNamesArriveAreLeftAlone)
{
    connect();
    presets->setBank (synth->getFlashPresetBank (3));
    presets.reset(); // names and categories are still on their way
    settle();
    testing_support::pumpFor (50);
    SUCCEED();
}

//==============================================================================
TEST_F (PresetListEditing, BankFileRenamedInPlaceOnlyWhenTheNameChanged)
{
    writeBank ("Strings", 1);
    writeBank ("Brass", 2);
    bankEvents.renameOnEdit = true;
    banks->setBanks (PresetBank::getAllBanks());
    const auto rowOf = [&] (const std::string& name) {
        for (std::uint64_t n = 8; n < 10; ++n)
            if (banks->getBank ({ 0, n })->getName() == name)
                return n;
        return (std::uint64_t) 0;
    };
    const auto strings = rowOf ("Strings");
    auto& cell = bankRow (strings).getCell();
    auto& controller = KeyboardController_fallback::getInstance();

    // A flash bank's row opens no editor.
    banks->rowLongPressed (&banks->getTable(), { 0, 0 }, { 10, 10 });
    EXPECT_EQ (controller.getCurrentLabel(), nullptr);

    // Cancelled, and committed unchanged: nothing is told, the file keeps its name. The
    // row being edited is the selected one.
    banks->rowLongPressed (&banks->getTable(), { 0, strings }, { 10, 10 });
    EXPECT_EQ (banks->getSelectedIndexPath(), IndexPath (0, strings));
    ASSERT_TRUE (finishEdit (cell, "Oops", juce::KeyPress::escapeKey));
    banks->rowLongPressed (&banks->getTable(), { 0, strings }, { 10, 10 });
    ASSERT_TRUE (finishEdit (cell, {}, juce::KeyPress::returnKey));
    EXPECT_TRUE (bankEvents.edits.empty());
    EXPECT_TRUE (home->bankFolder().getChildFile ("Strings.syx").existsAsFile());

    // A name another file has: the row shows the unique name the bank reports.
    banks->rowLongPressed (&banks->getTable(), { 0, strings }, { 10, 10 });
    ASSERT_TRUE (finishEdit (cell, "Brass", juce::KeyPress::returnKey));
    ASSERT_EQ (bankEvents.edits.size(), 1u);
    EXPECT_EQ (bankEvents.edits[0].second, "Brass");
    const auto finalName = banks->getBank ({ 0, strings })->getName();
    EXPECT_NE (finalName, "Brass");
    EXPECT_EQ (cell.getText().toStdString(), finalName);
    EXPECT_TRUE (home->bankFolder().getChildFile (juce::String (finalName) + ".syx").existsAsFile());
    EXPECT_FALSE (home->bankFolder().getChildFile ("Strings.syx").existsAsFile());
}

TEST_F (PresetListEditing, PresetRenamedInPlaceOnlyWhenTheNameChanged)
{
    std::shared_ptr<PresetBank> bank;
    ASSERT_NO_FATAL_FAILURE (showEditableBankFile (bank));
    auto& name = presetRow (2).getNameLabel();
    const auto onName = name.getBounds().getCentre();

    presets->rowLongPressed (&presets->getTable(), { 0, 2 }, onName);
    ASSERT_TRUE (finishEdit (name, "Nope", juce::KeyPress::escapeKey));
    presets->rowLongPressed (&presets->getTable(), { 0, 2 }, onName);
    ASSERT_TRUE (finishEdit (name, {}, juce::KeyPress::returnKey));
    EXPECT_TRUE (presetEvents.edits.empty());

    presets->rowLongPressed (&presets->getTable(), { 0, 2 }, onName);
    ASSERT_TRUE (finishEdit (name, "Choir", juce::KeyPress::returnKey));
    ASSERT_EQ (presetEvents.edits.size(), 1u);
    EXPECT_EQ (presetEvents.edits[0].first, IndexPath (0, 2));
    EXPECT_EQ (presetEvents.edits[0].second, "Choir");
    auto stored = bank->getPresetName (2);
    ASSERT_TRUE (bank_testing::settles (stored));
    EXPECT_EQ (juce::String (stored.get()).trimEnd(), "Choir");
}

TEST_F (PresetListEditing, ANameThatArrivesWhileTheUserTypesLeavesTheEditorOpen)
{
    // The row's name is fetched again (the program changed meanwhile, or a late reply of
    // a slow link): the editor stays open with what was typed; a cancel shows the new name.
    std::shared_ptr<PresetBank> bank;
    ASSERT_NO_FATAL_FAILURE (showEditableBankFile (bank));

    for (const int key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        SCOPED_TRACE (key == juce::KeyPress::escapeKey ? "cancelled" : "committed");
        auto& name = presetRow (2).getNameLabel();
        presets->rowLongPressed (&presets->getTable(), { 0, 2 }, name.getBounds().getCentre());
        auto* editor = name.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
        type (*editor, "Half typed");

        auto replaced = bank_testing::markedProgram (77);
        setProgramName (juce::String ("Elsewhere"), replaced);
        bank->setPresetData (2, replaced);
        testing_support::pumpFor (50);
        ASSERT_EQ (name.getCurrentTextEditor(), editor) << "the editor closed under the user's fingers";
        EXPECT_EQ (editor->getText(), "Half typed");

        editor->keyPressed (juce::KeyPress (key));
        ASSERT_TRUE (pumpUntil ([&name] { return ! name.isBeingEdited(); }));
        const juce::String expected = key == juce::KeyPress::escapeKey ? "Elsewhere" : "Half typed";
        EXPECT_TRUE (pumpUntil ([&] { return name.getText().trimEnd() == expected; })) << name.getText();
        auto stored = bank->getPresetName (2);
        ASSERT_TRUE (bank_testing::settles (stored));
        EXPECT_EQ (juce::String (stored.get()).trimEnd(), expected);
    }
}

TEST_F (PresetListEditing, ALongPressOnAnotherRowSelectsTheRowItEdits)
{
    std::shared_ptr<PresetBank> bank;
    ASSERT_NO_FATAL_FAILURE (showEditableBankFile (bank));
    presets->selectRow ({ 0, 5 }, true);
    auto& name = presetRow (2).getNameLabel();

    presets->rowLongPressed (&presets->getTable(), { 0, 2 }, name.getBounds().getCentre());
    EXPECT_TRUE (name.isBeingEdited());
    EXPECT_EQ (presets->getSelectedIndexPath(), IndexPath (0, 2));
    EXPECT_TRUE (presetRow (2).getCell().isSelected());
    EXPECT_FALSE (presetRow (5).getCell().isSelected()) << "the highlight follows the row being edited";
    ASSERT_TRUE (finishEdit (name, {}, juce::KeyPress::escapeKey));
}

TEST_F (PresetListEditing, ARowWhoseCategoryIsBeingTypedIsNeverReusedForAnotherRow)
{
    showPresets();
    prepareFlashProgram (0, 1, "Mine", 14);
    connect();
    presets->setEditable (true);
    showFlashBank (0, 1, "Mine");
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (1).getCategory() == 14; }));
    auto& row = presetRow (1);
    presets->rowLongPressed (&presets->getTable(), { 0, 1 }, row.getCategoryLabel().getBounds().getCentre());
    ASSERT_TRUE (row.getCategoryLabel().isBeingEdited());
    EXPECT_TRUE (row.isBeingEdited());

    // Scrolled far away: the row keeps its place and its editor.
    presets->getTable().selectRow ({ 0, 127 }, true, false);
    settle();
    EXPECT_EQ (presets->getTable().getRow ({ 0, 1 }).get(), &row);
    EXPECT_EQ (row.getIndexPath(), IndexPath (0, 1));
    EXPECT_TRUE (row.getCategoryLabel().isBeingEdited());
    ASSERT_TRUE (finishEdit (row.getCategoryLabel(), {}, juce::KeyPress::escapeKey));
}

TEST_F (PresetLists, AReloadFillsOnlyTheRowsThatAreShown)
{
    struct CountingList : PresetTableViewComponent
    {
        void configureRow (TableViewComponent& table, TableViewComponent::Row& row) override
        {
            ++configured;
            PresetTableViewComponent::configureRow (table, row);
        }
        int configured = 0;
    };
    writeBank ("Voices", 40);
    CountingList list;
    list.setBounds (0, 0, listWidth, listHeight);
    list.setBank (LocalPresetBank::listBanks().at (0));
    settle();

    list.configured = 0;
    list.reload();
    settle();
    const int shown = listHeight / PresetTableViewComponent::rowHeightPixels + 2;
    EXPECT_GT (list.configured, 0);
    EXPECT_LE (list.configured, shown) << "rows out of view are filled when they are shown";
}

TEST_F (PresetListEditing, UserCategoryRenamedOnTheInstrumentOnlyWhenChanged)
{
    showPresets();
    prepareFlashProgram (1, 3, "Own Sound", 13);
    connect();
    presets->setEditable (true);
    showFlashBank (1, 3, "Own Sound");
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (3).getCategory() == 13; }));
    auto& label = presetRow (3).getCategoryLabel();
    const auto before = label.getText();
    const auto sentBefore = instrument->getReceived().size();

    presets->rowLongPressed (&presets->getTable(), { 0, 3 }, label.getBounds().getCentre());
    ASSERT_TRUE (finishEdit (label, "Zzz", juce::KeyPress::escapeKey));
    presets->rowLongPressed (&presets->getTable(), { 0, 3 }, label.getBounds().getCentre());
    ASSERT_TRUE (finishEdit (label, {}, juce::KeyPress::returnKey));
    settle();
    EXPECT_EQ (instrument->getReceived().size(), sentBefore);
    EXPECT_EQ (synth->getCategoryName (13), before);

    presets->rowLongPressed (&presets->getTable(), { 0, 3 }, label.getBounds().getCentre());
    ASSERT_TRUE (finishEdit (label, "Mine", juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return synth->getCategoryName (13) == "Mine"; }));
    settle();
    EXPECT_EQ (label.getText(), "Mine");
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return categoryName (e.state().userCategories, 13); }),
               "Mine");
}

TEST_F (PresetListEditing, CategoryEditOpensOnlyForUserCategoriesOnAnEditableList)
{
    showPresets();
    prepareFlashProgram (0, 0, "Plain", 2);
    prepareFlashProgram (0, 1, "Mine", 14);
    connect();
    showFlashBank (0, 1, "Mine");
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (1).getCategory() == 14 && presetRow (0).getCategory() == 2; }));

    const auto onCategory = [&] (std::uint64_t n) { return presetRow (n).getCategoryLabel().getBounds().getCentre(); };
    auto& controller = KeyboardController_fallback::getInstance();

    presets->setEditable (false);
    presets->rowLongPressed (&presets->getTable(), { 0, 1 }, onCategory (1));
    EXPECT_EQ (controller.getCurrentLabel(), nullptr);

    presets->setEditable (true);
    presets->rowLongPressed (&presets->getTable(), { 0, 0 }, onCategory (0));
    EXPECT_EQ (controller.getCurrentLabel(), nullptr);

    presets->rowLongPressed (&presets->getTable(), { 0, 1 }, onCategory (1));
    EXPECT_EQ (controller.getCurrentLabel(), &presetRow (1).getCategoryLabel());
}

TEST (PresetListPictures, SelectedCellGlowReachesIntoTheCorners)
{
    // Along the left side the glow at a given depth is the same in the corner band as at
    // mid-height, so a stretched row shows no bright bar at its ends.
    const auto cell = juce::ImageCache::getFromMemory (BinaryData::cell_selected_png, BinaryData::cell_selected_pngSize);
    ASSERT_TRUE (cell.isValid());
    const int middle = cell.getHeight() / 2;
    for (int depth : { 2, 6, 12 })
    {
        const int x = 10 + depth;
        for (int y : { 26, 31 })
            EXPECT_TRUE (widget_testing::near (cell.getPixelAt (x, y), cell.getPixelAt (x, middle), 3))
                << "depth " << depth << " row " << y << ": " << widget_testing::describe (cell.getPixelAt (x, y))
                << " against " << widget_testing::describe (cell.getPixelAt (x, middle));
    }
}

TEST_F (PresetListEditing, CategoryRenameWritesNothingWhenThePresetIsNotInAUserCategoryAtCommit)
{
    showPresets();
    prepareFlashProgram (1, 5, "Fixed", 2);
    connect();
    presets->setEditable (true);
    showFlashBank (1, 5, "Fixed");
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (5).getCategory() == 2; }));

    // The row still shows a user category, as when the preset's category changed after the
    // editor opened: the category asked for at commit decides.
    presetRow (5).setCategory (15);
    auto& label = presetRow (5).getCategoryLabel();
    const auto namesBefore = synth->getCategoryNames();
    const auto blockBefore = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; });

    presets->rowLongPressed (&presets->getTable(), { 0, 5 }, label.getBounds().getCentre());
    ASSERT_EQ (KeyboardController_fallback::getInstance().getCurrentLabel(), &label);
    ASSERT_TRUE (finishEdit (label, "Gone", juce::KeyPress::returnKey));
    settle();
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; }), blockBefore);
    EXPECT_EQ (synth->getCategoryNames(), namesBefore);
}
