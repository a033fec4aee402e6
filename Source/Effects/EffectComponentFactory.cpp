#include "Effects/EffectComponentFactory.h"

#include "Effects/EffectComponentNone.h"
#include "Effects/RotaryEffectComponent.h"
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

        case fxChorusReverb:      return std::make_shared<ChorusReverbEffectComponent> (slot);
        case fxFlangerReverb:     return std::make_shared<FlangerReverbEffectComponent> (slot);
        case fxDelayReverb:       return std::make_shared<DelayReverbEffectComponent> (slot);
        case fxReverseReverb:     return std::make_shared<ReverseReverbEffectComponent> (slot);
        case fxGatedReverb:       return std::make_shared<gatedReverbEffectComponent> (slot);
        case fxAutoPanTremolo:    return std::make_shared<StereoTremoloEffectComponent> (slot);
        case fxPhaser:            return std::make_shared<StereoPhaserEffectComponent> (slot);
        case fxChorus:            return std::make_shared<StereoChorusEffectComponent> (slot);
        case fxFlanger:           return std::make_shared<StereoFlangerEffectComponent> (slot);
        case fxDualPitch:         return std::make_shared<DualPitchEffectComponent> (slot);
        case fxVintagePitchShift: return std::make_shared<VintagePitchEffectComponent> (slot);
        case fxTRayDelay:         return std::make_shared<TRayDelayEffectComponent> (slot);
        case fxYXVornVerb:        return std::make_shared<YXVornVerbEffectComponent> (slot);

        // The other types' panels join here as they are built; until then their slots show
        // the empty panel.
        default:
            return std::make_shared<EffectComponentNone> (slot);
    }
}
} // namespace EffectModels
