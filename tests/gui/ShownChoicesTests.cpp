// Every value and choice name a control shows, on every page of the whole window linked to
// the emulated instrument, at the opening size and larger: each is there, whole and on
// screen at a readable height. A lamp whose name was left out draws no text at all, so a
// check of the texts that are drawn cannot see it; this walk asks the controls instead.
// The overview's sections keep their captions there too: only a smaller window may drop them.
#include "EmulatedWindowTest.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "Effects/EffectsSectionItem.h"
#include "Tabs/EnvelopeValueDisplay.h"
#include "Tabs/LFOSectionPhaseControl.h"
#include "Tabs/ModMatrixItem.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/OverviewFooterReadout.h"
#include "Tabs/ReadoutSelectorControl.h"
#include "Tabs/ScreenSelectorControl.h"
#include "Tabs/SectionComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/NavigationController.h"
#include "UI/ResizableImageButton.h"
#include "UI/SegmentedControl.h"
#include "UI/StandardDropDownBox.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

using testing_support::pumpUntil;

namespace
{
struct WindowSize
{
    int width, height;
};

// The opening size and a large one; below the opening size the overview may drop names.
constexpr WindowSize kSizes[] = { { 1024, 700 }, { 1600, 1000 } };

/** One value or choice name a control shows: the component that draws it and the text as
    that component lays it out to paint it. */
struct ShownText
{
    juce::String what;
    const juce::Component* carrier;
    Vesk12LookAndFeel::TextLayout layout;
};

ShownText onLabel (const juce::String& what, const juce::Label& label)
{
    return { what, &label, widget_testing::drawnTextOf (label) };
}

/** The values and choice names the component shows itself; none for other components. */
std::vector<ShownText> shownTextsOf (juce::Component& component)
{
    if (auto* selector = dynamic_cast<ReadoutSelectorControl*> (&component))
        return { onLabel ("option 1", selector->getOptionLabel (0)), onLabel ("option 2", selector->getOptionLabel (1)) };

    if (auto* selector = dynamic_cast<ScreenSelectorControl*> (&component))
        return { onLabel ("screen", selector->getScreen()) };

    if (auto* box = dynamic_cast<StandardDropDownBox*> (&component))
    {
        // A value beyond the options shows nothing by design.
        if (box->getValue() < 0 || box->getValue() >= box->getOptions().size())
            return {};
        return { onLabel ("value", box->getValueLabel()) };
    }

    if (auto* segments = dynamic_cast<SegmentedControl*> (&component))
    {
        std::vector<ShownText> texts;
        for (const auto& label : segments->getSegmentLabels())
            texts.push_back (onLabel ("segment", *label));
        return texts;
    }

    if (auto* labels = dynamic_cast<LFOSectionPhaseControl::Labels*> (&component))
        return { onLabel ("POLY", labels->poly), onLabel ("MONO", labels->mono) };

    if (auto* readout = dynamic_cast<OverviewFooterReadout*> (&component))
        return { onLabel ("value", readout->getValueLabel()) };

    if (auto* item = dynamic_cast<EffectsSectionItem*> (&component))
        return { onLabel ("effect name", item->getNameLabel()) };

    if (auto* readout = dynamic_cast<EnvelopeValueDisplay::Slider*> (&component))
        return { { "value", readout, readout->getReadoutLayout() } };

    return {};
}

/** The captions the component shows in an overview section: a fader's title, a text
    button's text, a box's title and the section's header. */
std::vector<ShownText> sectionCaptionsOf (juce::Component& component)
{
    if (component.findParentComponentOfClass<SectionComponent>() == nullptr && dynamic_cast<SectionComponent*> (&component) == nullptr)
        return {};

    if (auto* section = dynamic_cast<SectionComponent*> (&component))
        return { onLabel ("header", section->getHeaderLabel()) };

    // A modulation slot's amount has no caption of its own: its boxes name it.
    if (auto* fader = dynamic_cast<Vesk12Slider*> (&component);
        fader != nullptr && fader->getTitleLabel() != nullptr && fader->findParentComponentOfClass<ModMatrixItem>() == nullptr)
        return { onLabel ("caption", *fader->getTitleLabel()) };

    if (auto* box = dynamic_cast<StandardDropDownBox*> (&component))
        return { onLabel ("title", box->getTitleLabel()) };

    if (auto* button = dynamic_cast<VeskButton*> (&component))
    {
        auto* withIcon = dynamic_cast<ResizableImageButton*> (button);
        if (withIcon != nullptr && withIcon->getIcon().isValid())
            return {}; // a picture, no text
        return { { "button", button, widget_testing::drawnTextOf (*button) } };
    }

    return {};
}

/** Scale from the component's coordinates to the window's, with every transform between. */
float scaleOnScreen (const juce::Component& component, const juce::Component& window)
{
    const auto unit = window.getLocalArea (&component, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));
    return unit.getHeight() / 100.0f;
}

class ShownChoices : public widget_testing::EmulatedWindowTest
{
protected:
    /** The lowest height a text may show at; the smallest window may go a pixel lower. */
    float floor = legibleTextHeight;

    /** Walks the visible components that show inside every parent and lists each value or
        choice name that is missing, cut or lower than the floor on screen. */
    void collectOmissions (juce::Component& component, const juce::Component& view, juce::Rectangle<int> visibleInWindow,
                           const juce::String& where, juce::StringArray& omissions)
    {
        if (! component.isVisible())
            return;

        auto& content = *window().getContentComponent();
        const auto shown = visibleInWindow.getIntersection (content.getLocalArea (&component, component.getLocalBounds()));
        if (shown.isEmpty())
            return;

        auto texts = shownTextsOf (component);
        for (auto& caption : sectionCaptionsOf (component))
            texts.push_back (caption);

        for (auto& text : texts)
        {
            const auto* carrier = text.carrier;
            const auto& layout = text.layout;
            juce::String fault;
            if (! carrier->isVisible() || carrier->getBounds().isEmpty())
                fault = "hidden";
            else if (layout.lines.empty())
                fault = "left out";
            else if (! layout.fits())
                fault = "cut";
            else if (layout.font.getHeight() * scaleOnScreen (*carrier, content) < floor)
                fault = "at " + juce::String (layout.font.getHeight() * scaleOnScreen (*carrier, content), 1) + " px";

            if (fault.isNotEmpty())
            {
                juce::StringArray lines;
                for (const auto& line : layout.lines)
                    lines.add (line.text);
                omissions.add (where + ": " + widget_testing::classPathOf (component, view) + " " + text.what + " \""
                               + lines.joinIntoString (" / ") + "\" " + fault + " in " + juce::String (layout.area.getWidth())
                               + " x " + juce::String (layout.area.getHeight()));
            }
        }

        for (auto* child : component.getChildren())
            collectOmissions (*child, view, shown, where, omissions);
    }

    void check (juce::Component& view, const WindowSize& size, const juce::String& where, juce::StringArray& omissions)
    {
        auto& content = *window().getContentComponent();
        collectOmissions (view, view, content.getLocalBounds(),
                          juce::String (size.width) + " x " + juce::String (size.height) + ", " + where, omissions);
    }
};

TEST_F (ShownChoices, EveryPageAtTheOpeningSizeAndLargerNamesEveryValueAndChoice)
{
    juce::StringArray omissions;
    auto& content = *window().getContentComponent();

    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        ASSERT_EQ (content.getWidth(), size.width);
        ASSERT_EQ (content.getHeight(), size.height);

        visitEveryView ([&] (juce::Component& view, const juce::String& where) { check (view, size, where, omissions); });
    }

    EXPECT_TRUE (omissions.isEmpty()) << omissions.size() << " values or choice names not shown readably:\n"
                                      << omissions.joinIntoString ("\n");
}

// The settings tabs drop nothing even in the smallest window.
TEST_F (ShownChoices, EverySettingsTabInTheSmallestWindowNamesEveryValueAndChoice)
{
    juce::StringArray omissions;
    constexpr WindowSize smallest { 800, 500 };
    floor = 7.0f;
    window().setSize (smallest.width, smallest.height);
    auto& settings = showPage<SettingsPageOverview>();
    for (std::size_t tab = 0; tab < 3; ++tab)
    {
        settings.tabClicked (&settings.getTabBar(), tab);
        settle();
        check (settings, smallest, settings.getTitle() + " tab " + juce::String ((int) tab + 1), omissions);
    }

    EXPECT_TRUE (omissions.isEmpty()) << omissions.size() << " values or choice names not shown readably:\n"
                                      << omissions.joinIntoString ("\n");
}
} // namespace
