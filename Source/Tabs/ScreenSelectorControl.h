#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/LODElement.h"
#include "UI/ResizableImageLabel.h"
#include "UI/StandardButton.h"

#include <vector>

/** A button that steps an integer parameter through a list of names, the current one
    shown on a small screen; after the last it wraps to the first. Bind its control model
    with bindControl<int>. Message thread only. */
class ScreenSelectorControl : public Vesk12ControlComponent<int>,
                              public LODElement,
                              public juce::Button::Listener
{
public:
    enum Arrangement : int
    {
        buttonLeft = 0,
        buttonAbove = 1
    };

    static constexpr float screenFontHeight = 12.0f;
    static constexpr int pictureInset = 8;

    /** 0: button left of the screen; 1: button above it. */
    int arrangement = buttonAbove;

    ScreenSelectorControl();
    ~ScreenSelectorControl() override;

    /** Stores the names and makes the range 0 .. count - 1; the screen follows at once. */
    void setOptions (const std::vector<juce::String>& options);
    const std::vector<juce::String>& getOptions() const noexcept { return options; }

    StandardButton& getButton() noexcept { return button; }
    ResizableImageLabel& getScreen() noexcept { return screen; }

    void resized() override;
    void valueChanged() override;
    void buttonClicked (juce::Button*) override;

private:
    std::vector<juce::String> options;
    StandardButton button;
    ResizableImageLabel screen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenSelectorControl)
};
