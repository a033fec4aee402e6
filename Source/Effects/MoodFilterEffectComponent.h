#pragma once

#include "Effects/EffectComponent.h"
#include "UI/RenderCacheImageButton.h"

#include <memory>
#include <vector>

/** The panel of "Mood Filter": six knobs above (parameters 0 to 5), five below (6 to 10),
    each captioned with a short name until it is dragged, and the poles button
    (parameter 11). It binds each time it is put into or taken out of a parent.

    Message thread only. */
class MoodFilterEffectComponent : public EffectComponent
{
public:
    static constexpr int upperCount = 6;
    static constexpr int lowerCount = 5;
    static constexpr int rotaryCount = upperCount + lowerCount;
    static constexpr int polesIndex = 11;
    static constexpr int modeRotary = 4;
    static constexpr int waveRotary = 6;

    class FilterRotary : public EffectComponent::Rotary
    {
    public:
        FilterRotary();
    };

    class FilterButton : public RenderCacheImageButton
    {
    public:
        FilterButton();
    };

    explicit MoodFilterEffectComponent (int slot);
    ~MoodFilterEffectComponent() override;

    int getIdealWidth() override { return background.getImageWidth() / 2; }
    int getIdealHeight() override { return background.getImageHeight() / 2; }

    void resized() override;
    void parentHierarchyChanged() override;

    FilterRotary& getRotary (int k) { return *allRotaries.at ((std::size_t) k); }
    FilterButton& getPolesButton() noexcept { return polesButton; }
    using EffectComponent::getBindings;

private:
    VeskImageComponent background;
    std::vector<std::shared_ptr<FilterRotary>> upperRotaries;
    std::vector<std::shared_ptr<FilterRotary>> lowerRotaries;
    std::vector<std::shared_ptr<FilterRotary>> allRotaries;
    FilterButton polesButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoodFilterEffectComponent)
};
