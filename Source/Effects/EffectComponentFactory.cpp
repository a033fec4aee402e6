/*
 * Turns an effect type number into a new panel for one slot. A single switch pairs each type from
 * 1 to 35 with its panel class and constructs that class with the slot; every other number gets
 * the empty panel. Each call builds a fresh panel held by a shared pointer, and nothing is cached
 * or reused, so a slot that changes type needs a new call.
 */
#include "Effects/EffectComponentFactory.h"

#include "Effects/DelayEffectComponents.h"
#include "Effects/EffectComponentNone.h"
#include "Effects/DecimatorEffectComponent.h"
#include "Effects/DimensionalChorusEffectComponent.h"
#include "Effects/FairCompEffectComponent.h"
#include "Effects/MoodFilterEffectComponent.h"
#include "Effects/NoiseGateEffectComponent.h"
#include "Effects/RackAmpEffectComponent.h"
#include "Effects/RotarySpeakerEffectComponent.h"

#include "Effects/ModulationDelayReverbEffectComponent.h"
#include "Effects/RotaryEffectComponents.h"

#include "Effects/RotaryEffectComponent.h"
#include "Effects/TwoPageReverbEffectComponent.h"
#include "Effects/VintageRoomEffectComponent.h"

namespace EffectModels
{
// The slot is passed on unchecked, so a slot outside 0 to 3 still yields a panel, whose parameter
// numbers then fall on slot 0 as EffectComponent::getParameterNumber describes.
std::shared_ptr<EffectComponent> createEffectComponentWithFxType (int type, int slot)
{
    switch (type)
    {
        // Hall, rich plate, ambience, chamber and room are the two-page fader panels of the panel
        // layout; the vintage room has a single page.
        case fxHallReverb:    return std::make_shared<HallReverbEffectComponent> (slot);
        case fxRichPlate:     return std::make_shared<RichPlateReverbEffectComponent> (slot);
        case fxAmbience:      return std::make_shared<AmbienceReverbEffectComponent> (slot);
        case fxChamberReverb: return std::make_shared<ChamberReverbEffectComponent> (slot);
        case fxRoomReverb:    return std::make_shared<RoomReverbEffectComponent> (slot);
        case fxVintageRoom:   return std::make_shared<VintageRoomEffectComponent> (slot);

        // Switch-button panels, the compressor, the noise gate and the decimator delay.
        case fxDimensionalChorus: return std::make_shared<DimensionalChorusEffectComponent> (slot);
        case fxRotarySpeaker:     return std::make_shared<RotarySpeakerEffectComponent> (slot);
        case fxRackAmp:           return std::make_shared<RackAmpEffectComponent> (slot);
        case fxMoodFilter:        return std::make_shared<MoodFilterEffectComponent> (slot);
        case fxFairComp:          return std::make_shared<FairCompEffectComponent> (slot);
        case fxNoiseGate:         return std::make_shared<NoiseGateEffectComponent> (slot);
        case fxDecimatorDelay:    return std::make_shared<DecimatorEffectComponent> (slot);

        // Several class names differ from their type names, as fxEnhancer giving
        // StereoEnhancerEffectComponent and fxCarvex giving CarvexWX7EffectComponent, so find a
        // type's panel by its case label.
        case fxDelay:               return std::make_shared<StereoDelayEffectComponent> (slot);
        case fxThreeTapDelay:       return std::make_shared<ThreeTapDelayEffectComponent> (slot);
        case fxFourTapDelay:        return std::make_shared<FourTapDelayEffectComponent> (slot);
        case fxModDelayReverb:      return std::make_shared<ModulationDelayReverbEffectComponent> (slot);
        case fxPlateReverb:         return std::make_shared<PlateReverbEffectComponent> (slot);
        case fxMultibandDistortion: return std::make_shared<MultibandDistortionEffectComponent> (slot);
        case fxEnhancer:            return std::make_shared<StereoEnhancerEffectComponent> (slot);
        case fxVelorEQ:             return std::make_shared<VelorEQEffectComponent> (slot);
        case fxCarvex:              return std::make_shared<CarvexWX7EffectComponent> (slot);

        // These panels place knobs by centre points in the panel layout, where fxFlangerReverb and
        // fxDelayReverb reuse the chorus reverb's controls and fxFlanger reuses the phaser's.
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
            // Every type from 1 to 35 has a case above, so only type 0 (fxNone), type 36
            // (fxSelfCal) and numbers outside 0 to 36 reach this.
            return std::make_shared<EffectComponentNone> (slot);
    }
}
} // namespace EffectModels
