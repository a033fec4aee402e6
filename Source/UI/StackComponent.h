#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Lays its visible items out as equal columns (or rows) with a gap between neighbours,
    and again whenever an item is shown or hidden. Hidden items keep their bounds.

    Message thread only. The stack shares ownership of its items. */
class StackComponent : public juce::Component,
                       public juce::ComponentListener
{
public:
    enum Orientation
    {
        rows = 0,      ///< items one below the other
        columns = 1    ///< items side by side
    };

    static constexpr int defaultGap = 10;

    StackComponent() = default;
    ~StackComponent() override;

    /** Listens to the item, adds it as a visible child and appends it; a component that
        already lies anywhere inside the stack is left alone. */
    void addItem (std::shared_ptr<juce::Component> item);

    /** Removes the item from the children and from the stack's items and stops
        listening to it; anything that is not an item is left alone. */
    void removeItem (std::shared_ptr<juce::Component> item);

    const std::vector<std::shared_ptr<juce::Component>>& getItems() const noexcept { return items; }

    /** 0 rows, 1 columns; any other value lays nothing out. */
    void setOrientation (int newOrientation);
    int getOrientation() const noexcept { return orientation; }

    void setGap (int newGap);
    int getGap() const noexcept { return gap; }

    void resized() override;
    void componentVisibilityChanged (juce::Component& component) override;

private:
    std::vector<std::shared_ptr<juce::Component>> items;
    int orientation = columns;
    int gap = defaultGap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StackComponent)
};
