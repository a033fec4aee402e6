// Every text the user reads, on every page of the whole window linked to the emulated
// instrument, at the smallest, the opening and a large window size: each one fits its
// bounds (nothing cut or ellipsised) in a font no lower than the size allows, measured as
// drawn on screen, through every transform (the effect panels are scaled into their page).
// The heights and fits come from the same functions the components paint with. A caption on
// a button is measured on the button's painting as well: its letters themselves must stand
// as high as the floor, whatever font was asked for.
#include "EmulatedWindowTest.h"
#include "FakeCloud.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectPanelLayout.h"
#include "Effects/EffectSection.h"
#include "Effects/EffectsSectionComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/EnvelopeValueDisplay.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/Settings/SettingsConnectionComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/LEDButton.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"
#include "UI/Vesk12Slider.h"
#include "UI/VeskButton.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using testing_support::pumpUntil;

namespace
{
struct WindowSize
{
    int width, height;
    float smallestTextHeight;
    float smallestDigitHeight; // of the values on the effect panels; 0: not asked for
    int smallestCaptionHeight; // of the letters on a button, as painted; 0: not asked for
};

// The smallest window may draw text a pixel lower than the others. From the opening size on,
// an effect value's digits themselves reach the floor: a number cannot be guessed from the
// words around it, and a font's line height is half as high again as its digits. At every
// size the letters of a caption on a button, as painted, stand 7 pixels high (a caption is
// mostly capitals, a third lower than the font's line).
constexpr WindowSize kSizes[] = {
    { 800, 500, 7.0f, 0.0f, 7 },
    { 1024, 700, 8.0f, 8.0f, 7 },
    { 1600, 1000, 8.0f, 8.0f, 7 },
};

/** The text a component draws, laid out as its paint lays it out; none for components
    that draw no text of their own. */
std::optional<Vesk12LookAndFeel::TextLayout> drawnText (juce::Component& component)
{
    if (auto* led = dynamic_cast<LEDButton*> (&component))
        return led->getTextLayout();

    if (auto* button = dynamic_cast<VeskButton*> (&component))
        return widget_testing::drawnTextOf (*button);

    if (auto* readout = dynamic_cast<EnvelopeValueDisplay::Slider*> (&component))
        return readout->getReadoutLayout();

    if (auto* label = dynamic_cast<juce::Label*> (&component))
    {
        if (label->isBeingEdited())
            return std::nullopt;
        return widget_testing::drawnTextOf (*label);
    }

    return std::nullopt;
}

/** How much a component's own coordinates are enlarged on screen: the vertical scale of the
    transform from them to the root's. */
float verticalScale (const juce::AffineTransform& toRoot)
{
    return std::hypot (toRoot.mat01, toRoot.mat11);
}

/** From a child's coordinates to its parent's: its position, then its own transform. */
juce::AffineTransform childToParent (const juce::Component& child)
{
    return juce::AffineTransform::translation (child.getPosition().toFloat()).followedBy (child.getTransform());
}

/** From a component's coordinates to an ancestor's. */
juce::AffineTransform toAncestor (const juce::Component& component, const juce::Component& ancestor)
{
    auto transform = juce::AffineTransform();
    for (auto* c = &component; c != &ancestor && c != nullptr; c = c->getParentComponent())
        transform = transform.followedBy (childToParent (*c));
    return transform;
}

/** Walks the visible components under the root whose bounds show at least partly inside
    every parent, and lists each text that is too low as drawn on screen (every transform
    on the way applied) or does not fit, and each button caption whose letters are painted
    lower than the size's floor for them. */
void collectOffenders (juce::Component& component, const juce::Component& page, juce::Rectangle<float> visibleInRoot,
                       const juce::AffineTransform& toRoot, const WindowSize& size, const juce::String& where,
                       juce::StringArray& offenders)
{
    if (! component.isVisible())
        return;

    const auto shown = visibleInRoot.getIntersection (component.getLocalBounds().toFloat().transformedBy (toRoot));
    if (shown.isEmpty())
        return;

    if (const auto text = drawnText (component))
    {
        const bool hasText = ! text->lines.empty();
        const float height = text->font.getHeight() * verticalScale (toRoot);
        if (hasText && (height < size.smallestTextHeight || ! text->fits()))
        {
            juce::StringArray lines;
            for (const auto& line : text->lines)
                lines.add (line.text);
            offenders.add (where + ": " + widget_testing::classPathOf (component, page) + " \"" + lines.joinIntoString (" / ") + "\" at "
                           + juce::String (height, 1) + " px" + (text->fits() ? juce::String() : juce::String (", cut"))
                           + " in " + juce::String (text->area.getWidth()) + " x " + juce::String (text->area.getHeight()));
        }
    }

    if (auto* button = dynamic_cast<juce::Button*> (&component);
        button != nullptr && size.smallestCaptionHeight > 0 && button->getButtonText().isNotEmpty())
    {
        const int letters = widget_testing::captionInkHeight (*button, verticalScale (toRoot));
        if (letters > 0 && letters < size.smallestCaptionHeight)
            offenders.add (where + ": " + widget_testing::classPathOf (component, page) + " \"" + button->getButtonText()
                           + "\" painted " + juce::String (letters) + " px high");
    }

    for (auto* child : component.getChildren())
        collectOffenders (*child, page, shown, childToParent (*child).followedBy (toRoot), size, where, offenders);
}

/** The height of a digit's ink in the font. */
float digitHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "0", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds().getHeight();
}

/** Lists the value texts of the sliders under the component whose digits show lower than
    the floor on screen, and the sliders whose value text is left out (hidden or empty). */
void collectLowValues (juce::Component& component, const juce::AffineTransform& toRoot, float smallest,
                       const juce::String& where, juce::StringArray& offenders)
{
    if (! component.isVisible())
        return;

    if (auto* slider = dynamic_cast<Vesk12Slider*> (&component))
    {
        auto* label = slider->getValueLabel().get();
        if (label != nullptr && (! label->isVisible() || label->getText().isEmpty()))
            offenders.add (where + ": " + widget_testing::classNameOf (*slider) + " shows no value");
        else if (label != nullptr)
        {
            const auto labelToRoot = childToParent (*label).followedBy (toRoot);
            const float height = digitHeight (label->getLookAndFeel().getLabelFont (*label)) * verticalScale (labelToRoot);
            if (height < smallest)
                offenders.add (where + ": " + widget_testing::classNameOf (*slider) + " \"" + label->getText() + "\" digits at "
                               + juce::String (height, 1) + " px");
        }
    }

    for (auto* child : component.getChildren())
        collectLowValues (*child, childToParent (*child).followedBy (toRoot), smallest, where, offenders);
}

class LegibleText : public widget_testing::EmulatedWindowTest
{
protected:
    void check (juce::Component& view, const WindowSize& size, const juce::String& where, juce::StringArray& offenders)
    {
        // The view's place in the window, through every parent's position and transform,
        // and the part of it the parents leave visible.
        auto& content = *window().getContentComponent();
        auto visible = content.getLocalBounds().toFloat();
        for (auto* c = view.getParentComponent(); c != &content && c != nullptr; c = c->getParentComponent())
            visible = visible.getIntersection (c->getLocalBounds().toFloat().transformedBy (toAncestor (*c, content)));
        const auto toRoot = toAncestor (view, content);
        collectOffenders (view, view, visible, toRoot, size,
                          juce::String (size.width) + " x " + juce::String (size.height) + ", " + where, offenders);
    }
};

TEST_F (LegibleText, EveryPageAtEverySizeDrawsItsTextsWholeAndHighEnough)
{
    juce::StringArray offenders;
    auto& content = *window().getContentComponent();
    auto& navigation = dynamic_cast<NavigationController&> (content);
    auto& root = window().getRootComponent();

    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        ASSERT_EQ (content.getBounds().getWidth(), size.width);
        ASSERT_EQ (content.getBounds().getHeight(), size.height);

        // The tab bar and the status bar, once per size.
        check (navigation.getTabBar(), size, "tab bar", offenders);
        check (root.getStatusBar(), size, "status bar", offenders);

        visitEveryView ([&] (juce::Component& view, const juce::String& where) {
            check (view, size, where, offenders);

            // The arpeggiator's settings open over its page.
            if (auto* arpeggiator = dynamic_cast<ArpeggiatorComponent*> (&view))
            {
                arpeggiator->openSettings();
                check (arpeggiator->getSettingsPanel(), size, where + " settings", offenders);
                arpeggiator->closeSettings();
            }
        });
    }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low or cut:\n"
                                      << offenders.joinIntoString ("\n");
}

// The default sound leaves every slot empty, so the walk above never meets a panel: here each
// effect type fills all four slots in turn (the page's slot items name it in every position),
// and its panel is read on each of its pages, as scaled into the page.
TEST_F (LegibleText, EveryEffectPanelAtEverySizeDrawsItsTextsWholeAndHighEnough)
{
    juce::StringArray offenders;
    auto& navigation = dynamic_cast<NavigationController&> (*window().getContentComponent());
    std::shared_ptr<NavigationController::Element> effectsPage;
    for (const auto& page : window().getRootComponent().getChildElements())
        if (dynamic_cast<EffectsSectionComponent*> (page.get()) != nullptr)
            effectsPage = page;
    ASSERT_NE (effectsPage, nullptr);
    auto& effects = dynamic_cast<EffectsSectionComponent&> (*effectsPage);

    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        navigation.showElement (effectsPage);

        for (int type = fxNone + 1; type < fxSelfCal; ++type)
        {
            const juce::String name (EffectModels::getModel (type).displayName);

            // Set on the instrument, so that a sound it sends later holds the same types.
            for (int slot = 0; slot < EffectParameterNumbers::slotCount; ++slot)
                app->getInstrument().frontPanelChange (EffectParameterNumbers::type (slot), type);
            effects.selectSlot (0);
            ASSERT_TRUE (pumpUntil ([&] {
                const auto& panel = effects.getHolder().getEffectComponent();
                return panel != nullptr && panel->getModel().type == type;
            })) << name;
            settle();
            const auto panel = effects.getHolder().getEffectComponent();
            ASSERT_NE (panel, nullptr) << name;

            auto& pageSelector = effects.getRightSection().getPageSelector();
            for (int page = 0; page < panel->getNumPages(); ++page)
            {
                pageSelector.setValue ((unsigned char) page, juce::sendNotificationSync);
                settle();
                ASSERT_EQ (panel->getPage(), page) << name;
                const auto where = juce::String (size.width) + " x " + juce::String (size.height) + ", " + name + " page "
                                   + juce::String (page + 1);
                check (*effectsPage, size, name + " page " + juce::String (page + 1), offenders);
                const auto panelToRoot = toAncestor (*panel, *window().getContentComponent());
                if (size.smallestDigitHeight > 0.0f)
                    collectLowValues (*panel, panelToRoot, size.smallestDigitHeight, where, offenders);

                // The captions printed in the panel's picture are text as well.
                const float captions = EffectPanelLayout::captionFontHeight * verticalScale (panelToRoot);
                if (captions < size.smallestTextHeight)
                    offenders.add (where + ": the picture's captions at " + juce::String (captions, 1) + " px");
            }
        }
    }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low, cut or left out:\n"
                                      << offenders.joinIntoString ("\n");
}

// The routing diagram is a picture, which the walk above does not read: its slot labels
// must reach the same height as any text, or the routing shows as legible text instead.
TEST_F (LegibleText, FooterShowsTheRoutingLegiblyAtEverySize)
{
    auto& navigation = dynamic_cast<NavigationController&> (*window().getContentComponent());
    auto& root = window().getRootComponent();
    OverviewComponent* overview = nullptr;
    for (const auto& page : root.getChildElements())
    {
        if (auto* found = dynamic_cast<OverviewComponent*> (page.get()))
        {
            overview = found;
            navigation.showElement (page);
        }
    }
    ASSERT_NE (overview, nullptr);
    settle();

    auto& routing = overview->getFooter().getEffectSection().getRoutingSection();
    for (const auto& size : kSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        window().setSize (size.width, size.height);
        ASSERT_TRUE (routing.isShowing());

        const auto& selector = routing.getRoutingSelector();
        const auto& picture = selector.getRoutingPicture();
        const bool pictureShown = selector.isVisible() && picture.isVisible() && ! picture.getBounds().isEmpty();
        const auto& text = routing.getRoutingText();

        if (pictureShown)
        {
            EXPECT_GE ((float) picture.getHeight() * EffectSection::RoutingSection::pictureTextShare, size.smallestTextHeight)
                << "diagram " << picture.getWidth() << " x " << picture.getHeight();
        }
        else
        {
            ASSERT_TRUE (text.isVisible());
            const auto layout = *drawnText (const_cast<SliderBackgroundLabel&> (text));
            EXPECT_GE (layout.font.getHeight(), size.smallestTextHeight);
            EXPECT_TRUE (layout.fits()) << text.getText() << " in " << text.getWidth() << " x " << text.getHeight();
            EXPECT_EQ (text.getText(), "Routing " + juce::String ((int) selector.getValue() + 1));
        }
    }
}

// The firmware offer, the line under the versions and the firmware update dialog in each of
// its states, at every size: the cloud offers a newer release, and the emulated instrument
// takes a transfer part way before it goes quiet, or takes it all.
class LegibleFirmwareText : public LegibleText
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (cloud.start());
        for (int m = 0; m < kMessages; ++m)
        {
            std::vector<std::uint8_t> message (FirmwareUpdater::kMessageSize, 0x11);
            const std::uint8_t header[] = { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x71, 0x01, (std::uint8_t) m };
            std::copy (std::begin (header), std::end (header), message.begin());
            message.back() = 0xF7;
            firmware.append (message.data(), message.size());
        }
        cloud.setBinary (firmware, true);
        cloud.setLatestReply (500, "{}"); // the first look-ups fail
        // The synth model's cloud client reads these when the application builds it.
        const testing_support::ScopedCloudEnvironment environment (cloud.baseAddress(), kClientId, kSecret);
        LegibleText::SetUp();
    }

    void offer() { cloud.setLatestReply (200, cloud.metadataJson (firmware, "1.2.4")); }

    /** The dialog hangs from the window itself, over its content. */
    void checkDialog (FirmwareUpdateComponent& dialog, const WindowSize& size, const juce::String& where, juce::StringArray& offenders)
    {
        ASSERT_TRUE (dialog.isShowing());
        collectOffenders (dialog, dialog, dialog.getParentComponent()->getLocalBounds().toFloat(),
                          juce::AffineTransform::translation (dialog.getPosition().toFloat()), size,
                          juce::String (size.width) + " x " + juce::String (size.height) + ", dialog " + where, offenders);
    }

    /** Asks again, as "Resync" does: the look-up runs when the instrument tells its versions. */
    void reconnect()
    {
        auto* synth = Vesk12Synth::getInstance();
        synth->startHandshake();
        ASSERT_TRUE (pumpUntil ([synth] { return synth->isConnected(); }));
        settle();
    }

    static constexpr int kMessages = 6;
    const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    const juce::String kSecret = juce::String::repeatedString ("c0ffee", 170) + "0123";
    FakeCloud cloud { kClientId, kSecret };
    juce::MemoryBlock firmware;
};

TEST_F (LegibleFirmwareText, TheFirmwareOfferAndDialogAtEverySizeDrawTheirTextsWholeAndHighEnough)
{
    using State = FirmwareUpdater::State;
    juce::StringArray offenders;
    auto& navigation = dynamic_cast<NavigationController&> (*window().getContentComponent());
    std::shared_ptr<NavigationController::Element> settingsPage;
    for (const auto& page : window().getRootComponent().getChildElements())
        if (dynamic_cast<SettingsPageOverview*> (page.get()) != nullptr)
            settingsPage = page;
    ASSERT_NE (settingsPage, nullptr);
    auto& settings = dynamic_cast<SettingsPageOverview&> (*settingsPage);
    auto& tab = settings.getConnectionsTab();
    auto& instrument = app->getInstrument();

    // Before any release is known, the look-ups fail: the line under the versions says so.
    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        navigation.showElement (settingsPage);
        settings.tabClicked (&settings.getTabBar(), 0);
        reconnect();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareStatus().isShowing(); }));
        check (*settingsPage, size, "look-up failed", offenders);
    }

    offer();
    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        navigation.showElement (settingsPage);
        settings.tabClicked (&settings.getTabBar(), 0);
        reconnect();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareButton().isShowing(); }));
        check (*settingsPage, size, "offer", offenders);

        // Ready, then asking whether to stop part way, then stopped.
        instrument.withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter ((int) e.getFirmwareMessages().size() + 2); });
        tab.getFirmwareButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() != nullptr; }));
        auto* dialog = tab.getFirmwareDialog();
        checkDialog (*dialog, size, "ready", offenders);
        dialog->getBeginButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getUpdater().getSentCount() == 3; }));
        widget_testing::handlePostedMessages();
        checkDialog (*dialog, size, "transferring", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->isAskingToStop(); }));
        checkDialog (*dialog, size, "asking", offenders);
        dialog->getStopButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getErrorLabel().isVisible(); }));
        checkDialog (*dialog, size, "stopped", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() == nullptr && ! tab.hasRetiredFirmwareDialog(); }));

        // Finished, then the line that asks for a restart.
        instrument.withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter (-1); });
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareButton().isShowing(); }));
        tab.getFirmwareButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() != nullptr; }));
        dialog = tab.getFirmwareDialog();
        dialog->getBeginButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getStateLabel().getText() == FirmwareUpdater::getStateName (State::Finished); }));
        checkDialog (*dialog, size, "finished", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() == nullptr && ! tab.hasRetiredFirmwareDialog(); }));
        ASSERT_TRUE (tab.getFirmwareStatus().isShowing());
        check (*settingsPage, size, "restart", offenders);
    }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low or cut:\n"
                                      << offenders.joinIntoString ("\n");
}
} // namespace
