#pragma once

#include "UI/SliderBackgroundLabel.h"
#include "UI/StandardButton.h"
#include "UI/VeskButton.h"

/** A toggle button shown as a caption, a square standard button and a lamp that is lit
    while it is on. The three pieces are children that let clicks through, so the titled
    button itself is what is clicked; it draws nothing of its own.
    Message thread only. */
class TitledIndicatorButton : public VeskButton
{
public:
    /** Values of layout. */
    enum Layout
    {
        lampAboveButton = 0,   ///< caption left, square button bottom right, lamp above it
        inOneRow = 1           ///< caption, square button and lamp from left to right
    };

    TitledIndicatorButton();
    ~TitledIndicatorButton() override = default;

    /** The caption; the owner sets its text. */
    SliderBackgroundLabel& getTitleLabel() noexcept { return titleLabel; }

    /** Stores the layout and lays the pieces out again; other values place nothing. */
    void setLayout (int newLayout);
    int getLayout() const noexcept { return layout; }

    const juce::ImageComponent& getIndicator() const noexcept { return indicator; }
    const StandardButton& getInnerButton() const noexcept { return innerButton; }

    void buttonStateChanged() override;
    void resized() override;
    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    SliderBackgroundLabel titleLabel;
    int layout = lampAboveButton;
    juce::ImageComponent indicator { juce::String() };
    StandardButton innerButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitledIndicatorButton)
};
