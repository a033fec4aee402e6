#include "Tabs/SectionComponent.h"

#include "Models/Bindings.h"
#include "UI/PictureDecoding.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

SectionComponent::SectionComponent (const juce::String& sectionTitle)
    : title (sectionTitle)
{
    backgroundTexture = decodePicture (BinaryData::section_tile_png, BinaryData::section_tile_pngSize);
    frame.setImage (BinaryData::section_frame_png, BinaryData::section_frame_pngSize, frameInset, frameInset, frameInset,
                    frameInset);
    frame.setDrawMode (ResizableImage::nineSliceWithoutCentre);
    // Every section shows the same tile: looked at once.
    static const bool tileIsOpaque = PictureDecoding::isOpaqueAllOver (backgroundTexture);
    textureIsOpaque = backgroundTexture.isValid() && tileIsOpaque;
    showOpaqueness();

    // The space between the controls belongs to the page (a click there zooms the section).
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (headerLabel);
}

SectionComponent::~SectionComponent() = default;

TextSizingGroup<juce::Label> SectionComponent::getTitleSizingGroup()
{
    TextSizingGroup<juce::Label> group;
    group.add (&headerLabel, title);
    return group;
}

void SectionComponent::paint (juce::Graphics& g)
{
    // At level 2 the section lies on the page's own background.
    if (getLevelOfDetail() != 0)
        return;

    if (backgroundTexture.isValid())
    {
        g.setTiledImageFill (backgroundTexture, 0, 0, 1.0f);
        g.fillRect (getLocalBounds());
    }
    frame.draw (g, getLocalBounds());
}

void SectionComponent::levelOfDetailChanged()
{
    showOpaqueness();
    resized();
}

void SectionComponent::showOpaqueness()
{
    // At full detail the texture covers the section: what lies behind it need not be
    // painted (the page's and the holder's tiles, a good part of the first paint).
    setOpaque (getLevelOfDetail() == 0 && textureIsOpaque);
}

GridLayout SectionComponent::makeGridWithHeader (int level)
{
    GridLayout layout (getSizeForLevelOfDetail (level));
    layout.paddedBlocksNeverShrink = true;
    // Full detail gives the header one row among many: it keeps more of it, so the
    // title does not shrink to half its compact height as the window grows.
    layout.add (headerLabel, 0, 0, layout.size.columns, 1, level == 2 ? fullDetailHeaderPadding : headerPadding);
    return layout;
}

void SectionComponent::addCells (GridLayout& layout, const std::vector<juce::Component*>& controls, const Cell* cells,
                                 std::size_t cellCount, float padding)
{
    for (std::size_t i = 0; i < controls.size() && i < cellCount; ++i)
        layout.add (controls[i], cells[i].column, cells[i].row, cells[i].columns, cells[i].rows, padding);
}

GridLayout SectionComponent::makeGridWithCells (int level, const std::vector<juce::Component*>& controls,
                                                const Cell* levelZeroCells, const Cell* levelTwoCells, std::size_t cellCount)
{
    auto layout = makeGridWithHeader (level);
    // Level 1 shows the header alone.
    if (level == 0 || level == 2)
        addCells (layout, controls, level == 0 ? levelZeroCells : levelTwoCells, cellCount, controlPadding);
    return layout;
}

std::shared_ptr<Binding> SectionComponent::bindFader (Vesk12Synth& synth, OverviewFader& fader, int parameter)
{
    return synth.bindControl<unsigned char> (parameter, &fader);
}

void SectionComponent::setPadding (GridLayout& layout, std::initializer_list<const juce::Component*> controls, float padding)
{
    for (auto& cell : layout.cells)
        if (std::find (controls.begin(), controls.end(), cell.component) != controls.end())
        {
            cell.paddingMode = GridLayout::fractionPadding;
            cell.paddingFraction = padding;
        }
}
