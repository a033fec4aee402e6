#pragma once

#include "UI/GridLayout.h"
#include "UI/LODComponent.h"

/** A level-of-detail component that reports how many grid cells it needs at each level,
    so that its owner can size it in grid units. Message thread only. */
class SizedLODComponent : public LODComponent
{
public:
    using LODComponent::LODComponent;

    /** Columns and rows of this component's grid at the level; every subclass answers
        for levels 0, 1 and 2. */
    virtual GridLayout::Size getSizeForLevelOfDetail (int level) const = 0;

    /** The size at the current level. */
    GridLayout::Size getCurrentSize() const { return getSizeForLevelOfDetail (getLevelOfDetail()); }
};
