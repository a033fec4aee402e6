// Buttons: the state pictures of the image buttons probed in painted pixels away from the
// text, toggling and pressing with real mouse events, enablement, icons, the LED and
// titled-indicator buttons, and render-cache buttons.
#include "WidgetTestSupport.h"

#include "UI/LEDButton.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/StandardBlueButton.h"
#include "UI/StandardButton.h"
#include "UI/TabbedControllerComponentButton.h"
#include "UI/TitledIndicatorButton.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace widget_testing;

namespace
{
using Rect = juce::Rectangle<int>;
using juce::Colour;

// Face colours of the button pictures (their centre pixels).
const Colour standardOn (255, 255, 255), standardOnDown (255, 255, 255);
const Colour standardOff (177, 180, 181), standardOffDown (127, 129, 130);
const Colour blueOn (78, 255, 255), blueOnDown (57, 240, 255);
const Colour blueOff (57, 153, 185), blueOffDown (42, 111, 134);
const Colour tabFace (34, 35, 37);
const Colour lampOnCentre (196, 102, 10), lampOffCentre (74, 42, 11);

// A 100 x 40 button with a short centred text leaves these points on the bare face: left
// and right of the text and above it, all inside the 4-pixel picture borders.
const juce::Point<int> faceProbes[] = { { 10, 20 }, { 90, 20 }, { 50, 7 } };

::testing::AssertionResult faceIs (const juce::Image& image, Colour expected, int tolerance = 2)
{
    // The check stops at the first probe off by more than the tolerance, so the message names that
    // pixel and both colours; a pass means all three probes matched.
    for (auto p : faceProbes)
    {
        const auto actual = image.getPixelAt (p.x, p.y);
        if (! near (actual, expected, tolerance))
            return ::testing::AssertionFailure() << "pixel at (" << p.x << ", " << p.y << ") is "
                                                 << describe (actual) << ", expected " << describe (expected);
    }
    return ::testing::AssertionSuccess();
}

// The fixture's look-and-feel is built before each test body and outlives the buttons made in it,
// so every picture here is drawn with it.
class Buttons : public ::testing::Test
{
protected:
    ScopedVeskLookAndFeel lookAndFeel;
};

// Sets the two inputs that choose a picture without notifying listeners: the toggle state picks on
// or off, and buttonDown stands in for a held mouse, so no mouse event is needed.
void setPictureState (juce::Button& button, bool on, bool down)
{
    button.setToggleState (on, juce::dontSendNotification);
    button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
}

/** Counts clicks and remembers the toggle state at the last one. */
struct ClickCounter : juce::Button::Listener
{
    // With clicking set to toggle the state, the flip has already happened when listeners are
    // called, which is what lastState records.
    void buttonClicked (juce::Button* b) override
    {
        ++clicks;
        lastState = b->getToggleState();
    }
    int clicks = 0;
    bool lastState = false;
};
} // namespace

TEST_F (Buttons, EachStateShowsItsPictureInTheStandardAndBlueButtons)
{
    // Each case builds a fresh button through its factory and carries the expected face colours
    // for on, held on, off and held off.
    struct Case { const char* name; std::function<std::unique_ptr<ResizableImageButton>()> make; Colour on, onDown, off, offDown; };
    const Case cases[] = {
        { "standard", [] { return std::make_unique<StandardButton>(); }, standardOn, standardOnDown, standardOff, standardOffDown },
        { "blue", [] { return std::make_unique<StandardBlueButton>(); }, blueOn, blueOnDown, blueOff, blueOffDown },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto button = c.make();
        button->setButtonText ("OK");
        button->setFont (juce::Font (14.0f));
        button->setSize (100, 40);

        struct State { bool on, down; Colour face; };
        // The four combinations are painted in turn on one button, so a state left over from the
        // one before would show in the probes.
        for (const auto s : { State { true, false, c.on }, State { true, true, c.onDown },
                              State { false, false, c.off }, State { false, true, c.offDown } })
        {
            SCOPED_TRACE (juce::String (s.on ? "on" : "off") + (s.down ? ", held" : ""));
            setPictureState (*button, s.on, s.down);
            const auto image = paintToImage (*button);
            EXPECT_TRUE (faceIs (image, s.face));

            // The text is drawn in black, centred in the face.
            const auto ink = inkBounds (image, { 4, 4, 92, 32 }, s.face);
            ASSERT_FALSE (ink.isEmpty()) << "no text drawn";
            // The low end of the brightness range inside the text's ink box must be under 0.1.
            EXPECT_LT (brightnessRange (image, ink).getStart(), 0.1f) << "black text";
            // The ink box's centre must lie within 2 pixels of the button's centre at (50, 20).
            EXPECT_NEAR (ink.getCentreX(), 50, 2);
            EXPECT_NEAR (ink.getCentreY(), 20, 2);
        }

        // Corners of the pictures are transparent margins.
        EXPECT_EQ (paintToImage (*button).getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST_F (Buttons, TheInvertFlagSwapsOnAndOffPictures)
{
    StandardButton button;
    button.setSize (100, 40);
    // With invert set, the on state shows the off pictures and the off state shows the on picture.
    button.setInvert (true);

    setPictureState (button, true, false);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOff));
    setPictureState (button, true, true);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOffDown));
    setPictureState (button, false, false);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOn));
}

TEST_F (Buttons, AMissingPressedPictureFallsBackToTheReleasedOne)
{
    StandardButton button;
    button.setSize (100, 40);
    // Only the two released pictures are given; both pressed slots are empty ResizableImage
    // objects.
    button.setImages (makeResizableImage (BinaryData::button_blue_selected_png, BinaryData::button_blue_selected_pngSize, 16, 16, 16, 16),
                      ResizableImage(),
                      makeResizableImage (BinaryData::button_blue_unselected_png, BinaryData::button_blue_unselected_pngSize, 16, 16, 16, 16),
                      ResizableImage());
    // Held while on must still show blueOn rather than blueOnDown, and held while off must show
    // blueOff.
    setPictureState (button, true, true);
    EXPECT_TRUE (faceIs (paintToImage (button), blueOn));
    setPictureState (button, false, true);
    EXPECT_TRUE (faceIs (paintToImage (button), blueOff));
}

TEST_F (Buttons, TabsShowADarkFaceWithWhiteTextAndAnAmberRimWhenSelected)
{
    TabbedControllerComponentButton tab;
    tab.setTabIndex (3);
    // The index reads back as unsigned, hence 3u.
    EXPECT_EQ (tab.getTabIndex(), 3u);
    tab.setButtonText ("FX");
    tab.setFont (juce::Font (14.0f));
    tab.setSize (100, 40);

    // Both toggle states share the dark face and white text; only the top rim tells them apart.
    for (const bool on : { true, false })
    {
        setPictureState (tab, on, false);
        const auto image = paintToImage (tab);
        EXPECT_TRUE (faceIs (image, tabFace));
        const auto ink = inkBounds (image, { 4, 4, 92, 32 }, tabFace);
        ASSERT_FALSE (ink.isEmpty());
        // The brightest pixel in the ink box must exceed 0.9.
        EXPECT_GT (brightnessRange (image, ink).getEnd(), 0.9f) << "white text";
        EXPECT_NEAR (ink.getCentreX(), 50, 2);

        // Along the top border: amber when selected, grey or dark when not.
        const auto rim = image.getPixelAt (50, 1);
        // Selected means strong red and green with little blue; unselected must fail the
        // red-with-little-blue part of that test.
        if (on)
            EXPECT_TRUE (rim.getRed() > 200 && rim.getGreen() > 150 && rim.getBlue() < 160) << describe (rim);
        else
            EXPECT_FALSE (rim.getRed() > 200 && rim.getBlue() < 160) << describe (rim);
    }
}

TEST_F (Buttons, ClicksToggleAndTheHeldButtonShowsItsPressedPicture)
{
    // The window's screen bounds; button bounds and click points below are in window coordinates.
    DesktopWindow window ({ 100, 100, 200, 100 });
    StandardButton button;
    button.setButtonText ("ON");
    button.setClickingTogglesState (true);
    window.addAndMakeVisible (button);
    button.setBounds (20, 20, 100, 40);
    ClickCounter counter;
    button.addListener (&counter);

    // (70, 40) is the centre of the button at (20, 20, 100, 40): 20 + 50 across and 20 + 20 down.
    const juce::Point<int> centre (70, 40);
    window.pressAt (centre);
    // Between press and release the button is down but still off, so the held-off picture shows.
    EXPECT_EQ (button.getState(), juce::Button::buttonDown);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOffDown));

    window.releaseAt (centre);
    // The release over the button makes one click, and the toggle has already turned on by then.
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (counter.lastState);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOn));

    window.pressAt (centre);
    EXPECT_TRUE (faceIs (paintToImage (button), standardOnDown));
    window.releaseAt (centre);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (counter.clicks, 2);
    // The button took both presses, so none reached the window beneath it.
    EXPECT_EQ (window.mouseDownsReceived, 0);

    button.removeListener (&counter);
}

TEST_F (Buttons, ADisabledButtonIsFadedAndLetsClicksThrough)
{
    DesktopWindow window ({ 100, 100, 200, 100 });

    StandardButton standard;
    RenderCacheImageButton cached;
    cached.setOffImage (BinaryData::button_standard_unselected_png, BinaryData::button_standard_unselected_pngSize);
    // Both kinds of button go through the same checks in turn, in one window and at the same
    // bounds.
    for (auto* button : { static_cast<juce::Button*> (&standard), static_cast<juce::Button*> (&cached) })
    {
        SCOPED_TRACE (dynamic_cast<StandardButton*> (button) != nullptr ? "standard" : "render cache");
        window.addAndMakeVisible (*button);
        button->setBounds (20, 20, 100, 40);
        // Reset for each case so the window's count reflects only this case's click.
        window.mouseDownsReceived = 0;
        ClickCounter counter;
        button->addListener (&counter);

        button->setEnabled (false);
        // Disabling sets alpha to 0.2 and stops the button intercepting clicks for itself and its
        // children.
        EXPECT_FLOAT_EQ (button->getAlpha(), 0.2f);
        bool self = true, children = true;
        button->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);

        // Painted through the window, the face is a fifth of its colour over black.
        const auto faded = paintToImage (window).getPixelAt (30, 40);
        // (30, 40) is the button's (10, 20), a face probe; 0.2 of standardOff (177, 180, 181) is
        // (35.4, 36, 36.2), hence (35, 36, 36) within 3.
        EXPECT_TRUE (near (faded, Colour (35, 36, 36), 3)) << describe (faded);

        window.clickAt ({ 70, 40 });
        EXPECT_EQ (counter.clicks, 0);
        // The click passed through the disabled button: the window counted one mouse-down and the
        // listener heard nothing.
        EXPECT_EQ (window.mouseDownsReceived, 1);

        button->setEnabled (true);
        EXPECT_FLOAT_EQ (button->getAlpha(), 1.0f);
        EXPECT_TRUE (near (paintToImage (window).getPixelAt (30, 40), standardOff));
        window.clickAt ({ 70, 40 });
        EXPECT_EQ (counter.clicks, 1);
        // Re-enabled, the button takes the click itself, so the window's count stays at 1.
        EXPECT_EQ (window.mouseDownsReceived, 1);

        button->removeListener (&counter);
        // Removed so the next case's button is alone at the same bounds.
        window.removeChildComponent (button);
    }
}

TEST_F (Buttons, TheIconSitsInItsAspectRatioInsideTheScaledBounds)
{
    StandardButton button;
    button.setSize (100, 40);
    button.setIcon (BinaryData::icon_settings_png, BinaryData::icon_settings_pngSize);
    ASSERT_TRUE (button.getIcon().isValid());
    // 0.8 is the scale expected straight after setIcon.
    EXPECT_FLOAT_EQ (button.getIconScale(), 0.8f);

    // 0.8 of 100 x 40 about the centre is (10, 4, 80, 32); the square icon fits (34, 4, 32, 32).
    auto image = paintToImage (button);
    // x = 32 and x = 68 lie between the scaled bounds' edges and the icon's square, where only the
    // face shows.
    EXPECT_TRUE (near (image.getPixelAt (32, 20), standardOff)) << "left of the icon";
    EXPECT_TRUE (near (image.getPixelAt (68, 20), standardOff)) << "right of the icon";
    EXPECT_LT (image.getPixelAt (40, 20).getPerceivedBrightness(), 0.3f) << "the gear's rim";
    EXPECT_TRUE (near (image.getPixelAt (50, 20), standardOff, 12)) << "the gear's hole";

    button.setIconScale (0.4f); // (30, 12, 40, 16): icon (42, 12, 16, 16)
    image = paintToImage (button);
    // At 0.4 the icon spans x 42 to 58, so x = 40 is now bare face.
    EXPECT_TRUE (near (image.getPixelAt (40, 20), standardOff));
    // The gear made at 16 pixels averages each pixel's share of rim and face.
    EXPECT_LT (image.getPixelAt (44, 20).getPerceivedBrightness(), 0.35f);

    // A null icon clears it, and the face probes then see the plain off face.
    button.setIcon (nullptr, 0);
    EXPECT_FALSE (button.getIcon().isValid());
    EXPECT_TRUE (faceIs (paintToImage (button), standardOff));
}

//==============================================================================
TEST_F (Buttons, TheLedButtonPutsASquareButtonLeftAndTheLampInTheRest)
{
    // For 120 x 40 the square takes the full height as 40 x 40 on the left, the rest is the
    // remaining 80 x 40, and the 20 x 20 lamp is centred in the rest at (80, 20).
    const auto layout = LEDButton::layoutFor ({ 0, 0, 120, 40 });
    EXPECT_EQ (layout.button, Rect (0, 0, 40, 40));
    EXPECT_EQ (layout.rest, Rect (40, 0, 80, 40));
    EXPECT_EQ (layout.lamp, Rect (70, 10, 20, 20));

    LEDButton led;
    led.setButtonText ("ON");
    led.setSize (120, 40);

    struct State { bool on, down; Colour face, lamp; };
    // Off, on and held off: holding changes the face, but the lamp stays off because it follows
    // the toggle state.
    for (const auto s : { State { false, false, standardOff, lampOffCentre }, State { true, false, standardOn, lampOnCentre },
                          State { false, true, standardOffDown, lampOffCentre } })
    {
        SCOPED_TRACE (juce::String (s.on ? "on" : "off") + (s.down ? ", held" : ""));
        setPictureState (led, s.on, s.down);
        const auto image = paintToImage (led);
        // (6, 20) is on the square's face, clear of the centred text.
        EXPECT_TRUE (near (image.getPixelAt (6, 20), s.face)) << describe (image.getPixelAt (6, 20));
        EXPECT_TRUE (near (image.getPixelAt (80, 20), s.lamp, 24)) << describe (image.getPixelAt (80, 20));
        // (60, 20) lies in the rest but left of the lamp's 70 to 90, and must be fully
        // transparent.
        EXPECT_EQ (image.getPixelAt (60, 20).getAlpha(), 0) << "nothing between button and lamp";
    }
}

TEST_F (Buttons, TheLedButtonsTextKeepsTheDefaultFontWhateverFontItIsGiven)
{
    LEDButton led;
    led.setButtonText ("ON");
    led.setSize (160, 60);

    // Measures the text's ink height inside the text area of the left square: the 60 x 60 square
    // of a 160 x 60 button, inset by 4.
    const auto inkHeight = [&led] {
        return inkBounds (paintToImage (led), { 4, 4, 52, 52 }, standardOff).getHeight();
    };
    const int withDefault = inkHeight();
    led.setFont (juce::Font (40.0f));
    // A 40-pixel font given through setFont must leave the drawn text's height unchanged.
    EXPECT_EQ (inkHeight(), withDefault);
    EXPECT_GT (withDefault, 6);
    EXPECT_LT (withDefault, 14); // capitals of a 14-pixel font
}

TEST_F (Buttons, TheLedButtonsTextShrinksOnlyWhenItWouldBeCutOff)
{
    // A 52 x 52 area holds "On/Off" at the default font, so fontFor keeps the default height.
    EXPECT_EQ (LEDButton::fontFor ("On/Off", { 4, 4, 52, 52 }).getHeight(), juce::Font().getHeight()) << "room enough";

    // A small window's square: "On/Off" in the default font is wider than its text area.
    LEDButton led;
    led.setButtonText ("On/Off");
    // At 90 x 36 the square is 36 x 36, and its text area inset by 4 is (4, 4, 28, 28).
    led.setSize (90, 36);
    const Rect textArea { 4, 4, 28, 28 };
    // Guards the premise: if the default font fitted in 28 pixels, the shrinking path would go
    // untested.
    ASSERT_GT (juce::Font().getStringWidth ("On/Off"), textArea.getWidth());
    EXPECT_LE (LEDButton::fontFor ("On/Off", textArea).getStringWidthFloat ("On/Off"), (float) textArea.getWidth());

    // A cut-off text runs past its area to the square's rim; the whole text stays inside
    // (give or take its anti-aliased edge).
    const auto ink = inkBounds (paintToImage (led), { 2, 2, 32, 32 }, standardOff);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_TRUE (textArea.expanded (1).contains (ink)) << ink.toString();
}

TEST_F (Buttons, TheTitledIndicatorButtonLaysOutItsThreePieces)
{
    TitledIndicatorButton titled;
    titled.getTitleLabel().setText ("SYNC", juce::dontSendNotification);

    titled.setSize (100, 40);
    // At 100 x 40 the inner button is a 30 x 30 square at the bottom right, the title fills the 70
    // pixels to its left, and the 10 x 10 indicator sits in the top 10 pixels, centred over the
    // button at x = 85.
    EXPECT_EQ (titled.getInnerButton().getBounds(), Rect (70, 10, 30, 30));
    EXPECT_EQ (titled.getTitleLabel().getBounds(), Rect (0, 10, 70, 30));
    EXPECT_EQ (titled.getIndicator().getBounds(), Rect (80, 0, 10, 10));

    titled.setSize (200, 40);
    // In one row at 200 x 40, the title takes 150 pixels, the 28 x 28 button at x = 156 is centred
    // on y = 20, and the indicator is centred at (195, 20) against the right edge.
    titled.setLayout (TitledIndicatorButton::inOneRow);
    EXPECT_EQ (titled.getTitleLabel().getBounds(), Rect (0, 0, 150, 40));
    EXPECT_EQ (titled.getInnerButton().getBounds(), Rect (156, 6, 28, 28));
    EXPECT_EQ (titled.getIndicator().getBounds(), Rect (190, 15, 10, 10));

    // Any other layout places nothing new.
    titled.setLayout (7);
    titled.setSize (300, 60);
    EXPECT_EQ (titled.getIndicator().getBounds(), Rect (190, 15, 10, 10));
}

TEST_F (Buttons, TheTitledIndicatorButtonIsClickedItselfAndItsLampAndButtonFollow)
{
    DesktopWindow window ({ 100, 100, 200, 100 });
    TitledIndicatorButton titled;
    titled.getTitleLabel().setText ("SYNC", juce::dontSendNotification);
    titled.setClickingTogglesState (true);
    window.addAndMakeVisible (titled);
    titled.setBounds (0, 0, 100, 40);
    ClickCounter counter;
    titled.addListener (&counter);

    // (85, 5) is the indicator's centre in the default layout at 100 x 40.
    const auto lampCentre = [&titled] { return paintToImage (titled).getPixelAt (85, 5); };
    EXPECT_TRUE (near (lampCentre(), lampOffCentre, 24)) << describe (lampCentre());
    // (74, 25) is on the inner button's face.
    EXPECT_TRUE (near (paintToImage (titled).getPixelAt (74, 25), standardOff));

    // The three points hit the inner button, the title and the lamp; each click must flip the
    // whole control.
    for (const auto point : { juce::Point<int> (85, 25), juce::Point<int> (20, 25), juce::Point<int> (85, 5) })
    {
        SCOPED_TRACE (point.toString());
        const bool before = titled.getToggleState();
        window.clickAt (point); // on the inner button, the caption and the lamp alike
        EXPECT_NE (titled.getToggleState(), before);
        // After each click the inner button's toggle state matches the outer one.
        EXPECT_EQ (titled.getInnerButton().getToggleState(), titled.getToggleState());
        EXPECT_TRUE (near (lampCentre(), titled.getToggleState() ? lampOnCentre : lampOffCentre, 24)) << describe (lampCentre());
        EXPECT_TRUE (near (paintToImage (titled).getPixelAt (74, 25), titled.getToggleState() ? standardOn : standardOff));
    }
    // Three clicks reach the outer button's listener, and none of the presses fall through to the
    // window.
    EXPECT_EQ (counter.clicks, 3);
    EXPECT_EQ (window.mouseDownsReceived, 0);

    // A change made by a binding, without notification, shows the same way.
    titled.setToggleState (false, juce::dontSendNotification);
    titled.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (titled.getInnerButton().getToggleState());
    EXPECT_TRUE (near (lampCentre(), lampOnCentre, 24));

    titled.removeListener (&counter);
}

//==============================================================================
namespace
{
/** A render-cache button with a pressed picture and an overlay, as a subclass may have. */
struct OverlaidButton : RenderCacheImageButton
{
    OverlaidButton()
    {
        // Only the on picture is set, so the off state has no picture.
        setOnImage (BinaryData::button_blue_selected_png, BinaryData::button_blue_selected_pngSize);
        // The first pressed image is empty and the second is the selected-pressed picture; the
        // held-on check below expects blueOnDown from it.
        setPressedImages (juce::Image(), juce::ImageFileFormat::loadFrom (BinaryData::button_blue_selected_pressed_png,
                                                                          BinaryData::button_blue_selected_pressed_pngSize));
        // The gear icon is set as the overlay at scale 0.8.
        setOverlay (juce::ImageFileFormat::loadFrom (BinaryData::icon_settings_png, BinaryData::icon_settings_pngSize), 0.8f);
    }
};
} // namespace

TEST_F (Buttons, RenderCacheButtonsDrawTheirStatePictureOrNothingAtAll)
{
    RenderCacheImageButton button;
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    // At 128 x 128, (64, 64) is the centre.
    button.setSize (128, 128);
    button.setOffImage (BinaryData::button_standard_unselected_png, BinaryData::button_standard_unselected_pngSize);

    // Off: the whole picture stretched over the bounds (not nine-sliced).
    auto image = paintToImage (button);
    EXPECT_TRUE (near (image.getPixelAt (64, 64), standardOff));

    // On without an on picture: nothing.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (isBlank (paintToImage (button)));

    // With invert, the on state draws the off picture, so the face returns.
    button.setInvert (true);
    EXPECT_TRUE (near (paintToImage (button).getPixelAt (64, 64), standardOff));
}

TEST_F (Buttons, RenderCacheOverlayAndPressedPicturesComeFromSubclasses)
{
    OverlaidButton button;
    button.setSize (100, 40);
    setPictureState (button, true, false);
    auto image = paintToImage (button);
    // (10, 20) is face at the left, outside the overlay's square.
    EXPECT_TRUE (near (image.getPixelAt (10, 20), blueOn)) << describe (image.getPixelAt (10, 20));
    EXPECT_LT (image.getPixelAt (40, 20).getPerceivedBrightness(), 0.3f) << "overlay drawn like an icon";

    setPictureState (button, true, true);
    // Holding the button while on switches to the pressed picture.
    EXPECT_TRUE (near (paintToImage (button).getPixelAt (10, 20), blueOnDown));

    // Off has no picture: neither picture nor overlay.
    setPictureState (button, false, false);
    EXPECT_TRUE (isBlank (paintToImage (button)));
}

// A clicked button must not keep the keyboard focus: nothing shows it, so a later Return
// (meant for an editor that has just closed, say) would click it unseen. These need the X
// keyboard focus, so they run alone.
TEST (ButtonKeyboardFocus, AClickedButtonTakesNoFocusAndKeysClickNothing)
{
    // This test has no fixture, so it sets up the look-and-feel itself.
    ScopedVeskLookAndFeel lookAndFeel;
    DesktopWindow window ({ 100, 100, 200, 100 });
    StandardButton standard;
    StandardBlueButton blue;
    LEDButton led;
    TitledIndicatorButton titled;
    TabbedControllerComponentButton tab;
    RenderCacheImageButton cached;
    // The render-cache button gets an off picture so that it paints like the others.
    cached.setOffImage (BinaryData::button_standard_unselected_png, BinaryData::button_standard_unselected_pngSize);

    const std::pair<const char*, juce::Button*> cases[] {
        { "standard", &standard }, { "blue", &blue }, { "LED", &led },
        { "titled indicator", &titled }, { "tab", &tab }, { "render cache", &cached },
    };
    for (const auto& [name, button] : cases)
    {
        SCOPED_TRACE (name);
        window.addAndMakeVisible (*button);
        button->setBounds (20, 20, 100, 40);
        // With clicking set to toggle, a click caused by a key would turn the button off again and
        // raise the count.
        button->setClickingTogglesState (true);
        ClickCounter counter;
        button->addListener (&counter);

        window.clickAt ({ 70, 40 });
        // The mouse click must land and count once before the keys are tried.
        ASSERT_EQ (counter.clicks, 1);
        EXPECT_FALSE (button->hasKeyboardFocus (true));

        // Return, Space, Tab and Return again go straight to the window's peer as keyboard input.
        for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '),
                                 juce::KeyPress (juce::KeyPress::tabKey), juce::KeyPress (juce::KeyPress::returnKey) })
            window.getPeer()->handleKeyPress (key);
        // Delivers messages posted during key handling, so a delayed click would be counted before
        // the checks.
        ASSERT_TRUE (handlePostedMessages());
        EXPECT_EQ (counter.clicks, 1);
        EXPECT_TRUE (button->getToggleState());

        button->removeListener (&counter);
        // Each button leaves the window so that the next one is alone at the same bounds.
        window.removeChildComponent (button);
    }
}
