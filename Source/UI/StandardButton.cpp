/*
 * Sets up the standard button from four embedded pictures, selected and unselected, each plain and
 * pressed. Each picture is made resizable with a pictureInset margin on every edge. The text is
 * coloured black in both the on and off states.
 */
#include "UI/StandardButton.h"

#include <BinaryData.h>

StandardButton::StandardButton()
{
    constexpr int i = pictureInset;
    setImages (makeResizableImage (BinaryData::button_standard_selected_png, BinaryData::button_standard_selected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_standard_selected_pressed_png, BinaryData::button_standard_selected_pressed_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_standard_unselected_png, BinaryData::button_standard_unselected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_standard_unselected_pressed_png, BinaryData::button_standard_unselected_pressed_pngSize, i, i, i, i));
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
}
