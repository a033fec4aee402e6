/*
 * Paints the effect rack panels: a background per layout page, plus the separate pieces drawn over
 * it, such as fader caps, knobs, switches, seven-segment digits, lamps and feed-mode diagrams.
 * Layout rectangles from EffectPanelLayout are in layout pixels and are multiplied by pictureScale
 * to get picture pixels, while fixed offsets such as screw sizes and corner radii stay in picture
 * pixels. paintBackground first asks captionsReachTheName whether the type's name must move to the
 * top edge. It then paints the rack, then each control by its kind, then a page number. The
 * light-panel pair, paintLightBackground and paintKnobCaptions, is called separately; the second
 * draws only the captions of plain rotary knobs.
 */
#include "EffectPanelPainter.h"

#include <Effects/EffectModels.h>
#include <UI/BundledFonts.h>

namespace
{
using juce::Colour;
using juce::Graphics;
using RectF = juce::Rectangle<float>;

// Builds an opaque colour; each component is narrowed to uint8, so callers pass values from 0 to
// 255.
Colour panelRgb (int r, int g, int b)
{
    return Colour (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g), static_cast<juce::uint8> (b));
}

// Palette shared by the dark-panel painters; segmentLit and segmentDim colour the seven-segment
// digits and the point.
const Colour rackFace = panelRgb (36, 37, 40);
const Colour rackEar = panelRgb (52, 53, 57);
const Colour screw = panelRgb (96, 98, 104);
const Colour well = panelRgb (14, 14, 16);
const Colour engraving = panelRgb (214, 216, 220);
const Colour accent = panelRgb (254, 187, 66);
const Colour segmentLit = panelRgb (255, 40, 30);
const Colour segmentDim = panelRgb (60, 14, 12);
const Colour lcdFace = panelRgb (176, 196, 150);
const Colour lightFace = panelRgb (226, 222, 210);
const Colour darkEngraving = panelRgb (34, 34, 38);

// Converts layout pixels to picture pixels. For example, the 40-pixel ear becomes 40 * scale
// pixels wide in the image.
constexpr float scale = (float) EffectPanelLayout::pictureScale;
constexpr float earWidth = 40.0f; // layout pixels at each end of the rack unit
// Ear width used only on light-faced units.
constexpr float narrowEarWidth = 20.0f;
// In layout pixels; keeps captions over small switches wide enough to read.
constexpr float minimumSwitchCaptionWidth = 80.0f;

juce::Font bold (float height)
{
    return juce::Font (BundledFonts::getSansSerifBold()).withHeight (height);
}

// Turns a control's layout rectangle into picture pixels.
RectF scaled (juce::Rectangle<int> r)
{
    return r.toFloat() * scale;
}

// Draws one line only, squeezed horizontally to no less than 80% before JUCE shortens it; an empty
// text draws nothing.
void caption (Graphics& g, const juce::String& text, RectF area, float height)
{
    g.setColour (engraving);
    g.setFont (bold (height));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}

// Returns an empty string for an index outside the model's parameters, such as a negative index on
// a control with no parameter.
juce::String captionOf (int type, int index)
{
    const auto& model = EffectModels::getModel (type);
    if (index < 0 || index >= model.parameterCount)
        return {};
    return model.parameters[index].name;
}

// True only when the type has knob-label settings and those ask for black text.
bool hasLightFace (int type)
{
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    return labels != nullptr && labels->blackText;
}

// The whole image is first filled in the ear colour. The face is then inset by the ear width on
// the left and right only, so the ears remain as full-height end strips.
void paintRack (Graphics& g, int w, int h, int type, bool nameAtTop)
{
    const RectF all (0.0f, 0.0f, (float) w, (float) h);
    // The light-faced compact units have narrow ears, so their outer knobs clear them.
    const float ear = hasLightFace (type) ? narrowEarWidth : earWidth;
    g.setColour (rackEar);
    g.fillRect (all);
    // Units whose value texts are black have a light face to carry them.
    g.setColour (hasLightFace (type) ? lightFace : rackFace);
    g.fillRect (all.reduced (ear * scale, 0.0f));

    // Two screws on each ear.
    g.setColour (screw);
    // Screws sit mid-ear at 18% and 82% of the height, as 20-pixel discs that do not scale.
    for (const float x : { ear * scale * 0.5f, (float) w - ear * scale * 0.5f })
        for (const float y : { 0.18f * (float) h, 0.82f * (float) h })
            g.fillEllipse (x - 10.0f, y - 10.0f, 20.0f, 20.0f);

    // The type's name along the bottom edge.
    g.setColour (hasLightFace (type) ? darkEngraving : accent);
    // The name starts 20 pixels inside the ear and is at most half the image wide; with ellipses
    // off, longer text is clipped. nameAtTop moves it from 14 layout pixels above the bottom to 2
    // below the top.
    g.setFont (bold (EffectPanelLayout::captionFontHeight * scale));
    g.drawText (juce::String (EffectModels::getModel (type).displayName).toUpperCase(),
                RectF (ear * scale + 20.0f, nameAtTop ? 2.0f * scale : (float) h - 14.0f * scale, (float) w * 0.5f, 12.0f * scale).toNearestInt(),
                juce::Justification::centredLeft, false);
}

// The fader's travel starts below its value label, which takes the first faderLabelHeight +
// faderLabelGap layout pixels of the control.
void paintFaderTrack (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    using namespace EffectPanelLayout;
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    const float travelTop = bounds.getY() + (float) (faderLabelHeight + faderLabelGap) * scale;
    const float slotWidth = 8.0f * scale;

    // Caption above the value label.
    caption (g, captionOf (type, c.parameterIndex),
             RectF (bounds.getX() - 6.0f * scale, bounds.getY() - 22.0f * scale, bounds.getWidth() + 12.0f * scale, 16.0f * scale),
             12.0f * scale);

    // Scale marks either side, then the slot the cap runs in.
    g.setColour (engraving.withAlpha (0.5f));
    // Ticks are spread evenly from 10 layout pixels below travelTop to 10 above the bottom.
    // Indices 0, 5 and 10 (both ends and the middle) get the long 16-pixel half-width.
    const int marks = 11;
    for (int i = 0; i < marks; ++i)
    {
        // For example, with a 220-pixel gap from travelTop to bottom and scale 1, the span is 200,
        // so the marks fall every 20 pixels starting at travelTop + 10.
        const float y = travelTop + 10.0f * scale + (bounds.getBottom() - travelTop - 20.0f * scale) * (float) i / (float) (marks - 1);
        const float half = (i % 5 == 0 ? 16.0f : 10.0f) * scale;
        g.fillRect (RectF (bounds.getCentreX() - half, y - 1.0f, 2.0f * half, 2.0f));
    }
    g.setColour (well);
    // A corner radius of half the slot width gives the slot fully round ends.
    g.fillRoundedRectangle (RectF (bounds.getCentreX() - slotWidth * 0.5f, travelTop, slotWidth, bounds.getBottom() - travelTop), slotWidth * 0.5f);
}

// The dark well reaches 6 layout pixels past the knob, or only 1 on light faces. Eleven ticks then
// span 270 degrees between knobScaleInner and knobScaleOuter beyond the knob's radius.
void paintKnobWell (Graphics& g, const EffectPanelLayout::Control& c, bool onLightFace)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    g.setColour (well);
    // The compact units' labels sit just below their knobs: a thin rim keeps clear of them.
    g.fillEllipse (bounds.expanded ((onLightFace ? 1.0f : 6.0f) * scale));
    g.setColour ((onLightFace ? darkEngraving : engraving).withAlpha (0.5f));
    const auto centre = bounds.getCentre();
    const float inner = bounds.getWidth() * 0.5f + (float) EffectPanelLayout::knobScaleInner * scale;
    const float outer = bounds.getWidth() * 0.5f + (float) EffectPanelLayout::knobScaleOuter * scale;
    for (int i = 0; i <= 10; ++i)
    {
        // Angle 0 points straight up, because the direction is (sin, -cos) with y growing
        // downward. At i = 0 the angle is -135 degrees, giving direction (-0.707, 0.707) toward
        // the lower left. At i = 10 it is +135 degrees, so the 90 degrees at the bottom stay free
        // of ticks.
        const float angle = -juce::MathConstants<float>::pi * 0.75f + juce::MathConstants<float>::pi * 1.5f * (float) i / 10.0f;
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        // The thickness works out to one scale unit.
        g.drawLine (juce::Line<float> (centre + direction * inner, centre + direction * outer), 2.0f * scale * 0.5f);
    }
}

// A knob's caption on the side away from its value label; nothing for knobs without a
// parameter or on panels without value labels.
void paintKnobCaptionAwayFromLabel (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    // Placement 0 puts the caption below the knob centre, and any other placement puts it above.
    // Either way it sits reach away from the centre, past the ticks.
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    const auto text = captionOf (type, c.parameterIndex);
    if (labels == nullptr || text.isEmpty())
        return;

    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    const float reach = bounds.getHeight() * 0.5f + 15.0f * scale; // past the scale marks
    // At least 90 layout pixels wide, or the knob width plus 40, whichever is larger.
    const float height = 13.0f * scale, width = juce::jmax (bounds.getWidth() + 40.0f * scale, 90.0f * scale);
    const float top = labels->placement == 0 ? bounds.getCentreY() + reach : bounds.getCentreY() - reach - height;
    g.setColour (labels->blackText ? darkEngraving : engraving);
    g.setFont (bold (EffectPanelLayout::captionFontHeight * scale));
    g.drawFittedText (text, RectF (bounds.getCentreX() - width * 0.5f, top, width, height).toNearestInt(),
                      juce::Justification::centred, 1, 0.8f);
}

void paintWindow (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    // The caption sits 15 layout pixels above the window in a 13-pixel band; the window itself is
    // a dark rounded rectangle.
    caption (g, captionOf (type, c.parameterIndex),
             RectF (bounds.getX(), bounds.getY() - 15.0f * scale, bounds.getWidth(), 13.0f * scale), EffectPanelLayout::captionFontHeight * scale);
    g.setColour (well);
    g.fillRoundedRectangle (bounds, 4.0f * scale);
}

void paintSwitchFrame (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    // Small switches get a caption wider than themselves, centred over them.
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    // The caption is at least minimumSwitchCaptionWidth wide and is centred on the switch, so it
    // may overhang the switch on both sides.
    const float captionWidth = juce::jmax (bounds.getWidth(), minimumSwitchCaptionWidth * scale);
    caption (g, captionOf (type, c.parameterIndex),
             RectF (bounds.getCentreX() - captionWidth * 0.5f, bounds.getY() - 16.0f * scale, captionWidth, 13.0f * scale), EffectPanelLayout::captionFontHeight * scale);
    g.setColour (well);
    // The dark frame extends 3 layout pixels beyond the switch.
    g.fillRoundedRectangle (bounds.expanded (3.0f * scale), 5.0f * scale);
}
/** Where a knob's caption goes, in layout pixels: beside the scale, whose ticks reach 14
    pixels beyond the knob at the top and stay clear of the 90 degrees at the bottom. */
RectF knobCaptionArea (const EffectPanelLayout::Control& c)
{
    const bool above = c.kind == EffectPanelLayout::Kind::rotaryCaptionAbove;
    // Works in layout pixels; callers multiply the result by scale. For a knob at y 100 with
    // height 50, the band starts at 100 - 15 - 13 = 72 when above, or 157 when below.
    const float width = (float) c.width + 30.0f, height = 13.0f;
    const float centreX = (float) c.x + (float) c.width * 0.5f;
    const float y = above ? (float) c.y - 15.0f - height : (float) c.y + (float) c.height + 7.0f;
    return { centreX - width * 0.5f, y, width, height };
}

void paintKnobCaption (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    // The area is computed unscaled and scaled here, so captionsReachTheName can reuse
    // knobCaptionArea in layout pixels.
    caption (g, captionOf (type, c.parameterIndex), knobCaptionArea (c) * scale, EffectPanelLayout::captionFontHeight * scale);
}

/** The value label under a knob of a panel whose labels sit below its knobs, in layout
    pixels; empty for other knobs. */
RectF valueLabelBelow (const EffectPanelLayout::Control& c, int type)
{
    // Only plain rotary knobs on panels with placement 1 have a value label below. Any other knob
    // returns an empty rectangle, which intersects nothing.
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    if (c.kind != EffectPanelLayout::Kind::rotary || labels == nullptr || labels->placement != 1)
        return {};
    // Uses the panel's rotaryWidth when positive, otherwise the knob's own width, centred under
    // the knob.
    const float width = (float) (labels->rotaryWidth > 0 ? labels->rotaryWidth : c.width);
    return { (float) c.x + (float) c.width * 0.5f - width * 0.5f, (float) (c.y + c.height + labels->gap), width, (float) labels->size };
}

/** The type's name goes along the bottom edge unless a knob's caption is printed there or
    a value label under a knob reaches the name itself. */
bool captionsReachTheName (const EffectPanelLayout::Page& page, int height)
{
    // Works in layout pixels, so the picture height is divided by scale. For example, a 300-pixel
    // picture at scale 2 gives a band starting at 150 - 14 = 136.
    const RectF nameBand (earWidth, (float) height / scale - 14.0f, 200.0f, 12.0f);
    const auto name = juce::String (EffectModels::getModel (page.type).displayName).toUpperCase();
    // Narrowed to the width of the actual upper-case name at the unscaled caption font height,
    // starting 10 pixels into the band.
    const auto nameArea = nameBand.withTrimmedLeft (10.0f).withWidth (bold (EffectPanelLayout::captionFontHeight).getStringWidthFloat (name));
    for (int i = 0; i < page.controlCount; ++i)
    {
        const auto& c = page.controls[i];
        // Captions below knobs are tested against the whole band, while value labels are tested
        // only against the name's own extent.
        if (c.kind == EffectPanelLayout::Kind::rotaryCaptionBelow && knobCaptionArea (c).intersects (nameBand))
            return true;
        if (valueLabelBelow (c, page.type).intersects (nameArea))
            return true;
    }
    return false;
}

void paintDisplay (Graphics& g, const EffectPanelLayout::Control& c)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    g.setColour (well);
    g.fillRoundedRectangle (bounds.expanded (3.0f * scale), 5.0f * scale);
    g.setColour (lcdFace);
    g.fillRoundedRectangle (bounds, 3.0f * scale);
}
} // namespace

namespace EffectPanelPainter
{
void paintBackground (Graphics& g, int width, int height, const EffectPanelLayout::Page& page)
{
    // The rack and name go down first, and every control is painted over them.
    paintRack (g, width, height, page.type, captionsReachTheName (page, height));

    for (int i = 0; i < page.controlCount; ++i)
    {
        const auto& control = page.controls[i];
        switch (control.kind)
        {
            case EffectPanelLayout::Kind::fader:   paintFaderTrack (g, control, page.type); break;
            case EffectPanelLayout::Kind::rotary:
                // Plain rotary knobs follow the type's face for their rim and tick colour. The
                // captioned knob kinds below always use the dark style.
                paintKnobWell (g, control, hasLightFace (page.type));
                paintKnobCaptionAwayFromLabel (g, control, page.type);
                break;
            case EffectPanelLayout::Kind::readout: paintWindow (g, control, page.type); break;
            case EffectPanelLayout::Kind::toggle:  paintSwitchFrame (g, control, page.type); break;
            case EffectPanelLayout::Kind::display: paintDisplay (g, control); break;
            case EffectPanelLayout::Kind::rotaryCaptionAbove:
            case EffectPanelLayout::Kind::rotaryCaptionBelow:
                paintKnobWell (g, control, false);
                paintKnobCaption (g, control, page.type);
                break;
        }
    }

    // The page's number beside the name, for the panels with two.
    if (page.page > 0 || EffectPanelLayout::findPage (page.type, 1) != nullptr)
    {
        g.setColour (engraving.withAlpha (0.6f));
        g.setFont (bold (EffectPanelLayout::captionFontHeight * scale));
        // page.page counts from zero, so the first page reads PAGE 1. The text is right-justified
        // in the right half and ends 20 pixels inside the wide ear.
        g.drawText ("PAGE " + juce::String (page.page + 1),
                    RectF ((float) width * 0.5f, (float) height - 14.0f * scale, (float) width * 0.5f - earWidth * scale - 20.0f, 12.0f * scale).toNearestInt(),
                    juce::Justification::centredRight, false);
    }
}

// All insets are fixed picture pixels: an outline at 2, the body at 8, and a darker grip band 30%
// of the height tall. A 6-pixel red or white index line is drawn across the middle.
void paintFaderCap (Graphics& g, int width, int height, bool red)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillRoundedRectangle (all.reduced (2.0f), 10.0f);
    g.setColour (panelRgb (150, 152, 158));
    g.fillRoundedRectangle (all.reduced (8.0f), 7.0f);
    g.setColour (panelRgb (112, 114, 120));
    g.fillRect (all.reduced (8.0f).withSizeKeepingCentre ((float) width - 16.0f, (float) height * 0.3f));
    g.setColour (red ? panelRgb (255, 0, 0) : juce::Colours::white);
    g.fillRect (RectF (8.0f, (float) height * 0.5f - 3.0f, (float) width - 16.0f, 6.0f));
}

// Three concentric discs at insets of 2, 12 and 30 pixels. A white bar starts 14 pixels from the
// top, is 32% of the height long, and is centred horizontally.
void paintKnobPointer (Graphics& g, int width, int height)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillEllipse (all.reduced (2.0f));
    g.setColour (panelRgb (130, 132, 138));
    g.fillEllipse (all.reduced (12.0f));
    g.setColour (panelRgb (92, 94, 100));
    g.fillEllipse (all.reduced (30.0f));
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (RectF ((float) width * 0.5f - 5.0f, 14.0f, 10.0f, (float) height * 0.32f), 5.0f);
}

// The face is a centred square of the smaller side. body and pointer are chosen independently, so
// one call can draw a body-only or pointer-only layer. For example, with size 100 the pointer is 8
// pixels wide and runs from y 12 to y 46.
void paintEffectKnob (Graphics& g, int width, int height, juce::Colour cap, bool body, bool pointer)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    const float size = juce::jmin (all.getWidth(), all.getHeight());
    const auto face = all.withSizeKeepingCentre (size, size);
    if (body)
    {
        g.setColour (panelRgb (18, 18, 20));
        g.fillEllipse (face.reduced (size * 0.02f));
        g.setColour (cap);
        g.fillEllipse (face.reduced (size * 0.1f));
        g.setColour (cap.darker (0.35f));
        g.fillEllipse (face.reduced (size * 0.3f));
    }
    if (pointer)
    {
        const float w = juce::jmax (2.0f, size * 0.08f);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (RectF (face.getCentreX() - w * 0.5f, face.getY() + size * 0.12f, w, size * 0.34f), w * 0.5f);
    }
}

// An on switch gets the red lit face with white text, and an off switch gets grey with engraving
// text. The text height is 42% of the image height.
void paintSwitch (Graphics& g, int width, int height, const juce::String& text, bool on)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillRoundedRectangle (all.reduced (2.0f), 12.0f);
    g.setColour (on ? segmentLit : panelRgb (70, 72, 76));
    g.fillRoundedRectangle (all.reduced (8.0f), 8.0f);
    g.setColour (on ? juce::Colours::white : engraving);
    g.setFont (bold ((float) height * 0.42f));
    g.drawText (text.toUpperCase(), all.toNearestInt(), juce::Justification::centred, false);
}

void paintDigit (Graphics& g, int width, int height, int digit)
{
    // Segments a-g as bits 0-6: top, top right, bottom right, bottom, bottom left, top left,
    // middle.
    static constexpr int patterns[] { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f, 0x40, 0x00 };
    // The digit is clamped to 0..11. Index 10 lights only the middle segment, and index 11 lights
    // none, giving a blank.
    const int lit = patterns[juce::jlimit (0, 11, digit)];

    // The thickness is a fixed 2 pixels. With h = 40, segment b runs from y 2 to 19, g from 19 to
    // 21, c from 21 to 38 and d from 38 to 40, so the segments abut without overlapping.
    const float w = (float) width, h = (float) height, t = 2.0f; // segment thickness
    const RectF segments[] {
        { t, 0.0f, w - 2.0f * t, t },                   // a
        { w - t, t, t, h * 0.5f - 1.5f * t },           // b
        { w - t, h * 0.5f + 0.5f * t, t, h * 0.5f - 1.5f * t }, // c
        { t, h - t, w - 2.0f * t, t },                  // d
        { 0.0f, h * 0.5f + 0.5f * t, t, h * 0.5f - 1.5f * t },  // e
        { 0.0f, t, t, h * 0.5f - 1.5f * t },            // f
        { t, h * 0.5f - 0.5f * t, w - 2.0f * t, t },    // g
    };

    for (int s = 0; s < 7; ++s)
    {
        // All seven segments are drawn every time; unlit ones use the dim colour so the off
        // segments stay visible.
        g.setColour ((lit >> s) & 1 ? segmentLit : segmentDim);
        g.fillRect (segments[s]);
    }
}

void paintPoint (Graphics& g, int width, int height)
{
    g.setColour (segmentLit);
    // A filled disc in the lit segment colour, filling the whole image.
    g.fillEllipse (0.0f, 0.0f, (float) width, (float) height);
}

void paintStillKnobBody (Graphics& g, int width, int height)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    // Insets are proportional to the smaller side: 4% for the outline, 12% for the body and 22%
    // for the centre.
    const float inset = (float) juce::jmin (width, height) * 0.04f;
    g.setColour (panelRgb (20, 20, 22));
    g.fillEllipse (all.reduced (inset));
    g.setColour (panelRgb (130, 132, 138));
    g.fillEllipse (all.reduced (inset * 3.0f));
    g.setColour (panelRgb (92, 94, 100));
    g.fillEllipse (all.reduced ((float) juce::jmin (width, height) * 0.22f));
}

void paintPointerLine (Graphics& g, int width, int height)
{
    // At least 4 pixels thick, or 8% of the width. The bar runs from 10% to 40% of the height.
    const float w = (float) width, h = (float) height, thickness = juce::jmax (4.0f, w * 0.08f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (RectF (w * 0.5f - thickness * 0.5f, h * 0.1f, thickness, h * 0.3f), thickness * 0.5f);
}

void paintFeedModeDiagram (Graphics& g, int width, int height, int mode)
{
    RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (lcdFace);
    g.fillRoundedRectangle (all, 12.0f);

    static const char* const titles[] { "STEREO FEED", "CROSS FEED", "MONO FEED", "PING-PONG" };
    const auto ink = panelRgb (30, 36, 28);
    g.setColour (ink);
    g.setFont (bold ((float) height * 0.12f));
    // The mode is clamped to 0..3, so an out-of-range mode draws as stereo or ping-pong. The title
    // takes the bottom 20% of the image.
    g.drawText (titles[juce::jlimit (0, 3, mode)], all.removeFromBottom ((float) height * 0.2f).toNearestInt(), juce::Justification::centred, false);

    // Two delay lines, left above right, each with its feedback path back to its input.
    const float left = (float) width * 0.28f, right = (float) width * 0.72f, top = (float) height * 0.22f, bottom = (float) height * 0.58f;
    const float box = (float) height * 0.16f;
    for (const float y : { top, bottom })
        g.drawRoundedRectangle (RectF (left, y - box * 0.5f, right - left, box), 6.0f, 3.0f);
    g.setFont (bold (box * 0.7f));
    g.drawText ("L", RectF (left, top - box * 0.5f, right - left, box).toNearestInt(), juce::Justification::centred, false);
    g.drawText ("R", RectF (left, bottom - box * 0.5f, right - left, box).toNearestInt(), juce::Justification::centred, false);

    const float outX = right + (float) width * 0.08f, inX = left - (float) width * 0.08f;
    // Each path leaves the source box's right edge and goes out to outX. It then steps one box
    // height from the source row, crosses to inX near the destination row, and enters the
    // destination box's left edge.
    auto feed = [&] (float fromY, float toY) {
        juce::Path p;
        p.startNewSubPath (right, fromY);
        p.lineTo (outX, fromY);
        p.lineTo (outX, fromY + (toY > fromY ? box : -box));
        p.lineTo (inX, toY + (toY > fromY ? -box : box));
        p.lineTo (inX, toY);
        p.lineTo (left, toY);
        g.strokePath (p, juce::PathStrokeType (3.0f));
    };

    switch (juce::jlimit (0, 3, mode))
    {
        case 0:  feed (top, top); feed (bottom, bottom); break;  // each side to itself
        case 1:  feed (top, bottom); feed (bottom, top); break;  // each side to the other
        // Only the top row is used as the source, for both paths.
        case 2:  feed (top, top); feed (top, bottom); break;     // one sum to both
        default: feed (top, bottom); break;                      // left into right, right out
    }
}
} // namespace EffectPanelPainter

// ---- panels with switch buttons, the compressor, the noise gate and the decimator delay
namespace
{
// Palette for the light switch panels: a pale face, darker ears and dark ink.
const Colour switchPanelFace = panelRgb (206, 204, 198);
const Colour lightEar = panelRgb (168, 166, 160);
const Colour darkInk = panelRgb (40, 40, 42);

// The same fitting rules as caption, but the caller picks the ink.
void lightCaption (Graphics& g, const juce::String& text, RectF area, float height, Colour ink)
{
    g.setColour (ink);
    g.setFont (bold (height));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}
} // namespace

namespace EffectPanelPainter
{
// Follows paintRack's layout but always uses the wide ears and always puts the name at the bottom.
// Rotary knobs get a pale rim and dark ticks without captions, which paintKnobCaptions adds. Every
// other kind is drawn as a captioned switch frame.
void paintLightBackground (Graphics& g, int w, int h, const EffectPanelLayout::Page& page)
{
    const RectF all (0.0f, 0.0f, (float) w, (float) h);
    g.setColour (lightEar);
    g.fillRect (all);
    g.setColour (switchPanelFace);
    g.fillRect (all.reduced (earWidth * scale, 0.0f));
    g.setColour (panelRgb (120, 118, 112));
    for (const float x : { earWidth * scale * 0.5f, (float) w - earWidth * scale * 0.5f })
        for (const float y : { 0.18f * (float) h, 0.82f * (float) h })
            g.fillEllipse (x - 10.0f, y - 10.0f, 20.0f, 20.0f);

    g.setColour (darkInk);
    g.setFont (bold (EffectPanelLayout::captionFontHeight * scale));
    g.drawText (juce::String (EffectModels::getModel (page.type).displayName).toUpperCase(),
                RectF (earWidth * scale + 20.0f, (float) h - 14.0f * scale, (float) w * 0.5f, 12.0f * scale).toNearestInt(),
                juce::Justification::centredLeft, false);

    for (int i = 0; i < page.controlCount; ++i)
    {
        const auto& c = page.controls[i];
        const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
        if (c.kind == EffectPanelLayout::Kind::rotary)
        {
            g.setColour (panelRgb (150, 148, 142));
            g.fillEllipse (bounds.expanded (6.0f * scale));
            g.setColour (darkInk);
            const auto centre = bounds.getCentre();
            const float inner = bounds.getWidth() * 0.5f + (float) EffectPanelLayout::knobScaleInner * scale;
            const float outer = bounds.getWidth() * 0.5f + (float) EffectPanelLayout::knobScaleOuter * scale;
            for (int t = 0; t <= 10; ++t)
            {
                const float angle = -juce::MathConstants<float>::pi * 0.75f + juce::MathConstants<float>::pi * 1.5f * (float) t / 10.0f;
                const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
                // The tick thickness is one scale unit, matching the dark panels.
                g.drawLine (juce::Line<float> (centre + direction * inner, centre + direction * outer), scale);
            }
        }
        else
        {
            const float captionWidth = juce::jmax (bounds.getWidth(), minimumSwitchCaptionWidth * scale);
            lightCaption (g, captionOf (page.type, c.parameterIndex),
                          RectF (bounds.getCentreX() - captionWidth * 0.5f, bounds.getY() - 16.0f * scale, captionWidth, 13.0f * scale),
                          EffectPanelLayout::captionFontHeight * scale, darkInk);
            g.setColour (panelRgb (60, 60, 62));
            g.fillRoundedRectangle (bounds.expanded (3.0f * scale), 5.0f * scale);
        }
    }
}

void paintKnobCaptions (Graphics& g, const EffectPanelLayout::Page& page, bool below, Colour ink)
{
    for (int i = 0; i < page.controlCount; ++i)
    {
        const auto& c = page.controls[i];
        if (c.kind != EffectPanelLayout::Kind::rotary)
            continue;

        const auto knob = scaled ({ c.x, c.y, c.width, c.height });
        // Below, the caption sits in the scale's open quarter; above, it clears the top tick.
        const float height = 11.0f * scale, gapBelow = 9.0f * scale;
        const float gapAbove = (float) (EffectPanelLayout::knobScaleOuter + 2) * scale;
        // At least 60 layout pixels wide.
        const float width = juce::jmax (knob.getWidth(), 60.0f * scale);
        const RectF area (knob.getCentreX() - width * 0.5f, below ? knob.getBottom() + gapBelow : knob.getY() - gapAbove - height,
                          width, height);
        lightCaption (g, captionOf (page.type, c.parameterIndex), area, EffectPanelLayout::captionFontHeight * scale, ink);
    }
}

void paintPointerOnly (Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::white);
    // A bar 6% of the width, centred horizontally, from 10% to 40% of the height. Its radius of
    // half its width rounds both ends.
    g.fillRoundedRectangle (RectF ((float) width * 0.5f - (float) width * 0.03f, (float) height * 0.1f,
                                   (float) width * 0.06f, (float) height * 0.3f),
                            (float) width * 0.03f);
}

void paintKnobBody (Graphics& g, int width, int height)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillEllipse (all.reduced (2.0f));
    // The gradient runs across the whole image, from light at the top-left to dark at the
    // bottom-right. Only the ring between the 8% and 20% insets shows it.
    g.setGradientFill (juce::ColourGradient (panelRgb (150, 152, 158), 0.0f, 0.0f, panelRgb (70, 72, 76), (float) width, (float) height, false));
    g.fillEllipse (all.reduced ((float) width * 0.08f));
    g.setColour (panelRgb (92, 94, 100));
    g.fillEllipse (all.reduced ((float) width * 0.2f));
}

void paintRoundLamp (Graphics& g, int width, int height, Colour colour, bool lit)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillEllipse (all);
    const auto lens = all.reduced ((float) juce::jmin (width, height) * 0.15f);
    // An unlit lamp keeps the hue but is darkened strongly, and the white highlight is added only
    // when lit.
    g.setColour (lit ? colour : colour.darker (2.5f));
    g.fillEllipse (lens);
    if (lit)
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        // The highlight is reduced by 30% of the lens on each side, leaving 40% of its size, then
        // shifted up-left by 10%.
        g.fillEllipse (lens.reduced (lens.getWidth() * 0.3f).translated (-lens.getWidth() * 0.1f, -lens.getHeight() * 0.1f));
    }
}

void paintTwoWaySwitch (Graphics& g, int width, int height, const juce::String& left, const juce::String& right, bool rightLit)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelRgb (20, 20, 22));
    g.fillRoundedRectangle (all, 10.0f);

    auto inner = all.reduced (6.0f);
    // Each half loses 2 pixels on both sides, leaving a 4-pixel gap between them.
    const auto leftHalf = inner.removeFromLeft (inner.getWidth() * 0.5f).reduced (2.0f, 0.0f);
    const auto rightHalf = inner.reduced (2.0f, 0.0f);
    // Exactly one half is lit: the left when rightLit is false, the right otherwise. The lit half
    // is amber with dark text.
    for (const auto& [area, text, lit] : { std::tuple (leftHalf, left, ! rightLit), std::tuple (rightHalf, right, rightLit) })
    {
        g.setColour (lit ? accent : panelRgb (60, 62, 66));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (lit ? panelRgb (20, 20, 22) : engraving);
        g.setFont (bold ((float) height * 0.42f));
        g.drawText (text.toUpperCase(), area.toNearestInt(), juce::Justification::centred, false);
    }
}

void paintSelectorLamp (Graphics& g, int width, int height, float glassFraction, bool lit)
{
    // The top glassFraction of the height holds the lamp glass, and the strip below it is flat
    // dark. For example, a height of 200 and a fraction of 0.6 give 120 pixels of glass and an
    // 80-pixel strip.
    const float glassHeight = (float) height * glassFraction;
    const RectF glass (0.0f, 0.0f, (float) width, glassHeight);
    g.setColour (panelRgb (14, 14, 16));
    g.fillRect (RectF (0.0f, glassHeight, (float) width, (float) height - glassHeight));
    g.setColour (panelRgb (20, 20, 22));
    g.fillRoundedRectangle (glass.reduced (4.0f), 10.0f);
    g.setColour (lit ? accent : panelRgb (62, 46, 20));
    // The lens sits 14 pixels inside the glass. When lit, a highlight is added 30 pixels in from
    // the sides and 24 from the top and bottom.
    g.fillRoundedRectangle (glass.reduced (14.0f), 8.0f);
    if (lit)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRoundedRectangle (glass.reduced (30.0f, 24.0f), 6.0f);
    }
}
} // namespace EffectPanelPainter
