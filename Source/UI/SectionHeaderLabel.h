#pragma once

#include "UI/ResizableImageLabel.h"

/** The title bar of a voice section: centred text on the dark section-header picture.
    Message thread only. */
class SectionHeaderLabel : public ResizableImageLabel
{
public:
    static constexpr float fontHeight = 16.0f;
    static constexpr int pictureInset = 16;

    SectionHeaderLabel();
    ~SectionHeaderLabel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeaderLabel)
};
