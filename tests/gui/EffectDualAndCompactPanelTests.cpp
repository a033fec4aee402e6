// The effect panels with rows of knobs: every knob bound to its slot's parameter in the
// panel's order, when each panel binds, where the knobs and their value labels sit, and the
// value texts that differ from the catalogue's.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"

#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectModels.h"
#include "Effects/RotaryEffectComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace effect_dual_and_compact_panel_tests
{
using binding_audit::boundControl;

namespace
{
// One row of expectations per panel type; the panels table drives both the slot-binding and the
// bind-timing tests.
struct DualPanelCase
{
    int type;
    const char* name;
    // Checks that the factory built the expected panel class; classIs makes one such predicate per
    // class.
    std::function<bool (EffectComponent*)> isItsClass;
    std::vector<int> order;     // the effect parameter of each knob
    int width, height;          // the ideal size
    bool bindsWhenAdded;        // else bound from the start, for the panel's life
};

// The returned lambda captures nothing and accepts the panel when its dynamic type is Panel or
// derives from it.
template <typename Panel>
std::function<bool (EffectComponent*)> classIs()
{
    return [] (EffectComponent* panel) { return dynamic_cast<Panel*> (panel) != nullptr; };
}

// The catalogue's own order, for panels whose knobs follow it: identity (5) is { 0, 1, 2, 3, 4 }.
std::vector<int> identity (int count)
{
    std::vector<int> order;
    for (int k = 0; k < count; ++k)
        order.push_back (k);
    return order;
}

// Knob k shows parameter dualOrder[k]: parameter 5 moves to the tenth knob (k = 9) and the others
// keep their relative order.
const std::vector<int> dualOrder { 0, 1, 2, 3, 4, 6, 7, 8, 9, 5, 10, 11 };

// The size of each order gives both the expected knob count and the expected binding count.
const std::vector<DualPanelCase> panels {
    { fxChorusReverb, "ChorusRev", classIs<ChorusReverbEffectComponent>(), dualOrder, 1000, 277, false },
    { fxFlangerReverb, "FlangerRev", classIs<FlangerReverbEffectComponent>(), dualOrder, 1000, 277, true },
    { fxDelayReverb, "DelayRev", classIs<DelayReverbEffectComponent>(), dualOrder, 1000, 277, false },
    { fxReverseReverb, "Reverse Reverb", classIs<ReverseReverbEffectComponent>(), { 0, 1, 2, 3, 4, 6, 7, 8, 5 }, 1000, 277, true },
    { fxGatedReverb, "Gated Reverb", classIs<gatedReverbEffectComponent>(), { 0, 1, 2, 3, 4, 6, 7, 8, 9, 5 }, 1000, 277, true },
    { fxAutoPanTremolo, "AutoPan/Trem", classIs<StereoTremoloEffectComponent>(), identity (9), 1001, 277, true },
    { fxPhaser, "Phaser", classIs<StereoPhaserEffectComponent>(), identity (12), 1000, 277, true },
    { fxChorus, "Chorus", classIs<StereoChorusEffectComponent>(), identity (11), 1000, 277, true },
    { fxFlanger, "Flanger", classIs<StereoFlangerEffectComponent>(), identity (12), 1000, 277, true },
    { fxDualPitch, "DualPitch", classIs<DualPitchEffectComponent>(), identity (12), 1000, 277, false },
    { fxVintagePitchShift, "VintagePitchShift", classIs<VintagePitchEffectComponent>(), identity (12), 1000, 279, false },
    { fxTRayDelay, "T-RayDelay", classIs<TRayDelayEffectComponent>(), identity (5), 1001, 175, true },
    { fxYXVornVerb, "YX-VornVerb", classIs<YXVornVerbEffectComponent>(), { 0, 3, 1, 2, 4 }, 1001, 175, false },
};

/** The panel inside a parent, as the effects page holds it. */
struct HeldDualPanel
{
    // Holds the panel as the effects page does; 1001 x 279 is the largest ideal width and height
    // in the table, so each panel fits its parent.
    explicit HeldDualPanel (std::shared_ptr<EffectComponent> p) : panel (std::move (p))
    {
        parent.setSize (1001, 279);
        // Adding to a parent is what binds the panels marked bindsWhenAdded.
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, panel->getIdealWidth(), panel->getIdealHeight());
    }

    // Detaches the panel before the members go, so the parent holds no pointer to it during
    // destruction.
    ~HeldDualPanel() { parent.removeChildComponent (panel.get()); }

    // A reference dynamic_cast, so a panel that is not a RotaryEffectComponent throws
    // std::bad_cast rather than yielding null.
    RotaryEffectComponent& rotaries() { return dynamic_cast<RotaryEffectComponent&> (*panel); }

    juce::Component parent;
    std::shared_ptr<EffectComponent> panel;
};

// Builds the catalogue's own text for a raw position: the mapper gets the position and its
// fraction of the range, so with 51 positions (last 50) position 25 is passed with 0.5.
juce::String expectedText (int type, int index, int position)
{
    const auto& model = EffectModels::getModel (type);
    const int last = model.parameters[index].getNumPositions() - 1;
    return makeEffectParameterValueMapper (model, index).getText ((unsigned char) position, (float) position / (float) last);
}

// The same cast as HeldDualPanel::rotaries, for panels that are not held in a parent.
RotaryEffectComponent& asRotaryPanel (EffectComponent& panel)
{
    return dynamic_cast<RotaryEffectComponent&> (panel);
}
} // namespace

// The base fixture supplies connect, audit and receiveParameter; this adds the look and feel so
// that fonts and layout match the ones the panels are built for.
class DualAndCompactPanels : public binding_audit::GlobalSynthFixture
{
protected:
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
};

TEST_F (DualAndCompactPanels, EveryKnobEditsItsParameterInItsSlot)
{
    // Connect before any panel is created so that its bindings attach to the connected model.
    connect();

    for (const auto& p : panels)
    {
        // Each panel is tried in two mirrored slots, type % 4 and 3 - type % 4: type 6 gives slots
        // 2 and 1, so the table as a whole covers every slot.
        for (const int slot : { p.type % 4, 3 - p.type % 4 })
        {
            SCOPED_TRACE (juce::String (p.name) + " in slot " + juce::String (slot));
            HeldDualPanel held (EffectModels::createEffectComponentWithFxType (p.type, slot));
            ASSERT_TRUE (p.isItsClass (held.panel.get()));
            auto& panel = held.rotaries();
            EXPECT_EQ (panel.getModel().type, p.type);
            EXPECT_EQ (panel.getIdealWidth(), p.width);
            EXPECT_EQ (panel.getIdealHeight(), p.height);
            EXPECT_EQ (panel.getNumPages(), 1);
            // ASSERT rather than EXPECT, so the loop below never indexes past the rotaries.
            ASSERT_EQ (panel.getRotaries().size(), p.order.size());
            EXPECT_EQ (panel.getNumBindings(), (int) p.order.size());

            for (std::size_t k = 0; k < p.order.size(); ++k)
            {
                const int index = p.order[k];
                auto& rotary = *panel.getRotaries()[k];
                // Knob k must address the parameter the order names, not parameter k.
                EXPECT_EQ (panel.getParameterIndex ((int) k), index);
                const int last = panel.getModel().parameters[index].getNumPositions() - 1;
                EXPECT_EQ (rotary.getRange(), juce::Range<unsigned char> (0, (unsigned char) last)) << k;

                const auto name = juce::String (panel.getModel().parameters[index].name);
                // The parameter number is 167 + 13 * slot + index, so slot 1, index 0 gives 180;
                // audited with its top position and a middle value, e.g. last 50 and value 25.
                audit (boundControl (name, rotary, 167 + 13 * slot + index, last, last / 2));
                // DelayRev's parameter 1 shows rhythm names instead of the catalogue's text;
                // DelayPatternsShowTheirRhythmNames checks it.
                if (p.type != fxDelayReverb || index != 1)
                {
                    EXPECT_EQ (rotary.getValueText(), expectedText (p.type, index, last / 2)) << name;
                }
            }
        }
    }
}

TEST_F (DualAndCompactPanels, PanelsBindOnceOrWheneverTheyArePutIntoAParent)
{
    connect();

    for (const auto& p : panels)
    {
        SCOPED_TRACE (p.name);
        const int count = (int) p.order.size();
        // Slot 1, so parameter index i arrives as number 180 + i.
        auto panel = EffectModels::createEffectComponentWithFxType (p.type, 1);
        auto& rotaryPanel = asRotaryPanel (*panel);
        // Panels that bind when added hold no bindings yet; the others are bound as soon as they
        // are built.
        EXPECT_EQ (rotaryPanel.getNumBindings(), p.bindsWhenAdded ? 0 : count) << "before it has a parent";

        {
            // The parent is local to this block; the panel is removed before the block ends and
            // the parent is destroyed.
            juce::Component parent;
            parent.addAndMakeVisible (*panel);
            EXPECT_EQ (rotaryPanel.getNumBindings(), count);

            // A value from the instrument moves the knob of the last parameter in the order.
            const int index = p.order.back();
            // The last knob shows p.order.back(), so the value 1 must land there.
            receiveParameter (180 + index, 1);
            EXPECT_EQ (rotaryPanel.getRotaries().back()->getValue(), 1);
            parent.removeChildComponent (panel.get());
        }

        // Taken out, the panel holds one fresh set at most: never a second one.
        EXPECT_EQ (rotaryPanel.getNumBindings(), count);
        // After removal the bindings are still live: a value still reaches the first knob.
        const int index = p.order.front();
        receiveParameter (180 + index, 0);
        EXPECT_EQ (rotaryPanel.getRotaries().front()->getValue(), 0);
    }
}

// Needs no synth fixture: only bounds, the computed layout and the background picture are checked.
TEST (DualAndCompactPanelLayout, KnobsAndValueLabelsSitWhereTheirPicturesDrawThem)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    struct Knob
    {
        int type;
        int knob;
        juce::Rectangle<int> bounds;       // the rotary with its value label
        juce::Rectangle<int> valueLabel;   // in the rotary; empty: none
    };
    const Knob knobs[] {
        { fxChorusReverb, 0, { 47, 178, 100, 83 }, { 0, 53, 100, 30 } },  // label below, 11 down
        { fxChorusReverb, 9, { 47, 52, 100, 83 }, { 0, 53, 100, 30 } },   // "Balance" at the top left
        { fxDelayReverb, 11, { 587, 52, 100, 83 }, { 0, 53, 100, 30 } },
        { fxFlangerReverb, 8, { 854, 178, 100, 83 }, { 0, 53, 100, 30 } },
        { fxReverseReverb, 0, { 202, 180, 50, 94 }, { 0, 64, 50, 30 } },
        { fxReverseReverb, 8, { 105, 48, 50, 94 }, { 0, 64, 50, 30 } },   // "Mix" alone at the top
        { fxGatedReverb, 8, { 886, 180, 50, 94 }, { 0, 64, 50, 30 } },
        { fxGatedReverb, 9, { 105, 48, 50, 94 }, { 0, 64, 50, 30 } },
        { fxAutoPanTremolo, 0, { 201, 57, 90, 82 }, { 0, 52, 90, 30 } },  // labels wider than the knobs
        { fxAutoPanTremolo, 8, { 609, 181, 90, 82 }, { 0, 52, 90, 30 } }, // "Release": column 4, none above
        { fxChorus, 5, { 711, 57, 90, 82 }, { 0, 52, 90, 30 } },
        { fxChorus, 10, { 609, 181, 90, 82 }, { 0, 52, 90, 30 } },
        { fxPhaser, 11, { 711, 181, 90, 82 }, { 0, 52, 90, 30 } },
        { fxDualPitch, 0, { 203, 8, 57, 85 }, { 0, 0, 57, 14 } },         // label above, clear of the scale
        { fxDualPitch, 5, { 858, 84, 57, 85 }, { 0, 0, 57, 14 } },        // "Mix" right
        { fxDualPitch, 11, { 71, 84, 57, 85 }, { 0, 0, 57, 14 } },        // "HiCut" left
        { fxDualPitch, 10, { 731, 135, 57, 85 }, { 0, 0, 57, 14 } },
        { fxVintagePitchShift, 0, { 204, 3, 57, 93 }, { 0, 0, 57, 20 } },
        { fxVintagePitchShift, 5, { 883, 72, 57, 93 }, { 0, 0, 57, 20 } },
        { fxVintagePitchShift, 11, { 70, 72, 57, 93 }, { 0, 0, 57, 20 } },
        { fxVintagePitchShift, 10, { 745, 145, 57, 93 }, { 0, 0, 57, 20 } },
        { fxTRayDelay, 0, { 84, 61, 83, 99 }, { 0, 85, 83, 14 } },        // control 83 x 83 on (125, 102)
        { fxTRayDelay, 4, { 710, 61, 83, 99 }, { 0, 85, 83, 14 } },
        { fxYXVornVerb, 0, { 211, 46, 101, 101 }, {} },                   // the preset knob: no label
        { fxYXVornVerb, 1, { 406, 5, 87, 126 }, { 0, 0, 87, 36 } },       // control 87 x 87 on (449, 87)
        { fxYXVornVerb, 4, { 873, 5, 87, 126 }, { 0, 0, 87, 36 } },
    };

    for (const auto& k : knobs)
    {
        // Slot 0, sized at the ideal size so the layout under test is the one the panel computes
        // for that size.
        auto panel = EffectModels::createEffectComponentWithFxType (k.type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        auto& rotaryPanel = asRotaryPanel (*panel);
        const auto name = juce::String (rotaryPanel.getModel().displayName) + " knob " + juce::String (k.knob);
        // k.knob is a position in getRotaries, not a parameter index.
        auto& rotary = *rotaryPanel.getRotaries()[(std::size_t) k.knob];

        EXPECT_EQ (rotary.getBounds(), k.bounds) << name;
        const auto layout = rotary.computeLayout();
        EXPECT_EQ (layout.valueLabel, k.valueLabel) << name;
        // A label exists exactly when an area is expected; the YX-VornVerb preset knob has
        // neither.
        EXPECT_EQ (rotary.getValueLabel() != nullptr, ! k.valueLabel.isEmpty()) << name;

        // The knob sits in the well its picture draws: dark at the centre of its control.
        const auto centre = layout.control.getCentre() + rotary.getPosition();
        EXPECT_EQ (centre, rotaryPanel.getKnobCentre (k.knob)) << name;
        // The picture is read at twice the panel coordinates, so the test takes it as two image
        // pixels per panel unit.
        const auto well = rotaryPanel.getBackground().getImage().getPixelAt (2 * centre.x, 2 * centre.y);
        // Brightness below 0.1 counts as the dark well under the knob.
        EXPECT_LT (well.getBrightness(), 0.1f) << name;
    }
}

TEST (DualAndCompactPanelLayout, CompactUnitsWriteTheirValuesInBlackOnALightFace)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    for (const int type : { fxTRayDelay, fxYXVornVerb, fxDualPitch })
    {
        auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        auto& rotaryPanel = asRotaryPanel (*panel);
        // DualPitch is the contrast case: a dark face and value text that is not black.
        const bool compact = type != fxDualPitch;

        for (const auto& rotary : rotaryPanel.getRotaries())
        {
            // Knobs without a value label, such as the YX-VornVerb preset, are skipped.
            if (const auto& label = rotary->getValueLabel())
            {
                EXPECT_EQ (label->findColour (juce::Label::textColourId) == juce::Colours::black, compact) << type;
            }
        }

        // Beside the knobs the face is light where the values are black, dark elsewhere.
        const auto face = rotaryPanel.getBackground().getImage().getPixelAt (2 * 60, 2 * 20);
        // Sampled at panel point (60, 20), beside the knobs: light for the compact units, dark for
        // DualPitch.
        EXPECT_EQ (face.getBrightness() > 0.6f, compact) << type;
    }
}

TEST_F (DualAndCompactPanels, DelayPatternsShowTheirRhythmNames)
{
    connect();
    // Slot 1, so the pattern parameter, index 1, is number 181.
    HeldDualPanel held (EffectModels::createEffectComponentWithFxType (fxDelayReverb, 1));
    auto& pattern = *held.rotaries().getRotaries()[(std::size_t) DelayReverbEffectComponent::patternKnob];
    ASSERT_NE (pattern.getValueLabel(), nullptr);

    struct Case { int value; const char* text; };
    // Each value comes from the instrument through receiveParameter, not from the knob, so the
    // label follows incoming values.
    for (const auto& c : { Case { 13, "1x" }, Case { 7, "1/4x" }, Case { 0, "1/4" }, Case { 3, "1/2" } })
    {
        // 180 + 1 is slot 1's parameter index 1, the pattern parameter.
        receiveParameter (180 + 1, c.value);
        EXPECT_EQ (pattern.getValue(), c.value);
        EXPECT_EQ (pattern.getValueLabel()->getText(), c.text) << c.value;
    }

    // Shown at once, before any value arrives: a new panel on a value already held.
    HeldDualPanel again (EffectModels::createEffectComponentWithFxType (fxDelayReverb, 1));
    // The model still holds 3, the last value received, so the new panel starts with its text
    // without any new value arriving.
    EXPECT_EQ (again.rotaries().getRotaries()[1]->getValueLabel()->getText(), "1/2");
}

TEST (DualAndCompactPanelTexts, KnobsShowTheirParametersUnitsAndTempoDivisions)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    // position is the raw knob value, not the catalogue's scaled value.
    struct Case { int type; int knob; int position; const char* text; };
    const Case cases[] {
        { fxYXVornVerb, 2, 0, "0.1s" },    // "Decay": 0.1 to 20 seconds
        { fxYXVornVerb, 2, 100, "20.0s" },
        { fxYXVornVerb, 0, 10, "10" },     // "Preset": a plain number
        { fxDualPitch, 2, 0, "4" },        // "Delay1": tempo divisions, then milliseconds
        { fxDualPitch, 8, 19, "1/64" },
        { fxVintagePitchShift, 2, 0, "4" },
    };

    for (const auto& c : cases)
    {
        auto panel = EffectModels::createEffectComponentWithFxType (c.type, 0);
        auto& rotary = *asRotaryPanel (*panel).getRotaries()[(std::size_t) c.knob];
        // Synchronous notification, so the value label is updated before the checks below.
        rotary.setValue ((unsigned char) c.position, juce::sendNotificationSync);
        EXPECT_EQ (rotary.getValueText(), c.text) << EffectModels::getModel (c.type).displayName << " knob " << c.knob;
        // Only knobs that have a value label also check its text.
        if (const auto& label = rotary.getValueLabel())
        {
            EXPECT_EQ (label->getText(), c.text);
        }
    }
}
} // namespace effect_dual_and_compact_panel_tests
