// The preset blender page against the emulated instrument: the layout maths of the page and
// the pad, corners assigned through the page, the effects-source choice, real presses and
// drags on the pad that reach the instrument as edit buffers (and nothing when the blend did
// not change or a corner is empty), late answers for a page or a corner that moved on, a
// pad too small to blend on, what the pad says while a corner lacks its preset, the first
// bank's names for a page built before the link, and the lists' texts at every window size.
#include "DrawnTextRecorder.h"
#include "EmulatedGlobalSynthFixture.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "LinkTimings.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"
#include "Models/PresetBlender.h"
#include "RootComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace
{
using testing_support::pumpUntil;
using Pad = PresetBlenderDisplayComponent;

constexpr int pageWidth = 800;
constexpr int pageHeight = 480;
constexpr std::uint8_t kEditBufferDumpCommand = 0x04;
constexpr std::size_t kEditBufferDumpSize = 289;

/** Corner k's program: its own bytes in a mixed place, a nearest-corner place and an
    effect type, and its own name. */
part_t cornerProgram (std::size_t k)
{
    part_t program = defaultProgram();
    program[0] = (std::uint8_t) (10 + 40 * k);  // mixed by weight
    program[2] = (std::uint8_t) k;              // from the nearest corner
    program[166] = (std::uint8_t) (k + 1);      // effect type of slot 1: from the effects source
    setProgramName (juce::String ("Corner ") + juce::String ((int) k), program);
    return program;
}

/** The page's size inside a main window of the given size (tab bar, status bar and side
    strips taken off). */
juce::Rectangle<int> blenderPageInWindow (int width, int height)
{
    return RootComponent::layoutFor ({ 0, 0, width, height - NavigationController::defaultTabBarHeight }).page.withZeroOrigin();
}

/** Window sizes from the smallest to the largest, tall and wide ones among them. */
const juce::Point<int> kBlenderWindowSizes[] = { { 800, 500 },   { 1024, 700 },  { 1024, 1200 }, { 1100, 1200 }, { 1280, 1200 },
                                          { 1600, 1000 }, { 1920, 1200 }, { 800, 2048 },  { 2048, 2048 } };

/** Every text drawn by the visible components under the root (the root's own included), in
    drawing order, placed in the root's coordinates. */
std::vector<widget_testing::DrawnText> textsDrawnUnder (juce::Component& root)
{
    std::vector<widget_testing::DrawnText> texts;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        if (! c.isVisible())
            return;
        const auto origin = root.getLocalPoint (&c, juce::Point<int>()).toFloat();
        for (auto& text : widget_testing::textsDrawnBy (c, juce::AffineTransform::translation (origin)))
            texts.push_back (std::move (text));
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return texts;
}

/** The lines of text under the root, joined with blanks. */
juce::String textDrawnUnder (juce::Component& root)
{
    juce::StringArray lines;
    for (const auto& text : textsDrawnUnder (root))
        lines.add (text.text);
    return lines.joinIntoString (" ");
}

struct PadEvents : Pad::Listener
{
    void blendStarted (Pad*, juce::Point<float> p) override { events.push_back ("started " + describe (p)); }
    void blendMoved (Pad*, juce::Point<float> p) override { events.push_back ("moved " + describe (p)); }
    void blendEnded (Pad*) override { events.push_back ("ended"); }
    static std::string describe (juce::Point<float> p) { return juce::String (p.x, 2).toStdString() + "," + juce::String (p.y, 2).toStdString(); }
    std::vector<std::string> events;
};

/** The global synth model on the emulator, connected, a bank file "Corners" whose programs
    0-3 are the corner programs, and the page in a window driven by real mouse events. */
class BlenderPage : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    void SetUp() override
    {
        EmulatedGlobalSynthFixture::SetUp();
        home.emplace();
        auto programs = bank_testing::markedPrograms (0);
        for (std::size_t k = 0; k < 4; ++k)
            programs[k] = cornerProgram (k);
        ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Corners.syx"), programs));
        connect();

        page = std::make_unique<PresetBlenderComponent>();
        page->setSize (pageWidth, pageHeight);
        driver.emplace (*page, clock);
        ASSERT_TRUE (page->getBankList().selectBankNamed ("Corners", true));
        instrument->clearReceived();
    }

    void TearDown() override
    {
        driver.reset();
        page.reset();
        testing_support::pumpFor (20); // names and programs still on their way
        home.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    PresetBlender& blender() { return synth->getPresetBlender(); }
    Pad& pad() { return page->getPad(); }

    /** A point of the pad in the page's coordinates. */
    juce::Point<int> onPad (juce::Point<int> padPoint) { return pad().getPosition() + padPoint; }
    juce::Point<int> centreOf (juce::Component& c) { return c.getBoundsInParent().getCentre(); }

    /** Selects preset row n (none for a negative n) and clicks the corner's button. */
    void assign (std::size_t corner, int row)
    {
        page->getPresetList().selectRow (row < 0 ? TableViewComponent::IndexPath::none()
                                                 : TableViewComponent::IndexPath (0, (std::uint64_t) row),
                                         true);
        driver->click (centreOf (page->getCornerButton (corner)));
    }

    void assignCorners (std::initializer_list<std::size_t> corners)
    {
        for (auto k : corners)
            assign (k, (int) k);
        ASSERT_TRUE (pumpUntil ([&] {
            for (auto k : corners)
                if (! blender().getSource (k).hasPreset)
                    return false;
            return true;
        }));
    }

    int editBufferDumpsHeard()
    {
        int count = 0;
        for (const auto& m : instrument->getReceived())
        {
            const auto* data = m.getRawData();
            if ((std::size_t) m.getRawDataSize() == kEditBufferDumpSize && data[0] == 0xF0 && data[6] == kEditBufferDumpCommand)
                ++count;
        }
        return count;
    }

    part_t instrumentEditBuffer()
    {
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer; });
    }

    /** The blend the instrument should hold for a pad point, given the nearest corner. */
    part_t expectedAt (juce::Point<int> padPoint, std::size_t nearest, std::size_t effectsSource = 0)
    {
        const auto p = Pad::positionAt (padPoint, pad().getArea(), pad().getNubSize(), pad().getNubSize());
        EXPECT_TRUE (p.has_value());
        auto blended = PresetBlender::blend ({ cornerProgram (0), cornerProgram (1), cornerProgram (2), cornerProgram (3) },
                                             PresetBlender::weightsAt (p->x, p->y), nearest, effectsSource);
        correctPolyModeForConnectedModel (blended);
        return blended;
    }

    bool instrumentHolds (const part_t& program)
    {
        return pumpUntil ([&] { return instrumentEditBuffer() == program; });
    }

    // The look the window gives the page, which decides how its texts are drawn.
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::optional<bank_testing::ScopedHome> home;
    std::unique_ptr<PresetBlenderComponent> page;
    gesture_testing::ManualClock clock;
    std::optional<gesture_testing::GestureDriver> driver;
};

/** The page built while the instrument is not linked yet, as the main window builds it at
    start-up, on the first bank (the instrument's bank A). */
class BlenderPageBeforeTheLink : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    void SetUp() override
    {
        EmulatedGlobalSynthFixture::SetUp();
        home.emplace();
        page = std::make_unique<PresetBlenderComponent>();
        page->setSize (pageWidth, pageHeight);
        page->setVisible (true);
    }

    void TearDown() override
    {
        page.reset();
        testing_support::pumpFor (20); // names still on their way
        home.reset();
        EmulatedGlobalSynthFixture::TearDown();
    }

    /** The name each preset row shows, "" for an empty one. */
    std::vector<juce::String> shownNames()
    {
        std::vector<juce::String> names;
        for (std::uint64_t n = 0; n < 128; ++n)
            if (auto* row = page->getPresetList().getRowComponent (n))
                names.push_back (row->getNameLabel().getText().trimEnd());
        return names;
    }

    static std::vector<juce::String> bankANames (std::size_t count)
    {
        std::vector<juce::String> names;
        for (std::size_t n = 0; n < count; ++n)
            names.push_back ("Program A" + juce::String ((int) n + 1).paddedLeft ('0', 3));
        return names;
    }

    /** Pumps until every row shows its name from the instrument. */
    ::testing::AssertionResult showsBankANames()
    {
        const bool shown = pumpUntil ([&] {
            const auto names = shownNames();
            return ! names.empty() && names == bankANames (names.size());
        });
        if (shown)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "rows show:";
        for (const auto& name : shownNames())
            failure << " \"" << name << "\"";
        return failure;
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::optional<bank_testing::ScopedHome> home;
    std::unique_ptr<PresetBlenderComponent> page;
};
} // namespace

//==============================================================================
TEST (BlenderLayout, PageColumnsRowsAndButtonCells)
{
    const auto l = PresetBlenderComponent::layoutFor ({ 0, 0, 1024, 656 });
    // A is 984 x 641 from (20, 5); the pad is 547 wide and 547 + 60 high below its header.
    EXPECT_EQ (l.blenderHeader, juce::Rectangle<int> (20, 5, 547, 20));
    EXPECT_EQ (l.pad, juce::Rectangle<int> (20, 39, 547, 607));
    // Right column: 417 wide, rows 207, 310 and 103 high with 10-pixel gaps.
    EXPECT_EQ (l.bankHeader, juce::Rectangle<int> (587, 5, 417, 20));
    EXPECT_EQ (l.bankList, juce::Rectangle<int> (587, 39, 417, 173));
    EXPECT_EQ (l.presetHeader, juce::Rectangle<int> (587, 222, 417, 20));
    EXPECT_EQ (l.presetList.getHeight(), 310 - 34);
    EXPECT_EQ (l.presetList.getBottom() + 10, 542);
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (l.effectsButtons[k].getWidth(), l.effectsButtons[k].getHeight()) << k;
        EXPECT_EQ (l.effectsButtons[k].getRight(), l.cornerButtons[k].getX()) << k;
        EXPECT_TRUE (juce::Rectangle<int> (587, 542, 417, 103).contains (l.cornerButtons[k].getUnion (l.effectsButtons[k]))) << k;
    }
    EXPECT_LT (l.cornerButtons[0].getX(), l.cornerButtons[1].getX());
    EXPECT_LT (l.cornerButtons[0].getY(), l.cornerButtons[2].getY());

    // A page too small for a pad keeps every part at a size of zero or more.
    const auto tiny = PresetBlenderComponent::layoutFor ({ 0, 0, 60, 40 });
    for (const auto& r : { tiny.pad, tiny.bankList, tiny.presetList, tiny.cornerButtons[3] })
        EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
    const auto tinyPad = Pad::layoutFor ({ 0, 0, 20, 40 });
    for (const auto& r : { tinyPad.area, tinyPad.labels[3], tinyPad.quadrants[3] })
        EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();
}

// A tall window once gave the pad the page's height in width, and the lists what was left:
// nothing at 1024 x 1200, a column that cut the names at 1280 x 1200. The lists keep the
// column they have at the opening size at every size; the pad gives way, square and beside them.
TEST (BlenderLayout, TheListsKeepTheirColumnAndThePadStaysSquareAtEveryWindowSize)
{
    const auto opening = PresetBlenderComponent::layoutFor (blenderPageInWindow (1024, 700));
    ASSERT_EQ (opening.bankList.getWidth(), PresetBlenderComponent::kListColumnWidth);

    for (const auto& size : kBlenderWindowSizes)
    {
        SCOPED_TRACE (size.toString());
        const auto page = blenderPageInWindow (size.x, size.y);
        const auto l = PresetBlenderComponent::layoutFor (page);

        EXPECT_GE (l.bankList.getWidth(), opening.bankList.getWidth());
        EXPECT_GE (l.presetList.getWidth(), opening.presetList.getWidth());
        EXPECT_GE (l.bankList.getHeight(), PresetTableViewComponent::rowHeightPixels);
        EXPECT_GE (l.presetList.getHeight(), PresetTableViewComponent::rowHeightPixels);
        // The "FX" squares take at most a quarter of their cells: in a tall window the corner
        // buttons keep about their width at the opening size for the presets' names.
        for (std::size_t k = 0; k < 4; ++k)
        {
            EXPECT_GE (l.cornerButtons[k].getWidth(), opening.cornerButtons[k].getWidth() * 9 / 10) << k;
            EXPECT_GE (l.cornerButtons[k].getWidth(), 3 * l.effectsButtons[k].getWidth()) << k;
            EXPECT_GT (l.effectsButtons[k].getWidth(), 0) << k;
            EXPECT_EQ (l.effectsButtons[k].getWidth(), l.effectsButtons[k].getHeight()) << k;
        }

        // Everything on the page, the pad left of the column.
        for (const auto& r : { l.blenderHeader, l.pad, l.bankHeader, l.bankList, l.presetHeader, l.presetList,
                               l.cornerButtons[3], l.effectsButtons[3] })
            EXPECT_TRUE (page.contains (r)) << r.toString() << " on " << page.toString();
        EXPECT_LT (l.pad.getRight(), l.bankList.getX());

        // A square area with room for the nub to move.
        const auto area = Pad::layoutFor (l.pad.withZeroOrigin()).area;
        EXPECT_EQ (area.getWidth(), area.getHeight()) << l.pad.toString();
        EXPECT_GT (area.getWidth(), Pad::kNubSize);
    }
}

TEST (BlenderLayout, PadPartsPositionsAndNub)
{
    const auto l = Pad::layoutFor ({ 0, 0, 547, 607 });
    EXPECT_EQ (l.area, juce::Rectangle<int> (0, 30, 547, 547));
    EXPECT_EQ (l.labels[0], juce::Rectangle<int> (2, 2, 270, 26));
    EXPECT_EQ (l.labels[3].getY(), 577 + 2);
    EXPECT_EQ (l.quadrants[0].getPosition(), l.area.getPosition());
    EXPECT_EQ (l.quadrants[3].getRight(), l.area.getRight());
    EXPECT_EQ (l.quadrants[3].getBottom(), l.area.getBottom() - 1); // the odd pixel stays below

    struct Case { juce::Point<int> point; float x, y; };
    const Case cases[] = {
        { { 0, 0 }, 0.0f, 0.0f },              // the pad's top-left corner, above the area
        { { 30, 60 }, 0.0f, 0.0f },            // the nub's centre at the area's corner
        { { 30 + 487, 60 + 487 }, 1.0f, 1.0f },
        { { 273, 303 }, 243.0f / 487.0f, 243.0f / 487.0f },
        { { -4000, 9000 }, 0.0f, 1.0f },       // far outside: held to the edges
    };
    for (const auto& c : cases)
    {
        const auto p = Pad::positionAt (c.point, l.area, 60, 60);
        ASSERT_TRUE (p.has_value());
        EXPECT_FLOAT_EQ (p->x, c.x) << c.point.toString();
        EXPECT_FLOAT_EQ (p->y, c.y) << c.point.toString();
    }
    EXPECT_EQ (Pad::nubBoundsFor ({ 0.0f, 0.0f }, l.area, 60, 60), juce::Rectangle<int> (0, 30, 60, 60));
    EXPECT_EQ (Pad::nubBoundsFor ({ 1.0f, 1.0f }, l.area, 60, 60), juce::Rectangle<int> (487, 517, 60, 60));

    // No room to move along an axis: no position at all, and a nub kept at the area's corner.
    for (const auto& area : { juce::Rectangle<int> (0, 30, 60, 60), juce::Rectangle<int> (0, 30, 200, 40),
                              juce::Rectangle<int> (0, 30, 0, 0) })
        EXPECT_FALSE (Pad::positionAt ({ 10, 40 }, area, 60, 60).has_value()) << area.toString();
    EXPECT_EQ (Pad::nubBoundsFor ({ 1.0f, 1.0f }, { 0, 30, 40, 40 }, 60, 60).getPosition(), juce::Point<int> (0, 30));
}

TEST (BlenderPad, APadOfSixtyPixelsOrLessTakesNoPress)
{
    Pad pad;
    pad.setSize (60, 120); // the area is 60 x 60: no room for the nub to move
    PadEvents events;
    pad.addListener (&events);
    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (pad, clock);

    driver.down ({ 30, 60 });
    driver.drag ({ 50, 80 });
    driver.up ({ 50, 80 });
    EXPECT_TRUE (events.events.empty());
    EXPECT_FALSE (pad.isHeld());
    EXPECT_TRUE (pad.getLocalBounds().contains (pad.getNub().getBoundsInParent()));

    // Big enough again: presses count, a press on a label does not.
    pad.setSize (200, 260);
    driver.down ({ 10, 10 });
    driver.up ({ 10, 10 });
    EXPECT_TRUE (events.events.empty()) << "the label took the press";
    driver.down ({ 30, 60 });
    driver.drag ({ 500, -500 });
    driver.up ({ 500, -500 });
    EXPECT_EQ (events.events, (std::vector<std::string> { "started 0.00,0.00", "moved 1.00,0.00", "ended" }));
    EXPECT_EQ (pad.getNub().getBounds(), juce::Rectangle<int> (140, 30, 60, 60));
}

// The pad blends only once every corner holds its preset's program; until then it says which
// corners still need one, numbered as the pad shows them.
TEST (BlenderPad, TheHintNamesTheCornersThatStillNeedAPreset)
{
    using Need = Pad::CornerNeed;
    constexpr auto none = Need::nothing, preset = Need::preset, link = Need::link, arrival = Need::arrival, readable = Need::readable;
    struct Case
    {
        std::array<Need, 4> needs;
        const char* hint;
    };
    const Case cases[] = {
        { { none, none, none, none }, "" },
        { { preset, preset, preset, preset }, "Put a preset on every corner to blend" },
        { { none, preset, none, none }, "Put a preset on corner 2 to blend" },
        { { none, none, preset, preset }, "Put a preset on corners 3 and 4 to blend" },
        { { preset, none, preset, preset }, "Put a preset on corners 1, 3 and 4 to blend" },
        // A corner that holds a preset whose program waits for the instrument needs no preset.
        { { link, none, none, none }, "Corner 1 waits for the instrument's link to blend" },
        { { link, link, none, none }, "Corners 1 and 2 wait for the instrument's link to blend" },
        { { link, none, preset, preset }, "Put a preset on corners 3 and 4 to blend; corner 1 waits for the instrument's link" },
        // Nor does one whose program could not be had, or is on its way: it says so.
        { { readable, readable, none, none }, "The presets of corners 1 and 2 could not be read" },
        { { none, none, none, readable }, "The preset of corner 4 could not be read" },
        { { arrival, none, none, none }, "The preset of corner 1 is on its way" },
        { { link, readable, preset, arrival },
          "Put a preset on corner 3 to blend; the preset of corner 2 could not be read; corner 1 waits for the instrument's link; "
          "the preset of corner 4 is on its way" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Pad::hintFor (c.needs), c.hint);

    // The hint is centred in the area and holds its wrapped lines, however narrow the pad.
    const auto text = Pad::hintFor ({ Pad::CornerNeed::preset, Pad::CornerNeed::preset, Pad::CornerNeed::preset, Pad::CornerNeed::preset });
    for (const auto& area : { juce::Rectangle<int> (0, 30, 547, 547), juce::Rectangle<int> (0, 30, 200, 200) })
    {
        const auto hint = Pad::hintBoundsFor (area, text);
        EXPECT_TRUE (area.contains (hint)) << hint.toString();
        EXPECT_EQ (hint.getCentre(), area.getCentre());
        const auto lines = Vesk12LookAndFeel::layOutText (text, juce::Font (Pad::kHintFontHeight),
                                                           hint.reduced (Pad::kHintPadding));
        EXPECT_TRUE (lines.fits()) << hint.toString();
    }
}

//==============================================================================
TEST_F (BlenderPage, IsBuiltByTheRootPageTableAndStartsOnTheFirstBank)
{
    const auto& entry = RootComponent::pageTable()[2];
    auto built = entry.factory (entry.title);
    auto* blenderPage = dynamic_cast<PresetBlenderComponent*> (built.get());
    ASSERT_NE (blenderPage, nullptr);
    EXPECT_EQ (blenderPage->getTitle(), "Preset Blender");
    EXPECT_EQ (blenderPage->getPresetHeader().getText(), "Synth Bank A");
    EXPECT_EQ (blenderPage->getEffectsButton (0).getButtonText(), "FX");
    EXPECT_TRUE (blenderPage->getEffectsButton (0).getToggleState());
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (blenderPage->getCornerButton (k).getButtonText().isEmpty());
        EXPECT_TRUE (blenderPage->getPad().isCornerEmpty (k));
    }
    EXPECT_EQ (page->getPresetHeader().getText(), "Corners");

    // Shown again, the page lists a bank file written meanwhile.
    ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Later.syx"), bank_testing::markedPrograms (7)));
    page->setVisible (false);
    page->setVisible (true);
    EXPECT_TRUE (page->getBankList().selectBankNamed ("Later", false));
}

// Banks that appear above the one the user picked, or its rename on another page, leave the
// selection on that bank: the next corner takes its preset from it, and the header names it.
TEST_F (BlenderPage, TheSelectedBankStaysSelectedWhenBanksMoveAroundItAndItsHeaderFollowsARename)
{
    const auto corners = page->getBankList().getSelectedBank();
    ASSERT_NE (corners, nullptr);
    ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Above.syx"), bank_testing::markedPrograms (40)));
    page->setVisible (false);
    page->setVisible (true);
    EXPECT_EQ (page->getBankList().getSelectedBank(), corners);
    EXPECT_EQ (page->getPresetList().getBank(), corners);
    assign (2, 2);
    ASSERT_TRUE (pumpUntil ([&] { return page->getCornerButton (2).getButtonText().trimEnd() == "Corner 2"; }));
    ASSERT_NE (blender().getPreset (2), nullptr);
    EXPECT_EQ (blender().getPreset (2)->getBank(), corners);

    // Renamed while the page is hidden: listed by its new name, in its new place, still selected.
    page->setVisible (false);
    corners->rename ("Zed Corners");
    page->setVisible (true);
    EXPECT_EQ (page->getBankList().getSelectedBank(), corners);
    EXPECT_EQ (page->getPresetHeader().getText(), "Zed Corners");
    const auto& listed = page->getBankList().getBanks();
    ASSERT_FALSE (listed.empty());
    EXPECT_EQ (listed.back(), corners) << "sorted by the new name";
}

// Another program moves the corners' bank file away: the next blend step empties the corners
// and says so, with the reason, once.
TEST_F (BlenderPage, CornersWhoseBankFileIsMovedAwayAreToldEmptyWithTheReason)
{
    assignCorners ({ 0, 1, 2, 3 });
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto file = home->bankFolder().getChildFile ("Corners.syx");
    ASSERT_TRUE (file.moveFileTo (file.getSiblingFile ("Elsewhere.syx")));

    blender().setPosition (0.3f, 0.3f);
    blender().stop(); // the step of a pad's release
    ASSERT_TRUE (pumpUntil ([&] { return ! widget_testing::openMessageBoxes().empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! blender().isStepPending() && Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto boxes = widget_testing::openMessageBoxes();
    ASSERT_EQ (boxes.size(), 1u) << "told once";
    EXPECT_EQ (widget_testing::titleAndMessage (*boxes.front()),
               "Corners 1, 2, 3 and 4 are empty / The bank 'Corners' could not be read: its file is missing. "
               "Put another preset on them to blend.");
    widget_testing::closeMessageBoxes();
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_TRUE (pad().isCornerEmpty (k));
}

// Another program deletes the bank files of corners while the pad lies still: the page looks
// at the corners' files as at the listed one's, tells the corners empty with the reason (in
// the listed bank's box when it is theirs), and the pad says why they do not blend; an
// unlink and relink changes none of that.
TEST_F (BlenderPage, CornersWhoseBankFileIsDeletedAreToldWithoutADragAndThePadSaysWhy)
{
    const auto corners = home->bankFolder().getChildFile ("Corners.syx");
    const auto bass = home->bankFolder().getChildFile ("Bass.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (bass, bank_testing::markedPrograms (60)));
    page->setVisible (false);
    page->setVisible (true);
    assignCorners ({ 0, 1 });
    ASSERT_TRUE (page->getBankList().selectBankNamed ("Bass", true));
    assignCorners ({ 2, 3 });
    ASSERT_TRUE (page->getBankList().selectBankNamed ("Corners", true));
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    bank_testing::ScopedLibraryPoll poll;
    page->setVisible (false);
    page->setVisible (true); // the poll starts with the page shown

    // A bank no longer listed: its corners alone tell.
    ASSERT_TRUE (bass.deleteFile());
    ASSERT_TRUE (pumpUntil ([&] { return ! widget_testing::openMessageBoxes().empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! blender().isFetchingAny() && Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    auto boxes = widget_testing::openMessageBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (widget_testing::titleAndMessage (*boxes.front()),
               "Corners 3 and 4 are empty / The bank 'Bass' could not be read: its file is missing. Put another preset on them to blend.");
    widget_testing::closeMessageBoxes();
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ (pad().isCornerEmpty (k), k >= 2) << k;
    EXPECT_EQ (pad().getHint().getText(), "The presets of corners 3 and 4 could not be read");

    // The listed bank: the list moves on, and the same box tells of its corners.
    ASSERT_TRUE (corners.deleteFile());
    ASSERT_TRUE (pumpUntil ([&] { return pad().isCornerEmpty (0) && pad().isCornerEmpty (1); }));
    ASSERT_TRUE (pumpUntil ([&] {
        boxes = widget_testing::openMessageBoxes();
        return boxes.size() == 1 && widget_testing::titleAndMessage (*boxes.front()).contains ("Corners 1 and 2");
    })) << (boxes.empty() ? juce::String ("no box") : widget_testing::titleAndMessage (*boxes.front()));
    EXPECT_EQ (widget_testing::titleAndMessage (*boxes.front()),
               "Bank file changed / The bank file 'Corners' is gone: another program renamed, moved or deleted it. The blender now shows "
               "'Synth Bank H'.\n\nCorners 1 and 2 are empty. The bank 'Corners' could not be read: its file is missing. Put another "
               "preset on them to blend.");
    widget_testing::closeMessageBoxes();
    EXPECT_EQ (page->getPresetHeader().getText(), "Synth Bank H");

    // Unlinked and linked again: bank files' corners wait for no link, and none is lit without its program.
    const auto expectCornersAsTheyAre = [&] {
        for (std::size_t k = 0; k < 4; ++k)
        {
            EXPECT_TRUE (pad().isCornerEmpty (k)) << k;
            EXPECT_TRUE (pad().getLabel (k).getText().isEmpty()) << k << ": " << pad().getLabel (k).getText();
        }
        EXPECT_EQ (pad().getHint().getText(), "The presets of corners 1, 2, 3 and 4 could not be read");
    };
    expectCornersAsTheyAre();
    synth->setOutputDeviceByName ("None", false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->getConnectionState() == ConnectionState::Disconnected; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    expectCornersAsTheyAre();
    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    expectCornersAsTheyAre();
    EXPECT_TRUE (widget_testing::openMessageBoxes().empty()) << "told once";
}

// A corner of the instrument's whose program could not be read while the link is up does
// not wait for the link: the pad says it could not be read; unlinked, it waits for the link,
// and once linked again it fills.
TEST_F (BlenderPage, OnlyAnInstrumentsCornerWaitsForTheLinkAndOnlyWhileItIsDown)
{
    assignCorners ({ 0, 1, 2 });
    {
        const LinkTimings::ScopedOverride timings { LinkTimings::deviceScanIntervalMs(), 300 };
        instrument->withEmulator ([] (InstrumentEmulator& e) { e.setSilent (true); });
        blender().setPreset (3, synth->getFlashPresetBank (1)->getPreset (4));
        EXPECT_EQ (pad().getHint().getText(), "The preset of corner 4 is on its way");
        ASSERT_TRUE (pumpUntil ([&] { return ! blender().isFetchingAny(); }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        instrument->withEmulator ([] (InstrumentEmulator& e) { e.setSilent (false); });
    }
    ASSERT_TRUE (synth->isConnected());
    EXPECT_EQ (pad().getHint().getText(), "The preset of corner 4 could not be read");

    synth->setOutputDeviceByName ("None", false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->getConnectionState() == ConnectionState::Disconnected; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (pad().getHint().getText(), "Corner 4 waits for the instrument's link to blend");

    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (pumpUntil ([&] { return blender().hasEveryCorner(); }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_FALSE (pad().getHint().isVisible()) << pad().getHint().getText();
    EXPECT_FALSE (pad().isCornerEmpty (3));
}

// Saves of a corner's bank file found while the pad is held wait for its release, and are
// told then in one box.
TEST_F (BlenderPage, SavesFoundWhileThePadIsHeldAreToldInOneBoxOnItsRelease)
{
    assignCorners ({ 0, 1, 2, 3 });
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto& area = pad().getArea();
    driver->down (onPad ({ area.getX() + 80, area.getY() + 80 }));

    // Other programs of the file change; the corners' stay.
    const auto file = home->bankFolder().getChildFile ("Corners.syx");
    const auto bank = LocalPresetBank::forFile (file);
    for (const int marker : { 99, 98 })
    {
        auto programs = bank_testing::markedPrograms (0);
        for (std::size_t k = 0; k < 4; ++k)
            programs[k] = cornerProgram (k);
        programs[10] = bank_testing::markedProgram ((std::uint8_t) marker);
        ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
        driver->drag (onPad ({ area.getX() + 80 + marker, area.getY() + 100 }));
        auto program = bank->getPresetData (10);
        ASSERT_TRUE (bank_testing::settles (program));
        ASSERT_EQ (program.get()[0], marker);
        ASSERT_TRUE (pumpUntil ([&] { return ! blender().isStepPending() && Continuation::workerCount() == 0; }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_TRUE (widget_testing::openMessageBoxes().empty()) << "a box over the held pad";
    }

    driver->up (onPad ({ area.getX() + 120, area.getY() + 100 }));
    ASSERT_TRUE (pumpUntil ([&] { return ! widget_testing::openMessageBoxes().empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! blender().isStepPending() && Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto boxes = widget_testing::openMessageBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (widget_testing::titleAndMessage (*boxes.front()),
               "Bank file changed / The bank file 'Corners' was changed by another program since it was opened; the bank shows the "
               "file's presets as they stand.");
    widget_testing::closeMessageBoxes();
}

TEST_F (BlenderPage, CornerButtonsAssignTheSelectedPresetAndClearTheCornerWithoutOne)
{
    assign (1, 1);
    ASSERT_TRUE (pumpUntil ([&] { return pad().getLabel (1).getText().trimEnd() == "Corner 1"; }));
    ASSERT_TRUE (pumpUntil ([&] { return page->getCornerButton (1).getButtonText().trimEnd() == "Corner 1"; }));
    ASSERT_TRUE (pumpUntil ([&] { return ! pad().isCornerEmpty (1); }));
    EXPECT_EQ (blender().getPreset (1)->getIndex(), 1);
    EXPECT_TRUE (pad().getLabel (0).getText().isEmpty());
    EXPECT_EQ (editBufferDumpsHeard(), 0) << "an assignment sends nothing";

    assign (1, -1);
    EXPECT_TRUE (pad().getLabel (1).getText().isEmpty());
    EXPECT_TRUE (page->getCornerButton (1).getButtonText().isEmpty());
    EXPECT_EQ (blender().getPreset (1), nullptr);
    EXPECT_TRUE (pad().isCornerEmpty (1));
}

TEST_F (BlenderPage, ACornerShowsItsPresetsNameAsItStandsAfterARename)
{
    assign (3, 6);
    assign (1, 6); // one preset on two corners
    ASSERT_TRUE (pumpUntil ([&] { return page->getCornerButton (3).getButtonText().trimEnd() == "Marked 6"; }));

    // Renamed elsewhere (on the preset manager page, say): the bank tells, the corners follow.
    const auto bank = blender().getPreset (3)->getBank();
    ASSERT_NE (bank, nullptr);
    bank->setPresetName (6, "Renamed Six");
    bank->setPresetName (7, "Not A Corner");
    for (std::size_t corner : { 1, 3 })
    {
        EXPECT_TRUE (pumpUntil ([&] { return pad().getLabel (corner).getText().trimEnd() == "Renamed Six"; })) << corner;
        EXPECT_TRUE (pumpUntil ([&] { return page->getCornerButton (corner).getButtonText().trimEnd() == "Renamed Six"; })) << corner;
    }

    // A corner given another preset follows that one only; a page made anew names the corners.
    assign (1, 2);
    bank->setPresetName (6, "Renamed Again");
    EXPECT_TRUE (pumpUntil ([&] {
        return page->getCornerButton (3).getButtonText().trimEnd() == "Renamed Again"
            && page->getCornerButton (1).getButtonText().trimEnd() == "Corner 2";
    }));
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (page->getCornerButton (1).getButtonText().trimEnd(), "Corner 2");
    EXPECT_TRUE (page->getCornerButton (0).getButtonText().isEmpty());
    driver.reset();
    page = std::make_unique<PresetBlenderComponent>();
    page->setSize (pageWidth, pageHeight);
    EXPECT_TRUE (pumpUntil ([&] { return page->getCornerButton (3).getButtonText().trimEnd() == "Renamed Again"; }));
    EXPECT_TRUE (pumpUntil ([&] { return page->getPad().getLabel (1).getText().trimEnd() == "Corner 2"; }));
}

// A corner given a flash preset while the link is down cannot fetch its program or name: it
// shows itself empty and never the name of the preset it held before, and once the link is
// back it fills and names the preset it holds.
TEST_F (BlenderPage, ACornerAssignedWhileUnlinkedNamesItsOwnPresetAndFillsAfterTheRelink)
{
    ASSERT_TRUE (page->getBankList().selectBankNamed ("Synth Bank A", true));
    for (std::size_t k = 0; k < 4; ++k)
        assign (k, (int) k);
    ASSERT_TRUE (pumpUntil ([&] { return blender().hasEveryCorner(); }));
    const auto named = [&] (std::size_t corner, const juce::String& name) {
        return pad().getLabel (corner).getText().trimEnd() == name && page->getCornerName (corner).trimEnd() == name;
    };
    ASSERT_TRUE (pumpUntil ([&] { return named (1, "Program A002"); }))
        << pad().getLabel (1).getText() << " / " << page->getCornerName (1);

    // Unlinked, the flash bank's presets are not shown: a corner pressed takes none of them
    // and says why, keeping what it holds.
    synth->setOutputDeviceByName ("None", false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->getConnectionState() == ConnectionState::Disconnected; }));
    ASSERT_TRUE (page->getPresetList().isWaitingForInstrument());
    assign (1, 5);
    ASSERT_TRUE (pumpUntil ([&] { return ! widget_testing::openMessageBoxes().empty(); }));
    EXPECT_EQ (widget_testing::titleAndMessage (*widget_testing::openMessageBoxes().front()),
               "Couldn't put a preset on corner 2 / The instrument is not connected, so the presets of 'Synth Bank A' are not shown. "
               "Choose a bank file's preset, or connect the instrument first.");
    widget_testing::closeMessageBoxes();
    EXPECT_EQ (blender().getPreset (1)->getIndex(), 1);
    EXPECT_TRUE (named (1, "Program A002"));

    synth->setOutputDeviceByName (instrument->getName(), false);
    ASSERT_TRUE (pumpUntil ([&] { return synth->isConnected(); }));
    assign (1, 5);
    EXPECT_TRUE (pumpUntil ([&] { return ! pad().isCornerEmpty (1) && named (1, "Program A006"); }))
        << pad().getLabel (1).getText() << " / " << page->getCornerName (1);
    EXPECT_TRUE (named (0, "Program A001"));
}

TEST_F (BlenderPage, EffectsButtonsChooseTheSourceOfTheEffectBytes)
{
    assignCorners ({ 0, 1, 2, 3 });
    driver->click (centreOf (page->getEffectsButton (2)));
    EXPECT_EQ (blender().getEffectsSource(), 2u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ (page->getEffectsButton (k).getToggleState(), k == 2) << k;

    // Clicking the chosen one again keeps it chosen.
    driver->click (centreOf (page->getEffectsButton (2)));
    EXPECT_TRUE (page->getEffectsButton (2).getToggleState());

    const juce::Point<int> point { 100, 120 };
    driver->click (onPad (point));
    ASSERT_TRUE (instrumentHolds (expectedAt (point, 0, 2)));
    EXPECT_EQ (instrumentEditBuffer()[166], 3);
}

TEST_F (BlenderPage, DraggingSendsEachChangedBlendAndNothingWhenItStaysTheSame)
{
    assignCorners ({ 0, 1, 2, 3 });
    const auto& area = pad().getArea();
    const juce::Point<int> press { area.getRight() - 100, area.getY() + 80 }; // corner 1's quarter

    driver->down (onPad (press));
    EXPECT_TRUE (blender().isRunning());
    ASSERT_TRUE (instrumentHolds (expectedAt (press, 1)));

    for (const auto& p : { juce::Point<int> (200, 300), juce::Point<int> (60, area.getBottom() - 40),
                           juce::Point<int> (-300, 2000) })
    {
        driver->drag (onPad (p));
        ASSERT_TRUE (instrumentHolds (expectedAt (p, 1))) << p.toString() << ": the nearest corner of the press holds";
    }
    EXPECT_EQ (pad().getNub().getBounds().getBottomLeft(), area.getBottomLeft());

    // Held still, and released where it is: the blend equals the edit buffer, nothing is sent.
    settle();
    const int sent = editBufferDumpsHeard();
    EXPECT_GE (sent, 4);
    blender().update();
    driver->up (onPad ({ -300, 2000 }));
    EXPECT_FALSE (blender().isRunning());
    settle();
    EXPECT_EQ (editBufferDumpsHeard(), sent);

    // A page taken away under a held pad stops the loop.
    driver->down (onPad ({ 100, 100 }));
    ASSERT_TRUE (blender().isRunning());
    driver.reset();
    page.reset();
    EXPECT_FALSE (blender().isRunning());
}

// Another program rewrites the corners' file while the user drags the puck: the notice waits
// for the release instead of taking it, and the release is blended where the puck stops, so
// the instrument holds the blend the puck shows.
TEST_F (BlenderPage, ANoticeWaitsForThePadsReleaseAndThePuckShowsTheBlendTheInstrumentHolds)
{
    assignCorners ({ 0, 1, 2, 3 });
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const auto& area = pad().getArea();
    const juce::Point<int> press { area.getRight() - 100, area.getY() + 80 }; // corner 1's quarter
    driver->down (onPad (press));
    ASSERT_TRUE (instrumentHolds (expectedAt (press, 1)));

    // The corners' programs stay; another of the file's programs changes.
    auto programs = bank_testing::markedPrograms (0);
    for (std::size_t k = 0; k < 4; ++k)
        programs[k] = cornerProgram (k);
    programs[10] = bank_testing::markedProgram (99);
    ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Corners.syx"), programs));

    const juce::Point<int> dragged { 200, 300 };
    driver->drag (onPad (dragged));
    ASSERT_TRUE (instrumentHolds (expectedAt (dragged, 1)));
    ASSERT_TRUE (pumpUntil ([&] { return ! blender().isStepPending() && Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_TRUE (widget_testing::openMessageBoxes().empty()) << "a box over the held pad";

    const juce::Point<int> released { 120, area.getBottom() - 60 };
    driver->up (onPad (released));
    EXPECT_TRUE (instrumentHolds (expectedAt (released, 1)));
    const auto shown = Pad::positionAt (released, area, pad().getNubSize(), pad().getNubSize());
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (pad().getNub().getBounds(), Pad::nubBoundsFor (*shown, area, pad().getNubSize(), pad().getNubSize()));
    ASSERT_TRUE (pumpUntil ([&] { return widget_testing::openMessageBoxes().size() == 1; }));
    EXPECT_EQ (widget_testing::openMessageBoxes().front()->getName(), "Bank file changed");
    widget_testing::closeMessageBoxes();
}

TEST_F (BlenderPage, AnEmptyCornerIsShownAndNothingIsSentWhileItLacksItsProgram)
{
    assignCorners ({ 0, 1, 2 });
    const auto before = instrumentEditBuffer();
    EXPECT_TRUE (pad().isCornerEmpty (3));
    EXPECT_FALSE (pad().isCornerEmpty (0));

    // The empty corner's quadrant is drawn darker than when it holds its program.
    // (Its lower right quarter holds the digit, away from where the presses below put the nub.)
    const auto quadrantBrightness = [&] {
        const auto image = widget_testing::paintToImage (*page);
        const auto quadrant = pad().getQuadrant (3).getBoundsInParent() + pad().getPosition();
        return widget_testing::brightnessRange (image, quadrant.withTrimmedLeft (quadrant.getWidth() / 2)
                                                           .withTrimmedTop (quadrant.getHeight() / 2))
            .getEnd();
    };
    const float emptyBrightness = quadrantBrightness();

    driver->down (onPad ({ 100, 100 }));
    driver->drag (onPad ({ 300, 100 }));
    driver->up (onPad ({ 300, 100 }));
    settle();
    EXPECT_EQ (editBufferDumpsHeard(), 0);
    EXPECT_EQ (instrumentEditBuffer(), before);

    assignCorners ({ 3 });
    EXPECT_FALSE (pad().isCornerEmpty (3));
    EXPECT_GT (quadrantBrightness(), emptyBrightness + 0.1f);
    driver->click (onPad ({ 100, 100 }));
    ASSERT_TRUE (instrumentHolds (expectedAt ({ 100, 100 }, 0)));
}

// With presets on two corners only, the pad once ignored every drag without a word.
TEST_F (BlenderPage, APadWithoutEveryCornerSaysWhichCornersStillNeedAPreset)
{
    const auto padSays = [&] (const juce::String& hint) {
        const auto said = textDrawnUnder (pad());
        if (! said.contains (hint))
            return ::testing::AssertionFailure() << "the pad says \"" << said << "\"";
        for (const auto& text : textsDrawnUnder (pad()))
            if (text.clipped || std::floor (text.capitalHeight + 0.5f) < 7.0f)
                return ::testing::AssertionFailure() << "\"" << text.text << "\" cut or " << text.capitalHeight << " px";
        return ::testing::AssertionSuccess();
    };

    EXPECT_TRUE (padSays ("Put a preset on every corner to blend"));

    assignCorners ({ 0, 1 });
    EXPECT_TRUE (padSays ("Put a preset on corners 3 and 4 to blend"));
    driver->down (onPad ({ 100, 100 }));
    driver->drag (onPad ({ 300, 300 }));
    EXPECT_TRUE (padSays ("Put a preset on corners 3 and 4 to blend")) << "the hint stays in sight under the nub";
    driver->up (onPad ({ 300, 300 }));
    settle();
    EXPECT_EQ (editBufferDumpsHeard(), 0);

    assignCorners ({ 2, 3 });
    EXPECT_FALSE (textDrawnUnder (pad()).contains ("Put a preset")) << textDrawnUnder (pad());
    driver->click (onPad ({ 100, 100 }));
    EXPECT_TRUE (instrumentHolds (expectedAt ({ 100, 100 }, 0)));

    // A corner emptied again is named again.
    assign (1, -1);
    ASSERT_TRUE (pumpUntil ([&] { return ! blender().getSource (1).hasPreset; }));
    EXPECT_TRUE (padSays ("Put a preset on corner 2 to blend"));
}

TEST_F (BlenderPage, NamesAndProgramsForACornerGivenAnotherPresetMeanwhileAreIgnored)
{
    auto held = std::make_shared<bank_testing::HeldPresetBank>();
    page->getPresetList().setBank (held);
    assign (0, 9);
    ASSERT_EQ (blender().getPreset (0)->getBank(), held);

    // The corner gets a bank-file preset before the held one answers.
    page->getPresetList().setBank (page->getBankList().getSelectedBank());
    assign (0, 2);
    assignCorners ({ 1, 2, 3 });
    ASSERT_TRUE (pumpUntil ([&] { return pad().getLabel (0).getText().trimEnd() == "Corner 2"; }));
    ASSERT_TRUE (pumpUntil ([&] { return page->getCornerButton (0).getButtonText().trimEnd() == "Corner 2"; }));

    held->releaseNames ("Too Late");
    held->releasePrograms (cornerProgram (3));
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (pad().getLabel (0).getText().trimEnd(), "Corner 2");
    EXPECT_EQ (page->getCornerButton (0).getButtonText().trimEnd(), "Corner 2");

    // At the top-left corner the mixed bytes are corner 0's: the bank file's program 2.
    driver->click (onPad ({ 0, 0 }));
    ASSERT_TRUE (pumpUntil ([&] { return instrumentEditBuffer()[0] == cornerProgram (2)[0]; }));
}

// A name too long for its corner ends in "…" on the pad's label and the corner button, as in
// the lists, rather than showing its middle cut at both sides; a name that fits is whole.
TEST_F (BlenderPage, CornerNamesTooLongForTheirPlaceEndInAnEllipsis)
{
    const juce::String names[] = { "WWWWWWWWWWWWWWWW", "Warm Wide String", "MMMMMMMMMMMMMMMM", "Pad" };
    auto programs = bank_testing::markedPrograms (0);
    for (std::size_t k = 0; k < 4; ++k)
        setProgramName (names[k], programs[k]);
    ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Long Names.syx"), programs));
    page->setVisible (false);
    page->setVisible (true);
    ASSERT_TRUE (page->getBankList().selectBankNamed ("Long Names", true));
    for (std::size_t k = 0; k < 4; ++k)
        assign (k, (int) k);
    ASSERT_TRUE (pumpUntil ([&] {
        for (std::size_t k = 0; k < 4; ++k)
            if (page->getCornerName (k).trimEnd() != names[k] || pad().getQuadrantName (k).trimEnd() != names[k])
                return false;
        return true;
    }));

    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    for (const auto size : { juce::Point<int> (800, 500), juce::Point<int> (913, 577), juce::Point<int> (1024, 700) })
    {
        SCOPED_TRACE (size.toString());
        page->setBounds (blenderPageInWindow (size.x, size.y));
        int shortened = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            for (auto* part : std::initializer_list<juce::Component*> { &pad().getLabel (k), &page->getCornerButton (k) })
            {
                const auto texts = textsDrawnUnder (*part);
                ASSERT_EQ (texts.size(), 1u) << names[k];
                const auto& drawn = texts.front();
                EXPECT_FALSE (drawn.clipped) << drawn.text << " in " << part->getBounds().toString();
                if (drawn.text.endsWith (ellipsis))
                {
                    ++shortened;
                    EXPECT_TRUE (names[k].startsWith (drawn.text.dropLastCharacters (1).trimEnd())) << drawn.text;
                }
                else
                {
                    EXPECT_EQ (drawn.text, names[k]) << "a name is whole or ends in an ellipsis";
                }
            }
        }
        EXPECT_GT (shortened, 0) << "some of the names are wider than their places";
        EXPECT_EQ (textsDrawnUnder (page->getCornerButton (3)).front().text, "Pad");
    }
}

TEST_F (BlenderPage, APageDestroyedWhileNamesAreOnTheirWayIsLeftAlone)
{
    auto held = std::make_shared<bank_testing::HeldPresetBank>();
    page->getPresetList().setBank (held);
    assign (3, 5);
    driver.reset();
    page.reset();

    held->releaseNames ("After The Page");
    held->releasePrograms (cornerProgram (0));
    ASSERT_TRUE (pumpUntil ([] { return Continuation::workerCount() == 0; }));
    EXPECT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_TRUE (blender().getSource (3).hasPreset) << "the blender keeps the corner";
}

//==============================================================================
TEST_F (BlenderPageBeforeTheLink, TheFirstBankShowsItsNamesOnceTheLinkComesUp)
{
    EXPECT_EQ (page->getPresetHeader().getText(), "Synth Bank A");
    ASSERT_FALSE (shownNames().empty());

    connect();
    EXPECT_TRUE (showsBankANames());
}

TEST_F (BlenderPageBeforeTheLink, AHiddenPageShowsTheNamesWhenItIsShown)
{
    page->setVisible (false);
    connect();
    settle();

    page->setVisible (true);
    EXPECT_TRUE (showsBankANames());

    // The preset the user picked stays picked across hiding and showing.
    page->getPresetList().selectRow ({ 0, 2 }, true);
    page->setVisible (false);
    page->setVisible (true);
    EXPECT_TRUE (page->getPresetList().getSelectedIndexPath() == TableViewComponent::IndexPath (0, 2));
    EXPECT_TRUE (showsBankANames());
}

// The lists, their names and categories and the corner and "FX" buttons, whole and legible in
// windows from the smallest to the largest, tall ones among them.
TEST_F (BlenderPageBeforeTheLink, ListsAndButtonsShowTheirTextsWholeAtEveryWindowSize)
{
    connect();
    ASSERT_TRUE (showsBankANames());

    for (const auto& size : kBlenderWindowSizes)
    {
        SCOPED_TRACE (size.toString());
        page->setBounds (blenderPageInWindow (size.x, size.y));
        ASSERT_TRUE (showsBankANames());

        juce::StringArray offenders;
        juce::String seen;
        std::vector<juce::Component*> parts { &page->getBankList(), &page->getPresetList() };
        for (std::size_t k = 0; k < 4; ++k)
        {
            parts.push_back (&page->getCornerButton (k));
            parts.push_back (&page->getEffectsButton (k));
        }
        for (auto* part : parts)
        {
            EXPECT_TRUE (part->isVisible());
            EXPECT_FALSE (part->getBounds().isEmpty()) << part->getBounds().toString();
            EXPECT_TRUE (page->getLocalBounds().contains (part->getBounds())) << part->getBounds().toString();
            for (const auto& text : textsDrawnUnder (*part))
            {
                seen << text.text << "|";
                if (text.clipped || text.text.endsWith ("...") || text.text.endsWith (juce::CharPointer_UTF8 ("\xe2\x80\xa6"))
                    || std::floor (text.capitalHeight + 0.5f) < 7.0f)
                    offenders.add ("\"" + text.text + "\" " + juce::String (text.capitalHeight, 1) + " px at " + text.ink.toString() + " in " + part->getBounds().toString()
                                   + (text.clipped ? ", cut" : ""));
            }
        }
        EXPECT_TRUE (offenders.isEmpty()) << offenders.joinIntoString ("\n");
        for (const auto* expected : { "Synth Bank A|", "Program A001|", "FX|" })
            EXPECT_TRUE (seen.contains (expected)) << expected << " in " << seen;
    }
}
