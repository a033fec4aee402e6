#include "UI/SectionHeaderLabel.h"

#include <BinaryData.h>

SectionHeaderLabel::SectionHeaderLabel()
{
    constexpr int i = pictureInset;
    setBackgroundImage (makeResizableImage (BinaryData::section_header_png, BinaryData::section_header_pngSize, i, i, i, i));
    setFont (juce::Font (fontHeight));
}
