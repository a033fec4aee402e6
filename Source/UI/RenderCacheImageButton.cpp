/*
 * Chooses and stores the pictures a toggle button is drawn from: each setter stores its picture or
 * layout value and repaints, getPictureForState picks one by toggle state, invert flag and press
 * state, and getImageForState decodes that choice.
 */
#include "UI/RenderCacheImageButton.h"

RenderCacheImageButton::RenderCacheImageButton()
{
    setWantsKeyboardFocus (false);
}

void RenderCacheImageButton::setOffImage (const void* data, int size)
{
    off = LazyPicture (data, size);
    repaint();
}

void RenderCacheImageButton::setOnImage (const void* data, int size)
{
    on = LazyPicture (data, size);
    repaint();
}

LazyPicture RenderCacheImageButton::getPictureForState() const
{
    // Inequality flips the toggle state when invert is set, so a button toggled on but inverted
    // draws the off pictures.
    const bool isOn = getToggleState() != invert;
    const bool down = getState() == juce::Button::buttonDown;

    // A pressed picture without pixels falls back to the released one.
    if (isOn)
        return down && onPressed.isValid() ? LazyPicture (onPressed) : on;

    return down && offPressed.isValid() ? LazyPicture (offPressed) : off;
}

juce::Image RenderCacheImageButton::getImageForState() const
{
    return getPictureForState().get();
}

void RenderCacheImageButton::setInvert (bool shouldInvert)
{
    if (shouldInvert == invert)
        return;

    invert = shouldInvert;
    repaint();
}

void RenderCacheImageButton::enablementChanged()
{
    const bool enabled = isEnabled();
    // Disabled, the button lets clicks pass to what lies below and is drawn at a fifth of full
    // alpha.
    setInterceptsMouseClicks (enabled, enabled);
    setAlpha (enabled ? enabledAlpha : disabledAlpha);
    VeskButton::enablementChanged();
}

void RenderCacheImageButton::setPressedImages (const juce::Image& newOffPressed, const juce::Image& newOnPressed)
{
    offPressed = newOffPressed;
    onPressed = newOnPressed;
    repaint();
}

void RenderCacheImageButton::setOverlay (const juce::Image& newOverlay, float newScale)
{
    overlay = newOverlay;
    overlayScale = newScale;
    repaint();
}

void RenderCacheImageButton::setPlacement (juce::RectanglePlacement newPlacement)
{
    placement = newPlacement;
    repaint();
}
