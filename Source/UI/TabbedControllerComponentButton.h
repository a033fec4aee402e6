#pragma once

#include "UI/ResizableImageButton.h"

#include <cstdint>

/** One tab of the tab bar: a dark face with an amber rim when its page is shown, a grey top
    edge when not; white text. The tab bar numbers its tabs by position.
    Message thread only. */
class TabbedControllerComponentButton : public ResizableImageButton
{
public:
    static constexpr int pictureInset = 16;

    TabbedControllerComponentButton();
    ~TabbedControllerComponentButton() override = default;

    void setTabIndex (std::uint64_t newIndex) noexcept { tabIndex = newIndex; }
    std::uint64_t getTabIndex() const noexcept { return tabIndex; }

private:
    std::uint64_t tabIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabbedControllerComponentButton)
};
