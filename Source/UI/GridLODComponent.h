#pragma once

#include "UI/SizedLODComponent.h"

/** A sized level-of-detail component that lays its children out with a GridLayout built
    for its current level on every resized(), then tells its listeners the cell size.
    Message thread only.

    Changing the level does not by itself lay the component out again: a subclass that
    must follow a level change at an unchanged size overrides levelOfDetailChanged() to
    call resized(). */
class GridLODComponent : public SizedLODComponent
{
public:
    /** Told after every layout pass; controls that scale with the grid use the cell size. */
    class GridLODComponentListener
    {
    public:
        virtual ~GridLODComponentListener() = default;

        /** cellSize is the whole-pixel size of one grid cell, at (0, 0). */
        virtual void gridLayoutChanged (GridLODComponent* source, const GridLayout& layout,
                                        juce::Rectangle<int> cellSize) = 0;
    };

    using SizedLODComponent::SizedLODComponent;

    /** A new layout placing this component's children for the level, built with
        getSizeForLevelOfDetail (level). */
    virtual GridLayout getGridLayoutForLevelOfDetail (int level) = 0;

    /** Adds a listener; null or one already present is ignored. Listeners are told the
        most recently added first. */
    void addListener (GridLODComponentListener* listener);

    /** Removes a listener, for one that may go before this component does. */
    void removeListener (GridLODComponentListener* listener);

    void resized() override;

private:
    juce::ListenerList<GridLODComponentListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridLODComponent)
};
