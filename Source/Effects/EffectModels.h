#pragma once

#include "Effects/EffectModel.h"
#include "Models/ValueMapper.h"

#include <juce_core/juce_core.h>

/** The effect catalogue: the model of every type, the modulation-destination test, the value
    text of every parameter position and the synth parameter numbers of the four slots.
    Constant data and pure functions: any thread. */
namespace EffectModels
{
/** The model of a type. A type outside 0 to 36 is outside the catalogue and counts as
    type 0 "None" (no parameters, no mix). */
const EffectModel& getModel (int type) noexcept;

/** The 37 models, indexed by type. */
const EffectModel* getModels() noexcept;

/** The number of parameter descriptors over all types (371). */
int getTotalParameterCount() noexcept;
} // namespace EffectModels

/** True exactly when index is below the parameter count of the type's model and that
    parameter can be a modulation destination. */
bool isEffectParameterModDestination (unsigned char type, unsigned char index) noexcept;

/** The mapper that turns a control position of parameter index of the model into its value
    text. An index outside the model's parameters gives the default (plain) mapper. */
ValueMapper<unsigned char, float> makeEffectParameterValueMapper (const EffectModel& model, int index);

/** Synth parameter numbers of the effect slots (slot 0 to 3). */
namespace EffectParameterNumbers
{
constexpr int routing = 165;          // 0..9, shown "1".."10", all slots
constexpr int effectMode = 222;       // 0 "Ins", 1 "Send", 2 "Bypass"
constexpr int slotCount = 4;
constexpr int slotStride = 13;        // type and twelve parameters per slot
constexpr int firstType = 166;        // type of slot 0
constexpr int firstParameter = 167;   // parameter 0 of slot 0
constexpr int firstGain = 218;        // gain of slot 0
constexpr int maxGain = 150;
constexpr int routingCount = 10;

/** Effect parameter index of a slot; a slot outside 0 to 3 addresses slot 0. */
int parameter (int slot, int index) noexcept;

/** The type parameter of a slot; 0 for a slot outside 0 to 3. */
int type (int slot) noexcept;

/** The gain parameter of a slot; 0 for a slot outside 0 to 3. */
int gain (int slot) noexcept;

/** The mix parameter of a slot holding the model; 0 for a slot outside 0 to 3 or a model
    without a mix parameter. */
int mix (int slot, const EffectModel& model) noexcept;
} // namespace EffectParameterNumbers

/** The modulation destinations 78 to 125 address effect parameters: 12 per slot. */
namespace EffectModDestinations
{
constexpr int first = 78;
constexpr int last = 125;

constexpr bool isEffectDestination (int destination) noexcept { return destination >= first && destination <= last; }
constexpr int slotOf (int destination) noexcept { return (destination - first) / maxEffectParameters; }
constexpr int indexOf (int destination) noexcept { return (destination - first) % maxEffectParameters; }

/** The marker name of an effect destination that names no parameter; its row is hidden. */
constexpr const char* noDestinationName = "NoFXModDest";

/** "FX" with the slot's number, a blank and the parameter's name ("FX2 Decay") when the
    destination's slot holds a type whose parameter there is a modulation destination;
    otherwise the marker name. */
juce::String nameOf (int destination, int slotType);
} // namespace EffectModDestinations
