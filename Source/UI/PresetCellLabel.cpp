/*
 * Builds a table cell label from the two cell pictures as resizable images, inset by pictureInset
 * on every side, with text left-aligned after textLeftInset.
 */
#include "UI/PresetCellLabel.h"

#include <BinaryData.h>

PresetCellLabel::PresetCellLabel()
{
    constexpr int i = pictureInset;
    setImages (makeResizableImage (BinaryData::cell_selected_png, BinaryData::cell_selected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::cell_unselected_png, BinaryData::cell_unselected_pngSize, i, i, i, i));
    setJustificationType (juce::Justification::centredLeft);
    setBorderSize (juce::BorderSize<int> (0, textLeftInset, 0, 0));
}
