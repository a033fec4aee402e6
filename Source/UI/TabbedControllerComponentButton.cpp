/*
 * Gives the tab button its four embedded tab pictures, selected and unselected, each plain and
 * pressed. Each picture is made resizable with a pictureInset margin on each side. The text is
 * white in both the on and off states.
 */
#include "UI/TabbedControllerComponentButton.h"

#include <BinaryData.h>

TabbedControllerComponentButton::TabbedControllerComponentButton()
{
    constexpr int i = pictureInset;
    setImages (makeResizableImage (BinaryData::tab_selected_png, BinaryData::tab_selected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::tab_selected_pressed_png, BinaryData::tab_selected_pressed_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::tab_unselected_png, BinaryData::tab_unselected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::tab_unselected_pressed_png, BinaryData::tab_unselected_pressed_pngSize, i, i, i, i));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}
