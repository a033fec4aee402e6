#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** What the snapshot tool can draw: named subjects that paint a widget, a picture or a
    page into a rectangle. Later widgets and pages register themselves with add().
    Message thread only. */
namespace Snapshot
{
struct Subject
{
    juce::String name;
    juce::String description;
    int defaultWidth = 200;
    int defaultHeight = 100;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> paint;
};

/** Every registered subject, in registration order (built-in ones first). */
const std::vector<Subject>& subjects();

/** Adds a subject; a subject of the same name is replaced. */
void add (Subject subject);

const Subject* find (const juce::String& name);

/** Renders a subject at w x h screen pixels, times scale in the image (so 2 shows the
    pixels of a high-density screen). */
juce::Image render (const Subject& subject, int width, int height, float scale = 1.0f);

/** Lays a component out at the rectangle's size and paints it and its children there. */
void paintComponent (juce::Component& component, juce::Graphics& g, juce::Rectangle<int> area);

/** Paints a component tree, laid out already, at the area and clipped to it. */
void paintAt (juce::Component& component, juce::Graphics& g, juce::Rectangle<int> area);

/** Dims the area, as a message box's backdrop does, and paints the box centred over it. */
void paintBoxOver (juce::Component& box, juce::Graphics& g, juce::Rectangle<int> area);

/** Fills the area with the application's background tile, as the pages do. */
void fillWithTile (juce::Graphics& g, juce::Rectangle<int> area);

/** A grey 11-pixel note on a sheet, fitted into the area in at most two lines. */
void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
              juce::Justification justification = juce::Justification::centred);

/** Makes the application's look-and-feel the default while it lives, so that a sheet's
    text measures and draws in the bundled font; restores the previous default after. */
class ScopedLookAndFeel
{
public:
    ScopedLookAndFeel();
    ~ScopedLookAndFeel();

private:
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    juce::LookAndFeel& previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedLookAndFeel)
};

/** A look-and-feel that answers JUCE's typeface lookup with the bundled fonts, for the
    tool and the tests until the application's own look-and-feel takes over. */
class BundledFontLookAndFeel : public juce::LookAndFeel_V3
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};
} // namespace Snapshot
