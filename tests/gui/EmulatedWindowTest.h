#pragma once

// The whole application window in the test process, linked to the emulated instrument, for
// tests that walk what a user sees on every page; and the names those walks report.
#include "InProcessApplication.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "EmulatedApplication.h"
#include "MainWindow.h"
#include "RootComponent.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/NavigationController.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

namespace widget_testing
{
/** The component's class as the code names it. */
inline juce::String classNameOf (const juce::Component& component)
{
    const char* mangled = typeid (component).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle (mangled, nullptr, nullptr, &status);
    const juce::String name (status == 0 && demangled != nullptr ? demangled : mangled);
    std::free (demangled);
    return name;
}

/** The classes from the view down to the component, the generic ones left out. */
inline juce::String classPathOf (const juce::Component& component, const juce::Component& view)
{
    juce::StringArray path;
    for (auto* c = &component; c != nullptr && c != &view; c = c->getParentComponent())
        if (const auto name = classNameOf (*c); name != "juce::Component")
            path.insert (0, name);
    return path.joinIntoString (" > ");
}

/** Starts the application linked to the emulator and waits for the link; shuts it down after. */
class EmulatedWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ignoreXErrorsAsAStandaloneApplicationDoes();
        app = std::make_unique<EmulatedApplication>();
        app->initialise ({});
        ASSERT_NE (app->getMainWindow(), nullptr);
        auto* synth = Vesk12Synth::getInstance();
        ASSERT_NE (synth, nullptr);
        ASSERT_TRUE (testing_support::pumpUntil ([synth] { return synth->isConnected(); }))
            << "the window links to the emulator";
        // The sound the link asked for arrives before any page is looked at.
        settle();
    }

    void TearDown() override
    {
        if (app != nullptr)
        {
            app->shutdown();
            app.reset();
        }
        testing_support::pumpFor (5);
    }

    MainWindow& window() { return *app->getMainWindow(); }

    /** Shows the page of this class as a click on its tab does (built on its first showing). */
    template <typename Page>
    Page& showPage()
    {
        auto& root = window().getRootComponent();
        window().getNavigationController().showElement (root.getChildElements().at (RootComponent::indexOfPage<Page>()));
        return root.getPage<Page>();
    }

    /** Lets the replies to what a page asked for when shown arrive and be shown: waits until
        every reply on its way has been handled by the model (on its own tick, which a slow
        machine may not have reached yet) and handling asked for nothing more. */
    void settle()
    {
        auto* synth = Vesk12Synth::getInstance();
        for (;;)
        {
            const auto before = app->getInstrument().getReceived().size();
            ASSERT_TRUE (app->getPorts().waitUntilDelivered());
            ASSERT_TRUE (testing_support::pumpUntil ([synth] { return synth->getNumIncomingMessages() == 0; }));
            if (app->getInstrument().getReceived().size() == before)
                break;
        }
        handlePostedMessages();
    }

    /** Shows every page in turn at the window's present size and hands each view the user
        can see to visit, with a name for it: each settings tab, and each overview section
        zoomed as well as in place (a small overview shows a section in full only zoomed). */
    void visitEveryView (const std::function<void (juce::Component& view, const juce::String& where)>& visit)
    {
        auto& navigation = dynamic_cast<NavigationController&> (*window().getContentComponent());
        auto& root = window().getRootComponent();
        for (std::size_t index = 0; index < root.getChildElements().size(); ++index)
        {
            navigation.showElement (root.getChildElements()[index]);
            settle();
            const auto page = root.pageAt (index);
            const auto title = page->getTitle();

            if (auto* settings = dynamic_cast<SettingsPageOverview*> (page.get()))
            {
                for (std::size_t tab = 0; tab < 3; ++tab)
                {
                    settings->tabClicked (&settings->getTabBar(), tab);
                    settle();
                    visit (*page, title + " tab " + juce::String ((int) tab + 1));
                }
                continue;
            }

            visit (*page, title);

            if (auto* overview = dynamic_cast<OverviewComponent*> (page.get()))
            {
                for (const auto& section : overview->getSections())
                {
                    overview->setZoomedSection (section);
                    if (overview->getZoomedSection() == section)
                        visit (*section, title + " zoomed " + classNameOf (*section));
                }
                overview->setZoomedSection (nullptr);
            }
        }
    }

    ScopedInProcessApplication inProcess;
    std::unique_ptr<EmulatedApplication> app;
};
} // namespace widget_testing
