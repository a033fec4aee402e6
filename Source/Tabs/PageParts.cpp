#include "Tabs/PageParts.h"

#include "Models/PresetBank.h"
#include "UI/MessageBoxes.h"
#include "UI/ResizableImage.h"

#include <BinaryData.h>

namespace PageParts
{
juce::StringArray optionsOf (const std::vector<juce::String>& names)
{
    juce::StringArray options;
    options.ensureStorageAllocated ((int) names.size());
    for (const auto& name : names)
        options.add (name);
    return options;
}

juce::Image backgroundTile()
{
    return decodePicture (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
}

void fillWithTile (juce::Graphics& g, const juce::Image& tile)
{
    if (! tile.isValid())
        return;

    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillAll();
}
namespace
{
int bankFileNoticesKept = 0; // message thread
} // namespace

BankFileNotices::BankFileNotices()
{
    if (bankFileNoticesKept++ == 0)
        PresetBank::setChangedOutsideTeller ([] (const std::string& notice) {
            MessageBoxes::tell ("Bank file changed", juce::String::fromUTF8 (notice.c_str()));
        });
}

BankFileNotices::~BankFileNotices()
{
    if (--bankFileNoticesKept == 0)
        PresetBank::setChangedOutsideTeller ({});
}
} // namespace PageParts
