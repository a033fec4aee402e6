// The effect picker: its geometry for a height, the order of its tiles, a click choosing a
// type, the wheel moving it sideways, the title kept in view, and the framed tile.
#include "DrawnTextRecorder.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Effects/EffectModel.h"
#include "Effects/EffectsScrollView.h"
#include "Models/ParamListCustomOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;

namespace
{
struct Chosen : EffectsScrollView::Listener
{
    void effectChosen (int type) override { types.push_back (type); }
    std::vector<int> types;
};

const EffectsScrollView::EffectGroupComponent& groupOf (EffectsScrollView& picker)
{
    return *picker.getContent().getGroups().front();
}
} // namespace

TEST (EffectPickerGeometry, RowsAndTilesForAHeight)
{
    struct Case { int height; int rows; int tileHeight; int columns; int width; };

    // Tiles as high as the room below the 30-pixel title, at most 124; as many rows as the
    // room holds; twice as wide; 36 tiles fill the columns top to bottom.
    const Case cases[] {
        { 278, 2, 124, 18, 4464 },  // the opening window's picker: two rows fill it
        { 277, 1, 124, 36, 8928 },  // a pixel lower: one row, never two smaller ones
        { 230, 1, 124, 36, 8928 },
        { 130, 1, 100, 36, 7200 },
        { 80, 1, 50, 36, 3600 },
        { 30, 1, 0, 36, 0 },
        { 12, 1, 0, 36, 0 },        // lower than the title strip: tiles shrink to nothing
        { -5, 1, 0, 36, 0 },
        { 430, 3, 124, 12, 2976 },
    };

    for (const auto& c : cases)
    {
        const auto g = EffectPickerGroupGeometry::forHeight (c.height, 36);
        EXPECT_EQ (g.rows, c.rows) << c.height;
        EXPECT_EQ (g.tileHeight, c.tileHeight) << c.height;
        EXPECT_EQ (g.tileWidth, 2 * c.tileHeight) << c.height;
        EXPECT_EQ (g.columns, c.columns) << c.height;
        EXPECT_EQ (g.getWidth(), c.width) << c.height;
        EXPECT_GE (g.tileBounds (35).getWidth(), 0);
        EXPECT_GE (g.tileBounds (35).getHeight(), 0);
    }

    // Tile k: column k / rows, row k mod rows, below the title strip.
    const auto g = EffectPickerGroupGeometry::forHeight (430, 36);
    EXPECT_EQ (g.tileBounds (0), juce::Rectangle<int> (0, 30, 248, 124));
    EXPECT_EQ (g.tileBounds (2), juce::Rectangle<int> (0, 278, 248, 124));
    EXPECT_EQ (g.tileBounds (4), juce::Rectangle<int> (248, 154, 248, 124));
}

class EffectPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picker.setBounds (0, 0, 700, 278);
        picker.setClock (clock.function());
        picker.addListener (&chosen);
    }

    void TearDown() override { picker.removeListener (&chosen); }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    ManualClock clock;
    EffectsScrollView picker;
    Chosen chosen;
};

TEST_F (EffectPicker, TilesFollowTheDisplayOrderInColumns)
{
    const auto& group = groupOf (picker);
    const auto& tiles = group.getTiles();
    ASSERT_EQ (tiles.size(), 36u);

    for (std::size_t k = 0; k < tiles.size(); ++k)
        EXPECT_EQ (tiles[k]->getType(), effectTypeDisplayOrder.valueAt ((unsigned char) k)) << k;

    EXPECT_EQ (picker.getContent().getWidth(), 4464);
    EXPECT_EQ (group.getTitleLabel().getText(), "Effects");
    EXPECT_EQ (group.getTitleLabel().getBounds(), juce::Rectangle<int> (4, 4, 692, 22)) << "over the part in view";

    // The first column holds "None" and "YX-VornVerb", the last "VintagePitchShift" and
    // "RotarySpeaker".
    EXPECT_EQ (tiles[0]->getNameLabel().getText(), "None");
    EXPECT_EQ (tiles[1]->getNameLabel().getText(), "YX-VornVerb");
    EXPECT_EQ (tiles[1]->getBounds(), juce::Rectangle<int> (0, 154, 248, 124));
    EXPECT_EQ (tiles[34]->getNameLabel().getText(), "VintagePitchShift");
    EXPECT_EQ (tiles[35]->getNameLabel().getText(), "RotarySpeaker");
    EXPECT_EQ (tiles[35]->getBounds(), juce::Rectangle<int> (4216, 154, 248, 124));

    // A tile: the name strip at the bottom, lifted 5 pixels; the thumbnail above, inset 10.
    EXPECT_EQ (tiles[5]->getNameLabel().getBounds(), juce::Rectangle<int> (0, 99, 248, 20));
    EXPECT_EQ (tiles[5]->getThumbnail().getBounds(), juce::Rectangle<int> (10, 10, 228, 84));
    EXPECT_TRUE (tiles[5]->getThumbnail().getImage().isValid());
    EXPECT_FALSE (tiles[0]->getThumbnail().getImage().isValid()) << "None has no picture";
}

TEST_F (EffectPicker, AClickOnATileChoosesItsType)
{
    GestureDriver driver (picker, clock);

    driver.click ({ 100, 80 });   // column 0, row 0: "None"
    driver.click ({ 100, 180 });  // column 0, row 1: "YX-VornVerb"
    driver.click ({ 500, 80 });   // column 2, row 0: "VintageRoom"
    driver.click ({ 100, 15 });   // the title strip holds no tile
    testing_support::pumpFor (10);

    EXPECT_EQ (chosen.types, (std::vector<int> { 0, 22, 28 }));

    // After scrolling, the point is taken in content coordinates.
    chosen.types.clear();
    picker.setViewPosition (1000, 0);
    driver.click ({ 50, 180 });   // content x 1050: column 4, row 1
    EXPECT_EQ (chosen.types, (std::vector<int> { effectTypeDisplayOrder.valueAt (9) }));
}

// The wheel turned down goes on through the tiles, as it goes down a list; the picker opens
// at its first tiles, where the wheel once moved it only the other way, which was no way.
TEST_F (EffectPicker, TheWheelMovesTheViewSideways)
{
    GestureDriver driver (picker, clock);
    picker.setViewPosition (400, 0);

    driver.wheel ({ 100, 180 }, -0.5f);    // down, over a tile
    EXPECT_EQ (picker.getViewPosition(), juce::Point<int> (500, 0));

    driver.wheel ({ 300, 10 }, 0.25f);     // up, over the title
    EXPECT_EQ (picker.getViewPosition(), juce::Point<int> (450, 0));

    driver.wheel ({ 300, 100 }, 10.0f);    // far past the start: held at the content's edge
    EXPECT_EQ (picker.getViewPosition(), juce::Point<int> (0, 0));
}

// The title once scrolled away with the first tiles and left an empty bar over the rest.
TEST_F (EffectPicker, TheTitleStaysInViewWhereverTheTilesAreScrolled)
{
    auto& title = const_cast<SectionHeaderLabel&> (groupOf (picker).getTitleLabel());
    for (const int x : { 0, 1000, 2900 })
    {
        picker.setViewPosition (x, 0);
        ASSERT_EQ (picker.getViewPosition().x, x);
        const auto origin = picker.getLocalPoint (&title, juce::Point<int>()).toFloat();
        const auto texts = widget_testing::textsDrawnBy (title, juce::AffineTransform::translation (origin));
        ASSERT_EQ (texts.size(), 1u) << x;
        EXPECT_EQ (texts[0].text, "Effects");
        EXPECT_FALSE (texts[0].clipped) << x;
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 120.0f, 30.0f).contains (texts[0].ink))
            << "at " << x << " the title is drawn at " << texts[0].ink.toString();
    }

    // The tiles stay where they were, below the title strip.
    EXPECT_EQ (groupOf (picker).getTiles()[1]->getBounds(), juce::Rectangle<int> (0, 154, 248, 124));
}

TEST_F (EffectPicker, ScrollingToATypeFramesItsTileAlone)
{
    const auto& tiles = groupOf (picker).getTiles();

    picker.scrollToEffectType (fxRotarySpeaker); // the last tile, at x 4216
    for (const auto& tile : tiles)
        EXPECT_EQ (tile->isSelected(), tile->getType() == fxRotarySpeaker) << tile->getType();
    EXPECT_EQ (picker.getViewArea().getRight(), 4464);

    // The frame is drawn over the tile: its amber rim shows at the tile's edge.
    const auto image = widget_testing::paintToImage (*tiles[35]);
    EXPECT_GT (image.getPixelAt (100, 2).getAlpha(), 0);
    const auto plain = widget_testing::paintToImage (*tiles[34]);
    EXPECT_EQ (plain.getPixelAt (100, 2).getAlpha(), 0);

    picker.scrollToEffectType (fxDelay);
    const auto view = picker.getViewArea();
    EXPECT_TRUE (view.contains (tiles[22]->getBounds()));
    EXPECT_TRUE (tiles[22]->isSelected());
    EXPECT_FALSE (tiles[35]->isSelected());

    // A type the picker does not offer clears every frame and leaves the view.
    picker.scrollToEffectType (fxSelfCal);
    for (const auto& tile : tiles)
        EXPECT_FALSE (tile->isSelected());
    EXPECT_EQ (picker.getViewArea(), view);
}

// A taller picker, as a larger window gives, never gives a tile or its name less height; the
// tiles fill the height but for less than a tile. The heights step by an amount unrelated to
// the tiles'.
TEST_F (EffectPicker, ATallerPickerNeverGivesATileOrItsNameLessHeight)
{
    auto& group = groupOf (picker);
    const auto& tiles = group.getTiles();
    ASSERT_EQ (tiles.size(), 36u);

    int previousTile = 0, previousHeight = 0;
    std::vector<float> previousNames (tiles.size(), 0.0f);
    for (int height = 97; height <= 900; height += 23)
    {
        picker.setBounds (0, 0, 700, height);
        const int tile = tiles[0]->getHeight();
        const int rows = (int) std::count_if (tiles.begin(), tiles.end(), [&] (const auto& t) { return t->getX() == 0; });
        EXPECT_GE (tile, previousTile) << height << " px after " << previousHeight;
        EXPECT_LE (EffectPickerGroupGeometry::titleHeight + rows * tile, height) << height;
        EXPECT_LT (height - EffectPickerGroupGeometry::titleHeight - rows * tile, tile) << height << ": room for another row";

        for (std::size_t k = 0; k < tiles.size(); ++k)
        {
            auto& name = const_cast<SliderBackgroundLabel&> (tiles[k]->getNameLabel());
            const auto drawn = widget_testing::textsDrawnBy (name, {});
            const float capitals = drawn.empty() ? 0.0f : drawn.front().capitalHeight;
            EXPECT_GE (capitals, previousNames[k] - 0.05f)
                << "\"" << name.getText() << "\" at " << height << " px, " << previousNames[k] << " at " << previousHeight;
            previousNames[k] = capitals;
        }
        previousTile = tile;
        previousHeight = height;
    }
}
