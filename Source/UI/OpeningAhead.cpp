#include "OpeningAhead.h"

#include "BundledFonts.h"
#include "PictureVariants.h"
#include "SharedPictures.h"

#include <BinaryData.h>

#include <thread>

namespace
{
std::thread& worker()
{
    static std::thread thread;
    return thread;
}
} // namespace

std::vector<std::pair<const void*, int>> OpeningAhead::picturesTakenWhole()
{
    return {
        { BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize },     // the status bar's voices
        { BinaryData::lamp_off_png, BinaryData::lamp_off_pngSize },
        { BinaryData::fader_cap_vertical_png, BinaryData::fader_cap_vertical_pngSize },
        { BinaryData::fader_cap_horizontal_png, BinaryData::fader_cap_horizontal_pngSize },
        { BinaryData::envelope_curve_handle_png, BinaryData::envelope_curve_handle_pngSize },
        { BinaryData::envelope_point_handle_png, BinaryData::envelope_point_handle_pngSize },
        { BinaryData::section_tile_png, BinaryData::section_tile_pngSize },
        { BinaryData::footer_texture_png, BinaryData::footer_texture_pngSize },
        { BinaryData::background_tile_png, BinaryData::background_tile_pngSize },
    };
}

void OpeningAhead::start()
{
    if (worker().joinable())
        return;
    worker() = std::thread ([] {
        // In the order the window takes them: the faces for the status bar's first text,
        // the pictures as the pages are built, the tables of copies at the first paint.
        BundledFonts::getSansSerif();
        BundledFonts::getSansSerifBold();
        for (const auto& [data, size] : picturesTakenWhole())
            SharedPictures::get (data, size);
        PictureVariants::smallerCopiesOf (nullptr);
    });
}

void OpeningAhead::finish()
{
    if (worker().joinable())
        worker().join();
}
