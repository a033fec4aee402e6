// The overview footer's effects summary: its lines name the slots' types and bind their
// mixes, its routing and mode follow the effects page and the instrument, it takes no
// clicks, and only the compact level lays out more than the header.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Effects/EffectSection.h"
#include "Effects/EffectsSectionComponent.h"

#include <gtest/gtest.h>

namespace effect_section_tests
{
namespace
{
int typeParameter (int slot) { return 166 + 13 * slot; }
} // namespace

TEST (EffectSectionAlone, ShowsEmptySlotsWithoutAModel)
{
    ASSERT_EQ (Vesk12Synth::getInstance(), nullptr);
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectSection section;
    section.setBounds (0, 0, 350, 100);

    EXPECT_EQ (section.getHeaderLabel().getText(), "EFFECTS");
    for (int slot = 0; slot < 4; ++slot)
    {
        auto& item = section.getList().getItem (slot);
        EXPECT_EQ (item.getNumberLabel().getText(), juce::String (slot + 1));
        EXPECT_EQ (item.getNameLabel().getText(), "None");
        EXPECT_EQ (item.getMixLabel().getText(), "MIX");
        EXPECT_EQ (item.getMixSlider().getValue(), 100) << "rests full until bound";
        EXPECT_EQ (item.getMixSlider().getAlpha(), EffectsSectionItem::dimmedAlpha);
        EXPECT_EQ (item.getBoundMixParameter(), -1);
    }

    const auto& modes = section.getRoutingSection().getModeSelector().getSegmentNames();
    EXPECT_EQ (modes, juce::StringArray ({ "Ins", "Send", "Byp" }));
    EXPECT_FALSE (section.getRoutingSection().getRoutingSelector().hasFrame());
}

TEST (EffectSectionAlone, OnlyTheCompactLevelLaysOutTheSlotsAndTheRouting)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectSection section;
    section.setBounds (0, 0, 350, 99);

    EXPECT_EQ (section.getCurrentSize(), (GridLayout::Size { 7, 3 }));
    // 7 x 3 cells of 50 x 33: the header across row 0, the list 4 x 2 and the routing 3 x 2
    // below it, each inset by a fifth of half a cell.
    const auto list = section.getList().getBounds();
    const auto routing = section.getRoutingSection().getBounds();
    EXPECT_EQ (list, juce::Rectangle<int> (5, 36, 190, 60));
    EXPECT_EQ (routing, juce::Rectangle<int> (205, 36, 140, 60));
    EXPECT_TRUE (section.getList().isVisible());

    // Lines of a quarter of the list each; columns 2 : 4 : 3 : 5 of the line, except that the
    // name's column grows to hold the longest type name at the legible font (86), from the
    // room the "MIX" caption does not need, then from the bar.
    auto& line = section.getList().getItem (1);
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 15, 190, 15));
    EXPECT_EQ (line.getNumberLabel().getBounds(), juce::Rectangle<int> (0, 0, 27, 15));
    EXPECT_EQ (line.getNameLabel().getBounds(), juce::Rectangle<int> (27, 0, 86, 15));
    EXPECT_EQ (line.getMixLabel().getBounds(), juce::Rectangle<int> (113, 0, 23, 15));
    EXPECT_EQ (line.getMixSlider().getBounds(), juce::Rectangle<int> (136 + 2, 2, 52 - 4, 11));
    EXPECT_FALSE (line.getMixSlider().isVertical());

    // The mode above the routing, 1 : 3, the mode scaled to 95 % x 90 % about its centre.
    auto& parts = section.getRoutingSection();
    EXPECT_EQ (parts.getRoutingSelector().getBounds(), juce::Rectangle<int> (0, 15, 140, 45));
    EXPECT_NEAR (parts.getModeSelector().getWidth(), 133, 1);
    EXPECT_NEAR (parts.getModeSelector().getBounds().getCentreX(), 70, 1);

    for (const int level : { 1, 2 })
    {
        section.setLevelOfDetail (level);
        EXPECT_FALSE (section.getList().isVisible()) << level;
        EXPECT_FALSE (section.getRoutingSection().isVisible()) << level;
        EXPECT_EQ (section.getHeaderLabel().getY(), 0 + (int) (0.4f * 0.5f * (99.0f / (level == 1 ? 8 : 5)))) << level;
    }
    EXPECT_EQ (section.getSizeForLevelOfDetail (1), (GridLayout::Size { 20, 8 }));
    EXPECT_EQ (section.getSizeForLevelOfDetail (2), (GridLayout::Size { 11, 5 }));

    section.setLevelOfDetail (0);
    EXPECT_TRUE (section.getList().isVisible());
}

// A line too narrow for the longest name beside the caption and the bar gives the name its
// room: first what the caption does not need, then the bar down to its narrowest, then the
// caption itself.
TEST (EffectSectionAlone, ALineGivesTheNameItsRoomBeforeTheCaptionAndTheBar)
{
    using Rect = juce::Rectangle<int>;
    struct Case
    {
        int width;
        Rect number, name, mixLabel, mixSlider;
        bool mixLabelShown;
    };
    const Case cases[] {
        { 300, { 0, 0, 42, 15 }, { 42, 0, 85, 15 }, { 127, 0, 64, 15 }, { 191, 0, 107, 15 }, true }, // the shares
        { 190, { 0, 0, 27, 15 }, { 27, 0, 64, 15 }, { 91, 0, 30, 15 }, { 121, 0, 67, 15 }, true },
        { 136, { 0, 0, 19, 15 }, { 19, 0, 64, 15 }, { 83, 0, 22, 15 }, { 105, 0, 29, 15 }, true },
        { 105, { 0, 0, 15, 15 }, { 15, 0, 64, 15 }, { 79, 0, 0, 15 }, { 79, 0, 25, 15 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto layout = EffectsSectionItem::layoutFor ({ 0, 0, c.width, 15 }, 64, 22);
        EXPECT_EQ (layout.number, c.number);
        EXPECT_EQ (layout.name, c.name);
        EXPECT_EQ (layout.mixLabel, c.mixLabel);
        EXPECT_EQ (layout.mixSlider, c.mixSlider);
        EXPECT_EQ (layout.mixLabelShown, c.mixLabelShown);
    }

    // A name column that holds every short name keeps the caption: a longer name then shows
    // its short form.
    const auto keeping = EffectsSectionItem::layoutFor ({ 0, 0, 136, 15 }, 86, 22, 45);
    EXPECT_TRUE (keeping.mixLabelShown);
    EXPECT_EQ (keeping.name, Rect (19, 0, 73, 15));
    EXPECT_EQ (keeping.mixLabel.getWidth(), 22);
    EXPECT_EQ (keeping.mixSlider.getWidth(), EffectsSectionItem::minimumMixSliderWidth);
}

TEST (EffectSectionAlone, RoutingShowsAsTextWhereTheDiagramWouldBeIllegible)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectSection::RoutingSection routing;
    struct Case
    {
        int width, height;
        bool diagram;
    };
    // The diagram takes the lower three quarters; its slot labels need 8 px.
    const Case cases[] = {
        { 140, 60, false },  // the footer at the opening size
        { 100, 60, false },  // narrower, as at the smallest window
        { 200, 60, false },  // wider, as at a large window
        { 300, 88, false },  // diagram 66 high: labels just over 7 px
        { 300, 120, true },  // diagram 90 high: labels near 10 px
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        routing.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (routing.getRoutingSelector().isVisible(), c.diagram);
        EXPECT_EQ (routing.getRoutingText().isVisible(), ! c.diagram);
        if (c.diagram)
            EXPECT_GE ((float) routing.getRoutingSelector().getRoutingPicture().getHeight() * EffectSection::RoutingSection::pictureTextShare,
                       8.0f);
        else
            EXPECT_EQ (routing.getRoutingText().getText(), "Routing 1");
    }
}

class EffectSectionBound : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        connect();
        section = std::make_unique<EffectSection>();
        section->setBounds (0, 0, 350, 100);
    }

    void TearDown() override
    {
        section.reset();
        GlobalSynthFixture::TearDown();
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<EffectSection> section;
};

TEST_F (EffectSectionBound, LinesNameTheTypesAndBindTheirMix)
{
    struct Case
    {
        int slot, type;
        const char* name;
        int mixParameter; // -1: no mix
    };
    const Case cases[] = {
        { 0, 13, "Delay", 167 },
        { 1, 13, "Delay", 180 },
        { 2, 18, "Enhancer", -1 },
        { 3, 1, "Hall Reverb", 206 + 5 },
        { 0, 36, "SelfCal", -1 },
        { 1, 77, "None", -1 },     // beyond the catalogue
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.slot) + ": " + c.name);
        receiveParameter (typeParameter (c.slot), c.type);
        auto& line = section->getList().getItem (c.slot);
        EXPECT_EQ (line.getNameLabel().getText(), c.name);
        EXPECT_EQ (line.getBoundMixParameter(), c.mixParameter);
        EXPECT_EQ (line.getMixSlider().getAlpha(), c.mixParameter < 0 ? EffectsSectionItem::dimmedAlpha : 1.0f);

        if (c.mixParameter >= 0)
        {
            receiveParameter (c.mixParameter, 37);
            EXPECT_EQ (line.getMixSlider().getValue(), 37);
        }
    }
    EXPECT_TRUE (sentChannelMessages().empty()) << "the summary never sends";
}

TEST_F (EffectSectionBound, RoutingAndModeFollowTheEffectsPageAndTheInstrument)
{
    EffectsSectionComponent page;
    auto& routing = section->getRoutingSection().getRoutingSelector();
    auto& mode = section->getRoutingSection().getModeSelector();

    // The page's routing selector, clicked on its right half, moves the footer's too.
    auto& pageRouting = page.getRightSection().getRoutingSelector();
    pageRouting.setValue (5, juce::sendNotification);
    EXPECT_EQ (routing.getValue(), 5);
    EXPECT_EQ (routing.getValueLabel().getText(), "6");
    EXPECT_TRUE (routing.getRoutingPicture().hasImage());
    const auto& routingText = section->getRoutingSection().getRoutingText();
    EXPECT_EQ (routingText.getText(), "Routing 6");

    page.getRightSection().getModeSelector().getButton (1).triggerClick();
    testing_support::pumpFor (10);
    EXPECT_EQ (mode.getValue(), 1);

    receiveParameter (165, 9);
    receiveParameter (222, 2);
    EXPECT_EQ (routing.getValueLabel().getText(), "10");
    EXPECT_EQ (pageRouting.getValueLabel().getText(), "10");
    EXPECT_EQ (routingText.getText(), "Routing 10") << "values from the instrument reach the text too";
    EXPECT_EQ (mode.getValue(), 2);
    EXPECT_TRUE (page.getRightSection().getModeSelector().getButton (2).getToggleState());
}

TEST_F (EffectSectionBound, ClicksOnTheSummaryDoNothing)
{
    receiveParameter (typeParameter (0), 13);
    receiveParameter (167, 50);
    receiveParameter (165, 2);

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (*section, clock);
    auto& line = section->getList().getItem (0);
    const auto slider = section->getLocalPoint (&line.getMixSlider(), line.getMixSlider().getLocalBounds().getCentre());
    const auto routingArea = section->getRoutingSection().getBounds();

    clearSent();
    for (const auto point : { slider, slider.translated (-20, 0), routingArea.getCentre(),
                              routingArea.getCentre().translated (routingArea.getWidth() / 3, 0) })
    {
        EXPECT_EQ (section->getComponentAt (point), nullptr) << point.toString();
        driver.click (point);
        clock.now += std::chrono::milliseconds (1000);
    }
    testing_support::pumpFor (10);

    EXPECT_TRUE (sentChannelMessages().empty());
    EXPECT_EQ (line.getMixSlider().getValue(), 50);
    EXPECT_EQ (section->getRoutingSection().getRoutingSelector().getValue(), 2);
}
} // namespace effect_section_tests
