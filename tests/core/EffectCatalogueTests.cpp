/*
 * Checks the effect catalogue against a hand-typed table with one row per type. Each row holds the
 * names, parameter count, mix index, last parameter name and modulation-destination mask, and the
 * parameters must total 371. Further tests cover how types outside the catalogue fall back to
 * None, how modulation destination numbers become slot-and-parameter names, and the parameter
 * numbers of each of the four slots. They also cover the picker order, the thumbnail records and
 * the text each value mapper gives at chosen positions. textAt drives a mapper as a control would,
 * by first turning a position into a fraction.
 */
#include "Effects/EffectModels.h"
#include "Effects/EffectTypeInfo.h"
#include "Models/ParamListCustomOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Expected facts for one type, compared field by field with the catalogue model of the same type.
struct TypeRow
{
    int type;
    const char* shortName;
    const char* displayName;
    int parameterCount;
    // 255 marks a type with no mix parameter; the first test checks hasMixParameter against
    // exactly this.
    int mixIndex;
    const char* lastParameter; // name of the type's last parameter ("" when it has none)
    const char* modulatable;   // one digit per parameter, 1 where it is a modulation destination
};

// Typed from the catalogue's tables: one row per type.
const std::vector<TypeRow> typeRows {
    { 0, "None", "None", 0, 255, "", "" },
    { 1, "HALL", "Hall Reverb", 12, 5, "ModSpeed", "010101111010" },
    { 2, "PLAT", "Plate Reverb", 12, 5, "ModSpeed", "010101111100" },
    { 3, "RPLT", "Rich Plate", 12, 5, "Spin", "010101111011" },
    { 4, "AMBI", "Ambience", 10, 5, "TailGain", "0101011101" },
    { 5, "GATE", "Gated Reverb", 10, 5, "Diffusion", "0011011110" },
    { 6, "RVRS", "Reverse Reverb", 9, 5, "HiSvGain", "001001111" },
    { 7, "AMP", "Rack Amp", 9, 255, "Cabinet", "111111110" },
    { 8, "FILT", "Mood Filter", 12, 5, "Poles", "011101011110" },
    { 9, "PHAS", "Phaser", 12, 5, "Release", "111101001111" },
    { 10, "CRS", "Chorus", 11, 5, "Spread", "11100111001" },
    { 11, "FLNG", "Flanger", 12, 5, "Feed", "111001110111" },
    { 12, "MODD", "ModDlyRev", 12, 11, "Mix", "001111001111" },
    { 13, "DLY", "Delay", 12, 0, "FeedHC", "100000111111" },
    { 14, "3TAP", "3Tap Delay", 12, 11, "Mix", "011101101101" },
    { 15, "4TAP", "4Tap Delay", 12, 11, "Mix", "011001010101" },
    { 16, "ROTA", "RotarySpeaker", 8, 5, "Speed", "11111111" },
    { 17, "DIMC", "Chorus-D", 7, 2, "Sw4", "0010000" },
    { 18, "ENH", "Enhancer", 9, 255, "Solo", "111111110" },
    { 19, "CVX", "Carvex", 8, 255, "Gain", "00011111" },
    { 20, "PAN", "AutoPan/Trem", 9, 255, "Release", "111111111" },
    { 21, "T-RAY", "T-RayDelay", 5, 0, "Tone", "11111" },
    { 22, "VNVRB", "YX-VornVerb", 5, 4, "Mix", "01101" },
    { 23, "FL/R", "FlangerRev", 12, 11, "Mix", "110111010111" },
    { 24, "CR/R", "ChorusRev", 12, 11, "Mix", "110101010111" },
    { 25, "D/RV", "DelayRev", 12, 11, "Mix", "001111010111" },
    { 26, "CHAM", "ChamberRev", 12, 5, "Spin", "010101111010" },
    { 27, "ROOM", "RoomRev", 12, 5, "Spin", "010101111010" },
    { 28, "VRM", "VintageRoom", 12, 10, "Freeze", "001111111011" },
    { 29, "PIT2", "DualPitch", 12, 5, "HiCut", "110111110111" },
    { 30, "VEQ", "VelorEQ", 11, 255, "EQ", "11111111111" },
    { 31, "FCP", "FairComp", 12, 255, "OutGainR/S", "011011111011" },
    { 32, "MBD", "MBDistortion", 12, 255, "OutGain", "101111111101" },
    { 33, "NSGT", "NoiseGate", 8, 255, "Power", "11111100" },
    { 34, "DCDLY", "DecimatorDelay", 12, 0, "Decimate", "101001110110" },
    { 35, "VPIT", "VintagePitchShift", 12, 5, "HiCut", "110111110111" },
    { 36, "SelfCal", "SelfCal", 0, 255, "", "" },
};

// Gives the text a parameter's value mapper shows at a raw position, the same way a control asks
// for it.
juce::String textAt (int type, int index, int position)
{
    const auto& model = EffectModels::getModel (type);
    const auto mapper = makeEffectParameterValueMapper (model, index);
    // Positions run from 0 to last, so position / last gives 0 at the first position and 1.0 at
    // the last. A one-position parameter would give last 0, and it gets 0.0 instead of a division
    // by zero.
    const int last = model.parameters[index].getNumPositions() - 1;
    return mapper.getText ((unsigned char) position, last > 0 ? (float) position / (float) last : 0.0f);
}
} // namespace

// The catalogue must match typeRows row for row. The ASSERT on the size stops the loop before it
// could pair rows with types the catalogue lacks.
TEST (EffectCatalogue, HoldsThirtySevenTypesAndTheirThreeHundredSeventyOneParameters)
{
    ASSERT_EQ (typeRows.size(), (size_t) effectTypeCount);
    int total = 0;

    for (const auto& row : typeRows)
    {
        SCOPED_TRACE (row.displayName);
        const auto& model = EffectModels::getModel (row.type);
        // The model must carry the type it was looked up by, so the catalogue is indexed by type
        // number.
        EXPECT_EQ (model.type, row.type);
        EXPECT_STREQ (model.shortName, row.shortName);
        EXPECT_STREQ (model.displayName, row.displayName);
        EXPECT_EQ (model.parameterCount, row.parameterCount);
        EXPECT_EQ (model.mixParameterIndex, row.mixIndex);
        EXPECT_EQ (model.hasMixParameter(), row.mixIndex != 255);
        // A null parameter table goes with a count of zero and nothing else, which covers None and
        // SelfCal. The later loops index the table only when the count is positive.
        EXPECT_EQ (model.parameters == nullptr, row.parameterCount == 0);

        if (row.parameterCount > 0)
        {
            // Pinning the last parameter's name catches a table that is shifted, shortened or
            // lengthened, which a count alone would miss.
            EXPECT_STREQ (model.parameters[row.parameterCount - 1].name, row.lastParameter);
            if (model.hasMixParameter())
            {
                // A mix index, where present, must land on a parameter actually named "Mix". For
                // example, Delay's index 0 and ModDlyRev's index 11 both do.
                EXPECT_STREQ (model.parameters[model.mixParameterIndex].name, "Mix");
            }
        }

        // Every catalogue parameter has at least two positions. This keeps textAt's divisor above
        // zero for every real parameter.
        for (int i = 0; i < row.parameterCount; ++i)
            EXPECT_GT (model.parameters[i].getNumPositions(), 1) << model.parameters[i].name;

        total += model.parameterCount;
    }

    // The hand-typed counts and the catalogue's own total must both come to 371. A drift in either
    // one shows up separately.
    EXPECT_EQ (total, 371);
    EXPECT_EQ (EffectModels::getTotalParameterCount(), 371);
}

// Any type number without a catalogue row reads as None. The list includes 37, one past SelfCal's
// 36, as well as negative and very large numbers.
TEST (EffectCatalogue, TypesOutsideTheCatalogueCountAsNone)
{
    for (int type : { -1, 37, 127, 255, 1000 })
    {
        const auto& model = EffectModels::getModel (type);
        EXPECT_EQ (model.type, fxNone) << type;
        EXPECT_EQ (model.parameterCount, 0);
        EXPECT_FALSE (model.hasMixParameter());
        // Masking to a byte turns -1 into 255 and 1000 into 232. Both must still give no
        // modulation destination.
        EXPECT_FALSE (isEffectParameterModDestination ((unsigned char) (type & 0xff), 0));
    }
}

// Indexes 0 to 15 are checked for every type. Indexes past a type's mask length are expected to be
// false, so parameters a type lacks are never destinations.
TEST (EffectCatalogue, ModulationDestinationsOfEveryType)
{
    for (const auto& row : typeRows)
    {
        const std::string mask (row.modulatable);
        for (int index = 0; index < 16; ++index)
        {
            // For example, HALL's mask "010101111010" expects index 1 to be a destination and
            // index 0 not. A None row with an empty mask expects false everywhere.
            const bool expected = index < (int) mask.size() && mask[(size_t) index] == '1';
            EXPECT_EQ (isEffectParameterModDestination ((unsigned char) row.type, (unsigned char) index), expected)
                << row.displayName << " index " << index;
        }
    }

    // The named cases: "PreDelay" of "HALL" is not a destination, its "Decay" is; "AMBI" has
    // no index 11.
    EXPECT_FALSE (isEffectParameterModDestination (fxHallReverb, 0));
    EXPECT_TRUE (isEffectParameterModDestination (fxHallReverb, 1));
    EXPECT_FALSE (isEffectParameterModDestination (fxAmbience, 11));
}

// The cases imply that effect destinations run from 78 to 125, with 12 per slot: slot = (d − 78) /
// 12 and parameter = (d − 78) % 12. For example, 90 gives 12, which is slot 1 parameter 0, named
// "FX2 Mix". 125 gives 47, which is slot 3 parameter 11, "FX4 HiCut". Destinations outside that
// span, or naming a parameter that is not modulatable, give "NoFXModDest".
TEST (EffectCatalogue, ModulationDestinationNamesAddressSlotAndParameter)
{
    struct Case { int destination; int slotType; const char* name; };
    const Case cases[] {
        { 90, fxDelay, "FX2 Mix" },                         // slot 1, parameter 0
        { 101, fxDimensionalChorus, "NoFXModDest" },        // parameter 11 of a 7-parameter type
        { 78, fxHallReverb, "NoFXModDest" },                // "PreDelay" is not modulatable
        { 79, fxHallReverb, "FX1 Decay" },
        { 125, fxVintagePitchShift, "FX4 HiCut" },          // the last destination
        { 114, fxNone, "NoFXModDest" },
        { 102, fxSelfCal, "NoFXModDest" },
        { 103, 200, "NoFXModDest" },                        // a type beyond the catalogue
        { 77, fxHallReverb, "NoFXModDest" },                // not an effect destination
        { 126, fxHallReverb, "NoFXModDest" },
    };

    // The slot type is passed separately because the name depends on which effect the addressed
    // slot currently holds.
    for (const auto& c : cases)
        EXPECT_EQ (EffectModDestinations::nameOf (c.destination, c.slotType), juce::String (c.name)) << c.destination;
}

// The type bytes sit 13 apart (166, 179, 192, 205), and each slot's parameters follow its type
// byte. So parameter(slot, i) = type + 1 + i; for example, slot 2 index 11 gives 192 + 1 + 11 =
// 204. Out-of-range slots fall back to slot 0 for parameters, but to 0 for type and gain.
TEST (EffectCatalogue, SlotParameterNumbers)
{
    EXPECT_EQ (EffectParameterNumbers::parameter (0, 0), 167);
    EXPECT_EQ (EffectParameterNumbers::parameter (1, 0), 180);
    EXPECT_EQ (EffectParameterNumbers::parameter (2, 11), 204);
    EXPECT_EQ (EffectParameterNumbers::parameter (3, 11), 217);
    EXPECT_EQ (EffectParameterNumbers::parameter (4, 3), 170);   // other slots address slot 0
    EXPECT_EQ (EffectParameterNumbers::parameter (-1, 3), 170);

    const int types[] { 166, 179, 192, 205 };
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ (EffectParameterNumbers::type (slot), types[slot]);
        // The four slot gains are consecutive, from 218 to 221, after slot 3's last parameter at
        // 217.
        EXPECT_EQ (EffectParameterNumbers::gain (slot), 218 + slot);
    }
    EXPECT_EQ (EffectParameterNumbers::type (4), 0);
    EXPECT_EQ (EffectParameterNumbers::gain (-1), 0);

    // mix is the slot's parameter number at the model's mix index. For example, Hall's index 5 in
    // slot 0 gives 166 + 1 + 5 = 172.
    EXPECT_EQ (EffectParameterNumbers::mix (0, EffectModels::getModel (fxHallReverb)), 172);
    EXPECT_EQ (EffectParameterNumbers::mix (3, EffectModels::getModel (fxModDelayReverb)), 217);
    EXPECT_EQ (EffectParameterNumbers::mix (1, EffectModels::getModel (fxDelay)), 180);
    // A type without a mix parameter, or a slot outside the four, gives 0 rather than a parameter
    // number.
    EXPECT_EQ (EffectParameterNumbers::mix (1, EffectModels::getModel (fxRackAmp)), 0);
    EXPECT_EQ (EffectParameterNumbers::mix (5, EffectModels::getModel (fxHallReverb)), 0);
}

// The picker lists 36 types in its own order, starting with None. SelfCal does not appear in the
// list.
TEST (EffectCatalogue, PickerOrderNamesTheTypes)
{
    const std::vector<juce::String> expected {
        "None", "YX-VornVerb", "Ambience", "RoomRev", "VintageRoom", "Hall Reverb", "ChamberRev",
        "Plate Reverb", "Rich Plate", "Gated Reverb", "Reverse Reverb", "ChorusRev", "DelayRev",
        "FlangerRev", "VelorEQ", "Enhancer", "FairComp", "MBDistortion", "Rack Amp", "Carvex",
        "AutoPan/Trem", "NoiseGate", "Delay", "3Tap Delay", "4Tap Delay", "T-RayDelay",
        "DecimatorDelay", "ModDlyRev", "Chorus", "Chorus-D", "Flanger", "Phaser", "Mood Filter",
        "DualPitch", "VintagePitchShift", "RotarySpeaker"
    };

    ASSERT_EQ ((size_t) effectTypeDisplayOrder.size(), expected.size());
    for (int position = 0; position < effectTypeDisplayOrder.size(); ++position)
        EXPECT_EQ (EffectModels::getEffectWithFxType (effectTypeDisplayOrder.valueAt ((unsigned char) position)).getName(),
                   expected[(size_t) position]) << position;
}

// Types from 1 up to effectTypeInfoCount − 1 each have a record with its own thumbnail. None,
// SelfCal and unknown types come back without one.
TEST (EffectCatalogue, TypeRecordsCarryThumbnailsForTypesOneToThirtyFive)
{
    const auto none = EffectModels::getEffectWithFxType (fxNone);
    EXPECT_EQ (none.thumbnailData, nullptr);
    EXPECT_EQ (none.thumbnailSize, 0);
    EXPECT_EQ (none.getName(), "None");
    EXPECT_EQ (none.getMixParameterIndex(), 255);

    for (int type = 1; type < effectTypeInfoCount; ++type)
    {
        const auto info = EffectModels::getEffectWithFxType (type);
        EXPECT_EQ (info.type, type);
        EXPECT_EQ (info.model, &EffectModels::getModel (type));
        // This is an ASSERT so that a missing thumbnail stops the loop before its bytes are read.
        ASSERT_NE (info.thumbnailData, nullptr) << type;

        // Every thumbnail is a PNG of its own.
        const auto* bytes = static_cast<const unsigned char*> (info.thumbnailData);
        // The length must exceed the 8-byte PNG signature that the next two checks look into.
        EXPECT_GT (info.thumbnailSize, 8);
        EXPECT_EQ (bytes[1], 'P');
        EXPECT_EQ (bytes[2], 'N');
        // The thumbnail must differ from type 1's, or from type 2's when checking type 1 itself.
        // Types sharing a single picture would therefore fail.
        EXPECT_NE (info.thumbnailData, EffectModels::getEffectWithFxType (type == 1 ? 2 : 1).thumbnailData);
    }

    // Index 0 is a real mix index, which is distinct from the 255 that means none.
    EXPECT_EQ (EffectModels::getEffectWithFxType (fxDelay).getMixParameterIndex(), 0);

    // SelfCal has no record: it comes back without a picture but with its own model.
    const auto selfCal = EffectModels::getEffectWithFxType (fxSelfCal);
    EXPECT_EQ (selfCal.thumbnailData, nullptr);
    EXPECT_EQ (selfCal.thumbnailSize, 0);
    EXPECT_EQ (selfCal.type, fxSelfCal);
    EXPECT_EQ (selfCal.getName(), "SelfCal");

    // Anything the instrument might send beyond the catalogue reads as "None".
    const auto beyond = EffectModels::getEffectWithFxType (99);
    EXPECT_EQ (beyond.thumbnailData, nullptr);
    EXPECT_EQ (beyond.getName(), "None");
    EXPECT_EQ (beyond.getMixParameterIndex(), 255);
}

TEST (EffectParameterValueText, PositionsShowTheirValueTexts)
{
    // Each case is one type, one parameter index, one raw position and the exact text expected.
    struct Case { int type; int index; int position; const char* text; };

    // Worked out by hand: x = position / (positions - 1); linear min + x (max - min),
    // exponential min (max / min)^x; whole numbers are cut, kilo writes thousands, "k" and
    // the remainder in tens; tempo-synced units name divisions at positions 0 to 19.
    const Case cases[] {
        // linear, whole numbers, units
        { fxHallReverb, 0, 0, "0ms" },
        { fxHallReverb, 0, 1, "2ms" },
        { fxHallReverb, 0, 100, "200ms" },
        { fxHallReverb, 5, 50, "50%" },
        { fxPlateReverb, 5, 50, "50.0%" },
        { fxRichPlate, 2, 0, "4m" },
        { fxRichPlate, 2, 35, "39m" },
        { fxHallReverb, 2, 49, "100" },                       // unit 0: no suffix
        // signs: negative values keep their minus, "+" in the format adds nothing
        { fxGatedReverb, 8, 0, "-30.0dB" },
        { fxGatedReverb, 8, 30, "-15.0dB" },
        { fxGatedReverb, 8, 60, "0.0dB" },
        { fxModDelayReverb, 10, 0, "-100" },
        { fxModDelayReverb, 10, 20, "0" },
        { fxModDelayReverb, 10, 40, "100" },
        // a range that runs downwards
        { fxDecimatorDelay, 5, 0, "24.00" },
        { fxDecimatorDelay, 5, 95, "1.00" },
        // exponential
        { fxHallReverb, 1, 0, "0.20s" },
        { fxHallReverb, 1, 50, "5.00s" },
        { fxHallReverb, 6, 0, "10Hz" },
        { fxHallReverb, 6, 25, "70Hz" },                      // 10 * 50^0.5 = 70.7, cut
        { fxHallReverb, 6, 50, "500Hz" },
        // kilo
        { fxHallReverb, 7, 0, "200Hz" },
        { fxHallReverb, 7, 50, "20kHz" },
        { fxHallReverb, 3, 0, "1kHz" },                       // nothing after "k" for a remainder of 0
        { fxHallReverb, 3, 12, "4k47Hz" },                    // 1000 * 20^0.5 = 4472.1
        { fxHallReverb, 3, 24, "20kHz" },
        // tempo divisions, then numbers
        { fxDelay, 1, 0, "4" },
        { fxDelay, 1, 3, "1" },
        { fxDelay, 1, 4, "1/2" },
        { fxDelay, 1, 19, "1/64" },
        { fxDelay, 1, 20, "1ms" },
        { fxDelay, 1, 137, "750ms" },                         // 1 + 0.5 * 1499 = 750.5, cut
        { fxDelay, 1, 254, "1500ms" },
        { fxPhaser, 0, 0, "4" },
        { fxPhaser, 0, 20, "0.05Hz" },
        { fxPhaser, 0, 60, "0.50Hz" },                        // 0.05 * 100^0.5
        { fxPhaser, 0, 100, "5.00Hz" },
        { fxDualPitch, 2, 20, "1.0ms" },
        { fxDualPitch, 2, 100, "500.0ms" },
        // switches and selectors show the bare number whatever their unit
        { fxDelay, 2, 2, "2" },
        { fxDecimatorDelay, 7, 50, "50" },                   // "Resonance", unit %, no full stop
        // the one parameter that reads as seconds against its table row
        { fxYXVornVerb, 1, 0, "0.1s" },
        { fxYXVornVerb, 1, 10, "2.1s" },
        { fxYXVornVerb, 1, 100, "20.0s" },
    };

    // A failure message names the type, the parameter and the position, so a wrong table row can
    // be traced directly.
    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.type, c.index, c.position), juce::String (c.text))
            << EffectModels::getModel (c.type).displayName << " " << EffectModels::getModel (c.type).parameters[c.index].name
            << " at " << c.position;
}

// Checks the mode, style, decimals, suffix and ranges that makeEffectParameterValueMapper derives
// from each parameter's format and unit.
TEST (EffectParameterValueText, MapperSettingsFollowFormatAndUnit)
{
    using Mapper = ValueMapper<unsigned char, float>;

    // Hall's HiCut is exponential on the kilo style. Its text at positions 0 and 50 runs from
    // 200Hz to 20kHz.
    const auto hiCut = makeEffectParameterValueMapper (EffectModels::getModel (fxHallReverb), 7);
    EXPECT_EQ (hiCut.getMode(), Mapper::exponentialMode);
    EXPECT_EQ (hiCut.getStyle(), Mapper::kiloStyle);
    EXPECT_EQ (hiCut.getDecimalPlaces(), 2);

    // 1500 Hz on the kilo scale: the remainder is written in tens.
    const float x = (float) (std::log (1500.0 / 200.0) / std::log (100.0));
    EXPECT_EQ (hiCut.getText (0, x), "1k50Hz");

    // Delay time names 20 tempo divisions at positions 0 to 19, then runs linearly. Its curve
    // range spans all positions 0 to 254.
    const auto time = makeEffectParameterValueMapper (EffectModels::getModel (fxDelay), 1);
    EXPECT_EQ (time.getMode(), Mapper::valueListThenLinearMode);
    EXPECT_EQ (time.getValueList().size(), 20u);
    EXPECT_EQ (time.getCurveRange(), juce::Range<float> (0.0f, 254.0f));

    // Phaser speed also begins with divisions, but continues exponentially over a curve range of 0
    // to 100.
    const auto speed = makeEffectParameterValueMapper (EffectModels::getModel (fxPhaser), 0);
    EXPECT_EQ (speed.getMode(), Mapper::valueListThenExponentialMode);
    EXPECT_EQ (speed.getCurveRange(), juce::Range<float> (0.0f, 100.0f));

    // Resonance has a "%" unit, but as a selector it shows the bare number: no suffix and no
    // decimals.
    const auto resonance = makeEffectParameterValueMapper (EffectModels::getModel (fxDecimatorDelay), 7);
    EXPECT_STREQ (EffectModels::getModel (fxDecimatorDelay).parameters[7].name, "Resonance");
    EXPECT_EQ (resonance.getSuffix(), "");
    EXPECT_EQ (resonance.getDecimalPlaces(), 0);

    // Vorn decay is linear with an "s" suffix, which gives 0.1s to 20.0s across its positions.
    const auto vornDecay = makeEffectParameterValueMapper (EffectModels::getModel (fxYXVornVerb), 1);
    EXPECT_EQ (vornDecay.getMode(), Mapper::linearMode);
    EXPECT_EQ (vornDecay.getSuffix(), "s");

    // An index the type does not have gives the plain mapper, never a read past the table.
    EXPECT_EQ (makeEffectParameterValueMapper (EffectModels::getModel (fxDimensionalChorus), 7).getMode(), Mapper::plainMode);
    // Chorus-D has only 7 parameters, so index 7 is one past its end. None has no parameter table
    // at all, and -1 lies below the range. All three give the plain mapper.
    EXPECT_EQ (makeEffectParameterValueMapper (EffectModels::getModel (fxNone), 0).getMode(), Mapper::plainMode);
    EXPECT_EQ (makeEffectParameterValueMapper (EffectModels::getModel (fxHallReverb), -1).getMode(), Mapper::plainMode);
}
