#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/ResizableImageComponent.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

/** Shows the effect routing (0 to 9, shown "1" to "10") as its diagram and steps it with
    clicks: a click in the left half goes one routing down, in the right half one up. The
    owner binds the control to the routing parameter. A value of 10 (which the instrument
    might send) shows "11" and no diagram. Where the diagram is too small for its printed
    texts to be read, it is drawn instead: its boxes at the picture's place and scale, its
    texts as text of at least the legible height.

    Message thread only. */
class EffectsRoutingSwitcherComponent : public Vesk12ControlComponent<unsigned char>
{
public:
    static constexpr int routingCount = 10;
    static constexpr int valueLabelWidth = 30;
    static constexpr int valueLabelHeight = 20;
    static constexpr float valueFontHeight = 16.0f;
    static constexpr int frameInset = 4;
    // The diagrams are 494 x 368. The title's font is about 54 of those rows high (its
    // capitals 34), the slot labels' about 58.
    static constexpr float pictureWidth = 494.0f;
    static constexpr float pictureHeight = 368.0f;
    static constexpr float titleFontRows = 54.0f;
    static constexpr float slotFontRows = 58.0f;

    explicit EffectsRoutingSwitcherComponent (bool withFrame);
    ~EffectsRoutingSwitcherComponent() override;

    const VeskImageComponent& getRoutingPicture() const noexcept { return picture; }
    const SliderBackgroundLabel& getValueLabel() const noexcept { return valueLabel; }
    bool hasFrame() const noexcept { return frame != nullptr; }
    /** Whether the diagram is drawn as boxes and text instead of shown as its picture. */
    bool drawsDiagram() const noexcept { return diagramArea.has_value(); }
    /** The title the diagram shows for a routing value ("ROUTING 1" for 0). */
    static juce::String titleFor (int routing);

    void valueChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    std::unique_ptr<ResizableImageComponent> frame;
    SliderBackgroundLabel valueLabel;
    VeskImageComponent picture;
    std::vector<std::pair<const void*, int>> pictures;
    std::optional<juce::Rectangle<float>> diagramArea; // where the diagram is drawn, if it is

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsRoutingSwitcherComponent)
};
