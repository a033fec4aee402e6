#include "Effects/EffectComponentFactory.h"

#include "Effects/DelayEffectComponents.h"
#include "Effects/EffectComponentNone.h"
#include "Effects/ModulationDelayReverbEffectComponent.h"
#include "Effects/RotaryEffectComponents.h"
#include "Effects/TwoPageReverbEffectComponent.h"
#include "Effects/VintageRoomEffectComponent.h"

namespace EffectModels
{
std::shared_ptr<EffectComponent> createEffectComponentWithFxType (int type, int slot)
{
    switch (type)
    {
        case fxHallReverb:    return std::make_shared<HallReverbEffectComponent> (slot);
        case fxRichPlate:     return std::make_shared<RichPlateReverbEffectComponent> (slot);
        case fxAmbience:      return std::make_shared<AmbienceReverbEffectComponent> (slot);
        case fxChamberReverb: return std::make_shared<ChamberReverbEffectComponent> (slot);
        case fxRoomReverb:    return std::make_shared<RoomReverbEffectComponent> (slot);
        case fxVintageRoom:   return std::make_shared<VintageRoomEffectComponent> (slot);

        case fxDelay:               return std::make_shared<StereoDelayEffectComponent> (slot);
        case fxThreeTapDelay:       return std::make_shared<ThreeTapDelayEffectComponent> (slot);
        case fxFourTapDelay:        return std::make_shared<FourTapDelayEffectComponent> (slot);
        case fxModDelayReverb:      return std::make_shared<ModulationDelayReverbEffectComponent> (slot);
        case fxPlateReverb:         return std::make_shared<PlateReverbEffectComponent> (slot);
        case fxMultibandDistortion: return std::make_shared<MultibandDistortionEffectComponent> (slot);
        case fxEnhancer:            return std::make_shared<StereoEnhancerEffectComponent> (slot);
        case fxVelorEQ:             return std::make_shared<VelorEQEffectComponent> (slot);
        case fxCarvex:              return std::make_shared<CarvexWX7EffectComponent> (slot);

        // The other types' panels join here as they are built; until then their slots show
        // the empty panel.
        default:
            return std::make_shared<EffectComponentNone> (slot);
    }
}
} // namespace EffectModels
