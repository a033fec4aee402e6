#pragma once

#include "UI/GridLODComponent.h"
#include "UI/OverviewFader.h"
#include "UI/StandardDropDownBox.h"

/** One modulation slot: a source box, a destination box and an amount fader. At level 0
    only the two boxes show, side by side; from level 1 on the fader lies under them. The
    boxes' control models hold display positions, which the owning section translates.
    Message thread only. */
class ModMatrixItem : public GridLODComponent
{
public:
    static constexpr float cellPadding = 0.1f;
    static constexpr float amountMinimum = -128.0f;
    static constexpr float amountMaximum = 127.0f;
    static constexpr float readoutSizeFactor = 2.0f;

    explicit ModMatrixItem (int slotIndex);
    ~ModMatrixItem() override;

    int getSlotIndex() const noexcept { return slotIndex; }

    /** Tints both boxes. */
    void setTint (juce::Colour colour);

    OverviewFader& getAmountFader() noexcept { return amountFader; }
    StandardDropDownBox& getSourceBox() noexcept { return sourceBox; }
    StandardDropDownBox& getDestinationBox() noexcept { return destinationBox; }

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void levelOfDetailChanged() override;

private:
    OverviewFader amountFader;
    StandardDropDownBox sourceBox;
    StandardDropDownBox destinationBox;
    int slotIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixItem)
};
