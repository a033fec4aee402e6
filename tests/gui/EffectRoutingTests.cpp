// The routing selector and the page selector of the effects page.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Effects/EffectPageSelectionButton.h"
#include "Effects/EffectsRoutingSwitcherComponent.h"
#include "Models/Bindings.h"

#include <gtest/gtest.h>

using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;

namespace
{
struct Notified : Vesk12Control<unsigned char>::Listener
{
    void controlValueChanged (Vesk12Control<unsigned char>*, unsigned char value) override { values.push_back (value); }
    std::vector<int> values;
};
} // namespace

class EffectRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        selector.setBounds (0, 0, 201, 150);
        selector.addListener (&notified);
    }

    void TearDown() override { selector.removeListener (&notified); }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    ManualClock clock;
    EffectsRoutingSwitcherComponent selector { true };
    Notified notified;
};

TEST_F (EffectRouting, ClicksStepTheRoutingWithinItsTen)
{
    GestureDriver driver (selector, clock);

    driver.click ({ 20, 75 });            // left half at routing 0: stays
    EXPECT_EQ (selector.getValue(), 0);
    EXPECT_EQ (selector.getValueLabel().getText(), "1");

    driver.click ({ 150, 75 });
    driver.click ({ 101, 75 });           // the odd middle pixel column is the right half's first
    EXPECT_EQ (selector.getValue(), 2);
    EXPECT_EQ (notified.values, (std::vector<int> { 1, 2 }));

    driver.click ({ 100, 75 });           // the left half's last column
    EXPECT_EQ (selector.getValue(), 1);

    // A press that crosses the middle chooses nothing.
    driver.down ({ 20, 75 });
    driver.up ({ 180, 75 });
    EXPECT_EQ (selector.getValue(), 1);

    selector.setValue (9, juce::dontSendNotification);
    driver.click ({ 180, 75 });           // right half at routing 9: stays
    EXPECT_EQ (selector.getValue(), 9);
    EXPECT_EQ (selector.getValueLabel().getText(), "10");
}

TEST_F (EffectRouting, TheDiagramFollowsTheValueAndKeepsItsAspect)
{
    // 494 x 368 fitted into 201 x 150 at its aspect, centred.
    EXPECT_TRUE (selector.getRoutingPicture().hasImage());
    const auto bounds = selector.getRoutingPicture().getBounds();
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 494.0 / 368.0, 0.02);
    EXPECT_EQ (bounds.getCentreX(), 100);
    EXPECT_EQ (selector.getValueLabel().getBounds(), juce::Rectangle<int> (171, 0, 30, 20));
    EXPECT_TRUE (selector.hasFrame());

    // Each routing has its own diagram.
    selector.setValue (3, juce::dontSendNotification);
    const auto third = selector.getRoutingPicture().getImage();
    selector.setValue (4, juce::dontSendNotification);
    EXPECT_NE (third.getPixelData(), selector.getRoutingPicture().getImage().getPixelData());

    // Routing 10, which only the instrument can send, has no diagram: "11", and the empty
    // picture takes no room (its aspect ratio is 0, never 0 / 0).
    selector.setValue (10, juce::dontSendNotification);
    EXPECT_EQ (selector.getValueLabel().getText(), "11");
    EXPECT_FALSE (selector.getRoutingPicture().hasImage());
    EXPECT_EQ (selector.getRoutingPicture().getAspectRatio(), 0.0f);
    EXPECT_TRUE (selector.getRoutingPicture().getBounds().isEmpty());

    EffectsRoutingSwitcherComponent plain (false);
    EXPECT_FALSE (plain.hasFrame());
    EXPECT_EQ (plain.getValueLabel().getText(), "1");
}

class EffectRoutingBinding : public binding_audit::GlobalSynthFixture
{
};

TEST_F (EffectRoutingBinding, TheRoutingSelectorBoundToTheRoutingParameter)
{
    connect();
    EffectsRoutingSwitcherComponent selector (true);
    auto binding = synth->bindControl<unsigned char> (165, &selector);
    audit (binding_audit::boundControl ("routing selector", selector, 165, 7, 3));
    EXPECT_EQ (selector.getValueLabel().getText(), "4");
}

TEST (EffectPageSelector, ButtonsForThePagesThatExist)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectPageSelectionButton selector;
    selector.setBounds (0, 0, 200, 60);

    EXPECT_EQ (selector.getValue(), 0);
    EXPECT_TRUE (selector.getButton (0).getToggleState());
    EXPECT_FALSE (selector.getButton (0).isVisible());
    EXPECT_FALSE (selector.getButton (1).isVisible());

    selector.setNumPages (1);
    EXPECT_TRUE (selector.getButton (0).isVisible());
    EXPECT_FALSE (selector.getButton (1).isVisible());

    // Two pages: side by side, squares centred in halves.
    selector.setNumPages (2);
    EXPECT_TRUE (selector.getButton (1).isVisible());
    EXPECT_EQ (selector.getButton (0).getBounds(), juce::Rectangle<int> (20, 0, 60, 60));
    EXPECT_EQ (selector.getButton (1).getBounds(), juce::Rectangle<int> (120, 0, 60, 60));
    EXPECT_EQ (selector.getButton (0).getButtonText(), "1");
    EXPECT_EQ (selector.getButton (1).getButtonText(), "2");

    // A click on "2" chooses page 1 and lights that button alone.
    Notified notified;
    selector.addListener (&notified);
    selector.getButton (1).triggerClick();
    testing_support::pumpFor (20);
    EXPECT_EQ (selector.getValue(), 1);
    EXPECT_EQ (notified.values, (std::vector<int> { 1 }));
    EXPECT_FALSE (selector.getButton (0).getToggleState());
    EXPECT_TRUE (selector.getButton (1).getToggleState());

    // A value set from outside lights its button without telling anyone.
    selector.setValue (0, juce::dontSendNotification);
    EXPECT_TRUE (selector.getButton (0).getToggleState());
    EXPECT_FALSE (selector.getButton (1).getToggleState());
    EXPECT_EQ (notified.values.size(), 1u);
    selector.removeListener (&notified);

    selector.setNumPages (5); // more pages than buttons: both show, none invented
    EXPECT_EQ (selector.getNumPages(), 2);
}
