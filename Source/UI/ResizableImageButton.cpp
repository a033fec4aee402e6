/*
 * Stores the four nine-slice state pictures, the icon and its scale, and picks the picture to draw
 * from toggle and press state; each setter repaints, and enablement changes fade the button and
 * let clicks through.
 */
#include "UI/ResizableImageButton.h"

ResizableImageButton::ResizableImageButton() = default;

void ResizableImageButton::setImages (const ResizableImage& newSelected, const ResizableImage& newSelectedPressed,
                                      const ResizableImage& newUnselected, const ResizableImage& newUnselectedPressed)
{
    selected = newSelected;
    selectedPressed = newSelectedPressed;
    unselected = newUnselected;
    unselectedPressed = newUnselectedPressed;
    repaint();
}

const ResizableImage& ResizableImageButton::getImageForState() const
{
    // Inequality flips the toggle state when invert is set.
    const bool on = getToggleState() != invert;
    const bool down = getState() == juce::Button::buttonDown;

    // isValid decodes the pressed picture; one without pixels falls back to the released picture.
    if (on)
        return down && selectedPressed.isValid() ? selectedPressed : selected;

    return down && unselectedPressed.isValid() ? unselectedPressed : unselected;
}

void ResizableImageButton::setInvert (bool shouldInvert)
{
    // The same value again causes no repaint.
    if (shouldInvert == invert)
        return;

    invert = shouldInvert;
    repaint();
}

void ResizableImageButton::setIcon (const void* data, int size)
{
    icon = LazyPicture (data, size);
    repaint();
}

void ResizableImageButton::setIconScale (float newScale)
{
    iconScale = newScale;
    repaint();
}

void ResizableImageButton::enablementChanged()
{
    const bool enabled = isEnabled();
    setInterceptsMouseClicks (enabled, enabled);
    setAlpha (enabled ? enabledAlpha : disabledAlpha);
    VeskButton::enablementChanged();
}
