// The effects page: choosing a type per slot, panels following the instrument, the panel
// holder's placement, the page selector, the gain rule on the items and the bindings of
// the faders and selectors.
#include "BindingAudit.h"
#include "DrawnTextRecorder.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Effects/EffectsSectionComponent.h"
#include "Models/Bindings.h"
#include "Models/ParamListCustomOrder.h"
#include "RootComponent.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace effects_page_tests
{
using gesture_testing::GestureDriver;
using gesture_testing::ManualClock;

namespace
{
constexpr int pageWidth = 1024, pageHeight = 656;

int typeParameter (int slot) { return 166 + 13 * slot; }

/** A panel with two pages of nothing, ideal size 800 x 400, that records the page asked for. */
class TwoPagePanel : public EffectComponent
{
public:
    explicit TwoPagePanel (int pageCount = 2) : EffectComponent (nullptr, 0), pages (pageCount) {}
    int getIdealWidth() override { return 800; }
    int getIdealHeight() override { return 400; }
    int getNumPages() override { return pages; }
    void setPage (int p) override { page = p; }
    int getPage() override { return page; }

    int pages;
    int page = 1;
};

bool takesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self;
}

juce::Point<int> centreIn (const juce::Component& page, const juce::Component& component)
{
    return page.getLocalPoint (&component, component.getLocalBounds().getCentre());
}

const EffectsScrollView::EffectGroupComponent::EffectComponent* findTile (EffectsSectionComponent& page, int type)
{
    for (const auto& group : page.getPicker().getContent().getGroups())
        for (const auto& tile : group->getTiles())
            if (tile->getType() == type)
                return tile.get();
    return nullptr;
}

/** Where to click the picker's tile of a type, in page coordinates; scrolls the picker to
    it first when it lies out of view. */
juce::Point<int> tileOf (EffectsSectionComponent& page, int type)
{
    auto* tile = findTile (page, type);
    if (tile == nullptr)
    {
        ADD_FAILURE() << "no tile for type " << type;
        return {};
    }

    auto point = centreIn (page, *tile);
    if (! page.getPicker().getBounds().contains (point))
    {
        page.getPicker().scrollToEffectType (type);
        point = centreIn (page, *tile);
    }
    return point;
}
/** The page's size inside a main window of the given size (tab bar, status bar and side
    strips taken off). */
juce::Rectangle<int> effectsPageInWindow (int width, int height)
{
    return RootComponent::layoutFor ({ 0, 0, width, height - NavigationController::defaultTabBarHeight }).page.withZeroOrigin();
}

/** The rows of the picture's area in which some pixel is text: at least half opaque and,
    when on a box, brighter than the box's face. Empty when the area holds no text. */
juce::Range<int> textRowsIn (const juce::Image& picture, juce::Rectangle<int> area)
{
    juce::Range<int> rows;
    bool found = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            if (c.getAlpha() > 128 && c.getPerceivedBrightness() > 0.4f)
            {
                rows = found ? rows.getUnionWith ({ y, y + 1 }) : juce::Range<int> (y, y + 1);
                found = true;
                break;
            }
        }
    return rows;
}
} // namespace

TEST (EffectsPageAlone, BuildsAndWorksWithEverySlotEmpty)
{
    ASSERT_EQ (Vesk12Synth::getInstance(), nullptr);
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectsSectionComponent page;
    page.setBounds (0, 0, pageWidth, pageHeight);

    EXPECT_EQ (page.getTitle(), "Effects");
    EXPECT_EQ (page.getHeaderLabel().getText(), "Effects");
    EXPECT_EQ (page.getCurrentSlot(), 0);
    EXPECT_TRUE (page.getPicker().isVisible());
    EXPECT_FALSE (page.getHolder().isVisible());
    EXPECT_EQ (page.getHolder().getEffectComponent(), nullptr);
    EXPECT_FALSE (page.getRightSection().getPageSelector().isVisible());

    for (int slot = 0; slot < 4; ++slot)
    {
        auto& item = page.getItem (slot);
        SCOPED_TRACE (slot);
        EXPECT_EQ (item.isSelected(), slot == 0);
        EXPECT_EQ (item.getTitleLabel().getText(), "None");
        // No picture: aspect 0 and no room, never a division by zero.
        EXPECT_FALSE (item.getThumbnailButton().getImageComponent().getImage().isValid());
        EXPECT_TRUE (item.getThumbnailButton().getImageComponent().getBounds().isEmpty());
        EXPECT_EQ (item.getMixFader().getAlpha(), EffectsSectionComponent::dimmedAlpha);
    }

    // Nothing touches the empty holder.
    page.updatePageSelector();
    EXPECT_FALSE (page.getRightSection().getPageSelector().isVisible());
    page.getRightSection().getPageSelector().setValue (1, juce::sendNotification);

    // An empty slot that is not current shows the picker; selecting it again changes nothing.
    page.selectSlot (2);
    EXPECT_EQ (page.getCurrentSlot(), 2);
    EXPECT_TRUE (page.getItem (2).isSelected());
    EXPECT_FALSE (page.getItem (0).isSelected());
    page.selectSlot (2);
    page.selectSlot (7);
    EXPECT_EQ (page.getCurrentSlot(), 2);
    EXPECT_TRUE (page.getPicker().isVisible());

    // The grid: header across the top, picker above the items, right column beside them.
    EXPECT_EQ (page.getPicker().getBounds(), juce::Rectangle<int> (0, 32, 1024, 296));
    EXPECT_EQ (page.getHolder().getBounds(), page.getPicker().getBounds());
    EXPECT_EQ (page.getItem (1).getX(), 192 + 6);
    EXPECT_EQ (page.getRightSection().getX(), 768 + 6);

    // The selected item wears the amber frame, the others the grey one.
    const auto image = page.createComponentSnapshot (page.getLocalBounds());
    const auto selectedRim = image.getPixelAt (page.getItem (2).getX() + 1, page.getItem (2).getBounds().getCentreY());
    const auto plainRim = image.getPixelAt (page.getItem (1).getX() + 1, page.getItem (1).getBounds().getCentreY());
    EXPECT_GT (selectedRim.getRed(), 200);
    EXPECT_LT (plainRim.getRed(), 120);
}

TEST (EffectsPageGeometry, APanelIsCentredAndOnlyEverScaledDown)
{
    struct Case
    {
        juce::Rectangle<int> holder;
        int w, h;
        juce::Rectangle<int> bounds;
        juce::Rectangle<float> shown;   // the bounds after the transform
    };
    const Case cases[] = {
        { { 0, 0, 400, 300 }, 200, 100, { 100, 100, 200, 100 }, { 100, 100, 200, 100 } },  // smaller: ideal size
        { { 0, 0, 400, 300 }, 400, 300, { 0, 0, 400, 300 }, { 0, 0, 400, 300 } },          // exact fit
        { { 0, 0, 400, 300 }, 800, 300, { -200, 0, 800, 300 }, { 0, 75, 400, 150 } },       // too wide: half size
        { { 0, 0, 400, 300 }, 200, 600, { 100, -150, 200, 600 }, { 150, 0, 100, 300 } },    // too high
        { { 0, 0, 400, 300 }, 0, 0, { 200, 150, 0, 0 }, { 200, 150, 0, 0 } },               // the empty panel
        { { 0, 0, 0, 0 }, 100, 100, { -50, -50, 100, 100 }, { -50, -50, 100, 100 } },        // no room: no collapse
    };

    for (const auto& c : cases)
    {
        const auto placement = EffectsSectionComponent::placePanel (c.holder, c.w, c.h);
        SCOPED_TRACE (c.holder.toString() + " / " + juce::String (c.w) + " x " + juce::String (c.h));
        EXPECT_EQ (placement.bounds, c.bounds);
        EXPECT_EQ (placement.bounds.toFloat().transformedBy (placement.transform), c.shown);
    }

    EXPECT_TRUE (EffectsSectionComponent::fitPicture ({ 0, 0, 300, 100 }, 0, 0).isEmpty());
    EXPECT_EQ (EffectsSectionComponent::fitPicture ({ 0, 0, 300, 100 }, 300, 50), juce::Rectangle<int> (0, 25, 300, 50));
}

class EffectsPage : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        connect();
        page = std::make_unique<EffectsSectionComponent>();
        page->setBounds (0, 0, pageWidth, pageHeight);
        page->getPicker().setClock (clock.function());
    }

    void TearDown() override
    {
        page.reset();
        GlobalSynthFixture::TearDown();
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    ManualClock clock;
    std::unique_ptr<EffectsSectionComponent> page;
};

TEST_F (EffectsPage, ChoosingATypeForEachSlotSendsIt)
{
    GestureDriver driver (*page, clock);
    const int chosen[] = { 13, 22, 1, 28 }; // Delay, YX-VornVerb, Hall Reverb, VintageRoom

    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE (slot);
        auto& item = page->getItem (slot);

        // The thumbnail selects the slot and opens the picker.
        driver.click (centreIn (*page, item.getThumbnailButton()));
        testing_support::pumpFor (5);
        ASSERT_EQ (page->getCurrentSlot(), slot);
        ASSERT_TRUE (page->getPicker().isVisible());

        clearSent();
        clock.now += std::chrono::milliseconds (1000);
        driver.click (tileOf (*page, chosen[slot]));
        testing_support::pumpFor (5);

        EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), typeParameter (slot), chosen[slot]));
        EXPECT_EQ ((int) synth->getEffectType (slot), chosen[slot]);
        EXPECT_FALSE (page->getPicker().isVisible());
        EXPECT_TRUE (page->getHolder().isVisible());
        ASSERT_NE (page->getHolder().getEffectComponent(), nullptr);
        EXPECT_EQ (page->getHolder().getEffectComponent()->getSlot(), slot);
        EXPECT_TRUE (item.isSelected());
        EXPECT_TRUE (item.getThumbnailButton().getImageComponent().getImage().isValid());
        EXPECT_FALSE (item.getThumbnailButton().getImageComponent().getBounds().isEmpty());
        clock.now += std::chrono::milliseconds (1000);
    }

    EXPECT_EQ (page->getItem (0).getTitleLabel().getText(), "Delay");
    EXPECT_EQ (page->getItem (3).getTitleLabel().getText(), "VintageRoom");

    // The thumbnail of the current slot, which holds an effect, opens the picker on that
    // effect; choosing it again sends it again and makes a new panel.
    const auto before = page->getHolder().getEffectComponent();
    driver.click (centreIn (*page, page->getItem (3).getThumbnailButton()));
    testing_support::pumpFor (5);
    EXPECT_TRUE (page->getPicker().isVisible());
    ASSERT_NE (findTile (*page, 28), nullptr);
    EXPECT_TRUE (findTile (*page, 28)->isSelected()) << "the picker opens on the slot's effect";
    clearSent();
    clock.now += std::chrono::milliseconds (1000);
    driver.click (tileOf (*page, 28));
    testing_support::pumpFor (5);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), typeParameter (3), 28));
    EXPECT_NE (page->getHolder().getEffectComponent(), before);
    EXPECT_FALSE (page->getPicker().isVisible());

    // A click on an item's body selects its slot, showing its panel.
    clock.now += std::chrono::milliseconds (1000);
    driver.click (centreIn (*page, page->getItem (1).getTitleLabel()));
    testing_support::pumpFor (5);
    EXPECT_EQ (page->getCurrentSlot(), 1);
    EXPECT_EQ (page->getHolder().getEffectComponent()->getSlot(), 1);
    EXPECT_FALSE (page->getPicker().isVisible());
}

TEST_F (EffectsPage, AChoiceOnThePickerWithoutALinkedInstrumentIsNotTaken)
{
    GestureDriver driver (*page, clock);
    synth->setConnectionState (ConnectionState::Disconnected);
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    const int held = (int) synth->getEffectType (0);

    driver.click (centreIn (*page, page->getItem (0).getThumbnailButton()));
    testing_support::pumpFor (5);
    ASSERT_TRUE (page->getPicker().isVisible()) << "looking at the effects stays possible";
    clearSent();
    clock.now += std::chrono::milliseconds (1000);
    driver.click (tileOf (*page, 13));
    testing_support::pumpFor (5);

    EXPECT_EQ ((int) synth->getEffectType (0), held);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (page->getHolder().getEffectComponent(), nullptr) << "no panel of an effect the slot does not hold";
    EXPECT_TRUE (page->getPicker().isVisible()) << "the picker stays on what the slot holds";
    EXPECT_FALSE (page->getHolder().isVisible());
}

TEST_F (EffectsPage, ATypeFromTheInstrumentReplacesThePanelOfTheCurrentSlotOnly)
{
    receiveParameter (typeParameter (2), 1);
    page->selectSlot (2);
    const auto hall = page->getHolder().getEffectComponent();
    ASSERT_NE (hall, nullptr);
    EXPECT_FALSE (page->getPicker().isVisible());

    receiveParameter (typeParameter (2), 13);
    const auto delay = page->getHolder().getEffectComponent();
    EXPECT_NE (delay, hall) << "a new panel for the new type";
    EXPECT_EQ (delay->getSlot(), 2);
    EXPECT_EQ (delay->getParentComponent(), &page->getHolder());
    EXPECT_EQ (hall->getParentComponent(), nullptr);
    EXPECT_FALSE (page->getPicker().isVisible());
    EXPECT_EQ (page->getItem (2).getTitleLabel().getText(), "Delay");

    // Another slot's type refreshes that item alone.
    receiveParameter (typeParameter (1), 7);
    EXPECT_EQ (page->getHolder().getEffectComponent(), delay);
    EXPECT_EQ (page->getItem (1).getTitleLabel().getText(), "Rack Amp");
    EXPECT_FALSE (page->getPicker().isVisible());

    // An unknown type reads as "None" without a mix.
    receiveParameter (typeParameter (0), 90);
    EXPECT_EQ (page->getItem (0).getTitleLabel().getText(), "None");
    EXPECT_EQ (page->getItem (0).getBoundMixParameter(), -1);
    EXPECT_TRUE (page->getItem (0).getThumbnailButton().getImageComponent().getBounds().isEmpty());
}

TEST_F (EffectsPage, GainFadersFollowTheRoutingAndTheOccupiedSlots)
{
    auto active = [this] {
        std::vector<bool> result;
        for (int slot = 0; slot < 4; ++slot)
        {
            auto& fader = page->getItem (slot).getGainFader();
            EXPECT_EQ (fader.getAlpha(), takesClicks (fader) ? 1.0f : EffectsSectionComponent::dimmedAlpha);
            result.push_back (takesClicks (fader));
        }
        return result;
    };

    EXPECT_EQ (active(), (std::vector<bool> { false, false, false, false })) << "routing 0, all empty";
    receiveParameter (typeParameter (1), 5);
    EXPECT_EQ (active(), (std::vector<bool> { false, false, false, true })) << "routing 0, slot 1 busy";
    receiveParameter (165, 3);
    EXPECT_EQ (active(), (std::vector<bool> { false, true, false, false })) << "routing 3: the busy slots";
    receiveParameter (165, 4);
    EXPECT_EQ (active(), (std::vector<bool> { true, true, true, true })) << "routing 4: all";
    receiveParameter (165, 5);
    receiveParameter (typeParameter (1), 0);
    receiveParameter (typeParameter (2), 9);
    EXPECT_EQ (active(), (std::vector<bool> { false, false, true, false })) << "routing 5, slot 2 busy";
}

TEST_F (EffectsPage, FadersAndSelectorsAreBoundToTheirParameters)
{
    using binding_audit::boundControl;

    for (int slot = 0; slot < 4; ++slot)
        audit (boundControl ("gain fader " + juce::String (slot), page->getItem (slot).getGainFader(), 218 + slot, 150, 30));

    auto& right = page->getRightSection();
    audit (boundControl ("routing selector", right.getRoutingSelector(), 165, 7, 3));
    audit (boundControl ("effect mode", right.getModeSelector(), 222, 2, 1));

    // The mode buttons: the current one lit; a click sends its mode.
    EXPECT_TRUE (right.getModeSelector().getButton (1).getToggleState());
    EXPECT_FALSE (right.getModeSelector().getButton (2).getToggleState());
    clearSent();
    right.getModeSelector().getButton (2).triggerClick();
    testing_support::pumpFor (10);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 222, 2));
    EXPECT_TRUE (right.getModeSelector().getButton (2).getToggleState());
    EXPECT_FALSE (right.getModeSelector().getButton (1).getToggleState());
    EXPECT_EQ (right.getModeSelector().getButton (0).getButtonText(), "Ins");
    EXPECT_EQ (right.getModeSelector().getButton (2).getButtonText(), "Bypass");

    // A type without mix dims its mix fader and binds nothing; "Hall Reverb" binds the
    // slot's parameter 5.
    auto& item = page->getItem (0);
    receiveParameter (typeParameter (0), 7);
    EXPECT_EQ (item.getBoundMixParameter(), -1);
    EXPECT_EQ (item.getMixFader().getAlpha(), EffectsSectionComponent::dimmedAlpha);
    EXPECT_FALSE (takesClicks (item.getMixFader()));

    receiveParameter (typeParameter (0), 1);
    EXPECT_EQ (item.getBoundMixParameter(), 172);
    EXPECT_EQ (item.getMixFader().getAlpha(), 1.0f);
    EXPECT_TRUE (takesClicks (item.getMixFader()));
    audit (boundControl ("mix fader", item.getMixFader(), 172, 60, 40));

    receiveParameter (typeParameter (2), 13); // Delay: mix is its parameter 0
    audit (boundControl ("mix fader 2", page->getItem (2).getMixFader(), 193, 90, 10));

    EXPECT_EQ (item.getGainFader().getTitleLabel()->getText(), "Gain");
    EXPECT_EQ (item.getMixFader().getTitleLabel()->getText(), "Mix");
    EXPECT_EQ (item.getGainFader().getRange(), juce::Range<unsigned char> (0, 150));
    EXPECT_EQ (item.getMixFader().getRange(), juce::Range<unsigned char> (0, 100));
}

TEST_F (EffectsPage, ThePageSelectorServesPanelsOfTwoPages)
{
    auto& holder = page->getHolder();
    auto& selector = page->getRightSection().getPageSelector();
    holder.setSize (400, 300);

    auto panel = std::make_shared<TwoPagePanel>();
    holder.setEffectComponent (panel);
    page->updatePageSelector();
    EXPECT_TRUE (selector.isVisible());
    EXPECT_EQ (selector.getNumPages(), 2);
    EXPECT_EQ (selector.getValue(), 1) << "on the panel's page";
    EXPECT_EQ (panel->page, 1) << "showing the page did not ask the panel to change it";

    selector.getButton (0).triggerClick();
    testing_support::pumpFor (10);
    EXPECT_EQ (panel->page, 0);

    // Too big for the holder: scaled down to fit, centred.
    EXPECT_EQ (panel->getBoundsInParent(), juce::Rectangle<int> (0, 50, 400, 200));

    holder.setEffectComponent (std::make_shared<TwoPagePanel> (1));
    page->updatePageSelector();
    EXPECT_FALSE (selector.isVisible());
    EXPECT_EQ (panel->getParentComponent(), nullptr);
}

TEST_F (EffectsPage, TheTwoPageReverbsOfferTheirPages)
{
    auto& selector = page->getRightSection().getPageSelector();
    page->selectSlot (2);

    for (const int type : { 1, 3, 4, 26, 27, 28 }) // five two-page reverbs, then VintageRoom
    {
        SCOPED_TRACE (type);
        receiveParameter (typeParameter (2), type);
        page->selectSlot (2);
        const auto panel = page->getHolder().getEffectComponent();
        ASSERT_NE (panel, nullptr);
        const bool twoPages = type != 28;
        EXPECT_EQ (selector.isVisible(), twoPages);
        if (! twoPages)
            continue;

        EXPECT_TRUE (selector.getButton (0).getToggleState()) << "the panel's own page is lit";
        selector.getButton (1).triggerClick();
        testing_support::pumpFor (10);
        EXPECT_EQ (panel->getPage(), 1);
        EXPECT_TRUE (selector.getButton (1).getToggleState());
    }
}

TEST_F (EffectsPage, AnEmptySlotKeepsNoPagesOfThePanelBefore)
{
    receiveParameter (typeParameter (1), 1); // Hall Reverb: two pages
    page->selectSlot (1);
    auto& selector = page->getRightSection().getPageSelector();
    ASSERT_NE (page->getHolder().getEffectComponent(), nullptr);
    EXPECT_EQ (page->getHolder().getEffectComponent()->getNumPages(), 2);
    EXPECT_TRUE (selector.isVisible());

    page->selectSlot (3);
    EXPECT_TRUE (page->getPicker().isVisible());
    EXPECT_FALSE (selector.isVisible()) << "slot 4 is empty: no pages to choose";
    EXPECT_EQ (page->getHolder().getEffectComponent(), nullptr);

    // Back on slot 2 its panel and pages return.
    page->selectSlot (1);
    EXPECT_TRUE (selector.isVisible());
    EXPECT_EQ (page->getHolder().getEffectComponent()->getSlot(), 1);
}

// An empty current slot that got an effect from the instrument built the new panel behind
// the picker, and the page selector paged a panel nobody could see. A slot with an effect
// shows its panel, whether it was emptied since or was empty when the page was built.
TEST_F (EffectsPage, ACurrentSlotThatGetsAnEffectShowsItsPanel)
{
    page->setVisible (true);
    struct Case
    {
        const char* how;
        int slot;
        bool emptiedSince;
    };
    for (const auto& c : { Case { "empty since the page was built", 0, false }, Case { "emptied by the instrument", 2, true } })
    {
        SCOPED_TRACE (c.how);
        if (c.emptiedSince)
        {
            receiveParameter (typeParameter (c.slot), 13);
            page->selectSlot (c.slot);
            receiveParameter (typeParameter (c.slot), 0);
        }
        ASSERT_EQ (page->getCurrentSlot(), c.slot);
        ASSERT_TRUE (page->getPicker().isVisible());

        receiveParameter (typeParameter (c.slot), 1); // Hall Reverb: a panel of two pages
        EXPECT_FALSE (page->getPicker().isVisible());
        EXPECT_TRUE (page->getHolder().isVisible());
        ASSERT_NE (page->getHolder().getEffectComponent(), nullptr);
        EXPECT_EQ (page->getHolder().getEffectComponent()->getSlot(), c.slot);
        EXPECT_TRUE (page->getRightSection().getPageSelector().isVisible());
    }
}

TEST_F (EffectsPage, ComingBackToThePageShowsThePanelOfTheCurrentSlot)
{
    receiveParameter (typeParameter (0), 13);
    page->setVisible (true);
    page->showEffectPicker (true);
    EXPECT_TRUE (page->getPicker().isVisible());

    page->setVisible (false);
    page->setVisible (true);
    EXPECT_FALSE (page->getPicker().isVisible());
    EXPECT_TRUE (page->getHolder().isVisible());
}

// Emptying the current slot (the "None" tile, or the instrument) left a blank page: the
// picker stayed hidden, a click on the item did nothing and the thumbnail that opens the
// picker had neither picture nor face. An empty current slot shows the picker, and the
// empty slot's thumbnail is visible.
TEST_F (EffectsPage, AnEmptiedCurrentSlotShowsThePickerAndAVisibleWayBack)
{
    GestureDriver driver (*page, clock);
    auto& item = page->getItem (1);
    const auto click = [&] (juce::Point<int> point) {
        clock.now += std::chrono::milliseconds (1000);
        driver.click (point);
        testing_support::pumpFor (5);
    };
    const auto expectPickerAlone = [&] (const char* when) {
        EXPECT_TRUE (page->getPicker().isVisible()) << when;
        EXPECT_FALSE (page->getHolder().isVisible()) << when;
        EXPECT_EQ (page->getHolder().getEffectComponent(), nullptr) << when;
        EXPECT_FALSE (page->getRightSection().getPageSelector().isVisible()) << when;
    };

    struct Case
    {
        const char* how;
        bool byTheUser;
    };
    for (const auto& c : { Case { "the None tile", true }, Case { "the instrument", false } })
    {
        SCOPED_TRACE (c.how);
        receiveParameter (typeParameter (1), 1); // Hall Reverb: a panel of two pages
        page->selectSlot (1);
        ASSERT_TRUE (page->getHolder().isVisible());
        ASSERT_TRUE (page->getRightSection().getPageSelector().isVisible());

        if (c.byTheUser)
        {
            click (centreIn (*page, item.getThumbnailButton()));
            clearSent();
            click (tileOf (*page, 0));
            EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), typeParameter (1), 0));
        }
        else
        {
            receiveParameter (typeParameter (1), 0);
        }
        expectPickerAlone ("after the slot was emptied");

        // A click on the item's body, or on the slot of another empty slot and back, keeps
        // the picker: the user is never left without a way to choose.
        page->showEffectPicker (false);
        click (centreIn (*page, item.getTitleLabel()));
        expectPickerAlone ("after a click on the current empty item");
        page->showEffectPicker (false);
        page->setVisible (false);
        page->setVisible (true);
        expectPickerAlone ("after coming back to the page");
    }

    // The empty slot's thumbnail draws a mark the user can see and click.
    const auto image = widget_testing::paintToImage (item.getThumbnailButton());
    int marked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 160 && p.getPerceivedBrightness() > 0.75f)
                ++marked;
    EXPECT_GE (marked, 2 * item.getThumbnailButton().getHeight());
    click (centreIn (*page, item.getThumbnailButton()));
    EXPECT_TRUE (page->getPicker().isVisible());
}

// The effect-mode buttons are squares: at the smallest window "Bypass" at the full font was
// wider than its square and read "ypass", and then at the font that fitted the square its
// letters stood 6 px high; there the buttons grow wider instead. Every mode text fits on one
// line, at a readable height, at the smallest, the opening and a large window's page size,
// and the buttons stay apart inside the selector.
TEST_F (EffectsPage, TheModeTextsFitTheirButtonsAtEveryWindowSize)
{
    struct Case
    {
        int width, height;
        float minimumFont;
    };
    const Case cases[] { { 800, 456, 7.0f }, { 1024, 656, 8.0f }, { 1600, 956, 8.0f } };

    for (const auto& c : cases)
    {
        page->setBounds (0, 0, c.width, c.height);
        auto& selector = page->getRightSection().getModeSelector();
        for (int mode = 0; mode < EffectsSectionComponent::modeCount; ++mode)
        {
            auto& button = selector.getButton (mode);
            const auto& font = button.getFont();
            const auto area = button.getTextArea();
            SCOPED_TRACE (button.getButtonText() + " at " + juce::String (c.width) + " x " + juce::String (c.height));
            EXPECT_EQ (button.getButtonText(), (juce::StringArray { "Ins", "Send", "Bypass" })[mode]);
            EXPECT_LE (font.getStringWidthFloat (button.getButtonText()), (float) area.getWidth());
            EXPECT_LE (font.getHeight(), (float) area.getHeight());
            EXPECT_GE (font.getHeight(), c.minimumFont);
            EXPECT_TRUE (selector.getLocalBounds().contains (button.getBounds())) << button.getBounds().toString();
            if (mode > 0)
            {
                EXPECT_LT (selector.getButton (mode - 1).getRight(), button.getX());
            }
        }
    }
}
// The picker opens at its first tiles: the wheel turned down, as over any list, goes on
// through them from there, wherever the pointer rests on the picker. It once went only the
// other way, where there was nowhere to go, so the wheel seemed to do nothing.
TEST_F (EffectsPage, TheWheelTurnedDownGoesOnThroughThePicker)
{
    page->setBounds (effectsPageInWindow (1024, 700));
    GestureDriver driver (*page, clock);
    auto& picker = page->getPicker();
    ASSERT_TRUE (picker.isVisible());
    ASSERT_EQ (picker.getViewPosition().x, 0);

    const auto overTile = centreIn (*page, *findTile (*page, effectTypeDisplayOrder.valueAt (2)));
    const auto overTitle = page->getLocalPoint (&picker, juce::Point<int> (300, 12));
    driver.move (overTile);
    driver.wheel (overTile, -0.5f);
    EXPECT_EQ (picker.getViewPosition().x, 100);
    driver.move (overTitle);
    driver.wheel (overTitle, -0.25f);
    EXPECT_EQ (picker.getViewPosition().x, 150);
    driver.wheel (overTitle, 1.0f);
    EXPECT_EQ (picker.getViewPosition().x, 0);
}

// The routing diagram prints its title and its slot labels "FX1" to "FX4": at the opening
// size their capitals stood 6 pixels high, lower than any text around them. As drawn on the
// page, they reach the 7 pixels every text keeps, measured on the pictures themselves.
TEST_F (EffectsPage, TheRoutingDiagramsTextsReadAsTheTextsAroundThem)
{
    const std::pair<const void*, int> pictures[] = {
        { BinaryData::effect_routing_01_png, BinaryData::effect_routing_01_pngSize },
        { BinaryData::effect_routing_10_png, BinaryData::effect_routing_10_pngSize },
    };
    for (const auto& [data, size] : pictures)
    {
        const auto picture = juce::ImageCache::getFromMemory (data, size);
        ASSERT_TRUE (picture.isValid());
        const int w = picture.getWidth(), h = picture.getHeight();

        // As the art lays them out: 24 pixels of margin, the title in the top fifth, then the
        // four boxes two by two with 20-pixel gaps, their labels inside the rims.
        const float margin = 24.0f, gap = 20.0f, titleHeight = (float) h * 0.2f;
        const float boxesTop = margin + titleHeight + 12.0f;
        const float boxW = ((float) w - 2.0f * margin - gap) * 0.5f, boxH = ((float) h - margin - boxesTop - gap) * 0.5f;
        const auto title = textRowsIn (picture, { 0, 0, w, (int) (margin + titleHeight) });
        std::vector<juce::Range<int>> labels;
        for (int slot = 0; slot < 4; ++slot)
            labels.push_back (textRowsIn (picture, juce::Rectangle<float> (margin + (float) (slot % 2) * (boxW + gap),
                                                                           boxesTop + (float) (slot / 2) * (boxH + gap), boxW, boxH)
                                                       .reduced (16.0f)
                                                       .toNearestInt()));
        ASSERT_GT (title.getLength(), 0);
        for (const auto& label : labels)
            ASSERT_GT (label.getLength(), 0);

        for (const auto& window : { juce::Point<int> (1024, 700), juce::Point<int> (1600, 1000) })
        {
            page->setBounds (effectsPageInWindow (window.x, window.y));
            const auto& shown = page->getRightSection().getRoutingSelector().getRoutingPicture();
            ASSERT_TRUE (shown.isVisible());
            const float scale = (float) shown.getHeight() / (float) h;
            SCOPED_TRACE (window.toString() + ", diagram " + shown.getBounds().toString());

            EXPECT_GE (std::floor ((float) title.getLength() * scale + 0.5f), 7.0f) << title.getLength();
            for (const auto& label : labels)
                EXPECT_GE (std::floor ((float) label.getLength() * scale + 0.5f), 7.0f) << label.getLength();
        }
    }
}

// The "Gain" and "Mix" captions under the slot faders: from the opening window up their
// capitals stand at least 7 pixels high and grow with the window, as the page's other texts
// do; they once kept a font of 11 pixels (capitals under 7) at every size. Below the
// opening size they may be smaller, but at no size are they cut.
TEST_F (EffectsPage, TheFaderCaptionsReadAndGrowWithTheWindow)
{
    struct Case
    {
        int width, height;
        float leastCapitals;
    };
    const Case cases[] { { 800, 500, 0.0f }, { 1024, 700, 7.0f }, { 1280, 800, 7.0f }, { 1600, 1000, 7.0f }, { 1920, 1080, 7.0f } };

    std::map<int, float> lowestByWidth;
    for (const auto& c : cases)
    {
        page->setBounds (effectsPageInWindow (c.width, c.height));
        float lowest = 1000.0f;
        for (int slot = 0; slot < 4; ++slot)
        {
            auto& item = page->getItem (slot);
            for (auto* fader : { &item.getGainFader(), &item.getMixFader() })
            {
                auto& caption = *fader->getTitleLabel();
                const auto expected = fader == &item.getGainFader() ? "Gain" : "Mix";
                SCOPED_TRACE (juce::String (expected) + " of slot " + juce::String (slot) + " at " + juce::String (c.width) + " x "
                              + juce::String (c.height));
                ASSERT_TRUE (caption.isVisible() && fader->isVisible());
                const auto origin = page->getLocalPoint (&caption, juce::Point<int>()).toFloat();
                const auto texts = widget_testing::textsDrawnBy (caption, juce::AffineTransform::translation (origin));
                ASSERT_EQ (texts.size(), 1u);
                EXPECT_EQ (texts[0].text, expected);
                EXPECT_FALSE (texts[0].clipped);
                EXPECT_TRUE (fader->getBounds().toFloat().contains (texts[0].ink - item.getPosition().toFloat()))
                    << texts[0].ink.toString() << " beyond the fader " << fader->getBounds().toString();
                EXPECT_GE (texts[0].capitalHeight, c.leastCapitals);
                lowest = juce::jmin (lowest, texts[0].capitalHeight);
            }
        }
        lowestByWidth[c.width] = lowest;
    }

    for (std::size_t i = 1; i < std::size (cases); ++i)
        EXPECT_GE (lowestByWidth[cases[i].width], lowestByWidth[cases[i - 1].width]) << cases[i].width;
    EXPECT_GE (lowestByWidth[1600], lowestByWidth[1024] + 1.0f) << "the captions do not grow with the window";
}

// Some thumbnail pictures are flatter than the others (YX-VornVerb, Enhancer and five more);
// the picker draws every picture across its tile's width, so a flatter one shows a flatter
// card. The card's name once followed the picture's own height and stood about two thirds as
// high as its neighbours'. As the picker draws them, every name stands as high as the others
// (names whose letters reach below the line left aside), at every window size.
TEST_F (EffectsPage, EveryCardNamesItsEffectAsHighAsTheOthers)
{
    for (const auto& window : { juce::Point<int> (800, 500), juce::Point<int> (1024, 700), juce::Point<int> (1280, 800),
                                juce::Point<int> (1600, 1000), juce::Point<int> (1920, 1080) })
    {
        page->setBounds (effectsPageInWindow (window.x, window.y));
        std::map<juce::String, float> nameHeights;
        for (const auto& group : page->getPicker().getContent().getGroups())
            for (const auto& tile : group->getTiles())
            {
                const auto name = tile->getNameLabel().getText();
                const auto& picture = tile->getThumbnail().getImage();
                if (tile->getType() == 0 || name.containsAnyOf ("gjpqyJQ/(),"))
                    continue;
                ASSERT_TRUE (picture.isValid()) << name;

                // The name lies between the card's coloured stripe and its sign.
                const int w = picture.getWidth(), h = picture.getHeight();
                const auto rows = textRowsIn (picture, { w * 6 / 100, 0, w * 60 / 100, h });
                ASSERT_GT (rows.getLength(), 0) << name;
                const auto drawn = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                       .appliedTo (picture.getBounds().toFloat(), tile->getThumbnail().getLocalBounds().toFloat());
                nameHeights[name] = (float) rows.getLength() * drawn.getWidth() / (float) w;
            }

        ASSERT_GT (nameHeights.size(), 15u);
        const auto [lowest, highest] = std::minmax_element (nameHeights.begin(), nameHeights.end(),
                                                            [] (const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_LE (highest->second - lowest->second, 1.5f)
            << window.toString() << ": \"" << lowest->first << "\" " << lowest->second << " px, \"" << highest->first << "\" "
            << highest->second << " px";
    }
}
} // namespace effects_page_tests
