#pragma once

#include "ResizableImage.h"

/** Shows one nine-slice picture stretched over its bounds. Message thread only. */
class ResizableImageComponent : public juce::Component
{
public:
    ResizableImageComponent() = default;

    /** Sets the picture (insets at the default scale); the draw mode does not change. */
    void setImage (const void* data, int size, int left, int right, int top, int bottom);
    void setImage (const void* data, int size, ResizableImage::Insets insets);

    ResizableImage& getResizableImage() noexcept { return picture; }
    const ResizableImage& getResizableImage() const noexcept { return picture; }

    void paint (juce::Graphics& g) override;

private:
    ResizableImage picture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizableImageComponent)
};
