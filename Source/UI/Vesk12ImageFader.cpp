/*
 * Builds a fader from three picture components lying under the slider, which keeps every mouse
 * event. Each picture setter loads its picture and adds the part the first time, laying the fader
 * out then. layoutControl places the cap by the normalised value, clips the track to end at the
 * cap's centre and gives the track and background the whole area; getCapSize and getDragDistance
 * both size the cap from its picture's aspect ratio.
 */
#include "UI/Vesk12ImageFader.h"

Vesk12ImageFader::Vesk12ImageFader()
{
    // The slider takes every mouse event over its pictures.
    for (auto* part : { &background, &track, &cap })
        part->setInterceptsMouseClicks (false, false);
}

Vesk12ImageFader::~Vesk12ImageFader() = default;

void Vesk12ImageFader::addPart (VeskImageComponent& part)
{
    // A part added for the first time makes the fader lay itself out again.
    if (addImagePartInStackOrder (*this, part, { &background, &track, &cap }))
        resized();
}

void Vesk12ImageFader::setBackgroundImage (const void* data, int size)
{
    background.setImage (data, size);
    addPart (background);
}

void Vesk12ImageFader::setTrackImage (const void* data, int size)
{
    track.setImage (data, size);
    addPart (track);
}

void Vesk12ImageFader::setCapImage (const void* data, int size)
{
    cap.setImage (data, size);
    addPart (cap);
}

juce::Rectangle<int> Vesk12ImageFader::getCapSize (juce::Rectangle<int> r) const
{
    const float ratio = cap.getAspectRatio(); // 0 until a cap picture decodes

    if (isVertical())
        return { r.getWidth(), ratio > 0.0f ? static_cast<int> (static_cast<float> (r.getWidth()) / ratio) : 0 };

    return { static_cast<int> (static_cast<float> (r.getHeight()) * ratio), r.getHeight() };
}

int Vesk12ImageFader::getDragDistance()
{
    const auto capSize = getCapSize (getLocalBounds());
    const int labelLength = getValueLabelSize() + getValueLabelGap();

    // A vertical fader 200 tall with a label size of 20, a gap of 4 and a cap 30 tall leaves 146
    // pixels to drag through.
    return isVertical() ? getHeight() - labelLength - capSize.getHeight()
                        : getWidth() - labelLength - capSize.getWidth();
}

void Vesk12ImageFader::layoutControl (juce::Rectangle<int> a)
{
    const auto capSize = getCapSize (a);
    const float v = getNormalisedValue();

    if (isVertical())
    {
        const int capHeight = capSize.getHeight();
        const int travel = a.getHeight() - capHeight;
        // Value 1 puts the cap at the top, 0 at the bottom. Area at y 10, 100 tall, cap 20, value
        // 0.25: travel 80, y = 10 + 80 * 0.75 = 70.
        const int y = static_cast<int> (static_cast<float> (a.getY()) + static_cast<float> (travel) * (1.0f - v));
        cap.setBounds (a.getX(), y, a.getWidth(), capHeight);

        // The track shows below the cap's centre line.
        const int clipTop = y + capHeight / 2 - a.getY();
        // The clip is in the track's own coordinates, since the track gets the area as its bounds:
        // in the example clipTop is 70 + 10 - 10 = 70, so rows 70 to 100 show.
        track.setClipRectangle ({ 0.0f, static_cast<float> (clipTop), static_cast<float> (a.getWidth()),
                                  static_cast<float> (a.getHeight() - clipTop) });
    }
    else
    {
        const int capWidth = capSize.getWidth();
        const int travel = a.getWidth() - capWidth;
        // Value 0 puts the cap at the left. Area at x 0, 200 wide, cap 40, value 0.5: travel 160,
        // x 80, and the track shows its first 100 pixels.
        const int x = static_cast<int> (static_cast<float> (a.getX()) + static_cast<float> (travel) * v);
        cap.setBounds (x, a.getY(), capWidth, a.getHeight());

        // The track shows left of the cap's centre line.
        const int clipWidth = x + capWidth / 2 - a.getX();
        track.setClipRectangle ({ 0.0f, 0.0f, static_cast<float> (clipWidth), static_cast<float> (a.getHeight()) });
    }

    track.setBounds (a);
    background.setBounds (a);
}
