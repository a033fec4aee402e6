#pragma once

#include "UI/ResizableImageButton.h"

/** The blue push and toggle button: cyan face when on, steel blue when off, darker while
    held; black text. Message thread only. */
class StandardBlueButton : public ResizableImageButton
{
public:
    static constexpr int pictureInset = 16;

    StandardBlueButton();
    ~StandardBlueButton() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardBlueButton)
};
