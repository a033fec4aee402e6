#pragma once

#include "Effects/EffectComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <memory>
#include <vector>

/** The panel of "Rack Amp": eight knobs (parameters 0 to 7) and the cabinet button
    (parameter 8), which shows its picture only while the cabinet is on. It binds each time
    it is put into or taken out of a parent.

    Message thread only. */
class RackAmpEffectComponent : public EffectComponent
{
public:
    static constexpr int rotaryCount = 8;
    static constexpr int cabinetIndex = 8;

    class AmpRotary : public EffectComponent::Rotary
    {
    public:
        AmpRotary();
    };

    class AmpButton : public RenderCacheImageButton
    {
    public:
        AmpButton();
    };

    explicit RackAmpEffectComponent (int slot);
    ~RackAmpEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;
    void parentHierarchyChanged() override;

    AmpRotary& getRotary (int k) { return *rotaries.at ((std::size_t) k); }
    AmpButton& getCabinetButton() noexcept { return cabinetButton; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    std::vector<std::shared_ptr<AmpRotary>> rotaries;
    AmpButton cabinetButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackAmpEffectComponent)
};
