/*
 * Draws an LFO shape preview: a background image, a white quartered grid, and the selected shape
 * stroked twice, a wide glow and then a thin line. shapeValue gives each shape's height as a
 * fraction measured down from the top. makeShapePath samples that value once per physical pixel
 * across the area. paint passes the control's value as the shape, with the area trimmed by
 * waveMargin at the top and bottom. Every value change repaints.
 */
#include "Tabs/LFOSectionDisplay.h"

#include "Tabs/DisplayScale.h"

#include <BinaryData.h>

#include <array>
#include <cmath>

const juce::Colour LFOSectionDisplay::glowColour { 245, 215, 65 };
const juce::Colour LFOSectionDisplay::lineColour { 205, 120, 33 };

namespace
{
constexpr int backgroundInset = 8;
constexpr float pi = 3.1415927f;
// Seven held levels for shape 5, one for each seventh of the cycle.
constexpr std::array<float, 7> holdSteps { 0.5f, 0.7f, 0.0f, 0.8f, 1.0f, 0.1f, 0.7f };
// Shape 6 glides between consecutive points, so it needs one entry more than its seven segments;
// the eighth is the end of the last ramp.
constexpr std::array<float, 8> glidePoints { 0.5f, 0.7f, 0.0f, 0.8f, 1.0f, 0.1f, 0.7f, 0.1f };
} // namespace

LFOSectionDisplay::LFOSectionDisplay()
    : Vesk12ControlComponent<int> (0, shapeCount - 1, 1)
{
    background.setImage (BinaryData::lfo_display_background_png, BinaryData::lfo_display_background_pngSize, backgroundInset,
                         backgroundInset, 0, backgroundInset);
}

std::optional<float> LFOSectionDisplay::shapeValue (int shape, float t)
{
    switch (shape)
    {
        // An inverted sine: it starts at 0.5 and reaches the top (0) at t = 0.25, because sin is 1
        // there.
        case 0: return 1.0f - (std::sin (2.0f * pi * t) * 0.5f + 0.5f);
        // A triangle from the middle: t 0 gives 0.5, t 0.25 gives 0 (top), t 0.75 gives 1
        // (bottom), and t 1 comes back to 0.5.
        case 1:
            if (t <= 0.25f)
                return 0.5f - 2.0f * t;
            if (t <= 0.75f)
                return 2.0f * (t - 0.25f);
            return 1.0f - 2.0f * (t - 0.75f);
        // A square wave with short middle-height pieces at both ends, so the line starts and ends
        // at 0.5.
        case 2:
            if (t <= 0.05f)
                return 0.5f;
            if (t <= 0.5f)
                return 0.0f;
            if (t <= 0.95f)
                return 1.0f;
            return 0.5f;
        // Shape 3 rises on screen from the bottom toward 0.05, then drops back to the bottom for
        // the last 5 %. Shape 4 is its mirror: it starts at the bottom, jumps near the top and
        // falls.
        case 3: return t < 0.95f ? 1.0f - t : 1.0f;
        case 4: return t < 0.05f ? 1.0f : t;
        case 5:
        {
            // t stays below 1, but a caller's rounding must not step past the last entry.
            const auto i = static_cast<std::size_t> (juce::jlimit (0, 6, static_cast<int> (std::floor (7.0f * t))));
            return holdSteps[i];
        }
        case 6:
        {
            // At t = 0.5, x is 3.5 and i is 3, halfway from 0.8 to 1.0, which gives 0.9. The clamp
            // keeps at + 1 within the eight points.
            const float x = 7.0f * t;
            const int i = juce::jlimit (0, 6, static_cast<int> (std::floor (x)));
            const auto at = static_cast<std::size_t> (i);
            return glidePoints[at] + (x - static_cast<float> (i)) * (glidePoints[at + 1] - glidePoints[at]);
        }
        // Any other shape has no value, and makeShapePath turns that into an empty path.
        default: return std::nullopt;
    }
}

juce::Path LFOSectionDisplay::makeShapePath (int shape, juce::Rectangle<int> area, float displayScale)
{
    juce::Path path;
    // An unknown shape, zero width or a scale of zero or less gives an empty path, which drawShape
    // skips.
    if (! shapeValue (shape, 0.0f) || area.getWidth() <= 0 || displayScale <= 0.0f)
        return path;

    const float left = static_cast<float> (area.getX());
    const float top = static_cast<float> (area.getY());
    const float width = static_cast<float> (area.getWidth());
    const float height = static_cast<float> (area.getHeight());
    // A width of 100 at scale 2 gives 200 points half a pixel apart. The last point lands at x
    // 99.5, so t stays below 1.
    const int points = static_cast<int> (width * displayScale);

    path.startNewSubPath (left, top + *shapeValue (shape, 0.0f) * height);
    for (int i = 1; i < points; ++i)
    {
        const float x = left + static_cast<float> (i) / displayScale;
        const float t = (x - left) / width;
        path.lineTo (x, top + *shapeValue (shape, t) * height);
    }
    return path;
}

void LFOSectionDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    background.draw (g, bounds);

    const int w = bounds.getWidth(), h = bounds.getHeight();
    juce::Path grid;
    // Lines at a quarter, a half and three quarters. Because w / 4 is integer division, a width of
    // 101 puts them at 25, 50 and 75.
    for (int k = 1; k <= 3; ++k)
    {
        const float x = static_cast<float> (k * (w / 4));
        const float y = static_cast<float> (k * (h / 4));
        grid.addLineSegment ({ x, 0.0f, x, static_cast<float> (h) }, gridThickness);
        grid.addLineSegment ({ 0.0f, y, static_cast<float> (w), y }, gridThickness);
    }
    g.setColour (juce::Colours::white);
    g.fillPath (grid);

    // The wave keeps the full width but loses waveMargin pixels at the top and the bottom, so
    // heights 0 and 1 stay off the edges.
    drawShape (g, getValue(), bounds.withTrimmedTop (waveMargin).withTrimmedBottom (waveMargin));
}

void LFOSectionDisplay::drawShape (juce::Graphics& g, int shape, juce::Rectangle<int> area) const
{
    const auto path = makeShapePath (shape, area, primaryDisplayScale());
    if (path.isEmpty())
        return;

    // The wider glow is stroked first, so the thin line lies on top of it.
    g.setColour (glowColour);
    g.strokePath (path, juce::PathStrokeType (glowThickness));
    g.setColour (lineColour);
    g.strokePath (path, juce::PathStrokeType (lineThickness));
}

void LFOSectionDisplay::valueChanged()
{
    repaint();
}
