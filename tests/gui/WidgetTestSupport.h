#pragma once

// Helpers of the widget tests: the application's look-and-feel as JUCE's default (so text
// measures with the bundled fonts), a window on the screen, texts as the widgets lay them
// out, and pixel probes.

#include "UI/Vesk12LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class VeskButton;

namespace widget_testing
{
/** Makes a Vesk12LookAndFeel JUCE's default for its lifetime and empties the typeface cache
    on the way in and out, so fonts resolve to the bundled faces and back. */
class ScopedVeskLookAndFeel
{
public:
    ScopedVeskLookAndFeel();
    ~ScopedVeskLookAndFeel();

    Vesk12LookAndFeel& get() { return *lookAndFeel; }

private:
    std::unique_ptr<Vesk12LookAndFeel> lookAndFeel;
    JUCE_DECLARE_NON_COPYABLE (ScopedVeskLookAndFeel)
};

/** Ignores the X errors of a bare X server without a window manager, as JUCE does in a
    standalone application; needed by any test that puts a window on the screen. */
void ignoreXErrorsAsAStandaloneApplicationDoes();

/** A plain window on the screen (under Xvfb), for widgets that need the keyboard focus or a
    peer. X errors of a bare X server without a window manager (missing window-manager
    atoms) are ignored as JUCE ignores them in a standalone application, instead of
    ending the test process. */
class DesktopWindow : public juce::Component
{
public:
    explicit DesktopWindow (juce::Rectangle<int> bounds);
    ~DesktopWindow() override;

    /** Mouse events through the window's peer, as the system would send them, at a
        position in the window: a move there, then the left button down, then up. */
    void mouseMoveTo (juce::Point<int> position);
    void pressAt (juce::Point<int> position);
    void releaseAt (juce::Point<int> position);
    void clickAt (juce::Point<int> position);

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void mouseDown (const juce::MouseEvent&) override { ++mouseDownsReceived; }

    /** Presses that fell through to the window itself. */
    int mouseDownsReceived = 0;

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons);
    juce::int64 lastEventTime = 0;
};

/** Runs the message loop until every message posted before the call (action messages,
    clicks, async calls) has been handled: JUCE handles posted messages in order, so a
    marker posted now runs after all of them. False if the marker never ran. */
bool handlePostedMessages();

/** A click (move, press, release) at a position in the peer's component, sent through the
    peer as the window system delivers it. The event times move on from lastEventTime by a
    second or more, so two clicks never count as a double click. */
void clickThroughPeer (juce::ComponentPeer& peer, juce::Point<float> position, juce::int64& lastEventTime);

/** Clicks the box's button that bears the text through the box's own window, then handles
    what the click posted; false when the box has no such button or no window. */
bool clickBoxButton (juce::AlertWindow& box, const juce::String& buttonText, juce::int64& lastEventTime);

/** The message boxes open now, less `except` (a page's own progress window, say). */
std::vector<juce::AlertWindow*> openMessageBoxes (const juce::Component* except = nullptr);

/** Closes every open message box but `except`, then runs what closing posted: the boxes
    are gone when it returns. */
void closeMessageBoxes (const juce::Component* except = nullptr);

/** A box's title and message as "title / message" (the window reads "title. message"). */
juce::String titleAndMessage (const juce::AlertWindow& box);

/** The open message boxes but `except`, "title / message" each, or "none": for a failure's
    message. */
juce::String openMessageBoxesText (const juce::Component* except = nullptr);

/** Paints the component and its children into an ARGB image of its size on transparent
    black. The component's own alpha is ignored; its children are drawn at theirs. */
juce::Image paintToImage (juce::Component& component);

/** How high a button's caption stands on screen, measured on its real painting rather than
    taken from a font: the button is painted at the scale it is shown at, with its caption and
    without it, and the pixels that differ by at least a quarter of the largest difference are
    the caption's ink. Its rows fall into one band per line of text; the result is the height
    of the lowest band in screen pixels, or 0 when no caption is painted. The caption is put
    back as it was. */
int captionInkHeight (juce::Button& button, float scale);

/** The label's text laid out as the look-and-feel's label routine lays it out: its font,
    inside its border. */
Vesk12LookAndFeel::TextLayout drawnTextOf (const juce::Label& label);

/** The button's text laid out as the look-and-feel's button routine lays it out. */
Vesk12LookAndFeel::TextLayout drawnTextOf (const VeskButton& button);

/** The colour of one pixel, unpremultiplied, as "(r, g, b, a)" for readable failures. */
juce::String describe (juce::Colour colour);

/** Whether two colours lie within the tolerance on each of the four components. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2);

/** The bounds of the pixels whose brightness differs from the background by more than
    the threshold (white text on dark, or dark text on light); empty when none. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                                int threshold = 60);
/** Whether every pixel of the image is fully transparent (nothing was drawn). */
bool isBlank (const juce::Image& image);

/** The lowest and highest perceived brightness (0-1) of the pixels in the area. */
juce::Range<float> brightnessRange (const juce::Image& image, juce::Rectangle<int> area);
} // namespace widget_testing
