#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/LODElement.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageLabel.h"
#include "UI/StandardButton.h"
#include "UI/TextSizingGroup.h"

#include <vector>

/** A two-way selector of an integer parameter: a caption button that switches between
    two named options, both shown as lamps (the chosen one lit). Bind its control model
    with bindControl<int>. Message thread only. */
class ReadoutSelectorControl : public Vesk12ControlComponent<int>,
                               public LODElement,
                               public juce::Button::Listener
{
public:
    enum Arrangement : int
    {
        buttonAbove = 0,
        buttonLeft = 1
    };

    static constexpr float optionFontHeight = 9.0f;
    static constexpr int optionBorder = 2;
    static constexpr int pictureInset = 8;
    static constexpr float optionScale = 0.8f;
    static constexpr int optionFontMaximum = 20;

    /** 0: button above the option pair; 1: button left of it. */
    int arrangement = buttonLeft;

    ReadoutSelectorControl();
    ~ReadoutSelectorControl() override;

    /** Option 0's and option 1's texts (the first two entries), and optionally short forms
        of both for narrow lamps; they appear at the next layout, when the option texts are
        fitted. */
    void setOptions (const std::vector<juce::String>& options, const std::vector<juce::String>& shortOptions = {});
    /** The caption; sections that size it in their button group leave it to the group. */
    void setButtonText (const juce::String& text);

    StandardButton& getButton() noexcept { return button; }
    ResizableImageLabel& getOptionLabel (int index) noexcept { return index == 0 ? firstOption : secondOption; }

    void resized() override;
    void valueChanged() override;
    void buttonClicked (juce::Button*) override;

private:
    /** Lights the lamp of the value; a value other than 0 or 1 leaves the lamps alone. */
    void updateLook();

    StandardButton button;
    ResizableImage darkOption;
    ResizableImage litOption;
    ResizableImageLabel firstOption;
    ResizableImageLabel secondOption;
    TextSizingGroup<juce::Label> optionTexts;
    TextSizingGroup<juce::Label> shortOptionTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutSelectorControl)
};
