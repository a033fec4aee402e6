#pragma once

#include "UI/GridLODComponent.h"
#include "UI/LODElement.h"
#include "UI/Vesk12Slider.h"

#include <array>

/** A slider for level-of-detail layouts: an orientation per level, and label sizes that
    follow the height of the grid cell holding it (factor x cell height, per orientation
    and level). Register it as a child element and as a grid listener of its section.
    Message thread only. */
class LODSlider : public Vesk12Slider,
                  public LODElement,
                  public GridLODComponent::GridLODComponentListener
{
public:
    static constexpr int levelCount = 3;
    static constexpr int orientationCount = 2;

    LODSlider();
    ~LODSlider() override = default;

    /** Stores, then levelOfDetailChanged(). A level outside 0-2 or an orientation outside
        0-1 is ignored. */
    void setOrientationForLevel (int orientation, int level);
    /** A level outside 0-2 reads the nearest level. */
    int getOrientationForLevel (int level) const noexcept;

    /** Stores, then levelOfDetailChanged(). A level or orientation outside its table is
        ignored. */
    void setValueLabelSizeFactor (float factor, int level, int orientation);
    void setTitleLabelSizeFactor (float factor, int level, int orientation);
    /** A level or orientation outside its table reads the nearest entry. */
    float getValueLabelSizeFactor (int level, int orientation) const noexcept;
    float getTitleLabelSizeFactor (int level, int orientation) const noexcept;

    /** Stores, then levelOfDetailChanged(). */
    void setCellSize (int width, int height);
    int getCellWidth() const noexcept { return cellWidth; }
    int getCellHeight() const noexcept { return cellHeight; }

    /** Applies the orientation and label sizes of the current level (a level outside
        0-2 uses the nearest one), then refreshes the value text and layout. */
    void levelOfDetailChanged() override;

    /** Takes only the cell size from the grid. */
    void gridLayoutChanged (GridLODComponent* source, const GridLayout& layout, juce::Rectangle<int> cellSize) override;

private:
    using FactorTable = std::array<std::array<float, levelCount>, orientationCount>;

    static bool isLevel (int level) noexcept { return level >= 0 && level < levelCount; }
    static bool isOrientation (int orientation) noexcept { return orientation >= 0 && orientation < orientationCount; }
    static int clampLevel (int level) noexcept { return juce::jlimit (0, levelCount - 1, level); }
    static int clampOrientation (int orientation) noexcept { return juce::jlimit (0, orientationCount - 1, orientation); }

    int cellWidth = 0;
    int cellHeight = 0;
    // Vertical: a title as tall as the cell, a value label only at level 2. Horizontal: a title
    // of 0.3 of the cell, a value label from level 1 on. Where the cells are small the titles
    // take more, so that their texts reach a readable font: the compact level's horizontal
    // title 0.4 of a cell, the detailed level's vertical one room for two lines.
    FactorTable valueLabelSizeFactors { { { 0.0f, 0.0f, 1.0f }, { 0.0f, 1.0f, 1.0f } } };
    FactorTable titleLabelSizeFactors { { { 1.0f, 1.0f, 1.25f }, { 0.4f, 0.3f, 0.3f } } };
    std::array<int, levelCount> orientationForLevel { { vertical, vertical, vertical } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LODSlider)
};
