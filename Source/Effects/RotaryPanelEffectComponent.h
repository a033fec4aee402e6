#pragma once

#include "Effects/EffectComponent.h"
#include "Effects/EffectPanelLayout.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/VeskImageComponent.h"

#include <memory>
#include <vector>

/** A panel that is a picture with knobs (and switches) over its printed controls, all
    placed from its page of EffectPanelLayout: knob k sits on the k-th knob square of the
    page and edits that row's parameter, switch j on the j-th switch row. The delays, the
    modulation-delay reverb and the rotary panels derive from it and add their knob and
    switch classes, labels and value lists.

    Message thread only. */
class RotaryPanelEffectComponent : public EffectComponent
{
public:
    ~RotaryPanelEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    int getNumRotaries() const noexcept { return (int) rotaries.size(); }
    EffectComponent::Rotary& getRotary (int k) const { return *rotaries[(std::size_t) k]; }
    /** The effect parameter knob k edits. */
    int getRotaryParameter (int k) const;

    int getNumToggles() const noexcept { return (int) toggles.size(); }
    RenderCacheImageButton& getToggle (int j) const { return *toggles[(std::size_t) j]; }
    int getToggleParameter (int j) const;

    const VeskImageComponent& getBackground() const noexcept { return background; }

    void resized() override;
    void parentHierarchyChanged() override;

    /** Binds every knob to its parameter, then every switch, then the panel's own
        callbacks; drops the bindings made before. */
    void bindControls();

protected:
    enum class Binds
    {
        onHierarchyChange, // rebuilt whenever the panel enters or leaves a parent
        once               // by the derived constructor, for the panel's lifetime
    };

    RotaryPanelEffectComponent (int type, int slot, const void* picture, int pictureSize, Binds binds);

    /** Knob k is the next one added: configured for its parameter and made a child. A
        width above the control length widens the knob (for its label), its control area
        staying centred on the knob square. */
    void addRotary (std::shared_ptr<EffectComponent::Rotary> rotary, int width = 0);
    void addToggle (std::shared_ptr<RenderCacheImageButton> toggle);

    /** Callbacks bound after the controls, so they see the controls' new values. */
    virtual void bindCallbacks() {}

    /** The page rows of a kind of control, in table order. */
    std::vector<const EffectPanelLayout::Control*> rowsOf (bool rotaryRows) const;

private:
    const EffectPanelLayout::Page* page;
    Binds binds;
    VeskImageComponent background;
    std::vector<std::shared_ptr<EffectComponent::Rotary>> rotaries;
    std::vector<int> rotaryWidths;
    std::vector<std::shared_ptr<RenderCacheImageButton>> toggles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryPanelEffectComponent)
};
