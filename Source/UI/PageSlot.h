#pragma once

#include "UI/NavigationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A page's place in the tree of elements: its title makes its tab from the start, and the
    page itself is built the first time it is asked for (shown, mostly) and kept from then
    on, so that what it holds lives on while it is hidden.

    The slot is never on the screen. Whoever owns the slots puts the page on the screen as
    its own child (told through the built callback), so that the page's bounds, focus order
    and accessibility are those of a page built at start.

    Message thread only. The slot owns its page (shared: tests hold pages too). */
class PageSlot : public NavigationController::Element
{
public:
    using Page = NavigationController::Element;
    /** Builds the page; the title is the slot's. */
    using Factory = std::function<std::shared_ptr<Page> (const juce::String& title)>;
    /** Told of the page right after it was built, before anybody else sees it. */
    using BuiltCallback = std::function<void (Page& page)>;

    PageSlot (const juce::String& title, Factory factory, BuiltCallback built);
    ~PageSlot() override;

    /** The page, built now when it was not yet. */
    const std::shared_ptr<Page>& getPage();
    /** The page if it was built; null before. */
    const std::shared_ptr<Page>& getBuiltPage() const noexcept { return page; }

    /** The page hears it: shown again (null) is the page shown again. */
    void showChildElement (Element* child) override;

private:
    Factory factory;
    BuiltCallback built;
    std::shared_ptr<Page> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageSlot)
};
