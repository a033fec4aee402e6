#pragma once

#include "UI/SelectableLabel.h"

/** A cell of the preset and pattern tables: text at the left over the plain cell picture,
    or over the highlighted one while selected. Message thread only. */
class PresetCellLabel : public SelectableLabel
{
public:
    static constexpr int pictureInset = 32;
    static constexpr int textLeftInset = 12;

    PresetCellLabel();
    ~PresetCellLabel() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCellLabel)
};
