#pragma once

#include "UI/ResizableImage.h"
#include "UI/VeskButton.h"

#include <cstdint>

/** A button drawn from four nine-slice pictures chosen by toggle and press state, with an
    optional icon centred over them. Vesk12LookAndFeel draws it; subclasses and owners set
    the pictures. Disabled, it is drawn faded and lets clicks through.
    Message thread only. */
class ResizableImageButton : public VeskButton
{
public:
    static constexpr float defaultIconScale = 0.8f;
    static constexpr float enabledAlpha = 1.0f;
    static constexpr float disabledAlpha = 0.2f;

    ResizableImageButton();
    ~ResizableImageButton() override = default;

    /** The four state pictures, in the order selected (on), selected pressed, unselected
        (off), unselected pressed. A pressed picture without an image falls back to its
        released one. */
    void setImages (const ResizableImage& selected, const ResizableImage& selectedPressed,
                    const ResizableImage& unselected, const ResizableImage& unselectedPressed);

    /** The picture for the current toggle state (inverted when the invert flag is set)
        and press state. The mouse-over state has no picture of its own. */
    const ResizableImage& getImageForState() const;

    /** With the flag set the button shows its off pictures while it is on, and back. */
    void setInvert (bool shouldInvert);
    bool getInvert() const noexcept { return invert; }

    /** Free for the owner, e.g. a step number. */
    void setIndex (std::uint64_t newIndex) noexcept { index = newIndex; }
    std::uint64_t getIndex() const noexcept { return index; }

    /** Sets the icon (decoded when first drawn); a null pointer removes it. Repaints. */
    void setIcon (const void* data, int size);
    juce::Image getIcon() const { return icon.get(); }
    const LazyPicture& getIconPicture() const noexcept { return icon; }

    /** Share of the button's size (about its centre) that the icon may fill. Repaints. */
    void setIconScale (float newScale);
    float getIconScale() const noexcept { return iconScale; }

    void enablementChanged() override;

private:
    ResizableImage selected, selectedPressed, unselected, unselectedPressed;
    std::uint64_t index = 0;
    bool invert = false;
    LazyPicture icon;
    float iconScale = defaultIconScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizableImageButton)
};
