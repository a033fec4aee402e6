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
} // namespace EffectPanelLayout
