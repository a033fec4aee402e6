#include "Effects/EffectsSectionComponent.h"

#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectSlotGainRule.h"
#include "Models/Bindings.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int slotCount = EffectParameterNumbers::slotCount;

bool isSlot (int slot) noexcept
{
    return slot >= 0 && slot < slotCount;
}
} // namespace

// ------------------------------------------------------------------ geometry
EffectsSectionComponent::PanelPlacement EffectsSectionComponent::placePanel (juce::Rectangle<int> holder, int w, int h)
{
    PanelPlacement placement;
    placement.bounds = juce::Rectangle<int> (w, h).withCentre (holder.getCentre());

    if (holder.getWidth() < w || holder.getHeight() < h)
    {
        const float scale = juce::jmin ((float) holder.getWidth() / (float) w, (float) holder.getHeight() / (float) h);
        const auto centre = holder.getCentre().toFloat();
        const auto transform = juce::AffineTransform::scale (scale, scale, centre.x, centre.y);
        // A holder of no size would squash the panel to nothing, which cannot be undone.
        placement.transform = transform.isSingularity() ? juce::AffineTransform() : transform;
    }

    return placement;
}

float EffectsSectionComponent::captionFontHeightFor (int faderHeight)
{
    return juce::jlimit (OverviewFader::titleFontHeight, largestCaptionFontHeight, captionFontShare * (float) faderHeight);
}

juce::Rectangle<int> EffectsSectionComponent::fitPicture (juce::Rectangle<int> area, int pictureWidth, int pictureHeight)
{
    // A missing picture has aspect 0, never 0 / 0: it takes no room.
    const float aspect = pictureHeight > 0 ? (float) pictureWidth / (float) pictureHeight : 0.0f;
    return aspect > 0.0f ? fitRectangleToAspectRatio (aspect, area) : juce::Rectangle<int>();
}

// ------------------------------------------------------------------ the page
EffectsSectionComponent::EffectsSectionComponent()
{
    setTitle ("Effects");

    headerLabel.setText (getTitle(), juce::dontSendNotification);
    addAndMakeVisible (headerLabel);

    picker.addListener (this);
    addChildComponent (picker);

    texture = decodePicture (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);

    addAndMakeVisible (holder);
    addAndMakeVisible (rightSection);
    rightSection.getPageSelector().addListener (this);

    for (int slot = 0; slot < slotCount; ++slot)
    {
        items[(std::size_t) slot] = std::make_shared<Item> (slot, *this, texture);
        addAndMakeVisible (*items[(std::size_t) slot]);
    }

    grid.add (headerLabel, 0, 0, pageColumns, 1, labelCellInset);
    grid.add (picker, 0, 1, pageColumns, 9);
    grid.add (holder, 0, 1, pageColumns, 9);
    for (int slot = 0; slot < slotCount; ++slot)
        grid.add (*items[(std::size_t) slot], slot * 3, 10, 3, 10, controlCellInset);
    grid.add (rightSection, 12, 10, 4, 10, controlCellInset);

    if (auto* synth = Vesk12Synth::getInstance())
    {
        for (int slot = 0; slot < slotCount; ++slot)
            bindings.push_back (synth->bindCallback (EffectParameterNumbers::type (slot),
                                                     [this, slot] (std::uint16_t type) { slotEffectTypeChanged ((int) type, slot); }));
        bindings.push_back (synth->bindCallback (EffectParameterNumbers::routing, [this] (std::uint16_t) { updateSlotGainStates(); }));
        bindings.push_back (synth->bindControl<unsigned char> (EffectParameterNumbers::routing, &rightSection.getRoutingSelector()));
        bindings.push_back (synth->bindControl<unsigned char> (EffectParameterNumbers::effectMode, &rightSection.getModeSelector()));
    }

    currentSlot = -1;
    selectSlot (0);
}

EffectsSectionComponent::~EffectsSectionComponent()
{
    bindings.clear();
    rightSection.getPageSelector().removeListener (this);
    picker.removeListener (this);
}

std::shared_ptr<EffectComponent> EffectsSectionComponent::makePanel (int type, int slot) const
{
    return EffectModels::createEffectComponentWithFxType (type, slot);
}

void EffectsSectionComponent::selectSlot (int slot)
{
    if (! isSlot (slot))
        return;

    const auto* synth = Vesk12Synth::getInstance();
    const int type = synth != nullptr ? (int) synth->getEffectType (slot) : (int) fxNone;

    if (type != fxNone)
    {
        showEffectPicker (false);
        if (slot == currentSlot)
            return;

        currentSlot = slot;
        holder.setEffectComponent (makePanel (type, slot));
        updatePageSelector();
    }
    else
    {
        if (slot != currentSlot)
        {
            currentSlot = slot;
            // The held panel belongs to the slot selected before: its page selector must not
            // stay on offer for an empty slot.
            holder.setEffectComponent (nullptr);
            updatePageSelector();
        }
        // An empty slot has nothing to show but the picker, also when it is current already.
        showEffectPicker (true);
    }

    for (auto& item : items)
        item->setSelected (item->getSlot() == currentSlot);
}

void EffectsSectionComponent::showEffectPicker (bool show)
{
    if (show)
    {
        const auto* synth = Vesk12Synth::getInstance();
        picker.scrollToEffectType (synth != nullptr && isSlot (currentSlot) ? (int) synth->getEffectType (currentSlot) : (int) fxNone);
    }

    holder.setVisible (! show);
    picker.setVisible (show);
}

void EffectsSectionComponent::slotEffectTypeChanged (int type, int slot)
{
    if (slot == currentSlot)
    {
        if (type == fxNone)
        {
            // The slot was cleared (the "None" tile or the instrument): an empty panel would
            // leave the page blank, so the picker takes its place.
            holder.setEffectComponent (nullptr);
            updatePageSelector();
            showEffectPicker (true);
        }
        else
        {
            holder.setEffectComponent (makePanel (type, slot));
            updatePageSelector();
            picker.scrollToEffectType (type);
            // A slot with an effect shows its panel: left behind the picker (shown while the
            // slot was empty) it could not be seen, while the page selector paged it.
            showEffectPicker (false);
        }
    }

    updateSlotGainStates();
}

void EffectsSectionComponent::updateSlotGainStates()
{
    const auto* synth = Vesk12Synth::getInstance();
    const part_t empty {};
    const auto& program = synth != nullptr ? synth->getEditBuffer() : empty;

    for (auto& item : items)
        item->setGainActive (isEffectSlotGainActive (item->getSlot(), program));
}

void EffectsSectionComponent::updatePageSelector()
{
    auto& selector = rightSection.getPageSelector();
    const auto& panel = holder.getEffectComponent();

    // An empty holder has no pages to choose from.
    const int pages = panel != nullptr ? panel->getNumPages() : 0;
    if (pages < 2)
    {
        selector.setVisible (false);
        return;
    }

    selector.setNumPages (pages);
    selector.setValue ((unsigned char) panel->getPage(), juce::dontSendNotification);
    selector.setVisible (true);
}

void EffectsSectionComponent::effectChosen (int type)
{
    // Not taken without a linked instrument: the slot keeps showing what it holds.
    auto* synth = Vesk12Synth::getInstance();
    if (synth != nullptr && ! synth->takesEdits())
        return;

    if (synth != nullptr && isSlot (currentSlot))
        synth->setParameter (EffectParameterNumbers::type (currentSlot), (std::uint16_t) type, true);

    // Choosing "None" leaves nothing to show but the picker.
    showEffectPicker (type == fxNone);
}

void EffectsSectionComponent::controlValueChanged (Vesk12Control<unsigned char>* control, unsigned char)
{
    pageChosen (control);
}

void EffectsSectionComponent::pageChosen (Vesk12Control<unsigned char>* control)
{
    auto& selector = rightSection.getPageSelector();
    if (control != &selector)
        return;

    if (const auto& panel = holder.getEffectComponent())
        panel->setPage ((int) selector.getValue());
}

void EffectsSectionComponent::paint (juce::Graphics& g)
{
    g.setTiledImageFill (texture, 0, 0, 1.0f);
    g.fillRect (getLocalBounds());
}

void EffectsSectionComponent::resized()
{
    grid.layoutComponents (getLocalBounds());
}

void EffectsSectionComponent::visibilityChanged()
{
    // Coming back to the page shows the current slot's panel rather than a picker left open.
    if (isVisible())
        selectSlot (currentSlot);
}
