/*
 * Small helpers the pages share: a value-name list turned into drop-down options, the tiled page
 * background, and notices about bank files that another program changed. BankFileNotices keeps a
 * count of live instances in a message-thread counter. The first one to exist installs a teller on
 * PresetBank that passes each notice to tellBankFileNews, and the last one to go removes it, so
 * pages that each keep one share a single teller.
 */
#include "Tabs/PageParts.h"

#include "Models/NamesInText.h"
#include "Models/PresetBank.h"
#include "UI/MessageBoxes.h"
#include "UI/ResizableImage.h"

#include <BinaryData.h>

namespace PageParts
{
juce::StringArray optionsOf (const std::vector<juce::String>& names)
{
    juce::StringArray options;
    // Reserves room for every name at once, since the count is known in advance.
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

    // The fill is anchored at (0, 0) of this context, so adjoining components draw their tiles in
    // line.
    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillAll();
}
void tellBankFileNews (const PresetBank& bank, const juce::String& message, juce::Component* concerning)
{
    MessageBoxes::tellAbout (&bank, "Bank file changed", message, concerning);
}

void tellBankFileGone (const PresetBank& gone, const juce::String& nowShown, juce::Component* concerning)
{
    tellBankFileNews (gone, "The bank file " + quotedBankName (&gone) + " is gone: another program renamed, moved or deleted it. " + nowShown,
                      concerning);
}

juce::String quotedBankName (const PresetBank* bank)
{
    // The bank's name is a std::string and is read as UTF-8.
    return bank != nullptr ? names_in_text::quoted (juce::String::fromUTF8 (bank->getName().c_str())) : juce::String ("no bank");
}

namespace
{
int bankFileNoticesKept = 0; // message thread
} // namespace

BankFileNotices::BankFileNotices()
{
    // The post-increment means only the instance that finds the count at 0 installs the teller.
    if (bankFileNoticesKept++ == 0)
        PresetBank::setChangedOutsideTeller ([] (const PresetBank& bank, const std::string& notice) {
            tellBankFileNews (bank, juce::String::fromUTF8 (notice.c_str()));
        });
}

BankFileNotices::~BankFileNotices()
{
    // Only the last instance to go clears the teller, by passing an empty function.
    if (--bankFileNoticesKept == 0)
        PresetBank::setChangedOutsideTeller ({});
}
} // namespace PageParts
