// The picture-drawn sliders: the overview fader's cap, track, ticks and pictures per
// orientation; the level bar; the image rotary's arc and pointer; the image fader's cap and
// revealed track. Driven with mouse events and checked by bounds and painted pixels.
#include "SliderTestSupport.h"

#include "UI/OverviewFader.h"
#include "UI/PictureCatalogue.h"
#include "UI/ResizableImageLabel.h"
#include "UI/ResizableImageSlider.h"
#include "UI/SharedPictures.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/Vesk12ImageFader.h"
#include "UI/Vesk12ImageRotary.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace slider_tests;

namespace
{
using Rect = juce::Rectangle<int>;

// Decodes embedded picture bytes with whatever image format JUCE recognises. The byte count
// arrives as an int from the embedded data and is widened for the loader.
juce::Image decoded (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

/** A pixel where the two pictures differ, so a test can tell which one is shown. */
std::optional<juce::Point<int>> differingPixel (const juce::Image& a, const juce::Image& b)
{
    // Scans row by row within the bounds of a and returns the first pixel in reading order whose
    // colour differs. It returns nullopt when the two pictures match, so a test can assert that a
    // probe exists before relying on it.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return juce::Point<int> (x, y);
    return std::nullopt;
}

// Compares only the size and one probe pixel, not every pixel. This is enough when the probe comes
// from differingPixel, because that pixel alone tells the two candidate pictures apart.
bool showsPicture (const juce::ImageComponent& cap, const juce::Image& picture, juce::Point<int> probe)
{
    const auto& shown = cap.getImage();
    return shown.getBounds() == picture.getBounds() && shown.getPixelAt (probe.x, probe.y) == picture.getPixelAt (probe.x, probe.y);
}

// Accepts only fully opaque pixels with each channel between 176 and 178. A half-covered edge
// pixel, blended with the background, therefore does not count as a tick.
bool isTickColour (juce::Colour c)
{
    return c.getAlpha() == 255 && std::abs (c.getRed() - 177) <= 1 && std::abs (c.getGreen() - 177) <= 1
           && std::abs (c.getBlue() - 177) <= 1;
}
} // namespace

// ---------------------------------------------------------------------------- OverviewFader

TEST (OverviewFader, BuildsItsCaptionBelowAndItsReadoutAbove)
{
    OverviewFader fader;
    // The labels are created by the fader itself, so both casts must succeed before the later
    // checks can dereference them.
    auto* caption = dynamic_cast<SliderBackgroundLabel*> (fader.getTitleLabel().get());
    auto* readout = dynamic_cast<ResizableImageLabel*> (fader.getValueLabel().get());
    ASSERT_NE (caption, nullptr);
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (caption->getParentComponent(), &fader);
    EXPECT_EQ (readout->getParentComponent(), &fader);
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), legibleTextHeight);
    EXPECT_FLOAT_EQ (readout->getFont().getHeight(), 14.0f);
    // The read-out's background keeps the height and insets that the catalogue lists for its
    // picture.
    EXPECT_EQ (readout->getBackgroundImage().getImageHeight(), 96);
    EXPECT_EQ (readout->getBackgroundImage().getInsets(), PictureCatalogue::find ("readout.png")->insets);
    EXPECT_EQ (fader.getValueLabelPlacement(), Vesk12Slider::placeTop);
    EXPECT_EQ (fader.getTitleLabelPlacement(), Vesk12Slider::placeBottom);
    EXPECT_EQ (fader.getValueLabelGap(), 10);
    EXPECT_EQ (readout->getText(), "0");

    // In a cell 20 high at level 2: caption 25 below (room for two lines of a readable
    // font), read-out 20 above after a gap of 10.
    fader.setCellSize (40, 20);
    // With a cell 20 high, the read-out takes 20, the gap takes 10 and the caption takes 25. The
    // control is left with 250 - 30 - 25 = 195 rows, starting at y 30.
    fader.setLevelOfDetail (2);
    fader.setSize (40, 250);
    EXPECT_EQ (readout->getBounds(), Rect (0, 0, 40, 20));
    EXPECT_EQ (caption->getBounds(), Rect (0, 225, 40, 25));
    EXPECT_EQ (fader.computeLayout().control, Rect (0, 30, 40, 195));
    // The cap is 18 high, from 40 / 192 * 90 truncated, so at value 0 it sits at 225 - 18 = 207.
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 207, 40, 18)) << "the cap at the bottom of the control area";

    fader.setVisible (true);
    // Hit-testing inside both labels returns the fader itself, so a press on a label reaches the
    // slider.
    EXPECT_EQ (fader.getComponentAt (20, 10), &fader) << "the labels let the mouse through";
    EXPECT_EQ (fader.getComponentAt (20, 240), &fader);
}

TEST (OverviewFader, VerticalCapGeometryFollowsTheCapPicture)
{
    OverviewFader fader;
    fader.setSize (40, 200); // no cell size yet, so the labels take no room
    const auto area = fader.computeLayout().control;
    ASSERT_EQ (area, Rect (0, 0, 40, 200));

    EXPECT_EQ (fader.getCapSize (area), Rect (0, 0, 40, 18)) << "40 / 192 * 90 = 18.75";
    // The travel is the control height minus the cap height: 200 - 18 = 182.
    EXPECT_EQ (fader.getDragDistance(), 182);
    EXPECT_EQ (fader.getTrack().getBounds(), Rect (16, 0, 8, 200)) << "a centred strip of 0.2 of the width";
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 182, 40, 18)) << "range start at the bottom";

    fader.setValue (255, juce::sendNotification);
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 0, 40, 18)) << "range end at the top";
    fader.setValue (128, juce::sendNotification);
    // 128 / 255 of 182 is 91.35, so the cap's y is 182 - 91.35 = 90.65, truncated to 90.
    EXPECT_EQ (fader.getCap().getY(), static_cast<int> (182.0f - 182.0f * (128.0f / 255.0f)));

    // A relative drag over the cap's travel crosses the whole range.
    fader.setValue (0, juce::sendNotification);
    // The press lands inside the cap, which spans y 182 to 200 at value 0.
    Gesture drag (fader, { 20.0f, 190.0f });
    // Moving 91 pixels up is half the 182-pixel travel, which moves the value by half of 255 and
    // leaves it at 127.
    drag.dragBy (0.0f, -91.0f);
    EXPECT_EQ (fader.getValue(), 127);
    // This second drag overshoots the travel, and the value stops at the top of the range.
    drag.dragBy (0.0f, -182.0f);
    EXPECT_EQ (fader.getValue(), 255);
    drag.release();
}

TEST (OverviewFader, HorizontalCapGeometryFollowsTheCapPicture)
{
    OverviewFader fader;
    fader.setOrientationForLevel (Vesk12Slider::horizontal, 0);
    fader.setSize (200, 40);
    const auto area = fader.computeLayout().control;

    // The cap fills the area's height of 40, and its width scales from the 48 x 118 horizontal
    // picture.
    EXPECT_EQ (fader.getCapSize (area), Rect (0, 0, 16, 40)) << "40 * 48 / 118 = 16.3";
    // The travel is 200 - 16 = 184. The track below is a strip 0.2 of the height, so 8 high,
    // centred at y 16.
    EXPECT_EQ (fader.getDragDistance(), 184);
    EXPECT_EQ (fader.getTrack().getBounds(), Rect (0, 16, 200, 8));
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 0, 16, 40));
    fader.setValue (255, juce::sendNotification);
    EXPECT_EQ (fader.getCap().getBounds(), Rect (184, 0, 16, 40));

    Gesture drag (fader, { 190.0f, 20.0f });
    // Starting from 255 with the press inside the cap (x 184 to 200), 92 pixels left is half the
    // travel, which brings the value down to 127.
    drag.dragBy (-92.0f, 0.0f);
    EXPECT_EQ (fader.getValue(), 127);
    drag.release();
}

TEST (OverviewFader, CapShowsThePressedPictureWhileHeld)
{
    const auto normal = decoded (BinaryData::fader_cap_vertical_png, BinaryData::fader_cap_vertical_pngSize);
    const auto pressed = decoded (BinaryData::fader_cap_vertical_pressed_png, BinaryData::fader_cap_vertical_pressed_pngSize);
    // The probe is the one pixel where the normal and pressed cap pictures differ. It is what the
    // later checks sample to tell which picture the cap shows.
    const auto probe = differingPixel (normal, pressed);
    ASSERT_TRUE (probe.has_value()) << "the two cap pictures must differ";

    OverviewFader fader;
    // The label handle is kept so its text can be read after the gesture without looking it up
    // again.
    const auto valueLabel = fader.getValueLabel();
    fader.setSize (40, 200);
    fader.setDisplayText ("TIME");
    EXPECT_TRUE (showsPicture (fader.getCap(), normal, *probe));

    Gesture held (fader, { 20.0f, 190.0f });
    EXPECT_TRUE (showsPicture (fader.getCap(), pressed, *probe));
    // While held, the read-out shows the numeric value instead of the display text set just
    // before.
    EXPECT_EQ (valueLabel->getText(), "0");
    held.dragBy (0.0f, -30.0f);
    EXPECT_TRUE (showsPicture (fader.getCap(), pressed, *probe));
    held.release();
    EXPECT_TRUE (showsPicture (fader.getCap(), normal, *probe));
    // After release, the display text comes back at once rather than on some later refresh.
    EXPECT_EQ (valueLabel->getText(), "TIME") << "refreshed at once on release";
}

// A window full of faders, of which the user holds one now and then: the held cap is
// decoded when a fader is first held, not with every fader built.
TEST (OverviewFader, TheHeldCapIsDecodedWhenFirstHeld)
{
    // Drops the cached pictures that nothing holds, so whether the pressed cap is decoded reflects
    // only this fader.
    SharedPictures::forgetUnused();
    OverviewFader fader;
    fader.setSize (40, 200);
    // Building and sizing the fader decodes only the normal cap.
    EXPECT_TRUE (SharedPictures::isDecoded (BinaryData::fader_cap_vertical_png));
    EXPECT_FALSE (SharedPictures::isDecoded (BinaryData::fader_cap_vertical_pressed_png));

    Gesture held (fader, { 20.0f, 190.0f });
    // The first press is what decodes the pressed cap.
    EXPECT_TRUE (SharedPictures::isDecoded (BinaryData::fader_cap_vertical_pressed_png));
    held.release();
}

TEST (OverviewFader, ALevelThatTurnsItHorizontalLoadsTheHorizontalPictures)
{
    OverviewFader fader;
    // Only level 2 maps to horizontal. The fader is still at level 0 here, so it keeps its
    // vertical pictures.
    fader.setOrientationForLevel (Vesk12Slider::horizontal, 2);
    fader.setSize (200, 40);
    // 192 x 90 is the vertical cap picture, and the vertical track picture is 64 high.
    EXPECT_EQ (fader.getCap().getImage().getBounds(), Rect (0, 0, 192, 90));
    EXPECT_EQ (fader.getTrack().getResizableImage().getImageHeight(), 64);

    // Changing the level applies the orientation stored for that level, reloads both pictures and
    // lays the fader out again.
    fader.setLevelOfDetail (2);
    EXPECT_TRUE (fader.getOrientation() == Vesk12Slider::horizontal);
    EXPECT_EQ (fader.getCap().getImage().getBounds(), Rect (0, 0, 48, 118));
    EXPECT_EQ (fader.getTrack().getResizableImage().getImageHeight(), 32);
    EXPECT_EQ (fader.getTrack().getResizableImage().getInsets(), PictureCatalogue::find ("fader_track_horizontal.png")->insets);
    EXPECT_EQ (fader.getTrack().getBounds(), Rect (0, 16, 200, 8)) << "and it is laid out again";

    // Returning to level 0 brings back the vertical cap and the vertical track's insets.
    fader.setLevelOfDetail (0);
    EXPECT_EQ (fader.getCap().getImage().getBounds(), Rect (0, 0, 192, 90));
    EXPECT_EQ (fader.getTrack().getResizableImage().getInsets(), PictureCatalogue::find ("fader_track_vertical.png")->insets);
}

TEST (OverviewFader, TheSliderTakesTheMouseOverItsPicturesAndPaintsTicksBelowThem)
{
    OverviewFader fader;
    fader.setSize (40, 200);
    fader.setVisible (true);

    // Like the labels, the cap and track pictures pass the mouse through to the slider itself.
    EXPECT_EQ (fader.getComponentAt (20, 190), &fader) << "over the cap";
    EXPECT_EQ (fader.getComponentAt (20, 100), &fader) << "over the track";

    // Tick 0 at y0 = 9, from x 10 to 30; tick 1 thin at 9 + 18.2.
    const auto painted = paintOf (fader);
    EXPECT_TRUE (isTickColour (painted.getPixelAt (12, 9))) << "thick top tick";
    // Both row 8 and row 9 carry the tick colour, so the top tick is at least two rows thick.
    EXPECT_TRUE (isTickColour (painted.getPixelAt (12, 8)));
    EXPECT_FALSE (isTickColour (painted.getPixelAt (12, 18))) << "between ticks";
    // Ticks start at x 10, a quarter of the 40-pixel width, so x 5 stays clear.
    EXPECT_FALSE (isTickColour (painted.getPixelAt (5, 9))) << "ticks start a quarter in";
    EXPECT_TRUE (isTickColour (painted.getPixelAt (12, 100))) << "middle tick at 9 + 91";
}

// ---------------------------------------------------------------------- ResizableImageSlider

TEST (ResizableImageSlider, FillCoversTheValueShareOfTheControlArea)
{
    const auto png = pngOf (solid (16, 16, juce::Colours::orange));
    ResizableImageSlider slider;
    // The fill picture is a plain 16 x 16 square, given the insets PictureCatalogue::all (4)
    // returns.
    slider.setFillImage (png.getData(), static_cast<int> (png.getSize()), PictureCatalogue::all (4));
    slider.setOrientationForLevel (Vesk12Slider::horizontal, 0);
    slider.setSize (100, 20);

    struct Case
    {
        int value;
        Rect fill;
    };
    // The fill length is the value's share of 100, truncated: 128 gives 50.2, so 50; 127 gives
    // 49.8, so 49; 255 gives the full 100; 0 gives an empty fill.
    for (const auto& c : { Case { 128, { 0, 0, 50, 20 } }, Case { 127, { 0, 0, 49, 20 } }, Case { 255, { 0, 0, 100, 20 } },
                           Case { 0, { 0, 0, 0, 20 } } })
    {
        slider.setValue (static_cast<unsigned char> (c.value), juce::dontSendNotification);
        EXPECT_EQ (slider.getFill().getBounds(), c.fill) << "value " << c.value;
    }
    // The track spans the whole control whatever the value.
    EXPECT_EQ (slider.getTrack().getBounds(), Rect (0, 0, 100, 20));

    slider.setOrientationForLevel (Vesk12Slider::vertical, 0);
    slider.setSize (20, 100);
    slider.setValue (128, juce::dontSendNotification);
    // 128 gives a fill 50 high, placed at the bottom of the 100-pixel height, from y 50.
    EXPECT_EQ (slider.getFill().getBounds(), Rect (0, 50, 20, 50)) << "vertical fills from the bottom";

    EXPECT_TRUE (slider.getFill().isVisible());
    // Passing null bytes removes the fill picture, and the fill component is hidden rather than
    // left showing the old one.
    slider.setFillImage (nullptr, 0, {});
    EXPECT_FALSE (slider.getFill().isVisible());
}

// ------------------------------------------------------------------------ Vesk12ImageRotary

namespace
{
/** A pointer picture: a white bar from the centre straight up. */
juce::Image pointerPicture (int size)
{
    // The last argument clears the image, so everything outside the bar stays fully transparent.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // For a size of 60, the bar spans x 28 to 32 and y 0 to 30, ending at the centre.
    g.fillRect (size / 2 - 2, 0, 4, size / 2);
    return image;
}

/** The point at a radius and an angle clockwise from 12 o'clock about a centre. */
juce::Point<int> polar (juce::Point<float> centre, float radius, float angle)
{
    // x uses sin and y subtracts cos because screen y grows downward. Angle 0 therefore points
    // straight up, and positive angles turn clockwise.
    return { juce::roundToInt (centre.x + radius * std::sin (angle)), juce::roundToInt (centre.y - radius * std::cos (angle)) };
}
} // namespace

TEST (Vesk12ImageRotary, PointerAngleRunsFromMinus135To135Degrees)
{
    const auto pointer = pngOf (pointerPicture (60));
    Vesk12ImageRotary rotary;
    rotary.setPointerImage (pointer.getData(), static_cast<int> (pointer.getSize()));
    rotary.setSize (60, 100);

    // The pointer is a square with the smaller side, 60, centred vertically: (100 - 60) / 2 = 20.
    EXPECT_EQ (rotary.getPointer().getBounds(), Rect (0, 20, 60, 60)) << "the square centred in a 60 x 100 area";
    const juce::Point<float> centre (30.0f, 50.0f);

    struct Case
    {
        int value;
        float degrees;
    };
    for (const auto& c : { Case { 0, -135.0f }, Case { 255, 135.0f } })
    {
        rotary.setValue (static_cast<unsigned char> (c.value), juce::dontSendNotification);
        const float angle = juce::degreesToRadians (c.degrees);
        EXPECT_NEAR (rotary.angleFor (rotary.getNormalisedValue()), angle, 1e-5f);
        const auto shown = rotary.getPointer().getTransform();
        const auto expected = juce::AffineTransform::rotation (angle, centre.x, centre.y);
        // The six matrix entries are compared one by one with a tolerance, because the rotation's
        // sines and cosines are floating point.
        for (auto [a, b] : { std::pair (shown.mat00, expected.mat00), std::pair (shown.mat01, expected.mat01),
                             std::pair (shown.mat02, expected.mat02), std::pair (shown.mat10, expected.mat10),
                             std::pair (shown.mat11, expected.mat11), std::pair (shown.mat12, expected.mat12) })
            EXPECT_NEAR (a, b, 1e-4f);

        const auto painted = paintOf (rotary);
        // Radius 22 lies within the 30-pixel bar, so the tip must be opaque and the point opposite
        // it transparent.
        const auto tip = polar (centre, 22.0f, angle);
        const auto opposite = polar (centre, 22.0f, angle + juce::MathConstants<float>::pi);
        EXPECT_EQ (painted.getPixelAt (tip.x, tip.y).getAlpha(), 255) << "value " << c.value;
        EXPECT_EQ (painted.getPixelAt (opposite.x, opposite.y).getAlpha(), 0) << "value " << c.value;
    }

    // In the middle the angle is 0 and the picture shows unrotated.
    EXPECT_NEAR (rotary.angleFor (0.5f), 0.0f, 1e-6f);
}

TEST (Vesk12ImageRotary, ArcIsRevealedFromTheStartOfTheSweepToTheAngle)
{
    const auto arcPicture = pngOf (solid (60, 60, juce::Colours::red));
    Vesk12ImageRotary rotary;
    rotary.setArcImage (arcPicture.getData(), static_cast<int> (arcPicture.getSize()));
    rotary.setSize (60, 60);
    const juce::Point<float> centre (30.0f, 30.0f);

    // Samples the painted alpha at radius 20, inside the solid arc picture, at an angle measured
    // from 12 o'clock.
    const auto alphaAt = [&] (const juce::Image& image, float degrees) {
        const auto p = polar (centre, 20.0f, juce::degreesToRadians (degrees));
        return image.getPixelAt (p.x, p.y).getAlpha();
    };

    // At value 0 the angle is -135, so no part of the arc is revealed yet.
    auto painted = paintOf (rotary);
    for (float degrees : { -120.0f, -45.0f, 0.0f, 90.0f, 180.0f })
        EXPECT_EQ (alphaAt (painted, degrees), 0) << "no arc at the range start, " << degrees;

    rotary.setValue (128, juce::dontSendNotification); // just past 0 degrees
    painted = paintOf (rotary);
    EXPECT_EQ (alphaAt (painted, -120.0f), 255);
    // 128 maps to 128 / 255 * 270 - 135, about 0.5 degrees. So -10 degrees is revealed and 20
    // degrees is not.
    EXPECT_EQ (alphaAt (painted, -10.0f), 255);
    EXPECT_EQ (alphaAt (painted, 20.0f), 0);
    EXPECT_EQ (alphaAt (painted, 180.0f), 0) << "the gap at the bottom stays empty";

    rotary.setValue (255, juce::dontSendNotification);
    painted = paintOf (rotary);
    // At 255 the reveal spans -135 to 135. Sample points at 150 and 180 lie in the unswept gap.
    for (float degrees : { -130.0f, -45.0f, 0.0f, 90.0f, 130.0f })
        EXPECT_EQ (alphaAt (painted, degrees), 255) << "270 degrees at the end, " << degrees;
    EXPECT_EQ (alphaAt (painted, 180.0f), 0);
    EXPECT_EQ (alphaAt (painted, 150.0f), 0);
}

TEST (Vesk12ImageRotary, DragsOver250PixelsAndStacksItsPicturesWhateverTheOrder)
{
    const auto picture = pngOf (solid (20, 20, juce::Colours::grey));
    Vesk12ImageRotary rotary;
    EXPECT_EQ (rotary.getNumChildComponents(), 0) << "no part is a child before it has a picture";

    // Some panels give the pointer first; the background must still lie below it.
    rotary.setPointerImage (picture.getData(), static_cast<int> (picture.getSize()));
    rotary.setBackgroundImage (picture.getData(), static_cast<int> (picture.getSize()));
    // Giving the pointer a second time leaves the child count at 2, so repeating a picture does
    // not add a child.
    rotary.setPointerImage (picture.getData(), static_cast<int> (picture.getSize()));
    EXPECT_EQ (rotary.getNumChildComponents(), 2);
    // The lower child index means the background is painted first, under the pointer.
    EXPECT_LT (rotary.getIndexOfChildComponent (&rotary.getBackground()), rotary.getIndexOfChildComponent (&rotary.getPointer()));

    rotary.setSize (60, 60);
    rotary.setVisible (true);
    EXPECT_EQ (rotary.getComponentAt (30, 10), &rotary) << "the pictures let the mouse through";
    // The rotary's travel is a fixed 250 pixels, independent of its 60 x 60 size.
    EXPECT_EQ (rotary.getDragDistance(), 250);

    Gesture drag (rotary, { 30.0f, 30.0f });
    // 125 pixels up is half the travel and gives 127. The next drag overshoots, and the value
    // stops at 255.
    drag.dragBy (0.0f, -125.0f);
    EXPECT_EQ (rotary.getValue(), 127);
    drag.dragBy (0.0f, -250.0f);
    EXPECT_EQ (rotary.getValue(), 255);
    drag.release();

    rotary.setValue (0, juce::dontSendNotification);
    // With Shift held for both the press and the drag, the full 250 pixels moves a quarter of the
    // range: 255 / 4 = 63.75, which lands on 63.
    Gesture fine (rotary, { 30.0f, 30.0f }, shift);
    fine.dragBy (0.0f, -250.0f, shift);
    EXPECT_EQ (rotary.getValue(), 63) << "a quarter with Shift";
    fine.release();
}

// ------------------------------------------------------------------------- Vesk12ImageFader

TEST (Vesk12ImageFader, CapKeepsItsPictureProportionsAndRevealsTheTrackBelowItsCentre)
{
    const auto capPicture = pngOf (solid (60, 20, juce::Colours::white)); // q = 3
    const auto trackPicture = pngOf (solid (10, 10, juce::Colours::red));
    Vesk12ImageFader fader;
    fader.setCapImage (capPicture.getData(), static_cast<int> (capPicture.getSize()));
    fader.setTrackImage (trackPicture.getData(), static_cast<int> (trackPicture.getSize()));
    fader.setSize (30, 230); // control area 30 x 230: no value label attached

    // The cap takes the full width of 30, and its height is 30 / 3 = 10.
    EXPECT_EQ (fader.getCapSize (fader.computeLayout().control), Rect (0, 0, 30, 10));
    // 230 - 30 - 10 = 190, while the cap's position still runs over 230 - 10 = 220 pixels.
    EXPECT_EQ (fader.getDragDistance(), 230 - 30 - 10) << "the stored value label size counts even without a label";
    // The track is the lower child, so the cap is painted over it.
    EXPECT_LT (fader.getIndexOfChildComponent (&fader.getTrack()), fader.getIndexOfChildComponent (&fader.getCap()));

    fader.setValue (255, juce::dontSendNotification);
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 0, 30, 10));
    auto painted = paintOf (fader);
    EXPECT_EQ (painted.getPixelAt (15, 3), juce::Colours::white) << "cap at the top";
    // The cap at the top has its centre at y 5, so the track shows from there to the bottom.
    EXPECT_EQ (painted.getPixelAt (15, 20), juce::Colours::red) << "the whole track below the cap";
    EXPECT_EQ (painted.getPixelAt (15, 228), juce::Colours::red);

    fader.setValue (0, juce::dontSendNotification);
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 220, 30, 10));
    painted = paintOf (fader);
    // At value 0 the cap spans 220 to 230 with its centre at 225, so y 100 above it is empty.
    EXPECT_EQ (painted.getPixelAt (15, 100).getAlpha(), 0) << "no track above the cap's centre";
    EXPECT_EQ (painted.getPixelAt (15, 224), juce::Colours::white);

    fader.setValue (102, juce::dontSendNotification); // 0.4: y = trunc (220 * 0.6) = 132
    EXPECT_EQ (fader.getCap().getY(), 132);
    painted = paintOf (fader);
    // The cap spans 132 to 142 with its centre at 137, so y 120 is empty and y 150 shows the
    // track.
    EXPECT_EQ (painted.getPixelAt (15, 120).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (15, 150), juce::Colours::red);

    // Horizontal: the cap is as tall as the area and the track shows left of its centre.
    fader.setOrientation (Vesk12Slider::horizontal);
    fader.setSize (230, 20);
    // In horizontal orientation the cap takes the height of 20, and its width is 20 * 3 = 60.
    EXPECT_EQ (fader.getCapSize (fader.computeLayout().control), Rect (0, 0, 60, 20));
    fader.setValue (255, juce::dontSendNotification);
    // At 255 the cap sits at the right end: 230 - 60 = 170.
    EXPECT_EQ (fader.getCap().getBounds(), Rect (170, 0, 60, 20));
    painted = paintOf (fader);
    // The cap's centre is at 200, so x 100 to its left shows the track.
    EXPECT_EQ (painted.getPixelAt (100, 10), juce::Colours::red);
    fader.setVisible (true);
    EXPECT_EQ (fader.getComponentAt (200, 10), &fader) << "the cap lets the mouse through";
}

TEST (Vesk12ImageFader, WithoutACapPictureTheCapHasNoSize)
{
    // Fault mended: the cap picture's aspect ratio is 0 until it is set, and was divided by.
    Vesk12ImageFader fader;
    fader.setSize (30, 230);
    // With no cap picture the cap has zero height, so the travel keeps everything but the 30 set
    // aside: 230 - 30 = 200.
    EXPECT_EQ (fader.getCapSize (fader.getLocalBounds()), Rect (0, 0, 30, 0));
    EXPECT_EQ (fader.getDragDistance(), 200);

    fader.setValue (255, juce::dontSendNotification);
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 0, 30, 0));
    fader.setValue (0, juce::dontSendNotification);
    // A zero-height cap at value 0 sits at y 230, on the bottom edge.
    EXPECT_EQ (fader.getCap().getBounds(), Rect (0, 230, 30, 0));

    fader.setOrientation (Vesk12Slider::horizontal);
    // Only the orientation changes here, not the 30 x 230 bounds. The zero-width cap therefore
    // takes the full 230 as its height.
    EXPECT_EQ (fader.getCapSize (fader.getLocalBounds()), Rect (0, 0, 0, 230));

    // A fader whose cap and labels leave no travel does not move.
    const auto tallCap = pngOf (solid (10, 40, juce::Colours::white));
    Vesk12ImageFader cramped;
    // The cap picture is 10 x 40, so at a width of 20 the cap is 80 high.
    cramped.setCapImage (tallCap.getData(), static_cast<int> (tallCap.getSize()));
    cramped.setSize (20, 100); // 100 - 30 - 80 < 0
    cramped.setValue (50, juce::dontSendNotification);
    Gesture drag (cramped, { 10.0f, 50.0f });
    drag.dragBy (0.0f, -40.0f);
    drag.release();
    // The drag would need travel above zero to move the value, so it stays at 50.
    EXPECT_EQ (cramped.getValue(), 50);
}
