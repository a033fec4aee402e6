#pragma once

#include "Effects/EffectComponent.h"

#include <memory>

namespace EffectModels
{
/** A new panel of the type's panel class for the slot; type 36, any type outside 0 to 35
    and every type whose panel is not built yet give an EffectComponentNone. Never fails.
    Message thread only. */
std::shared_ptr<EffectComponent> createEffectComponentWithFxType (int type, int slot);
} // namespace EffectModels
