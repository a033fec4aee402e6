/*
 * Draws knob, fader and bar pictures in code, encodes them once as PNG bytes, and feeds them to
 * the program's slider classes to paint four slider subjects. Each paint function builds its
 * sliders on the stack, sets pictures, labels and values, optionally presses one, and hands it to
 * paintSlider. paintSlider attaches a Vesk12LookAndFeel local to the caller and detaches it again
 * after painting. The encoded pictures live in a function-local static, so they are drawn only on
 * first use. addSliderSubjects registers the four paint functions with the shared registry through
 * add.
 */
#include "SliderSubjects.h"

#include "SnapshotSubjects.h"

#include <UI/OverviewFader.h>
#include <UI/PictureCatalogue.h>
#include <UI/ResizableImageSlider.h>
#include <UI/SliderBackgroundLabel.h>
#include <UI/Vesk12LookAndFeel.h>
#include <UI/Vesk12ImageFader.h>
#include <UI/Vesk12ImageRotary.h>

#include <BinaryData.h>

#include <array>
#include <memory>

namespace Snapshot
{
namespace
{
// The effect panels bring their own knob and fader pictures; these stand-ins are drawn
// here, at four times the screen size like every picture of the program.
juce::MemoryBlock encode (const juce::Image& image)
{
    // The slider setters take raw data and a byte count, so each drawn picture is handed over as
    // PNG bytes rather than as a juce::Image.
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The body circle is inset by a fifth of the size on each side; at 268 that is 53.6 px, leaving a
// body 160.8 px across, shaded from top to bottom.
juce::Image knobBackground (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size);
    const auto body = bounds.reduced ((float) size * 0.2f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4c50), body.getCentreX(), body.getY(),
                                             juce::Colour (0xff1b1c1e), body.getCentreX(), body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff0c0c0d));
    g.drawEllipse (body, (float) size * 0.015f);

    // Scale marks over the 270 degree sweep.
    g.setColour (juce::Colour (0xffb1b1b1));
    const auto centre = bounds.getCentre();
    // Eleven marks (i from 0 to 10) spread evenly over defaultSweep and centred on straight up,
    // since x uses sin and y subtracts cos. Marks 0, 5 and 10 are about twice as thick. At 268
    // each mark runs from radius 107.2 to 125.96.
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = -Vesk12ImageRotary::defaultSweep / 2.0f + Vesk12ImageRotary::defaultSweep * (float) i / 10.0f;
        const juce::Point<float> inner (centre.x + std::sin (angle) * (float) size * 0.4f, centre.y - std::cos (angle) * (float) size * 0.4f);
        const juce::Point<float> outer (centre.x + std::sin (angle) * (float) size * 0.47f, centre.y - std::cos (angle) * (float) size * 0.47f);
        g.drawLine ({ inner, outer }, (float) size * (i % 5 == 0 ? 0.025f : 0.012f));
    }
    return image;
}

// A closed ring from -pi to pi, so the picture carries no value of its own. At 268 the radius is
// 96.48 and the stroke 9.38 px.
juce::Image knobArc (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    juce::Path ring;
    const float r = (float) size * 0.36f;
    ring.addCentredArc ((float) size / 2.0f, (float) size / 2.0f, r, r, 0.0f, -juce::MathConstants<float>::pi,
                        juce::MathConstants<float>::pi, true);
    g.setColour (juce::Colour (0xfffebb42));
    g.strokePath (ring, juce::PathStrokeType ((float) size * 0.035f));
    return image;
}

// The pointer is a rounded bar centred across, from 22% to 44% of the height, so it points
// straight up, the zero angle of the scale marks.
juce::Image knobPointer (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const float w = (float) size * 0.04f;
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle ((float) size / 2.0f - w / 2.0f, (float) size * 0.22f, w, (float) size * 0.22f, w / 2.0f);
    return image;
}

/** A full-height rounded strip; left edge, width and corner as shares of the width. */
juce::Image faderStrip (int w, int h, juce::Colour colour, float left, float width, float corner)
{
    // Both callers centre their strip on the middle: at 120 wide the background spans 50.4 to 69.6
    // and the track 54 to 66, with corners of 9.6 and 6.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillRoundedRectangle ((float) w * left, 0.0f, (float) w * width, (float) h, (float) w * corner);
    return image;
}

juce::Image faderBackground (int w, int h) { return faderStrip (w, h, juce::Colour (0xff101012), 0.42f, 0.16f, 0.08f); }
juce::Image faderTrack (int w, int h) { return faderStrip (w, h, juce::Colour (0xfffebb42), 0.45f, 0.1f, 0.05f); }

juce::Image faderCap (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // The body is inset by 6% of the height on every side, 3.6 px for a 60 px cap; the black line
    // through its middle is 6% of the height thick.
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced ((float) h * 0.06f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d9db), 0.0f, body.getY(), juce::Colour (0xff8a8c90), 0.0f,
                                             body.getBottom(), false));
    g.fillRoundedRectangle (body, (float) h * 0.15f);
    g.setColour (juce::Colours::black);
    g.fillRect (body.getX(), body.getCentreY() - (float) h * 0.03f, body.getWidth(), (float) h * 0.06f);
    return image;
}

juce::Image barFill (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xfffebb42));
    // Inset by 1 px with a 3 px corner, so a 16 px square fills 14 px.
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size).reduced (1.0f), 3.0f);
    return image;
}

/** The picture turned a quarter clockwise, for horizontal faders. */
juce::Image rotated (const juce::Image& source)
{
    // Width and height swap. The rotation maps (x, y) to (-y, x) and the translation adds the
    // source height, giving (h - y, x): for a 120 by 600 strip the top-left corner lands at (600,
    // 0), a clockwise quarter turn into a 600 by 120 image.
    juce::Image image (juce::Image::ARGB, source.getHeight(), source.getWidth(), true);
    juce::Graphics g (image);
    g.drawImageTransformed (source, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                                        .translated ((float) source.getHeight(), 0.0f));
    return image;
}

// Every member is drawn and encoded on construction. The sideways members rotate freshly drawn
// pictures, so they always match the upright ones at the same sizes.
struct Pictures
{
    juce::MemoryBlock background = encode (knobBackground (268));
    juce::MemoryBlock arc = encode (knobArc (268));
    juce::MemoryBlock pointer = encode (knobPointer (268));
    juce::MemoryBlock faderBack = encode (faderBackground (120, 600));
    juce::MemoryBlock faderFill = encode (faderTrack (120, 600));
    juce::MemoryBlock cap = encode (faderCap (120, 60));
    juce::MemoryBlock faderBackSideways = encode (rotated (faderBackground (120, 600)));
    juce::MemoryBlock faderFillSideways = encode (rotated (faderTrack (120, 600)));
    juce::MemoryBlock capSideways = encode (rotated (faderCap (120, 60)));
    juce::MemoryBlock fill = encode (barFill (16));
};

const Pictures& pictures()
{
    // Built on the first call only; every later subject reuses the same bytes.
    static const Pictures shared;
    return shared;
}

int sizeOf (const juce::MemoryBlock& block)
{
    // Narrows the block size to the int the slider setters take.
    return static_cast<int> (block.getSize());
}

/** A value label as the effect panels attach them. */
std::shared_ptr<juce::Label> valueLabel (float height)
{
    // Built as SliderBackgroundLabel but returned as a shared pointer to juce::Label, the form
    // setValueLabel receives.
    auto made = std::make_shared<SliderBackgroundLabel>();
    made->setFont (juce::Font (height));
    return made;
}

/** Lays the slider out at the area and paints it through the application's look-and-feel,
    which draws the labels. */
void paintSlider (Vesk12Slider& slider, Vesk12LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Rectangle<int> area)
{
    // Clearing the look-and-feel afterwards means the slider keeps no reference to the caller's
    // local look-and-feel. The saved state restores the origin, so later drawing on g is not
    // shifted.
    slider.setLookAndFeel (&lookAndFeel);
    slider.setBounds (area);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        slider.paintEntireComponent (g, true);
    }
    slider.setLookAndFeel (nullptr);
}

/** Presses the slider as the mouse would, so it shows its held state. */
void press (Vesk12Slider& slider)
{
    // Sends a left-button down at the slider's centre with the slider as both event and
    // originating component, click count 1. No mouse-up follows, so the slider is still held while
    // it is painted.
    const juce::Point<float> at (slider.getWidth() / 2.0f, slider.getHeight() / 2.0f);
    const auto now = juce::Time::getCurrentTime();
    slider.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                        juce::MouseInputSource::defaultTiltY, &slider, &slider, now, at, now, 1, false));
}

// Five vertical faders fill the left three fifths in equal columns, and three horizontal ones
// stack on the right. At 520 by 260: r is 500 by 240, verticals 300 wide, columns 60, each fader
// 48 wide; the right side is 190 wide.
void paintOverviewFaders (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    auto r = area.reduced (10);
    auto verticals = r.removeFromLeft (r.getWidth() * 3 / 5);
    const char* titles[] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "HELD" };
    const unsigned char values[] = { 0, 64, 191, 255, 128 };
    const int columnWidth = verticals.getWidth() / 5;

    for (int i = 0; i < 5; ++i)
    {
        OverviewFader fader;
        fader.setCellSize (columnWidth, 22);
        fader.setLevelOfDetail (2); // vertical with its value read-out
        fader.setTitleLabelText (titles[i]);
        fader.setValue (values[i], juce::dontSendNotification);
        fader.setBounds (verticals.removeFromLeft (columnWidth).reduced (6, 0));
        // Only the fifth fader, titled HELD, is pressed before painting.
        if (i == 4)
            press (fader);
        paintSlider (fader, lookAndFeel, g, fader.getBounds());
    }

    r.removeFromLeft (10);
    const unsigned char horizontalValues[] = { 0, 128, 255 };
    for (int i = 0; i < 3; ++i)
    {
        OverviewFader fader;
        fader.setOrientationForLevel (Vesk12Slider::horizontal, 1);
        fader.setCellSize (r.getWidth(), 40);
        fader.setLevelOfDetail (1);
        fader.setValueLabelPlacement (Vesk12Slider::placeRight);
        fader.setValueLabelSizeFactor (1.5f, 1, Vesk12Slider::horizontal);
        fader.setTitleLabelText ("AMOUNT");
        fader.setValue (horizontalValues[i], juce::dontSendNotification);
        // Dividing the remaining height by the faders still to come gives equal rows: with 240
        // left, 80, then 160 / 2, then 80 / 1, each trimmed to 64 by the 8 px inset.
        paintSlider (fader, lookAndFeel, g, r.removeFromTop (r.getHeight() / (3 - i)).reduced (0, 8));
    }
}

// Three horizontal bars, 24 px tall with 8 px gaps, take the top. The rest holds three bars 24
// wide with 12 px gaps that leave orientation at the slider's default. At 300 by 200 the
// horizontal bars use 96 of the 180 px, leaving 84.
void paintLevelBars (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    auto r = area.reduced (10);
    const auto& p = pictures();
    const unsigned char values[] = { 0, 50, 100 };

    for (int i = 0; i < 3; ++i)
    {
        ResizableImageSlider bar;
        // The track is the bundled readout picture with PictureCatalogue::all (16) as insets; the
        // fill is the 16 px square drawn here with all (4). A range interval of 0 leaves the value
        // unstepped.
        bar.getTrack().setImage (BinaryData::readout_png, BinaryData::readout_pngSize, PictureCatalogue::all (16));
        bar.setFillImage (p.fill.getData(), sizeOf (p.fill), PictureCatalogue::all (4));
        bar.setOrientationForLevel (Vesk12Slider::horizontal, 0);
        bar.setRange (0, 100, 0);
        bar.setValue (values[i], juce::dontSendNotification);
        paintSlider (bar, lookAndFeel, g, r.removeFromTop (24));
        r.removeFromTop (8);
    }

    auto verticals = r;
    for (unsigned char v : { 20, 60, 100 })
    {
        ResizableImageSlider bar;
        bar.getTrack().setImage (BinaryData::readout_png, BinaryData::readout_pngSize, PictureCatalogue::all (16));
        bar.setFillImage (p.fill.getData(), sizeOf (p.fill), PictureCatalogue::all (4));
        bar.setRange (0, 100, 0);
        bar.setValue (v, juce::dontSendNotification);
        paintSlider (bar, lookAndFeel, g, verticals.removeFromLeft (24));
        verticals.removeFromLeft (12);
    }
}

void paintImageRotaries (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    g.fillAll (juce::Colour (0xff2a2b2e));
    auto r = area.reduced (10);
    const auto& p = pictures();
    const unsigned char values[] = { 0, 64, 128, 191, 255 };
    // At 420 by 110: r is 400 by 90, each cell 80 wide and the knob min (70, 68) = 68. The 22 px
    // subtracted matches the 18 px label plus its 4 px gap.
    const int w = r.getWidth() / 5;

    for (int i = 0; i < 5; ++i)
    {
        Vesk12ImageRotary rotary;
        rotary.setBackgroundImage (p.background.getData(), sizeOf (p.background));
        rotary.setArcImage (p.arc.getData(), sizeOf (p.arc));
        rotary.setPointerImage (p.pointer.getData(), sizeOf (p.pointer));
        auto value = valueLabel (13.0f);
        rotary.setValueLabel (value);
        rotary.setValueLabelPlacement (Vesk12Slider::placeBottom);
        rotary.setValueLabelSize (18);
        rotary.setValueLabelGap (4);
        // The mapper is fully set up before setValueMapper, while the rotary's own value stays on
        // the 0 to 255 scale passed to setValue.
        ValueMapper<unsigned char, float> mapper;
        mapper.setMode (ValueMapper<unsigned char, float>::linearMode);
        mapper.setRange (0.0f, 100.0f);
        mapper.setSuffix ("%");
        rotary.setValueMapper (mapper);
        rotary.setValue (values[i], juce::dontSendNotification);
        const int knob = juce::jmin (w - 10, r.getHeight() - 22);
        auto cell = r.removeFromLeft (w);
        paintSlider (rotary, lookAndFeel, g, juce::Rectangle<int> (knob, rotary.getLengthWithValueLabel (knob)).withCentre (cell.getCentre()));
    }
}

void paintImageFaders (juce::Graphics& g, juce::Rectangle<int> area)
{
    Vesk12LookAndFeel lookAndFeel;
    g.fillAll (juce::Colour (0xff2a2b2e));
    auto r = area.reduced (10);
    const auto& p = pictures();
    const unsigned char values[] = { 0, 85, 170, 255 };
    // A 40 px strip at the bottom, 10 px above the columns, holds the horizontal fader. At 320 by
    // 260 the four columns are 75 wide, and each fader is 63 wide after trimming.
    auto bottom = r.removeFromBottom (40);
    r.removeFromBottom (10);
    const int w = r.getWidth() / 4;

    for (int i = 0; i < 4; ++i)
    {
        Vesk12ImageFader fader;
        fader.setBackgroundImage (p.faderBack.getData(), sizeOf (p.faderBack));
        fader.setTrackImage (p.faderFill.getData(), sizeOf (p.faderFill));
        fader.setCapImage (p.cap.getData(), sizeOf (p.cap));
        fader.setValueLabel (valueLabel (13.0f));
        fader.setValueLabelPlacement (Vesk12Slider::placeTop);
        fader.setValueLabelSize (18);
        fader.setValue (values[i], juce::dontSendNotification);
        paintSlider (fader, lookAndFeel, g, r.removeFromLeft (w).reduced (6, 0));
    }

    Vesk12ImageFader horizontal;
    // The horizontal fader takes the rotated pictures, so its background, track and cap lie along
    // its length.
    horizontal.setOrientation (Vesk12Slider::horizontal);
    horizontal.setBackgroundImage (p.faderBackSideways.getData(), sizeOf (p.faderBackSideways));
    horizontal.setTrackImage (p.faderFillSideways.getData(), sizeOf (p.faderFillSideways));
    horizontal.setCapImage (p.capSideways.getData(), sizeOf (p.capSideways));
    horizontal.setValueLabel (valueLabel (13.0f));
    horizontal.setValueLabelPlacement (Vesk12Slider::placeRight);
    horizontal.setValueLabelSize (40);
    horizontal.setValue (100, juce::dontSendNotification);
    paintSlider (horizontal, lookAndFeel, g, bottom);
}
} // namespace

void addSliderSubjects()
{
    // Each subject gets a name under slider/, a description, a width and height and its paint
    // function. add replaces a subject with the same name, so a second call does not duplicate
    // entries.
    add ({ "slider/overview-fader", "OverviewFader: vertical at level 2 (0, 64, 191, 255, held), horizontal at level 1 (0, 128, 255)",
           520, 260, paintOverviewFaders });
    add ({ "slider/level-bar", "ResizableImageSlider: horizontal at 0, 50, 100 of 100, vertical at 20, 60, 100", 300, 200,
           paintLevelBars });
    add ({ "slider/image-rotary", "Vesk12ImageRotary with stand-in pictures at 0, 64, 128, 191 and 255", 420, 110,
           paintImageRotaries });
    add ({ "slider/image-fader", "Vesk12ImageFader with stand-in pictures at 0, 85, 170, 255, and horizontal at 100", 320, 260,
           paintImageFaders });
}
} // namespace Snapshot
