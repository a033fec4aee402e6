/*
 * Sets up the fader's caption and read-out labels, then draws a track, a cap and tick marks whose
 * pictures come from a table indexed by orientation. orientationChanged decodes the track and cap
 * pictures only when the orientation differs from the one already loaded. draggingStateChanged
 * then picks the cap picture for the current drag state. layoutControl sizes the cap from that
 * picture with getCapSize and places it along the travel, stretched by getTravelScale. It repaints
 * when the area or cap size changes, so that paint draws the ticks between the cap's centre
 * positions at either end.
 */
#include "UI/OverviewFader.h"

#include "UI/LayoutHelpers.h"
#include "UI/PictureCatalogue.h"
#include "UI/ResizableImageLabel.h"
#include "UI/SliderBackgroundLabel.h"

#include <BinaryData.h>

#include <cmath>

const juce::Colour OverviewFader::tickColour { 177, 177, 177 };

namespace
{
// The compiled-in data for one orientation: the track picture with the insets it is tiled by, plus
// the normal and pressed cap pictures, each paired with its byte size.
struct FaderPictures
{
    const char* track;
    int trackSize;
    ResizableImage::Insets trackInsets;
    const char* cap;
    int capSize;
    const char* pressedCap;
    int pressedCapSize;
};

// Indexed by orientation: vertical, horizontal.
const FaderPictures picturesByOrientation[] = {
    { BinaryData::fader_track_vertical_png, BinaryData::fader_track_vertical_pngSize, PictureCatalogue::sides (0, 0, 16, 16),
      BinaryData::fader_cap_vertical_png, BinaryData::fader_cap_vertical_pngSize,
      BinaryData::fader_cap_vertical_pressed_png, BinaryData::fader_cap_vertical_pressed_pngSize },
    { BinaryData::fader_track_horizontal_png, BinaryData::fader_track_horizontal_pngSize, PictureCatalogue::sides (16, 16, 0, 0),
      BinaryData::fader_cap_horizontal_png, BinaryData::fader_cap_horizontal_pngSize,
      BinaryData::fader_cap_horizontal_pressed_png, BinaryData::fader_cap_horizontal_pressed_pngSize },
};

constexpr ResizableImage::Insets readoutInsets = PictureCatalogue::all (16);
} // namespace

OverviewFader::OverviewFader()
{
    auto caption = std::make_shared<SliderBackgroundLabel>();
    caption->setFont (juce::Font (titleFontHeight));
    setTitleLabel (caption);

    auto readout = std::make_shared<ResizableImageLabel>();
    readout->setBackgroundImage (makeResizableImage (BinaryData::readout_png, BinaryData::readout_pngSize, readoutInsets.left,
                                                     readoutInsets.right, readoutInsets.top, readoutInsets.bottom,
                                                     readoutInsets.scale));
    readout->setFont (juce::Font (valueFontHeight));
    setValueLabelGap (valueLabelGapPixels);
    setValueLabel (readout);

    setValueLabelPlacement (placeTop);
    setTitleLabelPlacement (placeBottom);

    // The slider takes every mouse event over its pictures.
    track.setInterceptsMouseClicks (false, false);
    cap.setInterceptsMouseClicks (false, false);
    // Stretching is harmless because getCapSize already keeps the picture's proportions; it only
    // absorbs the rounding of the cap's size to whole pixels.
    cap.setImagePlacement (juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (track);
    addAndMakeVisible (cap);

    levelOfDetailChanged();
}

OverviewFader::~OverviewFader() = default;

// The cap spans the track and its length follows the picture's aspect ratio. Vertical example:
// area width 40 with a 20×30 picture gives height 40 / 20 × 30 = 60. Horizontal example: area
// height 40 with a 30×20 picture gives width 60.
juce::Rectangle<int> OverviewFader::getCapSize (juce::Rectangle<int> area) const
{
    const auto& picture = currentCapPicture();
    const auto pictureWidth = static_cast<float> (picture.getWidth());
    const auto pictureHeight = static_cast<float> (picture.getHeight());

    if (isVertical())
    {
        const int height = pictureWidth > 0.0f
                               ? static_cast<int> (static_cast<float> (area.getWidth()) / pictureWidth * pictureHeight)
                               : 0;
        return { area.getWidth(), height };
    }

    const int width = pictureHeight > 0.0f
                          ? static_cast<int> (static_cast<float> (area.getHeight()) * pictureWidth / pictureHeight)
                          : 0;
    return { width, area.getHeight() };
}

// Range and step are truncated to int, so a fractional step such as 0.5 counts as 0 and gives a
// scale of 1. Example: range 0–127 with step 2 gives reachable 126 and scale 127 / 126 ≈ 1.008.
float OverviewFader::getTravelScale() const noexcept
{
    const int length = static_cast<int> (getRange().getLength());
    const int step = static_cast<int> (getStep());
    if (step <= 1 || length <= 0)
        return 1.0f;

    const int reachable = length - length % step;
    return reachable > 0 ? static_cast<float> (length) / static_cast<float> (reachable) : 1.0f;
}

// The travel is the control length minus the cap length. Example: height 200 with a 60-pixel cap
// gives 140, which is then multiplied by the travel scale.
int OverviewFader::getDragDistance()
{
    const auto area = computeLayout().control;
    const auto capSize = getCapSize (area);
    const int travel = isVertical() ? area.getHeight() - capSize.getHeight() : area.getWidth() - capSize.getWidth();
    // The pointer keeps pace with the cap when the travel is stretched for a coarse step.
    return static_cast<int> (std::round (static_cast<float> (travel) * getTravelScale()));
}

// valueChanged runs after the swap because the cap's size, and so its place, depends on which
// picture is in use.
void OverviewFader::draggingStateChanged()
{
    cap.setImage (currentCapPicture());
    valueChanged();
}

// Before any orientation is loaded, this returns the still-null pressed picture, so getCapSize
// yields 0 along the travel.
const juce::Image& OverviewFader::currentCapPicture() const
{
    if (! isDragging())
        return capPicture;
    if (pressedCapPicture.isNull() && loadedOrientation >= 0)
    {
        const auto& pictures = picturesByOrientation[loadedOrientation];
        pressedCapPicture = decodePicture (pictures.pressedCap, pictures.pressedCapSize);
    }
    return pressedCapPicture;
}

// Clearing the pressed picture makes the next hold decode it for the new orientation. The cap
// image is reapplied even when the orientation is unchanged.
void OverviewFader::orientationChanged()
{
    if (loadedOrientation != getOrientation())
    {
        loadedOrientation = getOrientation();
        const auto& pictures = picturesByOrientation[loadedOrientation];
        track.setImage (pictures.track, pictures.trackSize, pictures.trackInsets);
        capPicture = decodePicture (pictures.cap, pictures.capSize);
        pressedCapPicture = {};
    }

    draggingStateChanged();
}

// The value is capped at 1 because a travel scale above 1 would otherwise push the cap past the
// end of the travel.
void OverviewFader::layoutControl (juce::Rectangle<int> a)
{
    const auto capSize = getCapSize (a);
    const float v = juce::jmin (1.0f, getNormalisedValue() * getTravelScale());

    // The ticks depend on both the area and the cap size, so a repaint is needed only when either
    // has changed.
    if (a != tickArea || capSize != tickCapSize)
    {
        tickArea = a;
        tickCapSize = capSize;
        repaint();
    }

    if (isVertical())
    {
        track.setBounds (centreInRect (static_cast<int> (static_cast<float> (a.getWidth()) * trackWidthFactor), a.getHeight(), a));
        const int capHeight = capSize.getHeight();
        const int travel = a.getHeight() - capHeight;
        // Value 0 puts the cap at the bottom. Example: a = 0..200 with a 60-pixel cap gives travel
        // 140, so v = 0.5 gives y = 140 − 70 = 70.
        const int y = static_cast<int> (static_cast<float> (a.getBottom() - capHeight) - static_cast<float> (travel) * v);
        cap.setBounds (a.getX(), y, a.getWidth(), capHeight);
    }
    else
    {
        track.setBounds (centreInRect (a.getWidth(), static_cast<int> (static_cast<float> (a.getHeight()) * trackWidthFactor), a));
        const int capWidth = capSize.getWidth();
        const int travel = a.getWidth() - capWidth;
        const int x = static_cast<int> (static_cast<float> (a.getX()) + static_cast<float> (travel) * v);
        cap.setBounds (x, a.getY(), capWidth, a.getHeight());
    }
}

// Ticks run from half a cap in from one end to half a cap in from the other, matching the cap's
// centre at its two extremes. Example: vertical, 0..200 with a 60-pixel cap puts tick i at 30 + i
// × 14. Ticks 0, 5 and 10 are drawn thick.
void OverviewFader::paint (juce::Graphics& g)
{
    const auto a = computeLayout().control;
    const auto capSize = getCapSize (a);
    juce::Path ticks;

    for (int i = 0; i < tickCount; ++i)
    {
        const float thickness = i % tickEvery == 0 ? thickTick : thinTick;

        if (isVertical())
        {
            const float left = static_cast<float> (a.getX()) + static_cast<float> (a.getWidth()) / tickInsetDivisor;
            const float right = static_cast<float> (a.getRight()) - static_cast<float> (a.getWidth()) / tickInsetDivisor;
            const int y0 = a.getY() + capSize.getHeight() / 2;
            const int y1 = a.getBottom() - capSize.getHeight() / 2;
            const float y = static_cast<float> (y0) + static_cast<float> (i * (y1 - y0)) / static_cast<float> (tickDivisions);
            ticks.addLineSegment ({ left, y, right, y }, thickness);
        }
        else
        {
            const float top = static_cast<float> (a.getY()) + static_cast<float> (a.getHeight()) / tickInsetDivisor;
            const float bottom = static_cast<float> (a.getBottom()) - static_cast<float> (a.getHeight()) / tickInsetDivisor;
            const int x0 = a.getX() + capSize.getWidth() / 2;
            const int x1 = a.getRight() - capSize.getWidth() / 2;
            const float x = static_cast<float> (x0) + static_cast<float> (i * (x1 - x0)) / static_cast<float> (tickDivisions);
            ticks.addLineSegment ({ x, top, x, bottom }, thickness);
        }
    }

    g.setColour (tickColour);
    g.fillPath (ticks);
}
