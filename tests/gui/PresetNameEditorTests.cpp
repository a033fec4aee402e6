// The in-place name editors: a program name takes what the instrument stores (16 bytes of
// UTF-8, never a cut character) while the user types, and every editor (status-bar name,
// preset rows, bank rows) reads on our faces: light text on a dark field, a visible
// selection and caret, the text where the label showed it.
#include "PresetPageDriving.h"

#include "Models/LocalPresetBank.h"
#include "Models/Preset.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/PresetTableViewComponent.h"
#include "Tabs/PresetManager/UserCategoryNameFilter.h"
#include "Tabs/StatusBarComponent.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace preset_page_testing;
using widget_testing::near;

const juce::String snowman = juce::String::charToString ((juce::juce_wchar) 0x2603); // 3 bytes of UTF-8
const juce::String tooLong = "ABCDEFGHIJKLMNO" + snowman + "xyz";
constexpr std::uint64_t fileRow = 8; // after the eight flash banks
constexpr int renamedProgram = 1;

juce::TextEditor& openEditorOf (juce::Label& label)
{
    auto* editor = label.getCurrentTextEditor();
    jassert (editor != nullptr);
    return *editor;
}

class PresetNameEditors : public PresetPageFixture
{
protected:
    void SetUp() override
    {
        PresetPageFixture::SetUp();
        writeBank ("Mine", 40);
        connect();
        makePage();
        page->getBankList (Page::leftSide).selectRow ({ 0, fileRow }, true);
        ASSERT_TRUE (pumpUntil ([&] { return presetRow (renamedProgram).getNameLabel().getText().isNotEmpty(); }));
        // The page has opened the bank: its own read of the file, which may come after the
        // rows' reads on a busy machine, is done. Tests that spoil the file afterwards would
        // otherwise hear that read fail too ("Couldn't open bank", a box over the page).
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        ASSERT_TRUE (messageBoxes().empty());
    }

    PresetTableViewComponent::Row& presetRow (int n)
    {
        return *page->getPresetList (Page::leftSide).getRowComponent ((std::uint64_t) n);
    }

    PresetBankTableViewComponent::Row& bankRow (std::uint64_t n)
    {
        return dynamic_cast<PresetBankTableViewComponent::Row&> (*page->getBankList (Page::leftSide).getTable().getRow (0, n));
    }

    /** Opens the label's editor with a long press and waits until it has the keyboard. */
    juce::TextEditor& longPressToEdit (juce::Label& label)
    {
        EXPECT_TRUE (longPressOn (label, [&] { return label.getCurrentTextEditor() != nullptr; }))
            << "boxes open: " << openBoxesText() << "; a row selected: " << ! page->getPresetList (Page::leftSide).getSelectedIndexPath().isNone()
            << "; " << pressTakersText();
        auto& editor = openEditorOf (label);
        EXPECT_TRUE (pumpUntil ([&] { return editor.hasKeyboardFocus (true); }));
        return editor;
    }

    /** The open message boxes (not the page's progress window), for a failure's message. */
    juce::String openBoxesText() const
    {
        return widget_testing::openMessageBoxesText (page != nullptr ? page->getProgressWindow() : nullptr);
    }

    /** What else may have had the press, for a failure's message: every modal component,
        of any kind, and the component under the mouse. */
    static juce::String pressTakersText()
    {
        juce::StringArray modal;
        auto& manager = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < manager.getNumModalComponents(); ++i)
            if (auto* c = manager.getModalComponent (i))
                modal.add (typeid (*c).name());
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return "modal: " + (modal.isEmpty() ? juce::String ("none") : modal.joinIntoString (", "))
               + "; under the mouse: " + (under != nullptr ? juce::String (typeid (*under).name()) : juce::String ("nothing"));
    }

    juce::File bankFile() const { return home->bankFolder().getChildFile ("Mine.syx"); }

    const juce::String changedNotice = "The bank file 'Mine' was changed by another program since it was opened; "
                                       "the bank shows the file's presets as they stand.";

    /** Another program leaves half a file (an edit then is refused, and told), then puts a
        good bank back while the user opens a row's name editor: the row's category read
        finds the file changed, and its notice waits for the editor. */
    void openEditorWhileANoticeWaits()
    {
        const auto file = bankFile();
        auto& list = page->getPresetList (Page::leftSide);

        auto half = LocalPresetBank::bankFileImage (bank_testing::markedPrograms (40));
        half.setSize (LocalPresetBank::kBankFileSize / 2);
        ASSERT_TRUE (file.replaceWithData (half.getData(), half.getSize()));
        page->presetNameEdited (&list, { 0, 3 }, list.getPreset ({ 0, 3 }), "Refused");
        EXPECT_TRUE (dismissedMessageBox().startsWith ("Couldn't change preset / "));
        ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; })); // the rows have asked
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        ASSERT_TRUE (messageBoxes().empty()) << "a box would take the long press: " << openBoxesText();

        ASSERT_TRUE (bank_testing::writeBankFile (file, bank_testing::markedPrograms (100)));
        auto& label = presetRow (renamedProgram).getNameLabel();
        longPressToEdit (label);
        ASSERT_TRUE (pumpUntil ([&] { return presetRow (5).getNameLabel().getText().trimEnd() == "Marked 105"; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_TRUE (messageBoxes().empty()) << "a box over the open editor";
        ASSERT_TRUE (label.isBeingEdited());
    }

    /** Types the text and Return to whatever has the keyboard focus, as the keyboard does. */
    void typeIntoTheFocus (const juce::String& text)
    {
        auto* peer = page->getPeer();
        ASSERT_NE (peer, nullptr);
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (0, juce::ModifierKeys(), c));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    std::string storedName (int program)
    {
        const auto bank = page->getPresetList (Page::leftSide).getBank();
        return bank->getPreset ((std::uint8_t) program)->getName().get();
    }
};

/** What an open editor shows, painted with its label: the field, the text's ink, the
    selection. Failures name the editor. */
void expectReadableEditor (const char* which, juce::Label& label)
{
    SCOPED_TRACE (which);
    auto& editor = openEditorOf (label);
    const auto field = juce::Colour (Vesk12LookAndFeel::editorBackgroundArgb);
    const auto highlight = juce::Colour (Vesk12LookAndFeel::editorHighlightArgb);
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    // The whole name selected, as the editor opens: the selection shows, with dark text on it.
    if (editor.isEmpty())
        editor.insertTextAtCaret ("Name");
    editor.selectAll();
    ASSERT_FALSE (editor.getHighlightedRegion().isEmpty());
    {
        const auto image = widget_testing::paintToImage (label);
        juce::Rectangle<int> selection;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (near (image.getPixelAt (x, y), highlight, 8))
                    selection = selection.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : selection.getUnion ({ x, y, 1, 1 });
        ASSERT_GT (selection.getWidth(), 10) << "no selection to be seen";
        int dark = 0;
        for (int y = selection.getY(); y < selection.getBottom(); ++y)
            for (int x = selection.getX(); x < selection.getRight(); ++x)
                dark += image.getPixelAt (x, y).getPerceivedBrightness() < 0.3f ? 1 : 0;
        EXPECT_GT (dark, 10) << "no text to be read on the selection";
    }

    // Caret at the end, nothing selected: light text on our dark field.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    ASSERT_TRUE (editor.getHighlightedRegion().isEmpty());
    const auto image = widget_testing::paintToImage (label);
    const auto fieldPixel = image.getPixelAt (textArea.getRight() - 3, textArea.getCentreY());
    EXPECT_TRUE (near (fieldPixel, field, 4)) << widget_testing::describe (fieldPixel);

    const auto ink = widget_testing::inkBounds (image, textArea.withTrimmedRight (8), field);
    ASSERT_FALSE (ink.isEmpty()) << "the text cannot be told from the field";
    EXPECT_GT (widget_testing::brightnessRange (image, ink).getEnd(), 0.9f) << "the text is not light";
    // Where the label shows its text: from the label's left border, centred in its height.
    EXPECT_NEAR (ink.getX(), textArea.getX(), 3);
    EXPECT_NEAR (ink.getCentreY(), textArea.getCentreY(), 3) << "top " << ink.getY() << ", bottom " << ink.getBottom();

    EXPECT_TRUE (near (editor.findColour (juce::CaretComponent::caretColourId),
                       juce::Colour (Vesk12LookAndFeel::editorCaretArgb)));
}
} // namespace

TEST_F (PresetNameEditors, APresetNameTakesSixteenBytesWhileTypedAndIsStoredAsShown)
{
    auto& label = presetRow (renamedProgram).getNameLabel();
    auto& editor = longPressToEdit (label);

    // Typed key by key: the snowman does not fit behind 15 bytes, one more letter does.
    typeKeys (editor, tooLong);
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOx");

    // Pasted over the whole text: the longest start that fits, never part of a character.
    editor.selectAll();
    editor.insertTextAtCaret (tooLong);
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNO");
    // With part of the text selected, the selection's bytes are free again.
    editor.setHighlightedRegion ({ 12, 15 });
    editor.insertTextAtCaret (snowman + snowman);
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKL" + snowman);

    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    EXPECT_EQ (juce::String::fromUTF8 (storedName (renamedProgram).c_str()).trimEnd(), "ABCDEFGHIJKL" + snowman);
    EXPECT_TRUE (pumpUntil ([&] { return label.getText().trimEnd() == "ABCDEFGHIJKL" + snowman; }));
}

TEST_F (PresetNameEditors, ANoticeAboutTheBankFileWaitsForTheOpenEditorAndNeverTakesItsKeys)
{
    ASSERT_NO_FATAL_FAILURE (openEditorWhileANoticeWaits());
    auto& label = presetRow (renamedProgram).getNameLabel();

    // Typed as the keyboard does: to whatever has the keyboard focus.
    ASSERT_NO_FATAL_FAILURE (typeIntoTheFocus ("Typed"));
    EXPECT_FALSE (label.isBeingEdited());

    // The name is stored on what the file holds now; the notice comes once the editor is closed.
    EXPECT_EQ (dismissedMessageBox(), "Bank file changed / " + changedNotice);
    auto expected = bank_testing::markedPrograms (100);
    setProgramName (juce::String ("Typed"), expected[renamedProgram]);
    EXPECT_EQ (bank_testing::contentOf (bankFile()), LocalPresetBank::bankFileImage (expected));
    EXPECT_TRUE (pumpUntil ([&] { return label.getText().trimEnd() == "Typed"; }));
}

// The edit that closes the editor tells its own refusal: the notice that waited was told
// first, so it opens first, and the refusal, the latest word, stands in front of it.
TEST_F (PresetNameEditors, ANoticeThatWaitedForTheEditorOpensBeforeTheBoxTheEditTells)
{
    ASSERT_NO_FATAL_FAILURE (openEditorWhileANoticeWaits());
    auto& label = presetRow (renamedProgram).getNameLabel();
    ASSERT_TRUE (bankFile().deleteFile());

    ASSERT_NO_FATAL_FAILURE (typeIntoTheFocus ("Gone"));
    EXPECT_FALSE (label.isBeingEdited());
    ASSERT_TRUE (pumpUntil ([&] { return messageBoxes().size() == 2; }));
    const auto boxes = messageBoxes(); // the front one first
    ASSERT_EQ (boxes.size(), 2u);
    EXPECT_TRUE (widget_testing::titleAndMessage (*boxes[0]).startsWith ("Couldn't change preset / "))
        << widget_testing::titleAndMessage (*boxes[0]);
    EXPECT_TRUE (widget_testing::titleAndMessage (*boxes[0]).contains (" is gone")) << widget_testing::titleAndMessage (*boxes[0]);
    EXPECT_EQ (widget_testing::titleAndMessage (*boxes[1]), "Bank file changed / " + changedNotice);
    EXPECT_FALSE (bankFile().exists()) << "the refused edit made the file again";
}

TEST (UserCategoryName, KeepsTheCharactersASlotStoresUpToTheLimit)
{
    const juce::String euro = juce::String::charToString ((juce::juce_wchar) 0x20AC);
    const juce::String groesser = juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "ere");
    struct Case
    {
        juce::String text;
        int limit;
        juce::String expected;
    };
    const Case cases[] = {
        { "Short", 7, "Short" },
        { "Strings", 7, "Strings" },
        { "Stringsy", 7, "Strings" },
        { groesser, 7, groesser },           // seven characters of one byte each
        { groesser + "s", 7, groesser },
        { euro + "uro", 7, "uro" },          // the euro sign has no byte of its own
        { "a" + snowman + "b", 2, "ab" },
        { "abc", 0, "" },
        { "abc", -3, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UserCategoryNameFilter::storablePart (c.text, c.limit), c.expected) << c.text << " within " << c.limit;
}

TEST_F (PresetNameEditors, AUserCategoryNameTakesWhatItsSlotStoresWhileTypedOrPasted)
{
    constexpr int userCategory = 13;
    const juce::String euro = juce::String::charToString ((juce::juce_wchar) 0x20AC);
    const juce::String groesser = juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "ere");
    auto& label = presetRow (renamedProgram).getCategoryLabel();
    page->getPresetList (Page::leftSide).getBank()->getPreset ((std::uint8_t) renamedProgram)->setCategory (userCategory);
    ASSERT_TRUE (pumpUntil ([&] { return presetRow (renamedProgram).getCategory() == userCategory; }));
    auto& editor = longPressToEdit (label);

    // Typed key by key: the euro sign has no byte in the slot, the rest goes in.
    editor.selectAll();
    typeKeys (editor, euro + "uro");
    EXPECT_EQ (editor.getText(), "uro");

    // Pasted over the whole text: seven one-byte characters fit, the eighth does not.
    editor.selectAll();
    editor.insertTextAtCaret (groesser + "s");
    EXPECT_EQ (editor.getText(), groesser);

    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    EXPECT_TRUE (pumpUntil ([&] { return synth->getCategoryName (userCategory) == groesser; })) << synth->getCategoryName (userCategory);
    EXPECT_TRUE (pumpUntil ([&] { return label.getText() == groesser; })) << label.getText();
}

TEST_F (PresetNameEditors, TheStatusBarNameTakesSixteenBytesWhileTyped)
{
    StatusBarComponent bar;
    widget_testing::DesktopWindow window ({ 40, 40, 900, 60 });
    window.addAndMakeVisible (bar);
    bar.setBounds (window.getLocalBounds());
    auto& label = bar.getNameLabel();

    window.clickAt (label.getBounds().getCentre());
    ASSERT_TRUE (label.isBeingEdited());
    auto& editor = openEditorOf (label);
    editor.selectAll();
    typeKeys (editor, tooLong);
    EXPECT_EQ (editor.getText(), "ABCDEFGHIJKLMNOx");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    EXPECT_EQ (synth->getEditBufferName(), "ABCDEFGHIJKLMNOx");
}

TEST_F (PresetNameEditors, EveryOpenEditorReadsOnOurFacesWithItsTextWhereTheLabelShowsIt)
{
    for (auto [where, label] : { std::pair<const char*, juce::Label*> { "preset row", &presetRow (renamedProgram).getNameLabel() },
                                 std::pair<const char*, juce::Label*> { "bank row", &bankRow (fileRow).getCell() } })
    {
        longPressToEdit (*label);
        expectReadableEditor (where, *label);
        KeyboardController_fallback::getInstance().endEditing (label, true);
        ASSERT_TRUE (pumpUntil ([editing = label] { return ! editing->isBeingEdited(); }));
    }
    {
        StatusBarComponent bar;
        widget_testing::DesktopWindow window ({ 40, 40, 900, 60 });
        window.addAndMakeVisible (bar);
        bar.setBounds (window.getLocalBounds());
        auto& label = bar.getNameLabel();
        window.clickAt (label.getBounds().getCentre());
        ASSERT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor() != nullptr; }));
        ASSERT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor()->hasKeyboardFocus (true); }));
        expectReadableEditor ("status bar", label);
        KeyboardController_fallback::getInstance().endEditing (&label, true);
        ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    }
}
