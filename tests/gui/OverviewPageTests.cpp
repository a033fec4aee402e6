// The overview page and its footer: the large and small layouts, zooming a section by a
// click and clearing it by a click, Escape, a larger page or showing the page again; the
// footer's columns and separators, and its readouts following the parameters.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "RootComponent.h"
#include "Effects/EffectModel.h"
#include "Effects/EffectSection.h"
#include "Tabs/DCO1Section.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/OverviewFooterReadout.h"
#include "Tabs/SectionComponent.h"
#include "Tabs/SectionGridLayout.h"
#include "UI/LayoutHelpers.h"
#include "UI/StandardButton.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace
{
using binding_audit::GlobalSynthFixture;

/** The page's size inside a main window of the given size (tab bar, status bar and side
    strips taken off). */
juce::Rectangle<int> pageInWindow (int width, int height)
{
    return RootComponent::layoutFor ({ 0, 0, width, height - NavigationController::defaultTabBarHeight }).page.withZeroOrigin();
}

void expectNoOverlap (const OverviewComponent& page)
{
    const auto& sections = page.getSections();
    for (std::size_t i = 0; i < sections.size(); ++i)
        for (std::size_t j = i + 1; j < sections.size(); ++j)
            EXPECT_FALSE (sections[i]->getBounds().intersects (sections[j]->getBounds())) << "sections " << i << " and " << j;
}

// ------------------------------------------------------------------ footer
TEST (OverviewFooterLayout, ColumnsInProportionToTheCompactGridsWithGrooveSeparators)
{
    const auto layout = OverviewFooterComponent::layoutFor ({ 0, 0, 1000, 100 }, { 11, 9, 7 });
    EXPECT_EQ (layout.sections[0], juce::Rectangle<int> (0, 0, 399, 100));
    EXPECT_EQ (layout.sections[1], juce::Rectangle<int> (409, 0, 326, 100));
    EXPECT_EQ (layout.sections[2], juce::Rectangle<int> (745, 0, 254, 100));
    EXPECT_EQ (layout.separators[0], juce::Rectangle<int> (402, 10, 4, 80));
    EXPECT_EQ (layout.separators[1], juce::Rectangle<int> (738, 10, 4, 80));

    // Narrower than the gaps: nothing negative.
    const auto tiny = OverviewFooterComponent::layoutFor ({ 0, 0, 15, 100 }, { 11, 9, 7 });
    for (const auto& r : tiny.sections)
        EXPECT_GE (r.getWidth(), 0);
}

TEST (OverviewFooterAlone, BuildsItsSummariesUnboundAndPaintsItsFrame)
{
    ASSERT_EQ (Vesk12Synth::getInstance(), nullptr);
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    OverviewFooterComponent footer;
    footer.setBounds (0, 0, 1000, 100);

    EXPECT_EQ (footer.getArpeggiatorSection().getHeaderLabel().getText(), "ARPEGGIATOR");
    EXPECT_EQ (footer.getControlSequencerSection().getHeaderLabel().getText(), "CONTROL SEQUENCER");
    EXPECT_EQ (footer.getArpeggiatorSection().getBounds(), juce::Rectangle<int> (0, 0, 399, 100));
    EXPECT_EQ (footer.getSeparator (1).getBounds(), juce::Rectangle<int> (738, 10, 4, 80));
    EXPECT_EQ (footer.getArpeggiatorSection().getBindingCount(), 0u);
    // Without a model every readout still shows the text of its first value.
    EXPECT_EQ (footer.getArpeggiatorSection().getReadout (1).getValueLabel().getText(), "20");
    EXPECT_EQ (footer.getControlSequencerSection().getReadout (2).getValueLabel().getText(), "2");

    const auto image = widget_testing::paintToImage (footer);
    EXPECT_FALSE (image.getPixelAt (0, 0).isTransparent()) << "opaque to the corner";
    EXPECT_FALSE (widget_testing::near (image.getPixelAt (404, 50), image.getPixelAt (404, 5), 4))
        << "the separator shows in the gap";
}

/** The footer alone as wide as in a window of each allowed size; collects every text that
    is cut or lower than the floor. */
class OverviewFooterAtWindowSizes : public ::testing::Test
{
protected:
    static constexpr juce::Point<int> windowSizes[] { { 800, 500 }, { 1024, 700 }, { 1600, 1000 } };

    /** Lays the footer out for each window size in turn and runs the check there. */
    void forEachWindowSize (const std::function<void()>& check)
    {
        for (const auto& size : windowSizes)
        {
            window = juce::String (size.x) + " x " + juce::String (size.y);
            smallestWindow = size == windowSizes[0];
            footer.setBounds (0, 0, pageInWindow (size.x, size.y).getWidth(), OverviewComponent::footerHeight);
            check();
        }
    }

    /** Notes the label's text, laid out as its paint lays it out, when it is cut or low; a
        label left out draws nothing. */
    void expectLegible (const juce::Label& label, const juce::String& context)
    {
        if (! label.isVisible())
            return;
        const auto drawn = widget_testing::drawnTextOf (label);
        if (! drawn.fits() || drawn.font.getHeight() < legibleTextHeight)
            offenders.add (window + ": \"" + label.getText().replace ("\n", " ") + "\" at " + juce::String (drawn.font.getHeight(), 1)
                           + " px in " + juce::String (label.getWidth()) + " x " + juce::String (label.getHeight()) + " of " + context);
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    OverviewFooterComponent footer;
    juce::String window;
    bool smallestWindow = false;
    juce::StringArray offenders;
};

// Every value a readout can show, not only the default sound's: whole, and no lower than the
// floor; always shown, and with its title from the opening size on (the smallest window may
// leave the title out where the value needs the whole readout).
TEST_F (OverviewFooterAtWindowSizes, EveryValueOfEveryReadoutFits)
{
    forEachWindowSize ([this] {
        for (OverviewFooterSection* section : { static_cast<OverviewFooterSection*> (&footer.getArpeggiatorSection()),
                                                static_cast<OverviewFooterSection*> (&footer.getControlSequencerSection()) })
        {
            for (std::size_t i = 0; i < section->getReadoutCount(); ++i)
            {
                auto& readout = section->getReadout (i);
                const auto range = readout.getRange();
                for (int value = range.getStart(); value <= range.getEnd(); ++value)
                {
                    readout.setValue ((unsigned char) value, juce::dontSendNotification);
                    const auto context = "a readout at " + readout.getBounds().toString();
                    expectLegible (readout.getTitleLabel(), context);
                    expectLegible (readout.getValueLabel(), context);
                    if (! readout.getValueLabel().isVisible() || (! smallestWindow && ! readout.getTitleLabel().isVisible()))
                        offenders.add (window + ": " + readout.getTitleLabel().getText().replace ("\n", " ") + " = "
                                       + juce::String (value) + " left out of " + context);
                }
            }
        }
    });

    EXPECT_TRUE (offenders.isEmpty()) << offenders.joinIntoString ("\n");
}

// Every effect type's name on a slot's line of the effects summary, whole on its one line.
TEST_F (OverviewFooterAtWindowSizes, EveryEffectNameFitsItsLine)
{
    auto& item = footer.getEffectSection().getList().getItem (0);
    forEachWindowSize ([this, &item] {
        for (int type = 0; type <= fxSelfCal; ++type)
        {
            item.effectTypeChanged (type);
            expectLegible (item.getNameLabel(), "a line at " + item.getBounds().toString());
        }
    });

    EXPECT_TRUE (offenders.isEmpty()) << offenders.joinIntoString ("\n");
}

class OverviewFooterBound : public GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        connect();
        footer = std::make_unique<OverviewFooterComponent>();
        footer->setBounds (0, 0, 1000, 100);
    }

    void TearDown() override
    {
        footer.reset();
        GlobalSynthFixture::TearDown();
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<OverviewFooterComponent> footer;
};

TEST_F (OverviewFooterBound, ReadoutsFollowTheParametersWithTheirTexts)
{
    struct Case
    {
        bool arpeggiator;
        std::size_t readout;
        const char* title;
        int parameter, value;
        const char* text;
        bool lit;
    };
    const Case cases[] {
        { true, 0, "Arp", 155, 1, "On", true },
        { true, 0, "Arp", 155, 0, "Off", false },
        { true, 1, "BPM", 157, 0, "20", false },
        { true, 1, "BPM", 157, 255, "275", false },
        { true, 2, "Swing", 163, 0, "50", false },
        { true, 2, "Swing", 163, 25, "75", false },
        { true, 3, "Steps", 891, 0, "1", false },
        { true, 3, "Steps", 891, 31, "32", false },
        { true, 4, "Key Sync", 159, 1, "On", true },
        { true, 5, "Gate", 160, 1, "1", false },        // not an on/off range: never lit
        { true, 6, "Mode", 156, 10, "CHORD", false },
        { true, 6, "Mode", 156, 9, "AS-PLAYED", false }, // the longest mode
        { true, 7, "Clock", 158, 12, "1/48", false },
        { false, 0, "Seq", 117, 1, "On", true },
        { false, 1, "Note\nLnth", 118, 0, "4", false },
        { false, 1, "Note\nLnth", 118, 19, "1/64", false },
        { false, 2, "Step", 119, 0, "2", false },
        { false, 2, "Step", 119, 30, "32", false },
        { false, 3, "Slew", 122, 200, "200", false },
        { false, 4, "Key\nLoop", 121, 2, "Key & Loop", false }, // a readout of this footer is too narrow for "Key & Loop On"
        { false, 5, "Swing", 120, 10, "60", false },
    };

    for (const auto& c : cases)
    {
        OverviewFooterSection& section = c.arpeggiator ? static_cast<OverviewFooterSection&> (footer->getArpeggiatorSection())
                                                       : footer->getControlSequencerSection();
        auto& readout = section.getReadout (c.readout);
        receiveParameter (c.parameter, c.value);
        SCOPED_TRACE (juce::String (c.title) + " = " + juce::String (c.value));
        EXPECT_EQ (readout.getTitleLabel().getText(), c.title);
        EXPECT_EQ (readout.getValueLabel().getText(), c.text);
        EXPECT_EQ (readout.isLit(), c.lit);
        EXPECT_EQ (readout.getValueLabel().findColour (juce::Label::textColourId), c.lit ? juce::Colours::black : juce::Colours::white);
        // Whole, not cut off at both ends: the label gives a long text the room it needs.
        auto& label = readout.getValueLabel();
        const auto drawn = Vesk12LookAndFeel::layOutText (label.getText(), label.getFont(),
                                                          label.getBorderSize().subtractedFrom (label.getLocalBounds()));
        EXPECT_TRUE (drawn.fits()) << label.getText() << " in " << label.getWidth() << " x " << label.getHeight();
        EXPECT_GE (drawn.font.getHeight(), legibleTextHeight);
    }
    EXPECT_TRUE (sentChannelMessages().empty()) << "readouts only show";
}

TEST_F (OverviewFooterBound, LitValuesAreBlackOnAmberAndOthersWhiteOnDark)
{
    auto& arp = footer->getArpeggiatorSection().getReadout (0);
    const auto faceOf = [&arp] {
        const auto image = widget_testing::paintToImage (arp);
        const auto area = arp.getValueLabel().getBounds();
        // Beside the text, inside the picture's rim.
        return image.getPixelAt (area.getX() + area.getWidth() / 8 + 2, area.getCentreY());
    };

    receiveParameter (155, 1);
    const auto lit = faceOf();
    EXPECT_GT (lit.getPerceivedBrightness(), 0.5f) << widget_testing::describe (lit);

    receiveParameter (155, 0);
    const auto unlit = faceOf();
    EXPECT_LT (unlit.getPerceivedBrightness(), 0.3f) << widget_testing::describe (unlit);
}

TEST_F (OverviewFooterBound, ClicksOnTheSummariesChangeNothing)
{
    receiveParameter (155, 1);
    receiveParameter (117, 0);
    clearSent();

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (*footer, clock);
    for (const auto point : { juce::Point<int> (60, 60), juce::Point<int> (200, 40), juce::Point<int> (380, 80),
                              juce::Point<int> (450, 60), juce::Point<int> (650, 40), juce::Point<int> (800, 60) })
    {
        driver.click (point);
        clock.now += std::chrono::milliseconds (1000);
    }
    testing_support::pumpFor (10);

    EXPECT_TRUE (sentChannelMessages().empty());
    EXPECT_EQ (synth->getParameter (155), 1);
    EXPECT_EQ (synth->getParameter (117), 0);
}

namespace
{
/** Whether the readout shows what its layout gives for its size and its texts now: each
    label where the layout puts it, the value in the chosen form, both texts at the height
    they fit. */
void expectLaidOutForItsTexts (const OverviewFooterReadout& readout, const juce::String& title, const juce::StringArray& forms)
{
    const auto layout = OverviewFooterReadout::layoutFor (readout.getLocalBounds(), title, forms);
    EXPECT_EQ (readout.getTitleLabel().getText(), title);
    EXPECT_EQ (readout.getValueLabel().getText(), forms[layout.valueForm]);
    EXPECT_EQ (readout.getTitleLabel().getBounds(), layout.title);
    EXPECT_EQ (readout.getValueLabel().getBounds(), layout.value);
    EXPECT_EQ (readout.getTitleLabel().isVisible(), layout.titleShown);
    EXPECT_EQ (readout.getValueLabel().isVisible(), layout.valueShown);
    for (const auto* label : { &readout.getTitleLabel(), &readout.getValueLabel() })
    {
        const auto fitted = OverviewFooterReadout::fittedFontHeight (label->getText(), label->getBounds());
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), fitted > 0.0f ? fitted : legibleTextHeight) << label->getText();
    }
}
} // namespace

// A readout lays itself out for its size and texts whichever came first, and again after
// each change of either: never the layout of an earlier size or text.
TEST (OverviewFooterReadout, ShowsTheLayoutOfItsPresentSizeAndTexts)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    OverviewFooterReadout readout;
    readout.setRange ((unsigned char) 0, (unsigned char) 2, (unsigned char) 0);
    readout.getValueMapper().setValueList ({ "Off", "Key & Loop On", "Up" });
    readout.setShortValueTexts ({ "", "Key & Loop", "" });
    readout.setTitle ("Key\nLoop");
    readout.setValue ((unsigned char) 1, juce::dontSendNotification);

    const juce::StringArray keyAndLoop { "Key & Loop On", "Key & Loop" };
    const struct
    {
        const char* step;
        std::function<void()> change;
        const char* title;
        juce::StringArray forms;
    } steps[] {
        { "sized after its texts", [&] { readout.setBounds (0, 0, 60, 28); }, "Key\nLoop", keyAndLoop },  // the short form
        { "a shorter title", [&] { readout.setTitle ("A"); }, "A", keyAndLoop },                            // the full form
        { "another value", [&] { readout.setValue ((unsigned char) 2, juce::dontSendNotification); }, "A", { "Up" } },
        { "narrower", [&] { readout.setSize (40, 28); }, "A", { "Up" } },
        { "a longer title", [&] { readout.setTitle ("Sync"); }, "Sync", { "Up" } },                          // stacked
        { "a short form given", [&] { readout.setShortValueTexts ({ "", "", "U" }); }, "Sync", { "Up", "U" } }, // side by side
        { "too low for text", [&] { readout.setSize (60, 12); }, "Sync", { "Up", "U" } },
        { "without a size", [&] { readout.setSize (0, 0); }, "Sync", { "Up", "U" } },
        { "a value while without a size", [&] { readout.setValue ((unsigned char) 0, juce::dontSendNotification); }, "Sync", { "Off" } },
        { "sized again", [&] { readout.setSize (40, 28); }, "Sync", { "Off" } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.step);
        step.change();
        expectLaidOutForItsTexts (readout, step.title, step.forms);
    }
}

// ------------------------------------------------------------------ page layout
class OverviewPage : public GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        connect();
        page = std::make_unique<OverviewComponent>();
    }

    void TearDown() override
    {
        page.reset();
        GlobalSynthFixture::TearDown();
    }

    std::shared_ptr<SizedLODComponent> section (int index) { return page->getSections()[(std::size_t) index]; }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    std::unique_ptr<OverviewComponent> page;
};

TEST_F (OverviewPage, LargeAndSmallLayoutsPackEverySectionAboveTheFooter)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool large;
    };
    const Case cases[] {
        { "window 1920 x 1200", pageInWindow (1920, 1200), true },
        { "window 1600 x 1000", pageInWindow (1600, 1000), false },
        { "window 1280 x 1000", pageInWindow (1280, 1000), false },
        { "window 1024 x 700", pageInWindow (1024, 700), false },
        { "1600 x 1100", { 0, 0, 1600, 1100 }, true },
        { "1484 x 1090", { 0, 0, 1484, 1090 }, true },
        { "1483 x 1090", { 0, 0, 1483, 1090 }, false },
        { "1484 x 1089", { 0, 0, 1484, 1089 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        page->setBounds (c.bounds);
        const auto footerArea = juce::Rectangle<int> (0, c.bounds.getHeight() - 100, c.bounds.getWidth(), 100);
        EXPECT_EQ (page->getFooter().getBounds(), footerArea);

        ASSERT_EQ (page->getSections().size(), 11u);
        for (std::size_t i = 0; i < page->getSections().size(); ++i)
        {
            const auto& s = *page->getSections()[i];
            EXPECT_EQ (s.getLevelOfDetail(), c.large ? 2 : 0) << "section " << i;
            EXPECT_FALSE (s.getBounds().isEmpty()) << "section " << i;
            EXPECT_TRUE (c.bounds.withZeroOrigin().withTrimmedBottom (100).contains (s.getBounds()))
                << "section " << i << " at " << s.getBounds().toString();
            bool self = false, children = false;
            s.getInterceptsMouseClicks (self, children);
            EXPECT_EQ (self, c.large);
            EXPECT_EQ (children, c.large);
        }
        expectNoOverlap (*page);
        EXPECT_FALSE (page->getOverlay().isVisible());
        EXPECT_FALSE (page->getHolder().isVisible());
    }

    // The packing keeps the table's order: LFO 1 comes first, at the top left.
    page->setBounds (pageInWindow (1920, 1200));
    EXPECT_EQ (section (0)->getX(), 0);
    for (int i = 1; i < 11; ++i)
        EXPECT_GE (section (i)->getY(), section (i - 1)->getY()) << "section " << i;
}

// Dragging the window's corner outwards never takes anything from a compact section: its
// bounds only grow, and each of its texts stays shown, in a font at least as high and in a
// form at least as long. The sizes step by amounts unrelated to the layout's own (37 and
// 29 pixels) and add common screens; every pair of sizes, one larger both ways, is compared.
TEST_F (OverviewPage, CompactSectionsAndTheirTextsOnlyGrowAsTheWindowGrows)
{
    struct Text
    {
        juce::String text;
        float height;
    };
    struct Seen
    {
        int width, height;
        std::vector<juce::Rectangle<int>> sections;
        std::map<const juce::Component*, Text> texts;
    };

    std::vector<juce::Point<int>> sizes;
    for (int width = 1024; width <= 1920; width += 37)
        for (int height = 700; height <= 1080; height += 29)
            sizes.push_back ({ width, height });
    for (const auto& screen : { juce::Point<int> { 1280, 720 }, { 1366, 768 }, { 1440, 900 }, { 1536, 700 }, { 1536, 864 },
                                { 1600, 900 }, { 1920, 800 }, { 1920, 1080 } })
        sizes.push_back (screen);

    const std::function<void (const juce::Component&, std::map<const juce::Component*, Text>&)> collect =
        [&collect] (const juce::Component& c, std::map<const juce::Component*, Text>& texts) {
            if (! c.isVisible())
                return;
            if (auto* label = dynamic_cast<const juce::Label*> (&c); label != nullptr && label->getText().isNotEmpty())
                texts[&c] = { label->getText(), label->getFont().getHeight() };
            else if (auto* button = dynamic_cast<const VeskButton*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
                texts[&c] = { button->getButtonText(), button->getFont().getHeight() };
            for (auto* child : c.getChildren())
                collect (*child, texts);
        };

    // One page, resized from size to size as a dragged window is.
    std::vector<Seen> seen;
    for (const auto& size : sizes)
    {
        const auto bounds = pageInWindow (size.x, size.y);
        page->setBounds (bounds);
        ASSERT_FALSE (OverviewComponent::isLargeSize (bounds.getWidth(), bounds.getHeight())) << size.x << " x " << size.y;
        Seen now { size.x, size.y, {}, {} };
        for (const auto& s : page->getSections())
        {
            now.sections.push_back (s->getBounds());
            collect (*s, now.texts);
        }
        seen.push_back (std::move (now));
    }

    juce::StringArray offenders;
    const auto name = [] (const Seen& s) { return juce::String (s.width) + " x " + juce::String (s.height); };

    // The opening size names every control: the faders' captions and the buttons' texts.
    ASSERT_EQ (name (seen.front()), "1024 x 700");
    for (const auto* text : { "RATE", "DELAY", "SLEW", "PITCH MOD", "ARP SYNC", "KEY SYNC", "PHA", "2 POLE", "INV", "BASS BST",
                              "VCA MODE", "PWM", "TIME", "KYBD", "MOD > P.MOD", "TRNS" })
        if (std::none_of (seen.front().texts.begin(), seen.front().texts.end(), [&] (const auto& t) { return t.second.text == text; }))
            offenders.add (juce::String ("1024 x 700: \"") + text + "\" left out");
    for (const auto& smaller : seen)
        for (const auto& larger : seen)
        {
            if (larger.width < smaller.width || larger.height < smaller.height || (&larger == &smaller))
                continue;
            const auto pair = name (larger) + " after " + name (smaller) + ": ";
            for (std::size_t i = 0; i < smaller.sections.size(); ++i)
                if (larger.sections[i].getWidth() < smaller.sections[i].getWidth()
                    || larger.sections[i].getHeight() < smaller.sections[i].getHeight())
                    offenders.add (pair + "section " + juce::String ((int) i) + " " + larger.sections[i].toString() + " from "
                                   + smaller.sections[i].toString());
            for (const auto& [component, before] : smaller.texts)
            {
                const auto after = larger.texts.find (component);
                if (after == larger.texts.end())
                    offenders.add (pair + "\"" + before.text + "\" left out");
                else if (after->second.height < before.height || after->second.text.length() < before.text.length())
                    offenders.add (pair + "\"" + after->second.text + "\" " + juce::String (after->second.height, 1) + " px, \""
                                   + before.text + "\" " + juce::String (before.height, 1) + " px before");
            }
        }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " faults, the first:\n"
                                      << juce::StringArray (offenders.begin(), juce::jmin (4000, offenders.size())).joinIntoString ("\n");
}

TEST_F (OverviewPage, APageTooSmallForItsSectionsKeepsThePreviousLayout)
{
    page->setBounds (pageInWindow (1024, 700));
    const auto before = section (3)->getBounds();

    // Below the 10-pixel limit, and with no room at all above the footer: nothing moves.
    for (const auto& size : { juce::Rectangle<int> (0, 0, 9, 400), juce::Rectangle<int> (0, 0, 500, 100),
                              juce::Rectangle<int> (0, 0, 500, 60) })
    {
        page->setBounds (size);
        EXPECT_EQ (section (3)->getBounds(), before) << size.toString();
    }

    // A sliver above the footer: the search ends (with or without a layout) and whatever
    // it places stays inside the sliver.
    std::vector<juce::Rectangle<int>> previous;
    for (const auto& s : page->getSections())
        previous.push_back (s->getBounds());
    page->setBounds (0, 0, 500, 105);
    for (std::size_t i = 0; i < previous.size(); ++i)
    {
        const auto now = page->getSections()[i]->getBounds();
        EXPECT_TRUE (now == previous[i] || juce::Rectangle<int> (0, 0, 500, 5).contains (now)) << now.toString();
    }
    EXPECT_EQ (page->getFooter().getBounds(), juce::Rectangle<int> (0, 5, 500, 100));
}

// ------------------------------------------------------------------ zoom
// The compact sections' buttons read at the window's opening size: every caption shows in
// letters 7 pixels high as painted. The smallest window leaves them bare (its lower detail),
// rather than shrink them out of reach.
TEST_F (OverviewPage, CompactButtonsShowReadableCaptionsFromTheOpeningSizeOnly)
{
    const std::function<void (juce::Component&, std::vector<VeskButton*>&)> collect = [&collect] (juce::Component& c,
                                                                                                 std::vector<VeskButton*>& found) {
        if (auto* button = dynamic_cast<StandardButton*> (&c);
            button != nullptr && c.isVisible() && dynamic_cast<DCO1Section::WaveformButton*> (&c) == nullptr)
            found.push_back (button);
        for (auto* child : c.getChildren())
            collect (*child, found);
    };

    page->setBounds (pageInWindow (1024, 700));
    std::vector<VeskButton*> buttons;
    for (auto& s : page->getSections())
        collect (*s, buttons);
    ASSERT_GE (buttons.size(), 15u) << "LFO 1 and 2, OSC 1 and 2, VCA / HPF, VCF";
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_TRUE (buttons[i]->getButtonText().isNotEmpty()) << "button " << i;
        EXPECT_GE (widget_testing::captionInkHeight (*buttons[i], 1.0f), 7) << "\"" << buttons[i]->getButtonText() << "\"";
    }

    page->setBounds (pageInWindow (800, 500));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE (buttons[i]->getButtonText().isEmpty()) << "button " << i << " \"" << buttons[i]->getButtonText() << "\"";
}

TEST_F (OverviewPage, AClickZoomsASectionAndAClickElsewhereClearsIt)
{
    page->setBounds (pageInWindow (1024, 700));
    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (*page, clock);
    const auto pause = [&clock] { clock.now += std::chrono::milliseconds (1000); };

    auto vcf = section (5);
    driver.click (vcf->getBounds().getCentre());
    pause();
    ASSERT_EQ (page->getZoomedSection(), vcf);

    // In front at full detail, in the holder, over the dimmed page.
    const auto expected = OverviewComponent::zoomedBoundsFor (page->getLocalBounds(), vcf->getSizeForLevelOfDetail (2));
    EXPECT_EQ (vcf->getBounds(), expected);
    EXPECT_EQ (vcf->getLevelOfDetail(), 2);
    EXPECT_EQ (page->getHolder().getBounds(), expected.expanded (10, 5));
    EXPECT_TRUE (page->getHolder().isVisible());
    EXPECT_TRUE (page->getOverlay().isVisible());
    EXPECT_EQ (page->getOverlay().getBounds(), page->getLocalBounds());
    // Overlay, holder, section from back to front (the holder's shadow lies beside it).
    const int vcfIndex = page->getIndexOfChildComponent (vcf.get());
    const int holderIndex = page->getIndexOfChildComponent (&page->getHolder());
    const int overlayIndex = page->getIndexOfChildComponent (&page->getOverlay());
    EXPECT_GT (vcfIndex, holderIndex);
    EXPECT_GT (holderIndex, overlayIndex);
    for (int i = 0; i < page->getNumChildComponents(); ++i)
    {
        const auto* child = page->getChildComponent (i);
        if (child->isVisible() && child->getBounds().intersects (vcf->getBounds()))
        {
            EXPECT_LE (i, vcfIndex) << "nothing visible in front of the zoomed section";
        }
    }
    EXPECT_TRUE (page->hasKeyboardFocus (true)) << "Escape can reach the page";

    // On the zoomed section's header and the holder's side picture: the zoom stays.
    driver.click (page->getLocalArea (vcf.get(), static_cast<SectionComponent&> (*vcf).getHeaderLabel().getBounds()).getCentre());
    pause();
    driver.click ({ page->getHolder().getX() + 4, page->getHolder().getBounds().getCentreY() });
    pause();
    EXPECT_EQ (page->getZoomedSection(), vcf);

    // On the dimmed footer, outside the section, as anywhere else: the zoom closes.
    const auto onFooter = page->getFooter().getBounds().getCentre();
    ASSERT_FALSE (page->getHolder().getBounds().contains (onFooter));
    driver.click (onFooter);
    pause();
    EXPECT_EQ (page->getZoomedSection(), nullptr) << "a click on the footer";
    driver.click (vcf->getBounds().getCentre());
    pause();
    ASSERT_EQ (page->getZoomedSection(), vcf);

    // Anywhere else in the sections area: back to the compact page.
    driver.click ({ 2, 2 });
    pause();
    EXPECT_EQ (page->getZoomedSection(), nullptr);
    EXPECT_FALSE (page->getHolder().isVisible());
    EXPECT_FALSE (page->getOverlay().isVisible());
    EXPECT_EQ (vcf->getLevelOfDetail(), 0);
    bool self = true, children = true;
    vcf->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    expectNoOverlap (*page);
}

TEST_F (OverviewPage, EscapeALargerPageOrShowingThePageAgainClearTheZoom)
{
    page->setBounds (pageInWindow (1024, 700));
    page->setZoomedSection (section (10));
    ASSERT_EQ (page->getZoomedSection(), section (10));

    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (page->getZoomedSection(), section (10));
    EXPECT_TRUE (page->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (page->getZoomedSection(), nullptr);

    page->setZoomedSection (section (2));
    page->showChildElement (nullptr);
    EXPECT_EQ (page->getZoomedSection(), nullptr);

    page->setZoomedSection (section (2));
    page->setBounds (0, 0, OverviewComponent::largeWidth, OverviewComponent::largeHeight);
    EXPECT_EQ (page->getZoomedSection(), nullptr);
    EXPECT_EQ (section (2)->getLevelOfDetail(), 2);
    EXPECT_FALSE (page->getHolder().isVisible());
}

TEST_F (OverviewPage, ALargePageZoomsNothingAndItsSectionsWork)
{
    page->setBounds (pageInWindow (1920, 1200));
    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (*page, clock);

    auto vcf = section (5);
    const auto header = page->getLocalArea (vcf.get(), static_cast<SectionComponent&> (*vcf).getHeaderLabel().getBounds());
    driver.click (header.getCentre());
    EXPECT_EQ (page->getZoomedSection(), nullptr);
    EXPECT_EQ (vcf->getLevelOfDetail(), 2);
}

TEST_F (OverviewPage, PaintsItsBackgroundAndTheDimmedPageUnderAZoom)
{
    page->setBounds (pageInWindow (1024, 700));
    const auto plain = widget_testing::paintToImage (*page);
    page->setZoomedSection (section (0));
    const auto zoomed = widget_testing::paintToImage (*page);

    // Outside the holder the page lies under the translucent grey.
    std::optional<juce::Point<int>> probe;
    for (const auto& s : page->getSections())
        if (! page->getHolder().getBounds().expanded (30).contains (s->getBounds().getCentre()) && s != section (0))
            probe = s->getBounds().getCentre();
    ASSERT_TRUE (probe.has_value());
    const auto under = plain.getPixelAt (probe->x, probe->y);
    const auto over = zoomed.getPixelAt (probe->x, probe->y);
    const auto dimmed = under.interpolatedWith (juce::Colour (49, 49, 49), 0.8f);
    EXPECT_TRUE (widget_testing::near (over, dimmed, 4)) << widget_testing::describe (over) << " vs " << widget_testing::describe (dimmed);
    // The holder's frame and the section in front of it are drawn undimmed.
    EXPECT_FALSE (widget_testing::near (zoomed.getPixelAt (page->getHolder().getX() + 5, page->getHolder().getBounds().getCentreY()),
                                        dimmed, 4));
    testing_support::saveSnapshot (zoomed, "overview-zoomed-lfo1");
}
} // namespace
