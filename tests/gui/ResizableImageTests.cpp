// Nine-slice pieces for each draw mode, and what they put on the screen.
#include <UI/ResizableImage.h>

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;
using Piece = ResizableImage::Piece;

// Insets read as left, right, top and bottom, then a scale that divides them into screen pixels.
// Here 16 / 4 gives 4-pixel borders on the screen, while the source regions stay 16 pixels wide.
const ResizableImage::Insets sixteen { 16, 16, 16, 16, 4 };

// Turns each piece into a (destination, source) pair so a whole list compares and prints in one
// EXPECT_EQ. The order is kept, so expected lists follow computePieces' order: centre, top,
// bottom, right, left, then the top-left, top-right, bottom-left and bottom-right corners.
std::vector<std::pair<Rect, Rect>> asPairs (const std::vector<Piece>& pieces)
{
    std::vector<std::pair<Rect, Rect>> pairs;
    for (const auto& p : pieces)
        pairs.emplace_back (p.destination, p.source);
    return pairs;
}

// A 128 x 128 picture whose corner, edge and centre regions (insets 16) have their own
// colours, so a drawn pixel tells which piece it came from.
const juce::Colour cornerColour (0xffff0000), edgeColour (0xff00ff00), centreColour (0xff0000ff);
// Background filled under every drawing; a pixel still of this colour was covered by no piece.
const juce::Colour below (0xffff00ff);

// Fills everything with the edge colour, then paints the centre and the four 16-pixel corners over
// it, so the edge colour is left only in the four edge strips.
juce::Image regionPicture()
{
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (image);
    g.fillAll (edgeColour);
    g.setColour (centreColour);
    g.fillRect (16, 16, 96, 96);
    g.setColour (cornerColour);
    for (auto corner : { Rect (0, 0, 16, 16), Rect (112, 0, 16, 16), Rect (0, 112, 16, 16), Rect (112, 112, 16, 16) })
        g.fillRect (corner);
    return image;
}

// The canvas is filled with below before drawing, so a picture that draws nothing, or leaves its
// centre out, shows below there.
juce::Image drawInto (const ResizableImage& picture, int w, int h, Rect target)
{
    juce::Image canvas (juce::Image::ARGB, w, h, true);
    juce::Graphics g (canvas);
    g.fillAll (below);
    picture.draw (g, target);
    return canvas;
}
} // namespace

// With 4-pixel borders the centre takes the rest of the target: 100 - 4 - 4 = 92 wide and 30 - 4 -
// 4 = 22 high. It is drawn from the 96 x 96 source centre (128 - 16 - 16).
TEST (ResizableImagePieces, NineSliceWithCentreInto100By30)
{
    const auto pieces = ResizableImage::computePieces (ResizableImage::nineSliceWithCentre, sixteen, 128, 128, { 0, 0, 100, 30 });
    const std::vector<std::pair<Rect, Rect>> expected {
        { { 4, 4, 92, 22 }, { 16, 16, 96, 96 } },     // centre
        { { 4, 0, 92, 4 }, { 16, 0, 96, 16 } },       // top
        { { 4, 26, 92, 4 }, { 16, 112, 96, 16 } },    // bottom
        { { 96, 4, 4, 22 }, { 112, 16, 16, 96 } },    // right
        { { 0, 4, 4, 22 }, { 0, 16, 16, 96 } },       // left
        { { 0, 0, 4, 4 }, { 0, 0, 16, 16 } },         // corners
        { { 96, 0, 4, 4 }, { 112, 0, 16, 16 } },
        { { 0, 26, 4, 4 }, { 0, 112, 16, 16 } },
        { { 96, 26, 4, 4 }, { 112, 112, 16, 16 } },
    };
    EXPECT_EQ (asPairs (pieces), expected);
}

TEST (ResizableImagePieces, EachModeAndEdgeCase)
{
    struct Case
    {
        const char* what;
        int mode;
        ResizableImage::Insets insets;
        Rect destination;
        std::vector<std::pair<Rect, Rect>> expected;
    };

    // In the 6 x 6 case the two 4-pixel borders add up to 8, so the right and bottom corners start
    // at 6 - 4 = 2 and overlap the others; edges and centre, 6 - 8 = -2 wide, are left out. In the
    // uneven case the borders are 5 / 2 = 2, 8 / 2 = 4, 0 and 16 / 2 = 8, so the centre is 34 x
    // 12; the zero top inset still yields pieces of height 0.
    const std::vector<Case> cases {
        { "mode 1 leaves the centre out", ResizableImage::nineSliceWithoutCentre, sixteen, { 10, 20, 100, 30 },
          { { { 14, 20, 92, 4 }, { 16, 0, 96, 16 } },
            { { 14, 46, 92, 4 }, { 16, 112, 96, 16 } },
            { { 106, 24, 4, 22 }, { 112, 16, 16, 96 } },
            { { 10, 24, 4, 22 }, { 0, 16, 16, 96 } },
            { { 10, 20, 4, 4 }, { 0, 0, 16, 16 } },
            { { 106, 20, 4, 4 }, { 112, 0, 16, 16 } },
            { { 10, 46, 4, 4 }, { 0, 112, 16, 16 } },
            { { 106, 46, 4, 4 }, { 112, 112, 16, 16 } } } },
        { "mode 0 stretches the whole picture", ResizableImage::stretchedWhole, sixteen, { 0, 0, 100, 30 },
          { { { 0, 0, 100, 30 }, { 0, 0, 128, 128 } } } },
        { "zero insets stretch the whole picture in mode 2", ResizableImage::nineSliceWithCentre, { 0, 0, 0, 0, 4 }, { 5, 5, 50, 60 },
          { { { 5, 5, 50, 60 }, { 0, 0, 128, 128 } } } },
        { "zero width draws nothing", ResizableImage::nineSliceWithCentre, sixteen, { 0, 0, 0, 30 }, {} },
        { "zero height draws nothing", ResizableImage::stretchedWhole, sixteen, { 0, 0, 30, 0 }, {} },
        { "6 x 6 with 4-pixel borders: only the overlapping corners", ResizableImage::nineSliceWithCentre, sixteen, { 0, 0, 6, 6 },
          { { { 0, 0, 4, 4 }, { 0, 0, 16, 16 } },
            { { 2, 0, 4, 4 }, { 112, 0, 16, 16 } },
            { { 0, 2, 4, 4 }, { 0, 112, 16, 16 } },
            { { 2, 2, 4, 4 }, { 112, 112, 16, 16 } } } },
        { "uneven insets, scale 2, integer division of the borders", ResizableImage::nineSliceWithCentre, { 5, 8, 0, 16, 2 }, { 0, 0, 40, 20 },
          { { { 2, 0, 34, 12 }, { 5, 0, 115, 112 } },
            { { 2, 0, 34, 0 }, { 5, 0, 115, 0 } },
            { { 2, 12, 34, 8 }, { 5, 112, 115, 16 } },
            { { 36, 0, 4, 12 }, { 120, 0, 8, 112 } },
            { { 0, 0, 2, 12 }, { 0, 0, 5, 112 } },
            { { 0, 0, 2, 0 }, { 0, 0, 5, 0 } },
            { { 36, 0, 4, 0 }, { 120, 0, 8, 0 } },
            { { 0, 12, 2, 8 }, { 0, 112, 5, 16 } },
            { { 36, 12, 4, 8 }, { 120, 112, 8, 16 } } } },
    };

    // A failing case prints its what text next to the two lists.
    for (const auto& c : cases)
        EXPECT_EQ (asPairs (ResizableImage::computePieces (c.mode, c.insets, 128, 128, c.destination)), c.expected) << c.what;
}

TEST (ResizableImageDrawing, PiecesLandWhereTheyBelongInEachMode)
{
    ResizableImage picture (regionPicture(), sixteen);

    const auto full = drawInto (picture, 100, 30, { 0, 0, 100, 30 });
    // (1, 1) and (98, 28) lie inside the top-left and bottom-right 4-pixel corners of the 100 x 30
    // target.
    EXPECT_EQ (full.getPixelAt (1, 1), cornerColour);
    EXPECT_EQ (full.getPixelAt (98, 28), cornerColour);
    EXPECT_EQ (full.getPixelAt (50, 1), edgeColour);     // top edge, 4 pixels high
    EXPECT_EQ (full.getPixelAt (1, 15), edgeColour);     // left edge, 4 pixels wide
    EXPECT_EQ (full.getPixelAt (50, 15), centreColour);
    EXPECT_EQ (full.getPixelAt (5, 5), centreColour);    // the centre starts right after the 4-pixel border

    picture.setDrawMode (ResizableImage::nineSliceWithoutCentre);
    const auto hollow = drawInto (picture, 100, 30, { 0, 0, 100, 30 });
    // Mode 1 draws no centre piece at all, so the middle keeps the background.
    EXPECT_EQ (hollow.getPixelAt (50, 15), below) << "mode 1 lets what lies below show through";
    EXPECT_EQ (hollow.getPixelAt (50, 1), edgeColour);

    picture.setDrawMode (ResizableImage::stretchedWhole);
    // The target is the picture's own size, so the stretch is one to one and (8, 8) falls inside
    // the 16-pixel corner.
    const auto stretched = drawInto (picture, 128, 128, { 0, 0, 128, 128 });
    EXPECT_EQ (stretched.getPixelAt (8, 8), cornerColour);
    EXPECT_EQ (stretched.getPixelAt (64, 64), centreColour);

    picture.setDrawMode (ResizableImage::nineSliceWithCentre);
    // The target spans x 20 to 50 and y 30 to 50. So x 19 lies left of it, (21, 31) falls in its
    // top-left corner, and (35, 40) lies past its 4-pixel borders in the centre.
    const auto offset = drawInto (picture, 60, 60, { 20, 30, 30, 20 });
    EXPECT_EQ (offset.getPixelAt (19, 35), below);
    EXPECT_EQ (offset.getPixelAt (21, 31), cornerColour);
    EXPECT_EQ (offset.getPixelAt (35, 40), centreColour);
}

TEST (ResizableImageDrawing, EmptyUndecodableAndBrokenScaleDrawNothingAndDoNotCrash)
{
    const char garbage[] = "not a picture at all";
    ResizableImage picture;
    // The bytes decode to no image, so the picture stays invalid and the canvas keeps below at its
    // middle.
    picture.setImage (garbage, static_cast<int> (sizeof (garbage)), 16, 16, 16, 16);
    EXPECT_FALSE (picture.isValid());
    EXPECT_EQ (drawInto (picture, 10, 10, { 0, 0, 10, 10 }).getPixelAt (5, 5), below);

    // No data at all leaves the picture invalid as well.
    picture.setImage (nullptr, 0, ResizableImage::Insets {});
    EXPECT_FALSE (picture.isValid());

    // A scale of 0 would divide by zero; the borders are then taken as screen pixels.
    ResizableImage zeroScale (regionPicture(), { 2, 2, 2, 2, 0 });
    // With 2-pixel borders on a 40 x 40 target, the centre spans 2 to 38, so (20, 20) must show
    // the centre colour.
    const auto drawn = drawInto (zeroScale, 40, 40, { 0, 0, 40, 40 });
    EXPECT_EQ (drawn.getPixelAt (20, 20), centreColour);
}

// A 12 x 12 picture with 4-pixel borders drawn pixel for pixel (scale 1): each line of its
// top and bottom edges one shade along its length (one of them translucent), its centre one
// shade, and its left edge a gradient down its length.
juce::Image shadedLinesPicture()
{
    juce::Image image (juce::Image::ARGB, 12, 12, true);
    // Each pixel's colour depends on its row alone, so every row starts as one shade along its
    // length.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (20 * y), (juce::uint8) (10 + 5 * y), 200, (juce::uint8) 255));
    // Only x 4 to 7 of row 1, the stretched part of the top edge, is half transparent. The
    // comparison with drawnAlone then also covers blending.
    for (int x = 4; x < 8; ++x)
        image.setPixelAt (x, 1, juce::Colour (0x80406080)); // translucent line of the top edge
    // The centre region, 4 to 8 in both directions, becomes one solid colour.
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff3070a0));
    // Left-edge rows 4 to 7 get red 0, 60, 120 and 180: a gradient down its length.
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (60 * (y - 4)), 0, 0, (juce::uint8) 255));
    return image;
}

TEST (ResizableImageDrawing, StretchedEdgesAndCentreOfOneShadeAlongKeepTheirPixelsEdgeToEdge)
{
    const auto source = shadedLinesPicture();
    const ResizableImage picture (source, { 4, 4, 4, 4, 1 });
    // What each source pixel gives when drawn on its own over the same background.
    const auto drawnAlone = [&] (int x, int y) {
        juce::Image one (juce::Image::ARGB, 1, 1, true);
        juce::Graphics g (one);
        g.fillAll (below);
        g.drawImageAt (source.getClippedImage ({ x, y, 1, 1 }), 0, 0);
        return one.getPixelAt (0, 0);
    };

    // Three areas: wide, offset and tall, and 9 x 10, where the stretched top edge is 1 pixel wide
    // and the centre 1 x 2.
    for (const auto& area : { Rect (0, 0, 100, 30), Rect (3, 5, 37, 61), Rect (0, 0, 9, 10) })
    {
        SCOPED_TRACE (area.toString());
        const auto drawn = drawInto (picture, 110, 70, area);
        // Only between the corners: from 4 past the left side to 4 before the right.
        for (int x = area.getX() + 4; x < area.getRight() - 4; ++x)
            for (int line = 0; line < 4; ++line)
            {
                ASSERT_EQ (drawn.getPixelAt (x, area.getY() + line), drawnAlone (4, line)) << "top edge at " << x;
                ASSERT_EQ (drawn.getPixelAt (x, area.getBottom() - 4 + line), drawnAlone (4, 8 + line)) << "bottom edge at " << x;
            }
        for (int y = area.getY() + 4; y < area.getBottom() - 4; ++y)
            for (int x = area.getX() + 4; x < area.getRight() - 4; ++x)
                ASSERT_EQ (drawn.getPixelAt (x, y), drawnAlone (5, 5)) << "centre at " << x << ", " << y;

        // The left edge changes down its length: stretched, it passes through shades between
        // its first and last (resampled as before), not one of its lines repeated.
        if (area.getHeight() - 8 > 8)
        {
            // Reached only when the left edge is stretched over more than 8 pixels, twice its 4
            // source rows. For the 9 x 10 area it gets 2, and this is skipped.
            const auto top = drawn.getPixelAt (area.getX(), area.getY() + 4).getRed();
            const auto middle = drawn.getPixelAt (area.getX(), area.getCentreY()).getRed();
            const auto bottom = drawn.getPixelAt (area.getX(), area.getBottom() - 5).getRed();
            EXPECT_LT (top, middle);
            EXPECT_LT (middle, bottom);
            // 60 and 120 are the reds of source rows 5 and 6. A middle pixel of either would be
            // one source line repeated rather than a blend.
            EXPECT_TRUE (middle != 60 && middle != 120) << (int) middle;
        }
    }
}

TEST (ResizableImageDrawing, DrawnAtFullOpacityWhateverColourWasLastSet)
{
    const ResizableImage picture (shadedLinesPicture(), { 4, 4, 4, 4, 1 });
    // Reference drawn with the context's default colour.
    const auto opaque = drawInto (picture, 60, 40, { 0, 0, 60, 40 });

    juce::Image canvas (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (canvas);
    g.fillAll (below);
    // A quarter-opaque colour is set just before drawing. The sampled points (top edge, centre,
    // left edge, corner) must still match the reference, so the drawing does not take its opacity
    // from that colour.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    picture.draw (g, { 0, 0, 60, 40 });
    for (const auto& at : { juce::Point<int> (30, 2), juce::Point<int> (30, 20), juce::Point<int> (1, 20), juce::Point<int> (1, 1) })
        EXPECT_EQ (canvas.getPixelAt (at.x, at.y), opaque.getPixelAt (at.x, at.y)) << at.toString();
}

TEST (ResizableImageValue, EqualityCopiesAndSetters)
{
    const auto image = regionPicture();
    ResizableImage a (image, sixteen);
    ResizableImage b (image, sixteen);
    b.setDrawMode (ResizableImage::stretchedWhole);
    EXPECT_TRUE (a == b) << "the draw mode is not compared";

    ResizableImage c (image, { 16, 16, 16, 16, 2 });
    EXPECT_FALSE (a == c) << "the scale is compared";

    // createCopy gives a separate image with the same pixels, and equality still fails: pictures
    // compare by image, not by pixel content.
    ResizableImage d (image.createCopy(), sixteen);
    EXPECT_FALSE (a == d) << "equal pixels in another image are another picture";

    ResizableImage copy;
    // Assignment carries the draw mode over, while == keeps ignoring it.
    copy = b;
    EXPECT_EQ (copy.getDrawMode(), ResizableImage::stretchedWhole);
    EXPECT_TRUE (copy == a);
    EXPECT_EQ (copy.getImageHeight(), 128);

    ResizableImage defaults;
    EXPECT_EQ (defaults.getDrawMode(), ResizableImage::nineSliceWithCentre);
    EXPECT_EQ (defaults.getInsets(), (ResizableImage::Insets { 0, 0, 0, 0, 4 }));
    EXPECT_FALSE (defaults.isValid());

    // setImage keeps the draw mode and takes the default scale with four insets.
    juce::MemoryOutputStream png;
    // PNG bytes let setImage and makeResizableImage decode from memory, as with data loaded from a
    // file.
    juce::PNGImageFormat().writeImageToStream (image, png);
    defaults.setDrawMode (ResizableImage::nineSliceWithoutCentre);
    defaults.setImage (png.getData(), static_cast<int> (png.getDataSize()), 1, 2, 3, 4);
    EXPECT_EQ (defaults.getDrawMode(), ResizableImage::nineSliceWithoutCentre);
    EXPECT_EQ (defaults.getInsets(), (ResizableImage::Insets { 1, 2, 3, 4, 4 }));
    EXPECT_TRUE (defaults.isValid());

    // makeResizableImage yields the nine-slice mode with centre and takes the scale argument, here
    // 2, instead of the default 4.
    const auto made = makeResizableImage (png.getData(), static_cast<int> (png.getDataSize()), 8, 8, 8, 8, 2);
    EXPECT_EQ (made.getDrawMode(), ResizableImage::nineSliceWithCentre);
    EXPECT_EQ (made.getInsets(), (ResizableImage::Insets { 8, 8, 8, 8, 2 }));
}
