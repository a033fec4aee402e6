#pragma once

#include "UI/TabbedControllerComponentButton.h"
#include "UI/TextSizingGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <vector>

/** A row of tab buttons of equal width across the bar, their titles in one common font.
    A click on a tab tells the listeners its index; the bar selects nothing by itself:
    the owner shows the selection with setSelectedTab.

    Message thread only. Listeners are not owned. */
class VESK12TabBar : public juce::Component,
                     public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The user clicked the tab at the index. */
        virtual void tabClicked (VESK12TabBar* tabBar, std::size_t index) = 0;
    };

    static constexpr juce::uint32 backgroundArgb = 0xff17181a;   // (23, 24, 26)

    /** Heights of the common font of the tab titles: minimum, threshold, maximum. */
    static constexpr int minimumFontHeight = 0;
    static constexpr int thresholdFontHeight = 16;
    static constexpr int maximumFontHeight = 40;

    VESK12TabBar();
    ~VESK12TabBar() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Appends a tab with the next index and lays the whole bar out again. */
    void addTab (const juce::String& title);

    /** Removes every tab. */
    void clear();

    /** Shows the tab at the index as the selected one and every other as not, telling
        nobody. An index beyond the tabs leaves them all unselected. */
    void setSelectedTab (std::size_t index);

    /** Every tab shown as not selected, telling nobody. */
    void untoggleAll();

    std::size_t getNumTabs() const noexcept { return tabs.size(); }
    TabbedControllerComponentButton* getTab (std::size_t index) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

private:
    std::vector<std::shared_ptr<TabbedControllerComponentButton>> tabs;
    juce::ListenerList<Listener> listeners;
    TextSizingGroup<VeskButton> textSizingGroup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VESK12TabBar)
};
