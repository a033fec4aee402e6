/*
 * Builds a picture-backed effect panel whose knobs and switches take their places and parameters
 * from page 0 of the type in EffectPanelLayout. The constructor installs the picture, and derived
 * constructors then call addRotary and addToggle. Each knob is matched to a row by its position
 * among the page's knob rows, and each switch by its position among the switch rows. resized
 * re-reads those rows to place the children. bindControls binds knobs, then switches, then derived
 * callbacks, either on every parent change or only from the derived constructor, as the Binds
 * value decides.
 */
#include "Effects/RotaryPanelEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "Vesk12Synth.h"

// The page is looked up once, for page 0 of the type, and may be null; every row query below
// treats a null page as a page with no rows.
RotaryPanelEffectComponent::RotaryPanelEffectComponent (int type, int slot, const void* picture, int pictureSize, Binds b)
    : EffectComponent (&EffectModels::getModel (type), slot), page (EffectPanelLayout::findPage (type, 0)), binds (b)
{
    background.setImage (picture, pictureSize);
    // The picture lets clicks through, so the knobs and switches stacked above it receive them.
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
}

RotaryPanelEffectComponent::~RotaryPanelEffectComponent()
{
    // Bindings are dropped here, before the members holding the knobs and switches they refer to
    // are destroyed.
    clearBindings();
}

// Scans the page in table order on every call, so the indices agree between getRotaryParameter,
// getToggleParameter and resized. A switch query keeps only Kind::toggle rows; a knob query keeps
// any kind that isRotary accepts.
std::vector<const EffectPanelLayout::Control*> RotaryPanelEffectComponent::rowsOf (bool rotaryRows) const
{
    std::vector<const EffectPanelLayout::Control*> rows;
    for (int i = 0; page != nullptr && i < page->controlCount; ++i)
    {
        const auto kind = page->controls[i].kind;
        if (rotaryRows ? EffectPanelLayout::isRotary (kind) : kind == EffectPanelLayout::Kind::toggle)
            rows.push_back (page->controls + i);
    }
    return rows;
}

int RotaryPanelEffectComponent::getRotaryParameter (int k) const
{
    const auto rows = rowsOf (true);
    // An out-of-range k, which includes any k on a null page, gives -1.
    return k >= 0 && k < (int) rows.size() ? rows[(std::size_t) k]->parameterIndex : -1;
}

int RotaryPanelEffectComponent::getToggleParameter (int j) const
{
    const auto rows = rowsOf (false);
    return j >= 0 && j < (int) rows.size() ? rows[(std::size_t) j]->parameterIndex : -1;
}

void RotaryPanelEffectComponent::addRotary (std::shared_ptr<EffectComponent::Rotary> rotary, int width)
{
    // The new knob's index is the count already added, so it must stay below the number of knob
    // rows.
    jassert (rotary != nullptr && (int) rotaries.size() < (int) rowsOf (true).size());
    addAndMakeVisible (*rotary);
    // The knob is configured before it is stored, so rotaries.size() is still its own index; for
    // example, the third call uses the parameter of the third knob row.
    configureRotary (*rotary, getModel(), getRotaryParameter ((int) rotaries.size()));
    rotaries.push_back (std::move (rotary));
    // rotaryWidths stays parallel to rotaries; the default width of 0 lets the square's width win
    // in resized.
    rotaryWidths.push_back (width);
}

void RotaryPanelEffectComponent::addToggle (std::shared_ptr<RenderCacheImageButton> toggle)
{
    jassert (toggle != nullptr);
    addAndMakeVisible (*toggle);
    toggles.push_back (std::move (toggle));
}

void RotaryPanelEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    const auto rotaryRows = rowsOf (true);
    // Stops at the shorter of the knobs and the rows, so any extra knob is left unplaced.
    for (std::size_t k = 0; k < rotaries.size() && k < rotaryRows.size(); ++k)
    {
        auto& rotary = *rotaries[k];
        const auto& square = *rotaryRows[k];
        const int length = square.width;
        // For example, a square 60 wide with a width of 100 gives a knob 100 wide, shifted left by
        // (100 - 60) / 2 = 20 so that its control stays over the square.
        const int width = juce::jmax (length, rotaryWidths[k]);
        // A knob with a value label grows by whatever getLengthWithValueLabel adds; without a
        // label it stays square.
        const int height = rotary.getValueLabel() != nullptr ? rotary.getLengthWithValueLabel (length) : length;
        rotary.setSize (width, height);
        rotary.setControlPosition (square.x - (width - length) / 2, square.y);
    }

    const auto toggleRows = rowsOf (false);
    for (std::size_t j = 0; j < toggles.size() && j < toggleRows.size(); ++j)
        toggles[j]->setBounds (toggleRows[j]->x, toggleRows[j]->y, toggleRows[j]->width, toggleRows[j]->height);
}

void RotaryPanelEffectComponent::parentHierarchyChanged()
{
    // Under Binds::once the derived constructor has already bound, and parent changes leave the
    // bindings alone.
    if (binds == Binds::onHierarchyChange)
        bindControls();
}

void RotaryPanelEffectComponent::bindControls()
{
    std::vector<Vesk12Control<unsigned char>*> controls;
    std::vector<int> order;
    // order[k] is the parameter of knob k, so the two vectors pair knob and parameter by index.
    for (int k = 0; k < getNumRotaries(); ++k)
    {
        controls.push_back (rotaries[(std::size_t) k].get());
        order.push_back (getRotaryParameter (k));
    }
    EffectComponent::bindControls (controls, order);

    // Without a synth instance no switch is bound, but the panel's callbacks below are still
    // bound.
    if (auto* synth = Vesk12Synth::getInstance())
        for (int j = 0; j < getNumToggles(); ++j)
            addBinding (synth->bindButton (getParameterNumber (getToggleParameter (j)), toggles[(std::size_t) j].get()));

    bindCallbacks();
}
