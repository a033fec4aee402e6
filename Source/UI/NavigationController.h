#pragma once

#include "UI/VESK12TabBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <vector>

/** The window's content: a row of tabs across the top and the root element of a tree of
    pages below it. The tabs list the children of the element being shown or, when it has
    none, its siblings; a click on a tab shows that element and tells every element on the
    way down from the root which child is now shown. Making pages visible is the elements'
    own business (Element::showChildElement); the controller never hides or shows them.

    Message thread only. The controller owns the root (shared); elements hold a plain
    pointer back to the controller. */
class NavigationController : public juce::Component,
                             public VESK12TabBar::Listener
{
public:
    /** A page: a component with a title (the text of its tab), a parent and ordered
        children that it owns. Message thread only. */
    class Element : public juce::Component
    {
    public:
        Element() = default;
        ~Element() override = default;

        /** The tab text. Also the component's accessible title. */
        void setTitle (const juce::String& newTitle);
        juce::String getTitle() const { return title; }

        Element* getParentElement() const noexcept { return parent; }
        const std::vector<std::shared_ptr<Element>>& getChildElements() const noexcept { return children; }
        NavigationController* getNavigationController() const noexcept { return navigationController; }

        /** Makes this element the child's parent, hands it this element's controller (null
            if there is none yet) and appends it. The child is not added as a child
            component: the element does that itself. */
        void addChildElement (std::shared_ptr<Element> child);

        /** Stores the controller, passes it to every child in order (the whole subtree,
            depth first), then runs this element's navigationControllerChanged: children
            hear of it before their parent. */
        void setNavigationController (NavigationController* controller);

        /** Which child is now shown on the way to the element the user chose, or null when
            this element itself is the chosen one. Empty here. */
        virtual void showChildElement (Element* child);

        /** Runs right after the element received a controller pointer. Empty here. */
        virtual void navigationControllerChanged();

    private:
        friend class NavigationController;

        juce::String title;
        Element* parent = nullptr;
        std::vector<std::shared_ptr<Element>> children;
        NavigationController* navigationController = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Element)
    };

    static constexpr int defaultTabBarHeight = 44;

    explicit NavigationController (std::shared_ptr<Element> root);
    ~NavigationController() override;

    /** Shows a new tree: the root becomes the current element, the tabs are rebuilt, the
        controller is handed down the tree (whose hooks may show a first page) and the
        controller is laid out. */
    void setRootView (std::shared_ptr<Element> root);

    /** Shows an element of the root's tree other than the root: tells each element on
        the path from the root which child leads to it, tells the element itself, makes it
        the current one, rebuilds the tabs if their titles changed and selects its tab. An
        element outside the tree is ignored. */
    void showElement (std::shared_ptr<Element> element);

    void tabClicked (VESK12TabBar* tabBar, std::size_t index) override;

    std::shared_ptr<Element> getRootView() const { return rootView; }
    std::shared_ptr<Element> getCurrentElement() const { return currentElement; }
    const std::vector<std::shared_ptr<Element>>& getTabElements() const noexcept { return tabElements; }
    VESK12TabBar& getTabBar() noexcept { return tabBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void rebuildTabs();
    static void forgetController (Element* element);

    VESK12TabBar tabBar;
    int tabBarHeight = defaultTabBarHeight;
    std::shared_ptr<Element> rootView;
    std::shared_ptr<Element> currentElement;
    std::vector<std::shared_ptr<Element>> tabElements;
    juce::StringArray tabTitles;   // as the tab bar shows them

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NavigationController)
};
