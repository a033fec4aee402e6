#include "Effects/EffectComponentFactory.h"

#include "Effects/EffectComponentNone.h"

namespace EffectModels
{
std::shared_ptr<EffectComponent> createEffectComponentWithFxType (int type, int slot)
{
    switch (type)
    {
        // Each type's panel class joins here as it is built; until then its slot shows the
        // empty panel.
        default:
            return std::make_shared<EffectComponentNone> (slot);
    }
}
} // namespace EffectModels
