// The panels of the delays, the modulation-delay reverb and the rotary panels: every knob and
// switch on its slot's parameter, where the picture prints it, with its value text; the
// Delay's names and feed-mode diagram and the modulation-delay reverb's display window.
#include "BindingAudit.h"
#include "GestureDriver.h"
#include "WidgetTestSupport.h"

#include "Effects/DelayEffectComponents.h"
#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectModels.h"
#include "Effects/ModulationDelayReverbEffectComponent.h"
#include "Effects/RotaryEffectComponents.h"
#include "UI/BundledFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace effect_rotary_panel_tests
{
using binding_audit::boundButton;
using binding_audit::boundControl;

namespace
{
// One row per single-page panel. isOfClass checks the factory's result. order gives knob k's
// effect parameter, centres gives where knob k's control should centre in panel coordinates, and
// toggles gives switch j's effect parameter.
struct PanelCase
{
    int type;
    const char* className;
    std::function<bool (EffectComponent*)> isOfClass;
    int idealWidth, idealHeight;
    std::vector<int> order;                       // the effect parameter of knob k
    std::vector<juce::Point<float>> centres;      // where knob k's control is centred
    std::vector<int> toggles;                     // the effect parameter of switch j
};

// Builds a class check from a dynamic_cast. A null pointer yields false.
template <typename Panel>
std::function<bool (EffectComponent*)> isA()
{
    return [] (EffectComponent* p) { return dynamic_cast<Panel*> (p) != nullptr; };
}

// Points that share one y, in the order the x values are given.
std::vector<juce::Point<float>> row (float y, std::initializer_list<float> xs)
{
    std::vector<juce::Point<float>> points;
    for (const float x : xs)
        points.push_back ({ x, y });
    return points;
}

// The fold expression appends the rows in argument order, so knob k gets the k-th point counting
// across all rows. For the Delay, knobs 0 to 5 lie on y 97 and knobs 6 to 11 on y 187.
template <typename... Rows>
std::vector<juce::Point<float>> join (Rows... rows)
{
    std::vector<juce::Point<float>> points;
    (points.insert (points.end(), rows.begin(), rows.end()), ...);
    return points;
}

// A function-local static, built on the first call and shared by both tests that walk it. VelorEQ
// lists ten knobs and leaves out parameter 10. Enhancer and Carvex are 174 high; Enhancer is also
// 1001 wide.
const std::vector<PanelCase>& panels()
{
    static const std::vector<PanelCase> cases {
        { fxDelay, "StereoDelayEffectComponent", isA<StereoDelayEffectComponent>(), 1000, 277,
          { 0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11 },
          join (row (97, { 185, 283, 615, 714, 813, 912 }), row (187, { 185, 283, 615, 714, 813, 912 })), {} },
        { fxThreeTapDelay, "ThreeTapDelayEffectComponent", isA<ThreeTapDelayEffectComponent>(), 1000, 277,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11 },
          { { 248, 87 }, { 360, 193 }, { 248, 193 }, { 100, 193 }, { 572, 87 }, { 516, 193 }, { 628, 193 }, { 839, 87 },
            { 783, 193 }, { 895, 193 }, { 360, 87 } },
          { 10 } },
        { fxFourTapDelay, "FourTapDelayEffectComponent", isA<FourTapDelayEffectComponent>(), 1000, 277,
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11 },
          { { 227, 92 }, { 227, 198 }, { 360, 92 }, { 493, 92 }, { 627, 92 }, { 627, 198 }, { 757, 92 }, { 757, 198 },
            { 888, 92 }, { 888, 198 }, { 100, 195 } },
          { 10 } },
        { fxModDelayReverb, "ModulationDelayReverbEffectComponent", isA<ModulationDelayReverbEffectComponent>(), 1000, 277,
          { 0, 11, 10, 2, 3, 4, 5, 8, 9, 1, 7, 6 },
          { { 156, 73 }, { 849, 73 }, { 103, 204 }, { 201, 204 }, { 298, 204 }, { 547, 204 }, { 644, 204 }, { 801, 204 },
            { 899, 204 }, { 259, 89 }, { 361, 89 }, { 393, 220 } },
          {} },
        { fxPlateReverb, "PlateReverbEffectComponent", isA<PlateReverbEffectComponent>(), 1000, 277,
          { 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5 },
          join (row (199, { 97, 178, 258, 339, 420, 501, 581, 662, 743, 824, 904 }), row (73, { 97 })), {} },
        { fxMultibandDistortion, "MultibandDistortionEffectComponent", isA<MultibandDistortionEffectComponent>(), 1000, 277,
          { 0, 1, 10, 11, 4, 7, 2, 3, 5, 6, 8, 9 },
          join (row (88, { 74, 202, 802, 929 }), row (140, { 314, 686 }), row (225, { 74, 202, 438, 565, 802, 929 })), {} },
        { fxVelorEQ, "VelorEQEffectComponent", isA<VelorEQEffectComponent>(), 1000, 277,
          { 1, 3, 6, 5, 9, 0, 2, 4, 7, 8 },
          join (row (87, { 231, 393, 558, 657, 768 }), row (210, { 231, 341, 451, 607, 768 })), {} },
        { fxEnhancer, "StereoEnhancerEffectComponent", isA<StereoEnhancerEffectComponent>(), 1001, 174,
          { 0, 1, 2, 3, 4, 5, 6, 7 },
          row (82.5f, { 205, 294, 383, 472, 560.5f, 649.5f, 738.5f, 827.5f }), { 8 } },
        { fxCarvex, "CarvexWX7EffectComponent", isA<CarvexWX7EffectComponent>(), 1000, 174,
          { 3, 4, 5, 6, 7 },
          row (89, { 269, 384, 499, 614, 728 }), { 0, 1, 2 } },
    };
    return cases;
}

/** The panel inside a parent, as the effects page holds it (most panels bind then). */
struct Held
{
    // The parent takes the panel's own ideal size, since not every panel is 1000 by 277. The panel
    // is added before it gets its bounds, so it lays out with a parent already present.
    explicit Held (std::shared_ptr<EffectComponent> p) : panel (std::move (p))
    {
        parent.setSize (panel->getIdealWidth(), panel->getIdealHeight());
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, panel->getIdealWidth(), panel->getIdealHeight());
    }

    // The panel is removed before the members go. The shared pointer is destroyed before the
    // parent.
    ~Held() { parent.removeChildComponent (panel.get()); }

    // The reference cast throws std::bad_cast for a panel that is not a rotary panel, so callers
    // first check the class with isOfClass.
    RotaryPanelEffectComponent& rotaries() { return dynamic_cast<RotaryPanelEffectComponent&> (*panel); }

    juce::Component parent;
    std::shared_ptr<EffectComponent> panel;
};

// The control rectangle from computeLayout is in slider coordinates, and adding the slider's
// position moves it into the panel's. The centre stays in float, so half-pixel centres survive.
juce::Point<float> controlCentre (const Vesk12Slider& slider)
{
    return (slider.computeLayout().control + slider.getPosition()).toFloat().getCentre();
}

// The number of positions of effect parameter index, from the catalogue. Callers subtract 1 for
// the top position.
int positionsOf (int type, int index)
{
    return EffectModels::getModel (type).parameters[index].getNumPositions();
}
} // namespace

class EffectRotaryPanels : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

// Every panel is checked in all four slots, against absolute parameter 167 + 13 * slot + effect
// parameter.
TEST_F (EffectRotaryPanels, EveryKnobAndSwitchOfEverySlotEditsItsParameter)
{
    connect();

    for (const auto& c : panels())
    {
        for (int slot = 0; slot < 4; ++slot)
        {
            SCOPED_TRACE (juce::String (c.className) + " in slot " + juce::String (slot));
            const int base = 167 + 13 * slot;
            Held held (EffectModels::createEffectComponentWithFxType (c.type, slot));
            // ASSERT comes before rotaries(), whose cast would throw on a panel of the wrong
            // class.
            ASSERT_TRUE (c.isOfClass (held.panel.get()));
            auto& panel = held.rotaries();
            EXPECT_EQ (panel.getModel().type, c.type);
            EXPECT_EQ (panel.getIdealWidth(), c.idealWidth);
            EXPECT_EQ (panel.getIdealHeight(), c.idealHeight);
            EXPECT_EQ (panel.getNumPages(), 1);

            ASSERT_EQ (panel.getNumRotaries(), (int) c.order.size());
            for (int k = 0; k < panel.getNumRotaries(); ++k)
            {
                const int index = c.order[(std::size_t) k];
                auto& rotary = panel.getRotary (k);
                // getRotaryParameter gives the effect-relative index, not the absolute parameter
                // number.
                EXPECT_EQ (panel.getRotaryParameter (k), index) << k;
                const int last = positionsOf (c.type, index) - 1;
                EXPECT_EQ (rotary.getRange(), juce::Range<unsigned char> (0, (unsigned char) last)) << k;
                // Each knob spans 0 to its parameter's last position, and is left at the middle
                // position, last / 2.
                audit (boundControl ("knob " + juce::String (k), rotary, base + index, last, last / 2));
            }

            ASSERT_EQ (panel.getNumToggles(), (int) c.toggles.size());
            for (int j = 0; j < panel.getNumToggles(); ++j)
                audit (boundButton ("switch " + juce::String (j), panel.getToggle (j), base + c.toggles[(std::size_t) j]));
        }
    }
}

// Panels are made in slot 0 and never connected: only positions and the picture are compared.
TEST (EffectRotaryPanelLayout, KnobsSitOnThePrintedKnobsAndTheLabelsStayOnThePanel)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    for (const auto& c : panels())
    {
        SCOPED_TRACE (c.className);
        auto panel = EffectModels::createEffectComponentWithFxType (c.type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        auto& rotaries = dynamic_cast<RotaryPanelEffectComponent&> (*panel);
        const auto picture = rotaries.getBackground().getImage();

        for (int k = 0; k < rotaries.getNumRotaries(); ++k)
        {
            auto& rotary = rotaries.getRotary (k);
            const auto centre = controlCentre (rotary);
            const auto expected = c.centres[(std::size_t) k];
            // Half-pixel centres land on the pixel below them.
            EXPECT_LE (std::abs (centre.x - expected.x), 1.0f) << k << " at " << centre.toString();
            EXPECT_LE (std::abs (centre.y - expected.y), 1.0f) << k << " at " << centre.toString();
            // A knob, together with its label, must lie wholly inside the panel.
            EXPECT_TRUE (panel->getLocalBounds().contains (rotary.getBounds())) << k << " " << rotary.getBounds().toString();

            // The picture's knob well lies under the knob: dark at the rim of the control.
            const auto control = rotary.computeLayout().control + rotary.getPosition();
            // The picture has twice the panel's resolution. The sample is taken at the control's
            // centre column, 2 pixels below the top of the control in picture pixels, where the
            // printed well's dark rim lies.
            const auto rim = picture.getPixelAt (2 * (control.getCentreX()), 2 * control.getY() + 2);
            EXPECT_LT (rim.getBrightness(), 0.1f) << k;
        }
    }

    // "4Tap Delay" knob 0: 53 pixels square on (227, 92), its corner cut down.
    FourTapDelayEffectComponent fourTap (0);
    fourTap.setSize (1000, 277);
    // A 53-pixel square from (200, 65) has its centre at (226.5, 91.5), within a pixel of the
    // listed (227, 92).
    EXPECT_EQ (fourTap.getRotary (0).getBounds(), juce::Rectangle<int> (200, 65, 53, 53));
    EXPECT_EQ (fourTap.getToggle (0).getBounds(), juce::Rectangle<int> (62, 87, 26, 26));

    // Plate Reverb's labels below, 100 wide; "Mix" above the first knob.
    PlateReverbEffectComponent plate (0);
    plate.setSize (1000, 277);
    // x 47 plus half the width 100 gives 97, the first listed centre. The height is the knob plus
    // 11 plus the default label size.
    EXPECT_EQ (plate.getRotary (0).getBounds(), juce::Rectangle<int> (47, 178, 100, 42 + 11 + Vesk12Slider::defaultLabelSize));
    EXPECT_EQ (plate.getRotary (11).getX(), plate.getRotary (0).getX());
    // Knob 11, "Mix", shares knob 0's x and ends above knob 0's top.
    EXPECT_LT (plate.getRotary (11).getBottom(), plate.getRotary (0).getY());

    CarvexWX7EffectComponent carvex (0);
    carvex.setSize (1000, 174);
    EXPECT_EQ (carvex.getToggle (0).getBounds(), juce::Rectangle<int> (140, 27, 25, 25));
    EXPECT_EQ (carvex.getToggle (2).getBounds(), juce::Rectangle<int> (837, 103, 25, 25));
}

TEST (EffectRotaryPanelText, ValueListsAndCatalogueTexts)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    // These panels are never bound, so only the sliders' own text formatting is exercised.
    StereoDelayEffectComponent delay (0);
    ThreeTapDelayEffectComponent threeTap (0);
    FourTapDelayEffectComponent fourTap (0);

    struct Case { Vesk12Slider* rotary; int position; const char* text; };
    const Case cases[] {
        { &threeTap.getRotary (7), 8, "3" },    // "FactorB"
        { &threeTap.getRotary (4), 0, "1/4" },  // "FactorA"
        { &threeTap.getRotary (0), 254, "1500ms" },
    };
    for (const auto& c : cases)
    {
        // The value is set without notification, so only the slider's own text is tested.
        c.rotary->setValue ((unsigned char) c.position, juce::dontSendNotification);
        EXPECT_EQ (c.rotary->getValueText(), c.text) << c.position;
    }

    // The Delay's "Time" keeps the catalogue's divisions and milliseconds under its name.
    EXPECT_EQ (delay.getRotary (2).getValueMapper().getText (20, 20.0f / 254.0f), "1ms");
    EXPECT_EQ (delay.getRotary (3).getValueMapper().getText (8, 1.0f), "3");

    // "4Tap Delay" "FactorC" has no list: the catalogue's text.
    auto& factorC = fourTap.getRotary (8);
    // FactorC's top position is taken from the catalogue, so this test follows the catalogue's
    // count.
    const int last = positionsOf (fxFourTapDelay, 8) - 1;
    factorC.setValue ((unsigned char) last, juce::dontSendNotification);
    // With no value list of its own, the knob's text must match the catalogue mapper's at the same
    // position.
    EXPECT_EQ (factorC.getValueText(),
               makeEffectParameterValueMapper (EffectModels::getModel (fxFourTapDelay), 8).getText ((unsigned char) last, 1.0f));
}

TEST_F (EffectRotaryPanels, DelayKnobsShowTheirNameUntilDraggedAndTheDiagramFollowsTheMode)
{
    connect();
    gesture_testing::ManualClock clock;

    // Slot 1: parameters start at 180.
    auto panel = std::make_shared<StereoDelayEffectComponent> (1);
    panel->setSize (1000, 277);
    gesture_testing::GestureDriver driver (*panel, clock); // in a window: bound by now

    // Knob 1 is effect parameter 2, "Mode", which is 180 + 2 = 182; knob 2 is parameter 1, "Time",
    // which is 181.
    auto& mode = panel->getRotary (1);
    EXPECT_EQ (mode.getValueLabel()->getText(), "Feed Mode");
    EXPECT_EQ (panel->getRotary (11).getValueLabel()->getText(), "Feed Hi Cut");
    // Knob 0's label uses the panel's shared value font height.
    EXPECT_EQ (panel->getRotary (0).getValueLabel()->getFont().getHeight(), EffectComponent::valueFontHeight);
    EXPECT_EQ (mode.getValueLabelPlacement(), Vesk12Slider::placeTop);
    EXPECT_EQ (panel->getRotary (6).getValueLabelPlacement(), Vesk12Slider::placeBottom);

    // Slot 1: "Mode" is 182 and "Time" 181.
    audit (boundControl ("Feed Mode", mode, 182, 2, 1));
    audit (boundControl ("Time", panel->getRotary (2), 181, 200, 30));

    // While dragged the label shows the value; "PP" at the last position, "1" for factor 4.
    const auto centre = controlCentre (mode).toInt();
    // Pressing and moving two pixels is enough to put the knob into its dragging state, which the
    // ASSERT confirms before the label is read.
    driver.down (centre);
    driver.drag (centre - juce::Point<int> (0, 2));
    ASSERT_TRUE (mode.isDragging());
    // The value is set directly, without notification, while dragging, so the label's text comes
    // from the value alone.
    mode.setValue (3, juce::dontSendNotification);
    EXPECT_EQ (mode.getValueLabel()->getText(), "PP");
    // Releasing the knob puts its name back in the label.
    driver.up (centre - juce::Point<int> (0, 2));
    EXPECT_EQ (mode.getValueLabel()->getText(), "Feed Mode");

    // Knob 3 is effect parameter 3.
    auto& factorL = panel->getRotary (3);
    const auto factorCentre = controlCentre (factorL).toInt();
    driver.down (factorCentre);
    driver.drag (factorCentre - juce::Point<int> (0, 2));
    factorL.setValue (4, juce::dontSendNotification);
    EXPECT_EQ (factorL.getValueLabel()->getText(), "1");
    driver.up (factorCentre - juce::Point<int> (0, 2));

    // The diagram follows "Mode" from the instrument; anything above 3 is ping-pong.
    const auto pictureOf = [&] { return panel->getModeImage().getImage().getPixelData(); };
    struct Step { int value; int shown; };
    std::vector<const void*> pictures;
    // Each pair is a received "Mode" value and the mode the diagram must then show. 9 is held at
    // 3.
    for (const auto s : { Step { 0, 0 }, Step { 1, 1 }, Step { 2, 2 }, Step { 3, 3 }, Step { 9, 3 } })
    {
        receiveParameter (182, s.value);
        EXPECT_EQ (panel->getShownMode(), s.shown) << s.value;
        pictures.push_back (pictureOf());
    }
    // Only neighbouring modes 0 to 3 are compared; steps 3 and 4 both show mode 3.
    EXPECT_NE (pictures[0], pictures[1]);
    EXPECT_NE (pictures[1], pictures[2]);
    EXPECT_NE (pictures[2], pictures[3]);
    // The diagram keeps the same bounds whichever mode it shows.
    EXPECT_EQ (panel->getModeImage().getBounds(), juce::Rectangle<int> (355, 87, 166, 116));

    // Another slot's "Mode" leaves it alone.
    receiveParameter (169, 0);
    EXPECT_EQ (panel->getShownMode(), 3);
}

TEST_F (EffectRotaryPanels, ModDelayReverbDisplayFollowsItsKnobsAndTheReverbType)
{
    connect();

    // This panel has no parent, so it is not bound, and its display stays empty.
    ModulationDelayReverbEffectComponent unbound (3);
    EXPECT_TRUE (unbound.getTimeValue().getText().isEmpty()) << "nothing shown before it is bound";

    // Slot 3: parameters start at 167 + 39 = 206, and "Rtype" is 206 + 7 = 213.
    Held held (std::make_shared<ModulationDelayReverbEffectComponent> (3));
    auto& panel = dynamic_cast<ModulationDelayReverbEffectComponent&> (*held.panel);
    EXPECT_EQ (panel.getTimeCaption().getText(), "Time");
    EXPECT_EQ (panel.getSpeedCaption().getText(), "Speed");
    EXPECT_EQ (panel.getTimeValue().getFont().getTypefacePtr(), BundledFonts::getDisplay());
    EXPECT_EQ (panel.getTimeValue().getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (panel.getReverbTypeLabel().findColour (juce::Label::textColourId), juce::Colours::black);

    // Slot 3: "Time" is 206, "Rtype" 213.
    audit (boundControl ("Time", panel.getLabelledRotary (0), 206, 40, 90));
    audit (boundControl ("Rtype", panel.getPlainRotary (1), 213, 1, 0));

    // Turning "Time" writes its text on each step; so does a change from the instrument.
    auto& time = panel.getLabelledRotary (0);
    for (const int v : { 10, 11, 12 })
    {
        // Sync notification makes the display update before the next line reads it.
        time.setValue ((unsigned char) v, juce::sendNotificationSync);
        EXPECT_EQ (panel.getTimeValue().getText(), time.getValueText()) << v;
    }
    // A value from the instrument must move the knob and rewrite the display text in the same way.
    receiveParameter (206, 150);
    EXPECT_EQ (time.getValue(), 150);
    EXPECT_EQ (panel.getTimeValue().getText(), time.getValueText());

    // 211 is effect parameter 5, and the speed display must match labelled knob 6's value text.
    receiveParameter (206 + 5, 30);
    EXPECT_EQ (panel.getSpeedValue().getText(), panel.getLabelledRotary (6).getValueText());

    // "Decay": one decimal and no unit.
    receiveParameter (206 + 8, 0);
    EXPECT_EQ (panel.getDecayValue().getText(), "1.0");

    struct Type { int value; const char* name; };
    // Each received "Rtype" value and the name shown for it. 7 shows "Hall", like 2.
    for (const auto t : { Type { 0, "Amb" }, Type { 1, "Club" }, Type { 2, "Hall" }, Type { 7, "Hall" } })
    {
        receiveParameter (213, t.value);
        EXPECT_EQ (panel.getReverbTypeLabel().getText(), t.name) << t.value;
    }
}

TEST_F (EffectRotaryPanels, OnlyCarvexBindsBeforeItHasAParentAndVelorEqLeavesItsEqParameter)
{
    connect();

    // Carvex is bound from its constructor and stays bound when it changes parents.
    CarvexWX7EffectComponent carvex (2);
    receiveParameter (196, 20);
    EXPECT_EQ (carvex.getRotary (0).getValue(), 20);
    receiveParameter (193, 1);
    EXPECT_TRUE (carvex.getToggle (0).getToggleState());
    {
        juce::Component parent;
        parent.addAndMakeVisible (carvex);
        parent.removeChildComponent (&carvex);
    }
    audit (boundControl ("StSpread", carvex.getRotary (0), 196, 33, 7));

    // The others wait for a parent.
    PlateReverbEffectComponent plate (0);
    const auto before = plate.getRotary (0).getValue();
    receiveParameter (167, (int) before + 5);
    EXPECT_EQ (plate.getRotary (0).getValue(), before);

    // "VelorEQ" has no control for its parameter 10.
    Held held (std::make_shared<VelorEQEffectComponent> (0));
    auto& eq = held.rotaries();
    std::vector<int> values;
    for (int k = 0; k < eq.getNumRotaries(); ++k)
        values.push_back (eq.getRotary (k).getValue());
    receiveParameter (167 + 10, 1);
    for (int k = 0; k < eq.getNumRotaries(); ++k)
        EXPECT_EQ (eq.getRotary (k).getValue(), values[(std::size_t) k]) << k;
}
} // namespace effect_rotary_panel_tests
