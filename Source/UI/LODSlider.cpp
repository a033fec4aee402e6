/*
 * Keeps an orientation per level and label-size factors per orientation and level for a slider,
 * and reapplies them whenever the level, a table entry or the cell size changes. Every setter
 * stores its value and then calls levelOfDetailChanged, which picks the orientation for the
 * clamped level and sizes both labels as factor times the cell height. gridLayoutChanged is how
 * the cell height arrives from the grid.
 */
#include "UI/LODSlider.h"

LODSlider::LODSlider() = default;

void LODSlider::setOrientationForLevel (int orientation, int level)
{
    // Rejected values return before the hook, so nothing is reapplied.
    if (! isLevel (level) || ! isOrientation (orientation))
        return;

    orientationForLevel[(size_t) level] = orientation;
    levelOfDetailChanged();
}

int LODSlider::getOrientationForLevel (int level) const noexcept
{
    return orientationForLevel[(size_t) clampLevel (level)];
}

void LODSlider::setValueLabelSizeFactor (float factor, int level, int orientation)
{
    if (! isLevel (level) || ! isOrientation (orientation))
        return;

    valueLabelSizeFactors[(size_t) orientation][(size_t) level] = factor;
    levelOfDetailChanged();
}

void LODSlider::setTitleLabelSizeFactor (float factor, int level, int orientation)
{
    if (! isLevel (level) || ! isOrientation (orientation))
        return;

    titleLabelSizeFactors[(size_t) orientation][(size_t) level] = factor;
    levelOfDetailChanged();
}

float LODSlider::getValueLabelSizeFactor (int level, int orientation) const noexcept
{
    return valueLabelSizeFactors[(size_t) clampOrientation (orientation)][(size_t) clampLevel (level)];
}

float LODSlider::getTitleLabelSizeFactor (int level, int orientation) const noexcept
{
    return titleLabelSizeFactors[(size_t) clampOrientation (orientation)][(size_t) clampLevel (level)];
}

void LODSlider::setCellSize (int width, int height)
{
    cellWidth = width;
    cellHeight = height;
    levelOfDetailChanged();
}

void LODSlider::levelOfDetailChanged()
{
    // Any int is a valid level for the element; the tables hold three.
    const int level = clampLevel (getLevelOfDetail());
    // The orientation is set first because the factor rows are then indexed by the orientation the
    // slider reports.
    setOrientation (orientationForLevel[(size_t) level]);

    const int o = getOrientation();
    const auto height = static_cast<float> (cellHeight);
    // The product is truncated: cell height 25 with the factor 1.25 gives 31.25, so a 31 pixel
    // title.
    setTitleLabelSize (static_cast<int> (titleLabelSizeFactors[(size_t) o][(size_t) level] * height));
    setValueLabelSize (static_cast<int> (valueLabelSizeFactors[(size_t) o][(size_t) level] * height));
    // Runs after every setter call, even when no size changed.
    valueChanged();
}

void LODSlider::gridLayoutChanged (GridLODComponent*, const GridLayout&, juce::Rectangle<int> cellSize)
{
    // The width is stored, but only the height feeds the label sizes.
    setCellSize (cellSize.getWidth(), cellSize.getHeight());
}
