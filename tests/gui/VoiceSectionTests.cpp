// The section base and the VCF and VCA / HPF sections: every binding audited against the
// global model, the grid of each level of detail, painting per level, mouse pass-through,
// text-sizing groups and the selectors' clicks.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/VCAHPFSection.h"
#include "Tabs/VCFSection.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

using namespace binding_audit;
using namespace widget_testing;

namespace
{
using Rect = juce::Rectangle<int>;

// One block of a section's grid: the column and row of its top-left cell and how many columns and
// rows it spans.
struct Cell
{
    int column, row, columns, rows;
};

/** The block of a cell on a grid of 100 x 100 pixel cells with the padding (0.2: 10 pixels). */
Rect paddedCell (Cell c, float padding = SectionComponent::controlPadding)
{
    // The padding is a fraction of half a cell: 0.2 of 50 pixels rounds to a 10-pixel inset on
    // each side, so Cell {0, 1, 1, 4} gives (10, 110, 80, 380).
    const int inset = juce::roundToInt (padding * 50.0f);
    return { c.column * 100 + inset, c.row * 100 + inset, c.columns * 100 - 2 * inset, c.rows * 100 - 2 * inset };
}

/** A selector bound with bindControl<int>, changed by a click on its caption button. */
BoundWidget boundSelector (const juce::String& name, ReadoutSelectorControl& selector, int parameter)
{
    // The getter reads the selector's index; the setter discards the value it is given and clicks
    // the caption button once, so each write is one click. Both lambdas hold the selector by
    // reference, so it has to outlive the returned BoundWidget.
    return { name, parameter, [&selector] { return selector.getValue(); },
             [&selector] (int) { selector.getButton().triggerClick(); }, 1, 0 };
}
} // namespace

// Adds nothing to GlobalSynthFixture; the tests draw connect, receiveParameter, clearSent,
// sentChannelMessages and synth from it.
class VoiceSectionTests : public GlobalSynthFixture
{
};

TEST_F (VoiceSectionTests, EveryFilterControlFollowsTheModelAndSendsItsParameter)
{
    connect();
    VCFSection section;

    struct Row
    {
        int fader;
        int parameter;
    };
    // Fader index to parameter number; the numbers do not follow the faders' order (fader 0 is 39,
    // fader 1 is 44, fader 2 is 41), so a swapped pair of bindings fails here.
    const Row faders[] = { { 0, 39 }, { 1, 44 }, { 2, 41 }, { 3, 42 }, { 4, 43 }, { 5, 45 }, { 6, 47 }, { 7, 48 }, { 8, 49 } };
    for (const auto& row : faders)
        audit (boundControl ("VCF fader " + juce::String (row.fader + 1), section.getFader (row.fader), row.parameter, 200, 17));

    audit (boundButton ("VCF 2 POLE", section.getTwoPoleButton(), 51));
    audit (boundButton ("VCF INV", section.getInvertButton(), 50));
    audit (boundSelector ("VCF LFO selector", section.getLfoSelector(), 46));
}

TEST_F (VoiceSectionTests, EveryAmplifierControlFollowsTheModelAndSendsItsParameter)
{
    connect();
    VCAHPFSection section;

    const std::pair<int, int> faders[] = { { VCAHPFSection::levelFader, 80 },
                                           { VCAHPFSection::panSpreadFader, 83 },
                                           { VCAHPFSection::envelopeDepthFader, 81 },
                                           { VCAHPFSection::velocityFader, 82 },
                                           { VCAHPFSection::highPassFader, 40 } };
    for (const auto& [fader, parameter] : faders)
        audit (boundControl ("VCA/HPF fader " + juce::String (fader), section.getFader (fader), parameter, 3, 250));

    audit (boundButton ("VCA/HPF BASS BOOST", section.getBassBoostButton(), 52));
    audit (boundSelector ("VCA/HPF VCA MODE", section.getVcaModeSelector(), 347));
}

TEST_F (VoiceSectionTests, TheVcaModeLampFollowsTheGlobalSettingAndAClickSendsTheOtherMode)
{
    connect();
    VCAHPFSection section;
    auto& selector = section.getVcaModeSelector();
    // Taken before any value arrives, so the test relies on option 0 being lit at the start; later
    // lamps are compared with this picture by image equality.
    const auto litPicture = selector.getOptionLabel (0).getBackgroundImage().getImage();

    // A received value lights option 1 and must not be echoed back to the synth.
    receiveParameter (347, 1);
    EXPECT_TRUE (selector.getOptionLabel (1).getBackgroundImage().getImage() == litPicture) << "Ballsy lit";
    EXPECT_TRUE (sentChannelMessages().empty());

    // Cleared so the only message checked below is the one the click sends.
    clearSent();
    selector.getButton().triggerClick();
    // triggerClick posts the click, so the loop has to run before the sent messages are read.
    testing_support::pumpFor (5);
    // One click moves from mode 1 to the other mode and sends it as an NRPN on the synth's receive
    // channel.
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 347, 0));
    EXPECT_TRUE (selector.getOptionLabel (0).getBackgroundImage().getImage() == litPicture) << "Transparent lit";
}

TEST_F (VoiceSectionTests, TheInvertSwitchShowsItsOnPicturesWhileTheFilterIsNotInverted)
{
    connect();
    VCFSection section;
    auto& invert = section.getInvertButton();
    // The switch is built inverted.
    EXPECT_TRUE (invert.getInvert());

    receiveParameter (50, 0);
    const auto& shownAtZero = invert.getImageForState();
    invert.setInvert (false);
    const auto& plainAtZero = invert.getImageForState();
    EXPECT_FALSE (shownAtZero == plainAtZero) << "at 0 the inverted switch shows the opposite picture";
    // Puts the switch back as the section built it.
    invert.setInvert (true);
}

TEST_F (VoiceSectionTests, ANewParentMakesNoNewBindingAndSendsNothing)
{
    connect();
    juce::Component parent, other;
    VCFSection vcf;
    VCAHPFSection vca;

    // Parameter 39 drives VCF fader 0; the value is received before clearing so that only what the
    // reparenting sends is counted.
    receiveParameter (39, 77);
    clearSent();
    // Each section is attached, detached and attached to a second parent, so it is given a parent
    // twice.
    for (auto* section : std::initializer_list<SectionComponent*> { &vcf, &vca })
    {
        parent.addAndMakeVisible (section);
        parent.removeChildComponent (section);
        other.addAndMakeVisible (section);
    }
    testing_support::pumpFor (5);
    EXPECT_TRUE (sentChannelMessages().empty());

    // Still one binding each: one change reaches the fader once and is not echoed.
    receiveParameter (39, 78);
    EXPECT_EQ (vcf.getFader (0).getValue(), 78);
    EXPECT_TRUE (sentChannelMessages().empty());
}

TEST_F (VoiceSectionTests, TheAmplifierPanSpreadReadsFromMinus128AndTheOthersThePlainByte)
{
    // No connect() here: only the readout text is checked.
    VCAHPFSection section;
    // Pan spread reads the byte minus 128 (0 gives -128, 128 gives 0, 255 gives 127); the level
    // and high-pass faders show the byte as it is.
    const std::tuple<int, int, const char*> cases[] = {
        { VCAHPFSection::panSpreadFader, 0, "-128" },   { VCAHPFSection::panSpreadFader, 128, "0" },
        { VCAHPFSection::panSpreadFader, 255, "127" },  { VCAHPFSection::levelFader, 200, "200" },
        { VCAHPFSection::highPassFader, 0, "0" },
    };
    for (const auto& [fader, byte, text] : cases)
    {
        // dontSendNotification keeps the change inside the fader, so nothing has to be connected.
        section.getFader (fader).setValue (static_cast<unsigned char> (byte), juce::dontSendNotification);
        EXPECT_EQ (section.getFader (fader).getValueText(), text) << fader << " at " << byte;
    }
}

TEST (VoiceSectionLayout, EachLevelPlacesTheFilterControlsOnItsGrid)
{
    VCFSection section;
    // Grid sizes in columns and rows per level: 9 x 5, 14 x 8 and 18 x 10.
    EXPECT_EQ (section.getSizeForLevelOfDetail (0), (GridLayout::Size { 9, 5 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (1), (GridLayout::Size { 14, 8 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (2), (GridLayout::Size { 18, 10 }));

    const std::vector<juce::Component*> controls { &section.getFader (0), &section.getFader (1), &section.getFader (2),
                                                   &section.getFader (3), &section.getFader (4), &section.getFader (5),
                                                   &section.getFader (6), &section.getFader (7), &section.getFader (8),
                                                   &section.getTwoPoleButton(), &section.getInvertButton(),
                                                   &section.getLfoSelector() };
    // Row 0 is the header; faders span rows 1-4, or rows 1-3 where a button sits under them in row
    // 4 (2 POLE under fader 1, INV under fader 4, the LFO selector across columns 6-7).
    const std::vector<Cell> levelZero { { 0, 1, 1, 4 }, { 1, 1, 1, 3 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 },
                                        { 4, 1, 1, 3 }, { 5, 1, 1, 4 }, { 6, 1, 1, 3 }, { 7, 1, 1, 3 },
                                        { 8, 1, 1, 4 }, { 1, 4, 1, 1 }, { 4, 4, 1, 1 }, { 6, 4, 2, 1 } };
    // Level 2 doubles each span and puts the buttons in rows 1-2 above the shortened faders, which
    // start at row 3.
    const std::vector<Cell> levelTwo { { 0, 1, 2, 9 },  { 2, 3, 2, 7 },  { 4, 1, 2, 9 }, { 6, 1, 2, 9 },
                                       { 8, 3, 2, 7 },  { 10, 1, 2, 9 }, { 12, 3, 2, 7 }, { 14, 3, 2, 7 },
                                       { 16, 1, 2, 9 }, { 2, 1, 2, 2 },  { 8, 1, 2, 2 },  { 12, 1, 4, 2 } };

    // 900 x 500 on a 9 x 5 grid makes every cell 100 pixels, which paddedCell assumes.
    section.setBounds (0, 0, 900, 500);
    // 0.4 of 50 gives a 20-pixel inset: 900 - 40 wide by 100 - 40 high.
    EXPECT_EQ (section.getHeaderLabel().getBounds(), Rect (20, 20, 860, 60)) << "header padded 0.4";
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i]->getBounds(), paddedCell (levelZero[i])) << "level 0, control " << i;

    // The level change alone lays the section out again (no resize from outside).
    section.setSize (1800, 1000);
    section.setLevelOfDetail (1);
    // The padding of a 129-pixel cell before it, of a 130-pixel one after: no padded block
    // of a section loses a pixel as its cells grow.
    EXPECT_EQ (section.getHeaderLabel().getBounds().getWidth(), 1800 - 25 - 26) << "level 1: the header alone, 14 columns of 128.6";
    // Where fader 0 stands at level 1, to show below that level 2 moves it.
    const auto keptAtLevelOne = controls[0]->getBounds();
    // 1800 x 1000 on 18 x 10 cells gives 100-pixel cells again, so the same paddedCell arithmetic
    // holds.
    section.setLevelOfDetail (2);
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i]->getBounds(), paddedCell (levelTwo[i])) << "level 2, control " << i;
    EXPECT_NE (keptAtLevelOne, controls[0]->getBounds());

    // Going back to level 1 leaves each control where level 2 put it, since level 1 lays out only
    // the header.
    section.setLevelOfDetail (1);
    EXPECT_EQ (controls[0]->getBounds(), paddedCell (levelTwo[0])) << "level 1 moves no control";
}

TEST (VoiceSectionLayout, EachLevelPlacesTheAmplifierControlsOnItsGrid)
{
    VCAHPFSection section;
    // Grids of 6 x 5, 6 x 8 and 12 x 10; 600 x 500 at level 0 and 1200 x 1000 at level 2 both give
    // 100-pixel cells.
    EXPECT_EQ (section.getSizeForLevelOfDetail (0), (GridLayout::Size { 6, 5 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (1), (GridLayout::Size { 6, 8 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (2), (GridLayout::Size { 12, 10 }));

    const std::vector<juce::Component*> controls {
        &section.getFader (VCAHPFSection::levelFader),    &section.getFader (VCAHPFSection::envelopeDepthFader),
        &section.getFader (VCAHPFSection::velocityFader), &section.getFader (VCAHPFSection::panSpreadFader),
        &section.getFader (VCAHPFSection::highPassFader), &section.getBassBoostButton(),
        &section.getVcaModeSelector()
    };
    // Level 0 puts the five faders in columns 0-4 and stacks bass boost (row 1) over the selector
    // (rows 2-3) in column 5.
    const std::vector<Cell> levelZero { { 0, 1, 1, 4 }, { 1, 1, 1, 4 }, { 2, 1, 1, 4 }, { 3, 1, 1, 4 },
                                        { 4, 1, 1, 4 }, { 5, 1, 1, 1 }, { 5, 2, 1, 2 } };
    // Level 2 doubles the columns and gives the two buttons columns 10-11, bass boost in rows 1-2
    // and the selector in rows 3-6.
    const std::vector<Cell> levelTwo { { 0, 1, 2, 9 }, { 2, 1, 2, 9 }, { 4, 1, 2, 9 }, { 6, 1, 2, 9 },
                                       { 8, 1, 2, 9 }, { 10, 1, 2, 2 }, { 10, 3, 2, 4 } };

    // The compact column of buttons takes more of its cells, for captions readable when small.
    section.setBounds (0, 0, 600, 500);
    // Indices 5 and 6 are the two buttons, measured with compactButtonPadding instead of
    // controlPadding.
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i]->getBounds(),
                   paddedCell (levelZero[i], i >= 5 ? SectionComponent::compactButtonPadding : SectionComponent::controlPadding))
            << "level 0, control " << i;

    section.setSize (1200, 1000);
    section.setLevelOfDetail (2);
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i]->getBounds(), paddedCell (levelTwo[i])) << "level 2, control " << i;
    EXPECT_EQ (section.getVcaModeSelector().arrangement, ReadoutSelectorControl::buttonAbove);
}

TEST (VoiceSectionBase, PaintsItsTileAndFrameAtLevelZeroOnly)
{
    VCAHPFSection section;
    section.setBounds (0, 0, 600, 500);

    // Between the bass boost button and the selector nothing of the controls is drawn.
    const juce::Point<int> between (550, 300);
    const auto atZero = paintToImage (section);
    // Alpha 255 at a point no control covers means the section's own tile is drawn there.
    EXPECT_EQ (atZero.getPixelAt (between.x, between.y).getAlpha(), 255) << "the tile fills the section";
    EXPECT_EQ (atZero.getPixelAt (300, 490).getAlpha(), 255);
    // x 0 is the section's left edge, where the frame lies.
    const auto frame = atZero.getPixelAt (0, 250);
    EXPECT_LT (frame.getBrightness(), atZero.getPixelAt (between.x, between.y).getBrightness()) << "dark frame at the edge";

    // Only the level changes; the bounds stay 600 x 500.
    section.setLevelOfDetail (2);
    const auto atTwo = paintToImage (section);
    EXPECT_EQ (atTwo.getPixelAt (1150, 950).getAlpha(), 0) << "nothing of its own at level 2";
    EXPECT_EQ (atTwo.getPixelAt (0, 500).getAlpha(), 0);
}

// At level 0 the section says it is opaque, so the page and the holder behind it are not
// painted there: that holds only if nothing behind it ever shows through, over any backdrop.
TEST (VoiceSectionBase, IsOpaqueAtLevelZeroOnlyAndThenNothingBehindShowsThrough)
{
    VCAHPFSection section;
    section.setBounds (0, 0, 600, 500);
    EXPECT_TRUE (section.isOpaque());

    // Fills the backdrop first, then paints the section with its alpha honoured (false), as it is
    // drawn over whatever lies behind it.
    const auto over = [&] (juce::Colour backdrop) {
        juce::Image image (juce::Image::ARGB, section.getWidth(), section.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (backdrop);
        section.paintEntireComponent (g, false);
        return image;
    };
    // Opaque black and half-transparent white differ in every channel, so any pixel the section
    // leaves uncovered differs between the two images.
    const auto onBlack = over (juce::Colours::black), onWhite = over (juce::Colours::white.withAlpha (0.5f));
    const juce::Image::BitmapData a (onBlack, juce::Image::BitmapData::readOnly), b (onWhite, juce::Image::BitmapData::readOnly);
    int differing = 0;
    // Rows are compared as raw bytes, four per ARGB pixel; differing counts rows, not pixels.
    for (int y = 0; y < onBlack.getHeight(); ++y)
        differing += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (std::size_t) onBlack.getWidth() * 4) != 0 ? 1 : 0;
    EXPECT_EQ (differing, 0) << "rows where the backdrop shows through";

    section.setLevelOfDetail (2);
    EXPECT_FALSE (section.isOpaque()) << "at level 2 it lies on the page's background";
    section.setLevelOfDetail (0);
    EXPECT_TRUE (section.isOpaque());
}

TEST (VoiceSectionBase, APressBetweenControlsReachesTheParent)
{
    VCFSection section;
    // At 900 x 500 fader 0 covers x 10-90, the 2 POLE button x 110-190 and y 410-490, fader 2 x
    // 210-290 and y 110-490; x 100 lies in the 20-pixel gap.
    section.setBounds (0, 0, 900, 500);
    section.setVisible (true);
    // nullptr means the section itself does not claim the point.
    EXPECT_EQ (section.getComponentAt (100, 450), nullptr) << "in the gap between the FREQ fader and the 2 POLE button";
    EXPECT_EQ (section.getComponentAt (250, 250), &section.getFader (2));
    EXPECT_EQ (section.getComponentAt (150, 450), &section.getTwoPoleButton());
}

TEST (VoiceSectionBase, TextGroupsReferToTheSectionsOwnLabelsAndButtons)
{
    // Text fitting measures with the look-and-feel's fonts, so it is installed first.
    ScopedVeskLookAndFeel lookAndFeel;
    VCFSection section;
    // Each call builds its own group: clearing the first leaves the second holding the header.
    auto first = section.getTitleSizingGroup();
    auto second = section.getTitleSizingGroup();
    first.clear();
    ASSERT_EQ (second.getComponents().size(), 1u);
    EXPECT_EQ (second.getComponents()[0], &section.getHeaderLabel());
    EXPECT_TRUE (section.getHeaderLabel().getText().isEmpty()) << "empty until the page fits the group";

    section.setBounds (0, 0, 1800, 1000);
    section.setLevelOfDetail (2);
    second.fitText (0, 16, 40);
    EXPECT_EQ (section.getHeaderLabel().getText(), "VCF");

    auto buttons = section.getButtonSizingGroup();
    buttons.fitText (0, 16, 40);
    EXPECT_EQ (section.getTwoPoleButton().getButtonText(), "2 POLE") << "the group's one-line text replaces the two lines";
    EXPECT_EQ (section.getLfoSelector().getButton().getButtonText(), "LFO");

    auto captions = section.getCaptionSizingGroup();
    // One entry per fader; entry 1 is fader 1's title label with "P.BEND FREQ" as its first
    // candidate.
    ASSERT_EQ (captions.getEntries().size(), 9u);
    EXPECT_EQ (captions.getEntries()[1].candidates[0].text, "P.BEND FREQ");
    EXPECT_EQ (captions.getEntries()[1].member, section.getFader (1).getTitleLabel().get());

    VCAHPFSection vca;
    auto vcaButtons = vca.getButtonSizingGroup();
    // The bass boost switch and the VCA mode selector's caption button, the latter second.
    ASSERT_EQ (vcaButtons.getEntries().size(), 2u);
    EXPECT_EQ (vcaButtons.getEntries()[1].member, &vca.getVcaModeSelector().getButton());
    EXPECT_EQ (vca.getCaptionSizingGroup().getEntries()[1].candidates[0].text, "PAN SPREAD");
}
