/*
 * Builds the effects summary of the footer: four slot lines on a stretched background, beside a
 * routing area with the mode segments above either the routing diagram or its text. The section's
 * constructor binds the routing and mode controls to the synth's routing and effect-mode
 * parameters when a synth instance exists, and its destructor releases both bindings. The grid
 * shows the list and the routing area under the header only at level 0. levelOfDetailChanged hides
 * them at the other levels and lays the section out again.
 */
#include "Effects/EffectSection.h"

#include "Effects/EffectModels.h"
#include "Models/Bindings.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int sectionSlotCount = EffectParameterNumbers::slotCount;

// One image, stretched with the same inset on all four sides, backs both the slot list and the
// routing area.
ResizableImage summaryBackground()
{
    constexpr int i = EffectSection::backgroundInset;
    return makeResizableImage (BinaryData::footer_effects_background_png, BinaryData::footer_effects_background_pngSize, i, i, i, i);
}
} // namespace

// ------------------------------------------------------------------ slot lines
EffectSection::List::List() : background (summaryBackground())
{
    for (int slot = 0; slot < sectionSlotCount; ++slot)
    {
        items[(std::size_t) slot] = std::make_shared<EffectsSectionItem> (slot);
        addAndMakeVisible (*items[(std::size_t) slot]);
    }
}

void EffectSection::List::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void EffectSection::List::resized()
{
    // Four rows of a quarter of the height each; what the division leaves stays empty below.
    const int rowHeight = getHeight() / sectionSlotCount;
    for (int slot = 0; slot < sectionSlotCount; ++slot)
        items[(std::size_t) slot]->setBounds (0, slot * rowHeight, getWidth(), rowHeight);
}

// ------------------------------------------------------------------ routing and mode
EffectSection::RoutingSection::RoutingSection() : background (summaryBackground())
{
    constexpr int i = segmentInset;
    modeSelector.setSegments ({ "Ins", "Send", "Byp" });
    modeSelector.setSelectedSegmentImage (BinaryData::footer_segment_selected_png, BinaryData::footer_segment_selected_pngSize, i, i, i, i);
    modeSelector.setUnselectedSegmentImage (BinaryData::footer_segment_unselected_png, BinaryData::footer_segment_unselected_pngSize,
                                            i, i, i, i);

    routingText.setFont (routingText.getFont().withHeight (routingTextHeight));
    routingText.setJustificationType (juce::Justification::centred);
    // Sets the text once from the selector's current value. The callback below keeps it current on
    // each later change, including values that a binding sets.
    routingText.setText (routingTextFor (routingSelector.getValue()), juce::dontSendNotification);
    routingSelector.onValueChanged = [this] {
        routingText.setText (routingTextFor (routingSelector.getValue()), juce::dontSendNotification);
    };

    addAndMakeVisible (routingSelector);
    // Starts hidden. resized decides on each layout which of the diagram and the text is shown.
    addChildComponent (routingText);
    addAndMakeVisible (modeSelector);
}

void EffectSection::RoutingSection::Selector::valueChanged()
{
    EffectsRoutingSwitcherComponent::valueChanged();
    if (onValueChanged != nullptr)
        onValueChanged();
}

float EffectSection::RoutingSection::pictureTextHeightIn (juce::Rectangle<int> area)
{
    // The fitted height times 59/368: a fitted height of 100 gives about 16.0, above the 11.8
    // threshold, so the diagram shows. Any fitted height below about 73.6 falls back to text.
    return (float) fitRectangleToAspectRatio (pictureAspect, area).getHeight() * pictureTextShare;
}

juce::String EffectSection::RoutingSection::routingTextFor (int routing)
{
    // The selector's values start at 0, so routing 4 reads "Routing 5".
    return "Routing " + juce::String (routing + 1);
}

void EffectSection::RoutingSection::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void EffectSection::RoutingSection::resized()
{
    // Weights 1 and 3 give the mode segments the top row and the routing the larger one below it,
    // with no gap.
    const auto rows = rowsByWeights ({ 1.0f, 3.0f }, getLocalBounds(), 0);
    modeSelector.setBounds (scaleAroundCentre (rows[0], modeWidthScale, modeHeightScale));

    // The selector stays bound while hidden, so the text and a later diagram stay current.
    const bool pictureLegible = pictureTextHeightIn (rows[1]) >= legiblePictureTextHeight;
    routingSelector.setBounds (rows[1]);
    routingSelector.setVisible (pictureLegible);
    routingText.setBounds (rows[1]);
    routingText.setVisible (! pictureLegible);
}

// ------------------------------------------------------------------ the section
EffectSection::EffectSection()
{
    headerLabel.setText ("EFFECTS", juce::dontSendNotification);
    addAndMakeVisible (headerLabel);
    addAndMakeVisible (list);
    addAndMakeVisible (routingSection);

    // Without a synth instance both bindings stay null and the controls are left unbound.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        routingBinding = synth->bindControl<unsigned char> (EffectParameterNumbers::routing, &routingSection.getRoutingSelector());
        modeBinding = synth->bindControl<unsigned char> (EffectParameterNumbers::effectMode, &routingSection.getModeSelector());
    }

    // A summary only: clicks go through to nothing, here or in the children.
    setInterceptsMouseClicks (false, false);
    // Applies the starting level's visibility before the first layout, so the list and routing
    // area never show at the other levels.
    levelOfDetailChanged();
}

EffectSection::~EffectSection()
{
    modeBinding.reset();
    routingBinding.reset();
}

GridLayout::Size EffectSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 1:  return { 20, 8 };
        case 2:  return { 11, 5 };
        default: return { 7, 3 };
    }
}

GridLayout EffectSection::getGridLayoutForLevelOfDetail (int level)
{
    const auto size = getSizeForLevelOfDetail (level);
    GridLayout layout (size);
    layout.add (headerLabel, 0, 0, size.columns, 1, labelCellInset);

    // At level 0 the grid is 7 by 3: the header spans all 7 columns of row 0, and the list (4
    // columns) and the routing (3 columns) share rows 1 and 2.
    if (level == 0)
    {
        layout.add (list, 0, 1, 4, 2, contentCellInset);
        layout.add (routingSection, 4, 1, 3, 2, contentCellInset);
    }

    return layout;
}

void EffectSection::levelOfDetailChanged()
{
    // Only the compact level lays the list and the routing out; elsewhere they would stay
    // wherever the last compact layout put them, over the header.
    const bool compact = getLevelOfDetail() == 0;
    list.setVisible (compact);
    routingSection.setVisible (compact);
    // Lays the section out again at once, so the changed visibility and the new level's grid take
    // effect together.
    resized();
}
