/*
 * Decodes the compiled background picture and tiles it over an area, with the tiling anchored at
 * the graphics context's origin.
 */
#include "Tabs/Settings/PageTexture.h"

#include "UI/ResizableImage.h"

#include <BinaryData.h>

namespace PageTexture
{
juce::Image decode()
{
    return decodePicture (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
}

void fill (juce::Graphics& g, const juce::Image& texture, juce::Rectangle<int> area)
{
    if (! texture.isValid())
        return;

    g.setTiledImageFill (texture, 0, 0, 1.0f);
    g.fillRect (area);
}
} // namespace PageTexture
