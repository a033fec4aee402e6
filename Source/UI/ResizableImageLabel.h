#pragma once

#include "UI/ResizableImage.h"
#include "UI/Vesk12Label.h"

/** A label with a nine-slice picture behind its centred text (no picture by default).
    Message thread only. */
class ResizableImageLabel : public Vesk12Label
{
public:
    static constexpr float fontHeight = 25.0f;

    ResizableImageLabel();
    ~ResizableImageLabel() override = default;

    /** Replaces the background picture and repaints. */
    void setBackgroundImage (const ResizableImage& newImage);
    const ResizableImage& getBackgroundImage() const noexcept { return backgroundImage; }

private:
    ResizableImage backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizableImageLabel)
};
