/*
 * Supplies the fixed value-name lists that controls show, each built on request as a fresh vector
 * of texts. Most lists are consecutive runs of one text table: an enum gives their order and a
 * count table their lengths, so a list's start is the sum of the counts before it. Other lists are
 * built in code (note names, arp pattern names, number ranges). Some names are looked up by index
 * with a guard, giving an empty text or the first entry when the index is out of range.
 */
#include "ValueNames.h"

#include <cstdint>
#include <iterator>

namespace
{
// Every fixed list is a run of consecutive entries of this one table, in the order of
// ListId below. The effect-sync divisions share the clock-division run.
const char* const kTexts[] = {
    // lfoShapeNames
    "Sine", "Triangle", "Square", "Ramp Up", "Ramp Down", "Smp&Hold", "Smp&Glide",
    // envelopeTriggerNames
    "Key", "LFO-1", "LFO-2", "Loop", "Seq",
    // polyModeNames
    "Poly", "Unison-2", "Unison-3", "Unison-4", "Unison-6", "Unison-12", "Mono", "Mono-2", "Mono-3", "Mono-4",
    "Mono-6", "Poly-6", "Poly-8",
    // pedalAssignNames
    "Foot-ctrl", "Mod-Wheel", "Breath", "Volume", "Expression", "Porta Time", "Aftertouch",
    // oscPitchModTargetNames
    "OSC1+2", "OSC1",
    // oscPitchModSourceNames
    "LFO-1", "LFO-2", "ENV-1", "ENV-2", "ENV-3", "LFO-1(Uni)", "LFO-2(Uni)",
    // arpClockDivisionNames
    "1/2", "3/8", "1/3", "1/4", "3/16", "1/6", "1/8", "3/32", "1/12", "1/16", "1/24", "1/32", "1/48",
    // oscRangeNames
    "16'", "8'", "4'",
    // sustainPedalModeNames
    "Norm-Open", "Norm-Closed", "Tap-N.O", "Tap-N.C", "Arp+Gate", "Arp-Gate", "Seq+Gate", "Seq-Gate",
    "Arp&Seq+Gate", "Arp&Seq-Gate",
    // oscModSourceNames
    "MANUAL", "LFO-1", "LFO-2", "ENV-1", "ENV-2", "ENV-3",
    // portamentoModeNames
    "Normal", "Fingered", "Fix-Rate", "Fix-Fing", "Exp", "Exp-Fing", "Fixed+2", "Fixed-2", "Fixed+5", "Fixed-5",
    "Fixed+12", "Fixed-12", "Fixed+24", "Fixed-24",
    // allHeldNames
    "All", "Held",
    // clockDivisionNames, effectSyncDivisionNames
    "4", "3", "2", "1", "1/2", "3/8", "1/3", "1/4", "3/16", "1/6", "1/8", "3/32", "1/12", "1/16", "3/64", "1/24",
    "1/32", "3/128", "1/48", "1/64",
    // vcfLfoSelectNames
    "LFO-1", "LFO-2",
    // arpModeNames
    "UP", "DOWN", "UP-DOWN", "UP-INV", "DOWN-INV", "UP-DN-INV", "UP-ALT", "DOWN-ALT", "RAND", "AS-PLAYED", "CHORD",
    // ctrlSeqSyncNames
    "Loop On", "Key Sync On", "Key&Loop On",
    // modMatrixSourceNames
    "None", "Pitch Bend", "Mod Wheel", "Foot Ctrl", "BreathCtrl", "Pressure", "LFO 1", "LFO 2", "Env 1", "Env 2",
    "Env 3", "Note Num", "Note Vel", "Ctrl Seq", "LFO1 (uni)", "LFO2 (uni)", "LFO1 Fade", "LFO2 Fade",
    "NoteOffVel", "Voice Num", "CC X(115)", "CC Y(116)", "CC Z(117)", "Uni Voice", "Expression",
    // notePriorityNames
    "Lowest", "Highest", "Last",
    // vcaModeNames
    "Transparent", "Ballsy",
    // sustainFunctionNames
    "Sustain", "Sostenuto",
    // arpParamsSourceNames
    "PROGRAM", "GLOBAL",
    // fixedCategoryNames
    "NONE   ", "BASS   ", "PAD    ", "LEAD   ", "MONO   ", "POLY   ", "STAB   ", "SFX    ", "ARP    ", "SEQ    ",
    "PERC   ", "AMBIENT", "MODULAR", "USER-1 ", "USER-2 ", "USER-3 ", "USER-4 ",
    // envelopeTriggerModeNames
    "Mono", "Retrig", "Legato", "One-shot",
    // clockSourceNames
    "Internal", "MIDI(Auto)", "USB(Auto)",
};

// The order here must match the order of the runs in kTexts. ListCount must stay last, since it
// sizes kListSizes and marks the table's end.
enum ListId
{
    LfoShape, EnvelopeTrigger, PolyMode, PedalAssign, OscPitchModTarget, OscPitchModSource, ArpClockDivision,
    OscRange, SustainPedalMode, OscModSource, PortamentoMode, AllHeld, ClockDivision, VcfLfoSelect, ArpMode,
    CtrlSeqSync, ModMatrixSource, NotePriority, VcaMode, SustainFunction, ArpParamsSource, FixedCategory,
    EnvelopeTriggerMode, ClockSource, ListCount
};

// One count per ListId, in the same order. The static_assert below checks only their total, so a
// count one too high beside one too low still compiles and shifts every text between them into the
// wrong list.
constexpr int kListSizes[ListCount] = { 7, 5, 13, 7, 2, 7, 13, 3, 10, 6, 14, 2, 20, 2, 11, 3, 25, 3, 2, 2, 2, 17, 4, 3 };

// Sums the counts of the lists before id; for example listStart (PolyMode) is 7 + 5 = 12, and
// kTexts[12] is "Poly". Called with ListCount it gives the table's whole length. Being constexpr,
// it also serves the static_assert at compile time.
constexpr int listStart (int id)
{
    int start = 0;
    for (int i = 0; i < id; ++i)
        start += kListSizes[i];
    return start;
}

// Adding a text without raising its list's count, or the reverse, stops the build here.
static_assert (listStart (ListCount) == (int) std::size (kTexts), "every text belongs to exactly one list");

// Copies the id's run into a new vector on each call, so callers own what they get and may change
// it freely.
std::vector<juce::String> list (ListId id)
{
    const auto start = listStart (id);
    std::vector<juce::String> names;
    names.reserve ((std::size_t) kListSizes[id]);
    for (int i = 0; i < kListSizes[id]; ++i)
        names.emplace_back (kTexts[start + i]);
    return names;
}

// Indexed directly by modulation destination number. Its length is tied to kModDestinationCount by
// the assert below, and modDestinationName relies on that to stay within bounds.
const char* const kModDestinationNames[] = {
    "None", "LFO1 Rate", "LFO1 Delay", "LFO1 Slew", "LFO1 Shape", "LFO2 Rate", "LFO2 Delay", "LFO2 Slew",
    "LFO2 Shape", "OSC1+2 Pit", "OSC1 Pitch", "OSC2 Pitch", "OSC1 PM Dep", "PWM Depth", "TMod Depth",
    "OSC2 PM Dep", "Porta time", "VCF Freq", "VCF Res", "VCF Env", "VCF LFO", "Env Rates", "All Attack",
    "All Decay", "All Sus", "All Rel", "Env1 Rates", "Env2 Rates", "Env3 Rates", "Env1Curves", "Env2Curves",
    "Env3Curves", "Env1 Attack", "Env1 Decay", "Env1 Sus", "Env1 Rel", "Env1 AtCur", "Env1 DcyCur",
    "Env1 SusCur", "Env1 RelCur", "Env2 Attack", "Env2 Decay", "Env2 Sus", "Env2 Rel", "Env2 AtCur",
    "Env2 DcyCur", "Env2 SusCur", "Env2 RelCur", "Env3 Attack", "Env3 Decay", "Env3 Sus", "Env3 Rel",
    "Env3 AtCur", "Env3 DcyCur", "Env3 SusCur", "Env3 RelCur", "VCA All", "VCA Active", "VCA EnvDep",
    "Pan Spread", "VCA Pan", "OSC2 Lvl", "Noise Lvl", "HP Freq", "Uni Detune", "OSC Drift", "Param Drift",
    "Drift Rate", "Arp Gate", "Seq Slew", "Mod 1 Dep", "Mod 2 Dep", "Mod 3 Dep", "Mod 4 Dep", "Mod 5 Dep",
    "Mod 6 Dep", "Mod 7 Dep", "Mod 8 Dep", "Fx 1 Param1", "Fx 1 Param2", "Fx 1 Param3", "Fx 1 Param4",
    "Fx 1 Param5", "Fx 1 Param6", "Fx 1 Param7", "Fx 1 Param8", "Fx 1 Param9", "Fx 1 Param10",
    "Fx 1 Param11", "Fx 1 Param12", "Fx 2 Param1", "Fx 2 Param2", "Fx 2 Param3", "Fx 2 Param4",
    "Fx 2 Param5", "Fx 2 Param6", "Fx 2 Param7", "Fx 2 Param8", "Fx 2 Param9", "Fx 2 Param10",
    "Fx 2 Param11", "Fx 2 Param12", "Fx 3 Param1", "Fx 3 Param2", "Fx 3 Param3", "Fx 3 Param4",
    "Fx 3 Param5", "Fx 3 Param6", "Fx 3 Param7", "Fx 3 Param8", "Fx 3 Param9", "Fx 3 Param10",
    "Fx 3 Param11", "Fx 3 Param12", "Fx 4 Param1", "Fx 4 Param2", "Fx 4 Param3", "Fx 4 Param4",
    "Fx 4 Param5", "Fx 4 Param6", "Fx 4 Param7", "Fx 4 Param8", "Fx 4 Param9", "Fx 4 Param10",
    "Fx 4 Param11", "Fx 4 Param12", "Fx 1 Level", "Fx 2 Level", "Fx 3 Level", "Fx 4 Level", "Osc1+2 Fine",
    "Osc1 Fine", "Osc2 Fine",
};
static_assert (std::size (kModDestinationNames) == kModDestinationCount, "133 modulation destinations");

// Added to the raw value in clockRateText; nothing else here uses it.
constexpr int kClockRateBase = 20;
} // namespace

// Each accessor returns a new copy of its run of kTexts, in table order, so index 0 of the vector
// is the run's first text.
std::vector<juce::String> lfoShapeNames()             { return list (LfoShape); }
std::vector<juce::String> envelopeTriggerNames()      { return list (EnvelopeTrigger); }
std::vector<juce::String> polyModeNames()             { return list (PolyMode); }
std::vector<juce::String> pedalAssignNames()          { return list (PedalAssign); }
std::vector<juce::String> oscPitchModTargetNames()    { return list (OscPitchModTarget); }
std::vector<juce::String> oscPitchModSourceNames()    { return list (OscPitchModSource); }
std::vector<juce::String> arpClockDivisionNames()     { return list (ArpClockDivision); }
std::vector<juce::String> oscRangeNames()             { return list (OscRange); }
std::vector<juce::String> sustainPedalModeNames()     { return list (SustainPedalMode); }
std::vector<juce::String> oscModSourceNames()         { return list (OscModSource); }
std::vector<juce::String> portamentoModeNames()       { return list (PortamentoMode); }
std::vector<juce::String> allHeldNames()              { return list (AllHeld); }
std::vector<juce::String> clockDivisionNames()        { return list (ClockDivision); }
std::vector<juce::String> vcfLfoSelectNames()         { return list (VcfLfoSelect); }
std::vector<juce::String> arpModeNames()              { return list (ArpMode); }
std::vector<juce::String> ctrlSeqSyncNames()          { return list (CtrlSeqSync); }
std::vector<juce::String> modMatrixSourceNames()      { return list (ModMatrixSource); }
std::vector<juce::String> notePriorityNames()         { return list (NotePriority); }
// Reuses the clock-division run, so the two lists are always the same 20 entries.
std::vector<juce::String> effectSyncDivisionNames()   { return list (ClockDivision); }
std::vector<juce::String> vcaModeNames()              { return list (VcaMode); }
std::vector<juce::String> sustainFunctionNames()      { return list (SustainFunction); }
std::vector<juce::String> arpParamsSourceNames()      { return list (ArpParamsSource); }
std::vector<juce::String> fixedCategoryNames()        { return list (FixedCategory); }
std::vector<juce::String> envelopeTriggerModeNames()  { return list (EnvelopeTriggerMode); }
std::vector<juce::String> clockSourceNames()          { return list (ClockSource); }

// An index outside 0 to 16 falls back to entry 0, "NONE   ". The texts are padded with spaces to
// seven characters. The pointer is into the static table, so it stays valid for the whole run and
// must not be freed.
const char* fixedCategoryNameText (int index) noexcept
{
    if (index < 0 || index >= kListSizes[FixedCategory])
        index = 0;
    return kTexts[listStart (FixedCategory) + index];
}

// Twelve names using sharps only, with C at index 0.
std::vector<juce::String> noteNames()
{
    return { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

// 65 entries: "None" at index 0, "Preset-1" to "Preset-32" at 1 to 32, and "User-1" to "User-32"
// at 33 to 64.
std::vector<juce::String> arpPatternNames()
{
    constexpr int kPatternsPerKind = 32;
    std::vector<juce::String> names;
    names.reserve (1 + 2 * kPatternsPerKind);
    names.emplace_back ("None");
    for (int i = 1; i <= kPatternsPerKind; ++i)
        names.push_back ("Preset-" + juce::String (i));
    for (int i = 1; i <= kPatternsPerKind; ++i)
        names.push_back ("User-" + juce::String (i));
    return names;
}

// Lists from to to in steps of step, with both ends included when the steps land on to;
// numberNames (0, 10, 4) gives "0", "4", "8". Each of these gives an empty list, not one entry: a
// step whose sign does not lead from from toward to, a step of 0, or from equal to to.
std::vector<juce::String> numberNames (int from, int to, int step)
{
    std::vector<juce::String> names;
    // 64-bit steps: from + step must not overflow near the ends of the int range.
    if (from < to && step > 0)
        for (std::int64_t n = from; n <= to; n += step)
            names.emplace_back (juce::String ((juce::int64) n));
    else if (to < from && step < 0)
        for (std::int64_t n = from; n >= to; n += step)
            names.emplace_back (juce::String ((juce::int64) n));
    return names;
}

// 97 entries, from "48" at index 0 through "0" at 48 to "-48" at 96.
std::vector<juce::String> transposeNames()
{
    return numberNames (48, -48, -1);
}

// Returns an empty text for an index outside the table rather than reading past it.
juce::String modDestinationName (int index)
{
    if (index < 0 || index >= kModDestinationCount)
        return {};
    return kModDestinationNames[index];
}

// A raw 0 shows "20" and 5 shows "25". No range is checked, so negative values give numbers below
// 20.
juce::String clockRateText (int value)
{
    return juce::String (kClockRateBase + value);
}
