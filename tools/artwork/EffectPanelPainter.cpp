#include "EffectPanelPainter.h"

#include <Effects/EffectModels.h>
#include <UI/BundledFonts.h>

namespace
{
using juce::Colour;
using juce::Graphics;
using RectF = juce::Rectangle<float>;

Colour rgb (int r, int g, int b)
{
    return Colour (static_cast<juce::uint8> (r), static_cast<juce::uint8> (g), static_cast<juce::uint8> (b));
}

const Colour rackFace = rgb (36, 37, 40);
const Colour rackEar = rgb (52, 53, 57);
const Colour screw = rgb (96, 98, 104);
const Colour well = rgb (14, 14, 16);
const Colour engraving = rgb (214, 216, 220);
const Colour accent = rgb (254, 187, 66);
const Colour segmentLit = rgb (255, 40, 30);
const Colour segmentDim = rgb (60, 14, 12);
const Colour lightFace = rgb (226, 222, 210);
const Colour darkEngraving = rgb (34, 34, 38);

constexpr float scale = (float) EffectPanelLayout::pictureScale;
constexpr float earWidth = 40.0f; // layout pixels at each end of the rack unit
constexpr float narrowEarWidth = 20.0f;

juce::Font bold (float height)
{
    return juce::Font (BundledFonts::getSansSerifBold()).withHeight (height);
}

RectF scaled (juce::Rectangle<int> r)
{
    return r.toFloat() * scale;
}

void caption (Graphics& g, const juce::String& text, RectF area, float height)
{
    g.setColour (engraving);
    g.setFont (bold (height));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}

juce::String captionOf (int type, int index)
{
    const auto& model = EffectModels::getModel (type);
    if (index < 0 || index >= model.parameterCount)
        return {};
    return model.parameters[index].name;
}

bool hasLightFace (int type)
{
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    return labels != nullptr && labels->blackText;
}

void paintRack (Graphics& g, int w, int h, int type)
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
    for (const float x : { ear * scale * 0.5f, (float) w - ear * scale * 0.5f })
        for (const float y : { 0.18f * (float) h, 0.82f * (float) h })
            g.fillEllipse (x - 10.0f, y - 10.0f, 20.0f, 20.0f);

    // The type's name along the bottom edge.
    g.setColour (hasLightFace (type) ? darkEngraving : accent);
    g.setFont (bold (11.0f * scale));
    g.drawText (juce::String (EffectModels::getModel (type).displayName).toUpperCase(),
                RectF (ear * scale + 20.0f, (float) h - 14.0f * scale, (float) w * 0.5f, 12.0f * scale).toNearestInt(),
                juce::Justification::centredLeft, false);
}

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
    const int marks = 11;
    for (int i = 0; i < marks; ++i)
    {
        const float y = travelTop + 10.0f * scale + (bounds.getBottom() - travelTop - 20.0f * scale) * (float) i / (float) (marks - 1);
        const float half = (i % 5 == 0 ? 16.0f : 10.0f) * scale;
        g.fillRect (RectF (bounds.getCentreX() - half, y - 1.0f, 2.0f * half, 2.0f));
    }
    g.setColour (well);
    g.fillRoundedRectangle (RectF (bounds.getCentreX() - slotWidth * 0.5f, travelTop, slotWidth, bounds.getBottom() - travelTop), slotWidth * 0.5f);
}

void paintKnobWell (Graphics& g, const EffectPanelLayout::Control& c, bool onLightFace)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    g.setColour (well);
    // The compact units' labels sit just below their knobs: a thin rim keeps clear of them.
    g.fillEllipse (bounds.expanded ((onLightFace ? 1.0f : 6.0f) * scale));
    g.setColour ((onLightFace ? darkEngraving : engraving).withAlpha (0.5f));
    const auto centre = bounds.getCentre();
    const float inner = bounds.getWidth() * 0.5f + 9.0f * scale, outer = inner + 5.0f * scale;
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = -juce::MathConstants<float>::pi * 0.75f + juce::MathConstants<float>::pi * 1.5f * (float) i / 10.0f;
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        g.drawLine (juce::Line<float> (centre + direction * inner, centre + direction * outer), 2.0f * scale * 0.5f);
    }
}

// A knob's caption on the side away from its value label; nothing for knobs without a
// parameter or on panels without value labels.
void paintKnobCaption (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    const auto* labels = EffectPanelLayout::findKnobLabels (type);
    const auto text = captionOf (type, c.parameterIndex);
    if (labels == nullptr || text.isEmpty())
        return;

    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    const float reach = bounds.getHeight() * 0.5f + 15.0f * scale; // past the scale marks
    const float height = 13.0f * scale, width = juce::jmax (bounds.getWidth() + 40.0f * scale, 90.0f * scale);
    const float top = labels->placement == 0 ? bounds.getCentreY() + reach : bounds.getCentreY() - reach - height;
    g.setColour (labels->blackText ? darkEngraving : engraving);
    g.setFont (bold (11.0f * scale));
    g.drawFittedText (text, RectF (bounds.getCentreX() - width * 0.5f, top, width, height).toNearestInt(),
                      juce::Justification::centred, 1, 0.8f);
}

void paintWindow (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    caption (g, captionOf (type, c.parameterIndex),
             RectF (bounds.getX(), bounds.getY() - 15.0f * scale, bounds.getWidth(), 13.0f * scale), 11.0f * scale);
    g.setColour (well);
    g.fillRoundedRectangle (bounds, 4.0f * scale);
}

void paintSwitchFrame (Graphics& g, const EffectPanelLayout::Control& c, int type)
{
    const auto bounds = scaled ({ c.x, c.y, c.width, c.height });
    caption (g, captionOf (type, c.parameterIndex),
             RectF (bounds.getX(), bounds.getY() - 16.0f * scale, bounds.getWidth(), 13.0f * scale), 11.0f * scale);
    g.setColour (well);
    g.fillRoundedRectangle (bounds.expanded (3.0f * scale), 5.0f * scale);
}
} // namespace

namespace EffectPanelPainter
{
void paintBackground (Graphics& g, int width, int height, const EffectPanelLayout::Page& page)
{
    paintRack (g, width, height, page.type);

    for (int i = 0; i < page.controlCount; ++i)
    {
        const auto& control = page.controls[i];
        switch (control.kind)
        {
            case EffectPanelLayout::Kind::fader:   paintFaderTrack (g, control, page.type); break;
            case EffectPanelLayout::Kind::rotary:
                paintKnobWell (g, control, hasLightFace (page.type));
                paintKnobCaption (g, control, page.type);
                break;
            case EffectPanelLayout::Kind::readout: paintWindow (g, control, page.type); break;
            case EffectPanelLayout::Kind::toggle:  paintSwitchFrame (g, control, page.type); break;
        }
    }

    // The page's number beside the name, for the panels with two.
    if (page.page > 0 || EffectPanelLayout::findPage (page.type, 1) != nullptr)
    {
        g.setColour (engraving.withAlpha (0.6f));
        g.setFont (bold (11.0f * scale));
        g.drawText ("PAGE " + juce::String (page.page + 1),
                    RectF ((float) width * 0.5f, (float) height - 14.0f * scale, (float) width * 0.5f - earWidth * scale - 20.0f, 12.0f * scale).toNearestInt(),
                    juce::Justification::centredRight, false);
    }
}

void paintFaderCap (Graphics& g, int width, int height, bool red)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (rgb (20, 20, 22));
    g.fillRoundedRectangle (all.reduced (2.0f), 10.0f);
    g.setColour (rgb (150, 152, 158));
    g.fillRoundedRectangle (all.reduced (8.0f), 7.0f);
    g.setColour (rgb (112, 114, 120));
    g.fillRect (all.reduced (8.0f).withSizeKeepingCentre ((float) width - 16.0f, (float) height * 0.3f));
    g.setColour (red ? rgb (255, 0, 0) : juce::Colours::white);
    g.fillRect (RectF (8.0f, (float) height * 0.5f - 3.0f, (float) width - 16.0f, 6.0f));
}

void paintKnobPointer (Graphics& g, int width, int height)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (rgb (20, 20, 22));
    g.fillEllipse (all.reduced (2.0f));
    g.setColour (rgb (130, 132, 138));
    g.fillEllipse (all.reduced (12.0f));
    g.setColour (rgb (92, 94, 100));
    g.fillEllipse (all.reduced (30.0f));
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (RectF ((float) width * 0.5f - 5.0f, 14.0f, 10.0f, (float) height * 0.32f), 5.0f);
}

void paintEffectKnob (Graphics& g, int width, int height, juce::Colour cap, bool body, bool pointer)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    const float size = juce::jmin (all.getWidth(), all.getHeight());
    const auto face = all.withSizeKeepingCentre (size, size);
    if (body)
    {
        g.setColour (rgb (18, 18, 20));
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

void paintSwitch (Graphics& g, int width, int height, const juce::String& text, bool on)
{
    const RectF all (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (rgb (20, 20, 22));
    g.fillRoundedRectangle (all.reduced (2.0f), 12.0f);
    g.setColour (on ? segmentLit : rgb (70, 72, 76));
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
    const int lit = patterns[juce::jlimit (0, 11, digit)];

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
        g.setColour ((lit >> s) & 1 ? segmentLit : segmentDim);
        g.fillRect (segments[s]);
    }
}

void paintPoint (Graphics& g, int width, int height)
{
    g.setColour (segmentLit);
    g.fillEllipse (0.0f, 0.0f, (float) width, (float) height);
}
} // namespace EffectPanelPainter
