#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A component filled with one colour (transparent by default, which paints nothing)
    that reports presses: the translucent overlay of the pages.
    Message thread only. */
class ColouredComponent : public juce::Component
{
public:
    ColouredComponent() = default;
    ~ColouredComponent() override = default;

    /** Called with every press on the component. */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** Stores the fill colour and repaints. */
    void setColour (juce::Colour newColour);
    using juce::Component::setColour;
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::Colour colour { juce::Colours::transparentBlack };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColouredComponent)
};
