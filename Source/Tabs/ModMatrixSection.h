#pragma once

#include "Models/Binding.h"
#include "Tabs/ModMatrixItem.h"
#include "Tabs/SectionComponent.h"
#include "UI/DropDownBox.h"

#include <array>
#include <memory>
#include <vector>

/** The "MODULATION MATRIX" section: eight slots of source, destination and amount, in four
    rows of two. The boxes hold display positions of the source and destination orders; the
    section translates them to parameter values both ways. Effect-parameter destinations are
    named after the effect in their slot, and those the effect does not offer are hidden.
    Binds whenever its chain of parents changes, replacing the whole set.
    Message thread only. */
class ModMatrixSection : public SectionComponent,
                         public DropDownBox::LayoutDelegate,
                         public Vesk12Control<int>::Listener
{
public:
    static constexpr int slotCount = 8;
    static constexpr int firstSource = 93;
    static constexpr int firstDestination = 94;
    static constexpr int firstAmount = 95;
    static constexpr int slotStride = 3;
    static constexpr float itemPadding = 0.15f;
    static constexpr int rowHeight = DropDownBox::defaultRowHeight;

    ModMatrixSection();
    ~ModMatrixSection() override;

    ModMatrixItem& getItem (int slot) noexcept { return *items[static_cast<std::size_t> (slot)]; }
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    /** The 25 source names in display order. */
    static juce::StringArray sourceOptions();
    /** The 133 destination names in display order, effect parameters named after the types
        now in the four effect slots. */
    static juce::StringArray destinationOptions();

    TextSizingGroup<DropDownBox> getDropDownSizingGroup();

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void parentHierarchyChanged() override;

    /** Hides the destinations no effect offers. */
    int popupRowHeight (DropDownBox& box, std::uint64_t optionIndex) override;
    /** A row picked in a box: its parameter value is sent. */
    void controlValueChanged (Vesk12Control<int>* control, int newValue) override;

private:
    void rebuildDestinationOptions();

    std::vector<std::shared_ptr<ModMatrixItem>> items;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixSection)
};
