/*
 * Builds the slot's page on the first getPage call through the stored factory, passes it to the
 * built callback, and forwards showChildElement to it; before that, the call is dropped.
 */
#include "UI/PageSlot.h"

#include <utility>

PageSlot::PageSlot (const juce::String& title, Factory factoryToUse, BuiltCallback builtCallback)
    : factory (std::move (factoryToUse)), built (std::move (builtCallback))
{
    setTitle (title);
}

PageSlot::~PageSlot() = default;

const std::shared_ptr<PageSlot::Page>& PageSlot::getPage()
{
    if (page == nullptr && factory != nullptr)
    {
        page = factory (getTitle());
        if (page != nullptr && built != nullptr)
            built (*page);
    }
    return page;
}

void PageSlot::showChildElement (Element* child)
{
    if (page != nullptr)
        page->showChildElement (child);
}
