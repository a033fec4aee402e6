#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImageComponent.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

/** Shows the effect routing (0 to 9, shown "1" to "10") as its diagram and steps it with
    clicks: a click in the left half goes one routing down, in the right half one up. The
    owner binds the control to the routing parameter. A value of 10 (which the instrument
    might send) shows "11" and no diagram.

    Message thread only. */
class EffectsRoutingSwitcherComponent : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr int routingCount = 10;
    static constexpr int valueLabelWidth = 30;
    static constexpr int valueLabelHeight = 20;
    static constexpr float valueFontHeight = 16.0f;
    static constexpr int frameInset = 4;

    explicit EffectsRoutingSwitcherComponent (bool withFrame);
    ~EffectsRoutingSwitcherComponent() override;

    const VeskImageComponent& getRoutingPicture() const noexcept { return picture; }
    const SliderBackgroundLabel& getValueLabel() const noexcept { return valueLabel; }
    bool hasFrame() const noexcept { return frame != nullptr; }

    void valueChanged() override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    std::unique_ptr<ResizableImageComponent> frame;
    SliderBackgroundLabel valueLabel;
    VeskImageComponent picture;
    std::vector<std::pair<const void*, int>> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsRoutingSwitcherComponent)
};
