/*
 * Serves the constant effect tables and derives from them each parameter's value text, the
 * modulation-destination names and the synth parameter numbers of the four slots. getModel turns
 * any out-of-range type into the None model, so lookups through it stay inside the table.
 * Parameter numbers come from fixed bases and a stride of 13 per slot.
 */
#include "Effects/EffectModels.h"

#include "Models/ValueNames.h"

namespace
{
#include "Effects/EffectTables.inc"

// getModel's bounds test relies on this: one model per type, so no type below effectTypeCount can
// index past the table's end.
static_assert (sizeof (effectModelTable) / sizeof (effectModelTable[0]) == effectTypeCount,
               "one model per effect type");

// The one parameter whose value text does not follow its descriptor: the "Decay" of
// "YX-VornVerb" reads as seconds although its table row says percent.
constexpr int vornVerbDecayIndex = 1;
constexpr float vornVerbDecayMin = 0.1f;
constexpr float vornVerbDecayMax = 20.0f;
constexpr int vornVerbDecayDecimals = 1;

constexpr int syncDivisionListSize = 20;

juce::String unitSuffix (int unit)
{
    switch (unit)
    {
        case unitSeconds:          return "s";
        case unitMilliseconds:
        case unitMillisecondsSync: return "ms";
        case unitMetres:           return "m";
        case unitHertz:
        case unitHertzSync:        return "Hz";
        case unitDecibels:         return "dB";
        case unitPercent:          return "%";
        default:                   return {};
    }
}
} // namespace

namespace EffectModels
{
const EffectModel& getModel (int type) noexcept
{
    if (type < 0 || type >= effectTypeCount)
        return effectModelTable[fxNone];

    return effectModelTable[type];
}

const EffectModel* getModels() noexcept
{
    return effectModelTable;
}

int getTotalParameterCount() noexcept
{
    return effectParameterTotal;
}
} // namespace EffectModels

bool isEffectParameterModDestination (unsigned char type, unsigned char index) noexcept
{
    const auto& model = EffectModels::getModel (type);
    // The count test short-circuits, so parameters is never read past its count, nor at all when a
    // count of 0 leaves it null.
    return index < model.parameterCount && model.parameters[index].modulatable;
}

ValueMapper<unsigned char, float> makeEffectParameterValueMapper (const EffectModel& model, int index)
{
    using Mapper = ValueMapper<unsigned char, float>;
    Mapper mapper;

    if (index < 0 || index >= model.parameterCount || model.parameters == nullptr)
        return mapper;

    const auto& d = model.parameters[index];
    const bool exponential = d.steps < 0;
    mapper.setRange (d.min, d.max);
    mapper.setMode (exponential ? Mapper::exponentialMode : Mapper::linearMode);

    const juce::String format (d.format);
    const int stop = format.indexOfChar ('.');

    // Switches and selectors have no full stop in their format: they show the bare number,
    // whatever their unit says.
    if (stop >= 0)
    {
        // Decimals come from the one character after the full stop: a format of "%.2f" gives 2,
        // and a non-digit there gives 0.
        mapper.setDecimalPlaces (juce::jmax (0, format.substring (stop + 1, stop + 2).getIntValue()));

        // A "k" overrides the digit: two decimals in kilo style.
        if (format.containsChar ('k'))
        {
            mapper.setDecimalPlaces (2);
            mapper.setStyle (Mapper::kiloStyle);
        }

        mapper.setSuffix (unitSuffix (d.unit));

        // Tempo-synced units put the division names before the numeric curve, keeping the same
        // linear or exponential shape, with the curve range set to positions 0 to the last.
        if (d.unit == unitMillisecondsSync || d.unit == unitHertzSync)
        {
            auto divisions = effectSyncDivisionNames();
            jassert ((int) divisions.size() == syncDivisionListSize);
            mapper.setValueList (std::move (divisions));
            mapper.setMode (exponential ? Mapper::valueListThenExponentialMode : Mapper::valueListThenLinearMode);
            mapper.setCurveRange (0.0f, (float) (d.getNumPositions() - 1));
        }
    }

    // Runs last and replaces the whole mapper, so nothing of this parameter's descriptor survives:
    // positions map linearly from 0.1 s to 20 s with one decimal.
    if (model.type == fxYXVornVerb && index == vornVerbDecayIndex)
    {
        mapper = Mapper();
        mapper.setMode (Mapper::linearMode);
        mapper.setRange (vornVerbDecayMin, vornVerbDecayMax);
        mapper.setSuffix ("s");
        mapper.setDecimalPlaces (vornVerbDecayDecimals);
    }

    return mapper;
}

namespace EffectParameterNumbers
{
namespace
{
bool isSlot (int slot) noexcept { return slot >= 0 && slot < slotCount; }
} // namespace

// Slot 2, index 5 gives 167 + 26 + 5 = 198. The index is added unchecked: slot 2, index 12 gives
// 205, slot 3's type number.
int parameter (int slot, int index) noexcept
{
    return firstParameter + (isSlot (slot) ? slot * slotStride : 0) + index;
}

int type (int slot) noexcept
{
    return isSlot (slot) ? firstType + slot * slotStride : 0;
}

int gain (int slot) noexcept
{
    return isSlot (slot) ? firstGain + slot : 0;
}

int mix (int slot, const EffectModel& model) noexcept
{
    if (! isSlot (slot) || ! model.hasMixParameter())
        return 0;

    // Slot 1 with mix index 11 gives 167 + 13 + 11 = 191.
    return firstParameter + slot * slotStride + model.mixParameterIndex;
}
} // namespace EffectParameterNumbers

namespace EffectModDestinations
{
juce::String nameOf (int destination, int slotType)
{
    if (! isEffectDestination (destination) || slotType < 0 || slotType >= effectTypeCount)
        return noDestinationName;

    const auto index = indexOf (destination);

    if (! isEffectParameterModDestination ((unsigned char) slotType, (unsigned char) index))
        return noDestinationName;

    // Destination 93 is slot (93 - 78) / 12 = 1 and index 3, named "FX2 " plus parameter 3's name,
    // since the slot's number is shown counting from 1.
    return "FX" + juce::String (slotOf (destination) + 1) + " " + EffectModels::getModel (slotType).parameters[index].name;
}
} // namespace EffectModDestinations
