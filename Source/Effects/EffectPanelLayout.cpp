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

constexpr KnobLabels knobLabels[] {
    { fxChorusReverb, 1, 30, 11, 100, false },
    { fxFlangerReverb, 1, 30, 11, 100, false },
    { fxDelayReverb, 1, 30, 11, 100, false },
    { fxReverseReverb, 1, 30, 14, 0, false },
    { fxGatedReverb, 1, 30, 14, 0, false },
    { fxAutoPanTremolo, 1, 30, 10, 0, false },
    { fxPhaser, 1, 30, 10, 0, false },
    { fxChorus, 1, 30, 10, 0, false },
    { fxFlanger, 1, 30, 10, 0, false },
    { fxDualPitch, 0, 14, 0, 0, false },
    { fxVintagePitchShift, 0, 20, 16, 0, false },
    { fxTRayDelay, 1, 14, 2, 0, true },
    { fxYXVornVerb, 0, 36, 0, 0, true }, // the large preset knob has no label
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
