/*
 * Only sets centred justification and the caption font height.
 */
#include "UI/SliderBackgroundLabel.h"

SliderBackgroundLabel::SliderBackgroundLabel()
{
    setJustificationType (juce::Justification::centred);
    setFont (juce::Font (fontHeight));
}
