// The panels of the two-page reverbs and the vintage room: every control bound to its
// slot's parameter with its range and value text, pages, readouts and the knob.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"

#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectPanelLayout.h"
#include "Effects/TwoPageReverbEffectComponent.h"
#include "Effects/VintageRoomEffectComponent.h"
#include "Models/Bindings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using binding_audit::boundButton;
using binding_audit::boundControl;

namespace
{
// One row per two-page reverb. The class name appears only in trace messages. The page-1 names are
// compared with the model's parameter names 6 onward. The flag says whether the faders' value
// labels must be pure red (0xffff0000).
struct ReverbCase
{
    int type;
    const char* className;
    std::vector<const char*> page1; // the catalogue names of page 1's faders
    bool redLabels;
};

// Ambience lists only four page-1 names, so its faders 4 and 5 are expected hidden on page 1.
// Every other reverb fills all six.
const std::vector<ReverbCase> reverbs {
    { fxHallReverb, "HallReverbEffectComponent", { "LoCut", "HiCut", "BassMult", "Spread", "Shape", "ModSpeed" }, false },
    { fxRichPlate, "RichPlateReverbEffectComponent", { "LoCut", "HiCut", "BassMult", "Spread", "Attack", "Spin" }, true },
    { fxAmbience, "AmbienceReverbEffectComponent", { "LoCut", "HiCut", "Mod", "TailGain" }, true },
    { fxChamberReverb, "ChamberReverbEffectComponent", { "LoCut", "HiCut", "BassMult", "Spread", "Shape", "Spin" }, false },
    { fxRoomReverb, "RoomReverbEffectComponent", { "LoCut", "HiCut", "BassMult", "Spread", "Shape", "Spin" }, false },
};

// Page 0 is the same for every reverb: fader k is parameter k, 0 to 5.
const std::vector<const char*> page0 { "PreDelay", "Decay", "Size", "Damping", "Diffusion", "Mix" };

/** The panel inside a parent, as the effects page holds it (some panels bind then). */
struct Held
{
    // The parent is sized before the panel is added, and the panel's bounds are set after, so the
    // panel lays itself out at 1000 by 277 once it already has a parent.
    explicit Held (std::shared_ptr<EffectComponent> p) : panel (std::move (p))
    {
        parent.setSize (1000, 277);
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, 1000, 277);
    }

    // The panel is removed before the members are destroyed. The shared pointer is destroyed
    // before the parent, so the parent must no longer list the panel by then.
    ~Held() { parent.removeChildComponent (panel.get()); }

    juce::Component parent;
    std::shared_ptr<EffectComponent> panel;
};

// Asks the catalogue's mapper for the text of a position, with its proportion of the range. With
// 101 positions, last is 100, and position 50 is asked for as (50, 0.5).
juce::String expectedText (int type, int index, int position)
{
    const auto& model = EffectModels::getModel (type);
    const int last = model.parameters[index].getNumPositions() - 1;
    return makeEffectParameterValueMapper (model, index).getText ((unsigned char) position, (float) position / (float) last);
}
} // namespace

// Each test gets the fixture's synth plus a look-and-feel scoped to that test.
class EffectReverbPanels : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

TEST_F (EffectReverbPanels, EveryFaderOfEveryPageAndSlotEditsItsParameter)
{
    connect();

    for (const auto& reverb : reverbs)
    {
        // Each reverb is checked in all four effect slots, since each slot's parameters start 13
        // further on.
        for (int slot = 0; slot < 4; ++slot)
        {
            SCOPED_TRACE (juce::String (reverb.className) + " in slot " + juce::String (slot));
            Held held (EffectModels::createEffectComponentWithFxType (reverb.type, slot));
            // ASSERT stops this test at the first factory result that is not a two-page reverb,
            // before it is used.
            auto* panel = dynamic_cast<TwoPageReverbEffectComponent*> (held.panel.get());
            ASSERT_NE (panel, nullptr);
            EXPECT_EQ (panel->getModel().type, reverb.type);
            EXPECT_EQ (panel->getNumPages(), 2);

            for (int page = 0; page < 2; ++page)
            {
                panel->setPage (page);
                EXPECT_EQ (panel->getPage(), page);
                // The ideal size is the same on both pages.
                EXPECT_EQ (panel->getIdealWidth(), 1000);
                EXPECT_EQ (panel->getIdealHeight(), 277);

                const auto& names = page == 0 ? page0 : reverb.page1;
                // There are always six faders. On a page with fewer names, the faders beyond them
                // must be hidden and are not audited.
                for (std::size_t k = 0; k < 6; ++k)
                {
                    auto& fader = *panel->getFaders()[k];
                    if (k >= names.size())
                    {
                        EXPECT_FALSE (fader.isVisible()) << "fader " << k << " has no parameter on this page";
                        continue;
                    }

                    // Fader k of page p is parameter 6p + k, so fader 2 of page 1 is parameter 8.
                    const int index = 6 * page + (int) k;
                    EXPECT_TRUE (fader.isVisible());
                    EXPECT_STREQ (panel->getModel().parameters[index].name, names[k]);
                    const int last = panel->getModel().parameters[index].getNumPositions() - 1;
                    // A fader spans exactly the parameter's positions: 0 to positions - 1.
                    EXPECT_EQ (fader.getRange(), juce::Range<unsigned char> (0, (unsigned char) last)) << names[k];

                    // The absolute parameter number is 167 + 13 * slot + index; for example, slot
                    // 2 and index 8 give 201. The audit leaves the fader at last / 2, which the
                    // next line's expected text is computed for.
                    audit (boundControl (names[k], fader, 167 + 13 * slot + index, last, last / 2));
                    EXPECT_EQ (fader.getValueText(), expectedText (reverb.type, index, last / 2)) << names[k];
                }
            }
        }
    }
}

TEST_F (EffectReverbPanels, APageChangeLeavesTheOtherPagesParametersBehind)
{
    connect();

    // "Ambience" on page 1: four faders on parameters 6 to 9; parameters 4 and 5 move none.
    Held held (std::make_shared<AmbienceReverbEffectComponent> (2));
    // Slot 2 puts this panel's parameters at 193 onward.
    auto& panel = dynamic_cast<TwoPageReverbEffectComponent&> (*held.panel);
    panel.setPage (1);

    // The values are recorded while on page 1, so the next two messages can be checked as moving
    // nothing.
    std::vector<int> before;
    for (const auto& fader : panel.getFaders())
        before.push_back (fader->getValue());
    // Parameters 4 and 5 of slot 2 are page 0's last two faders. Page 1 has no fader for them, so
    // they must not reach the faders that page 1 reuses.
    receiveParameter (193 + 4, 33);
    receiveParameter (193 + 5, 44);
    // All six faders are compared, the hidden ones included.
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ (panel.getFaders()[k]->getValue(), before[k]) << k;

    // Back on page 0 all six show and follow the instrument again.
    panel.setPage (0);
    for (const auto& fader : panel.getFaders())
        EXPECT_TRUE (fader->isVisible());
    // Fader 5 shows 44, the value that arrived while page 1 was shown, so switching back picks up
    // the instrument's current value.
    EXPECT_EQ (panel.getFaders()[5]->getValue(), 44);

    // The page-1 picture differs from the page-0 picture, and the page is never outside 0-1.
    const auto first = panel.getBackground().getImage();
    // Out-of-range pages are held at the last page, 1.
    panel.setPage (7);
    EXPECT_EQ (panel.getPage(), 1);
    // This compares the images' pixel-data pointers, so it shows the background holds a different
    // image object per page.
    EXPECT_NE (first.getPixelData(), panel.getBackground().getImage().getPixelData());
}

TEST_F (EffectReverbPanels, ADragOnAFaderSendsOneParameterChange)
{
    connect();
    gesture_testing::ManualClock clock;

    for (const auto& reverb : reverbs)
    {
        SCOPED_TRACE (reverb.className);
        // Slot 1 starts at parameter 180, so "Mix", parameter 5, is 185.
        auto panel = EffectModels::createEffectComponentWithFxType (reverb.type, 1);
        panel->setSize (1000, 277);
        gesture_testing::GestureDriver driver (*panel, clock); // in a window: bound by now
        auto& fader = *dynamic_cast<TwoPageReverbEffectComponent&> (*panel).getFaders()[5]; // "Mix"
        // "Mix" is set to 0 first, so the upward drag must raise it. clearSent drops the messages
        // from setting up, leaving only the drag's.
        receiveParameter (180 + 5, 0);
        clearSent();

        // The cap's bounds are in fader coordinates, and the fader's position moves them into the
        // panel's.
        const auto cap = fader.getCap().getBounds() + fader.getPosition();
        driver.down (cap.getCentre());
        // The drag goes 40 pixels straight up, which must raise the fader's value above 0.
        driver.drag (cap.getCentre() - juce::Point<int> (0, 40));
        driver.up (cap.getCentre() - juce::Point<int> (0, 40));
        testing_support::pumpFor (5);

        const int value = fader.getValue();
        EXPECT_GT (value, 0);
        // The drag must send exactly one NRPN, to 185 and carrying the fader's final value, and
        // the synth must hold that value.
        EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 185, value)) << "one NRPN per step moved";
        EXPECT_EQ ((int) synth->getParameter (185), value);
    }
}

// No fixture or connection is used: only the bounds, colours and picture are checked.
TEST (EffectReverbPanelLayout, FadersSitWhereThePicturesDrawTheirTracks)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    for (const auto& reverb : reverbs)
    {
        auto panel = EffectModels::createEffectComponentWithFxType (reverb.type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        auto& reverbPanel = dynamic_cast<TwoPageReverbEffectComponent&> (*panel);

        // The x of each fader's left edge. All six share y 57, width 82 and height 190.
        const int x[] { 23, 198, 372, 547, 721, 895 };
        for (std::size_t k = 0; k < 6; ++k)
        {
            auto& fader = *reverbPanel.getFaders()[k];
            EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (x[k], 57, 82, 190)) << reverb.className << " " << k;
            // The value label: the top 15 pixels, then a 3-pixel gap.
            EXPECT_EQ (fader.computeLayout().valueLabel, juce::Rectangle<int> (0, 0, 82, 15));
            // Red value labels must appear exactly for the reverbs flagged redLabels, and never
            // for the others.
            EXPECT_EQ (fader.getValueLabel()->findColour (juce::Label::textColourId) == juce::Colour (0xffff0000), reverb.redLabels);
        }

        // The picture's track under fader 0: a dark slot at its centre, below the label.
        const auto image = reverbPanel.getBackground().getImage();
        // The picture is sampled at twice the panel's coordinates: fader 0's centre x is 23 + 41 =
        // 64 and y is 200, giving pixel (128, 400).
        const auto track = image.getPixelAt (2 * (23 + 41), 2 * 200);
        EXPECT_LT (track.getBrightness(), 0.1f) << reverb.className;
    }
}

// ------------------------------------------------------------------ vintage room
class VintageRoomPanel : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

TEST_F (VintageRoomPanel, ReadoutsKnobAndFreezeEditTheirParametersInEverySlot)
{
    connect();

    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE ("slot " + juce::String (slot));
        // Slot s starts at parameter 167 + 13s, so slot 3's parameters begin at 206.
        const int base = 167 + 13 * slot;
        Held held (EffectModels::createEffectComponentWithFxType (fxVintageRoom, slot));
        auto& room = dynamic_cast<VintageRoomEffectComponent&> (*held.panel);
        EXPECT_EQ (room.getIdealWidth(), 1000);
        EXPECT_EQ (room.getIdealHeight(), 277);

        for (int i = 0; i < VintageRoomEffectComponent::readoutCount; ++i)
        {
            // order maps readout i to its effect parameter. getReadoutParameter, on the next
            // lines, returns the absolute number base + index.
            const int index = VintageRoomEffectComponent::order[(std::size_t) i];
            auto& readout = room.getReadout (i);
            const int last = room.getModel().parameters[index].getNumPositions() - 1;
            EXPECT_EQ (readout.getRange(), juce::Range<unsigned char> (0, (unsigned char) last));
            EXPECT_EQ (room.getReadoutParameter (i), base + index);
            // Each readout is audited with last / 3 as the value it is left at.
            audit (boundControl ("readout " + juce::String (i), readout, base + index, last, last / 3));
        }

        audit (boundButton ("freeze", room.getFreezeButton(), base + 11));
        // The knob starts on readout 0's parameter, PreDelay. The audit leaves it at 40, which
        // readout 0 must then show.
        audit (boundControl ("knob on PreDelay", room.getRotary(), base + 0, 100, 40));
        EXPECT_EQ (room.getReadout (0).getValue(), 40) << "the readout follows the knob";
    }
}

TEST_F (VintageRoomPanel, AClickOnAReadoutMovesTheKnobToItsParameter)
{
    connect();
    // Slot 0, so parameter numbers start at 167.
    Held held (std::make_shared<VintageRoomEffectComponent> (0));
    auto& room = dynamic_cast<VintageRoomEffectComponent&> (*held.panel);

    // Readout 0 starts selected, which is why the knob starts on PreDelay.
    EXPECT_TRUE (room.getReadout (0).isSelected());
    EXPECT_EQ (room.getRotary().computeLayout().control.getCentre() + room.getRotary().getPosition(), juce::Point<int> (493, 138));
    EXPECT_EQ (room.getFreezeButton().getBounds(), juce::Rectangle<int> (433, 200, 121, 41));

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (room, clock);
    // The click lands at (866, 168), inside readout 10, "Mix".
    driver.click ({ 786 + 80, 151 + 17 });   // the "Mix" readout
    for (int i = 0; i < VintageRoomEffectComponent::readoutCount; ++i)
        EXPECT_EQ (room.getReadout (i).isSelected(), i == 10) << i;
    EXPECT_EQ (room.getRotary().getRange(), juce::Range<unsigned char> (0, 100));
    // The knob now edits 177, that is 167 + 10. The audit leaves it at 12, and readout 10 shows
    // the same value.
    audit (boundControl ("knob on Mix", room.getRotary(), 177, 64, 12));
    EXPECT_EQ (room.getReadout (10).getValue(), 12);

    // A click away from any readout keeps the current selection.
    driver.click ({ 150, 240 });              // no readout there: nothing changes
    EXPECT_TRUE (room.getReadout (10).isSelected());

    // "Density" (51 positions), then "Size" (101) with Size at 70: the knob runs 0-100 at 70.
    receiveParameter (167 + 1, 70);
    room.selectLabel (3);
    EXPECT_EQ (room.getRotary().getRange(), juce::Range<unsigned char> (0, 50));
    // Moving back to a readout restores the knob's range for that parameter and its current value
    // from the instrument, here 70.
    room.selectLabel (2);
    EXPECT_EQ (room.getRotary().getRange(), juce::Range<unsigned char> (0, 100));
    EXPECT_EQ (room.getRotary().getValue(), 70);
}

TEST (VintageRoomReadout, DigitsPointAndUnit)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    struct Case { int type; int index; int position; const char* shown; const char* unit; int decimals; };
    const Case cases[] {
        { fxVintageRoom, 7, 50, "20.00", "kHz", 2 },   // HiCut at the top: 20000 Hz in thousands
        { fxVintageRoom, 7, 0, "00.20", "kHz", 2 },
        { fxVintageRoom, 0, 100, "200.0", "ms", 3 },   // PreDelay 200 ms
        { fxVintageRoom, 0, 1, "02.00", "ms", 2 },
        { fxVintageRoom, 3, 50, "01.00", "", 2 },      // Lo Mult: 0.1 * 100^0.5, no unit
        { fxVintageRoom, 6, 50, "500.0", "Hz", 3 },    // LoCut
        { fxVintageRoom, 1, 100, "100.0", "%", 3 },    // Size
        { fxVintageRoom, 2, 29, "00.29", "%", 2 },     // Decay 0.29: the hundredths kept whole
        { fxDelay, 1, 254, "1500.", "ms", 4 },         // four digits, the point after the last
        { fxGatedReverb, 8, 0, "-30.00", "dB", 2 },    // below zero: the minus sign lights
        { fxGatedReverb, 8, 59, "-00.50", "dB", 2 },
    };

    for (const auto& c : cases)
    {
        // A readout made on its own, 162 by 35, without a panel or a synth.
        VintageRoomEffectComponent::RoomLabel readout;
        readout.setBounds (0, 0, 162, 35);
        readout.configure (EffectModels::getModel (c.type), c.index);
        // The value is set without notification, so only the readout's own text is exercised.
        readout.setValue ((unsigned char) c.position, juce::dontSendNotification);
        EXPECT_EQ (readout.getShownText(), c.shown) << EffectModels::getModel (c.type).parameters[c.index].name << " at " << c.position;
        EXPECT_EQ (readout.getUnitText(), c.unit);
        EXPECT_EQ (readout.getDecimalPosition(), c.decimals);

        // The point sits between the digits either side of it: digits are 14/23 of the height wide.
        const int w = (int) (14.0f / 23.0f * 35.0f);
        EXPECT_EQ (readout.getPoint().getBounds().getCentre(), juce::Point<int> ((c.decimals + 1) * w, 32));
    }
}
