/*
 * Builds the modulation matrix: slots tinted with the synth's slot colours, two per row in four
 * rows, with each box's options in display order rather than parameter order. The boxes hold
 * display positions. controlValueChanged turns a position into a parameter value with valueAt, and
 * the bound callbacks turn a value back into a position with indexOf. Bindings are rebuilt
 * whenever the parent hierarchy changes. A change of any effect slot's type rebuilds every
 * destination list, because effect destinations are named after the effect type.
 */
#include "Tabs/ModMatrixSection.h"

#include "Effects/EffectModels.h"
#include "Models/Bindings.h"
#include "Models/ParamListCustomOrder.h"
#include "Models/ValueNames.h"
#include "Vesk12Synth.h"

namespace
{
constexpr int sourceCount = 25;
constexpr int destinationCount = 133;
} // namespace

ModMatrixSection::ModMatrixSection()
    : SectionComponent ("MODULATION MATRIX")
{
    auto* synth = Vesk12Synth::getInstance();
    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto item = std::make_shared<ModMatrixItem> (slot);
        // Without a synth the slots stay untinted.
        if (synth != nullptr)
            item->setTint (synth->getModSlotColours()[static_cast<std::size_t> (slot)]);
        addAndMakeVisible (*item);
        items.push_back (item);
        addChildElement (item.get());
    }

    // The destructor clears this delegate again.
    for (auto& item : items)
        item->getDestinationBox().setLayoutDelegate (this);

    // Built once and shared by every source box, since source names do not depend on effect types.
    const auto sources = sourceOptions();
    for (auto& item : items)
        item->getSourceBox().setOptions (sources);
    rebuildDestinationOptions();
}

ModMatrixSection::~ModMatrixSection()
{
    // Bindings go first, then the listeners and delegates set in parentHierarchyChanged and the
    // constructor.
    bindings.clear();
    for (auto& item : items)
    {
        item->getSourceBox().removeListener (this);
        item->getDestinationBox().removeListener (this);
        item->getDestinationBox().setLayoutDelegate (nullptr);
    }
}

juce::StringArray ModMatrixSection::sourceOptions()
{
    const auto names = modMatrixSourceNames();
    juce::StringArray options;
    for (int position = 0; position < sourceCount; ++position)
    {
        const auto value = static_cast<std::size_t> (modMatrixSourceDisplayOrder.valueAt (static_cast<unsigned char> (position)));
        // Position p shows the source whose value is valueAt(p). A value without a name gives an
        // empty entry, so the positions stay aligned.
        options.add (value < names.size() ? names[value] : juce::String());
    }
    return options;
}

juce::StringArray ModMatrixSection::destinationOptions()
{
    auto* synth = Vesk12Synth::getInstance();
    juce::StringArray options;
    for (int position = 0; position < destinationCount; ++position)
    {
        const int value = modMatrixDestinationDisplayOrder.valueAt (static_cast<unsigned char> (position));
        if (EffectModDestinations::isEffectDestination (value))
        {
            // An effect destination is named after the type of the effect slot it targets; without
            // a synth, type 0 is used.
            const int type = synth != nullptr ? synth->getEffectType (EffectModDestinations::slotOf (value)) : 0;
            options.add (EffectModDestinations::nameOf (value, type));
        }
        else
        {
            options.add (modDestinationName (value));
        }
    }
    return options;
}

void ModMatrixSection::rebuildDestinationOptions()
{
    const auto destinations = destinationOptions();
    for (auto& item : items)
        item->getDestinationBox().setOptions (destinations);
}

TextSizingGroup<DropDownBox> ModMatrixSection::getDropDownSizingGroup()
{
    TextSizingGroup<DropDownBox> group;
    for (auto& item : items)
    {
        group.add (&item->getSourceBox(), juce::StringArray { "SOURCE", "SRC" });
        group.add (&item->getDestinationBox(), juce::StringArray { "DESTINATION", "DEST" });
    }
    return group;
}

GridLayout::Size ModMatrixSection::getSizeForLevelOfDetail (int level) const
{
    if (level < 0 || level > 2)
        return {};
    // Every slot has the same size, so the first one stands for all; the slots need two columns
    // and four rows, plus one header row. Items of 8 by 4 at level 2 give 16 by 17.
    const auto item = items.front()->getSizeForLevelOfDetail (level);
    return { 2 * item.columns, 4 * item.rows + 1 };
}

GridLayout ModMatrixSection::getGridLayoutForLevelOfDetail (int level)
{
    auto layout = makeGridWithHeader (level);
    if (level < 0 || level > 2)
        return layout;

    // The same arrangement at every level: slots 0 and 1 in the first row, and so on.
    const auto item = items.front()->getSizeForLevelOfDetail (level);
    // Slot 2r + c goes to column c of row r; with 8 by 4 items, slot 3 lands at column 8, row 5.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            layout.add (items[static_cast<std::size_t> (2 * r + c)].get(), c * item.columns, 1 + r * item.rows, item.columns,
                        item.rows, itemPadding);
    return layout;
}

void ModMatrixSection::parentHierarchyChanged()
{
    SectionComponent::parentHierarchyChanged();
    // Old bindings are dropped first, so a repeated hierarchy change does not stack them.
    bindings.clear();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    for (auto& item : items)
        bindings.push_back (synth->bindControl<unsigned char> (firstAmount + slotStride * item->getSlotIndex(), &item->getAmountFader()));

    for (int slot = 0; slot < EffectParameterNumbers::slotCount; ++slot)
        bindings.push_back (synth->bindCallback (EffectParameterNumbers::type (slot), [this] (std::uint16_t) { rebuildDestinationOptions(); }));

    for (auto& item : items)
    {
        auto* slotItem = item.get();
        const int slot = slotItem->getSlotIndex();
        // Maps the parameter value to a box position and sets it without notification, so the box
        // does not send it back to the synth.
        bindings.push_back (synth->bindCallback (firstDestination + slotStride * slot, [slotItem] (std::uint16_t value) {
            const auto position = modMatrixDestinationDisplayOrder.indexOf (static_cast<unsigned char> (value));
            slotItem->getDestinationBox().setValue (position, juce::dontSendNotification);
        }));
        slotItem->getDestinationBox().addListener (this);
        bindings.push_back (synth->bindCallback (firstSource + slotStride * slot, [slotItem] (std::uint16_t value) {
            const auto position = modMatrixSourceDisplayOrder.indexOf (static_cast<unsigned char> (value));
            slotItem->getSourceBox().setValue (position, juce::dontSendNotification);
        }));
        slotItem->getSourceBox().addListener (this);
    }
}

int ModMatrixSection::popupRowHeight (DropDownBox& box, std::uint64_t optionIndex)
{
    // An option named noDestinationName gets a zero-height row; every other option gets rowHeight.
    return box.getOptionText (static_cast<int> (optionIndex)) == EffectModDestinations::noDestinationName ? 0 : rowHeight;
}

void ModMatrixSection::controlValueChanged (Vesk12Control<int>* control, int newValue)
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // Only the low byte is used as the display position.
    const auto position = static_cast<unsigned char> (newValue & 0xff);
    // The first slot whose box matches sends its parameter and returns; a control that belongs to
    // no slot does nothing.
    for (auto& item : items)
    {
        const int slot = item->getSlotIndex();
        if (control == &item->getSourceBox())
        {
            synth->setParameter (firstSource + slotStride * slot, modMatrixSourceDisplayOrder.valueAt (position), true);
            return;
        }
        if (control == &item->getDestinationBox())
        {
            synth->setParameter (firstDestination + slotStride * slot, modMatrixDestinationDisplayOrder.valueAt (position), true);
            return;
        }
    }
}
