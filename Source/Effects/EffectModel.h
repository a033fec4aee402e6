#pragma once

#include <cstdint>

/** The constant description of the effect types and their parameters. Plain constant data:
    any thread may read it. */

/** An effect type as a slot's type parameter stores it. */
enum FxType : unsigned char
{
    fxNone = 0,
    fxHallReverb = 1,
    fxPlateReverb = 2,
    fxRichPlate = 3,
    fxAmbience = 4,
    fxGatedReverb = 5,
    fxReverseReverb = 6,
    fxRackAmp = 7,
    fxMoodFilter = 8,
    fxPhaser = 9,
    fxChorus = 10,
    fxFlanger = 11,
    fxModDelayReverb = 12,
    fxDelay = 13,
    fxThreeTapDelay = 14,
    fxFourTapDelay = 15,
    fxRotarySpeaker = 16,
    fxDimensionalChorus = 17,
    fxEnhancer = 18,
    fxCarvex = 19,
    fxAutoPanTremolo = 20,
    fxTRayDelay = 21,
    fxYXVornVerb = 22,
    fxFlangerReverb = 23,
    fxChorusReverb = 24,
    fxDelayReverb = 25,
    fxChamberReverb = 26,
    fxRoomReverb = 27,
    fxVintageRoom = 28,
    fxDualPitch = 29,
    fxVelorEQ = 30,
    fxFairComp = 31,
    fxMultibandDistortion = 32,
    fxNoiseGate = 33,
    fxDecimatorDelay = 34,
    fxVintagePitchShift = 35,
    fxSelfCal = 36
};

/** The number of effect types the instrument knows (0 to 36). */
constexpr int effectTypeCount = 37;

/** The most parameters one effect type has, and so the parameters of a slot. */
constexpr int maxEffectParameters = 12;

/** What a parameter's number measures, and so the suffix of its value text. */
enum EffectParameterUnit : int
{
    unitNone = 0,
    unitSeconds = 1,           // "s"
    unitMilliseconds = 2,      // "ms"
    unitMillisecondsSync = 3,  // "ms", after the tempo divisions
    unitMetres = 4,            // "m"
    unitHertz = 5,             // "Hz"
    unitDecibels = 6,          // "dB"
    unitPercent = 7,           // "%"
    unitHertzSync = 8          // "Hz", after the tempo divisions
};

/** One parameter of an effect type. */
struct EffectParameter
{
    float min;             // display value at control position 0
    float max;             // display value at the last position (may be below min)
    int steps;             // |steps| control positions; negative: exponential curve
    const char* format;    // only its full stop, the digit after it and a "k" are read
    int unit;              // an EffectParameterUnit
    int defaultPosition;   // carried as data
    const char* name;      // shown on panels and in the modulation matrix
    const char* shortName; // carried as data
    bool modulatable;      // can be a modulation destination

    /** The number of control positions; the control runs 0 to this minus 1. */
    constexpr int getNumPositions() const noexcept { return steps < 0 ? -steps : steps; }
};

/** One effect type. */
struct EffectModel
{
    static constexpr unsigned char noMixParameter = 255;

    const char* shortName;
    const char* displayName;
    int group;                      // carried as data
    int flag;                       // carried as data
    int parameterCount;             // 0 to 12: the valid entries of parameters
    unsigned char type;             // the model's index in the table
    unsigned char mixParameterIndex; // 255 when the type has no mix parameter
    const EffectParameter* parameters; // null when parameterCount is 0

    /** A mix parameter exists exactly when the index has its top bit clear. */
    constexpr bool hasMixParameter() const noexcept { return mixParameterIndex < 128; }
};
