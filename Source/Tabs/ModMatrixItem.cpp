/*
 * Builds one modulation slot: a horizontal amount fader under a source box and a destination box.
 * The fader reads -128 to 127 on a linear scale, with its value label to the right.
 * levelOfDetailChanged shows the fader and lets it take clicks only from level 1 on, then
 * relayouts. The constructor calls it once so the starting state matches the level.
 */
#include "Tabs/ModMatrixItem.h"

ModMatrixItem::ModMatrixItem (int index)
    : slotIndex (index)
{
    auto& mapper = amountFader.getValueMapper();
    mapper.setMode (ValueMapper<unsigned char, float>::linearMode);
    mapper.setRange (amountMinimum, amountMaximum);

    // Horizontal at every level, not only the default one.
    for (int level = 0; level < LODSlider::levelCount; ++level)
        amountFader.setOrientationForLevel (Vesk12Slider::horizontal, level);
    amountFader.setValueLabelPlacement (Vesk12Slider::placeRight);
    // Doubles the readout only at level 2 in horizontal orientation.
    amountFader.setValueLabelSizeFactor (readoutSizeFactor, 2, Vesk12Slider::horizontal);

    addChildElement (&amountFader);
    addListener (&amountFader);

    sourceBox.setTitle ("SOURCE");
    destinationBox.setTitle ("DESTINATION");

    // Added hidden; levelOfDetailChanged decides whether it shows.
    addChildComponent (amountFader);
    addAndMakeVisible (sourceBox);
    addAndMakeVisible (destinationBox);
    levelOfDetailChanged();
}

ModMatrixItem::~ModMatrixItem()
{
    removeListener (&amountFader);
}

void ModMatrixItem::setTint (juce::Colour colour)
{
    sourceBox.setTint (colour);
    destinationBox.setTint (colour);
}

GridLayout::Size ModMatrixItem::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 0: return { 4, 1 };
        case 1: return { 8, 2 };
        case 2: return { 8, 4 };
        default: return {};
    }
}

GridLayout ModMatrixItem::getGridLayoutForLevelOfDetail (int level)
{
    GridLayout layout (getSizeForLevelOfDetail (level));
    layout.paddedBlocksNeverShrink = true;
    // At level 0 the fader's 4 by 1 rectangle is the same row that the two boxes split.
    if (level == 0)
        layout.add (amountFader, 0, 0, 4, 1, cellPadding, sourceBox, 0, 0, 2, 1, cellPadding, destinationBox, 2, 0, 2, 1,
                    cellPadding);
    else if (level == 2)
        layout.add (amountFader, 0, 2, 8, 2, cellPadding, sourceBox, 0, 0, 4, 2, cellPadding, destinationBox, 4, 0, 4, 2,
                    cellPadding);
    return layout;
}

void ModMatrixItem::levelOfDetailChanged()
{
    // At level 0 the boxes share the one row; the hidden fader under them must not take
    // their clicks.
    const bool showFader = getLevelOfDetail() != 0;
    amountFader.setVisible (showFader);
    amountFader.setInterceptsMouseClicks (showFader, showFader);
    // Relayouts for the new level.
    resized();
}
