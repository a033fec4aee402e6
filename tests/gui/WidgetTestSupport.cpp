/*
 * Supplies the widget tests' helpers: a scoped default look-and-feel, a desktop window that feeds
 * mouse events through its peer, message-loop pumping that waits for a posted marker, alert-box
 * lookup, closing and clicking, and probes on painted images. Each mouse event is stamped at least
 * a second after a lastEventTime that the window or the caller keeps, so no two presses join into
 * a double click. Closing and clicking boxes end with handlePostedMessages, so what those actions
 * posted has run on return. The X error handler is installed at most once per process, and a
 * DesktopWindow installs it before going on the screen.
 */
#include "WidgetTestSupport.h"

#include "UI/Vesk12LookAndFeel.h"
#include "UI/VeskButton.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <vector>

namespace widget_testing
{
namespace
{
// Accepts any X error and returns 0, so the error does not end the process.
int ignoreXError (void*, void*) { return 0; }
// Absolute difference of two 0-255 channel values: 10 and 250 give 240.
int channelDistance (juce::uint8 a, juce::uint8 b) { return std::abs (static_cast<int> (a) - static_cast<int> (b)); }
} // namespace

void ignoreXErrorsAsAStandaloneApplicationDoes()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    // A function-local static runs the lambda once per process; libX11 is looked up at run time,
    // so nothing is installed (false) where the library or the symbol is absent.
    static const bool installed = [] {
        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto set = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
            {
                set (ignoreXError);
                return true;
            }
        return false;
    }();
    juce::ignoreUnused (installed);
}

ScopedVeskLookAndFeel::ScopedVeskLookAndFeel() : lookAndFeel (std::make_unique<Vesk12LookAndFeel>())
{
    // The cache is emptied after the switch so typefaces looked up under the previous default are
    // not reused.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();
}

ScopedVeskLookAndFeel::~ScopedVeskLookAndFeel()
{
    // Reset before the member unique_ptr destroys the look-and-feel after this body, so JUCE's
    // default never points at a deleted object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

DesktopWindow::DesktopWindow (juce::Rectangle<int> bounds)
{
    // Before addToDesktop, since putting the window on the screen is what raises the X errors.
    ignoreXErrorsAsAStandaloneApplicationDoes();
    setBounds (bounds);
    addToDesktop (0);
    setVisible (true);
    toFront (false); // the keyboard focus is taken only by what needs it (an editor)
}

DesktopWindow::~DesktopWindow()
{
    removeFromDesktop();
}

void DesktopWindow::send (juce::Point<int> position, juce::ModifierKeys buttons)
{
    // Without a peer (not on the desktop) the event is dropped; the jassert flags it in debug
    // builds.
    auto* peer = getPeer();
    jassert (peer != nullptr);
    if (peer == nullptr)
        return;

    // Far enough apart that two clicks never count as a double click.
    lastEventTime = juce::jmax (lastEventTime + 1000, juce::Time::currentTimeMillis());
    // Going through the peer routes the event by hit-testing as real input; with lastEventTime
    // 5000 and the clock at 5200 the event is stamped 6000, so even a press and its release lie a
    // second apart.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            lastEventTime);
}

void DesktopWindow::mouseMoveTo (juce::Point<int> position)
{
    send (position, juce::ModifierKeys());
}

void DesktopWindow::pressAt (juce::Point<int> position)
{
    // The move comes first so the component under the point sees the pointer arrive before the
    // press.
    mouseMoveTo (position);
    send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void DesktopWindow::releaseAt (juce::Point<int> position)
{
    send (position, juce::ModifierKeys());
}

void DesktopWindow::clickAt (juce::Point<int> position)
{
    pressAt (position);
    releaseAt (position);
}

bool handlePostedMessages()
{
    // Shared ownership keeps the flag alive for the posted lambda even if pumpUntil gives up and
    // this function returns before it runs.
    auto handled = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([handled] { *handled = true; });
    // Messages run in posting order, so the marker runs only after everything posted earlier; the
    // result is whatever pumpUntil reports.
    return testing_support::pumpUntil ([handled] { return *handled; });
}

std::vector<juce::AlertWindow*> openMessageBoxes (const juce::Component* except)
{
    std::vector<juce::AlertWindow*> boxes;
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)); box != nullptr && box != except)
            boxes.push_back (box);
    return boxes;
}

void closeMessageBoxes (const juce::Component* except)
{
    // Each box is dismissed with result 0.
    for (auto* box : openMessageBoxes (except))
        box->exitModalState (0);
    testing_support::pumpFor (10);
    // The boxes go (and their callbacks run) when the modal manager's posted clean-up runs,
    // which a loaded machine may not reach within the pump above.
    handlePostedMessages();
}

juce::String titleAndMessage (const juce::AlertWindow& box)
{
    const auto title = box.getName();
    // The description starts with the title and ". ": title "Error" with description "Error. Disk
    // full" gives "Error / Disk full"; without that prefix fromFirstOccurrenceOf yields an empty
    // message.
    return title + " / " + box.getDescription().fromFirstOccurrenceOf (title + ". ", false, false);
}

juce::String openMessageBoxesText (const juce::Component* except)
{
    juce::StringArray texts;
    for (auto* box : openMessageBoxes (except))
        texts.add (titleAndMessage (*box));
    return texts.isEmpty() ? juce::String ("none") : texts.joinIntoString (" | ");
}

juce::Image paintToImage (juce::Component& component)
{
    // At least 1 x 1 so a zero-sized component still gives a valid image; true clears it to
    // transparent black.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

int captionInkHeight (juce::Button& button, float scale)
{
    const auto paintAtScale = [&button, scale] {
        // The image is the button's size times the scale, rounded and at least 1 (80 x 30 at 1.5
        // gives 120 x 45); the transform then draws the button at that scale.
        const int width = juce::jmax (1, juce::roundToInt ((float) button.getWidth() * scale));
        const int height = juce::jmax (1, juce::roundToInt ((float) button.getHeight() * scale));
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        button.paintEntireComponent (g, true);
        return image;
    };

    const auto caption = button.getButtonText();
    // The two paintings differ only by the caption, which is restored after the second.
    const auto withCaption = paintAtScale();
    button.setButtonText ({});
    const auto without = paintAtScale();
    button.setButtonText (caption);

    // A pixel's change is its largest channel difference, alpha included.
    const auto difference = [&] (int x, int y) {
        const auto a = withCaption.getPixelAt (x, y), b = without.getPixelAt (x, y);
        return juce::jmax (channelDistance (a.getRed(), b.getRed()), channelDistance (a.getGreen(), b.getGreen()),
                           channelDistance (a.getBlue(), b.getBlue()), channelDistance (a.getAlpha(), b.getAlpha()));
    };

    // Each row's strongest change.
    std::vector<int> rows ((std::size_t) withCaption.getHeight(), 0);
    for (int y = 0; y < withCaption.getHeight(); ++y)
        for (int x = 0; x < withCaption.getWidth(); ++x)
            rows[(std::size_t) y] = juce::jmax (rows[(std::size_t) y], difference (x, y));

    // No differing pixel at all means no caption is painted.
    const int largest = rows.empty() ? 0 : *std::max_element (rows.begin(), rows.end());
    if (largest == 0)
        return 0;

    // A pixel changed by a quarter of the most changed one is ink: a thin upright stroke
    // straddles two pixel columns and changes neither fully; the faint fringe of the
    // anti-aliasing is left out.
    const int threshold = juce::jmax (1, largest / 4);
    // With largest 200 the threshold is 50; a row at or above it extends the current band, and the
    // first row below it closes the band and keeps the shortest so far: bands of 12 and 9 rows
    // give 9.
    int lowest = INT_MAX, band = 0;
    for (const int change : rows)
    {
        if (change >= threshold)
            ++band;
        else if (band > 0)
        {
            lowest = juce::jmin (lowest, band);
            band = 0;
        }
    }
    // A band still open at the bottom row is closed here; the largest row always meets the
    // threshold, so at least one band exists and INT_MAX is never returned.
    return band > 0 ? juce::jmin (lowest, band) : lowest;
}

Vesk12LookAndFeel::TextLayout drawnTextOf (const juce::Label& label)
{
    // getLabelFont takes the label by non-const reference, though it only reads it.
    auto& drawn = const_cast<juce::Label&> (label);
    // Lays out the text with the font the look-and-feel gives the label, inside its bounds less
    // its border.
    return Vesk12LookAndFeel::layOutText (label.getText(), label.getLookAndFeel().getLabelFont (drawn),
                                          label.getBorderSize().subtractedFrom (label.getLocalBounds()));
}

Vesk12LookAndFeel::TextLayout drawnTextOf (const VeskButton& button)
{
    // Uses the button's own font and text area, and passes Blanks::keep where the label overload
    // passes nothing.
    return Vesk12LookAndFeel::layOutText (button.getButtonText(), button.getFont(), button.getTextArea(),
                                          Vesk12LookAndFeel::Blanks::keep);
}

juce::String describe (juce::Colour c)
{
    return "(" + juce::String (c.getRed()) + ", " + juce::String (c.getGreen()) + ", " + juce::String (c.getBlue())
           + ", " + juce::String (c.getAlpha()) + ")";
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // Inclusive on each channel: with tolerance 2, (10, 10, 10, 255) and (12, 9, 10, 255) are
    // near.
    return channelDistance (a.getRed(), b.getRed()) <= tolerance && channelDistance (a.getGreen(), b.getGreen()) <= tolerance
           && channelDistance (a.getBlue(), b.getBlue()) <= tolerance && channelDistance (a.getAlpha(), b.getAlpha()) <= tolerance;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int threshold)
{
    // Ink is judged by perceived brightness against the background's, so light text on dark and
    // dark text on light both count.
    const float base = background.getPerceivedBrightness();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Brightness is 0-1, scaled to 0-255 for the threshold: a background of 0.1 and a
            // pixel of 0.4 differ by 76.5, above the default 60.
            if (std::abs (c.getPerceivedBrightness() - base) * 255.0f > static_cast<float> (threshold))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }

    // With no ink, left stays at INT_MAX and right at INT_MIN, so an empty rectangle is returned.
    if (left > right)
        return {};
    // Right and bottom are the last ink pixels themselves, hence the + 1.
    return { left, top, right - left + 1, bottom - top + 1 };
}
bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

juce::Range<float> brightnessRange (const juce::Image& image, juce::Rectangle<int> area)
{
    float low = 1.0f, high = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float b = image.getPixelAt (x, y).getPerceivedBrightness();
            low = juce::jmin (low, b);
            high = juce::jmax (high, b);
        }
    // On an empty area low stays 1 and high 0; the jmax gives the range 1 to 1 instead of an
    // inverted one.
    return { low, juce::jmax (low, high) };
}

void clickThroughPeer (juce::ComponentPeer& peer, juce::Point<float> position, juce::int64& lastEventTime)
{
    // A move, a press and a release, each at least a second after the previous event; the
    // reference carries the last time back so the caller's next click follows on.
    for (auto buttons : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
    {
        lastEventTime = juce::jmax (lastEventTime + 1000, juce::Time::currentTimeMillis());
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               lastEventTime);
    }
}

bool clickBoxButton (juce::AlertWindow& box, const juce::String& buttonText, juce::int64& lastEventTime)
{
    auto* peer = box.getPeer();
    for (auto* child : box.getChildren())
    {
        auto* button = dynamic_cast<juce::Button*> (child);
        // Without a peer no button is clicked and the loop ends in false.
        if (peer == nullptr || button == nullptr || button->getButtonText() != buttonText)
            continue;
        // The button's centre is converted into the coordinates of the peer's component, where the
        // peer expects the position.
        const auto at = peer->getComponent().getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat();
        clickThroughPeer (*peer, at, lastEventTime);
        // Only the first button bearing the text is clicked; the result reports whether the posted
        // messages were then handled.
        return handlePostedMessages();
    }
    return false;
}

} // namespace widget_testing
