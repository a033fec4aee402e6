#include "Effects/EffectPanelLayout.h"

#include "Effects/EffectModel.h"

namespace EffectPanelLayout
{
namespace
{
using K = Kind;

// The two-page reverbs: six faders, 82 wide, centred at 64.5, 239.5, 413.5, 588.5, 762.5 and
// 936.5 (the left edge cut to a whole pixel), from y 57 for 190 pixels.
constexpr int faderTop = 57, faderWidth = 82, faderHeight = 190;
constexpr int faderX[] { 23, 198, 372, 547, 721, 895 };

constexpr Control reverbPage0[] {
    { K::fader, 0, faderX[0], faderTop, faderWidth, faderHeight },
    { K::fader, 1, faderX[1], faderTop, faderWidth, faderHeight },
    { K::fader, 2, faderX[2], faderTop, faderWidth, faderHeight },
    { K::fader, 3, faderX[3], faderTop, faderWidth, faderHeight },
    { K::fader, 4, faderX[4], faderTop, faderWidth, faderHeight },
    { K::fader, 5, faderX[5], faderTop, faderWidth, faderHeight },
};

constexpr Control reverbPage1[] {
    { K::fader, 6, faderX[0], faderTop, faderWidth, faderHeight },
    { K::fader, 7, faderX[1], faderTop, faderWidth, faderHeight },
    { K::fader, 8, faderX[2], faderTop, faderWidth, faderHeight },
    { K::fader, 9, faderX[3], faderTop, faderWidth, faderHeight },
    { K::fader, 10, faderX[4], faderTop, faderWidth, faderHeight },
    { K::fader, 11, faderX[5], faderTop, faderWidth, faderHeight },
};

// "Ambience" has ten parameters: its second page has four faders.
constexpr Control ambiencePage1[] {
    { K::fader, 6, faderX[0], faderTop, faderWidth, faderHeight },
    { K::fader, 7, faderX[1], faderTop, faderWidth, faderHeight },
    { K::fader, 8, faderX[2], faderTop, faderWidth, faderHeight },
    { K::fader, 9, faderX[3], faderTop, faderWidth, faderHeight },
};

// The vintage room: eleven readouts in three columns of four rows, one knob between the
// first two columns and the freeze switch below it.
constexpr int readoutWidth = 162, readoutHeight = 35;
constexpr Control vintageRoom[] {
    { K::readout, 0, 228, 28, readoutWidth, readoutHeight },
    { K::readout, 2, 228, 90, readoutWidth, readoutHeight },
    { K::readout, 1, 228, 151, readoutWidth, readoutHeight },
    { K::readout, 5, 228, 213, readoutWidth, readoutHeight },
    { K::readout, 3, 599, 28, readoutWidth, readoutHeight },
    { K::readout, 4, 599, 90, readoutWidth, readoutHeight },
    { K::readout, 8, 599, 151, readoutWidth, readoutHeight },
    { K::readout, 9, 599, 213, readoutWidth, readoutHeight },
    { K::readout, 6, 786, 28, readoutWidth, readoutHeight },
    { K::readout, 7, 786, 90, readoutWidth, readoutHeight },
    { K::readout, 10, 786, 151, readoutWidth, readoutHeight },
    { K::rotary, -1, 460, 105, 66, 66 },        // edits the selected readout: no caption
    { K::toggle, 11, 433, 200, 121, 41 },       // centred at (493, 220)
};

// ---- panels with switch buttons, the compressor, the noise gate and the decimator delay.
// Knobs are the squares their pointers turn in; switches the buttons' bounds.

// "Chorus-D": four mode switches and the stereo switch along the top, the mix knob in the
// middle, power switch and lamp on the right.
constexpr Control dimensionalChorus[] {
    { K::toggle, 1, 137, 36, 42, 33 },
    { K::toggle, 3, 210, 36, 42, 33 },
    { K::toggle, 4, 252, 36, 42, 33 },
    { K::toggle, 5, 294, 36, 42, 33 },
    { K::toggle, 6, 336, 36, 42, 33 },
    { K::rotary, 2, 449, 25, 126, 126 },
    { K::toggle, 0, 832, 106, 42, 33 },
};

// "RotarySpeaker": six knobs in a row, the speed switch and the motor button below.
constexpr Control rotarySpeaker[] {
    { K::rotary, 0, 208, 92, 80, 80 },
    { K::rotary, 1, 309, 92, 80, 80 },
    { K::rotary, 2, 411, 92, 80, 80 },
    { K::rotary, 3, 514, 92, 80, 80 },
    { K::rotary, 4, 616, 92, 80, 80 },
    { K::rotary, 5, 718, 92, 80, 80 },
    { K::toggle, 7, 223, 221, 147, 38 },
    { K::toggle, 6, 527, 222, 22, 22 },
};

// "Rack Amp": eight knobs in a row and the cabinet button.
constexpr Control rackAmp[] {
    { K::rotary, 0, 95, 81, 45, 45 },
    { K::rotary, 1, 177, 81, 45, 45 },
    { K::rotary, 2, 258, 81, 45, 45 },
    { K::rotary, 3, 339, 81, 45, 45 },
    { K::rotary, 4, 420, 81, 45, 45 },
    { K::rotary, 5, 501, 81, 45, 45 },
    { K::rotary, 6, 581, 81, 45, 45 },
    { K::rotary, 7, 663, 81, 45, 45 },
    { K::toggle, 8, 771, 76, 22, 22 },
};

// "Mood Filter": six knobs above, five below (the second column stays empty), the poles
// button on the right.
constexpr Control moodFilter[] {
    { K::rotary, 0, 102, 65, 52, 52 },
    { K::rotary, 1, 228, 65, 52, 52 },
    { K::rotary, 2, 355, 65, 52, 52 },
    { K::rotary, 3, 481, 65, 52, 52 },
    { K::rotary, 4, 607, 65, 52, 52 },
    { K::rotary, 5, 733, 65, 52, 52 },
    { K::rotary, 6, 102, 173, 52, 52 },
    { K::rotary, 7, 355, 173, 52, 52 },
    { K::rotary, 8, 481, 173, 52, 52 },
    { K::rotary, 9, 607, 173, 52, 52 },
    { K::rotary, 10, 733, 173, 52, 52 },
    { K::toggle, 11, 859, 135, 106, 19 },
};

// "FairComp": the left/mid channel's five knobs above, the balance and the right/side
// channel's knobs below, the four-lamp mode selector on the left.
constexpr Control fairComp[] {
    { K::rotary, 1, 339, 61, 63, 63 },
    { K::rotary, 2, 459, 61, 63, 63 },
    { K::rotary, 3, 576, 61, 63, 63 },
    { K::rotary, 4, 688, 61, 63, 63 },
    { K::rotary, 5, 817, 61, 63, 63 },
    { K::rotary, 6, 278, 195, 63, 63 },
    { K::rotary, 7, 399, 195, 63, 63 },
    { K::rotary, 8, 518, 195, 63, 63 },
    { K::rotary, 9, 635, 195, 63, 63 },
    { K::rotary, 10, 748, 195, 63, 63 },
    { K::rotary, 11, 876, 195, 63, 63 },
    { K::toggle, 0, 46, 121, 185, 34 },
};

// "NoiseGate": seven knobs in a row, the mode first, and the power button.
constexpr Control noiseGate[] {
    { K::rotary, 6, 115, 56, 48, 48 },
    { K::rotary, 0, 220, 56, 48, 48 },
    { K::rotary, 1, 325, 56, 48, 48 },
    { K::rotary, 2, 429, 56, 48, 48 },
    { K::rotary, 3, 534, 56, 48, 48 },
    { K::rotary, 4, 639, 56, 48, 48 },
    { K::rotary, 5, 743, 56, 48, 48 },
    { K::toggle, 7, 848, 62, 50, 35 },
};

// "DecimatorDelay": six knobs above, five below, the decimate button with its lamps.
constexpr Control decimatorDelay[] {
    { K::rotary, 0, 203, 55, 47, 47 },
    { K::rotary, 1, 336, 55, 47, 47 },
    { K::rotary, 2, 468, 55, 47, 47 },
    { K::rotary, 3, 603, 55, 47, 47 },
    { K::rotary, 4, 733, 55, 47, 47 },
    { K::rotary, 5, 864, 55, 47, 47 },
    { K::rotary, 6, 203, 173, 47, 47 },
    { K::rotary, 7, 336, 173, 47, 47 },
    { K::rotary, 8, 468, 173, 47, 47 },
    { K::rotary, 9, 603, 173, 47, 47 },
    { K::rotary, 10, 733, 173, 47, 47 },
    { K::toggle, 11, 859, 175, 57, 26 },
};

// A knob whose caption the picture prints below or above it: its square from the top left.
constexpr Control below (int index, int x, int y, int size)
{
    return { K::rotaryCaptionBelow, index, x, y, size, size };
}
constexpr Control above (int index, int x, int y, int size)
{
    return { K::rotaryCaptionAbove, index, x, y, size, size };
}

// The delays, the modulation-delay reverb and the rotary panels: a knob's square is the
// control length centred on its point (a half pixel cut down), in the order the panel binds
// its knobs, then its switches and display windows.
constexpr Control delay[] {
    { K::rotary, 0, 162, 74, 45, 45 },  { K::rotary, 2, 260, 74, 45, 45 },  { K::rotary, 1, 592, 74, 45, 45 },
    { K::rotary, 3, 691, 74, 45, 45 },  { K::rotary, 4, 790, 74, 45, 45 },  { K::rotary, 5, 889, 74, 45, 45 },
    { K::rotary, 6, 162, 164, 45, 45 }, { K::rotary, 7, 260, 164, 45, 45 }, { K::rotary, 8, 592, 164, 45, 45 },
    { K::rotary, 9, 691, 164, 45, 45 }, { K::rotary, 10, 790, 164, 45, 45 }, { K::rotary, 11, 889, 164, 45, 45 },
    { K::display, -1, 355, 87, 166, 116 }, // the feed-mode diagram
};

constexpr Control threeTapDelay[] {
    below (0, 226, 65, 44),  below (1, 338, 171, 44),
    below (2, 226, 171, 44), below (3, 78, 171, 44),
    below (4, 550, 65, 44),  below (5, 494, 171, 44),
    below (6, 606, 171, 44), below (7, 817, 65, 44),
    below (8, 761, 171, 44), below (9, 873, 171, 44),
    below (11, 338, 65, 44),
    { K::toggle, 10, 61, 85, 30, 30 },
};

constexpr Control fourTapDelay[] {
    below (0, 200, 65, 53),  below (1, 200, 171, 53),
    below (2, 333, 65, 53),  below (3, 466, 65, 53),
    below (4, 600, 65, 53),  below (5, 600, 171, 53),
    below (6, 730, 65, 53),  below (7, 730, 171, 53),
    below (8, 861, 65, 53),  below (9, 861, 171, 53),
    below (11, 73, 168, 53),
    { K::toggle, 10, 62, 87, 26, 26 },
};

// Nine knobs with a value label above, then the three switch-like knobs without one.
constexpr Control modDelayReverb[] {
    below (0, 122, 39, 67),  below (11, 815, 39, 67),
    below (10, 69, 170, 67), below (2, 167, 170, 67),
    below (3, 264, 170, 67), below (4, 513, 170, 67),
    below (5, 610, 170, 67), below (8, 767, 170, 67),
    below (9, 865, 170, 67),
    above (1, 227, 57, 64),  above (7, 329, 57, 64),
    above (6, 361, 188, 64),
    { K::display, -1, 400, 44, 380, 66 }, // delay time, modulation speed, reverb decay and type
};

constexpr Control plateReverb[] {
    above (0, 76, 178, 42),  above (1, 157, 178, 42),
    above (2, 237, 178, 42), above (3, 318, 178, 42),
    above (4, 399, 178, 42), above (6, 480, 178, 42),
    above (7, 560, 178, 42), above (8, 641, 178, 42),
    above (9, 722, 178, 42), above (10, 803, 178, 42),
    above (11, 883, 178, 42), above (5, 76, 52, 42),
};

constexpr Control multibandDistortion[] {
    below (0, 51, 65, 46),   below (1, 179, 65, 46),
    below (10, 779, 65, 46), below (11, 906, 65, 46),
    below (4, 291, 117, 46), below (7, 663, 117, 46),
    below (2, 51, 202, 46),  below (3, 179, 202, 46),
    below (5, 415, 202, 46), below (6, 542, 202, 46),
    below (8, 779, 202, 46), below (9, 906, 202, 46),
};

// "VelorEQ" shows no control for its parameter 10.
constexpr Control velorEQ[] {
    below (1, 207, 63, 48),  below (3, 369, 63, 48),
    below (6, 534, 63, 48),  below (5, 633, 63, 48),
    below (9, 744, 63, 48),  below (0, 207, 186, 48),
    below (2, 317, 186, 48), below (4, 427, 186, 48),
    below (7, 583, 186, 48), below (8, 744, 186, 48),
};

constexpr Control enhancer[] {
    below (0, 180, 57, 50), below (1, 269, 57, 50),
    below (2, 358, 57, 50), below (3, 447, 57, 50),
    below (4, 535, 57, 50), below (5, 624, 57, 50),
    below (6, 713, 57, 50), below (7, 802, 57, 50),
    { K::toggle, 8, 97, 57, 48, 50 },
    { K::display, -1, 172, 25, 688, 32 }, // behind the value labels' black text
};

constexpr Control carvex[] {
    below (3, 240, 60, 58), below (4, 355, 60, 58),
    below (5, 470, 60, 58), below (6, 585, 60, 58),
    below (7, 699, 60, 58),
    { K::toggle, 0, 140, 27, 25, 25 }, { K::toggle, 1, 140, 103, 25, 25 }, { K::toggle, 2, 837, 103, 25, 25 },
};

// ---------------------------------------------------------------- rotary panels
// A knob's row holds its square, centred on the knob's point.
constexpr Control knob (int index, int cx, int cy, int size)
{
    return { K::rotary, index, cx - size / 2, cy - size / 2, size, size };
}

// The dual effects with a reverb: five knobs of the first effect and four of the reverb along
// the bottom, "Balance" on the left and "LoCut" and "Mix" in the middle of the top row.
constexpr int rackKnob = 42;
constexpr Control chorusReverb[] {
    knob (0, 97, 199, rackKnob), knob (1, 178, 199, rackKnob), knob (2, 258, 199, rackKnob),
    knob (3, 339, 199, rackKnob), knob (4, 420, 199, rackKnob), knob (6, 662, 199, rackKnob),
    knob (7, 743, 199, rackKnob), knob (8, 824, 199, rackKnob), knob (9, 904, 199, rackKnob),
    knob (5, 97, 73, rackKnob), knob (10, 554, 73, rackKnob), knob (11, 637, 73, rackKnob),
};

// The reverse and gated reverbs: a row of larger knobs and "Mix" alone at the top left.
constexpr int reverbKnob = 50;
constexpr Control reverseReverb[] {
    knob (0, 227, 205, reverbKnob), knob (1, 325, 205, reverbKnob), knob (2, 423, 205, reverbKnob),
    knob (3, 521, 205, reverbKnob), knob (4, 618, 205, reverbKnob), knob (6, 716, 205, reverbKnob),
    knob (7, 814, 205, reverbKnob), knob (8, 911, 205, reverbKnob), knob (5, 130, 73, reverbKnob),
};
constexpr Control gatedReverb[] {
    knob (0, 130, 205, reverbKnob), knob (1, 227, 205, reverbKnob), knob (2, 325, 205, reverbKnob),
    knob (3, 423, 205, reverbKnob), knob (4, 521, 205, reverbKnob), knob (6, 618, 205, reverbKnob),
    knob (7, 716, 205, reverbKnob), knob (8, 814, 205, reverbKnob), knob (9, 911, 205, reverbKnob),
    knob (5, 130, 73, reverbKnob),
};

// The stereo modulation effects: parameters in order along an upper row, then a lower row,
// both starting at the first column.
constexpr int modKnob = 42;
constexpr int modColumn[] { 246, 349, 451, 552, 654, 756 };
constexpr int modUpper = 78, modLower = 202;
constexpr Control upperMod (int column) { return knob (column, modColumn[column], modUpper, modKnob); }
constexpr Control lowerMod (int index, int column) { return knob (index, modColumn[column], modLower, modKnob); }

constexpr Control stereoTremolo[] {
    upperMod (0), upperMod (1), upperMod (2), upperMod (3),
    lowerMod (4, 0), lowerMod (5, 1), lowerMod (6, 2), lowerMod (7, 3), lowerMod (8, 4),
};
constexpr Control stereoPhaser[] {
    upperMod (0), upperMod (1), upperMod (2), upperMod (3), upperMod (4), upperMod (5),
    lowerMod (6, 0), lowerMod (7, 1), lowerMod (8, 2), lowerMod (9, 3), lowerMod (10, 4), lowerMod (11, 5),
};
constexpr Control stereoChorus[] {
    upperMod (0), upperMod (1), upperMod (2), upperMod (3), upperMod (4), upperMod (5),
    lowerMod (6, 0), lowerMod (7, 1), lowerMod (8, 2), lowerMod (9, 3), lowerMod (10, 4),
};

// The pitch shifters: the first voice's five knobs in the upper row, the second voice's in
// the lower, "HiCut" left and "Mix" right between the rows. The 57-pixel knob's square starts
// 28.5 pixels left of and above its point, cut to whole pixels.
constexpr int pitchKnob = 57;
constexpr Control pitch (int index, int cx, int cy)
{
    return { K::rotary, index, cx - 29, cy - 29, pitchKnob, pitchKnob };
}
constexpr int dualColumn[] { 100, 232, 364, 497, 628, 760, 887 };
constexpr int dualRow[] { 65, 141, 192 };
constexpr int vintageColumn[] { 99, 233, 370, 505, 641, 774, 912 };
constexpr int vintageRow[] { 68, 137, 210 };
constexpr Control dualPitch[] {
    pitch (0, dualColumn[1], dualRow[0]), pitch (1, dualColumn[2], dualRow[0]), pitch (2, dualColumn[3], dualRow[0]),
    pitch (3, dualColumn[4], dualRow[0]), pitch (4, dualColumn[5], dualRow[0]), pitch (5, dualColumn[6], dualRow[1]),
    pitch (6, dualColumn[1], dualRow[2]), pitch (7, dualColumn[2], dualRow[2]), pitch (8, dualColumn[3], dualRow[2]),
    pitch (9, dualColumn[4], dualRow[2]), pitch (10, dualColumn[5], dualRow[2]), pitch (11, dualColumn[0], dualRow[1]),
};
constexpr Control vintagePitch[] {
    pitch (0, vintageColumn[1], vintageRow[0]), pitch (1, vintageColumn[2], vintageRow[0]), pitch (2, vintageColumn[3], vintageRow[0]),
    pitch (3, vintageColumn[4], vintageRow[0]), pitch (4, vintageColumn[5], vintageRow[0]), pitch (5, vintageColumn[6], vintageRow[1]),
    pitch (6, vintageColumn[1], vintageRow[2]), pitch (7, vintageColumn[2], vintageRow[2]), pitch (8, vintageColumn[3], vintageRow[2]),
    pitch (9, vintageColumn[4], vintageRow[2]), pitch (10, vintageColumn[5], vintageRow[2]), pitch (11, vintageColumn[0], vintageRow[1]),
};

// The compact units: five equal knobs in a row, or the large preset knob and four small ones.
constexpr Control tRayDelay[] {
    knob (0, 125, 102, 83), knob (1, 282, 102, 83), knob (2, 438, 102, 83), knob (3, 594, 102, 83), knob (4, 751, 102, 83),
};
constexpr Control yxVornVerb[] {
    knob (0, 261, 96, 101), knob (3, 449, 87, 87), knob (1, 605, 87, 87), knob (2, 760, 87, 87), knob (4, 916, 87, 87),
};

// A value label above a knob ends above the scale engraved around it (knobScaleOuter). The
// stereo modulation knobs stand about 100 apart: their labels are wider than the knobs, for
// the longest values.
constexpr int modulationLabelWidth = 90;
constexpr KnobLabels knobLabels[] {
    { fxChorusReverb, 1, 30, 11, 100, false },
    { fxFlangerReverb, 1, 30, 11, 100, false },
    { fxDelayReverb, 1, 30, 11, 100, false },
    { fxReverseReverb, 1, 30, 14, 0, false },
    { fxGatedReverb, 1, 30, 14, 0, false },
    { fxAutoPanTremolo, 1, 30, 10, modulationLabelWidth, false },
    { fxPhaser, 1, 30, 10, modulationLabelWidth, false },
    { fxChorus, 1, 30, 10, modulationLabelWidth, false },
    { fxFlanger, 1, 30, 10, modulationLabelWidth, false },
    { fxDualPitch, 0, 14, 14, 0, false },
    { fxVintagePitchShift, 0, 20, 16, 0, false },
    { fxTRayDelay, 1, 14, 2, 0, true },
    { fxYXVornVerb, 0, 36, 3, 0, true }, // the large preset knob has no label
};

template <std::size_t N>
constexpr Page page (const char* file, int type, int number, const Control (&controls)[N])
{
    return { file, type, number, controls, (int) N };
}

constexpr Page pages[] {
    page ("effect_panel_hall_1.png", fxHallReverb, 0, reverbPage0),
    page ("effect_panel_hall_2.png", fxHallReverb, 1, reverbPage1),
    page ("effect_panel_rich_plate_1.png", fxRichPlate, 0, reverbPage0),
    page ("effect_panel_rich_plate_2.png", fxRichPlate, 1, reverbPage1),
    page ("effect_panel_ambience_1.png", fxAmbience, 0, reverbPage0),
    page ("effect_panel_ambience_2.png", fxAmbience, 1, ambiencePage1),
    page ("effect_panel_chamber_1.png", fxChamberReverb, 0, reverbPage0),
    page ("effect_panel_chamber_2.png", fxChamberReverb, 1, reverbPage1),
    page ("effect_panel_room_1.png", fxRoomReverb, 0, reverbPage0),
    page ("effect_panel_room_2.png", fxRoomReverb, 1, reverbPage1),
    page ("effect_panel_vintage_room.png", fxVintageRoom, 0, vintageRoom),
    page ("effect_panel_dimensional_chorus.png", fxDimensionalChorus, 0, dimensionalChorus),
    page ("effect_panel_rotary_speaker.png", fxRotarySpeaker, 0, rotarySpeaker),
    page ("effect_panel_rack_amp.png", fxRackAmp, 0, rackAmp),
    page ("effect_panel_mood_filter.png", fxMoodFilter, 0, moodFilter),
    page ("effect_panel_fair_comp.png", fxFairComp, 0, fairComp),
    page ("effect_panel_noise_gate.png", fxNoiseGate, 0, noiseGate),
    page ("effect_panel_decimator_delay.png", fxDecimatorDelay, 0, decimatorDelay),

    page ("effect_panel_delay.png", fxDelay, 0, delay),
    page ("effect_panel_3tap_delay.png", fxThreeTapDelay, 0, threeTapDelay),
    page ("effect_panel_4tap_delay.png", fxFourTapDelay, 0, fourTapDelay),
    page ("effect_panel_mod_delay_reverb.png", fxModDelayReverb, 0, modDelayReverb),
    page ("effect_panel_plate.png", fxPlateReverb, 0, plateReverb),
    page ("effect_panel_mb_distortion.png", fxMultibandDistortion, 0, multibandDistortion),
    page ("effect_panel_velor_eq.png", fxVelorEQ, 0, velorEQ),
    page ("effect_panel_enhancer.png", fxEnhancer, 0, enhancer),
    page ("effect_panel_carvex.png", fxCarvex, 0, carvex),


    page ("effect_panel_chorus_reverb.png", fxChorusReverb, 0, chorusReverb),
    page ("effect_panel_flanger_reverb.png", fxFlangerReverb, 0, chorusReverb),
    page ("effect_panel_delay_reverb.png", fxDelayReverb, 0, chorusReverb),
    page ("effect_panel_reverse_reverb.png", fxReverseReverb, 0, reverseReverb),
    page ("effect_panel_gated_reverb.png", fxGatedReverb, 0, gatedReverb),
    page ("effect_panel_stereo_tremolo.png", fxAutoPanTremolo, 0, stereoTremolo),
    page ("effect_panel_stereo_phaser.png", fxPhaser, 0, stereoPhaser),
    page ("effect_panel_stereo_chorus.png", fxChorus, 0, stereoChorus),
    page ("effect_panel_stereo_flanger.png", fxFlanger, 0, stereoPhaser),
    page ("effect_panel_dual_pitch.png", fxDualPitch, 0, dualPitch),
    page ("effect_panel_vintage_pitch.png", fxVintagePitchShift, 0, vintagePitch),
    page ("effect_panel_t_ray_delay.png", fxTRayDelay, 0, tRayDelay),
    page ("effect_panel_yx_vorn_verb.png", fxYXVornVerb, 0, yxVornVerb),
};
} // namespace

const Page* getPages() noexcept
{
    return pages;
}

int getPageCount() noexcept
{
    return (int) (sizeof (pages) / sizeof (pages[0]));
}

const Page* findPage (int type, int number) noexcept
{
    for (const auto& p : pages)
        if (p.type == type && p.page == number)
            return &p;
    return nullptr;
}

const KnobLabels* findKnobLabels (int type) noexcept
{
    for (const auto& labels : knobLabels)
        if (labels.type == type)
            return &labels;
    return nullptr;
}
} // namespace EffectPanelLayout
