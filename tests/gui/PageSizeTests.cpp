// The arpeggiator page, the connections tab and the preset manager at the smallest window
// (800 x 500), the opening size (1024 x 700) and a large one (1600 x 1000): every text fits
// its bounds at a readable height, the bank lists keep more than one row, and a chosen bank
// stays in sight when the window changes size.
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "RootComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/FittedFont.h"
#include "UI/NavigationController.h"
#include "UI/ValueBox.h"
#include "UI/VeskButton.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
using Rect = juce::Rectangle<int>;

struct WindowSize
{
    int width, height;
    float leastFontHeight; ///< no text the user needs may be drawn smaller
};

// The smallest window the resize limits allow, the opening size, and a large one.
constexpr WindowSize windowSizes[] = { { 800, 500, 7.0f }, { 1024, 700, 8.0f }, { 1600, 1000, 8.0f } };

/** The bounds a page gets in a window of this size, at the origin. */
Rect pageBounds (const WindowSize& size)
{
    return RootComponent::layoutFor ({ 0, 0, size.width, size.height - NavigationController::defaultTabBarHeight })
        .page.withZeroOrigin();
}

juce::String describe (const WindowSize& size)
{
    return juce::String (size.width) + " x " + juce::String (size.height);
}

/** Why a text drawn with this font in this area is unreadable or cut off, or nothing. */
std::optional<juce::String> textFault (const juce::String& text, const juce::Font& font, Rect area, float least)
{
    if (font.getHeight() < least)
        return "drawn " + juce::String (font.getHeight()) + " px high";

    auto words = Vesk12LookAndFeel::splitIntoWords (text);
    words.removeEmptyStrings (true);
    const auto lines = Vesk12LookAndFeel::wrapTextIntoLines (words, area.getWidth(), font);
    for (const auto& line : lines)
        if (line.width > area.getWidth())
            return "\"" + line.text + "\" is " + juce::String (line.width) + " px wide in " + juce::String (area.getWidth());
    if (font.getHeight() * (float) lines.size() > (float) area.getHeight() + 0.5f)
        return juce::String ((int) lines.size()) + " lines of " + juce::String (font.getHeight()) + " px in "
               + juce::String (area.getHeight()) + " px";
    return std::nullopt;
}

/** Every text shown under the component (labels and our buttons, not hidden ones) that is
    too small or does not fit, one line each; empty when all are readable. */
juce::StringArray unreadableTexts (juce::Component& root, float least)
{
    juce::StringArray faults;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible())
                continue;

            std::optional<juce::String> fault;
            juce::String text;
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && ! label->isBeingEdited())
            {
                text = label->getText();
                if (text.trim().isNotEmpty())
                    fault = textFault (text, label->getLookAndFeel().getLabelFont (*label),
                                       label->getBorderSize().subtractedFrom (label->getLocalBounds()), least);
            }
            else if (auto* button = dynamic_cast<VeskButton*> (child))
            {
                text = button->getButtonText();
                if (text.trim().isNotEmpty())
                    fault = textFault (text, button->getFont(), button->getTextArea(), least);
            }

            if (fault)
                faults.add ("\"" + text + "\" at " + root.getLocalArea (child, child->getLocalBounds()).toString() + ": " + *fault);
            walk (*child);
        }
    };
    walk (root);
    return faults;
}

/** A window-sized parent: pages bind and lay out when placed in one. */
struct Host : juce::Component
{
    explicit Host (juce::Component& page) : child (page) { addAndMakeVisible (page); }
    ~Host() override { removeAllChildren(); }

    void place (Rect bounds)
    {
        setSize (bounds.getWidth(), bounds.getHeight());
        child.setBounds (bounds);
    }

    juce::Component& child;
};
} // namespace

//==============================================================================
TEST (FittedFont, TheLargestHalfPixelHeightThatFitsOrNothing)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    struct Case
    {
        const char* text;
        float width; ///< in widths of the text at 14 px
        float largest, smallest, expectedAtMost, expectedAtLeast;
    };
    const Case cases[] = {
        { "128", 2.0f, 14.0f, 7.0f, 14.0f, 14.0f },  // room to spare: the largest
        { "128", 0.75f, 14.0f, 7.0f, 10.5f, 10.0f }, // shrinks in proportion, to half pixels
        { "128", 0.45f, 14.0f, 7.0f, 0.0f, 0.0f },   // below the smallest: nothing
        { "32", 1.0f, 14.0f, 7.0f, 14.0f, 13.5f },
    };
    for (const auto& c : cases)
    {
        const int width = (int) (juce::Font (14.0f).getStringWidthFloat (c.text) * c.width);
        const float height = fittedFontHeight (c.text, width, c.largest, c.smallest);
        EXPECT_LE (height, c.expectedAtMost) << c.text << " in " << width;
        EXPECT_GE (height, c.expectedAtLeast) << c.text << " in " << width;
        EXPECT_EQ (height * 2.0f, std::floor (height * 2.0f)) << "half pixels";
        if (height > 0.0f)
        {
            EXPECT_LE (juce::Font (height).getStringWidthFloat (c.text), (float) width) << c.text;
        }
    }
    EXPECT_EQ (fittedFontHeight ("128", 0, 14.0f, 7.0f), 0.0f);
}

//==============================================================================
// At 800 x 500 a step is about 23 pixels wide: the 14-pixel "128" ran into its neighbours
// ("100100100..."), and so did the tie row's step numbers.
TEST (ArpeggiatorPageSizes, StepValuesAndEveryOtherTextFitAtEveryWindowSize)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    ArpeggiatorComponent page;
    Host host (page);

    auto& display = page.getStepDisplay();
    for (int i = 0; i < ArpeggiatorDisplay::stepCount; ++i)
    {
        // The widest value on every step.
        display.getStep (i).getVelocityControl().setValue (128, juce::dontSendNotification);
        display.getStep (i).getGateControl().setValue (100, juce::dontSendNotification);
    }

    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (describe (size));
        host.place (pageBounds (size));

        for (int i : { 0, 17, 31 })
        {
            auto& step = display.getStep (i);
            const auto& label = step.getVelocityLabel();
            ASSERT_TRUE (label.isVisible()) << "step " << i;
            EXPECT_EQ (label.getText(), "128");
            EXPECT_EQ (label.getWidth(), step.getWidth()) << "a label spans its step, no wider";
            const auto textWidth = label.getFont().getStringWidthFloat ("128");
            EXPECT_LE (textWidth, (float) (label.getWidth() - 2 * ArpeggiatorDisplaySlider::labelTextMargin)) << "step " << i;
            EXPECT_GE (label.getFont().getHeight(), size.leastFontHeight) << "step " << i;

            auto& tie = page.getTieRow().getButton (i);
            EXPECT_LE (tie.getFont().getStringWidthFloat (tie.getButtonText()), (float) tie.getTextArea().getWidth()) << i;
        }

        const auto faults = unreadableTexts (page, size.leastFontHeight);
        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");

        // The settings panel, opened over the page.
        page.openSettings();
        ASSERT_TRUE (page.getSettingsPanel().isVisible());
        const auto panelFaults = unreadableTexts (page.getSettingsPanel(), size.leastFontHeight);
        EXPECT_TRUE (panelFaults.isEmpty()) << panelFaults.joinIntoString ("\n");
        page.closeSettings();
    }

    // Where there is room the values keep their full size.
    host.place (pageBounds (windowSizes[2]));
    EXPECT_EQ (display.getStep (5).getVelocityLabel().getFont().getHeight(), ArpeggiatorDisplaySlider::labelFontHeight);
}

//==============================================================================
TEST (ValueBoxLayout, ShortBoxesGiveTheValueItsRoomBeforeTheTitle)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    struct Case
    {
        int height;
        int titleHeight, border;
    };
    const Case cases[] = {
        { 100, ValueBox::defaultTitleHeight, ValueBox::labelBorder }, // tall: as it always was
        { 60, ValueBox::defaultTitleHeight, ValueBox::labelBorder },
        { 40, 16, 4 }, // the smallest window's information row
        { 20, 8, 2 },
    };
    for (const auto& c : cases)
    {
        const Rect bounds (10, 20, 100, c.height);
        const auto layout = ValueBox::layoutFor (bounds, "USB");
        EXPECT_EQ (layout.title, Rect (10, 20 + c.height - c.titleHeight, 100, c.titleHeight)) << c.height;
        EXPECT_EQ (layout.value, Rect (10, 20, 100, c.height - c.titleHeight)) << c.height;
        EXPECT_EQ (layout.border, c.border) << c.height;

        const auto text = juce::BorderSize<int> (layout.border).subtractedFrom (layout.value);
        if (layout.valueFont > 0.0f)
        {
            EXPECT_LE (layout.valueFont, (float) text.getHeight()) << "never cut at the top: " << c.height;
        }
        else
        {
            EXPECT_LT (text.getHeight(), (int) ValueBox::smallestValueFontHeight) << c.height;
        }
    }
    EXPECT_EQ (ValueBox::layoutFor ({ 0, 0, 100, 100 }, "USB").valueFont, ValueBox::valueFontHeight);
    EXPECT_LT (ValueBox::layoutFor ({ 0, 0, 60, 100 }, "Disconnected").valueFont, ValueBox::valueFontHeight)
        << "a long value narrows its font to the width";
}

// At 800 x 500 the information row is about 40 pixels high: a 30-pixel title left the
// version texts a sliver in which they were cut at the top.
TEST (ConnectionsTabSizes, VersionsAndTheLinkTypeShowWholeAtEveryWindowSize)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    Host host (page);
    auto& tab = page.getConnectionsTab();

    tab.getConnectionTypeBox().setText ("Disconnected", false);
    for (std::size_t i = 0; i < SettingsConnectionComponent::informationBoxCount; ++i)
        tab.getInformationBox ((SettingsConnectionComponent::InformationBox) i).setText ("1.10.200", false);

    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (describe (size));
        host.place (pageBounds (size));
        ASSERT_TRUE (tab.isVisible());

        for (auto* box : { &tab.getConnectionTypeBox(), &tab.getInformationBox (SettingsConnectionComponent::hostVersionBox),
                           &tab.getInformationBox (SettingsConnectionComponent::wifiVersionBox) })
        {
            auto& value = box->getValueLabel();
            EXPECT_EQ (value.getBounds().getUnion (box->getTitleLabel().getBounds()), box->getLocalBounds());
            EXPECT_GT (value.getHeight(), box->getTitleLabel().getHeight()) << "the value is what the box is for";
        }

        const auto faults = unreadableTexts (tab, size.leastFontHeight);
        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    }
}

TEST (SettingsPageSizes, RoutingAndMiscTextsFitAtEveryWindowSize)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    SettingsPageOverview page;
    Host host (page);

    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (describe (size));
        host.place (pageBounds (size));
        for (juce::Component* tab : { static_cast<juce::Component*> (&page.getRoutingTab()), static_cast<juce::Component*> (&page.getMiscTab()) })
        {
            tab->setVisible (true);
            const auto faults = unreadableTexts (*tab, size.leastFontHeight);
            EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
            tab->setVisible (false);
        }
    }
}

//==============================================================================
// At 800 x 500 the 2 : 3 split left each bank list 58 pixels: one row of 44.
TEST (PresetManagerLayout, BankAndPresetListsKeepTwoWholeRowsAtEveryWindowSize)
{
    using Page = PresetManagerComponent;
    const int leastList = Page::leastVisibleRows * Page::listRowHeight + 2 * Page::listFrame;

    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (describe (size));
        const auto bounds = pageBounds (size);
        const auto panes = Page::layoutFor (bounds);
        const bool roomy = size.width > windowSizes[0].width;

        for (const auto& p : panes)
        {
            EXPECT_GE (p.bankList.getHeight(), leastList);
            EXPECT_GE (p.presetList.getHeight(), leastList);

            // Top to bottom without overlaps, inside the page.
            const Rect column[] = { p.bankHeader, p.bankList, p.bankButtons[0], p.bankCaptions[0],
                                    p.presetHeader, p.presetList, p.presetButtons[0], p.presetCaptions[0] };
            for (std::size_t i = 1; i < std::size (column); ++i)
                EXPECT_GE (column[i].getY(), column[i - 1].getBottom()) << "part " << i;
            EXPECT_LE (p.presetCaptions[0].getBottom(), bounds.getBottom());
            EXPECT_EQ (p.category.getY(), p.presetButtons[0].getY());

            // Icons shrink only on a short page, never below their least; captions keep their row.
            EXPECT_GE (p.bankButtons[0].getHeight(), Page::smallestIconRowHeight);
            EXPECT_EQ (p.bankButtons[0].getHeight(), p.presetButtons[0].getHeight());
            EXPECT_EQ (p.presetCaptions[1].getHeight(), Page::captionRowHeight);
            if (roomy)
            {
                EXPECT_EQ (p.bankButtons[0].getHeight(), Page::iconRowHeight);
                const int rows = bounds.getHeight() - Page::topMargin - Page::rowGap;
                EXPECT_EQ (p.presetHeader.getY(), Page::topMargin + rows * 2 / 5 + Page::rowGap) << "the 2 : 3 split";
            }
        }
    }
}

class PresetManagerScrolling : public settings_testing::EmulatedGlobalSynthFixture
{
protected:
    bank_testing::ScopedHome home;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

// A list kept its scroll offset through a resize: the chosen bank, in sight in a tall
// window, was left below the list of a short one.
TEST_F (PresetManagerScrolling, TheChosenBankStaysInSightWhenTheWindowChangesSize)
{
    PresetManagerComponent page;
    Host host (page);

    auto& list = page.getBankList (PresetManagerComponent::rightSide);
    const auto inSight = [&list] (std::uint64_t row) {
        const auto component = list.getTable().getRow (0, row);
        if (component == nullptr)
            return false;
        return list.getLocalBounds().contains (list.getLocalArea (component.get(), component->getLocalBounds()));
    };

    struct Step
    {
        std::size_t size;
        std::optional<std::uint64_t> choose;
    };
    const Step steps[] = {
        { 2, 7 },            // chosen in a tall window: in sight without scrolling
        { 0, std::nullopt }, // the smallest window
        { 1, std::nullopt },
        { 0, 0 },            // the first row chosen in the smallest window...
        { 2, std::nullopt }, // ...and kept in sight through a round trip
        { 0, std::nullopt },
    };
    std::uint64_t chosen = 0;
    for (const auto& step : steps)
    {
        const auto& size = windowSizes[step.size];
        host.place (pageBounds (size));
        if (step.choose)
        {
            chosen = *step.choose;
            list.selectRow ({ 0, chosen }, false);
        }
        ASSERT_GT (list.getBanks().size(), chosen);
        EXPECT_TRUE (inSight (chosen)) << "row " << chosen << " at " << describe (size);

        // Headers, captions and rows stay readable on the shorter strips.
        const auto faults = unreadableTexts (page, size.leastFontHeight);
        EXPECT_TRUE (faults.isEmpty()) << describe (size) << "\n" << faults.joinIntoString ("\n");
    }
}
