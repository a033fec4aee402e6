/*
 * Lays out a drop-down box's open list: a fixed-height header on top, a fixed-height footer at the
 * bottom, and the frame and the table sharing the middle. Each part's picture comes from a
 * compiled-in image with pictureInset bands.
 */
#include "UI/DropDownBoxPopupComponent.h"

#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

DropDownBoxPopupComponent::DropDownBoxPopupComponent (TableViewComponent::DataSource& source) : table (source)
{
    constexpr int i = pictureInset;

    header.setFont (juce::Font (headerFontHeight));
    header.setBackgroundImage (makeResizableImage (BinaryData::popup_header_png, BinaryData::popup_header_pngSize, i, i, i, 0));
    footer.setBackgroundImage (makeResizableImage (BinaryData::popup_footer_png, BinaryData::popup_footer_pngSize, i, i, 0, i));
    frame.setImage (BinaryData::popup_frame_png, BinaryData::popup_frame_pngSize, i, i, 0, 0);

    // The list takes the keyboard focus when the popup opens, so its keys work at once.
    table.setWantsKeyboardFocus (true);

    addAndMakeVisible (header);
    addAndMakeVisible (footer);
    addAndMakeVisible (frame);
    // Added last, so the table lies above the frame that shares its area.
    addAndMakeVisible (table);
}

void DropDownBoxPopupComponent::resized()
{
    // Header and footer keep fixed heights and the middle takes the rest; DropDownBox sizes the
    // popup as table content plus these two heights.
    const auto [top, rest] = sliceTop (headerHeight, getLocalBounds(), 0);
    const auto [middle, bottom] = sliceBottom (footerHeight, rest, 0);

    header.setBounds (top);
    footer.setBounds (bottom);
    frame.setBounds (middle);
    table.setBounds (middle);
}
