// The composite controls of the voice sections: the two-way readout selector, the screen
// selector, the envelope stage display and the modulation slot, driven by clicks and level
// changes and checked by value, bounds and painted pixels.
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/EnvelopeValueDisplay.h"
#include "Tabs/ModMatrixItem.h"
#include "Tabs/ReadoutSelectorControl.h"
#include "Tabs/ScreenSelectorControl.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widget_testing;

namespace
{
using Rect = juce::Rectangle<int>;

/** Counts notified changes of a control model, as a binding would see them. */
struct ChangeLog : public Vesk12Control<int>::Listener
{
    void controlValueChanged (Vesk12Control<int>*, int value) override { values.push_back (value); }
    std::vector<int> values;
};

void clickAndWait (juce::Button& button)
{
    button.triggerClick(); // delivered through the message queue
    testing_support::pumpFor (5);
}

bool takesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self;
}

bool isLit (ReadoutSelectorControl& selector, int option, const ResizableImage& lit)
{
    return selector.getOptionLabel (option).getBackgroundImage().getImage() == lit.getImage();
}
} // namespace

TEST (ReadoutSelectorControl, AClickSwitchesTheOptionAndTheLampFollowsEveryChange)
{
    ScopedVeskLookAndFeel lookAndFeel;
    ReadoutSelectorControl selector;
    selector.setOptions ({ "LFO-1", "LFO-2" });
    selector.setBounds (0, 0, 120, 60);
    ChangeLog log;
    selector.addListener (&log);

    const auto litPicture = selector.getOptionLabel (0).getBackgroundImage();
    EXPECT_EQ (selector.getOptionLabel (0).findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (selector.getOptionLabel (1).findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_FALSE (selector.getOptionLabel (1).getBackgroundImage().getImage() == litPicture.getImage());
    EXPECT_EQ (selector.getOptionLabel (0).getText(), "LFO-1");
    EXPECT_EQ (selector.getOptionLabel (1).getText(), "LFO-2");

    clickAndWait (selector.getButton());
    EXPECT_EQ (selector.getValue(), 1);
    EXPECT_TRUE (isLit (selector, 1, litPicture));
    EXPECT_FALSE (isLit (selector, 0, litPicture));
    EXPECT_EQ (selector.getOptionLabel (1).findColour (juce::Label::textColourId), juce::Colours::white);

    clickAndWait (selector.getButton());
    EXPECT_EQ (selector.getValue(), 0);
    EXPECT_TRUE (isLit (selector, 0, litPicture));
    EXPECT_EQ (log.values, (std::vector<int> { 1, 0 })) << "both clicks are sent";

    // A value from the instrument (no notification) lights its lamp too, and sends nothing.
    selector.setValue (1, juce::dontSendNotification);
    EXPECT_TRUE (isLit (selector, 1, litPicture));
    EXPECT_EQ (log.values.size(), 2u);
    EXPECT_FALSE (selector.getButton().getToggleState()) << "the caption button keeps no state";
    selector.removeListener (&log);
}

TEST (ReadoutSelectorControl, ArrangementsPlaceTheButtonAboveOrLeftOfLampsRoomyEnoughForTheirNames)
{
    struct Case
    {
        const char* name;
        int arrangement;
        Rect bounds;
        std::vector<juce::String> names;
        Rect button, first, second;
    };
    const Case cases[] {
        // Room to spare: halves, each lamp 80 % of its row.
        { "above, roomy", ReadoutSelectorControl::buttonAbove, { 0, 0, 100, 100 }, { "Transparent", "Ballsy" },
          { 0, 0, 100, 50 }, { 10, 52, 80, 20 }, { 10, 77, 80, 20 } },
        { "left, roomy", ReadoutSelectorControl::buttonLeft, { 0, 0, 100, 100 }, { "LFO-1", "LFO-2" },
          { 0, 0, 50, 100 }, { 55, 5, 40, 40 }, { 55, 55, 40, 40 } },
        // 80 % of the row is narrower than "Transparent" at the floor: the lamps widen, the
        // pair taking what it needs from the button.
        { "left, wide name", ReadoutSelectorControl::buttonLeft, { 0, 0, 100, 100 }, { "Transparent", "Ballsy" },
          { 0, 0, 41, 100 }, { 41, 5, 59, 40 }, { 41, 55, 59, 40 } },
        // Compact cells at the opening size: the lamps grow to their whole rows and the pair
        // takes from the button.
        { "left, compact", ReadoutSelectorControl::buttonLeft, { 0, 0, 68, 28 }, { "OSC1+2", "OSC1" },
          { 0, 0, 28, 28 }, { 28, 0, 40, 14 }, { 28, 14, 40, 14 } },
        { "above, compact", ReadoutSelectorControl::buttonAbove, { 0, 0, 31, 62 }, { "Transp", "Ballsy" },
          { 0, 0, 31, 31 }, { 0, 31, 31, 14 }, { 0, 46, 31, 14 } },
        // Never more than 60 % for the lamps, however long the names.
        { "left, too narrow", ReadoutSelectorControl::buttonLeft, { 0, 0, 50, 28 }, { "Transparent", "Ballsy" },
          { 0, 0, 20, 28 }, { 20, 0, 30, 14 }, { 20, 14, 30, 14 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto layout = ReadoutSelectorControl::layoutFor (c.bounds, c.arrangement, ReadoutSelectorControl::lampNeedFor (c.names));
        EXPECT_EQ (layout.button, c.button);
        EXPECT_EQ (layout.firstOption, c.first);
        EXPECT_EQ (layout.secondOption, c.second);
    }

    // The control applies the layout. The compact cell is too narrow for the whole names at
    // the legible height beside a button that keeps its caption: the lamps name their
    // options in short; a roomier one shows them whole.
    ScopedVeskLookAndFeel lookAndFeel;
    ReadoutSelectorControl selector;
    selector.setOptions ({ "OSC1+2", "OSC1" }, { "1+2", "1" });
    selector.setBounds (0, 0, 68, 28);
    EXPECT_EQ (selector.getButton().getBounds(), Rect (0, 0, 34, 28));
    EXPECT_EQ (selector.getOptionLabel (0).getText(), "1+2");
    EXPECT_EQ (selector.getOptionLabel (1).getText(), "1");
    selector.setBounds (0, 0, 120, 40);
    EXPECT_EQ (selector.getOptionLabel (0).getText(), "OSC1+2");
    EXPECT_EQ (selector.getOptionLabel (1).getText(), "OSC1");
    EXPECT_GE (selector.getOptionLabel (0).getFont().getHeight(), legibleTextHeight);
}

TEST (ScreenSelectorControl, ClicksStepThroughTheNamesAndWrapToTheFirst)
{
    ScreenSelectorControl selector;
    selector.setBounds (0, 0, 60, 80);
    ChangeLog log;
    selector.addListener (&log);

    clickAndWait (selector.getButton()); // no options yet: nothing to step through
    EXPECT_EQ (selector.getValue(), 0);
    EXPECT_TRUE (log.values.empty());

    selector.setOptions ({ "16'", "8'", "4'" });
    EXPECT_EQ (selector.getRange(), juce::Range<int> (0, 2));
    EXPECT_EQ (selector.getScreen().getText(), "16'");

    std::vector<juce::String> shown;
    for (int i = 0; i < 3; ++i)
    {
        clickAndWait (selector.getButton());
        shown.push_back (selector.getScreen().getText());
    }
    EXPECT_EQ (shown, (std::vector<juce::String> { "8'", "4'", "16'" }));
    EXPECT_EQ (log.values, (std::vector<int> { 1, 2, 0 }));

    selector.setValue (2, juce::dontSendNotification);
    EXPECT_EQ (selector.getScreen().getText(), "4'");

    // Button above the screen, or left of it.
    selector.resized();
    EXPECT_EQ (selector.getButton().getBounds(), Rect (0, 0, 60, 40));
    EXPECT_EQ (selector.getScreen().getBounds(), Rect (0, 40, 60, 40));
    selector.arrangement = ScreenSelectorControl::buttonLeft;
    selector.resized();
    EXPECT_EQ (selector.getButton().getBounds(), Rect (0, 0, 30, 80));
    EXPECT_EQ (selector.getScreen().getBounds(), Rect (30, 0, 30, 80));
    selector.removeListener (&log);
}

TEST (EnvelopeValueDisplay, LevelZeroShowsTheValueAloneAndLevelTwoStacksFourRows)
{
    EnvelopeValueDisplay display ("ATTACK");
    EXPECT_EQ (display.getName(), "ATTACK");
    display.setBounds (0, 0, 100, 60);

    EXPECT_TRUE (display.getValueSlider().isVisible());
    EXPECT_FALSE (display.getCurveSlider().isVisible());
    EXPECT_FALSE (display.getValueCaption().isVisible());
    EXPECT_FALSE (display.getCurveCaption().isVisible());
    EXPECT_EQ (display.getValueSlider().getBounds(), Rect (10, 6, 80, 48));

    // The level change alone lays it out again: rows of 20, 10, 20, 10, each at 80 %.
    display.setLevelOfDetail (2);
    for (auto* part : std::initializer_list<juce::Component*> { &display.getValueSlider(), &display.getValueCaption(),
                                                                &display.getCurveSlider(), &display.getCurveCaption() })
        EXPECT_TRUE (part->isVisible());
    EXPECT_EQ (display.getValueSlider().getBounds(), Rect (10, 2, 80, 16));
    EXPECT_EQ (display.getValueCaption().getBounds(), Rect (10, 21, 80, 8));
    EXPECT_EQ (display.getCurveSlider().getBounds(), Rect (10, 32, 80, 16));
    EXPECT_EQ (display.getCurveCaption().getBounds(), Rect (10, 51, 80, 8));

    // Level 1 leaves everything where it was.
    display.setLevelOfDetail (1);
    EXPECT_EQ (display.getCurveSlider().getBounds(), Rect (10, 32, 80, 16));
    EXPECT_TRUE (display.getCurveSlider().isVisible());
}

TEST (EnvelopeValueDisplay, TheReadoutShowsTheRawByteInWhiteDigits)
{
    ScopedVeskLookAndFeel lookAndFeel;
    EnvelopeValueDisplay::Slider slider;
    EXPECT_EQ (slider.getRange(), juce::Range<unsigned char> (0, 255));
    slider.setBounds (0, 0, 90, 60);

    const auto screen = juce::Colour (17, 18, 20);
    slider.setValue (7, juce::dontSendNotification);
    const auto oneDigit = inkBounds (paintToImage (slider), slider.getLocalBounds().reduced (10), screen);
    slider.setValue (255, juce::dontSendNotification);
    const auto threeDigits = inkBounds (paintToImage (slider), slider.getLocalBounds().reduced (10), screen);

    ASSERT_FALSE (oneDigit.isEmpty());
    EXPECT_GT (threeDigits.getWidth(), 2 * oneDigit.getWidth()) << "255 is drawn wider than 7";
    EXPECT_NEAR (oneDigit.getCentreX(), 45, 3) << "the digits are centred";
    EXPECT_LE (threeDigits.getHeight(), 60 / 3 + 2) << "a font a third of the height";
}

TEST (ModMatrixItem, LevelZeroShowsTheTwoBoxesAloneAndTheFaderJoinsFromLevelOne)
{
    ModMatrixItem item (5);
    EXPECT_EQ (item.getSlotIndex(), 5);
    EXPECT_EQ (item.getSourceBox().getTitle(), "SOURCE");
    EXPECT_EQ (item.getDestinationBox().getTitle(), "DESTINATION");
    EXPECT_EQ (item.getSizeForLevelOfDetail (0), (GridLayout::Size { 4, 1 }));
    EXPECT_EQ (item.getSizeForLevelOfDetail (1), (GridLayout::Size { 8, 2 }));
    EXPECT_EQ (item.getSizeForLevelOfDetail (2), (GridLayout::Size { 8, 4 }));

    // 4 x 1 cells of 100 x 40; padding 0.1 of half a cell.
    item.setBounds (0, 0, 400, 40);
    item.setVisible (true);
    EXPECT_FALSE (item.getAmountFader().isVisible());
    EXPECT_EQ (item.getSourceBox().getBounds(), Rect (5, 2, 190, 36));
    EXPECT_EQ (item.getDestinationBox().getBounds(), Rect (205, 2, 190, 36));
    const auto within = [&item] (juce::Point<int> point, juce::Component& box) {
        auto* hit = item.getComponentAt (point);
        return hit == &box || box.isParentOf (hit);
    };
    EXPECT_TRUE (within ({ 100, 20 }, item.getSourceBox())) << "the hidden fader takes no click";
    EXPECT_TRUE (within ({ 300, 20 }, item.getDestinationBox()));

    // 8 x 4 cells of 50 x 40: boxes on top, the horizontal fader below.
    item.setBounds (0, 0, 400, 160);
    item.setLevelOfDetail (2);
    EXPECT_TRUE (item.getAmountFader().isVisible());
    EXPECT_TRUE (takesClicks (item.getAmountFader()));
    EXPECT_EQ (item.getAmountFader().getOrientation(), Vesk12Slider::horizontal);
    EXPECT_EQ (item.getSourceBox().getBounds(), Rect (2, 2, 196, 76));
    EXPECT_EQ (item.getDestinationBox().getBounds(), Rect (202, 2, 196, 76));
    EXPECT_EQ (item.getAmountFader().getBounds(), Rect (2, 82, 396, 76));
    EXPECT_EQ (item.getAmountFader().getValueLabelPlacement(), Vesk12Slider::placeRight);

    item.setLevelOfDetail (0);
    EXPECT_FALSE (item.getAmountFader().isVisible());
    EXPECT_FALSE (takesClicks (item.getAmountFader()));
}

TEST (ModMatrixItem, TheAmountReadsFromMinus128To127)
{
    ModMatrixItem item (0);
    auto& fader = item.getAmountFader();
    const std::pair<int, const char*> cases[] = { { 0, "-128" }, { 255, "127" } };
    for (const auto& [byte, text] : cases)
    {
        fader.setValue (static_cast<unsigned char> (byte), juce::dontSendNotification);
        EXPECT_EQ (fader.getValueText(), text) << byte;
    }
}
