// The portamento section (its value displays, the poly modes offered per connected model
// and for the unknown model, the popup closed on a change of instrument) and the modulation
// matrix (display orders both ways, destinations named after the effects in the slots).
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "AppConstants.h"
#include "Effects/EffectModels.h"
#include "Models/ParamListCustomOrder.h"
#include "Models/ValueNames.h"
#include "ProgramData.h"
#include "Tabs/ModMatrixSection.h"
#include "Tabs/PortamentoSection.h"

#include <gtest/gtest.h>

using namespace binding_audit;
using namespace widget_testing;

namespace
{
/** Restores the process-wide connected model after a test. */
struct ScopedConnectedModel
{
    // Sets the process-wide connected model for the scope's lifetime; on leaving, it always puts
    // back kUnknownModelIndex rather than the previous model, so tests begin and end on the
    // unknown model.
    explicit ScopedConnectedModel (int index) { setConnectedModelIndex (index); }
    ~ScopedConnectedModel() { setConnectedModelIndex (kUnknownModelIndex); }
};

/** An effect type with a parameter that can be modulated, and one of its indexes. */
std::pair<int, int> modulatableEffectParameter()
{
    // Scans effect types 1 to 36 and parameter indexes 0 to 11, returning the first pair that
    // isEffectParameterModDestination accepts.
    for (int type = 1; type < 37; ++type)
        for (int index = 0; index < 12; ++index)
            if (isEffectParameterModDestination ((unsigned char) type, (unsigned char) index))
                return { type, index };
    // {0, 0} means nothing was found; callers check that the type is above 0 before using the
    // pair.
    return { 0, 0 };
}
} // namespace

class PortamentoSectionTests : public GlobalSynthFixture
{
};

TEST_F (PortamentoSectionTests, EveryControlIsBoundAndASecondParentMakesNoSecondSet)
{
    connect();
    juce::Component page, other;
    PortamentoSection section;
    page.addAndMakeVisible (section);
    // Moving the section to a second parent must not bind its controls again: the count stays at
    // 14.
    page.removeChildComponent (&section);
    other.addAndMakeVisible (section);
    EXPECT_EQ (section.getBindingCount(), 14u);

    for (int f = 0; f < PortamentoSection::faderCount; ++f)
    {
        // The two bend faders use a narrow range, hence small test values (30 and 12).
        const bool narrow = f == PortamentoSection::bendUpFader || f == PortamentoSection::bendDownFader;
        const bool transpose = f == PortamentoSection::transposeFader;
        // Transpose's range is 80 to 176, so its values (100 and 150) sit inside it; the other
        // faders use 200 and 17.
        const int fromInstrument = narrow ? 30 : (transpose ? 100 : 200);
        const int fromUser = narrow ? 12 : (transpose ? 150 : 17);
        audit (boundControl ("PORTAMENTO fader " + juce::String (f), section.getFader (f), PortamentoSection::faderParameter (f),
                             fromInstrument, fromUser));
    }
    // Boxes are audited with 2 coming from the instrument and 1 from the user.
    for (int b = 0; b < PortamentoSection::boxCount; ++b)
        audit (boundControl ("PORTAMENTO box " + juce::String (b), section.getBox (b), PortamentoSection::boxParameter (b), 2, 1));
    other.removeChildComponent (&section);
}

TEST_F (PortamentoSectionTests, FadersShowTheirOwnScales)
{
    PortamentoSection section;
    // Even with no binding, transpose shows "0" rather than a value outside its range.
    EXPECT_EQ (section.getFader (PortamentoSection::transposeFader).getValueText(), "0") << "in its range before any binding";
    struct Case
    {
        int fader;
        int byte;
        const char* text;
    };
    // Worked: global tune and balance show byte - 128 (0 gives -128); bend up shows byte - 24 (48
    // gives 24); bend down shows 24 - byte (48 gives -24); transpose is held to 80..176, so 20
    // reads as -48 and 250 as 48; time shows the byte unchanged.
    const Case cases[] = {
        { PortamentoSection::globalTuneFader, 128, "0" },  { PortamentoSection::globalTuneFader, 0, "-128" },
        { PortamentoSection::globalTuneFader, 255, "127" }, { PortamentoSection::transposeFader, 128, "0" },
        { PortamentoSection::transposeFader, 80, "-48" },  { PortamentoSection::transposeFader, 176, "48" },
        { PortamentoSection::transposeFader, 20, "-48" },  { PortamentoSection::transposeFader, 250, "48" },
        { PortamentoSection::bendUpFader, 24, "0" },       { PortamentoSection::bendUpFader, 48, "24" },
        { PortamentoSection::bendDownFader, 0, "24" },     { PortamentoSection::bendDownFader, 48, "-24" },
        { PortamentoSection::balanceFader, 0, "-128" },    { PortamentoSection::balanceFader, 255, "127" },
        { PortamentoSection::timeFader, 77, "77" },
    };
    for (const auto& c : cases)
    {
        auto& fader = section.getFader (c.fader);
        // dontSendNotification changes only the display, so no message reaches the synth.
        fader.setValue ((unsigned char) c.byte, juce::dontSendNotification);
        EXPECT_EQ (fader.getValueText(), c.text) << "fader " << c.fader << " at " << c.byte;
    }
    EXPECT_EQ (section.getFader (PortamentoSection::transposeFader).getRange(), juce::Range<unsigned char> (80, 176));
}

TEST_F (PortamentoSectionTests, ThePolyModeListOffersWhatTheConnectedModelCanPlay)
{
    PortamentoSection section;
    auto& poly = section.getBox (PortamentoSection::polyModeBox);
    auto& other = section.getBox (PortamentoSection::portaModeBox);
    // Every poly mode stays in the list; a mode is hidden by giving its popup row a height of 0.
    ASSERT_EQ (poly.getOptions().size(), kPolyModeCount);

    // Collects modes whose row has the full height and requires each other mode's row to be
    // exactly 0, never some in-between height.
    const auto offered = [&] {
        std::vector<int> modes;
        for (int mode = 0; mode < kPolyModeCount; ++mode)
            if (section.popupRowHeight (poly, (std::uint64_t) mode) == PortamentoSection::rowHeight)
                modes.push_back (mode);
            else
                EXPECT_EQ (section.popupRowHeight (poly, (std::uint64_t) mode), 0);
        return modes;
    };

    // The unknown model (no firmware reply yet) is offered every mode, never an empty list.
    {
        ScopedConnectedModel unknown (kUnknownModelIndex);
        EXPECT_EQ (offered().size(), (std::size_t) kPolyModeCount);
    }
    // isPolyModeAvailable takes only the mode, so its answer follows the model that the scope has
    // just set.
    for (int model = 1; model < kModelCount; ++model)
    {
        ScopedConnectedModel connected (model);
        std::vector<int> expected;
        for (int mode = 0; mode < kPolyModeCount; ++mode)
            if (isPolyModeAvailable (mode))
                expected.push_back (mode);
        EXPECT_EQ (offered(), expected) << "model " << model;
        EXPECT_FALSE (expected.empty());
        // The porta mode box is checked for 14 rows, each at full height: only the poly mode box
        // filters.
        for (int mode = 0; mode < 14; ++mode)
            EXPECT_EQ (section.popupRowHeight (other, (std::uint64_t) mode), PortamentoSection::rowHeight) << "other boxes hide nothing";
    }
    {
        ScopedConnectedModel six (kSixVoiceModelIndex);
        // POLY 6 and POLY 8 are both hidden for the six-voice model.
        EXPECT_EQ (section.popupRowHeight (poly, kPolyModePoly6), 0) << "a six-voice model does not offer POLY 6";
        EXPECT_EQ (section.popupRowHeight (poly, kPolyModePoly8), 0);
    }
}

TEST_F (PortamentoSectionTests, AChangeOfInstrumentClosesAnOpenPolyModePopupAndKeepsTheValue)
{
    // A real window and look-and-feel are needed so the popup can actually open.
    ScopedVeskLookAndFeel lookAndFeel;
    DesktopWindow window { { 40, 40, 900, 500 } };
    PortamentoSection section;
    window.addAndMakeVisible (section);
    section.setBounds (0, 0, 800, 400);
    auto& poly = section.getBox (PortamentoSection::polyModeBox);
    // Set silently to 3 so the test can check that closing the popup leaves the value alone.
    poly.setValue (3, juce::dontSendNotification);

    poly.showPopup();
    ASSERT_TRUE (poly.isPopupOpen());
    // An unrelated action message, pumped for 20 units, must leave the popup open.
    synth->sendActionMessage ("SomethingElseMessageID");
    testing_support::pumpFor (20);
    EXPECT_TRUE (poly.isPopupOpen()) << "other messages are ignored";

    synth->sendActionMessage (ConnectedHardwareChangedMessageID);
    // The close is handled through the message loop, so the test pumps until the popup closes, and
    // fails if it never does.
    EXPECT_TRUE (testing_support::pumpUntil ([&poly] { return ! poly.isPopupOpen(); }));
    EXPECT_EQ (poly.getValue(), 3);
    window.removeChildComponent (&section);
}

TEST (PortamentoSectionLayout, TheGroupsTitleTheBoxesAndCaptionTheFadersInTheirOrder)
{
    PortamentoSection section;
    // Sizing entries hold caption texts rather than titles: box 3 is titled "ENV TRIGGER" but is
    // sized as "TRIGGER MODE".
    auto boxes = section.getDropDownSizingGroup();
    EXPECT_EQ (section.getBox (PortamentoSection::triggerModeBox).getTitle(), "ENV TRIGGER");
    ASSERT_EQ (boxes.getEntries().size(), 4u);
    EXPECT_EQ (boxes.getEntries()[3].candidates[0].text, "TRIGGER MODE");

    auto captions = section.getCaptionSizingGroup();
    ASSERT_EQ (captions.getEntries().size(), 10u);
    const char* expected[] = { "TIME", "GLOBAL TUNE", "UNISON DETUNE", "TRANSPOSE", "P, BEND+",
                               "P, BEND-", "OSC DRIFT", "PARAM DRIFT", "PORTA> OSC BAL", "DRIFT RATE" };
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ (captions.getEntries()[i].candidates[0].text, expected[i]);

    // Level 2: the ten faders side by side, the boxes in the last four columns (cells of 50).
    section.setBounds (0, 0, 1200, 500);
    section.setLevelOfDetail (2);
    // With cells of 50, x 805 is 16 cells plus a 5-pixel inset and the width 90 is two cells less
    // 5 on each side; the poly box at 1005 is 20 cells in and 190 wide, four cells less the
    // insets.
    EXPECT_EQ (section.getFader (PortamentoSection::balanceFader).getBounds(), juce::Rectangle<int> (805, 55, 90, 440));
    EXPECT_EQ (section.getBox (PortamentoSection::polyModeBox).getBounds(), juce::Rectangle<int> (1005, 155, 190, 90));
    section.setLevelOfDetail (0);
    // At level 0 the bend faders are laid out horizontally.
    EXPECT_EQ (section.getFader (PortamentoSection::bendUpFader).getOrientation(), Vesk12Slider::horizontal);
}

class ModMatrixSectionTests : public GlobalSynthFixture
{
};

TEST_F (ModMatrixSectionTests, SlotsTranslateBetweenDisplayPositionsAndParameterValues)
{
    connect();
    juce::Component page;
    ModMatrixSection section;
    page.addAndMakeVisible (section);
    page.removeChildComponent (&section);
    page.addAndMakeVisible (section);
    // Slots 8 + 4 + 16 parameters must give one binding each, even after the second
    // addAndMakeVisible.
    EXPECT_EQ (section.getBindingCount(), 8u + 4u + 16u) << "one binding per parameter after a second parent";

    // Source 24 shows at position 6; picking position 6 on slot 3 sends 24 on parameter 102.
    receiveParameter (102, 24);
    EXPECT_EQ (section.getItem (3).getSourceBox().getValue(), 6);
    EXPECT_TRUE (sentChannelMessages().empty());
    // Reset silently to 0 and clear the log, so that the synchronous change to 6 is a real change
    // and the only message recorded.
    section.getItem (3).getSourceBox().setValue (0, juce::dontSendNotification);
    clearSent();
    section.getItem (3).getSourceBox().setValue (6, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 102, 24));
    EXPECT_EQ (section.getItem (3).getSourceBox().getValue(), 6);

    // Destination 130 stands at position 10; slot 3's destination is parameter 103.
    receiveParameter (103, 130);
    EXPECT_EQ (section.getItem (3).getDestinationBox().getValue(), 10);
    clearSent();
    // The position is looked up from the display order rather than hard-coded, so reordering the
    // list keeps this check valid.
    const int position = modMatrixDestinationDisplayOrder.indexOf (5);
    section.getItem (3).getDestinationBox().setValue (position, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 103, 5));

    // Values beyond the orders show the first entry and send nothing.
    clearSent();
    // Each slot has three parameters in a row: source 93 + 3n, destination 94 + 3n, amount 95 +
    // 3n. Slot 3 gives 102 and 103; slot 7's amount gives 116.
    receiveParameter (93, 30);
    EXPECT_EQ (section.getItem (0).getSourceBox().getValue(), 0);
    receiveParameter (94, 140);
    EXPECT_EQ (section.getItem (0).getDestinationBox().getValue(), 0);
    EXPECT_TRUE (sentChannelMessages().empty());

    // The amount of slot 7 is parameter 116.
    audit (boundControl ("slot 7 amount", section.getItem (7).getAmountFader(), 116, 10, 250));
    // All slots share the same source list, so position 6 names the same source in slot 0 and slot
    // 5.
    EXPECT_EQ (section.getItem (0).getSourceBox().getOptions()[6], section.getItem (5).getSourceBox().getOptions()[6]);
    page.removeChildComponent (&section);
}

TEST_F (ModMatrixSectionTests, EffectDestinationsAreNamedAfterTheEffectInTheirSlotAndHiddenWithout)
{
    connect();
    juce::Component page;
    ModMatrixSection section;
    page.addAndMakeVisible (section);
    auto& box = section.getItem (0).getDestinationBox();

    const auto [type, index] = modulatableEffectParameter();
    ASSERT_GT (type, 0);
    // Each effect slot takes 12 destinations, so the second slot's parameters begin 12 past
    // EffectModDestinations::first.
    const int destination = EffectModDestinations::first + 12 + index; // slot 2's parameter
    const int position = modMatrixDestinationDisplayOrder.indexOf ((unsigned char) destination);

    // EffectParameterNumbers::type (1) is the second slot's type; type 0 leaves that slot empty,
    // so its destinations carry the no-destination name and a zero-height row.
    receiveParameter (EffectParameterNumbers::type (1), 0);
    EXPECT_EQ (box.getOptions()[position], EffectModDestinations::noDestinationName);
    EXPECT_EQ (section.popupRowHeight (box, (std::uint64_t) position), 0);

    receiveParameter (EffectParameterNumbers::type (1), type);
    // The name is "FX2" followed by the model's parameter name. Slot 7's box gets the same name,
    // so the renaming covers every slot's destination list.
    const juce::String expected = "FX2 " + juce::String (EffectModels::getModel (type).parameters[index].name);
    EXPECT_EQ (box.getOptions()[position], expected);
    EXPECT_EQ (section.getItem (7).getDestinationBox().getOptions()[position], expected);
    EXPECT_EQ (section.popupRowHeight (box, (std::uint64_t) position), ModMatrixSection::rowHeight);

    // Plain destinations keep their names and rows.
    const int plain = modMatrixDestinationDisplayOrder.indexOf (5);
    EXPECT_EQ (box.getOptions()[plain], modDestinationName (5));
    EXPECT_EQ (section.popupRowHeight (box, (std::uint64_t) plain), ModMatrixSection::rowHeight);
    page.removeChildComponent (&section);
}

TEST (ModMatrixSectionLayout, FourRowsOfTwoSlotsAtEveryLevel)
{
    ModMatrixSection section;
    // One header row plus four rows of slots: at level 0 each slot is one cell high (5 rows), at
    // level 1 two cells (9), at level 2 four cells (17).
    EXPECT_EQ (section.getSizeForLevelOfDetail (0), (GridLayout::Size { 8, 5 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (1), (GridLayout::Size { 16, 9 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (2), (GridLayout::Size { 16, 17 }));

    section.setBounds (0, 0, 800, 500); // cells of 100, padding 0.15 of half a cell
    // Item n sits in column n % 2 and row n / 2 below the one-cell header: item 0 at y 107, item 5
    // at 107 + 2 × 100 = 307. A width of 386 is four cells less 7 on each side.
    EXPECT_EQ (section.getItem (0).getBounds(), juce::Rectangle<int> (7, 107, 386, 86));
    EXPECT_EQ (section.getItem (5).getBounds(), juce::Rectangle<int> (407, 307, 386, 86));
    // At level 0 the amount fader is hidden; it shows at level 2.
    EXPECT_FALSE (section.getItem (5).getAmountFader().isVisible());

    section.setSize (1600, 1700);
    section.setLevelOfDetail (2);
    // At level 2 with cells of 100, item 7's row begins at 1 + 3 × 4 = 13 cells, so y is 1307 and
    // the height is 400 - 14 = 386.
    EXPECT_EQ (section.getItem (7).getBounds(), juce::Rectangle<int> (807, 1307, 786, 386));
    EXPECT_TRUE (section.getItem (7).getAmountFader().isVisible());
    section.setLevelOfDetail (1); // the matrix keeps laying its slots out: 16 x 9 cells of 100 x 188
    EXPECT_EQ (section.getItem (7).getX(), 807);
    EXPECT_EQ (section.getItem (7).getWidth(), 786);
    // Cells of 1700 / 9 ≈ 188 place the row lower than at level 2, while the columns, and so x and
    // width, stay the same.
    EXPECT_GT (section.getItem (7).getY(), 1307);
}
