/*
 * Checks the name lists that ValueNames returns for selectable settings, along with the helpers
 * that build numbered or computed names. Fixed lists are compared entry for entry. Generated lists
 * are checked by their size and by entries at the ends and in the middle. Lookups are checked both
 * inside and outside their valid index range.
 */
#include "Models/ValueNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Converts literal strings into the vector type the name functions return, so the results can be
// compared with EXPECT_EQ.
std::vector<juce::String> texts (std::initializer_list<const char*> list)
{
    return std::vector<juce::String> (list.begin(), list.end());
}
} // namespace

TEST (ValueNames, FixedLists)
{
    // Shared by clockDivisionNames and effectSyncDivisionNames, which must both return these same
    // twenty entries.
    const auto clockDivisions = texts ({ "4", "3", "2", "1", "1/2", "3/8", "1/3", "1/4", "3/16", "1/6", "1/8", "3/32",
                                         "1/12", "1/16", "3/64", "1/24", "1/32", "3/128", "1/48", "1/64" });
    // Each pair holds a name function and the exact list it must return, with order, spelling and
    // padding included. A failing list is reported by its index in this array.
    const std::pair<std::function<std::vector<juce::String>()>, std::vector<juce::String>> lists[] = {
        { lfoShapeNames, texts ({ "Sine", "Triangle", "Square", "Ramp Up", "Ramp Down", "Smp&Hold", "Smp&Glide" }) },
        { envelopeTriggerNames, texts ({ "Key", "LFO-1", "LFO-2", "Loop", "Seq" }) },
        { polyModeNames, texts ({ "Poly", "Unison-2", "Unison-3", "Unison-4", "Unison-6", "Unison-12", "Mono", "Mono-2",
                                  "Mono-3", "Mono-4", "Mono-6", "Poly-6", "Poly-8" }) },
        { pedalAssignNames, texts ({ "Foot-ctrl", "Mod-Wheel", "Breath", "Volume", "Expression", "Porta Time", "Aftertouch" }) },
        { oscPitchModTargetNames, texts ({ "OSC1+2", "OSC1" }) },
        { oscPitchModSourceNames, texts ({ "LFO-1", "LFO-2", "ENV-1", "ENV-2", "ENV-3", "LFO-1(Uni)", "LFO-2(Uni)" }) },
        { arpClockDivisionNames, texts ({ "1/2", "3/8", "1/3", "1/4", "3/16", "1/6", "1/8", "3/32", "1/12", "1/16", "1/24",
                                          "1/32", "1/48" }) },
        { oscRangeNames, texts ({ "16'", "8'", "4'" }) },
        { sustainPedalModeNames, texts ({ "Norm-Open", "Norm-Closed", "Tap-N.O", "Tap-N.C", "Arp+Gate", "Arp-Gate",
                                          "Seq+Gate", "Seq-Gate", "Arp&Seq+Gate", "Arp&Seq-Gate" }) },
        { oscModSourceNames, texts ({ "MANUAL", "LFO-1", "LFO-2", "ENV-1", "ENV-2", "ENV-3" }) },
        { portamentoModeNames, texts ({ "Normal", "Fingered", "Fix-Rate", "Fix-Fing", "Exp", "Exp-Fing", "Fixed+2",
                                        "Fixed-2", "Fixed+5", "Fixed-5", "Fixed+12", "Fixed-12", "Fixed+24", "Fixed-24" }) },
        { allHeldNames, texts ({ "All", "Held" }) },
        { clockDivisionNames, clockDivisions },
        { vcfLfoSelectNames, texts ({ "LFO-1", "LFO-2" }) },
        { arpModeNames, texts ({ "UP", "DOWN", "UP-DOWN", "UP-INV", "DOWN-INV", "UP-DN-INV", "UP-ALT", "DOWN-ALT", "RAND",
                                 "AS-PLAYED", "CHORD" }) },
        { ctrlSeqSyncNames, texts ({ "Loop On", "Key Sync On", "Key&Loop On" }) },
        { modMatrixSourceNames, texts ({ "None", "Pitch Bend", "Mod Wheel", "Foot Ctrl", "BreathCtrl", "Pressure", "LFO 1",
                                         "LFO 2", "Env 1", "Env 2", "Env 3", "Note Num", "Note Vel", "Ctrl Seq",
                                         "LFO1 (uni)", "LFO2 (uni)", "LFO1 Fade", "LFO2 Fade", "NoteOffVel", "Voice Num",
                                         "CC X(115)", "CC Y(116)", "CC Z(117)", "Uni Voice", "Expression" }) },
        { notePriorityNames, texts ({ "Lowest", "Highest", "Last" }) },
        { effectSyncDivisionNames, clockDivisions },
        { vcaModeNames, texts ({ "Transparent", "Ballsy" }) },
        { sustainFunctionNames, texts ({ "Sustain", "Sostenuto" }) },
        { arpParamsSourceNames, texts ({ "PROGRAM", "GLOBAL" }) },
        { fixedCategoryNames, texts ({ "NONE   ", "BASS   ", "PAD    ", "LEAD   ", "MONO   ", "POLY   ", "STAB   ", "SFX    ",
                                       "ARP    ", "SEQ    ", "PERC   ", "AMBIENT", "MODULAR", "USER-1 ", "USER-2 ",
                                       "USER-3 ", "USER-4 " }) },
        { envelopeTriggerModeNames, texts ({ "Mono", "Retrig", "Legato", "One-shot" }) },
        { clockSourceNames, texts ({ "Internal", "MIDI(Auto)", "USB(Auto)" }) },
        { noteNames, texts ({ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }) },
    };

    for (std::size_t i = 0; i < std::size (lists); ++i)
        EXPECT_EQ (lists[i].first(), lists[i].second) << "list " << i;

    // Every category name is padded with spaces to a width of seven characters.
    for (const auto& name : fixedCategoryNames())
        EXPECT_EQ (name.length(), 7) << name;
}

TEST (ValueNames, ArpPatternNames)
{
    const auto names = arpPatternNames();
    // One entry for none, then 32 presets and 32 user patterns, each group numbered from 1.
    ASSERT_EQ (names.size(), 65u);
    EXPECT_EQ (names[0], "None");
    EXPECT_EQ (names[1], "Preset-1");
    EXPECT_EQ (names[32], "Preset-32");
    EXPECT_EQ (names[33], "User-1");
    EXPECT_EQ (names[64], "User-32");
}

TEST (ValueNames, NumberNames)
{
    // numberNames (start, end, step) counts from start toward end and includes end when a step
    // lands on it. It gives nothing when the step points away from end, when the step is zero, or
    // when start equals end.
    EXPECT_EQ (numberNames (1, 6, 1), texts ({ "1", "2", "3", "4", "5", "6" }));
    EXPECT_EQ (numberNames (0, 10, 3), texts ({ "0", "3", "6", "9" }));
    EXPECT_EQ (numberNames (3, -3, -2), texts ({ "3", "1", "-1", "-3" }));
    EXPECT_TRUE (numberNames (5, 5, 1).empty());
    EXPECT_TRUE (numberNames (1, 6, -1).empty());
    EXPECT_TRUE (numberNames (6, 1, 1).empty());
    EXPECT_TRUE (numberNames (1, 6, 0).empty());
    // The next step, 2147483651, would pass the int limit, so the list must stop after the first
    // entry.
    EXPECT_EQ (numberNames (2147483646, 2147483647, 5), texts ({ "2147483646" })) << "no overflow at the top";

    const auto transpose = transposeNames();
    // The transpose names run from 48 down to −48, which makes 97 entries, with 0 at index 48.
    ASSERT_EQ (transpose.size(), 97u);
    EXPECT_EQ (transpose.front(), "48");
    EXPECT_EQ (transpose[48], "0");
    EXPECT_EQ (transpose.back(), "-48");
}

TEST (ValueNames, ModulationDestinations)
{
    // The indices are spread across each block of destinations, including its first and last
    // entries. Index 133 and above, and negative indices, give empty names.
    const std::pair<int, const char*> names[] = {
        { 0, "None" }, { 9, "OSC1+2 Pit" }, { 16, "Porta time" }, { 31, "Env3Curves" }, { 32, "Env1 Attack" },
        { 38, "Env1 SusCur" }, { 42, "Env2 Sus" }, { 45, "Env2 DcyCur" }, { 55, "Env3 RelCur" }, { 56, "VCA All" }, { 69, "Seq Slew" },
        { 70, "Mod 1 Dep" }, { 77, "Mod 8 Dep" }, { 78, "Fx 1 Param1" }, { 111, "Fx 3 Param10" },
        { 125, "Fx 4 Param12" }, { 126, "Fx 1 Level" }, { 129, "Fx 4 Level" }, { 130, "Osc1+2 Fine" },
        { 131, "Osc1 Fine" }, { 132, "Osc2 Fine" }, { 133, "" }, { -1, "" }, { 255, "" },
    };
    for (auto [index, name] : names)
        EXPECT_EQ (modDestinationName (index), juce::String (name)) << index;
}

TEST (ValueNames, ClockRateText)
{
    // The clock rate text is the raw value plus 20: 0 gives 20, 100 gives 120 and 255 gives 275.
    EXPECT_EQ (clockRateText (0), "20");
    EXPECT_EQ (clockRateText (100), "120");
    EXPECT_EQ (clockRateText (255), "275");
}
