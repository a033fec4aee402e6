// The panels with switch buttons, the compressor, the noise gate and the decimator delay:
// every knob and button bound to its slot's parameter, knobs where the pictures draw their
// wells, and the switches, lamps, click zones and mode selector.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"

#include "Effects/DecimatorEffectComponent.h"
#include "Effects/DimensionalChorusEffectComponent.h"
#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectPanelLayout.h"
#include "Effects/FairCompEffectComponent.h"
#include "Effects/MoodFilterEffectComponent.h"
#include "Effects/NoiseGateEffectComponent.h"
#include "Effects/RackAmpEffectComponent.h"
#include "Effects/RotarySpeakerEffectComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace effect_switch_panel_tests
{
using binding_audit::boundButton;
using binding_audit::boundControl;

namespace
{
/** The panel inside a parent, as the effects page holds it (some panels bind then). */
struct Held
{
    // Parents the panel in an 1100 x 300 component and sizes it to its own ideal width and height,
    // so tests see it laid out as the effects page would hold it; panel must not be null, since it
    // is dereferenced at once.
    explicit Held (std::shared_ptr<EffectComponent> p) : panel (std::move (p))
    {
        parent.setSize (1100, 300);
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, panel->getIdealWidth(), panel->getIdealHeight());
    }

    // Detaches the panel explicitly; members go in reverse order, so panel is released before
    // parent is destroyed.
    ~Held() { parent.removeChildComponent (panel.get()); }

    juce::Component parent;
    // Shared with whoever else holds the panel, so it may outlive this holder.
    std::shared_ptr<EffectComponent> panel;
};

/** The knobs and buttons of a panel with the effect parameter each edits. */
struct Controls
{
    // Each knob is paired with the index of the parameter it edits within its slot's model; adding
    // the slot's base number gives the parameter number.
    std::vector<std::pair<Vesk12Slider*, int>> knobs;
    // Buttons use the same indices, and two buttons may share one, as the Chorus-D power switch
    // and lamp share index 0.
    std::vector<std::pair<juce::Button*, int>> buttons;
};

// One row per panel type: the effect type to build, a name for traces, the ideal size the panel
// must report, and a function pulling its knobs and buttons out of a built panel.
struct PanelCase
{
    int type;
    const char* name;
    int idealWidth, idealHeight;
    std::function<Controls (EffectComponent&)> controls;
};

// Collects count knobs through get, pairing knob k with parameter order[k], or with k itself when
// order is empty. For example, the noise gate's order { 6, 0, 1, ... } makes rotary 0 edit
// parameter 6 and rotary 1 edit parameter 0. The cast throws std::bad_cast when the panel is not a
// Panel.
template <typename Panel, typename Getter>
std::vector<std::pair<Vesk12Slider*, int>> knobs (EffectComponent& panel, int count, Getter get, std::vector<int> order = {})
{
    auto& p = dynamic_cast<Panel&> (panel);
    std::vector<std::pair<Vesk12Slider*, int>> list;
    for (int k = 0; k < count; ++k)
        list.push_back ({ &get (p, k), order.empty() ? k : order[(std::size_t) k] });
    return list;
}

// Every control listed here is audited in each of the four slots and, for knobs, checked against
// the layout table, so a control missing from this list escapes both checks.
const std::vector<PanelCase> panels {
    { fxDimensionalChorus, "Chorus-D", 1024, 175, [] (EffectComponent& e) {
         auto& p = dynamic_cast<DimensionalChorusEffectComponent&> (e);
         // One knob and seven buttons, matching the eight bindings the Chorus-D test below counts.
         return Controls { { { &p.getMixRotary(), 2 } },
                           { { &p.getPowerSwitch(), 0 }, { &p.getPowerLamp(), 0 }, { &p.getStereoSwitch(), 1 },
                             { &p.getModeSwitch (0), 3 }, { &p.getModeSwitch (1), 4 }, { &p.getModeSwitch (2), 5 }, { &p.getModeSwitch (3), 6 } } };
     } },
    { fxRotarySpeaker, "RotarySpeaker", 1001, 277, [] (EffectComponent& e) {
         auto& p = dynamic_cast<RotarySpeakerEffectComponent&> (e);
         return Controls { knobs<RotarySpeakerEffectComponent> (e, 6, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); }),
                           { { &p.getMotorButton(), 6 } } };
     } },
    { fxRackAmp, "Rack Amp", 1001, 174, [] (EffectComponent& e) {
         auto& p = dynamic_cast<RackAmpEffectComponent&> (e);
         return Controls { knobs<RackAmpEffectComponent> (e, 8, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); }),
                           { { &p.getCabinetButton(), 8 } } };
     } },
    { fxMoodFilter, "Mood Filter", 1000, 277, [] (EffectComponent& e) {
         auto& p = dynamic_cast<MoodFilterEffectComponent&> (e);
         return Controls { knobs<MoodFilterEffectComponent> (e, 11, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); }),
                           { { &p.getPolesButton(), 11 } } };
     } },
    { fxFairComp, "FairComp", 1000, 277, [] (EffectComponent& e) {
         // Rotary k edits parameter k + 1, and no buttons are listed; parameter 0 is taken by the
         // mode selector, which is audited on its own further down.
         return Controls { knobs<FairCompEffectComponent> (e, 11, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); },
                                                           { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }),
                           {} };
     } },
    { fxNoiseGate, "NoiseGate", 1001, 175, [] (EffectComponent& e) {
         auto& p = dynamic_cast<NoiseGateEffectComponent&> (e);
         // Seven knobs and the power button at index 7, eight in all, the count the noise gate
         // test expects from getBindings.
         return Controls { knobs<NoiseGateEffectComponent> (e, 7, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); },
                                                            { 6, 0, 1, 2, 3, 4, 5 }),
                           { { &p.getPowerButton(), 7 } } };
     } },
    { fxDecimatorDelay, "DecimatorDelay", 1000, 279, [] (EffectComponent& e) {
         auto& p = dynamic_cast<DecimatorEffectComponent&> (e);
         return Controls { knobs<DecimatorEffectComponent> (e, 11, [] (auto& q, int k) -> Vesk12Slider& { return q.getRotary (k); }),
                           { { &p.getDecimateButton(), 11 } } };
     } },
};
} // namespace

class EffectSwitchPanels : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

// Builds every panel type in every slot through the factory and audits each listed control against
// its parameter number.
TEST_F (EffectSwitchPanels, EveryKnobAndButtonOfEverySlotEditsItsParameter)
{
    connect();

    for (const auto& c : panels)
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            SCOPED_TRACE (juce::String (c.name) + " in slot " + juce::String (slot));
            // Slots are 13 parameters apart: slot 0 starts at 167, slot 3 at 167 + 39 = 206.
            const int base = 167 + 13 * slot;
            Held held (EffectModels::createEffectComponentWithFxType (c.type, slot));
            auto& panel = *held.panel;
            EXPECT_EQ (panel.getModel().type, c.type);
            EXPECT_EQ (panel.getIdealWidth(), c.idealWidth);
            EXPECT_EQ (panel.getIdealHeight(), c.idealHeight);
            // These panels each have a single page.
            EXPECT_EQ (panel.getNumPages(), 1);

            const auto controls = c.controls (panel);
            for (const auto& [knob, index] : controls.knobs)
            {
                const juce::String name = panel.getModel().parameters[index].name;
                // The knob's range end drives the audit: it is sent as the first value, and half
                // of it, rounded down, as the second.
                const int last = knob->getRange().getEnd();
                // The Chorus-D mix knob is skipped here: its range is 0 to 100 in any steps, not a
                // count of positions.
                if (c.type != fxDimensionalChorus)
                {
                    EXPECT_EQ (last, panel.getModel().parameters[index].getNumPositions() - 1) << name;
                }
                audit (boundControl (name, *knob, base + index, last, last / 2));
            }

            for (const auto& [button, index] : controls.buttons)
            {
                // A button that toggled itself would flip once more on top of the binding's
                // change.
                EXPECT_FALSE (button->getClickingTogglesState()) << "the binding toggles it, never the button itself";
                audit (boundButton (panel.getModel().parameters[index].name, *button, base + index));
            }
        }
    }
}

// For each listed knob, finds its row in the layout table and checks that the pointer picture sits
// on the table's rectangle in panel coordinates.
TEST (EffectSwitchPanelLayout, KnobsTurnWhereThePicturesDrawTheirWells)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    for (const auto& c : panels)
    {
        SCOPED_TRACE (c.name);
        auto panel = EffectModels::createEffectComponentWithFxType (c.type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        const auto* page = EffectPanelLayout::findPage (c.type, 0);
        ASSERT_NE (page, nullptr);

        const auto controls = c.controls (*panel);
        for (const auto& [knob, index] : controls.knobs)
        {
            const EffectPanelLayout::Control* row = nullptr;
            // The search does not stop at a match, so with duplicate rows the last one wins.
            for (int i = 0; i < page->controlCount; ++i)
                if (page->controls[i].kind == EffectPanelLayout::Kind::rotary && page->controls[i].parameterIndex == index)
                    row = &page->controls[i];
            ASSERT_NE (row, nullptr) << index;

            auto& rotary = dynamic_cast<Vesk12ImageRotary&> (*knob);
            // The pointer's bounds are relative to the rotary, so the rotary's position is added
            // to reach panel coordinates.
            EXPECT_EQ (rotary.getPointer().getBounds() + rotary.getPosition(), juce::Rectangle<int> (row->x, row->y, row->width, row->height))
                << panel->getModel().parameters[index].name;
        }
    }
}

// Pins a few controls of each panel to exact rectangles at the ideal size; these numbers change
// whenever a panel's layout does.
TEST (EffectSwitchPanelLayout, ControlsTakeTheirPlaces)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    using R = juce::Rectangle<int>;

    RotarySpeakerEffectComponent speaker (0);
    speaker.setSize (1001, 277);
    EXPECT_EQ (speaker.getRotary (0).getBounds(), R (208, 45, 80, 127));
    EXPECT_EQ (speaker.getRotary (5).getBounds(), R (718, 45, 80, 127));
    EXPECT_EQ (speaker.getMotorButton().getBounds(), R (527, 222, 22, 22));
    EXPECT_EQ (speaker.getSpeedSwitch().getBounds(), R (223, 221, 147, 38));

    RackAmpEffectComponent amp (0);
    amp.setSize (1001, 174);
    EXPECT_EQ (amp.getRotary (0).getBounds(), R (67, 45, 100, 81));
    EXPECT_EQ (amp.getRotary (7).getBounds(), R (635, 45, 100, 81));

    MoodFilterEffectComponent filter (0);
    filter.setSize (1000, 277);
    EXPECT_EQ (filter.getRotary (1).getBounds(), R (204, 21, 100, 96));
    EXPECT_EQ (filter.getRotary (6).getBounds(), R (78, 129, 100, 96));
    EXPECT_EQ (filter.getRotary (7).getBounds(), R (331, 129, 100, 96)) << "the lower row skips the second column";
    EXPECT_EQ (filter.getPolesButton().getBounds(), R (859, 135, 106, 19));

    DimensionalChorusEffectComponent chorus (0);
    chorus.setSize (1024, 175);
    EXPECT_EQ (chorus.getModeSwitch (3).getBounds(), R (336, 36, 42, 33));
    EXPECT_EQ (chorus.getPowerLamp().getBounds(), R (842, 64, 21, 21));
    EXPECT_EQ (chorus.getMixRotary().getBounds(), R (449, 10, 126, 156));

    NoiseGateEffectComponent gate (0);
    gate.setSize (1001, 175);
    EXPECT_EQ (gate.getRotary (0).getBounds(), R (91, 56, 96, 100)) << "wider than the knob, for its value text";
    EXPECT_EQ (gate.getPowerButton().getBounds(), R (848, 62, 50, 35));

    DecimatorEffectComponent decimator (0);
    decimator.setSize (1000, 279);
    EXPECT_EQ (decimator.getRotary (0).getBounds(), R (176, 12, 101, 90));
    EXPECT_EQ (decimator.getRotary (6).getBounds(), R (176, 137, 101, 83));
    EXPECT_EQ (decimator.getLeftLamp().getBounds(), R (855, 208, 13, 13));
    EXPECT_EQ (decimator.getRightLamp().getBounds(), R (907, 208, 13, 13));
}

// ------------------------------------------------------------------ Chorus-D
TEST_F (EffectSwitchPanels, ChorusPowerSwitchAndLampAreInvertedAndShareTheParameter)
{
    // The power parameter is set to 1 before the panel is built, so the bindings start from that
    // value.
    connect();
    receiveParameter (167 + 0, 1);
    DimensionalChorusEffectComponent chorus (0);
    chorus.setSize (1024, 175);
    // Eight bindings: the mix knob, the power switch, the lamp, the stereo switch and four mode
    // switches.
    EXPECT_EQ (chorus.getBindings().size(), 8u);

    auto& power = chorus.getPowerSwitch();
    auto& lamp = chorus.getPowerLamp();
    EXPECT_TRUE (power.getInvert());
    EXPECT_TRUE (lamp.getInvert());
    EXPECT_EQ (lamp.getImageForState().getWidth(), 40);

    const auto powerOff = power.getImageForState(), lampOff = lamp.getImageForState();
    clearSent();

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (chorus, clock);
    // Clicking the lamp rather than the switch shows that either one edits parameter 167, and the
    // other follows through the shared parameter.
    driver.click (lamp.getBounds().getCentre());
    testing_support::pumpFor (5);

    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 167, 0));
    EXPECT_FALSE (power.getToggleState());
    EXPECT_FALSE (lamp.getToggleState());
    EXPECT_NE (power.getImageForState().getPixelData(), powerOff.getPixelData()) << "the switch shows its other picture";
    EXPECT_NE (lamp.getImageForState().getPixelData(), lampOff.getPixelData());

    // The mix knob: 0 to 100 in any steps, no value label, parameter 169 of slot 0.
    auto& mix = chorus.getMixRotary();
    EXPECT_EQ (mix.getRange(), juce::Range<unsigned char> (0, 100));
    EXPECT_EQ (mix.getStep(), 0);
    EXPECT_EQ (mix.getValueLabel(), nullptr);
    audit (boundControl ("Mix", mix, 169, 77, 12));
}

// ------------------------------------------------------------------ RotarySpeaker
TEST_F (EffectSwitchPanels, SpeedSwitchChoosesByTheHalfOfTheRelease)
{
    // The speed switch takes its value from where the press is released, not from where it began.
    connect();
    Held held (std::make_shared<RotarySpeakerEffectComponent> (0));
    auto& speed = dynamic_cast<RotarySpeakerEffectComponent&> (*held.panel).getSpeedSwitch();
    ASSERT_EQ (speed.getWidth(), 147);
    const auto origin = speed.getPosition();

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (*held.panel, clock);

    // Each press starts at (60, 19) inside the switch. With a width of 147, releases at x up to 73
    // choose 0 and from 74 choose 1; releases on the edges at x 0 or 147, or y 38, still count,
    // and releases outside leave the value as it was.
    struct Case { juce::Point<int> release; int start; int expected; };
    const Case cases[] {
        { { 73, 10 }, 1, 0 },   // half of 147 is 73: the left half
        { { 74, 10 }, 0, 1 },
        { { 147, 10 }, 0, 1 },  // the right edge counts
        { { 0, 38 }, 1, 0 },    // and so do the left and bottom edges
        { { 148, 10 }, 0, 0 },  // outside: nothing changes
        { { 20, -1 }, 1, 1 },
    };
    for (const auto& c : cases)
    {
        // Parameter 174 is index 7 of slot 0; the start value is set from the instrument, so no
        // message is sent for it.
        receiveParameter (167 + 7, c.start);
        clearSent();
        driver.down (origin + juce::Point<int> (60, 19));
        driver.drag (origin + c.release);
        driver.up (origin + c.release);
        testing_support::pumpFor (5);

        EXPECT_EQ (speed.getValue(), c.expected) << c.release.toString();
        EXPECT_EQ (speed.showsFast(), c.expected == 1);
        // A message is expected only when the release changes the value; choosing the value
        // already held sends nothing.
        if (c.expected != c.start)
            EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 174, c.expected)) << c.release.toString();
        else
            EXPECT_TRUE (sentChannelMessages().empty()) << c.release.toString();
    }
    bool self = true, children = true;
    // The picture must let clicks pass through, or it would take the press away from the switch.
    speed.getPicture().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "the switch, not its picture, takes the clicks";
}

// ------------------------------------------------------------------ Rack Amp
TEST_F (EffectSwitchPanels, CabinetShowsItsPictureOnlyWhileOn)
{
    // The cabinet button draws its picture only while parameter 175 (index 8 of slot 0) is on.
    connect();
    Held held (std::make_shared<RackAmpEffectComponent> (0));
    auto& cabinet = dynamic_cast<RackAmpEffectComponent&> (*held.panel).getCabinetButton();

    receiveParameter (167 + 8, 0);
    EXPECT_FALSE (cabinet.getImageForState().isValid());
    auto dark = widget_testing::paintToImage (cabinet);
    // (11, 11) is the centre of the 22 x 22 button, so a transparent pixel there means nothing was
    // drawn.
    EXPECT_EQ (dark.getPixelAt (11, 11).getAlpha(), 0) << "nothing drawn while the cabinet is out";

    receiveParameter (167 + 8, 1);
    // The 54 x 55 picture is drawn into the 22 x 22 button, so it fills the button whatever its
    // own size.
    EXPECT_EQ (cabinet.getImageForState().getWidth(), 54);
    EXPECT_EQ (cabinet.getImageForState().getHeight(), 55);
    auto lit = widget_testing::paintToImage (cabinet);
    EXPECT_GT (lit.getPixelAt (11, 11).getAlpha(), 200) << "the picture fills the 22 x 22 button";
}

// ------------------------------------------------------------------ Mood Filter
TEST_F (EffectSwitchPanels, FilterKnobsShowTheirNameIdleAndTheirPositionWhileDragged)
{
    // Slot 1 starts at 180, so the poles button (index 11) is 191 and the eleven knobs are 180 to
    // 190.
    connect();
    Held held (std::make_shared<MoodFilterEffectComponent> (1));
    auto& filter = dynamic_cast<MoodFilterEffectComponent&> (*held.panel);

    audit (boundButton ("Poles", filter.getPolesButton(), 191));
    for (int k = 0; k < MoodFilterEffectComponent::rotaryCount; ++k)
        audit (boundControl ("rotary " + juce::String (k), filter.getRotary (k), 180 + k, 0, 1));

    auto& mode = filter.getRotary (4);
    auto& wave = filter.getRotary (6);
    EXPECT_EQ (mode.getValueText(), "mode");
    EXPECT_EQ (wave.getValueText(), "wave");
    EXPECT_EQ (filter.getRotary (7).getValueText(), "env mod");
    EXPECT_EQ (mode.getValueLabel()->findColour (juce::Label::textColourId), juce::Colour (44, 44, 44));
    EXPECT_TRUE (mode.getValueLabel()->getFont().isBold());

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (filter, clock);
    // Wave set to 3 from the instrument gives the position whose text "SAW-" is shown below while
    // dragging.
    receiveParameter (180 + 6, 3);
    const auto centre = wave.getPointer().getBounds().getCentre() + wave.getPosition();
    driver.down (centre);
    // Three pixels sideways leaves a vertical drag's value untouched, so the text shown while
    // dragging is that of position 3.
    driver.drag (centre + juce::Point<int> (3, 0)); // sideways: the vertical drag keeps the value
    EXPECT_TRUE (wave.isDragging());
    EXPECT_EQ (wave.getValueText(), "SAW-");
    driver.up (centre + juce::Point<int> (3, 0));
    EXPECT_EQ (wave.getValueText(), "wave");

    const char* const modes[] { "LP", "HP", "BP", "NO" };
    // The mapper receives both the position and its proportion of the range, v / 3 for four
    // positions, and names the mode from them.
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ (mode.getValueMapper().getText ((unsigned char) v, (float) v / 3.0f), modes[v]);
}

// ------------------------------------------------------------------ FairComp
TEST_F (EffectSwitchPanels, FairCompModeSelectorChoosesTheLampUnderTheRelease)
{
    // In slot 1 the mode selector is index 0, so parameter 180, and the rotaries are 181 to 191.
    connect();
    Held held (std::make_shared<FairCompEffectComponent> (1));
    auto& comp = dynamic_cast<FairCompEffectComponent&> (*held.panel);
    auto& selector = comp.getModeSelector();
    ASSERT_EQ (selector.getBounds(), juce::Rectangle<int> (46, 121, 185, 34));

    audit (boundControl ("Mode", selector, 180, 2, 1));
    audit (boundControl ("InGainL/M", comp.getRotary (0), 181, 10, 20));
    audit (boundControl ("OutGainR/S", comp.getRotary (10), 191, 10, 20));

    // Lamps 47, 46, 46, 46 wide, their glass 19 high; the names in the strip below the glass.
    EXPECT_EQ (selector.getLamp (1).getBounds(), juce::Rectangle<int> (47, 0, 46, 28));
    EXPECT_EQ (selector.getLabel (3).getBounds(), juce::Rectangle<int> (139, 19, 46, 13));
    EXPECT_EQ (comp.getRotary (4).getValueLabel()->findColour (juce::Label::textColourId), juce::Colour (192, 192, 204));

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (comp, clock);
    // Releases at 0 to 45 choose lamp 0, 46 to 91 lamp 1, 92 to 137 lamp 2 and 138 onward lamp 3.
    // Releases beyond either end choose the nearest lamp: 400 chooses 3 and -30 chooses 0.
    struct Case { int x; int expected; };
    for (const auto& c : { Case { 0, 0 }, Case { 45, 0 }, Case { 46, 1 }, Case { 91, 1 }, Case { 92, 2 }, Case { 137, 2 },
                           Case { 138, 3 }, Case { 184, 3 }, Case { 400, 3 }, Case { -30, 0 } })
    {
        // The start value always differs from the expected one, so each release has to change the
        // parameter for the check to pass.
        receiveParameter (180, c.expected == 0 ? 1 : 0);
        driver.down (selector.getPosition() + juce::Point<int> (20, 10));
        driver.drag (selector.getPosition() + juce::Point<int> (c.x, 10));
        driver.up (selector.getPosition() + juce::Point<int> (c.x, 10));
        testing_support::pumpFor (5);
        EXPECT_EQ (selector.getValue(), c.expected) << "release at " << c.x;
        // The synth's own copy of parameter 180 is checked as well, so the choice must reach the
        // model and not only the selector.
        EXPECT_EQ ((int) synth->getParameter (180), c.expected) << "release at " << c.x;
    }

    // Only the lit lamp's label takes the light text colour; the other three are grey.
    receiveParameter (180, 2);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (selector.isLit (i), i == 2) << i;
        EXPECT_EQ (selector.getLabel (i).findColour (juce::Label::textColourId),
                   i == 2 ? juce::Colour (192, 192, 204) : juce::Colour (120, 120, 120)) << i;
    }
    EXPECT_EQ (selector.getLabel (2).getText(), "DUA");
}

// ------------------------------------------------------------------ NoiseGate
TEST_F (EffectSwitchPanels, NoiseGateBindsPowerFirstAndNamesItsMode)
{
    // The mode (index 6, parameter 173) is set to 1 before construction, so its label shows
    // "Transient" from the start.
    connect();
    receiveParameter (167 + 6, 1);
    NoiseGateEffectComponent gate (0);
    gate.setSize (1001, 175);

    // Eight bindings, seven knobs and the power button; the power button's binding at the front is
    // checked in the next line.
    EXPECT_EQ (gate.getBindings().size(), 8u);
    EXPECT_EQ (gate.getBindings().front()->parameterNumber(), 174) << "the power button's binding first";
    // The mode knob has three positions, 0 to 2, and its value label names the current one;
    // setting 2 from the instrument renames it "Ducker".
    EXPECT_EQ (gate.getRotary (0).getRange(), juce::Range<unsigned char> (0, 2));
    EXPECT_EQ (gate.getRotary (0).getValueLabel()->getText(), "Transient");
    receiveParameter (167 + 6, 2);
    EXPECT_EQ (gate.getRotary (0).getValueLabel()->getText(), "Ducker");

    audit (boundButton ("Power", gate.getPowerButton(), 174));
    audit (boundControl ("Mode", gate.getRotary (0), 173, 0, 1));
    audit (boundControl ("Threshold", gate.getRotary (1), 167, 10, 30));
    // The knob's control area is centred on (139, 80) in panel coordinates, inside bounds widened
    // for the value text.
    EXPECT_EQ (gate.getRotary (0).computeLayout().control.getCentre() + gate.getRotary (0).getPosition(), juce::Point<int> (139, 80));
}

// ------------------------------------------------------------------ DecimatorDelay
TEST_F (EffectSwitchPanels, DecimatorLampsFollowDecimate)
{
    // Slot 3 starts at 206, so the decimate button (index 11) is parameter 217, set on before the
    // panel is built.
    connect();
    receiveParameter (206 + 11, 1);
    DecimatorEffectComponent decimator (3);
    decimator.setSize (1000, 279);
    // Thirteen bindings, one more than the eleven knobs and the decimate button listed above.
    EXPECT_EQ (decimator.getBindings().size(), 13u);

    auto& button = decimator.getDecimateButton();
    // While decimate is on, the right lamp shows and the left one hides; turning it off swaps
    // them.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (decimator.getRightLamp().isVisible());
    EXPECT_FALSE (decimator.getLeftLamp().isVisible());

    gesture_testing::ManualClock clock;
    gesture_testing::GestureDriver driver (decimator, clock);
    clearSent();
    // The click sends 217 with value 0 and swaps the lamps straight away.
    driver.click (button.getBounds().getCentre());
    testing_support::pumpFor (5);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 217, 0));
    EXPECT_FALSE (decimator.getRightLamp().isVisible());
    EXPECT_TRUE (decimator.getLeftLamp().isVisible());

    // A value from the instrument swaps the lamps back the same way a click does.
    receiveParameter (217, 1);
    EXPECT_TRUE (decimator.getRightLamp().isVisible());
    EXPECT_FALSE (decimator.getLeftLamp().isVisible());

    audit (boundControl ("Mix", decimator.getRotary (0), 206, 10, 20));

    // Each case sets a knob's position from the instrument and checks the text shown for it:
    // rotary 3 reads "1" at position 4 and "3" at position 8, so its text is not the raw position.
    struct Case { int rotary; int position; const char* text; };
    for (const auto& c : { Case { 3, 4, "1" }, Case { 3, 8, "3" }, Case { 4, 0, "1/4" }, Case { 8, 3, "NOTCH" } })
    {
        receiveParameter (206 + c.rotary, c.position);
        EXPECT_EQ (decimator.getRotary (c.rotary).getValueText(), c.text) << c.rotary << " at " << c.position;
    }
}
} // namespace effect_switch_panel_tests
