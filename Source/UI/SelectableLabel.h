#pragma once

#include "UI/ResizableImage.h"
#include "UI/Vesk12Label.h"

/** A label drawn over one of two nine-slice pictures, chosen by its selected flag (no
    pictures by default). Message thread only. */
class SelectableLabel : public Vesk12Label
{
public:
    static constexpr float fontHeight = 14.0f;

    SelectableLabel();
    ~SelectableLabel() override = default;

    /** Stores the flag and repaints, only when it changes. */
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    void setImages (const ResizableImage& newSelectedImage, const ResizableImage& newUnselectedImage);
    const ResizableImage& getSelectedImage() const noexcept { return selectedImage; }
    const ResizableImage& getUnselectedImage() const noexcept { return unselectedImage; }

    /** The picture the look-and-feel draws for the current flag. */
    const ResizableImage& getImageForState() const noexcept { return selected ? selectedImage : unselectedImage; }

private:
    ResizableImage selectedImage, unselectedImage;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectableLabel)
};
