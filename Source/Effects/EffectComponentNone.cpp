/*
 * Builds the empty panel on the catalogue's type 0 model.
 */
#include "Effects/EffectComponentNone.h"

#include "Effects/EffectModels.h"

EffectComponentNone::EffectComponentNone (int slot)
    : EffectComponent (&EffectModels::getModel (fxNone), slot)
{
}
