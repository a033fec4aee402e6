#pragma once

// Text as a component really draws it: a graphics context that paints nothing and keeps each
// line of glyphs it is given, with its font, where it lands on screen through every
// transform, and whether the clip in force cut it. It sees what paint() draws by any route
// (a look-and-feel routine, a label, g.drawText in a display's own paint), which a check
// that asks the components for their texts and fonts cannot.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace widget_testing
{
/** One line of text as drawn: consecutive glyphs of one font on one baseline. */
struct DrawnText
{
    /** The glyphs read back as characters, a blank where the gap between two is a blank's. */
    juce::String text;
    juce::Font font;
    /** The bounds of the glyphs' outlines on screen. */
    juce::Rectangle<float> ink;
    /** How high a capital of the font ("H") stands on screen, through every transform. */
    float capitalHeight = 0.0f;
    /** Some glyph's outline reaches outside the clip in force when it was drawn. */
    bool clipped = false;
    /** The glyph numbers as drawn, in order (the faces JUCE reads from font files number
        their glyphs by character). */
    std::vector<int> glyphs;
    /** Where each glyph's origin lands across the screen, in the order of glyphs. */
    std::vector<float> origins;
};

/** A context that paints nothing and records every text drawn through it. Its device space
    is the screen: it starts with the transform from the painter's coordinates to the screen
    and a clip in screen coordinates. The clip follows the painter's clip calls as a
    rectangle (a path or an image clips to its bounds; an excluded rectangle is ignored, so
    the clip is never smaller than the real one and a cut it reports is real). */
class DrawnTextRecorder : public juce::LowLevelGraphicsContext
{
public:
    DrawnTextRecorder (const juce::AffineTransform& toScreen, juce::Rectangle<float> clipOnScreen);

    /** The texts drawn so far, in drawing order. */
    std::vector<DrawnText> getTexts() const;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;

    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }

    void setFill (const juce::FillType&) override {}
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>&, bool) override { endLine(); }
    void fillRect (const juce::Rectangle<float>&) override { endLine(); }
    void fillRectList (const juce::RectangleList<float>&) override { endLine(); }
    void fillPath (const juce::Path&, const juce::AffineTransform&) override { endLine(); }
    void drawImage (const juce::Image&, const juce::AffineTransform&) override { endLine(); }
    void drawLine (const juce::Line<float>&) override { endLine(); }

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<float> clip;
        juce::Font font;
    };

    struct Line
    {
        DrawnText text;
        float baseline = 0.0f;
        float lastRight = 0.0f;
    };

    bool intersectClip (juce::Rectangle<float> onScreen);
    void endLine();

    /** What the recorder knows of a typeface: its characters by glyph and its capital. */
    struct Face
    {
        juce::Typeface::Ptr typeface;
        std::map<int, juce::juce_wchar> characters;
        juce::Path capital;
    };
    const Face& faceOf (const juce::Typeface::Ptr& typeface);

    std::vector<State> stack;
    std::vector<DrawnText> texts;
    std::unique_ptr<Line> line;
    std::map<const juce::Typeface*, Face> faces;

    JUCE_DECLARE_NON_COPYABLE (DrawnTextRecorder)
};

/** The texts the component's own paint() and paintOverChildren() draw (not its children's),
    as they land on screen: the transform takes the component's coordinates to the screen's,
    and the clip is the component's bounds, as JUCE paints it. */
std::vector<DrawnText> textsDrawnBy (juce::Component& component, const juce::AffineTransform& toScreen);
} // namespace widget_testing
