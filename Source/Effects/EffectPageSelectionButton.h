#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/StandardButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** Chooses the page of a two-page effect panel: buttons "1" and "2", the one of the current
    page lit; only the buttons of existing pages show. The value is the page.

    Message thread only. */
class EffectPageSelectionButton : public Vesk12ControlComponent<unsigned char>,
                                  private juce::Button::Listener
{
public:
    static constexpr int maxPages = 2;

    EffectPageSelectionButton();
    ~EffectPageSelectionButton() override;

    /** Stores the number of pages and lays the buttons out again. */
    void setNumPages (int n);
    int getNumPages() const noexcept { return numPages; }

    StandardButton& getButton (int page) noexcept { return buttons[(std::size_t) page]; }

    void valueChanged() override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    std::array<StandardButton, maxPages> buttons;
    int numPages = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPageSelectionButton)
};
