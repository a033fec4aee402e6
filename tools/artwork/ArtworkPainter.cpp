/*
 * Draws the application's PNG artwork in code: a table keyed by file name maps each picture to a
 * painter that, given a width and height, returns a freshly drawn ARGB image. painters() builds
 * that table once, on first use, from inline entries and then the effect, panel, thumbnail and
 * blend-pad groups added by withEffectThumbnails; ArtworkPainter::paint looks a file up and runs
 * its painter, and coversCatalogue reports catalogue files that have none. Most painters share
 * helpers for bevelled boxes, recesses and gradients clipped to paths, while texture painters set
 * each pixel from deterministic noise so the output only changes when the drawing code does. Many
 * pictures are stretched on screen, so their rims and curves are kept inside fixed edge bands and
 * their centres flat.
 */
#include "ArtworkPainter.h"
#include "EffectPanelPainter.h"

#include <Effects/EffectModels.h>
#include <Effects/EffectTypeInfo.h>
#include <UI/BundledFonts.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{
using juce::Colour;
using juce::Graphics;
using RectF = juce::Rectangle<float>;

// Each int channel is narrowed to uint8 without clamping, so a value outside 0..255 wraps;
// arguments must stay in range.
Colour rgb (int r, int g, int b, float alpha = 1.0f)
{
    return Colour (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g), static_cast<juce::uint8> (b), alpha);
}

// ------------------------------------------------------------------ the palette
namespace Palette
{
// Fixed colours shared by the painters; paintButton compares a face against Palette::white
// exactly, so that test depends on these precise values.
const Colour black = rgb (8, 8, 9);
const Colour outline = rgb (14, 14, 15);
const Colour panel = rgb (30, 31, 33);
const Colour tabFace = rgb (34, 35, 37);
const Colour header = rgb (26, 26, 26);
const Colour cellFace = rgb (34, 34, 36);
const Colour cellTopEdge = rgb (108, 110, 112);
const Colour cellSelectedFace = rgb (60, 44, 16);
const Colour paleYellow = rgb (255, 236, 150);
const Colour amberTop = rgb (255, 235, 132);
const Colour amber = rgb (254, 187, 66);
const Colour orange = rgb (240, 132, 34);
const Colour nearBlackRim = rgb (10, 10, 11);
const Colour metalLight = rgb (118, 121, 127);
const Colour metalDark = rgb (34, 35, 38);
const Colour screen = rgb (17, 18, 20);
const Colour white = rgb (255, 255, 255);
const Colour lightGrey = rgb (177, 180, 181);
const Colour midGrey = rgb (127, 129, 130);
} // namespace Palette

juce::Path rounded (RectF r, float radius, bool tl = true, bool tr = true, bool bl = true, bool br = true)
{
    // The per-corner flags let tabs, popup ends and step-bar caps keep square corners where they
    // meet a neighbour; the one radius is used on both axes.
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, tl, tr, bl, br);
    return p;
}

/** Fills rows [from, to) inside a path with a vertical gradient. */
void shadeRows (Graphics& g, const juce::Path& inside, float from, float to, Colour atFrom, Colour atTo, int width)
{
    // The save state restores the caller's clip when the function returns, so the narrowed clip
    // never leaks into later drawing.
    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (inside);
    // The row band is widened to whole pixels: from 3.5 to 7.2 gives a clip starting at row 3 with
    // height ceil(7.2 - 3) = 5, rows 3 to 7, so partly covered edge rows are included while the
    // path clip keeps the fill inside the shape.
    g.reduceClipRegion (juce::Rectangle<int> (0, static_cast<int> (std::floor (from)), width,
                                              static_cast<int> (std::ceil (to - std::floor (from)))));
    // The gradient runs vertically from atFrom at y = from to atTo at y = to; the fill spans the
    // full width and the two clips cut it down to the shape.
    g.setGradientFill (juce::ColourGradient (atFrom, 0.0f, from, atTo, 0.0f, to, false));
    g.fillRect (RectF (0.0f, from, static_cast<float> (width), to - from));
}

/** Fills columns [from, to) inside a path with a horizontal gradient. */
void shadeColumns (Graphics& g, const juce::Path& inside, float from, float to, Colour atFrom, Colour atTo, int height)
{
    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (inside);
    // Same whole-pixel widening as shadeRows, applied to columns, with the gradient running
    // horizontally.
    g.reduceClipRegion (juce::Rectangle<int> (static_cast<int> (std::floor (from)), 0,
                                              static_cast<int> (std::ceil (to - std::floor (from))), height));
    g.setGradientFill (juce::ColourGradient (atFrom, from, 0.0f, atTo, to, 0.0f, false));
    g.fillRect (RectF (from, 0.0f, to - from, static_cast<float> (height)));
}

// ------------------------------------------------------------------ bevelled boxes
/** A rounded box with a dark outline and a face whose top and bottom bands carry the
    bevel; everything between the bands is the flat face colour. */
struct BevelBox
{
    // Gap between the picture's edge and the outline on every side.
    float margin;
    // Outer corner radius; the face uses this minus outlineWidth, never less than 1.
    float corner;
    float outlineWidth;
    // An absolute row, not a depth: the top shading runs from the face's top edge to y = band and
    // the bottom shading from h - band to the face's bottom edge.
    float band;          // the inset band: the bevel ends here
    Colour outline;
    Colour face;
    Colour top;          // face colour at the top edge of the face
    Colour bottom;       // face colour at the bottom edge of the face
};

void paintBevelBox (Graphics& g, int w, int h, const BevelBox& b)
{
    // The outline is the whole box filled; the face drawn over it, inset by outlineWidth, leaves
    // the outline as a ring.
    const RectF outer (b.margin, b.margin, w - 2.0f * b.margin, h - 2.0f * b.margin);
    g.setColour (b.outline);
    g.fillPath (rounded (outer, b.corner));

    const auto inner = outer.reduced (b.outlineWidth);
    // jmax keeps the face radius positive when the outline is as thick as the corner.
    const auto face = rounded (inner, juce::jmax (1.0f, b.corner - b.outlineWidth));
    g.setColour (b.face);
    g.fillPath (face);

    // Both shadings fade into the flat face colour, so between the bands the face is uniform and
    // stretches without seams. With button()'s margin 4, band 16 and an outline of 3.2, the top
    // bevel covers rows 7.2 to 16.
    shadeRows (g, face, inner.getY(), b.band, b.top, b.face, w);
    shadeRows (g, face, h - b.band, inner.getBottom(), b.face, b.bottom, w);
}

/** A push button face: raised when released, sunk when held. */
void paintButton (Graphics& g, int w, int h, Colour face, bool pressed, float band, float corner, float margin)
{
    BevelBox box;
    box.margin = margin;
    box.corner = corner;
    // The outline grows with the band but never drops below 3: band 16 gives 3.2, tieButton's band
    // 32 gives 6.4.
    box.outlineWidth = juce::jmax (3.0f, band * 0.2f);
    box.band = band;
    box.outline = Palette::outline;
    box.face = face;
    // Released, a bright top over a dark bottom reads as raised; pressed, a dark top over a
    // slightly lighter bottom reads as sunk.
    box.top = pressed ? face.darker (0.45f) : face.brighter (0.45f).withMultipliedSaturation (0.85f);
    box.bottom = pressed ? face.brighter (0.15f) : face.darker (0.55f);
    // An exact colour comparison, so only Palette::white itself takes this path, not a near-white
    // face.
    if (face == Palette::white && ! pressed)
        box.top = face;   // nothing is brighter than white; the dark lower lip carries the relief
    paintBevelBox (g, w, h, box);
}

// ------------------------------------------------------------------ tabs
void paintTab (Graphics& g, int w, int h, Colour topRim, Colour sideRim, float rimWidth, bool glow)
{
    // The body reaches down to the picture's bottom edge so the tab opens into the page below it;
    // only its top corners are rounded.
    const float margin = 4.0f, corner = 12.0f;
    const RectF body (margin, margin, w - 2.0f * margin, h - margin);   // open at the bottom
    const auto shape = rounded (body, corner, true, true, false, false);

    // The whole shape is filled in the side rim colour first; the top rim is then painted over a
    // strip at the top, clipped to the shape, so the curved sides below that strip keep the side
    // colour.
    g.setColour (sideRim);
    g.fillPath (shape);
    g.setColour (topRim);
    {
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        // The strip is rimWidth + 2 deep from the margin; its last 2 rows are painted over again
        // by the face drawn next.
        g.fillRect (RectF (0.0f, margin, static_cast<float> (w), rimWidth + 2.0f));
    }

    // The face is inset by rimWidth at the top and sides but not at the bottom, so the tab stays
    // open there.
    const auto inner = RectF (body.getX() + rimWidth, body.getY() + rimWidth, body.getWidth() - 2.0f * rimWidth,
                              body.getHeight() - rimWidth);
    // The face radius is the corner less the rim: 12 - 6 = 6 for the selected and pressed tabs, 12
    // - 4 = 8 for the unselected one.
    const auto face = rounded (inner, corner - rimWidth, true, true, false, false);
    g.setColour (Palette::tabFace);
    g.fillPath (face);

    // Both branches shade from the face's top edge down to the fixed row 16, whatever the rim
    // width.
    if (glow)   // warm light falling from the rim, fading out before the centre
        shadeRows (g, face, inner.getY(), 16.0f, sideRim.withAlpha (0.35f).overlaidWith (Palette::tabFace.withAlpha (0.55f)),
                   Palette::tabFace, w);
    else
        shadeRows (g, face, inner.getY(), 16.0f, Palette::tabFace.brighter (0.25f), Palette::tabFace, w);
}

// ------------------------------------------------------------------ lamps
void paintLamp (Graphics& g, int w, int h, Colour centre, Colour edge, bool lit)
{
    // c serves as both centre coordinates, so the lamp is drawn for a square picture; its radii of
    // 34, 30 and 28 are fixed pixels, so the bezel needs a picture at least 68 pixels across.
    const float c = w * 0.5f;
    const auto circle = [c] (float r) { return RectF (c - r, c - r, 2.0f * r, 2.0f * r); };

    // Bezel: a turned metal ring, light from the top left.
    g.setGradientFill (juce::ColourGradient (rgb (150, 152, 158), c - 24.0f, c - 30.0f, rgb (22, 22, 24), c + 24.0f, c + 30.0f, false));
    // The black disc of radius 30 laid over the metal disc of 34 leaves a 4-pixel metal ring, and
    // the lens of 28 then leaves a 2-pixel black groove inside it.
    g.fillEllipse (circle (34.0f));
    g.setColour (rgb (6, 6, 7));
    g.fillEllipse (circle (30.0f));

    // Lens: flat centre colour, deepening towards the rim.
    juce::ColourGradient lens (centre, c, c, edge, c + 28.0f, c, true);
    // A stop at 0.3 holds the centre colour flat over the inner 30 percent of the radius before it
    // deepens towards the edge colour at 28.
    lens.addColour (0.3, centre);
    g.setGradientFill (lens);
    g.fillEllipse (circle (28.0f));

    if (lit)
    {
        // The glow is clear inside 55 percent of the radius, rises to a quarter opacity at 80
        // percent and fades clear again at the rim, so it warms a ring near the edge and leaves
        // the centre as painted.
        juce::ColourGradient hot (rgb (255, 214, 120, 0.0f), c, c, rgb (255, 200, 90, 0.0f), c + 28.0f, c, true);
        hot.addColour (0.55, rgb (255, 170, 60, 0.0f));
        hot.addColour (0.8, rgb (255, 170, 60, 0.25f));
        g.setGradientFill (hot);
        g.fillEllipse (circle (28.0f));
    }

    // Specular highlight, clear of the centre.
    const RectF spot (c - 15.0f, c - 22.0f, 20.0f, 11.0f);
    // A lit lamp gets a highlight more than twice as opaque; both fade to clear at the spot's
    // bottom edge.
    g.setGradientFill (juce::ColourGradient (Colour (0xffffffff).withAlpha (lit ? 0.75f : 0.35f), spot.getCentreX(), spot.getY(),
                                             Colour (0x00ffffff), spot.getCentreX(), spot.getBottom(), false));
    g.fillEllipse (spot);
}

// ------------------------------------------------------------------ faders
/** Maps (across, along) to picture coordinates so one painter serves both orientations. */
struct Axes
{
    // True maps across to x and along to y; false swaps them, so one drawing serves the horizontal
    // fader mirrored over the diagonal.
    bool vertical;
    RectF rect (float across, float along, float acrossSize, float alongSize) const
    {
        return vertical ? RectF (across, along, acrossSize, alongSize) : RectF (along, across, alongSize, acrossSize);
    }
    juce::Point<float> point (float across, float along) const
    {
        return vertical ? juce::Point<float> (across, along) : juce::Point<float> (along, across);
    }
};

void paintTrack (Graphics& g, int w, int h, bool vertical)
{
    const Axes ax { vertical };
    // across is the fader's short side and along its length: w and h for a vertical track, h and w
    // for a horizontal one.
    const float across = static_cast<float> (vertical ? w : h), along = static_cast<float> (vertical ? h : w);

    g.setColour (rgb (52, 54, 58));
    // An outer frame of radius 14, then the black slot inset 4 with radius 10, which leaves a
    // 4-pixel grey rim around it.
    g.fillRoundedRectangle (ax.rect (0, 0, across, along), 14.0f);
    g.setColour (Palette::black);
    g.fillRoundedRectangle (ax.rect (4, 4, across - 8, along - 8), 10.0f);

    // The slot's walls: shadow on the leading side, a little light on the far one.
    const auto slot = ax.rect (4, 4, across - 8, along - 8);
    juce::Path slotPath;
    slotPath.addRoundedRectangle (slot, 10.0f);
    // This save state lasts to the end of the function, so the slot clip is released as paintTrack
    // returns.
    Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (slotPath);
    // The wall gradient runs across the slot from one wall to the other: black at the leading
    // wall, near black through the middle stop at 0.5, and a faint grey at the far wall.
    const auto p0 = ax.point (4, 0), p1 = ax.point (across - 4, 0);
    juce::ColourGradient wall (rgb (0, 0, 0), p0.x, p0.y, rgb (26, 27, 29), p1.x, p1.y, false);
    wall.addColour (0.5, rgb (6, 6, 7));
    g.setGradientFill (wall);
    g.fillRect (slot);
}

void paintCap (Graphics& g, int w, int h, bool vertical, bool pressed)
{
    const Axes ax { vertical };
    const float across = static_cast<float> (vertical ? w : h), along = static_cast<float> (vertical ? h : w);
    // The corner is 14 percent of the shorter side, so it scales with the cap in either
    // orientation.
    const float m = 2.0f, corner = juce::jmin (across, along) * 0.14f;
    const auto body = ax.rect (m, m, across - 2 * m, along - 2 * m);

    g.setColour (Palette::outline);
    g.fillRoundedRectangle (body, corner);

    const auto inner = ax.rect (m + 3, m + 3, across - 2 * m - 6, along - 2 * m - 6);
    const auto top = ax.point (0, m), bottom = ax.point (0, along - m);
    // In both orientations the metal gradient runs along the cap's length from m to along - m, and
    // the close stops at 0.45 and 0.55 make a sharp step at the centre line.
    const auto t = vertical ? top : juce::Point<float> (top.x, 0), b = vertical ? bottom : juce::Point<float> (bottom.x, 0);
    juce::ColourGradient metal (pressed ? rgb (140, 143, 150) : rgb (124, 127, 134), t.x, t.y,
                                pressed ? rgb (46, 47, 51) : rgb (34, 35, 38), b.x, b.y, false);
    metal.addColour (0.45, pressed ? rgb (82, 84, 90) : rgb (70, 72, 77));
    metal.addColour (0.55, pressed ? rgb (66, 68, 73) : rgb (56, 58, 62));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (inner, juce::jmax (1.0f, corner - 3.0f));

    // Finger grooves either side of the centre line.
    for (float f : { 0.2f, 0.31f, 0.69f, 0.8f })
    {
        // Grooves at 20, 31, 69 and 80 percent of the length, symmetric about the middle; each is
        // a 3-pixel dark line with a 1.5-pixel light line just past it.
        const float y = along * f;
        g.setColour (rgb (14, 14, 16, 0.85f));
        g.fillRect (ax.rect (m + 8, y - 1.5f, across - 2 * m - 16, 3.0f));
        g.setColour (rgb (170, 173, 180, 0.35f));
        g.fillRect (ax.rect (m + 8, y + 1.5f, across - 2 * m - 16, 1.5f));
    }

    // The indicator line across the middle.
    const float lineWidth = juce::jmax (5.0f, along * 0.075f);
    const auto line = ax.rect (m + 3, along * 0.5f - lineWidth * 0.5f, across - 2 * m - 6, lineWidth);
    if (pressed)
    {
        g.setColour (Palette::amber.withAlpha (0.35f));
        // Pressed: a translucent amber halo, reaching one line width beyond the line on both sides
        // along the length, sits under the solid amber line.
        g.fillRect (line.expanded (vertical ? 0.0f : lineWidth, vertical ? lineWidth : 0.0f));
        g.setColour (Palette::amber);
    }
    else
    {
        g.setColour (rgb (238, 238, 236));
    }
    g.fillRect (line);
}

// ------------------------------------------------------------------ recessed windows
/** A recessed screen: dark rim, shadow at the top, a lit lip at the bottom. */
void paintRecess (Graphics& g, int w, int h, float band, float corner, Colour face, Colour rim)
{
    const RectF outer (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (rim);
    // The rim fills the whole picture inset by 1; the face painted next, inset by the lip, leaves
    // it as a border.
    g.fillPath (rounded (outer.reduced (1.0f), corner));

    // The lip is at least 3 pixels: band 16 gives 4.8, band 32 gives 9.6, band 40 gives 12.
    const float lip = juce::jmax (3.0f, band * 0.3f);
    const auto inner = outer.reduced (lip);
    // jmax keeps the face radius positive when the lip is as deep as the corner.
    const auto facePath = rounded (inner, juce::jmax (1.0f, corner - lip));
    g.setColour (face);
    g.fillPath (facePath);
    // The top shadow runs from black at the face's top to the face colour at row band; the bottom
    // shading lightens from row h - band to the face's bottom edge.
    shadeRows (g, facePath, inner.getY(), band, rgb (0, 0, 0), face, w);
    shadeRows (g, facePath, h - band, inner.getBottom(), face, face.brighter (0.25f), w);

    // The rim catches light at the bottom edge.
    shadeRows (g, rounded (outer.reduced (1.0f), corner), inner.getBottom(), h - 1.0f, rim, rim.brighter (0.6f), w);
}

// ------------------------------------------------------------------ popups and drop-downs
constexpr float popupBar = 14.0f;   // orange bar, picture pixels (3.5 on screen)

void paintPopupMiddle (Graphics& g, int w, int h, Colour centre)
{
    // Each side gets an orange bar 14 wide, then a darker 3-pixel line inside it, then the centre:
    // with w = 100 the centre spans x 17 to 83.
    g.setColour (Palette::orange);
    g.fillRect (RectF (0.0f, 0.0f, popupBar, static_cast<float> (h)));
    g.fillRect (RectF (w - popupBar, 0.0f, popupBar, static_cast<float> (h)));
    g.setColour (Palette::orange.darker (0.5f));
    g.fillRect (RectF (popupBar, 0.0f, 3.0f, static_cast<float> (h)));
    g.fillRect (RectF (w - popupBar - 3.0f, 0.0f, 3.0f, static_cast<float> (h)));
    g.setColour (centre);
    g.fillRect (RectF (popupBar + 3.0f, 0.0f, w - 2.0f * (popupBar + 3.0f), static_cast<float> (h)));
}

void paintPopupEnd (Graphics& g, int w, int h, bool top)
{
    // The end's corner radius of 44 is the largest of the rounded shapes drawn in it; the bar
    // radii below shrink from it.
    const float corner = 44.0f;
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // The rounded end lies in the 64-pixel band; the rest matches the body.
    const RectF frame = top ? RectF (0.0f, 0.0f, static_cast<float> (w), h + corner) : RectF (0.0f, -corner, static_cast<float> (w), h + corner);
    {
        Graphics::ScopedSaveState state (g);
        // The clip to the picture cuts away the part of the frame that lies outside it, so only
        // the rounded top corners (header) or bottom corners (footer) appear.
        g.reduceClipRegion (all.toNearestInt());
        g.setColour (Palette::orange);
        g.fillPath (rounded (frame, corner));
        g.setColour (Palette::orange.darker (0.5f));
        // Three nested rounded fills, each inset further with its radius reduced by the inset (44,
        // then 30, then 27), keep the orange bar and dark line of constant width around the curve.
        g.fillPath (rounded (frame.reduced (popupBar), corner - popupBar));
        g.setColour (Palette::panel);
        g.fillPath (rounded (frame.reduced (popupBar + 3.0f), corner - popupBar - 3.0f));
    }
    // A warm line where the header meets the list.
    if (top)
    {
        g.setColour (Palette::orange.withAlpha (0.0f));
        // Header only: the panel brightens at the inner face's top, row 17, and fades to plain
        // panel by row 64.
        shadeRows (g, rounded (frame.reduced (popupBar + 3.0f), corner - popupBar - 3.0f), popupBar + 3.0f, 64.0f,
                   Palette::panel.brighter (0.2f), Palette::panel, w);
    }
}

void paintDropDownHalf (Graphics& g, int w, int h, bool title)
{
    const float corner = 40.0f, line = 7.0f;
    // The title frame extends corner below the picture so only its top corners show; the value
    // frame starts corner above it and ends at h - 2, so only its bottom corners show; both keep a
    // 2-pixel margin on the outer sides.
    const RectF frame = title ? RectF (2.0f, 2.0f, w - 4.0f, h + corner) : RectF (2.0f, -corner, w - 4.0f, h - 2.0f + corner);
    Graphics::ScopedSaveState state (g);
    // This clip to the picture is what cuts off the half of each frame that lies outside it.
    g.reduceClipRegion (juce::Rectangle<int> (0, 0, w, h));
    g.setColour (Palette::white);
    g.fillPath (rounded (frame, corner));
    // The face is the frame inset by the 7-pixel white line, with radius 33 so the line keeps its
    // width around the corners.
    const auto face = rounded (frame.reduced (line), corner - line);
    g.setColour (title ? rgb (28, 29, 31) : rgb (204, 206, 209));
    g.fillPath (face);
    // The dark title face lightens towards its top edge down to row 64; the light value face
    // darkens from row h - 64 to its bottom edge.
    if (title)
        shadeRows (g, face, frame.getY() + line, 64.0f, rgb (58, 60, 64), rgb (28, 29, 31), w);
    else
        shadeRows (g, face, h - 64.0f, frame.getBottom() - line, rgb (204, 206, 209), rgb (150, 152, 156), w);
}

// ------------------------------------------------------------------ textures
/** Deterministic noise so the files only change when the drawing does. */
float hashNoise (int x, int y, int seed)
{
    // Coordinates and seed are multiplied and summed into 32 unsigned bits, then the high bits are
    // folded down twice; the low 16 bits scaled by 65535 give a value from 0.0 to 1.0. Equal
    // inputs always give equal output, which keeps regenerated files byte-stable.
    auto n = static_cast<juce::uint32> (x * 374761393 + y * 668265263 + seed * 982451653);
    n = (n ^ (n >> 13)) * 1274126177u;
    n ^= n >> 16;
    return static_cast<float> (n & 0xffff) / 65535.0f;   // 0..1
}

juce::Image pixels (int w, int h, const std::function<Colour (int, int)>& colourAt)
{
    // The image starts cleared, and colourAt is called once per pixel in row order; its colour
    // goes straight into the bitmap without blending.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data.setPixelColour (x, y, colourAt (x, y));
    return image;
}

juce::Image paintBackgroundTile (int w, int h)
{
    // Charcoal with a faint perforated mesh; period 4 and per-pixel noise both tile.
    return pixels (w, h, [] (int x, int y) {
        // A base grey of 30 with up to 1.5 of noise either way; in each 4 x 4 cell the pixel at
        // (1, 1) is 7 darker and the one at (2, 2) 2 lighter, so a picture whose sides are
        // multiples of 4 tiles without breaking the mesh.
        float v = 30.0f + (hashNoise (x, y, 7) - 0.5f) * 3.0f;
        if (x % 4 == 1 && y % 4 == 1)
            v -= 7.0f;
        else if (x % 4 == 2 && y % 4 == 2)
            v += 2.0f;
        // jlimit runs before the narrowing cast so the uint8 never wraps; blue sits 2 above red
        // and green, capped at 255, for a cool cast.
        const auto c = static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v));
        return Colour (c, c, static_cast<juce::uint8> (juce::jmin (255, c + 2)));
    });
}

juce::Image paintSideStrip (int w, int h)
{
    // Walnut end cheek: grain runs along the strip, wandering slowly; darker at both edges.
    return pixels (w, h, [w] (int x, int y) {
        const float fy = static_cast<float> (y);
        // Two slow sines shift the grain sideways by up to 9 pixels as y grows, so its lines
        // wander down the strip.
        const float warp = 6.0f * std::sin (fy * 0.0041f) + 3.0f * std::sin (fy * 0.0173f + 1.3f);
        const float u = static_cast<float> (x) + warp;
        // Three sines of different frequency around 0.5 with amplitudes summing to 0.46, giving
        // grain from about 0.04 to 0.96 before noise.
        float grain = 0.5f + 0.22f * std::sin (u * 0.55f) + 0.16f * std::sin (u * 1.37f + 0.8f)
                      + 0.08f * std::sin (u * 3.1f + fy * 0.002f);
        // Noise is sampled at y / 6, so it holds for six rows and streaks along the grain instead
        // of speckling.
        grain += (hashNoise (x, y / 6, 3) - 0.5f) * 0.12f;
        // In a strip 20 wide, x = 0 gives edge 0.95, and the next line's shade becomes 1 - 0.55 *
        // 0.95^4, about 0.55; the middle columns keep a shade near 1.
        const float edge = std::abs ((x + 0.5f) / static_cast<float> (w) - 0.5f) * 2.0f;   // 0 middle .. 1 edge
        const float shade = 1.0f - 0.55f * std::pow (edge, 4.0f);
        // With grain between about -0.02 and 1.02 after noise, the channels stay between roughly
        // 19 and 75, so the casts need no clamp.
        const float r = (48.0f + 26.0f * grain) * shade, g = (30.0f + 15.0f * grain) * shade, b = (19.0f + 8.0f * grain) * shade;
        return Colour (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g), static_cast<juce::uint8> (b));
    });
}

void paintEnvelopeBackground (Graphics& g, int w, int h)
{
    const auto base = rgb (13, 13, 14);
    // The whole picture starts as the base colour; the weave, rails and floor are painted over it.
    g.fillAll (base);
    // Fine diagonal weave in the centre, low in contrast so it survives stretching.
    for (int y = 0; y < h; ++y)
        for (int x = 8; x < w - 8; ++x)
            if ((x + y) % 4 == 0 || (x - y + 64) % 4 == 0)
            {
                // Two families of diagonals, where (x + y) and (x - y + 64) are multiples of 4,
                // cross into a weave, one pixel per fillRect; the outer 8 columns are skipped
                // because the rails cover them.
                g.setColour (rgb (19, 19, 21));
                g.fillRect (x, y, 1, 1);
            }
    // Side rails and floor inside the 8-pixel bands.
    for (int x : { 0, w - 8 })
    {
        // Each rail is 8 wide, at x 0 and at w - 8, with a 2-pixel dark line along its inner side:
        // x 6 to 8 on the left, w - 8 to w - 6 on the right.
        g.setColour (rgb (40, 41, 44));
        g.fillRect (x, 0, 8, h);
        g.setColour (rgb (6, 6, 7));
        g.fillRect (x == 0 ? 6 : w - 8, 0, 2, h);
    }
    // The floor is the bottom 8 rows, with a 2-row light edge at the very bottom and a dark line
    // at row h - 8 running between the rails' inner edges, x 6 to w - 6.
    g.setColour (rgb (40, 41, 44));
    g.fillRect (0, h - 8, w, 8);
    g.setColour (rgb (70, 72, 76));
    g.fillRect (0, h - 2, w, 2);
    g.setColour (rgb (6, 6, 7));
    g.fillRect (6, h - 8, w - 12, 2);
}

// ------------------------------------------------------------------ marks and icons
void paintWordMark (Graphics& g, int w, int h, const juce::String& stem, const juce::String& model)
{
    // Letters are 74 percent of the picture's height; the width is then fitted by kerning or
    // squeezing.
    const float height = h * 0.74f;
    juce::Font font (BundledFonts::getSansSerifBold());
    font = font.withHeight (height);

    // The gap scales with the letter height: 18 percent of it, so the model part stands apart at
    // any size.
    const float gap = height * 0.18f;   // the model number stands a little apart
    const auto measure = [&] (float kerning) {
        const auto f = font.withExtraKerningFactor (kerning);
        return f.getStringWidthFloat (stem) + gap + f.getStringWidthFloat (model);
    };
    // Track the letters out a little; a wide mark is centred rather than spread thin.
    const float target = w * 0.94f;
    float kerning = 0.0f;
    // Kerning factors from 0 to 0.08 in steps of 0.005 are tried and the last one that fits is
    // kept; as the width grows with kerning, that is the widest fit. If none fits, kerning stays
    // 0.
    for (float k = 0.0f; k <= 0.08f; k += 0.005f)
        if (measure (k) <= target)
            kerning = k;
    auto f = font.withExtraKerningFactor (kerning);
    // Still too wide at zero kerning: the glyphs are scaled horizontally by the target over the
    // measured width.
    if (measure (kerning) > target)
        f = f.withHorizontalScale (target / measure (kerning));

    const float stemWidth = f.getStringWidthFloat (stem), modelWidth = f.getStringWidthFloat (model);
    // x0 splits the room left over by stem, gap and model equally between the two sides.
    const float x0 = (w - stemWidth - gap - modelWidth) * 0.5f;
    // Centres the span from the ascent's top to the descent's bottom: baseline - ascent = h -
    // (baseline + descent) gives baseline = (h + ascent - descent) / 2.
    const float baseline = (h + f.getAscent() - f.getDescent()) * 0.5f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, stem, x0, baseline);
    juce::Path stemPath;
    // The glyphs become a path so one gradient spans all the letters, from the ascent's top to the
    // baseline.
    glyphs.createPath (stemPath);
    g.setGradientFill (juce::ColourGradient (rgb (236, 236, 238), 0.0f, baseline - f.getAscent(), rgb (168, 170, 176), 0.0f, baseline, false));
    g.fillPath (stemPath);

    juce::GlyphArrangement modelGlyphs;
    modelGlyphs.addLineOfText (f, model, x0 + stemWidth + gap, baseline);
    juce::Path modelPath;
    modelGlyphs.createPath (modelPath);
    // The model part uses the amber gradient, its lower colour darkened so it deepens towards the
    // baseline as the stem's grey does.
    g.setGradientFill (juce::ColourGradient (Palette::amberTop, 0.0f, baseline - f.getAscent(), Palette::amber.darker (0.15f), 0.0f, baseline, false));
    g.fillPath (modelPath);
}

void paintGear (Graphics& g, int w, int h)
{
    // All radii are fractions of the width and c is both centre coordinates, so the gear is drawn
    // for a square picture.
    const float c = w * 0.5f, outer = w * 0.46f, inner = w * 0.35f, hole = w * 0.15f;
    constexpr int teeth = 8;
    juce::Path gear;
    for (int i = 0; i < teeth * 4; ++i)
    {
        // 8 teeth times 4 gives 32 vertices, 11.25 degrees apart, shifted back by half a step;
        // vertices with i % 4 of 1 or 2 lie on the outer radius, so each tooth has two outer and
        // two inner points and a flat top.
        const float angle = juce::MathConstants<float>::twoPi * (static_cast<float> (i) - 0.5f) / (teeth * 4.0f);
        const bool high = (i % 4 == 1) || (i % 4 == 2);
        const float r = high ? outer : inner;
        const auto p = juce::Point<float> (c, c).getPointOnCircumference (r, angle);
        if (i == 0)
            gear.startNewSubPath (p);
        else
            gear.lineTo (p);
    }
    gear.closeSubPath();
    // Rounding the corners by 3 pixels softens the teeth's points before the hole is added.
    gear = gear.createPathWithRoundedCorners (3.0f);
    gear.addEllipse (c - hole, c - hole, 2.0f * hole, 2.0f * hole);
    // Even-odd filling makes the added ellipse punch a hole through the gear instead of filling
    // over it.
    gear.setUsingNonZeroWinding (false);
    g.setColour (rgb (40, 41, 44));
    g.fillPath (gear);
}

/** A small keyboard instrument seen from the front: a dark case with a lit panel strip
    over a row of white keys and their black keys. */
void paintInstrumentIcon (Graphics& g, int w, int h)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // The case is inset 8 at the sides and 28 at top and bottom, so it is wide and flat.
    const auto body = all.reduced (8.0f, 28.0f);
    g.setColour (rgb (200, 202, 206));
    g.fillRoundedRectangle (body, 14.0f);
    g.setColour (rgb (40, 41, 44));
    g.fillRoundedRectangle (body.reduced (6.0f), 10.0f);

    // A 26-pixel strip at the top of the inset area holds six amber dots 12 across, 20 pixels
    // apart.
    const auto panel = body.reduced (18.0f, 14.0f).withHeight (26.0f);
    g.setColour (Palette::amber);
    for (int i = 0; i < 6; ++i)
        g.fillEllipse (panel.getX() + 6.0f + i * 20.0f, panel.getCentreY() - 6.0f, 12.0f, 12.0f);

    // The keys fill the inset area below its first 36 rows, just under the dotted strip.
    const auto keys = body.reduced (18.0f, 14.0f).withTrimmedTop (36.0f);
    constexpr int whiteKeys = 14;
    // Fourteen white keys, two octaves, share the width equally.
    const float keyWidth = keys.getWidth() / whiteKeys;
    g.setColour (Palette::white);
    g.fillRect (keys);
    g.setColour (rgb (40, 41, 44));
    // A 2-pixel divider is centred on each of the 13 boundaries between white keys.
    for (int i = 1; i < whiteKeys; ++i)
        g.fillRect (RectF (keys.getX() + i * keyWidth - 1.0f, keys.getY(), 2.0f, keys.getHeight()));
    for (int i = 0; i < whiteKeys - 1; ++i)
    {
        // Black keys are centred on the boundary after each white key except positions 2 and 6 of
        // every seven, the two places in an octave without one; each is 60 percent of a key wide
        // and 60 percent of its height.
        const int inOctave = i % 7;
        if (inOctave == 2 || inOctave == 6)
            continue;
        g.fillRect (RectF (keys.getX() + (i + 1) * keyWidth - keyWidth * 0.3f, keys.getY(), keyWidth * 0.6f, keys.getHeight() * 0.6f));
    }
}

// ------------------------------------------------------------------ preset manager icons
// Dark strokes for the light grey face of a StandardButton, with one warm accent. A bank is
// a stack of cards, a preset one sheet with a folded corner.
namespace PresetIcons
{
// Stroke colour for the icons' outlines; accent is the warm colour of arrows and badges, danger
// the badge of the delete icon.
const Colour ink = rgb (40, 41, 44);
const Colour accent = rgb (196, 96, 16);
const Colour danger = rgb (168, 34, 28);
// Stroke width in picture pixels, shared by cards, sheets, arrows and the reset arc.
constexpr float stroke = 9.0f;

void strokeRounded (Graphics& g, RectF r, float radius, Colour colour)
{
    g.setColour (colour);
    // The stroke is centred on r's edge, so half the width falls outside r.
    g.drawRoundedRectangle (r, radius, stroke);
}

/** Three cards stacked towards the top right; the front card is at area's bottom left. */
void bank (Graphics& g, RectF area, Colour colour = ink)
{
    // step is 9 percent of the area's width; the front card is trimmed by two steps at the top and
    // right to make room for the two cards behind.
    const float step = area.getWidth() * 0.09f;
    const auto card = area.withTrimmedTop (2.0f * step).withTrimmedRight (2.0f * step);
    for (int i = 2; i >= 0; --i)
    {
        // Each card behind is shifted step right and step up: for an area 100 wide, step is 9 and
        // the back card sits 18 right of and 18 above the front one.
        const auto r = card.translated (step * (float) i, -step * (float) i);
        if (i > 0)
        {
            // Only the edges that stick out of the card in front are seen.
            juce::Path edge;
            // An open path of the card's top and right edges only, starting step in from its left
            // end and ending step above its bottom, stroked 80 percent as wide as the front card
            // with rounded caps.
            edge.startNewSubPath (r.getX() + step, r.getY());
            edge.lineTo (r.getRight(), r.getY());
            edge.lineTo (r.getRight(), r.getBottom() - step);
            g.setColour (colour);
            g.strokePath (edge, juce::PathStrokeType (stroke * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else
        {
            strokeRounded (g, r, 8.0f, colour);
            g.setColour (colour);
            // Two text lines at a third and two thirds of the card's height, 60 percent of its
            // width starting 20 percent in.
            for (int line = 1; line <= 2; ++line)
                g.fillRoundedRectangle (r.getX() + r.getWidth() * 0.2f, r.getY() + r.getHeight() * (float) line / 3.0f - 3.0f,
                                        r.getWidth() * 0.6f, 6.0f, 3.0f);
        }
    }
}

/** One sheet with its top right corner folded and three lines of text. */
void sheet (Graphics& g, RectF r, Colour colour = ink)
{
    // The fold takes 32 percent of the sheet's width off the top right corner.
    const float fold = r.getWidth() * 0.32f;
    // The outline cuts the corner diagonally; the second path draws the fold's two inner edges,
    // down and then across.
    juce::Path outline;
    outline.startNewSubPath (r.getX(), r.getY());
    outline.lineTo (r.getRight() - fold, r.getY());
    outline.lineTo (r.getRight(), r.getY() + fold);
    outline.lineTo (r.getRight(), r.getBottom());
    outline.lineTo (r.getX(), r.getBottom());
    outline.closeSubPath();
    juce::Path corner;
    corner.startNewSubPath (r.getRight() - fold, r.getY());
    corner.lineTo (r.getRight() - fold, r.getY() + fold);
    corner.lineTo (r.getRight(), r.getY() + fold);

    // Mitered joins keep the sheet's corners sharp; rounded caps finish the open ends of the fold
    // path.
    const juce::PathStrokeType pen (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
    g.setColour (colour);
    g.strokePath (outline, pen);
    g.strokePath (corner, pen);
    // Lines at 45, 62 and 79 percent of the height; the last is 40 percent wide, the others 60.
    for (int line = 0; line < 3; ++line)
        g.fillRoundedRectangle (r.getX() + r.getWidth() * 0.2f, r.getY() + r.getHeight() * (0.45f + 0.17f * (float) line),
                                r.getWidth() * (line == 2 ? 0.4f : 0.6f), 6.0f, 3.0f);
}

void arrow (Graphics& g, juce::Point<float> from, juce::Point<float> to, Colour colour = accent)
{
    juce::Path shaft;
    // Shaft 14.4 pixels thick, head 37.8 wide and 32.4 long, all multiples of the shared stroke.
    shaft.addArrow (juce::Line<float> (from, to), stroke * 1.6f, stroke * 4.2f, stroke * 3.6f);
    g.setColour (colour);
    g.fillPath (shaft);
}

/** A filled disc with a plus or a cross cut out of it. */
void badge (Graphics& g, juce::Point<float> centre, float radius, bool cross, Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    juce::Path bars;
    // Arms reach 55 percent of the radius each way, with a half-thickness of 13 percent.
    const float arm = radius * 0.55f, half = radius * 0.13f;
    bars.addRectangle (-arm, -half, 2.0f * arm, 2.0f * half);
    bars.addRectangle (-half, -arm, 2.0f * half, 2.0f * arm);
    // The bars are built around the origin so the rotation by a quarter turn of pi, for the cross,
    // happens about their own centre before the translation moves them onto the disc.
    bars.applyTransform (juce::AffineTransform::rotation (cross ? juce::MathConstants<float>::pi * 0.25f : 0.0f)
                             .translated (centre));
    // The bars are painted over the disc in near white, so they read as cut out of it.
    g.setColour (rgb (236, 238, 239));
    g.fillPath (bars);
}

// A 14-pixel margin on every side, shared by all the preset icons.
RectF canvas (int w, int h) { return RectF (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h)).reduced (14.0f); }

void newBank (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    // The bank takes an area 1.25 times as wide as tall, moved 24 left to leave the bottom right
    // corner for the badge, whose centre is 44 from the right and 40 from the bottom.
    bank (g, all.withSizeKeepingCentre (all.getHeight() * 1.25f, all.getHeight()).translated (-24.0f, 0.0f));
    badge (g, { all.getRight() - 44.0f, all.getBottom() - 40.0f }, 38.0f, false, accent);
}

void duplicateBank (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    // Each bank is 86 percent of the height: a faint copy at the bottom left and a full one at the
    // top right.
    const float size = all.getHeight() * 0.86f;
    bank (g, RectF (all.getX() + 6.0f, all.getBottom() - size, size * 1.1f, size), ink.withAlpha (0.55f));
    bank (g, RectF (all.getRight() - size * 1.1f - 6.0f, all.getY(), size * 1.1f, size));
}

void deleteBank (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    bank (g, all.withSizeKeepingCentre (all.getHeight() * 1.25f, all.getHeight()).translated (-24.0f, 0.0f));
    badge (g, { all.getRight() - 44.0f, all.getBottom() - 40.0f }, 38.0f, true, danger);
}

/** A bank sent across to the other pane: a full bank on the sending side, a faint one on
    the receiving side, the arrow between them. */
void copyBank (Graphics& g, int w, int h, bool toRight)
{
    const auto all = canvas (w, h);
    // Both banks are 62 percent of the height and vertically centred, one against each side;
    // toRight picks which of the two is drawn full.
    const float size = all.getHeight() * 0.62f;
    const RectF sender (all.getX(), all.getCentreY() - size * 0.5f, size * 1.1f, size);
    const RectF receiver (all.getRight() - size * 1.1f, all.getCentreY() - size * 0.5f, size * 1.1f, size);
    bank (g, toRight ? sender : receiver);
    bank (g, toRight ? receiver : sender, ink.withAlpha (0.4f));
    // The arrow runs along the bottom, 20 pixels in from each side, pointing towards the faint
    // bank.
    const float y = all.getBottom() - 8.0f;
    const float left = all.getX() + 20.0f, right = all.getRight() - 20.0f;
    arrow (g, { toRight ? left : right, y }, { toRight ? right : left, y });
}

/** A preset sent across: a sheet on the sending side, the arrow pointing along a row of
    dots to the receiving side's outline. */
void copyPreset (Graphics& g, int w, int h, bool toRight)
{
    const auto all = canvas (w, h);
    // The sheet is 90 percent of the height, its width 0.72 of that.
    const float sheetH = all.getHeight() * 0.9f, sheetW = sheetH * 0.72f;
    const RectF sender (toRight ? all.getX() + 8.0f : all.getRight() - sheetW - 8.0f, all.getCentreY() - sheetH * 0.5f, sheetW, sheetH);
    sheet (g, sender);

    // The receiving outline is 70 percent of the sheet in both directions, centred vertically,
    // against the far side.
    const RectF slot (toRight ? all.getRight() - sheetW * 0.7f : all.getX(), all.getCentreY() - sheetH * 0.35f, sheetW * 0.7f, sheetH * 0.7f);
    g.setColour (ink.withAlpha (0.4f));
    const float dash[] { 14.0f, 10.0f };
    juce::Path outline;
    outline.addRoundedRectangle (slot, 6.0f);
    juce::Path dashed;
    // A dash of 14 on and 10 off is turned into a path of filled outlines, so it is filled rather
    // than stroked.
    juce::PathStrokeType (stroke * 0.7f).createDashedStroke (dashed, outline, dash, 2);
    g.fillPath (dashed);

    const float y = all.getCentreY();
    // The arrow leaves 8 pixels clear of the sheet and stops 4 short of the outline, along the
    // centre line.
    const float from = toRight ? sender.getRight() + 8.0f : sender.getX() - 8.0f;
    const float to = toRight ? slot.getX() - 4.0f : slot.getRight() + 4.0f;
    arrow (g, { from, y }, { to, y });
}

void savePreset (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    const float sheetH = all.getHeight() * 0.72f, sheetW = sheetH * 0.8f;
    // The sheet sits 30 right of centre on the bottom edge, leaving the top left for the arrow's
    // tail.
    const RectF page (all.getCentreX() - sheetW * 0.5f + 30.0f, all.getBottom() - sheetH, sheetW, sheetH);
    sheet (g, page);
    // Into the sheet, from above and to the left.
    arrow (g, { all.getX() + 20.0f, all.getY() + 6.0f }, { page.getX() + sheetW * 0.35f, page.getY() + sheetH * 0.3f });
}

void loadPreset (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    const float sheetH = all.getHeight() * 0.72f, sheetW = sheetH * 0.8f;
    // The sheet sits on the bottom left, 20 in from the left side.
    const RectF page (all.getX() + 20.0f, all.getBottom() - sheetH, sheetW, sheetH);
    sheet (g, page);
    // Out of the sheet, up to the right where the sound plays.
    arrow (g, { page.getRight() - 10.0f, page.getCentreY() }, { all.getRight() - 14.0f, all.getY() + 10.0f });
    g.setColour (accent);
    // Three rings of radius 10 with 5-pixel outlines step down and to the left from near the top
    // right corner.
    const float r = 10.0f;
    for (int i = 0; i < 3; ++i)
        g.drawEllipse (all.getRight() - 40.0f - r * (float) i * 1.6f, all.getY() + 50.0f + (float) i * 30.0f, 2.0f * r, 2.0f * r, 5.0f);
}

void resetPreset (Graphics& g, int w, int h)
{
    const auto all = canvas (w, h);
    const float sheetH = all.getHeight() * 0.8f, sheetW = sheetH * 0.76f;
    const RectF page (all.getX() + 24.0f, all.getCentreY() - sheetH * 0.5f, sheetW, sheetH);
    sheet (g, page);

    // A circular arrow: back to the start.
    const juce::Point<float> c (all.getRight() - 62.0f, all.getCentreY());
    const float radius = 46.0f;
    juce::Path turn;
    // JUCE measures these angles clockwise from 12 o'clock, so an arc from 0.35 pi to 1.85 pi
    // covers 270 degrees and leaves its gap near the top.
    turn.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::MathConstants<float>::pi * 0.35f, juce::MathConstants<float>::pi * 1.85f, true);
    g.setColour (accent);
    // Butt caps end the arc square at the point where the head is drawn.
    g.strokePath (turn, juce::PathStrokeType (stroke * 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // The head is a triangle built around the arc's end point and then turned 0.5 radians back
    // about that point.
    const auto tip = c.getPointOnCircumference (radius, juce::MathConstants<float>::pi * 1.85f);
    juce::Path head;
    head.addTriangle (tip.x - 20.0f, tip.y - 4.0f, tip.x + 18.0f, tip.y - 4.0f, tip.x - 1.0f, tip.y + 24.0f);
    head.applyTransform (juce::AffineTransform::rotation (-0.5f, tip.x, tip.y));
    g.fillPath (head);
}
} // namespace PresetIcons

/** A smiley face drawn in one colour on a clear ground: ring, eyes and smile. */
void paintSmiley (Graphics& g, int w, int h, Colour colour)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // The face uses the shorter side, so a non-square picture gets it centred with room left over.
    const float size = juce::jmin (all.getWidth(), all.getHeight());
    const float stroke = size * 0.08f;
    // Inset by the stroke so the ring, which straddles the ellipse's edge, stays inside the
    // picture.
    const auto face = all.withSizeKeepingCentre (size, size).reduced (stroke);
    g.setColour (colour);
    g.drawEllipse (face, stroke);
    const float eye = size * 0.11f;
    // Eyes 11 percent of the size across, at 32 and 68 percent across the face and 36 percent
    // down.
    g.fillEllipse (face.getX() + face.getWidth() * 0.32f - eye * 0.5f, face.getY() + face.getHeight() * 0.36f - eye * 0.5f, eye, eye);
    g.fillEllipse (face.getX() + face.getWidth() * 0.68f - eye * 0.5f, face.getY() + face.getHeight() * 0.36f - eye * 0.5f, eye, eye);
    juce::Path smile;
    // From 0.62 pi to 1.38 pi, measured clockwise from 12 o'clock, the arc is centred on 6
    // o'clock: the lower part of a circle at 28 percent of the face.
    smile.addCentredArc (face.getCentreX(), face.getCentreY(), face.getWidth() * 0.28f, face.getHeight() * 0.28f, 0.0f,
                         juce::MathConstants<float>::pi * 0.62f, juce::MathConstants<float>::pi * 1.38f, true);
    g.strokePath (smile, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintHandleDisc (Graphics& g, int w, int h)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (rgb (0, 0, 0, 0.45f));
    // A translucent black disc 3 pixels lower than the handle gives it a drop shadow.
    g.fillEllipse (all.reduced (4.0f).translated (0.0f, 3.0f));
    g.setColour (Palette::white);
    g.fillEllipse (all.reduced (6.0f));
    // The grey disc is inset 18, leaving a white ring 12 wide around it.
    const auto disc = all.reduced (18.0f);
    g.setGradientFill (juce::ColourGradient (rgb (156, 158, 164), 0.0f, disc.getY(), rgb (98, 100, 106), 0.0f, disc.getBottom(), false));
    g.fillEllipse (disc);
}

void paintHandleSquare (Graphics& g, int w, int h)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (Palette::white);
    g.fillRoundedRectangle (all.reduced (4.0f), 14.0f);
    // The face is inset 13 inside a white square inset 4, so the white border is 9 wide.
    const auto face = all.reduced (13.0f);
    g.setGradientFill (juce::ColourGradient (rgb (150, 152, 158), 0.0f, face.getY(), rgb (96, 98, 104), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, 7.0f);
}

/** One part of a step bar (0 top cap, 1 body, 2 bottom cap): a face with darker side
    bands, a lit top edge on the top cap and a shaded lower edge on the bottom cap. The
    outer 4 columns stay clear so that neighbouring bars keep a gap unless they are tied. */
void paintStepBar (Graphics& g, int w, int h, Colour face, int part)
{
    // The body leaves the outer 4 columns on each side clear.
    const RectF body (4.0f, 0.0f, w - 8.0f, static_cast<float> (h));
    const bool top = part == 0, bottom = part == 2;
    // The middle part has square corners so parts stack seamlessly; the top cap rounds only its
    // top corners, the bottom cap only its bottom ones, with radius 8.
    const auto shape = part == 1 ? rounded (body, 0.0f) : rounded (body, 8.0f, top, top, bottom, bottom);
    g.setColour (face);
    g.fillPath (shape);
    // The top cap's first 6 rows fade from much brighter down to the face colour.
    if (top)
        shadeRows (g, shape, 0.0f, 6.0f, face.brighter (0.7f), face, w);
    if (bottom)
        shadeRows (g, shape, h - 6.0f, static_cast<float> (h), face, face.darker (0.6f), w);
    // Side bands of 12 columns each: the left fades in from half darker, the right fades out to a
    // darker 0.7, so the two sides differ.
    shadeColumns (g, shape, 4.0f, 16.0f, face.darker (0.5f), face, h);
    shadeColumns (g, shape, w - 16.0f, w - 4.0f, face, face.darker (0.7f), h);
}

// ------------------------------------------------------------------ voice sections
juce::Image paintSectionTile (int w, int h)
{
    // A lighter grey than the page tile, brushed along x; noise and the period-8 ripple tile.
    return pixels (w, h, [] (int x, int y) {
        // Noise sampled at x / 3 holds for three columns, streaking it horizontally, with finer
        // per-pixel noise of up to 1 either way on top; every eighth row is 1.5 darker.
        float v = 52.0f + (hashNoise (x / 3, y, 11) - 0.5f) * 5.0f + (hashNoise (x, y, 5) - 0.5f) * 2.0f;
        if (y % 8 == 0)
            v -= 1.5f;
        const auto c = static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v));
        return Colour (c, c, static_cast<juce::uint8> (juce::jmin (255, c + 3)));
    });
}

/** The section's rim: only the 8-pixel band is drawn, the centre stays clear. */
void paintSectionFrame (Graphics& g, int w, int h)
{
    // Every curve stays inside the 8-pixel band so that the edges stretch cleanly.
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // Even-odd filling of the rounded outer shape plus a rectangle inset 8 leaves only the 8-pixel
    // ring, with the centre clear.
    juce::Path ring = rounded (all, 6.0f);
    ring.addRectangle (all.reduced (8.0f));
    ring.setUsingNonZeroWinding (false);
    g.setColour (Palette::outline);
    g.fillPath (ring);
    g.setColour (rgb (84, 86, 92));   // a fine highlight inside the rim
    // A 1-pixel line on the rectangle inset 5.5 lies inside the band.
    g.strokePath (rounded (all.reduced (5.5f), 1.0f), juce::PathStrokeType (1.0f));
}

/** An option lamp of a selector: a rounded face, lit orange or dark, with a black rim.
    The bevel and the corners stay inside the 8-pixel band. */
void paintOptionLamp (Graphics& g, int w, int h, bool lit)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (Palette::outline);
    // A rim inset 1 with radius 6, then the face inset 4 with radius 3 inside it.
    g.fillRoundedRectangle (all.reduced (1.0f), 6.0f);
    const auto face = all.reduced (4.0f);
    const auto centre = lit ? Palette::orange : rgb (58, 59, 63);
    const auto facePath = rounded (face, 3.0f);
    g.setColour (centre);
    g.fillPath (facePath);
    // The top fades from a brighter colour in rows 4 to 8 and the bottom darkens in rows h - 8 to
    // h - 4, both inside the 8-pixel band.
    shadeRows (g, facePath, 4.0f, 8.0f, lit ? Palette::amberTop : centre.brighter (0.4f), centre, w);
    shadeRows (g, facePath, h - 8.0f, h - 4.0f, centre, centre.darker (0.5f), w);
}

/** A dark display face in a thin bezel: the selector screen and the envelope read-outs. */
void paintScreen (Graphics& g, int w, int h)
{
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // A grey bezel from 1 to 4, a dark outline from 4 to 8, then the flat screen from 8, so every
    // edge stays within the 8-pixel band.
    g.setColour (rgb (70, 72, 77));
    g.fillRoundedRectangle (all.reduced (1.0f), 6.0f);
    g.setColour (Palette::outline);
    g.fillRoundedRectangle (all.reduced (4.0f), 3.0f);
    g.setColour (Palette::screen);
    g.fillRect (all.reduced (8.0f));
}

/** A waveform icon: white strokes on a transparent square. */
void paintWaveIcon (Graphics& g, int w, int h, bool sawtooth)
{
    const float fw = static_cast<float> (w), fh = static_cast<float> (h);
    // The wave is drawn between 10 and 90 percent of the width and 25 and 75 percent of the
    // height.
    const float left = fw * 0.1f, right = fw * 0.9f, top = fh * 0.25f, bottom = fh * 0.75f, mid = (left + right) * 0.5f;
    juce::Path wave;
    if (sawtooth)
    {
        // Sawtooth: two ramps rising to the top, each followed by a vertical drop.
        wave.startNewSubPath (left, bottom);
        wave.lineTo (mid, top);
        wave.lineTo (mid, bottom);
        wave.lineTo (right, top);
        wave.lineTo (right, bottom);
    }
    else
    {
        // Square: one cycle, up at the left, across, down at the middle, across, and up again at
        // the right.
        wave.startNewSubPath (left, bottom);
        wave.lineTo (left, top);
        wave.lineTo (mid, top);
        wave.lineTo (mid, bottom);
        wave.lineTo (right, bottom);
        wave.lineTo (right, top);
    }
    g.setColour (Palette::white);
    // Mitered joins and square caps keep every corner sharp; the stroke is 6 percent of the width.
    g.strokePath (wave, juce::PathStrokeType (fw * 0.06f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

juce::Image paintLfoDisplayBackground (int w, int h)
{
    // A dark screen with a faint dot raster every 8 pixels; tiles.
    return pixels (w, h, [] (int x, int y) {
        // A base of 16 with up to 1 of noise either way, and a dot 18 brighter where both x and y
        // are multiples of 8, so sides that are multiples of 8 keep the raster even when tiled.
        float v = 16.0f + (hashNoise (x, y, 21) - 0.5f) * 2.0f;
        if (x % 8 == 0 && y % 8 == 0)
            v += 18.0f;
        const auto c = static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v));
        // Green is 2 and blue 4 above red, capped at 255, for a cool cast.
        return Colour (c, static_cast<juce::uint8> (juce::jmin (255, c + 2)), static_cast<juce::uint8> (juce::jmin (255, c + 4)));
    });
}

// ------------------------------------------------------------------ the painters by file
using Painter = std::function<juce::Image (int, int)>;

// Turns a Graphics painter into a Painter that draws on a fresh cleared ARGB image of the
// requested size, so whatever f leaves unpainted stays transparent.
Painter drawn (std::function<void (Graphics&, int, int)> f)
{
    return [f] (int w, int h) {
        juce::Image image (juce::Image::ARGB, w, h, true);
        Graphics g (image);
        f (g, w, h);
        return image;
    };
}

Painter button (Colour face, bool pressed)
{
    // Standard buttons use band 16, corner 10 and margin 4; tieButton below doubles the band and
    // margin to 32 and 8 with corner 22.
    return drawn ([face, pressed] (Graphics& g, int w, int h) { paintButton (g, w, h, face, pressed, 16.0f, 10.0f, 4.0f); });
}

Painter tieButton (Colour face, bool pressed)
{
    return drawn ([face, pressed] (Graphics& g, int w, int h) { paintButton (g, w, h, face, pressed, 32.0f, 22.0f, 8.0f); });
}

Painter stepBar (Colour face, int part)
{
    return drawn ([face, part] (Graphics& g, int w, int h) { paintStepBar (g, w, h, face, part); });
}

// ------------------------------------------------------------------ effect thumbnails
// A flat dark plate per effect type: a stripe in the colour of the type's family, the type's
// display name and a small sign of what the family does. Flat fills keep the PNGs small.
Colour effectFamilyColour (int group)
{
    // Maps a model's group to its stripe colour; groups not listed, and any unknown number, get
    // light grey.
    switch (group)
    {
        case 1:  return rgb (86, 150, 214);   // reverbs
        case 3:  return rgb (96, 196, 132);   // modulation
        case 4:  return rgb (170, 128, 220);  // pitch and equaliser
        case 5:  return rgb (82, 190, 190);   // combined effects and rooms
        case 6:  return rgb (120, 170, 200);  // modulated delay and reverb
        case 7:  return Palette::amber;       // delays
        case 8:  return rgb (200, 200, 120);  // gate
        case 10: return rgb (226, 96, 72);    // amp, filter, enhancer, panner
        case 12: return Palette::orange;      // dynamics and distortion
        default: return Palette::lightGrey;
    }
}

void paintEffectSign (Graphics& g, RectF area, int group, Colour colour)
{
    g.setColour (colour);
    juce::Path sign;
    const float x0 = area.getX(), y0 = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float mid = area.getCentreY();
    // Curved signs are drawn with 24 segments.
    const int points = 24;

    switch (group)
    {
        case 7: // repeats fading away
            // Four bars, each 22 percent shorter than the one before, bottom-aligned: heights 100,
            // 78, 56 and 34 percent, with alpha set to 1.0, 0.8, 0.6 and 0.4, replacing the alpha
            // of the colour passed in.
            for (int i = 0; i < 4; ++i)
            {
                const float bar = h * (1.0f - 0.22f * (float) i);
                g.setColour (colour.withAlpha (1.0f - 0.2f * (float) i));
                g.fillRect (RectF (x0 + w * (0.1f + 0.22f * (float) i), y0 + h - bar, w * 0.1f, bar));
            }
            return;
        case 1: case 5: case 6: // a decaying tail
            // A filled tail rises straight to the top at 8 percent across, then falls as 1 - (1 -
            // t)^3: at t = 0.5 it is already 87.5 percent of the way down, and the path closes
            // back along the bottom.
            sign.startNewSubPath (x0, y0 + h);
            sign.lineTo (x0 + w * 0.08f, y0);
            for (int i = 1; i <= points; ++i)
            {
                const float t = (float) i / (float) points;
                sign.lineTo (x0 + w * (0.08f + 0.92f * t), y0 + h * (1.0f - std::pow (1.0f - t, 3.0f)));
            }
            sign.lineTo (x0, y0 + h);
            sign.closeSubPath();
            g.fillPath (sign);
            return;
        default: // a wave
            // One and a half cycles across the area. Groups 12 and 10 clip the sine at 0.6 and
            // divide by 0.6, flattening the peaks at full height: s = 1 gives 1, s = 0.3 gives
            // 0.5.
            sign.startNewSubPath (x0, mid);
            for (int i = 1; i <= points; ++i)
            {
                const float t = (float) i / (float) points;
                const float s = std::sin (t * juce::MathConstants<float>::twoPi * 1.5f);
                sign.lineTo (x0 + w * t, mid - h * 0.45f * (group == 12 || group == 10 ? juce::jlimit (-0.6f, 0.6f, s) / 0.6f : s));
            }
            // The stroke is 8 percent of the height, never thinner than 2 pixels.
            g.strokePath (sign, juce::PathStrokeType (juce::jmax (2.0f, h * 0.08f)));
            return;
    }
}

// Most thumbnails are 300 x 83; some are flatter. The picker and the slots draw every one
// across the same width, so a flatter card keeps the stripe, name and sign of a card of the
// usual proportions and is only lower: its name reads as high as its neighbours'.
constexpr float usualThumbnailAspect = 300.0f / 83.0f;

void paintEffectThumbnail (Graphics& g, int w, int h, int type)
{
    const auto& model = EffectModels::getModel (type);
    const auto accent = effectFamilyColour (model.group);
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // unit is the height a card of the usual proportions would have at this width: at 300 x 83 it
    // is 83, and a 300 x 60 card also gets 83, so its stripe, sign and name keep their usual sizes
    // and only the card is lower.
    const float unit = juce::jmax (static_cast<float> (h), static_cast<float> (w) / usualThumbnailAspect);
    // The corner is 12 percent of unit, so a flatter card keeps the same rounding.
    const float corner = unit * 0.12f;

    g.setColour (Palette::outline);
    g.fillRoundedRectangle (all, corner);
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (all.reduced (2.0f), corner);

    auto face = all.reduced (2.0f);
    g.setColour (accent);
    // The stripe is 10 percent of unit wide, taken off the left edge and shortened by the corner
    // radius at each end to stay inside the rounded corners.
    g.fillRect (face.removeFromLeft (unit * 0.1f).reduced (0.0f, corner));

    // The sign column is 0.9 unit wide from the right edge, less 0.16 unit on each side.
    const auto signColumn = face.removeFromRight (unit * 0.9f).reduced (unit * 0.16f, 0.0f);
    // The sign's height is 0.48 unit less 4, but no taller than the column on a flatter card.
    const float signHeight = juce::jmin (signColumn.getHeight(), unit * 0.48f - 4.0f);
    paintEffectSign (g, signColumn.withSizeKeepingCentre (signColumn.getWidth(), signHeight), model.group, accent.withAlpha (0.85f));

    juce::Font font (BundledFonts::getSansSerifBold());
    // The name's height is 42 percent of unit, whatever the card's actual height.
    font = font.withHeight (unit * 0.42f);
    const auto text = face.reduced (unit * 0.14f, 0.0f);
    const float natural = font.getStringWidthFloat (model.displayName);
    // Only a name wider than its area is squeezed, horizontally; the final false in drawText turns
    // off the ellipsis, so the whole name is always drawn.
    if (natural > text.getWidth())
        font = font.withHorizontalScale (text.getWidth() / natural);
    g.setFont (font);
    g.setColour (rgb (232, 233, 235));
    g.drawText (model.displayName, text, juce::Justification::centredLeft, false);
}

// Plain numbered slot boxes: the picture names the routing and the slots, and claims no
// signal path it cannot show truly.
constexpr float slotLabelShareOfBox = 0.55f;

void paintRoutingDiagram (Graphics& g, int w, int h, int routing)
{
    // Transparent around the boxes: the selector shows the routing's number over the top
    // right corner, so the title keeps to the left.
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // A 24-pixel margin, then the top fifth of the height for the title.
    auto area = all.reduced (24.0f);
    const auto title = area.removeFromTop (h * 0.2f);
    juce::Font font (BundledFonts::getSansSerifBold());
    g.setFont (font.withHeight (title.getHeight() * 0.7f));
    g.setColour (Palette::amber);
    g.drawText ("ROUTING " + juce::String (routing), title.withTrimmedRight (w * 0.25f), juce::Justification::centredLeft, false);

    area.removeFromTop (12.0f);
    const float gap = 20.0f;
    // A 2 x 2 grid of boxes with a 20-pixel gap: each box gets half of what is left after the gap.
    const float boxW = (area.getWidth() - gap) * 0.5f, boxH = (area.getHeight() - gap) * 0.5f;
    // The slot labels as large as the boxes allow: the page shows the diagram at about a
    // quarter of its size, where they must still read as the texts around them do.
    g.setFont (font.withHeight (boxH * slotLabelShareOfBox));
    for (int slot = 0; slot < 4; ++slot)
    {
        // slot % 2 picks the column and slot / 2 the row, so FX1 is top left, FX2 top right, FX3
        // bottom left and FX4 bottom right.
        const RectF box (area.getX() + (float) (slot % 2) * (boxW + gap), area.getY() + (float) (slot / 2) * (boxH + gap), boxW, boxH);
        g.setColour (Palette::screen);
        g.fillRoundedRectangle (box, 10.0f);
        g.setColour (Palette::lightGrey);
        g.drawRoundedRectangle (box.reduced (2.0f), 10.0f, 4.0f);
        g.drawText ("FX" + juce::String (slot + 1), box, juce::Justification::centred, false);
    }
}

void addEffectPickerPictures (std::map<juce::String, Painter>& table)
{
    table.emplace ("effect_picker_background.png", drawn ([] (Graphics& g, int w, int h) {
        // Face up to the top edge; 8-pixel grey bands at the sides and bottom.
        g.fillAll (rgb (58, 59, 63));
        // The panel covers everything except 8 columns on each side and the bottom 8 rows, which
        // keep the grey fill.
        g.setColour (Palette::panel);
        g.fillRect (8, 0, w - 16, h - 8);
    }));
    table.emplace ("effect_selected_frame.png", drawn ([] (Graphics& g, int w, int h) {
        const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
        g.setColour (Palette::amber);
        // A 10-pixel stroke is centred on the rectangle inset 5, so it spans exactly from the edge
        // to 10 pixels in.
        g.drawRoundedRectangle (all.reduced (5.0f), 10.0f, 10.0f);
    }));
    table.emplace ("effect_routing_frame.png", drawn ([] (Graphics& g, int w, int h) {
        g.setColour (Palette::midGrey);
        // A 4-pixel grey rectangle around the whole picture, with the centre left transparent.
        g.drawRect (0, 0, w, h, 4);
    }));
    // File names carry the routing number in two digits: routing 3 gives effect_routing_03.png.
    for (int routing = 1; routing <= 10; ++routing)
        table.emplace (juce::String::formatted ("effect_routing_%02d.png", routing),
                       drawn ([routing] (Graphics& g, int w, int h) { paintRoutingDiagram (g, w, h, routing); }));
}

// Panels with switch buttons, the compressor, the noise gate and the decimator delay: the
// backgrounds from the layout table with the knobs' names engraved, and their parts.
void addSwitchPanelPictures (std::map<juce::String, Painter>& table)
{
    using namespace EffectPanelPainter;
    // The mood filter and the noise gate write their values in dark ink: a light face.
    struct Background { const char* file; int type; bool captionsBelow; bool captions; bool light; };
    for (const auto& b : { Background { "effect_panel_dimensional_chorus.png", fxDimensionalChorus, true, false, false },
                           Background { "effect_panel_rotary_speaker.png", fxRotarySpeaker, true, true, false },
                           Background { "effect_panel_rack_amp.png", fxRackAmp, true, true, false },
                           Background { "effect_panel_mood_filter.png", fxMoodFilter, true, false, true },
                           Background { "effect_panel_fair_comp.png", fxFairComp, false, true, false },
                           Background { "effect_panel_noise_gate.png", fxNoiseGate, false, true, true },
                           Background { "effect_panel_decimator_delay.png", fxDecimatorDelay, true, true, false } })
    {
        // Only page 0 of each type's layout is used; a type with no page is skipped and its file
        // gets no painter here.
        const auto* page = EffectPanelLayout::findPage (b.type, 0);
        if (page == nullptr)
            continue;
        // insert_or_assign replaces an entry already made for the same file, such as one from
        // addEffectPanelPictures, which runs first; emplace would keep the earlier one.
        table.insert_or_assign (b.file, drawn ([page, b] (Graphics& g, int w, int h) {
            if (b.light)
                paintLightBackground (g, w, h, *page);
            else
                paintBackground (g, w, h, *page);
            if (b.captions)
                paintKnobCaptions (g, *page, b.captionsBelow, b.light ? rgb (40, 40, 42) : rgb (214, 216, 220));
        }));
    }

    // One painter shared by six files; a Painter is a std::function and each emplace stores a copy
    // of it.
    const auto knob = drawn ([] (Graphics& g, int w, int h) { paintKnobPointer (g, w, h); });
    for (const char* file : { "effect_chorus_pointer.png", "effect_amp_pointer.png", "effect_filter_pointer.png",
                              "effect_comp_pointer.png", "effect_gate_pointer.png", "effect_decimator_pointer.png" })
        table.emplace (file, knob);
    table.emplace ("effect_speaker_knob.png", drawn ([] (Graphics& g, int w, int h) { paintKnobBody (g, w, h); }));
    table.emplace ("effect_speaker_pointer.png", drawn ([] (Graphics& g, int w, int h) { paintPointerOnly (g, w, h); }));

    // The chorus's power switch and lamp are inverted: their off pictures show while the
    // effect is on, so those are the lit ones.
    const auto red = rgb (255, 40, 30), amber = rgb (254, 187, 66), green = rgb (80, 230, 90);
    table.emplace ("effect_chorus_power_on.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "Off", false); }));
    table.emplace ("effect_chorus_power_off.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "On", true); }));
    // The same red lamp painter serves on and off; only the lit flag differs, swapped as the note
    // above describes.
    table.emplace ("effect_chorus_lamp_on.png", drawn ([red] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, red, false); }));
    table.emplace ("effect_chorus_lamp_off.png", drawn ([red] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, red, true); }));
    table.emplace ("effect_chorus_mode_on.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "", true); }));
    table.emplace ("effect_chorus_mode_off.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "", false); }));
    table.emplace ("effect_chorus_stereo_on.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "St", true); }));
    table.emplace ("effect_chorus_stereo_off.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "Mo", false); }));

    table.emplace ("effect_speaker_motor_on.png", drawn ([green] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, green, true); }));
    table.emplace ("effect_speaker_motor_off.png", drawn ([green] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, green, false); }));
    // Both files use the same two captions; the flag picks which position is set.
    table.emplace ("effect_speaker_speed_slow.png", drawn ([] (Graphics& g, int w, int h) { paintTwoWaySwitch (g, w, h, "Slow", "Fast", false); }));
    table.emplace ("effect_speaker_speed_fast.png", drawn ([] (Graphics& g, int w, int h) { paintTwoWaySwitch (g, w, h, "Slow", "Fast", true); }));

    table.emplace ("effect_amp_cabinet_on.png", drawn ([amber] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, amber, true); }));
    table.emplace ("effect_filter_poles_on.png", drawn ([] (Graphics& g, int w, int h) { paintTwoWaySwitch (g, w, h, "2 pole", "4 pole", true); }));
    table.emplace ("effect_filter_poles_off.png", drawn ([] (Graphics& g, int w, int h) { paintTwoWaySwitch (g, w, h, "2 pole", "4 pole", false); }));

    // The selector's names sit below the glass: the top 130 of 193 rows.
    table.emplace ("effect_comp_lamp_off.png", drawn ([] (Graphics& g, int w, int h) { paintSelectorLamp (g, w, h, 130.0f / 193.0f, false); }));
    table.emplace ("effect_comp_lamp_on.png", drawn ([] (Graphics& g, int w, int h) { paintSelectorLamp (g, w, h, 130.0f / 193.0f, true); }));

    table.emplace ("effect_gate_power_on.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "On", true); }));
    table.emplace ("effect_gate_power_off.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "Off", false); }));
    table.emplace ("effect_decimator_on.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "On", true); }));
    table.emplace ("effect_decimator_off.png", drawn ([] (Graphics& g, int w, int h) { paintSwitch (g, w, h, "Off", false); }));
    table.emplace ("effect_decimator_lamp_right.png", drawn ([red] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, red, true); }));
    table.emplace ("effect_decimator_lamp_left.png", drawn ([green] (Graphics& g, int w, int h) { paintRoundLamp (g, w, h, green, true); }));
}

void addEffectKnobPictures (std::map<juce::String, Painter>& table)
{
    // Whole knobs turn with their pointer; the others keep their body still under it.
    struct Knob { const char* file; juce::uint32 cap; bool body; bool pointer; };
    // Cap colours are 32-bit ARGB literals with full alpha. A knob with both flags set is drawn
    // whole and turns with its pointer; a body and pointer pair is split into two files.
    const Knob knobs[] {
        { "effect_knob_chorus_reverb.png", 0xff5a7fa8, true, true },
        { "effect_knob_flanger_reverb.png", 0xff8a6aa6, true, true },
        { "effect_knob_delay_reverb.png", 0xff5f9a74, true, true },
        { "effect_knob_reverse_reverb.png", 0xffa8745a, true, true },
        { "effect_knob_gated_reverb.png", 0xffa89a5a, true, true },
        { "effect_knob_tremolo_body.png", 0xff7a7d84, true, false },
        { "effect_knob_tremolo_pointer.png", 0xff7a7d84, false, true },
        { "effect_knob_phaser_body.png", 0xff6a8aa0, true, false },
        { "effect_knob_phaser_pointer.png", 0xff6a8aa0, false, true },
        { "effect_knob_chorus_body.png", 0xff6aa08a, true, false },
        { "effect_knob_chorus_pointer.png", 0xff6aa08a, false, true },
        { "effect_knob_flanger_body.png", 0xff9a7aa0, true, false },
        { "effect_knob_flanger_pointer.png", 0xff9a7aa0, false, true },
        { "effect_knob_dual_pitch.png", 0xff8c8f96, true, true },
        { "effect_knob_vintage_pitch.png", 0xffb08a50, true, true },
        { "effect_knob_t_ray.png", 0xff3c3e44, true, true },
        { "effect_knob_vorn_large_body.png", 0xff2e3036, true, false },
        { "effect_knob_vorn_large_pointer.png", 0xff2e3036, false, true },
        { "effect_knob_vorn_small_body.png", 0xff44464c, true, false },
        { "effect_knob_vorn_small_pointer.png", 0xff44464c, false, true },
    };
    for (const auto& k : knobs)
        table.emplace (k.file, drawn ([k] (Graphics& g, int w, int h) {
            // k is captured by value, so each painter keeps its own file's cap colour and flags.
            EffectPanelPainter::paintEffectKnob (g, w, h, juce::Colour (k.cap), k.body, k.pointer);
        }));
}

void addEffectPanelPictures (std::map<juce::String, Painter>& table)
{
    // Every page of the layout table gets a plain background under its own file name; if two pages
    // share a file, emplace keeps the first.
    for (int i = 0; i < EffectPanelLayout::getPageCount(); ++i)
    {
        const auto* page = EffectPanelLayout::getPages() + i;
        table.emplace (page->file, drawn ([page] (Graphics& g, int w, int h) { EffectPanelPainter::paintBackground (g, w, h, *page); }));
    }

    table.emplace ("effect_fader_cap.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintFaderCap (g, w, h, false); }));
    table.emplace ("effect_fader_cap_red.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintFaderCap (g, w, h, true); }));
    table.emplace ("effect_room_pointer.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintKnobPointer (g, w, h); }));
    table.emplace ("effect_room_freeze_off.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintSwitch (g, w, h, "Freeze", false); }));
    table.emplace ("effect_room_freeze_on.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintSwitch (g, w, h, "Freeze", true); }));

    const char* const digitFiles[] { "effect_digit_0.png", "effect_digit_1.png", "effect_digit_2.png", "effect_digit_3.png",
                                     "effect_digit_4.png", "effect_digit_5.png", "effect_digit_6.png", "effect_digit_7.png",
                                     "effect_digit_8.png", "effect_digit_9.png", "effect_digit_minus.png", "effect_digit_unlit.png" };
    // Index 10 is the minus sign and 11 the unlit digit; the array index is what paintDigit
    // receives, so the file order must follow its numbering.
    for (int digit = 0; digit < 12; ++digit)
        table.emplace (digitFiles[digit], drawn ([digit] (Graphics& g, int w, int h) { EffectPanelPainter::paintDigit (g, w, h, digit); }));
    table.emplace ("effect_digit_point.png", drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintPoint (g, w, h); }));
    addEffectKnobPictures (table);
}

// The knobs, pointers, switches and feed-mode diagrams of the delay, modulation-delay
// reverb and rotary panels.
void addEffectRotaryPanelParts (std::map<juce::String, Painter>& table)
{
    const auto knob = drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintKnobPointer (g, w, h); });
    const auto body = drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintStillKnobBody (g, w, h); });
    const auto pointer = drawn ([] (Graphics& g, int w, int h) { EffectPanelPainter::paintPointerLine (g, w, h); });
    // Builds a switch painter for a caption; each call returns a painter of its own.
    auto lamp = [] (const char* text, bool on) {
        const juce::String caption (text);
        return drawn ([caption, on] (Graphics& g, int w, int h) { EffectPanelPainter::paintSwitch (g, w, h, caption, on); });
    };

    for (const auto* file : { "effect_delay_pointer.png", "effect_plate_pointer.png",
                              "effect_mb_distortion_pointer.png", "effect_velor_eq_pointer.png", "effect_carvex_pointer.png" })
        table.emplace (file, knob);
    for (const auto* file : { "effect_3tap_knob.png", "effect_4tap_knob.png", "effect_moddly_knob.png", "effect_enhancer_knob.png" })
        table.emplace (file, body);
    for (const auto* file : { "effect_3tap_pointer.png", "effect_4tap_pointer.png", "effect_moddly_pointer.png", "effect_enhancer_pointer.png" })
        table.emplace (file, pointer);

    table.emplace ("effect_3tap_xfeed_off.png", lamp ("X", false));
    table.emplace ("effect_3tap_xfeed_on.png", lamp ("X", true));
    table.emplace ("effect_4tap_xfeed_off.png", lamp ("X", false));
    table.emplace ("effect_4tap_xfeed_on.png", lamp ("X", true));
    table.emplace ("effect_enhancer_solo_off.png", lamp ("", false));
    table.emplace ("effect_enhancer_solo_on.png", lamp ("", true));
    table.emplace ("effect_carvex_power_off.png", lamp ("", false));
    table.emplace ("effect_carvex_power_on.png", lamp ("", true));
    table.emplace ("effect_carvex_mode_off.png", lamp ("", false));
    table.emplace ("effect_carvex_mode_on.png", lamp ("", true));

    const char* const modeFiles[] { "effect_delay_mode_stereo.png", "effect_delay_mode_cross.png",
                                    "effect_delay_mode_mono.png", "effect_delay_mode_pingpong.png" };
    // The mode index 0 to 3, in the order stereo, cross, mono, ping-pong, is what
    // paintFeedModeDiagram receives, so the file order must match it.
    for (int mode = 0; mode < 4; ++mode)
        table.emplace (modeFiles[mode], drawn ([mode] (Graphics& g, int w, int h) { EffectPanelPainter::paintFeedModeDiagram (g, w, h, mode); }));
}

void addEffectSlotAndFooterPictures (std::map<juce::String, Painter>& table)
{
    // Rims stay inside the inset bands; the centres are flat so they stretch cleanly.
    table.emplace ("effect_slot_frame.png", drawn ([] (Graphics& g, int w, int h) {
        g.setColour (rgb (72, 73, 78));
        // A 6-pixel grey border, then a 2-pixel dark line over its outer edge.
        g.drawRect (0, 0, w, h, 6);
        g.setColour (Palette::outline);
        g.drawRect (0, 0, w, h, 2);
    }));
    table.emplace ("footer_effects_background.png", drawn ([] (Graphics& g, int w, int h) {
        // Band 16 and corner 10, as the read-out uses, with a darker face and lighter rim.
        paintRecess (g, w, h, 16.0f, 10.0f, rgb (16, 17, 19), rgb (58, 59, 63));
    }));
    table.emplace ("footer_segment_selected.png", drawn ([] (Graphics& g, int w, int h) {
        paintButton (g, w, h, Palette::amber, false, 16.0f, 10.0f, 4.0f);
    }));
    table.emplace ("footer_segment_unselected.png", drawn ([] (Graphics& g, int w, int h) {
        paintButton (g, w, h, rgb (44, 45, 48), false, 16.0f, 10.0f, 4.0f);
    }));
    // The overview footer: a framed strip with a fine texture and grooves between summaries.
    table.emplace ("footer_frame.png", drawn ([] (Graphics& g, int w, int h) {
        const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
        g.setColour (rgb (22, 23, 25));
        g.fillRoundedRectangle (all, 8.0f);
        g.setColour (rgb (78, 80, 86));
        g.drawRoundedRectangle (all.reduced (2.0f), 7.0f, 3.0f);
        g.setColour (rgb (10, 10, 11));
        g.drawRoundedRectangle (all.reduced (6.0f), 4.0f, 2.0f);
    }));
    table.emplace ("footer_separator.png", drawn ([] (Graphics& g, int w, int h) {
        g.fillAll (rgb (12, 12, 13));
        g.setColour (rgb (92, 94, 100));
        // The left half is dark and the right half lit; w - w / 2 makes the lit half the larger
        // one on odd widths, so no column is left unpainted.
        g.fillRect (w / 2, 0, w - w / 2, h);
    }));
    // A plain Painter rather than drawn(), because pixels() builds its own image.
    table.emplace ("footer_texture.png", [] (int w, int h) {
        // Brushed dark metal; every 4 x 4 block averages to nearly the same grey, so the
        // quarter-size copy the footer tiles stays even.
        return pixels (w, h, [] (int x, int y) {
            // A base of 36 with up to 4 of noise either way, and every fourth row 3 brighter.
            const float v = 36.0f + (hashNoise (x, y, 11) - 0.5f) * 8.0f + ((y % 4) == 0 ? 3.0f : 0.0f);
            const auto c = static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v));
            return Colour (c, c, static_cast<juce::uint8> (juce::jmin (255, c + 3)));
        });
    });
    table.emplace ("footer_mix_fill.png", drawn ([] (Graphics& g, int w, int h) {
        // A darker amber border of 4 pixels around an amber fill.
        g.fillAll (rgb (150, 96, 20));
        g.setColour (Palette::amber);
        g.fillRect (4, 4, w - 8, h - 8);
    }));
}

void addEffectThumbnails (std::map<juce::String, Painter>& table)
{
    // Order matters: later groups using emplace keep entries made earlier, while the switch
    // panels' insert_or_assign replaces the plain backgrounds added by addEffectPanelPictures
    // before them.
    addEffectPickerPictures (table);
    addEffectPanelPictures (table);
    addSwitchPanelPictures (table);

    addEffectRotaryPanelParts (table);
    addEffectSlotAndFooterPictures (table);

    // Types run from 1 to effectTypeInfoCount - 1; type 0 gets no thumbnail.
    for (int type = 1; type < effectTypeInfoCount; ++type)
        table.emplace (juce::String::formatted ("effect_thumbnail_%02d.png", type),
                       drawn ([type] (Graphics& g, int w, int h) { paintEffectThumbnail (g, w, h, type); }));
}

// ------------------------------------------------------------------ the blend pad
// Each corner of the pad has its own colour; the quadrant pictures carry the corner's number
// over bands centred on the pad's middle, so the four together read as one target.
Colour blendCornerColour (int corner)
{
    switch (corner)
    {
        // Corner 0 is amber; corners 1 to 3 reuse three of the effect family colours.
        case 0:  return Palette::amber;
        case 1:  return rgb (82, 190, 190);
        case 2:  return rgb (170, 128, 220);
        default: return rgb (226, 96, 72);
    }
}

void paintBlendQuadrant (Graphics& g, int w, int h, int corner)
{
    const auto hue = blendCornerColour (corner);
    const auto base = rgb (22, 23, 26);
    g.fillAll (base);

    // The pad's middle is this quadrant's inner corner.
    const float cx = (corner % 2 == 0) ? static_cast<float> (w) : 0.0f;
    const float cy = (corner / 2 == 0) ? static_cast<float> (h) : 0.0f;
    // Bands are a twelfth of the width wide; their count covers the diagonal plus one, so the
    // largest circle reaches the far corner: 240 x 240 gives band 20 and ceil(339.4 / 20) + 1 = 18
    // bands.
    const float band = w / 12.0f;
    const int bands = static_cast<int> (std::ceil (std::hypot (static_cast<float> (w), static_cast<float> (h)) / band)) + 1;
    // Largest circle first, so each smaller, brighter circle paints over the one before and leaves
    // a ring of width band.
    for (int i = bands; i > 0; --i)
    {
        // Brighter towards the middle, alternating so the bands stay apart.
        const float nearness = 1.0f - static_cast<float> (i) / static_cast<float> (bands);
        // The outermost band mixes 5 percent of the hue, the innermost about 27 percent, and even
        // bands add 4 percent more so neighbours stay apart.
        const float mix = 0.05f + 0.22f * nearness * nearness + ((i % 2) == 0 ? 0.04f : 0.0f);
        g.setColour (base.interpolatedWith (hue, mix));
        const float r = i * band;
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    }

    // The corner's number, large, towards the outer corner.
    juce::Font font (BundledFonts::getSansSerifBold());
    font = font.withHeight (h * 0.5f);
    // The number area is 70 percent of the quadrant in each direction, set against its outer
    // corner.
    const RectF numberArea ((corner % 2 == 0) ? 0.0f : w * 0.3f, (corner / 2 == 0) ? 0.0f : h * 0.3f, w * 0.7f, h * 0.7f);
    juce::GlyphArrangement glyphs;
    // The number is fitted to that area on a single line and centred in it.
    glyphs.addFittedText (font, juce::String (corner + 1), numberArea.getX(), numberArea.getY(), numberArea.getWidth(),
                          numberArea.getHeight(), juce::Justification::centred, 1);
    juce::Path number;
    glyphs.createPath (number);
    g.setColour (rgb (0, 0, 0, 0.5f));
    // The shadow is the same glyph path offset 8 right and 10 down, drawn before the number.
    g.fillPath (number, juce::AffineTransform::translation (8.0f, 10.0f));
    g.setColour (hue.withAlpha (0.9f));
    g.fillPath (number);

    // A dark seam along the two inner edges, where the quadrants meet.
    g.setColour (rgb (8, 8, 9));
    const float seam = 6.0f;
    // The seam lies on the left edge when the middle is at x = 0 and on the right edge otherwise,
    // and likewise on the top or bottom edge, 6 pixels wide.
    g.fillRect (RectF (cx == 0.0f ? 0.0f : w - seam, 0.0f, seam, static_cast<float> (h)));
    g.fillRect (RectF (0.0f, cy == 0.0f ? 0.0f : h - seam, static_cast<float> (w), seam));
}

void paintBlendNub (Graphics& g, int w, int h)
{
    // A light ring with a shadow below it; the middle stays see-through so the blend point shows.
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    // The ring's width is 11 percent of the picture's width.
    const float ring = w * 0.11f;
    g.setColour (rgb (0, 0, 0, 0.5f));
    // The shadow ring is 6 pixels wider than the ring and offset 6 down.
    g.drawEllipse (all.reduced (ring * 0.5f + 6.0f).translated (0.0f, 6.0f), ring + 6.0f);
    g.setColour (rgb (238, 240, 244));
    g.drawEllipse (all.reduced (ring * 0.5f + 8.0f), ring);
    g.setColour (rgb (20, 20, 22));
    // Two dark 4-pixel outlines mark the ring's outer and inner edges.
    g.drawEllipse (all.reduced (8.0f), 4.0f);
    g.drawEllipse (all.reduced (ring + 8.0f), 4.0f);
    g.setColour (rgb (255, 255, 255, 0.12f));
    // A faint white fill inside the ring tints the middle while leaving it see-through.
    g.fillEllipse (all.reduced (ring + 10.0f));
    g.setColour (rgb (238, 240, 244));
    // A light dot 8 percent across marks the exact centre.
    g.fillEllipse (all.withSizeKeepingCentre (w * 0.08f, h * 0.08f));
}

void paintBlendPadFrame (Graphics& g, int w, int h)
{
    // Dark plate with a grey rim; rims stay in the bands (40, 40, 56, 40), the centre is flat.
    const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
    g.setColour (rgb (10, 10, 11));
    // A dark plate, a grey rim inset 4 with radius 22, then the dark face inset 14 with radius 14.
    g.fillRoundedRectangle (all, 24.0f);
    g.setColour (rgb (84, 86, 92));
    g.fillRoundedRectangle (all.reduced (4.0f), 22.0f);
    g.setColour (rgb (22, 23, 25));
    g.fillRoundedRectangle (all.reduced (14.0f), 14.0f);
    g.setColour (Palette::amber.withAlpha (0.7f));
    // The line runs from x 36 to w - 36 at rows 20 to 24, inside the 40-pixel top band.
    g.fillRect (RectF (36.0f, 20.0f, w - 72.0f, 4.0f));   // a fine amber line under the top rim
}

void addBlendPadPictures (std::map<juce::String, Painter>& table)
{
    // Corners 0 to 3 are written as files numbered 1 to 4.
    for (int corner = 0; corner < 4; ++corner)
        table.emplace ("blend_quadrant_" + juce::String (corner + 1) + ".png",
                       drawn ([corner] (Graphics& g, int w, int h) { paintBlendQuadrant (g, w, h, corner); }));
    table.emplace ("blend_nub.png", drawn ([] (Graphics& g, int w, int h) { paintBlendNub (g, w, h); }));
    table.emplace ("blend_pad_frame.png", drawn ([] (Graphics& g, int w, int h) { paintBlendPadFrame (g, w, h); }));
    table.emplace ("blend_label.png", drawn ([] (Graphics& g, int w, int h) {
        paintRecess (g, w, h, 16.0f, 12.0f, rgb (16, 17, 19), rgb (70, 72, 76));
    }));
}

// The table is taken by value, extended and returned, so painters() can build its static table in
// a single expression.
std::map<juce::String, Painter> withEffectThumbnails (std::map<juce::String, Painter> table)
{
    addEffectThumbnails (table);
    addBlendPadPictures (table);
    return table;
}

const std::map<juce::String, Painter>& painters()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe. The inline entries go in first, so a later emplace with the same name keeps the
    // inline version.
    static const std::map<juce::String, Painter> table = withEffectThumbnails ({
        { "button_standard_selected.png", button (Palette::white, false) },
        { "button_standard_selected_pressed.png", button (Palette::white, true) },
        { "button_standard_unselected.png", button (Palette::lightGrey, false) },
        { "button_standard_unselected_pressed.png", button (Palette::midGrey, true) },
        { "button_blue_selected.png", button (rgb (78, 255, 255), false) },
        { "button_blue_selected_pressed.png", button (rgb (57, 240, 255), true) },
        { "button_blue_unselected.png", button (rgb (57, 153, 185), false) },
        { "button_blue_unselected_pressed.png", button (rgb (42, 111, 134), true) },

        { "tab_selected.png", drawn ([] (Graphics& g, int w, int h) { paintTab (g, w, h, Palette::amberTop, Palette::amber, 6.0f, true); }) },
        { "tab_selected_pressed.png", drawn ([] (Graphics& g, int w, int h) { paintTab (g, w, h, Palette::nearBlackRim, Palette::nearBlackRim, 6.0f, false); }) },
        { "tab_unselected.png", drawn ([] (Graphics& g, int w, int h) { paintTab (g, w, h, Palette::cellTopEdge, rgb (48, 49, 52), 4.0f, false); }) },
        { "tab_unselected_pressed.png", drawn ([] (Graphics& g, int w, int h) { paintTab (g, w, h, Palette::nearBlackRim, Palette::nearBlackRim, 6.0f, false); }) },

        { "lamp_on.png", drawn ([] (Graphics& g, int w, int h) { paintLamp (g, w, h, rgb (196, 102, 10), rgb (120, 42, 4), true); }) },
        { "lamp_off.png", drawn ([] (Graphics& g, int w, int h) { paintLamp (g, w, h, rgb (74, 42, 11), rgb (28, 15, 5), false); }) },

        { "fader_track_vertical.png", drawn ([] (Graphics& g, int w, int h) { paintTrack (g, w, h, true); }) },
        { "fader_track_horizontal.png", drawn ([] (Graphics& g, int w, int h) { paintTrack (g, w, h, false); }) },
        { "fader_cap_vertical.png", drawn ([] (Graphics& g, int w, int h) { paintCap (g, w, h, true, false); }) },
        { "fader_cap_vertical_pressed.png", drawn ([] (Graphics& g, int w, int h) { paintCap (g, w, h, true, true); }) },
        { "fader_cap_horizontal.png", drawn ([] (Graphics& g, int w, int h) { paintCap (g, w, h, false, false); }) },
        { "fader_cap_horizontal_pressed.png", drawn ([] (Graphics& g, int w, int h) { paintCap (g, w, h, false, true); }) },

        { "readout.png", drawn ([] (Graphics& g, int w, int h) { paintRecess (g, w, h, 16.0f, 10.0f, Palette::screen, rgb (46, 47, 50)); }) },
        { "section_header.png", drawn ([] (Graphics& g, int w, int h) {
              // Margin 0, corner 10, outline 2, band 16; the face colour ends both gradients, so
              // the header is flat between its bevel bands.
              BevelBox box { 0.0f, 10.0f, 2.0f, 16.0f, rgb (52, 53, 56), Palette::header, rgb (58, 58, 60), Palette::header };
              paintBevelBox (g, w, h, box);
              g.setColour (Palette::amber.withAlpha (0.8f));   // a fine amber underline
              g.fillRect (RectF (10.0f, h - 4.0f, w - 20.0f, 2.0f));
          }) },
        { "dialog_frame.png", drawn ([] (Graphics& g, int w, int h) {
              // An opaque dark body inside an amber rim: the dialog hides the page beneath.
              BevelBox box { 2.0f, 14.0f, 3.0f, 20.0f, Palette::amber, Palette::panel, rgb (48, 49, 52), rgb (22, 23, 25) };
              // Margin 2, corner 14, outline 3 in amber and band 20; the face fills everything
              // inside the rim, so nothing behind the dialog shows through.
              paintBevelBox (g, w, h, box);
          }) },
        { "dialog_title.png", drawn ([] (Graphics& g, int w, int h) {
              BevelBox box { 0.0f, 4.0f, 1.0f, 4.0f, Palette::outline, Palette::header, rgb (60, 60, 62), Palette::header };
              // A thin outline of 1 and a band of 4 keep the title's bevel small.
              paintBevelBox (g, w, h, box);
          }) },
        { "notes_panel.png", drawn ([] (Graphics& g, int w, int h) { paintRecess (g, w, h, 16.0f, 12.0f, Palette::screen, rgb (60, 61, 64)); }) },
        { "cell_unselected.png", drawn ([] (Graphics& g, int w, int h) {
              // A 4-row light top edge, a gradient from row 4 to row 32, and a 4-row dark bottom
              // edge; the flat middle stretches to any height.
              g.fillAll (Palette::cellFace);
              g.setColour (Palette::cellTopEdge);
              g.fillRect (0, 0, w, 4);
              g.setGradientFill (juce::ColourGradient (rgb (46, 46, 49), 0.0f, 4.0f, Palette::cellFace, 0.0f, 32.0f, false));
              g.fillRect (0, 4, w, 28);
              g.setColour (rgb (16, 16, 17));
              g.fillRect (0, h - 4, w, 4);
          }) },
        { "cell_selected.png", drawn ([] (Graphics& g, int w, int h) {
              const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
              g.fillAll (Palette::cellFace);   // outside the rim the row reads as a plain cell
              g.setColour (Palette::paleYellow);
              // The pale yellow rim lies between insets 4 and 10, 6 pixels wide.
              g.fillRoundedRectangle (all.reduced (4.0f), 18.0f);
              const auto face = rounded (all.reduced (10.0f), 12.0f);
              g.setColour (Palette::cellSelectedFace);
              g.fillPath (face);
              // Glow: the rim's light spills into the bands and is gone at the centre. Drawn as
              // rings that follow the rim, so it reaches into the corners as evenly as along
              // the sides (side bands stopping short of the corners leave bright bars at the
              // ends of a stretched row).
              const auto glow = Palette::cellSelectedFace.overlaidWith (
                  Palette::amber.withAlpha (0.45f).overlaidWith (Palette::cellSelectedFace.withAlpha (0.3f)));
              // 22 rings, each 1 pixel further in, move from the glow colour towards the face as t
              // goes from 0 to 21/22.
              constexpr int glowDepth = 22;
              for (int i = 0; i < glowDepth; ++i)
              {
                  const float t = static_cast<float> (i) / static_cast<float> (glowDepth);
                  g.setColour (glow.interpolatedWith (Palette::cellSelectedFace, t));
                  const auto ring = all.reduced (10.0f + static_cast<float> (i));
                  // The rounding shrinks to nothing before the bands end, so the centre stays flat.
                  const float radius = 12.0f - static_cast<float> (i) * 0.6f;
                  if (radius > 0.5f)
                      g.fillPath (rounded (ring, radius));
                  else
                      g.fillRect (ring);
              }
              g.setColour (Palette::cellSelectedFace);
              // The centre beyond inset 32 is the flat face colour.
              g.fillRect (all.reduced (10.0f + glowDepth));
          }) },

        { "popup_header.png", drawn ([] (Graphics& g, int w, int h) { paintPopupEnd (g, w, h, true); }) },
        { "popup_footer.png", drawn ([] (Graphics& g, int w, int h) { paintPopupEnd (g, w, h, false); }) },
        { "popup_frame.png", drawn ([] (Graphics& g, int w, int h) { paintPopupMiddle (g, w, h, Palette::panel); }) },
        { "popup_row_selected.png", drawn ([] (Graphics& g, int w, int h) { paintPopupMiddle (g, w, h, rgb (170, 172, 176)); }) },
        { "popup_row_unselected.png", drawn ([] (Graphics& g, int w, int h) { paintPopupMiddle (g, w, h, Palette::panel); }) },
        { "dropdown_title_frame.png", drawn ([] (Graphics& g, int w, int h) { paintDropDownHalf (g, w, h, true); }) },
        { "dropdown_value_frame.png", drawn ([] (Graphics& g, int w, int h) { paintDropDownHalf (g, w, h, false); }) },

        { "side_strip.png", [] (int w, int h) { return paintSideStrip (w, h); } },
        { "background_tile.png", [] (int w, int h) { return paintBackgroundTile (w, h); } },
        { "status_name_background.png", drawn ([] (Graphics& g, int w, int h) { paintRecess (g, w, h, 32.0f, 24.0f, rgb (14, 13, 12), rgb (58, 59, 63)); }) },
        { "status_voices_background.png", drawn ([] (Graphics& g, int w, int h) { paintRecess (g, w, h, 40.0f, 28.0f, rgb (20, 21, 23), rgb (52, 53, 57)); }) },
        { "logo_sorvanta12.png", drawn ([] (Graphics& g, int w, int h) { paintWordMark (g, w, h, "SORVANTA", "12"); }) },
        { "logo_sorvanta12d.png", drawn ([] (Graphics& g, int w, int h) { paintWordMark (g, w, h, "SORVANTA", "12D"); }) },
        { "logo_sorvanta6.png", drawn ([] (Graphics& g, int w, int h) { paintWordMark (g, w, h, "SORVANTA", "6"); }) },
        { "holder_frame.png", drawn ([] (Graphics& g, int w, int h) {
              // A turned-metal bezel lit from above; the centre stays clear for the section.
              const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
              // Even-odd filling of the outer rounded shape and the one inset 12 leaves only a
              // 12-pixel ring, with the centre clear.
              juce::Path ring = rounded (all.reduced (1.0f), 12.0f);
              ring.addRoundedRectangle (all.reduced (12.0f), 3.0f);
              ring.setUsingNonZeroWinding (false);
              g.setColour (rgb (70, 72, 77));
              g.fillPath (ring);
              // The ring's top rows 1 to 16 fade from light metal down to its grey, and its bottom
              // rows h - 16 to h - 1 fade into dark metal.
              shadeRows (g, ring, 1.0f, 16.0f, Palette::metalLight, rgb (70, 72, 77), w);
              shadeRows (g, ring, h - 16.0f, h - 1.0f, rgb (70, 72, 77), Palette::metalDark, w);
              g.setColour (Palette::outline);
              g.strokePath (rounded (all.reduced (1.0f), 12.0f), juce::PathStrokeType (2.0f));
              g.setColour (Palette::amber.withAlpha (0.7f));
              g.strokePath (rounded (all.reduced (13.0f), 2.0f), juce::PathStrokeType (1.5f));
          }) },
        { "icon_settings.png", drawn ([] (Graphics& g, int w, int h) { paintGear (g, w, h); }) },

        { "arp_background.png", drawn ([] (Graphics& g, int w, int h) {
              const float fw = static_cast<float> (w), fh = static_cast<float> (h);
              g.setColour (rgb (46, 47, 51));
              // The rounded rectangle starts 20 pixels above the picture, so its top corners are
              // cut off and only the bottom corners show.
              g.fillRoundedRectangle (RectF (0.0f, -20.0f, fw, fh + 20.0f), 14.0f);
              const auto well = RectF (10.0f, 0.0f, fw - 20.0f, fh - 10.0f);
              g.setGradientFill (juce::ColourGradient (rgb (14, 14, 16), 0.0f, 0.0f, rgb (30, 31, 35), 0.0f, fh - 16.0f, false));
              // The well darkens towards the top, its gradient ending at fh - 16.
              g.fillRect (well.withBottom (fh - 16.0f));
              g.setColour (rgb (30, 31, 35));
              g.fillRoundedRectangle (RectF (10.0f, fh - 30.0f, fw - 20.0f, 20.0f), 4.0f);
              g.setColour (rgb (0, 0, 0, 0.6f));
              // A dark 2-pixel line along the left wall and a lit one along the right, both
              // stopping 14 above the bottom.
              g.fillRect (RectF (10.0f, 0.0f, 2.0f, fh - 14.0f));
              g.setColour (rgb (90, 92, 98, 0.6f));
              g.fillRect (RectF (fw - 12.0f, 0.0f, 2.0f, fh - 14.0f));
          }) },
        { "arp_background_small.png", drawn ([] (Graphics& g, int w, int h) {
              g.fillAll (rgb (54, 55, 59));
              g.setColour (rgb (22, 23, 25));
              g.fillRect (4, 4, w - 8, h - 8);
          }) },
        { "arp_tie_link.png", drawn ([] (Graphics& g, int w, int h) {
              const RectF all (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h));
              g.setColour (Palette::outline);
              // The dark outline is inset 6 at top and bottom, the bar inset 9.
              g.fillRoundedRectangle (all.reduced (1.0f, 6.0f), 10.0f);
              const auto bar = all.reduced (4.0f, 9.0f);
              g.setGradientFill (juce::ColourGradient (Palette::amberTop, 0.0f, bar.getY(), Palette::amber, 0.0f, 32.0f, false));
              // The top cap's gradient ends at row 32 and the bottom cap's begins at h - 32; the
              // rounded fills run 2 rows past those so they overlap the flat middle, which is what
              // stretches.
              g.fillRoundedRectangle (bar.withBottom (34.0f), 7.0f);
              g.setGradientFill (juce::ColourGradient (Palette::amber, 0.0f, h - 32.0f, Palette::amber.darker (0.5f), 0.0f, bar.getBottom(), false));
              g.fillRoundedRectangle (bar.withTop (h - 34.0f), 7.0f);
              g.setColour (Palette::amber);
              g.fillRect (bar.withTop (32.0f).withBottom (h - 32.0f));
          }) },
        { "arp_tie_selected.png", tieButton (Palette::amber, false) },
        { "arp_tie_selected_pressed.png", tieButton (Palette::amber.darker (0.25f), true) },
        { "arp_tie_unselected.png", tieButton (Palette::lightGrey, false) },
        { "arp_tie_unselected_pressed.png", tieButton (Palette::midGrey, true) },

        { "step_bar_orange_top.png", stepBar (Palette::orange, 0) },
        { "step_bar_orange_middle.png", stepBar (Palette::orange, 1) },
        { "step_bar_orange_bottom.png", stepBar (Palette::orange, 2) },
        { "step_bar_yellow_top.png", stepBar (rgb (250, 214, 70), 0) },
        { "step_bar_yellow_middle.png", stepBar (rgb (250, 214, 70), 1) },
        { "step_bar_yellow_bottom.png", stepBar (rgb (250, 214, 70), 2) },
        { "step_flat_grey.png", drawn ([] (Graphics& g, int, int) { g.fillAll (rgb (128, 128, 128)); }) },
        { "step_flat_white.png", drawn ([] (Graphics& g, int, int) { g.fillAll (Palette::white); }) },

        { "icon_instrument.png", drawn ([] (Graphics& g, int w, int h) { paintInstrumentIcon (g, w, h); }) },
        { "icon_bank_new.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::newBank (g, w, h); }) },
        { "icon_bank_duplicate.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::duplicateBank (g, w, h); }) },
        { "icon_bank_delete.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::deleteBank (g, w, h); }) },
        { "icon_bank_copy_right.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::copyBank (g, w, h, true); }) },
        { "icon_bank_copy_left.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::copyBank (g, w, h, false); }) },
        { "icon_preset_save.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::savePreset (g, w, h); }) },
        { "icon_preset_load.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::loadPreset (g, w, h); }) },
        { "icon_preset_reset.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::resetPreset (g, w, h); }) },
        { "icon_preset_copy_right.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::copyPreset (g, w, h, true); }) },
        { "icon_preset_copy_left.png", drawn ([] (Graphics& g, int w, int h) { PresetIcons::copyPreset (g, w, h, false); }) },
        { "favourite_on.png", drawn ([] (Graphics& g, int w, int h) { paintSmiley (g, w, h, Palette::white); }) },
        { "favourite_off.png", drawn ([] (Graphics& g, int w, int h) { paintSmiley (g, w, h, rgb (96, 97, 101)); }) },
        { "list_separator.png", drawn ([] (Graphics& g, int w, int h) {
              // A groove: dark on the left, lit on the right, fading out at both ends.
              const float fh = static_cast<float> (h), half = static_cast<float> (w) * 0.5f;
              // Alpha ramps from clear to full by 20 percent of the height, holds to 80 percent,
              // then falls back to clear, so the groove fades at both ends.
              juce::ColourGradient dark (rgb (10, 10, 11, 0.0f), 0.0f, 0.0f, rgb (10, 10, 11, 0.0f), 0.0f, fh, false);
              dark.addColour (0.2, rgb (10, 10, 11));
              dark.addColour (0.8, rgb (10, 10, 11));
              g.setGradientFill (dark);
              g.fillRect (RectF (0.0f, 0.0f, half, fh));
              juce::ColourGradient lit (rgb (92, 94, 100, 0.0f), 0.0f, 0.0f, rgb (92, 94, 100, 0.0f), 0.0f, fh, false);
              lit.addColour (0.2, rgb (92, 94, 100));
              lit.addColour (0.8, rgb (92, 94, 100));
              g.setGradientFill (lit);
              g.fillRect (RectF (half, 0.0f, half, fh));
          }) },

        { "envelope_curve_handle.png", drawn ([] (Graphics& g, int w, int h) { paintHandleDisc (g, w, h); }) },
        { "envelope_point_handle.png", drawn ([] (Graphics& g, int w, int h) { paintHandleSquare (g, w, h); }) },
        { "envelope_background.png", drawn ([] (Graphics& g, int w, int h) { paintEnvelopeBackground (g, w, h); }) },

        { "section_tile.png", [] (int w, int h) { return paintSectionTile (w, h); } },
        { "section_frame.png", drawn ([] (Graphics& g, int w, int h) { paintSectionFrame (g, w, h); }) },
        { "option_lit.png", drawn ([] (Graphics& g, int w, int h) { paintOptionLamp (g, w, h, true); }) },
        { "option_dark.png", drawn ([] (Graphics& g, int w, int h) { paintOptionLamp (g, w, h, false); }) },
        { "selector_screen.png", drawn ([] (Graphics& g, int w, int h) { paintScreen (g, w, h); }) },
        { "icon_sawtooth.png", drawn ([] (Graphics& g, int w, int h) { paintWaveIcon (g, w, h, true); }) },
        { "icon_square.png", drawn ([] (Graphics& g, int w, int h) { paintWaveIcon (g, w, h, false); }) },
        { "lfo_display_background.png", [] (int w, int h) { return paintLfoDisplayBackground (w, h); } },
    });
    return table;
}
} // namespace

namespace ArtworkPainter
{
juce::Image paint (const PictureSpec& spec)
{
    const auto found = painters().find (spec.file);
    // An unknown file gives a null Image, so the caller must check for one.
    if (found == painters().end())
        return {};
    auto image = found->second (spec.width, spec.height);
    // The assertion checks, in debug builds only, that the painter drew at exactly the requested
    // size.
    jassert (image.getWidth() == spec.width && image.getHeight() == spec.height);
    return image;
}

// Missing files are appended without clearing the array first, so an array that is not empty on
// entry makes the result false.
bool coversCatalogue (juce::StringArray& missing)
{
    for (const auto& spec : PictureCatalogue::pictures)
        if (painters().count (spec.file) == 0)
            missing.add (spec.file);
    return missing.isEmpty();
}
} // namespace ArtworkPainter
