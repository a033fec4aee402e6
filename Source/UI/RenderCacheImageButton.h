#pragma once

#include "UI/LazyPicture.h"
#include "UI/VeskButton.h"

/** A button drawn from plain (not nine-slice) on and off pictures placed into its bounds,
    with an optional overlay picture centred over them; the effect panels derive their
    picture buttons from it. It never takes keyboard focus. Disabled, it is drawn faded
    and lets clicks through. Message thread only. */
class RenderCacheImageButton : public VeskButton
{
public:
    static constexpr float defaultOverlayScale = 0.8f;
    static constexpr float enabledAlpha = 1.0f;
    static constexpr float disabledAlpha = 0.2f;

    RenderCacheImageButton();
    ~RenderCacheImageButton() override = default;

    /** The off or on picture (empty when it does not decode), decoded when first drawn. */
    void setOffImage (const void* data, int size);
    void setOnImage (const void* data, int size);

    /** The image for the current toggle state (inverted when the invert flag is set) and
        press state: on for selected, off for unselected; a pressed image without pixels
        falls back to its released one. It may hold no image, and then nothing is drawn. */
    juce::Image getImageForState() const;
    /** The same picture, to be drawn at the size it is shown. */
    LazyPicture getPictureForState() const;

    void setInvert (bool shouldInvert);
    bool getInvert() const noexcept { return invert; }

    juce::RectanglePlacement getPlacement() const noexcept { return placement; }
    const juce::Image& getOverlayImage() const noexcept { return overlay; }
    float getOverlayScale() const noexcept { return overlayScale; }

    void enablementChanged() override;

protected:
    /** For subclasses with pictures of their own for the pressed states and an overlay. */
    void setPressedImages (const juce::Image& newOffPressed, const juce::Image& newOnPressed);
    void setOverlay (const juce::Image& newOverlay, float newScale);
    void setPlacement (juce::RectanglePlacement newPlacement);

private:
    bool invert = false;
    LazyPicture off, on;
    juce::Image offPressed, onPressed, overlay;
    float overlayScale = defaultOverlayScale;
    juce::RectanglePlacement placement { juce::RectanglePlacement::stretchToFit };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderCacheImageButton)
};
