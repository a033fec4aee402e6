/*
 * Holds shared items as visible children it listens to, and lays out the visible ones as equal
 * rows or columns with the gap between neighbours. Setting the orientation or the gap, a resize,
 * and any item's visibility change all run the layout again. Adding or removing an item does not
 * run it. Hidden items are skipped, so they keep their old bounds.
 */
#include "UI/StackComponent.h"

#include "UI/LayoutHelpers.h"

#include <algorithm>

StackComponent::~StackComponent()
{
    for (auto& item : items)
    {
        // A shared item can outlive the stack, so it must stop calling back into it before the
        // stack goes.
        item->removeComponentListener (this);
        removeChildComponent (item.get());
    }
}

void StackComponent::addItem (std::shared_ptr<juce::Component> item)
{
    if (item == nullptr || isParentOf (item.get()))
        return;

    item->addComponentListener (this);
    addAndMakeVisible (item.get());
    items.push_back (std::move (item));
}

void StackComponent::removeItem (std::shared_ptr<juce::Component> item)
{
    const auto found = std::find (items.begin(), items.end(), item);
    if (found == items.end())
        return;

    item->removeComponentListener (this);
    removeChildComponent (item.get());
    items.erase (found);
}

void StackComponent::setOrientation (int newOrientation)
{
    orientation = newOrientation;
    resized();
}

void StackComponent::setGap (int newGap)
{
    gap = newGap;
    resized();
}

void StackComponent::resized()
{
    // A stack with no area lays nothing out, so its items keep their previous bounds until it has
    // some.
    if (getWidth() == 0 || getHeight() == 0)
        return;

    std::vector<juce::Component*> visible;
    for (auto& item : items)
        if (item->isVisible())
            visible.push_back (item.get());

    if (visible.empty())
        return;

    if (orientation == rows)
        applyBoundsToComponents (rowsWithGap (getLocalBounds(), visible.size(), gap), visible);
    else if (orientation == columns)
        applyBoundsToComponents (columnsWithGap (getLocalBounds(), visible.size(), gap), visible);
}

void StackComponent::componentVisibilityChanged (juce::Component&)
{
    resized();
}
