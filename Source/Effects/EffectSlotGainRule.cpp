/*
 * Decides from a program's routing byte and its four slot type bytes whether one slot's gain
 * control has any effect. Each slot is first reduced to a flag that is true when its type byte is
 * not 0. The routing then picks a row of four entries, and the slot's entry is returned. Routing 4
 * makes every slot active, and an unknown routing makes none active.
 */
#include "Effects/EffectSlotGainRule.h"

#include "Effects/EffectModels.h"

bool isEffectSlotGainActive (int slot, const part_t& program) noexcept
{
    using namespace EffectParameterNumbers;

    // This check must come first, because the rows below index a four-entry array with slot
    // directly.
    if (slot < 0 || slot >= slotCount)
        return false;

    // Value-initialised to false, so every flag starts empty before the loop reads its type byte.
    bool holds[slotCount] {};
    for (int k = 0; k < slotCount; ++k)
        holds[k] = program[(size_t) type (k)] != 0;

    const bool t0 = holds[0], t1 = holds[1], t2 = holds[2], t3 = holds[3];
    const bool any = t0 || t1 || t2 || t3;

    // One row per routing, one entry per slot 0 to 3. Under several routings a slot's gain
    // counts only while some slot feeding it, or the slot itself, holds an effect.
    switch (program[(size_t) routing])
    {
        case 0: { const bool r[] { false, false, false, any };                              return r[slot]; }
        case 1: { const bool r[] { true, true, false, any };                                return r[slot]; }
        // Example: under routing 2 with only slot 3 holding an effect, slot 1 reads t0 || t1 =
        // false and slot 3 reads t2 || t3 = true.
        case 2: { const bool r[] { false, t0 || t1, false, t2 || t3 };                      return r[slot]; }
        case 3: { const bool r[] { t0, t1, t2, t3 };                                        return r[slot]; }
        case 4: return true;
        case 5: { const bool r[] { false, false, t0 || t1 || t2, t0 || t1 || t3 };          return r[slot]; }
        case 6: { const bool r[] { false, t0 || t1 || t2, t0 || t1 || t2, any };            return r[slot]; }
        case 7: { const bool r[] { false, false, t0 || t1 || t2, t3 };                      return r[slot]; }
        case 8: { const bool r[] { false, t0 || t1, false, any };                           return r[slot]; }
        case 9: { const bool r[] { false, false, t0 || t1 || t2, any };                     return r[slot]; }
        default: return false;
    }
}
