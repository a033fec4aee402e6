/*
 * Lays out the footer's three summaries in columns proportional to their level-0 grid widths, with
 * a separator picture in each of the two gaps, over a framed and textured background. layoutFor
 * works only from the bounds and column counts it is given, which resized takes from the
 * summaries' getSizeForLevelOfDetail(0). The texture is decoded once in the constructor at a
 * quarter of its size and tiled inside the frame's border in paint.
 */
#include "Tabs/OverviewFooterComponent.h"

#include <BinaryData.h>

OverviewFooterComponent::Layout OverviewFooterComponent::layoutFor (juce::Rectangle<int> bounds,
                                                                    const std::array<int, 3>& columnCounts)
{
    Layout layout;
    const int total = columnCounts[0] + columnCounts[1] + columnCounts[2];
    // The two gaps of sectionGap (10) come off first; a footer narrower than 20 leaves 0.
    const int available = juce::jmax (0, bounds.getWidth() - 2 * sectionGap);

    int x = bounds.getX();
    for (std::size_t i = 0; i < layout.sections.size(); ++i)
    {
        // Integer division: with 600 available and columns 3, 4 and 5 (total 12), the widths are
        // 150, 200 and 250. Remainders are dropped, so the last column can stop short of the right
        // edge. A total of zero gives three zero-width columns.
        const int width = total > 0 ? available * columnCounts[i] / total : 0;
        layout.sections[i] = { x, bounds.getY(), width, bounds.getHeight() };
        x += width + sectionGap;
    }

    for (std::size_t i = 0; i < layout.separators.size(); ++i)
    {
        const auto& left = layout.sections[i];
        const auto& right = layout.sections[i + 1];
        // Each separator fills its gap less 3 at the sides and 10 at the top and bottom, so a
        // 10-pixel gap leaves a separator 4 pixels wide.
        const juce::Rectangle<int> gap (left.getRight(), left.getY(), right.getX() - left.getRight(), left.getHeight());
        layout.separators[i] = gap.reduced (separatorInsetX, separatorInsetY);
    }

    return layout;
}

OverviewFooterComponent::OverviewFooterComponent()
{
    setOpaque (true);

    for (auto& s : separators)
    {
        s.setImage (BinaryData::footer_separator_png, BinaryData::footer_separator_pngSize);
        s.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (s);
    }

    frame.setImage (BinaryData::footer_frame_png, BinaryData::footer_frame_pngSize, frameInsetX, frameInsetX, frameInsetY,
                    frameInsetY);

    // The texture shrinks by textureDivisor (4) on each axis, never below one pixel. If the
    // picture fails to decode, texture stays invalid and paint skips it.
    const auto fullTexture = decodePicture (BinaryData::footer_texture_png, BinaryData::footer_texture_pngSize);
    if (fullTexture.isValid())
        texture = fullTexture.rescaled (juce::jmax (1, fullTexture.getWidth() / textureDivisor),
                                        juce::jmax (1, fullTexture.getHeight() / textureDivisor),
                                        juce::Graphics::mediumResamplingQuality);

    addAndMakeVisible (arpeggiatorSection);
    addAndMakeVisible (controlSequencerSection);
    addAndMakeVisible (effectSection);
}

OverviewFooterComponent::~OverviewFooterComponent() = default;

void OverviewFooterComponent::paint (juce::Graphics& g)
{
    // The frame's rounded corners are see-through and the footer is opaque.
    g.fillAll (juce::Colours::black);
    frame.draw (g, getLocalBounds());

    if (texture.isValid())
    {
        // The texture is inset by the frame's top inset divided by its scale, which is taken as at
        // least 1.
        const int margin = frame.getInsets().top / juce::jmax (1, frame.getInsets().scale);
        g.setTiledImageFill (texture, 0, 0, 1.0f);
        g.fillRect (getLocalBounds().reduced (margin));
    }
}

void OverviewFooterComponent::resized()
{
    const std::array<int, 3> columns { arpeggiatorSection.getSizeForLevelOfDetail (0).columns,
                                       controlSequencerSection.getSizeForLevelOfDetail (0).columns,
                                       effectSection.getSizeForLevelOfDetail (0).columns };
    const auto layout = layoutFor (getLocalBounds(), columns);

    arpeggiatorSection.setBounds (layout.sections[0]);
    controlSequencerSection.setBounds (layout.sections[1]);
    effectSection.setBounds (layout.sections[2]);
    separators[0].setBounds (layout.separators[0]);
    separators[1].setBounds (layout.separators[1]);
}
