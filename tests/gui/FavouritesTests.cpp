// Favourites and user category names on the preset manager page, clicked as a user does:
// the instrument's whole set is written back, so nothing is written before its set arrived
// on this connection, and a refusal (no set yet, no link) is told on screen, never only
// logged, with the rows showing what the instrument holds.
#include "PresetPageDriving.h"

#include "Models/FlashPresetBank.h"
#include "SysexMessages.h"
#include "Tabs/PresetManager/PresetTableViewComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace preset_page_testing;

constexpr int flashBank = 0; // the page starts on it, on both sides
constexpr int favouriteA = 1, favouriteB = 3, clicked = 2;

class Favourites : public PresetPageFixture
{
protected:
    void SetUp() override
    {
        PresetPageFixture::SetUp();
        instrument->withEmulator ([] (InstrumentEmulator& e) {
            for (int program = 0; program < 4; ++program)
                setProgramName ("Flash " + juce::String (program), e.state().program (flashBank, program));
            setFavouriteBit (e.state().favourites, flashBank * 128 + favouriteA, true);
            setFavouriteBit (e.state().favourites, flashBank * 128 + favouriteB, true);
            e.state().program (flashBank, clicked)[kCategoryOffset] = 13; // a user category
            setUserCategoryNameInBlock (e.state().userCategories, "Keys", 13);
        });
    }

    PresetTableViewComponent& list() { return page->getPresetList (Page::leftSide); }
    PresetTableViewComponent::Row& row (int program) { return *list().getRowComponent ((std::uint64_t) program); }

    /** Connects and shows the page with the flash rows' names in. */
    void connectAndShowPage()
    {
        connect();
        makePage();
        page->setVisible (false);
        page->setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return row (clicked).getNameLabel().getText().trimEnd() == "Flash 2"; }));
        settle();
    }

    bool instrumentFavourite (int program)
    {
        return instrument->readEmulator ([=] (InstrumentEmulator& e) {
            return isFavouriteBitSet (e.state().favourites, flashBank * 128 + program);
        });
    }

    juce::String instrumentCategoryName()
    {
        return categoryName (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; }), 13);
    }

    int writesOf (SysexCommand command)
    {
        int count = 0;
        for (const auto& m : instrument->getReceived())
            if (m.isSysEx() && m.getRawDataSize() > 6 && m.getRawData()[6] == (std::uint8_t) command)
                ++count;
        return count;
    }

    void clickMarker (int program) { clickOn (row (program).getFavouriteMarker()); }

    /** Long press on the row's category, types the name and commits it with Return. */
    void renameCategory (int program, const juce::String& name)
    {
        auto& label = row (program).getCategoryLabel();
        ASSERT_TRUE (longPressOn (label, [&] { return label.getCurrentTextEditor() != nullptr; }));
        auto* editor = label.getCurrentTextEditor();
        ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
        typeKeys (*editor, name);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return ! label.isBeingEdited(); }));
    }
};
} // namespace

TEST_F (Favourites, AClickBeforeTheInstrumentsSetArrivedErasesNothingAndSaysSo)
{
    // The reply to the connection's request is lost.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.setReplyFault (SysexCommand::sysexCmdFavoritesMemDumpRequest, InstrumentEmulator::ReplyFault::Silent);
    });
    connectAndShowPage();
    instrument->clearReceived();

    clickMarker (clicked);
    EXPECT_EQ (dismissedMessageBox(), "Couldn't change favourite / The instrument's favourites have not arrived yet, "
                                      "so they were not changed. Please try again in a moment.");
    settle();
    EXPECT_EQ (writesOf (SysexCommand::sysexCmdFavoritesMemDumpResponse), 0);
    EXPECT_TRUE (instrumentFavourite (favouriteA));
    EXPECT_TRUE (instrumentFavourite (favouriteB));
    EXPECT_FALSE (instrumentFavourite (clicked));

    // The refusal asked for the set again; once it is in, a click adds to it.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.setReplyFault (SysexCommand::sysexCmdFavoritesMemDumpRequest, InstrumentEmulator::ReplyFault::None);
    });
    synth->requestFavourites();
    ASSERT_TRUE (pumpUntil ([&] { return row (favouriteA).isFavourite(); }));
    clickMarker (clicked);
    settle();
    EXPECT_TRUE (messageBoxes().empty());
    EXPECT_TRUE (instrumentFavourite (favouriteA));
    EXPECT_TRUE (instrumentFavourite (favouriteB));
    EXPECT_TRUE (instrumentFavourite (clicked));
    EXPECT_TRUE (pumpUntil ([&] { return row (clicked).isFavourite(); }));
}

TEST_F (Favourites, WhileDisconnectedTheListSaysWhyAndTheMarkersNoLongerShowTheLastInstrument)
{
    connectAndShowPage();
    ASSERT_TRUE (row (favouriteA).isFavourite());

    // No marker is left to click: the list says why it shows no presets.
    unplugInstrument();
    EXPECT_TRUE (pumpUntil ([&] { return ! row (favouriteA).isFavourite(); }));
    EXPECT_TRUE (list().getNoInstrumentMessage().isShowing());
    EXPECT_FALSE (row (clicked).getFavouriteMarker().isShowing());
    const auto refused = synth->toggleFavourite (flashBank, clicked);
    EXPECT_EQ (refused.getErrorMessage(), "The instrument is not connected, so its favourites were not changed.");
}

TEST_F (Favourites, ACategoryRenameBeforeTheNamesArrivedOrWithoutALinkIsRefusedAndTheRowShowsTheRealName)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.setReplyFault (SysexCommand::sysexCmdGetCategoryStrRequest, InstrumentEmulator::ReplyFault::Silent);
    });
    connectAndShowPage();
    ASSERT_TRUE (pumpUntil ([&] { return row (clicked).getCategory() == 13; }));
    const auto shown = row (clicked).getCategoryLabel().getText();
    instrument->clearReceived();

    renameCategory (clicked, "Pads");
    EXPECT_EQ (dismissedMessageBox(), "Couldn't rename category / The instrument's category names have not arrived yet, "
                                      "so the category was not renamed. Please try again in a moment.");
    settle();
    EXPECT_EQ (writesOf (SysexCommand::sysexCmdSetCategoryStrRequest), 0);
    EXPECT_EQ (instrumentCategoryName(), "Keys");
    EXPECT_EQ (row (clicked).getCategoryLabel().getText(), shown);

    // Without a link the list shows no category to rename, and says why.
    unplugInstrument();
    EXPECT_TRUE (list().getNoInstrumentMessage().isShowing());
    EXPECT_FALSE (row (clicked).getCategoryLabel().isShowing());
    const auto refused = synth->setUserCategoryName ("Pads", 13);
    EXPECT_EQ (refused.getErrorMessage(), "The instrument is not connected, so the category was not renamed.");
    EXPECT_EQ (row (clicked).getCategoryLabel().getText(), shown);
}
