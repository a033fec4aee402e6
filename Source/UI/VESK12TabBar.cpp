/*
 * A row of tab buttons held in shared pointers, each told its position when added and listened to
 * by the bar. A click becomes that position and is passed to every listener; the selection is
 * shown only when the owner calls setSelectedTab, which clears all toggles first. Each addition
 * lays the bar out again and refits the common title font through the text sizing group, which is
 * emptied before the buttons are removed.
 */
#include "UI/VESK12TabBar.h"

#include "UI/LayoutHelpers.h"

VESK12TabBar::VESK12TabBar()
{
    setOpaque (true);
}

VESK12TabBar::~VESK12TabBar()
{
    // Detaches every button and stops listening to it before the members are destroyed.
    clear();
}

void VESK12TabBar::addListener (Listener* listener)
{
    listeners.add (listener);
}

void VESK12TabBar::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void VESK12TabBar::addTab (const juce::String& title)
{
    auto tab = std::make_shared<TabbedControllerComponentButton>();
    tab->addListener (this);
    // The index is the count before the push, so tabs are numbered 0, 1, 2 in the order added;
    // after clear the numbering starts at 0 again.
    tab->setTabIndex (tabs.size());
    tab->setButtonText (title);
    addAndMakeVisible (tab.get());
    tabs.push_back (tab);
    textSizingGroup.add (tab.get(), title);
    resized();
}

void VESK12TabBar::clear()
{
    // The group points at the buttons: it goes first.
    textSizingGroup.clear();

    for (auto& tab : tabs)
    {
        tab->removeListener (this);
        removeChildComponent (tab.get());
    }
    tabs.clear();
}

void VESK12TabBar::setSelectedTab (std::size_t index)
{
    untoggleAll();

    if (index < tabs.size())
        tabs[index]->setToggleState (true, juce::dontSendNotification);
}

void VESK12TabBar::untoggleAll()
{
    for (auto& tab : tabs)
        tab->setToggleState (false, juce::dontSendNotification);
}

TabbedControllerComponentButton* VESK12TabBar::getTab (std::size_t index) const
{
    return index < tabs.size() ? tabs[index].get() : nullptr;
}

void VESK12TabBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

void VESK12TabBar::resized()
{
    // An empty bar has nothing to place or fit.
    if (tabs.empty())
        return;

    // Equal columns across the whole bar, then one font height for all titles, between the minimum
    // and maximum heights.
    applyBoundsToComponents (columnsScaled (getLocalBounds(), tabs.size(), 1.0f), tabs);
    textSizingGroup.fitText (minimumFontHeight, thresholdFontHeight, maximumFontHeight);
}

void VESK12TabBar::buttonClicked (juce::Button* button)
{
    // A button that is not a tab button is ignored.
    auto* tab = dynamic_cast<TabbedControllerComponentButton*> (button);
    if (tab == nullptr)
        return;

    // A listener may rebuild the row, which destroys the clicked button: keep the index.
    const auto index = static_cast<std::size_t> (tab->getTabIndex());
    listeners.call ([this, index] (Listener& l) { l.tabClicked (this, index); });
}
