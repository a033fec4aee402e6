#pragma once

// Mouse gestures and pictures for the slider tests. The gestures call the component's own
// mouse handlers with events built the way JUCE builds them (positions relative to the
// component, the mouse-down point carried along), as the desktop would deliver them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace slider_tests
{
/** One press-drag-release of the main mouse source on a component. */
class Gesture
{
public:
    Gesture (juce::Component& target, juce::Point<float> downAt, juce::ModifierKeys mods = {})
        : component (target), downPosition (downAt), downTime (juce::Time::getCurrentTime())
    {
        component.mouseDown (event (downAt, mods, false));
    }

    Gesture& dragTo (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        last = position;
        component.mouseDrag (event (position, mods, true));
        return *this;
    }

    Gesture& dragBy (float dx, float dy, juce::ModifierKeys mods = {})
    {
        return dragTo (downPosition + juce::Point<float> (dx, dy), mods);
    }

    void release()
    {
        component.mouseUp (event (last.value_or (downPosition), {}, last.has_value()));
    }

private:
    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, bool dragged) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 mods.withFlags (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition,
                                 downTime, 1, dragged);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time downTime;
    std::optional<juce::Point<float>> last;
};

inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

/** A click: press and release at one point. */
inline void click (juce::Component& target, juce::Point<float> at)
{
    Gesture (target, at).release();
}

/** PNG bytes of a picture, for the setters that take compiled-in data. */
inline juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::Image solid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

inline juce::Image paintOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace slider_tests
