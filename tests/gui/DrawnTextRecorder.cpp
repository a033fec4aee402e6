/*
 * Records the text a component draws instead of rasterising it, by acting as the low-level context
 * behind a juce::Graphics. It keeps a stack of drawing states, each holding a transform, a
 * screen-space clip rectangle and a font; saveState copies the top and restoreState pops it.
 * drawGlyph maps each glyph's outline to the screen and joins successive glyphs with the same font
 * and baseline into one line. Characters are recovered through a glyph-to-character map built once
 * per typeface, and ink reaching outside the clip marks the line as clipped. textsDrawnBy runs a
 * component's paint and paintOverChildren through a recorder and returns every line, the
 * unfinished last one included.
 */
#include "DrawnTextRecorder.h"

#include <cmath>

namespace widget_testing
{
namespace drawn_text_recorder
{
// A glyph's outline may reach this far past the clip (anti-aliasing rounds it away) before
// it counts as cut.
constexpr float clipTolerance = 0.5f;
// Glyphs this far below or above the line's baseline (in screen pixels) start a new line.
constexpr float baselineTolerance = 0.5f;
// A gap between two glyphs' outlines wider than this share of the font's height is a blank.
constexpr float blankShare = 0.22f;

// Length of the image of the unit y vector: how many screen pixels one unit of height becomes. For
// scale(2) it is 2, and a rotation alone leaves it at 1.
float verticalScale (const juce::AffineTransform& t)
{
    return std::hypot (t.mat01, t.mat11);
}

// Outlines are in units where the font's height is 1. Scaling by the height, with the width also
// scaled by the horizontal scale, gives pixels; the glyph's placement and the context transform
// then give the screen. For a 14-pixel font at horizontal scale 1 the first step is scale(14, 14).
juce::AffineTransform glyphToScreen (const juce::Font& font, const juce::AffineTransform& placement,
                                     const juce::AffineTransform& toScreen)
{
    return juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
        .followedBy (placement)
        .followedBy (toScreen);
}

/** The characters of the printable range and the few others our texts use, by glyph. */
std::map<int, juce::juce_wchar> charactersByGlyph (juce::Typeface& typeface)
{
    juce::String characters;
    // All characters go into one string and are looked up in one call, so glyphs[i] is the glyph
    // of the i-th character.
    for (juce::juce_wchar c = 33; c < 127; ++c)
        characters << juce::String::charToString (c);
    characters << juce::String (juce::CharPointer_UTF8 ("\xc2\xb0\xc2\xb5\xe2\x80\xa6\xe2\x80\x93\xe2\x80\x94\xc3\xa9\xc3\xbc\xc3\xb6\xc3\xa4"));

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (characters, glyphs, offsets);

    std::map<int, juce::juce_wchar> map;
    auto c = characters.getCharPointer();
    // Stops when either the glyphs or the characters run out; emplace keeps the first character
    // for a glyph shared by several.
    for (int i = 0; i < glyphs.size() && ! c.isEmpty(); ++i, ++c)
        map.emplace (glyphs[i], *c);
    return map;
}

/** The outline of the font's "H" in the font's normalised units; empty when it has none. */
juce::Path capitalOutline (juce::Typeface& typeface)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions ("H", glyphs, offsets);
    juce::Path outline;
    // A typeface without an "H" glyph gives an empty path, which drawGlyph treats as having no
    // capital.
    if (! glyphs.isEmpty())
        typeface.getOutlineForGlyph (glyphs.getFirst(), outline);
    return outline;
}
} // namespace drawn_text_recorder

DrawnTextRecorder::DrawnTextRecorder (const juce::AffineTransform& toScreen, juce::Rectangle<float> clipOnScreen)
{
    // The base state: the screen transform, the component's clip on screen and a default font.
    stack.push_back ({ toScreen, clipOnScreen, juce::Font() });
}

std::vector<DrawnText> DrawnTextRecorder::getTexts() const
{
    // Copies the finished lines and appends the open one without ending it, so later glyphs can
    // still extend that line.
    auto all = texts;
    if (line != nullptr)
        all.push_back (line->text);
    return all;
}

void DrawnTextRecorder::setOrigin (juce::Point<int> origin)
{
    auto& state = stack.back();
    // The origin is given in current local coordinates, so its translation is applied before the
    // existing transform.
    state.transform = juce::AffineTransform::translation (origin.toFloat()).followedBy (state.transform);
}

void DrawnTextRecorder::addTransform (const juce::AffineTransform& t)
{
    auto& state = stack.back();
    state.transform = t.followedBy (state.transform);
}

float DrawnTextRecorder::getPhysicalPixelScaleFactor()
{
    // The square root of the determinant's size is the mean scale; scale(2) has determinant 4,
    // giving 2.
    return std::sqrt (std::abs (stack.back().transform.getDeterminant()));
}

// The clip is one screen rectangle; each clip call narrows it and reports whether anything is
// left.
bool DrawnTextRecorder::intersectClip (juce::Rectangle<float> onScreen)
{
    auto& state = stack.back();
    state.clip = state.clip.getIntersection (onScreen);
    return ! state.clip.isEmpty();
}

bool DrawnTextRecorder::clipToRectangle (const juce::Rectangle<int>& r)
{
    // A rotated rectangle narrows the clip to its screen bounding box.
    return intersectClip (r.toFloat().transformedBy (stack.back().transform));
}

bool DrawnTextRecorder::clipToRectangleList (const juce::RectangleList<int>& list)
{
    // Only the list's overall bounds are kept, so gaps between its rectangles still count as
    // inside.
    return intersectClip (list.getBounds().toFloat().transformedBy (stack.back().transform));
}

// Paths, like image masks below, narrow the clip to their transformed bounds only.
void DrawnTextRecorder::clipToPath (const juce::Path& path, const juce::AffineTransform& t)
{
    intersectClip (path.getBoundsTransformed (t.followedBy (stack.back().transform)));
}

void DrawnTextRecorder::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t)
{
    intersectClip (image.getBounds().toFloat().transformedBy (t.followedBy (stack.back().transform)));
}

bool DrawnTextRecorder::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    return stack.back().clip.intersects (r.toFloat().transformedBy (stack.back().transform));
}

juce::Rectangle<int> DrawnTextRecorder::getClipBounds() const
{
    const auto& state = stack.back();
    // Maps the screen clip back through the inverted transform and rounds outward to whole pixels.
    return state.clip.transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

bool DrawnTextRecorder::isClipEmpty() const
{
    return stack.back().clip.isEmpty();
}

void DrawnTextRecorder::saveState()
{
    stack.push_back (stack.back());
}

void DrawnTextRecorder::restoreState()
{
    // The base state is never popped, so an unmatched restore leaves it in place.
    if (stack.size() > 1)
        stack.pop_back();
}

void DrawnTextRecorder::setFont (const juce::Font& font)
{
    stack.back().font = font;
}

const juce::Font& DrawnTextRecorder::getFont()
{
    return stack.back().font;
}

const DrawnTextRecorder::Face& DrawnTextRecorder::faceOf (const juce::Typeface::Ptr& typeface)
{
    // Keyed by the raw pointer; the Face keeps the Ptr, so the typeface stays alive while it is a
    // key, and its glyph map and capital outline are built once.
    auto found = faces.find (typeface.get());
    if (found == faces.end())
        found = faces.emplace (typeface.get(), Face { typeface, drawn_text_recorder::charactersByGlyph (*typeface),
                                                drawn_text_recorder::capitalOutline (*typeface) })
                    .first;
    return found->second;
}

void DrawnTextRecorder::endLine()
{
    if (line != nullptr)
        texts.push_back (line->text);
    line.reset();
}

void DrawnTextRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& placement)
{
    using namespace drawn_text_recorder;
    const auto& state = stack.back();
    const auto typeface = state.font.getTypefacePtr();
    // A font without a typeface records nothing.
    if (typeface == nullptr)
        return;

    const auto toScreen = glyphToScreen (state.font, placement, state.transform);
    juce::Path outline;
    typeface->getOutlineForGlyph (glyphNumber, outline);
    const auto ink = outline.getBoundsTransformed (toScreen);
    // The baseline is the screen y of the glyph's origin.
    const float baseline = juce::Point<float>().transformedBy (placement.followedBy (state.transform)).y;
    const float fontHeight = state.font.getHeight() * verticalScale (placement.followedBy (state.transform));

    // A change of font, or a baseline more than 0.5 pixel away, closes the current line.
    if (line != nullptr
        && (line->text.font != state.font || std::abs (line->baseline - baseline) > baselineTolerance))
        endLine();

    if (line == nullptr)
    {
        line = std::make_unique<Line>();
        line->text.font = state.font;
        line->baseline = baseline;
        const auto& capital = faceOf (typeface).capital;
        // The capital height is the "H" outline's height under this glyph's transform, fixed once
        // for the whole line.
        line->text.capitalHeight = capital.isEmpty() ? 0.0f : capital.getBoundsTransformed (toScreen).getHeight();
    }
    else if (! ink.isEmpty() && ink.getX() - line->lastRight > blankShare * fontHeight)
    {
        line->text.text << ' ';
    }

    line->text.glyphs.push_back (glyphNumber);
    line->text.origins.push_back (juce::Point<float>().transformedBy (placement.followedBy (state.transform)).x);
    const auto& characters = faceOf (typeface).characters;
    const auto found = characters.find (glyphNumber);
    // A glyph missing from the map is written as '?'.
    line->text.text << juce::String::charToString (found != characters.end() ? found->second : juce::juce_wchar ('?'));

    // A glyph without ink adds its character but leaves the ink box, lastRight and the clip check
    // alone.
    if (ink.isEmpty())
        return;

    line->text.ink = line->text.ink.isEmpty() ? ink : line->text.ink.getUnion (ink);
    line->lastRight = ink.getRight();
    // With no "H" outline, the tallest ink seen so far stands in for the capital height.
    if (line->text.capitalHeight <= 0.0f)
        line->text.capitalHeight = juce::jmax (line->text.capitalHeight, ink.getHeight());
    // Any glyph reaching more than 0.5 pixel past the clip marks the whole line as clipped.
    if (! state.clip.expanded (clipTolerance).contains (ink))
        line->text.clipped = true;
}

std::vector<DrawnText> textsDrawnBy (juce::Component& component, const juce::AffineTransform& toScreen)
{
    // The starting clip is the component's own bounds on screen. Only paint and paintOverChildren
    // run, so child components add no text here.
    DrawnTextRecorder recorder (toScreen, component.getLocalBounds().toFloat().transformedBy (toScreen));
    {
        juce::Graphics g (recorder);
        component.paint (g);
    }
    {
        juce::Graphics g (recorder);
        component.paintOverChildren (g);
    }
    return recorder.getTexts();
}
} // namespace widget_testing
