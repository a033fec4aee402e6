/*
 * Builds the pictures and geometry that step displays share. barBytes picks the embedded bytes for
 * one bar part, and pictureOf wraps bytes and insets in a lazily decoded ResizableImage.
 * barPicture, readoutPicture and backgroundPicture choose the bytes and insets by style and level.
 * applyBarPictures puts all three bar pictures into their components, and stepsArea and paintGrid
 * place and draw what sits behind the bars.
 */
#include "Tabs/StepDisplayParts.h"

#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

namespace StepDisplayParts
{
namespace
{
// Pointer and length of one embedded resource, as the generated resource tables give them.
struct Bytes
{
    const char* data;
    int size;
};

ResizableImage pictureOf (Bytes bytes, ResizableImage::Insets insets)
{
    return ResizableImage (LazyPicture (bytes.data, bytes.size), insets);
}

// Any style other than yellow falls back to the orange table; part indexes the three-entry tables
// directly, so it must be a BarPart value from 0 to 2.
Bytes barBytes (int style, BarPart part)
{
    using namespace BinaryData;
    static const Bytes orange[] = { { step_bar_orange_top_png, step_bar_orange_top_pngSize },
                                    { step_bar_orange_middle_png, step_bar_orange_middle_pngSize },
                                    { step_bar_orange_bottom_png, step_bar_orange_bottom_pngSize } };
    static const Bytes yellow[] = { { step_bar_yellow_top_png, step_bar_yellow_top_pngSize },
                                    { step_bar_yellow_middle_png, step_bar_yellow_middle_pngSize },
                                    { step_bar_yellow_bottom_png, step_bar_yellow_bottom_pngSize } };
    return style == yellowStyle ? yellow[part] : orange[part];
}
} // namespace

bool isBarStyle (int style) noexcept
{
    return style == orangeStyle || style == yellowStyle;
}

ResizableImage barPicture (int style, int level, BarPart part)
{
    if (! isBarStyle (style))
        return {};

    // At level 0, every part of a bar gets the same flat picture with no insets, so it stretches
    // whole: white for yellow, grey for orange.
    if (level == 0)
    {
        const Bytes flat = style == yellowStyle ? Bytes { BinaryData::step_flat_white_png, BinaryData::step_flat_white_pngSize }
                                                : Bytes { BinaryData::step_flat_grey_png, BinaryData::step_flat_grey_pngSize };
        return pictureOf (flat, { 0, 0, 0, 0, ResizableImage::defaultScale });
    }

    // The side inset on two sides and none on the other two, so the picture stretches freely along
    // the bar.
    return pictureOf (barBytes (style, part), { barSideInset, barSideInset, 0, 0, ResizableImage::defaultScale });
}

void applyBarPictures (int style, int level, ResizableImageComponent& top, ResizableImageComponent& middle,
                       ResizableImageComponent& bottom)
{
    // An unknown style returns before any assignment, so the components keep their current
    // pictures instead of getting invalid ones.
    if (! isBarStyle (style))
        return;

    top.getResizableImage() = barPicture (style, level, topPart);
    middle.getResizableImage() = barPicture (style, level, middlePart);
    bottom.getResizableImage() = barPicture (style, level, bottomPart);
    for (auto* part : { &top, &middle, &bottom })
        part->repaint();
}

ResizableImage readoutPicture()
{
    return pictureOf ({ BinaryData::readout_png, BinaryData::readout_pngSize },
                   { readoutInset, readoutInset, readoutInset, readoutInset, ResizableImage::defaultScale });
}

ResizableImage backgroundPicture (int level)
{
    constexpr int panelSide = 16;
    constexpr int frameInset = 4;

    if (level == 0)
        return pictureOf ({ BinaryData::arp_background_small_png, BinaryData::arp_background_small_pngSize },
                       { frameInset, frameInset, frameInset, frameInset, ResizableImage::defaultScale });

    // The panel picture keeps 16-pixel bands on three sides and none on the fourth.
    return pictureOf ({ BinaryData::arp_background_png, BinaryData::arp_background_pngSize },
                   { panelSide, panelSide, 0, panelSide, ResizableImage::defaultScale });
}

juce::Rectangle<int> stepsArea (juce::Rectangle<int> localBounds)
{
    // Example: a width of 330 trims to 328, 328 / 32 gives 10 pixels per step, so the steps take
    // 320 pixels and are centred with 4 spare pixels on each side.
    const auto inner = trimRectangle (localBounds, 1);
    // Whole pixels per step, so that every step is as wide as the others.
    const int width = (inner.getWidth() / stepCount) * stepCount;
    return centreInRect (width, inner.getHeight(), inner);
}

void paintGrid (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto a = area.toFloat();
    // Dividing by count - 1 puts the first line on the top edge and the last on the bottom; a
    // height of 130 gives lines every 10 pixels.
    const float spacing = a.getHeight() / (float) (gridLineCount - 1);

    juce::Path grid;
    for (int k = 0; k < gridLineCount; ++k)
    {
        const float y = a.getY() + (float) k * spacing;
        // Each line is centred on its y, so the top and bottom lines reach half their thickness
        // outside the area.
        grid.addRectangle (a.getX(), y - gridLineThickness * 0.5f, a.getWidth(), gridLineThickness);
    }
    // The edge strips are drawn inside the area's left and right edges, not centred on them.
    grid.addRectangle (a.getX(), a.getY(), gridEdgeThickness, a.getHeight());
    grid.addRectangle (a.getRight() - gridEdgeThickness, a.getY(), gridEdgeThickness, a.getHeight());

    g.setColour (gridColour);
    // All lines and edges are in one path, so a single fill draws the whole grid in one colour.
    g.fillPath (grid);
}
} // namespace StepDisplayParts
