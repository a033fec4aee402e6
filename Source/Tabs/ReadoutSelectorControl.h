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

    static constexpr float optionFontHeight = legibleTextHeight;
    static constexpr int optionBorder = 1;
    static constexpr int pictureInset = 8;
    /** The lamps' share of their row, each way, where the row has room to spare. */
    static constexpr float optionScale = 0.8f;
    static constexpr int optionFontMaximum = 20;
    /** The most of the width (button left) or height (button above) the lamps may take
        from the button to show their names. */
    static constexpr float maximumOptionShare = 0.6f;

    /** Where the button and the two lamps go. */
    struct Layout
    {
        juce::Rectangle<int> button, firstOption, secondOption;
    };

    /** The layout in the bounds: the button and the lamp pair share them equally, each lamp
        at optionScale of its row; where that leaves a lamp smaller than lampNeed (the room
        its names take at the legible height), the lamp grows to it, up to its whole row,
        and the pair takes what more it needs from the button, up to maximumOptionShare. */
    static Layout layoutFor (juce::Rectangle<int> bounds, int arrangement, juce::Point<int> lampNeed);

    /** The smallest lamp that shows each of the names whole at the legible height. */
    static juce::Point<int> lampNeedFor (const std::vector<juce::String>& names);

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
    // The room the lamps need for the shortest names they have.
    juce::Point<int> lampNeed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutSelectorControl)
};
