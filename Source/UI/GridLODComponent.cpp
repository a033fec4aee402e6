/*
 * Lays the children out for the current level on each resize, then tells listeners the cell size;
 * null listeners are never registered.
 */
#include "UI/GridLODComponent.h"

void GridLODComponent::addListener (GridLODComponentListener* listener)
{
    // juce::ListenerList asserts on null; a null listener is simply not registered here.
    if (listener != nullptr)
        listeners.add (listener);
}

void GridLODComponent::removeListener (GridLODComponentListener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void GridLODComponent::resized()
{
    const auto bounds = getLocalBounds();
    const auto layout = getGridLayoutForLevelOfDetail (getLevelOfDetail());
    layout.layoutComponents (bounds);

    // Taken from the same bounds the children were just placed in.
    const auto cellSize = layout.getCellSize (bounds);
    listeners.call ([&] (GridLODComponentListener& listener) { listener.gridLayoutChanged (this, layout, cellSize); });
}
