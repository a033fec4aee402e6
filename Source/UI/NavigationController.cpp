#include "UI/NavigationController.h"

#include "UI/LayoutHelpers.h"

#include <algorithm>

//==============================================================================
void NavigationController::Element::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    juce::Component::setTitle (newTitle);
}

void NavigationController::Element::addChildElement (std::shared_ptr<Element> child)
{
    jassert (child != nullptr && child.get() != this);
    if (child == nullptr || child.get() == this)
        return;

    child->parent = this;
    child->setNavigationController (navigationController);
    children.push_back (std::move (child));
}

void NavigationController::Element::setNavigationController (NavigationController* controller)
{
    navigationController = controller;

    for (auto& child : children)
        child->setNavigationController (controller);

    navigationControllerChanged();
}

void NavigationController::Element::showChildElement (Element*) {}

void NavigationController::Element::navigationControllerChanged() {}

//==============================================================================
NavigationController::NavigationController (std::shared_ptr<Element> root)
{
    tabBar.addListener (this);
    addAndMakeVisible (tabBar);
    setRootView (std::move (root));
}

NavigationController::~NavigationController()
{
    tabBar.removeListener (this);

    // A tree that outlives the controller (someone else shares the root) must not point
    // at it. No hook runs: this is no new controller.
    forgetController (rootView.get());
}

void NavigationController::forgetController (Element* element)
{
    if (element == nullptr)
        return;

    element->navigationController = nullptr;
    for (auto& child : element->children)
        forgetController (child.get());
}

void NavigationController::setRootView (std::shared_ptr<Element> root)
{
    if (rootView != nullptr)
    {
        // Only the old root itself forgets the controller, without its hook.
        rootView->navigationController = nullptr;
        removeChildComponent (rootView.get());
    }

    rootView = std::move (root);
    if (rootView != nullptr)
        addAndMakeVisible (rootView.get());

    currentElement = rootView;
    rebuildTabs();

    if (rootView != nullptr)
        rootView->setNavigationController (this);

    resized();
}

void NavigationController::showElement (std::shared_ptr<Element> element)
{
    if (element == nullptr || rootView == nullptr)
        return;

    // The path from the element up to the root, both included.
    std::vector<Element*> path;
    for (auto* e = element.get(); e != nullptr; e = e->parent)
    {
        path.push_back (e);
        if (e == rootView.get())
            break;
    }

    jassert (path.back() == rootView.get());   // the element must belong to the root's tree
    if (path.back() != rootView.get())
        return;

    // Down from the root: each element hears which of its children leads to the chosen one.
    for (std::size_t i = path.size() - 1; i > 0; --i)
        path[i]->showChildElement (path[i - 1]);

    element->showChildElement (nullptr);

    currentElement = element;
    rebuildTabs();

    std::size_t position = 0;
    if (auto* parent = element->parent)
    {
        const auto& siblings = parent->children;
        const auto found = std::find_if (siblings.begin(), siblings.end(),
                                         [&element] (const auto& s) { return s.get() == element.get(); });
        if (found != siblings.end())
            position = static_cast<std::size_t> (std::distance (siblings.begin(), found));
    }

    tabBar.setSelectedTab (position);
}

void NavigationController::tabClicked (VESK12TabBar*, std::size_t index)
{
    if (index >= tabElements.size())
        return;

    // A copy: showing the element may rebuild the tab list.
    auto element = tabElements[index];
    showElement (element);
}

void NavigationController::rebuildTabs()
{
    tabElements.clear();
    if (currentElement != nullptr)
    {
        if (! currentElement->children.empty())
            tabElements = currentElement->children;
        else if (currentElement->parent != nullptr)
            tabElements = currentElement->parent->children;
    }

    // Only titles count, compared with those the row shows: the same titles in the same
    // order keep the buttons as they are, a page renamed since shows its new title now.
    juce::StringArray titles;
    for (const auto& element : tabElements)
        titles.add (element->getTitle());

    if (titles == tabTitles)
        return;

    tabTitles = titles;
    tabBar.clear();
    for (const auto& title : tabTitles)
        tabBar.addTab (title);
}

void NavigationController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void NavigationController::resized()
{
    const auto [top, rest] = sliceTop (tabBarHeight, getLocalBounds(), 0);
    tabBar.setBounds (top);

    if (rootView != nullptr)
        rootView->setBounds (rest);
}
