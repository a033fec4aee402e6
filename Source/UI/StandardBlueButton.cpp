/*
 * Builds the blue button from four embedded pictures, in the order selected, selected pressed,
 * unselected and unselected pressed. Each picture is made resizable with a pictureInset margin on
 * all four sides. The text is black whether the button is on or off.
 */
#include "UI/StandardBlueButton.h"

#include <BinaryData.h>

StandardBlueButton::StandardBlueButton()
{
    constexpr int i = pictureInset;
    setImages (makeResizableImage (BinaryData::button_blue_selected_png, BinaryData::button_blue_selected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_blue_selected_pressed_png, BinaryData::button_blue_selected_pressed_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_blue_unselected_png, BinaryData::button_blue_unselected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::button_blue_unselected_pressed_png, BinaryData::button_blue_unselected_pressed_pngSize, i, i, i, i));
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
}
