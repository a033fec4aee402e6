#pragma once

#include "UI/ResizableImageButton.h"

/** The grey push and toggle button: white face when on, light grey when off, darker while
    held; black text. Message thread only. */
class StandardButton : public ResizableImageButton
{
public:
    static constexpr int pictureInset = 16;

    StandardButton();
    ~StandardButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardButton)
};
