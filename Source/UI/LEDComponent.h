#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An amber lamp, lit or dark, stretched over its bounds. Message thread only. */
class LEDComponent : public juce::Component
{
public:
    LEDComponent();

    /** The lit or the dark lamp picture, decoded; shared with the lamp buttons. */
    static juce::Image lampPicture (bool lit);

    /** Stores the state and repaints, even when it did not change. */
    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    void paint (juce::Graphics& g) override;

private:
    bool on = false;
    juce::Image onImage, offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDComponent)
};
