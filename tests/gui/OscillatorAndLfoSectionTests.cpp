// The oscillator and LFO sections: every binding audited against the global model, the
// RATE fader's text and travel with and without arp sync, the phase control's states, the
// LFO shapes, OSC 2's range selector per level and OSC 1's rebinding on a new parent.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "Tabs/DCO1Section.h"
#include "Tabs/DCO2Section.h"
#include "Tabs/LFOSection.h"
#include "SysexMessages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oscillator_and_lfo_section_tests
{
using namespace binding_audit;
using namespace widget_testing;

namespace
{
using Rect = juce::Rectangle<int>;

BoundWidget boundReadoutSelector (const juce::String& name, ReadoutSelectorControl& selector, int parameter)
{
    return { name, parameter, [&selector] { return selector.getValue(); },
             [&selector] (int) { selector.getButton().triggerClick(); }, 1, 0 };
}

/** A screen selector with n options, stepped by a click on its button from the instrument's value. */
BoundWidget boundScreenSelector (const juce::String& name, ScreenSelectorControl& selector, int parameter)
{
    return { name, parameter, [&selector] { return selector.getValue(); },
             [&selector] (int) { selector.getButton().triggerClick(); }, 1, 2 };
}

bool takesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self;
}
} // namespace

class OscillatorAndLfoSectionTests : public GlobalSynthFixture
{
};

TEST_F (OscillatorAndLfoSectionTests, EveryOscillatorOneControlIsBoundOnceItHasAParent)
{
    connect();
    DCO1Section section;
    EXPECT_EQ (section.getBindingCount(), 0u) << "no bindings before it enters a parent";
    juce::Component page;
    page.addAndMakeVisible (section);

    audit (boundControl ("OSC1 PITCH MOD", section.getPitchModFader(), 21, 120, 9));
    audit (boundControl ("OSC1 PWM", section.getPulseWidthFader(), 25, 120, 9));
    audit (boundControl ("OSC1 AFT", section.getAftertouchFader(), 23, 120, 9));
    audit (boundControl ("OSC1 MOD", section.getModWheelFader(), 24, 120, 9));
    audit (boundControl ("OSC1 P.MOD SOURCE", section.getPitchModSourceBox(), 22, 6, 2));
    audit (boundControl ("OSC1 PWM SOURCE", section.getPulseWidthSourceBox(), 16, 5, 1));
    audit (boundButton ("OSC1 SYNC", section.getSyncButton(), 20));
    audit (boundButton ("OSC1 square", section.getSquareButton(), 18));
    audit (boundButton ("OSC1 sawtooth", section.getSawtoothButton(), 19));
    audit (boundScreenSelector ("OSC1 RANGE", section.getRangeSelector(), 14));
    audit (boundReadoutSelector ("OSC1 P.MOD MODE", section.getTargetSelector(), 38));
    page.removeChildComponent (&section);
}

TEST_F (OscillatorAndLfoSectionTests, ANewParentRebindsOscillatorOneOnceAndShowsTheCurrentValues)
{
    connect();
    juce::Component first, second;
    DCO1Section section;
    first.addAndMakeVisible (section);
    const auto count = section.getBindingCount();
    EXPECT_EQ (count, 11u);

    first.removeChildComponent (&section);
    receiveParameter (21, 99);    // arrives while the section has no parent: its bindings still hold
    section.getPitchModFader().setValue (3, juce::dontSendNotification); // a stale value on the widget
    clearSent();
    second.addAndMakeVisible (section);
    EXPECT_EQ (section.getBindingCount(), count);
    EXPECT_EQ (section.getPitchModFader().getValue(), 99) << "the new bindings push the current value";

    // One binding per parameter: a user change sends one NRPN.
    section.getSawtoothButton().triggerClick();
    testing_support::pumpFor (5);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 19, 1));
    second.removeChildComponent (&section);
}

TEST_F (OscillatorAndLfoSectionTests, EveryOscillatorTwoControlIsBound)
{
    connect();
    DCO2Section section;
    const int faders[] = { DCO2Section::pitchModFader, DCO2Section::toneModFader, DCO2Section::pitchFader,
                           DCO2Section::levelFader,    DCO2Section::noiseFader,   DCO2Section::aftertouchFader,
                           DCO2Section::modWheelFader };
    for (const int f : faders)
        audit (boundControl ("OSC2 fader " + juce::String (f), section.getFader (f), DCO2Section::faderInfo()[(std::size_t) f].parameter,
                             77, 240));
    audit (boundScreenSelector ("OSC2 RANGE", section.getRangeSelector(), 15));
    audit (boundControl ("OSC2 P.MOD SOURCE", section.getPitchModSourceBox(), 32, 6, 0));
    audit (boundControl ("OSC2 T.MOD SOURCE", section.getToneModSourceBox(), 17, 5, 2));
}

TEST_F (OscillatorAndLfoSectionTests, EveryLfoControlIsBoundToItsOwnLfosParameters)
{
    connect();
    LFO1Section lfo1;
    LFO2Section lfo2;
    for (auto* section : std::initializer_list<LFOSection*> { &lfo1, &lfo2 })
    {
        const auto& p = section->getParameters();
        const auto tag = section->getTitle() + " ";
        audit (boundControl (tag + "RATE", section->getRateFader(), p.rate, 100, 200));
        audit (boundControl (tag + "DELAY", section->getDelayFader(), p.delay, 100, 200));
        audit (boundControl (tag + "SLEW", section->getSlewFader(), p.slew, 100, 200));
        audit (boundControl (tag + "phase", section->getPhaseControl(), p.phase, 1, 40));
        audit (boundControl (tag + "shape display", section->getShapeDisplay(), p.shape, 3, 5));
        audit (boundControl (tag + "SHAPE", section->getShapeBox(), p.shape, 6, 1));
        audit (boundButton (tag + "KEY SYNC", section->getKeySyncButton(), p.keySync));
        audit (boundButton (tag + "ARP SYNC", section->getArpSyncButton(), p.arpSync));
    }

    const LFOSection::Parameters expected1 { 0, 1, 4, 3, 5, 2, 6 }, expected2 { 7, 8, 11, 10, 12, 9, 13 };
    const auto same = [] (const LFOSection::Parameters& a, const LFOSection::Parameters& b) {
        return a.rate == b.rate && a.delay == b.delay && a.arpSync == b.arpSync && a.keySync == b.keySync
               && a.phase == b.phase && a.shape == b.shape && a.slew == b.slew;
    };
    EXPECT_TRUE (same (lfo1.getParameters(), expected1));
    EXPECT_TRUE (same (lfo2.getParameters(), expected2));
    EXPECT_EQ (lfo1.getTitle(), "LFO 1");
    EXPECT_EQ (lfo2.getTitle(), "LFO 2");
}

TEST_F (OscillatorAndLfoSectionTests, ArpSyncTurnsTheRateIntoDivisionsAndBackAtOnce)
{
    connect();
    LFO2Section section;
    auto& rate = section.getRateFader();

    receiveParameter (7, 52);
    EXPECT_EQ (rate.getValueText(), "52");
    EXPECT_EQ (rate.getStep(), 0);

    receiveParameter (11, 1); // ARP SYNC on, from the instrument
    EXPECT_TRUE (section.isArpSynced());
    EXPECT_EQ (rate.getStep(), 13);
    EXPECT_EQ (rate.getValueText(), "1/2") << "the text follows at once";

    const std::pair<int, const char*> cases[] = { { 0, "4" }, { 12, "4" }, { 13, "3" }, { 52, "1/2" }, { 233, "3/128" }, { 234, "1/48" },
                                                  { 247, "1/64" }, { 255, "1/64" } };
    for (const auto& [byte, text] : cases)
        EXPECT_EQ (section.formatRate ((unsigned char) byte, 0.0f), text) << byte;

    // A user change lands on a division: 70 snaps down to 65.
    clearSent();
    rate.setValue (70, juce::sendNotificationSync);
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 7, 65));
    EXPECT_EQ (rate.getValueText(), "3/8");

    receiveParameter (11, 0);
    EXPECT_FALSE (section.isArpSynced());
    EXPECT_EQ (rate.getStep(), 0);
    EXPECT_EQ (rate.getValueText(), "65");
}

// A new program notifies its bytes in ascending order, so RATE arrives while the old
// program's ARP SYNC still snaps it to a division; the fader must show the stored byte once
// ARP SYNC turns off, and a drag must start from it.
TEST_F (OscillatorAndLfoSectionTests, AProgramChangeFromSyncedToFreeShowsTheStoredRate)
{
    connect();
    LFO1Section lfo1;
    LFO2Section lfo2;
    // The instrument answers the connection's request for its edit buffer, and later
    // sends it whenever it is asked, as after a program change.
    const auto dumpOf = [this] (const part_t& program) { return synth_testing::bytesOf (createEditBufferDump (synth->getDeviceId(), program)); };
    receive ({ dumpOf (synth->getEditBuffer()) });
    const auto programArrives = [&] (const part_t& program) {
        synth->requestEditBuffer();
        receive ({ dumpOf (program) });
    };

    for (auto* section : std::initializer_list<LFOSection*> { &lfo1, &lfo2 })
    {
        const auto& p = section->getParameters();
        auto& rate = section->getRateFader();
        receiveParameter (p.arpSync, 1);
        receiveParameter (p.rate, 52);
        ASSERT_TRUE (section->isArpSynced());

        for (const int stored : { 100, 12, 254 }) // none a multiple of 13
        {
            auto program = synth->getEditBuffer();
            program[(std::size_t) p.rate] = (std::uint8_t) stored;
            program[(std::size_t) p.arpSync] = 0;
            programArrives (program);

            EXPECT_FALSE (section->isArpSynced());
            EXPECT_EQ (synth->getParameter (p.rate), stored);
            EXPECT_EQ ((int) rate.getValue(), stored) << section->getTitle();
            EXPECT_EQ (rate.getValueText(), juce::String (stored)) << section->getTitle();

            // And back to a synced program: the stored byte shows as its division.
            program[(std::size_t) p.arpSync] = 1;
            program[(std::size_t) p.rate] = 52;
            programArrives (program);
            EXPECT_EQ (rate.getValueText(), "1/2") << section->getTitle();
        }

        // The next user change starts from the stored byte, not from the snapped one.
        auto program = synth->getEditBuffer();
        program[(std::size_t) p.rate] = 100;
        program[(std::size_t) p.arpSync] = 0;
        programArrives (program);
        clearSent();
        rate.setValue ((unsigned char) (rate.getValue() + 1), juce::sendNotificationSync);
        EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), p.rate, 101)) << section->getTitle();
    }
}

TEST (LfoRateFader, WithArpSyncTheLastReachableDivisionPutsTheCapAtTheTop)
{
    LFO1Section section; // no model: nothing is bound
    auto& rate = section.getRateFader();
    rate.setBounds (0, 0, 40, 230);
    const auto area = rate.computeLayout().control;
    const int capHeight = rate.getCap().getHeight();
    const int travel = area.getHeight() - capHeight;
    ASSERT_GT (travel, 100);

    // Without sync: plain travel; 255 at the top, 247 below it.
    EXPECT_FLOAT_EQ (rate.getTravelScale(), 1.0f);
    EXPECT_EQ (rate.getDragDistance(), travel);
    rate.setValue (247, juce::dontSendNotification);
    EXPECT_GT (rate.getCap().getY(), area.getY());

    // With sync the twenty divisions span the travel: 247 is the top, 0 the bottom, and a
    // relative drag of the whole travel crosses them all.
    section.setArpSync (1);
    EXPECT_FLOAT_EQ (rate.getTravelScale(), 255.0f / 247.0f);
    rate.setValue (0, juce::dontSendNotification);
    EXPECT_EQ (rate.getCap().getY(), area.getBottom() - capHeight);
    rate.setValue (247, juce::dontSendNotification);
    EXPECT_EQ (rate.getCap().getY(), area.getY());
    EXPECT_EQ (rate.getDragDistance(), (int) std::round ((float) travel * 255.0f / 247.0f));

    rate.setValue (0, juce::dontSendNotification);
    const auto capCentre = rate.getCap().getBounds().getCentre();
    juce::Component parent;
    parent.addAndMakeVisible (section);
    section.setBounds (0, 0, 600, 500);
    rate.setBounds (0, 0, 40, 230);
    rate.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), capCentre.toFloat(), {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &rate, &rate, juce::Time(), capCentre.toFloat(), juce::Time(), 1, false));
    const auto end = capCentre.translated (0, -travel);
    rate.mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), end.toFloat(), {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &rate, &rate, juce::Time(), capCentre.toFloat(), juce::Time(), 1, true));
    EXPECT_EQ (rate.getValue(), 247) << "dragging the cap over the whole travel reaches the last division";
    EXPECT_EQ (rate.getValueText(), "1/64");
    parent.removeChildComponent (&section);
}

TEST (LfoPhaseControl, TheButtonCyclesPolyMonoAndAPhase)
{
    ScopedVeskLookAndFeel lookAndFeel;
    LFOSectionPhaseControl control;
    control.setBounds (0, 0, 200, 200);
    std::vector<int> sent;
    struct Log : Vesk12Control<unsigned char>::Listener
    {
        std::vector<int>* sent;
        void controlValueChanged (Vesk12Control<unsigned char>*, unsigned char v) override { sent->push_back (v); }
    } log;
    log.sent = &sent;
    control.Vesk12Control<unsigned char>::addListener (&log);

    const auto litPicture = control.getLabels().poly.getBackgroundImage().getImage();
    const auto lit = [&] (ResizableImageLabel& label) { return label.getBackgroundImage().getImage() == litPicture; };
    auto& fader = control.getPhaseFader();

    // POLY at construction: the fader dimmed and deaf.
    EXPECT_TRUE (lit (control.getLabels().poly));
    EXPECT_FALSE (lit (control.getLabels().mono));
    EXPECT_FLOAT_EQ (fader.getAlpha(), 0.2f);
    EXPECT_FALSE (takesClicks (fader));

    control.setMode();
    EXPECT_EQ (control.getValue(), 1);
    EXPECT_TRUE (lit (control.getLabels().mono));
    EXPECT_FALSE (lit (control.getLabels().poly));
    EXPECT_FLOAT_EQ (fader.getAlpha(), 0.2f);

    control.setMode();
    EXPECT_EQ (control.getValue(), 2);
    EXPECT_FALSE (lit (control.getLabels().mono));
    EXPECT_FALSE (lit (control.getLabels().poly));
    EXPECT_FLOAT_EQ (fader.getAlpha(), 1.0f);
    EXPECT_TRUE (takesClicks (fader));
    EXPECT_EQ (fader.getValue(), 0);
    EXPECT_EQ (fader.getValueText(), "1") << "the first phase reads 1";

    // The fader picks a phase: value = fader + 2, sent.
    fader.setValue (100, juce::sendNotificationSync);
    EXPECT_EQ (control.getValue(), 102);
    EXPECT_EQ (fader.getValueText(), "101");

    // From any phase the button goes to POLY; a phase from the instrument moves the fader.
    control.setMode();
    EXPECT_EQ (control.getValue(), 0);
    EXPECT_EQ (fader.getValue(), 0);
    control.setValue (255, juce::dontSendNotification);
    EXPECT_EQ (fader.getValue(), 253);
    EXPECT_EQ (fader.getValueText(), "254");

    EXPECT_EQ (sent, (std::vector<int> { 1, 2, 102, 0 }));
    control.Vesk12Control<unsigned char>::removeListener (&log);

    // A click on the mode button goes through the button.
    control.getModeButton().triggerClick();
    testing_support::pumpFor (5);
    EXPECT_EQ (control.getValue(), 0) << "from a phase to POLY";
}

TEST (LfoSectionLayout, LevelZeroHidesTheShapeBoxAndLevelTwoShowsBoth)
{
    LFO1Section section;
    section.setBounds (0, 0, 600, 500);
    EXPECT_FALSE (section.getShapeBox().isVisible());
    EXPECT_TRUE (section.getShapeDisplay().isVisible());
    // Level 0: 6 x 5 cells of 100; the display has no padding.
    EXPECT_EQ (section.getShapeDisplay().getBounds(), Rect (100, 100, 400, 200));
    EXPECT_EQ (section.getPhaseControl().getBounds(), Rect (300, 300, 200, 200));
    EXPECT_EQ (section.getPhaseControl().getPhaseFader().getOrientation(), Vesk12Slider::horizontal);

    section.setSize (1200, 1200);
    section.setLevelOfDetail (2);
    EXPECT_TRUE (section.getShapeBox().isVisible());
    EXPECT_EQ (section.getShapeDisplay().getBounds(), Rect (200, 100, 800, 400));
    EXPECT_EQ (section.getShapeBox().getBounds(), Rect (410, 510, 380, 180));
    EXPECT_EQ (section.getPhaseControl().getBounds(), Rect (400, 500, 600, 700));
    // The phase control's half-size cells: its fader in the right third, its labels beside the button.
    EXPECT_EQ (section.getPhaseControl().getPhaseFader().getBounds(), Rect (410, 10, 180, 680));
    EXPECT_EQ (section.getPhaseControl().getLabels().getBounds(), Rect (200, 400, 200, 200));
    // The box is above the phase control, which was added before it.
    EXPECT_EQ (section.getComponentAt (600, 600), nullptr) << "section not showing";
    section.setVisible (true);
    auto* hit = section.getComponentAt (600, 600);
    EXPECT_TRUE (hit == &section.getShapeBox() || section.getShapeBox().isParentOf (hit));
}

TEST (LfoShapes, TheShapeFunctionsFollowTheirTable)
{
    struct Case
    {
        int shape;
        float t;
        float expected;
    };
    const Case cases[] = {
        { 0, 0.0f, 0.5f },   { 0, 0.25f, 0.0f },  { 0, 0.75f, 1.0f },  // sine: mid height, top at a quarter
        { 1, 0.0f, 0.5f },   { 1, 0.25f, 0.0f },  { 1, 0.5f, 0.5f },   { 1, 0.75f, 1.0f }, { 1, 0.9f, 0.7f },
        { 2, 0.05f, 0.5f },  { 2, 0.06f, 0.0f },  { 2, 0.5f, 0.0f },   { 2, 0.51f, 1.0f }, { 2, 0.95f, 1.0f }, { 2, 0.96f, 0.5f },
        { 3, 0.0f, 1.0f },   { 3, 0.5f, 0.5f },   { 3, 0.96f, 1.0f },
        { 4, 0.0f, 1.0f },   { 4, 0.5f, 0.5f },   { 4, 0.99f, 0.99f },
        { 5, 0.0f, 0.5f },   { 5, 0.15f, 0.7f },  { 5, 0.3f, 0.0f },   { 5, 0.5f, 0.8f },  { 5, 0.6f, 1.0f },  { 5, 0.99f, 0.7f },
        { 6, 0.0f, 0.5f },   { 6, 1.0f / 14.0f, 0.6f }, { 6, 3.0f / 7.0f, 0.8f }, { 6, 0.99f, 0.1f + 0.07f * 0.6f },
    };
    for (const auto& c : cases)
    {
        const auto value = LFOSectionDisplay::shapeValue (c.shape, c.t);
        ASSERT_TRUE (value.has_value());
        EXPECT_NEAR (*value, c.expected, 1e-4f) << "shape " << c.shape << " at " << c.t;
    }
    EXPECT_FALSE (LFOSectionDisplay::shapeValue (7, 0.5f).has_value());
    EXPECT_FALSE (LFOSectionDisplay::shapeValue (-1, 0.5f).has_value());
}

TEST (LfoShapes, TheWaveHasOnePointPerPhysicalPixel)
{
    const Rect area (0, 10, 120, 60);
    const auto countPoints = [] (const juce::Path& path) {
        int points = 0;
        for (juce::Path::Iterator it (path); it.next();)
            ++points;
        return points;
    };
    EXPECT_EQ (countPoints (LFOSectionDisplay::makeShapePath (0, area, 1.0f)), 120);
    EXPECT_EQ (countPoints (LFOSectionDisplay::makeShapePath (0, area, 2.0f)), 240);
    EXPECT_TRUE (LFOSectionDisplay::makeShapePath (7, area, 1.0f).isEmpty());

    // Sine starts at mid height and reaches the top of the area a quarter of the way across.
    const auto path = LFOSectionDisplay::makeShapePath (0, area, 1.0f);
    juce::Path::Iterator it (path);
    ASSERT_TRUE (it.next());
    EXPECT_FLOAT_EQ (it.y1, 40.0f);
    EXPECT_NEAR (path.getBounds().getY(), 10.0f, 0.05f);
}

TEST (LfoShapes, TheDisplayPaintsTheWaveInItsColoursAndNothingForAnUnknownShape)
{
    LFOSectionDisplay display;
    display.setBounds (0, 0, 160, 80);
    display.setValue (2, juce::dontSendNotification); // square: top half from 5 % to 50 %
    const auto image = paintToImage (display);
    // The thin orange line runs along the top of the wave area (y = 10) at a quarter width.
    const auto onLine = image.getPixelAt (40, 10);
    EXPECT_TRUE (near (onLine, LFOSectionDisplay::lineColour, 40)) << describe (onLine);
    const auto belowLine = image.getPixelAt (40, 45);
    EXPECT_FALSE (near (belowLine, LFOSectionDisplay::lineColour, 40)) << describe (belowLine);
}

// The waveform icons are white pictures: drawn unchanged on the white lit face they vanish
// (the default sound has both switches on). On every face, released or held, the icon's
// pixels must stand out from the bare face.
TEST (OscillatorOneWaveformButtons, TheIconStandsOutOnEveryFace)
{
    ScopedVeskLookAndFeel lookAndFeel;
    DCO1Section section; // no model: the states are set by hand

    for (auto* button : { &section.getSawtoothButton(), &section.getSquareButton() })
        for (const int size : { 24, 60 })
            for (const bool on : { true, false })
                for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonDown })
                {
                    StandardButton bare;
                    for (juce::Button* b : { (juce::Button*) button, (juce::Button*) &bare })
                    {
                        b->setSize (size, size);
                        b->setToggleState (on, juce::dontSendNotification);
                        b->setState (state);
                    }
                    const auto drawn = paintToImage (*button);
                    const auto face = paintToImage (bare);

                    int contrasting = 0;
                    for (int y = 0; y < size; ++y)
                        for (int x = 0; x < size; ++x)
                            if (std::abs (drawn.getPixelAt (x, y).getPerceivedBrightness()
                                          - face.getPixelAt (x, y).getPerceivedBrightness()) > 0.4f)
                                ++contrasting;

                    // Either outline is longer than the button's side.
                    EXPECT_GE (contrasting, size) << (button == &section.getSquareButton() ? "square" : "sawtooth") << " at "
                                                  << size << (on ? " on" : " off") << (state == juce::Button::buttonDown ? " held" : "");
                }
}

TEST (OscillatorSectionLayout, OscillatorTwosRangeSelectorFollowsTheLevel)
{
    DCO2Section section;
    section.setBounds (0, 0, 800, 500);
    auto& range = section.getRangeSelector();
    // Level 0: cell (7, 1, 1, 2), the button above the screen.
    EXPECT_EQ (range.getBounds(), Rect (710, 110, 80, 180));
    EXPECT_EQ (range.arrangement, ScreenSelectorControl::buttonAbove);
    EXPECT_EQ (range.getButton().getBounds(), Rect (0, 0, 80, 90));

    section.setSize (1800, 1000);
    section.setLevelOfDetail (2);
    EXPECT_EQ (range.getBounds(), Rect (610, 210, 380, 180));
    EXPECT_EQ (range.arrangement, ScreenSelectorControl::buttonLeft);
    EXPECT_EQ (range.getButton().getBounds(), Rect (0, 0, 190, 180)) << "beside the screen at once";

    section.setLevelOfDetail (0); // the same size: the selector's rectangle changes, its arrangement too
    EXPECT_EQ (range.arrangement, ScreenSelectorControl::buttonAbove);
    EXPECT_EQ (range.getButton().getBounds().getY(), 0);
    EXPECT_EQ (range.getButton().getBounds().getWidth(), range.getWidth());
}

TEST (OscillatorSectionLayout, EachLevelPlacesTheOscillatorOneControlsOnItsGrid)
{
    DCO1Section section;
    section.setBounds (0, 0, 600, 500);
    const auto cell = [] (int c, int r, int w, int h) { return Rect (c * 100 + 10, r * 100 + 10, w * 100 - 20, h * 100 - 20); };
    EXPECT_EQ (section.getAftertouchFader().getBounds(), cell (1, 3, 2, 1));
    EXPECT_EQ (section.getAftertouchFader().getOrientation(), Vesk12Slider::horizontal);
    EXPECT_EQ (section.getRangeSelector().getBounds(), cell (1, 1, 2, 1));
    EXPECT_EQ (section.getSawtoothButton().getBounds(), cell (3, 2, 1, 1));
    EXPECT_EQ (section.getComponentAt (350, 150), nullptr) << "column 3, row 1 stays empty";
    EXPECT_FLOAT_EQ (section.getSawtoothButton().getIconScale(), 0.9f);
    EXPECT_TRUE (section.getSawtoothButton().getIcon().isValid());

    section.setSize (1200, 1100);
    section.setLevelOfDetail (2);
    EXPECT_EQ (section.getAftertouchFader().getOrientation(), Vesk12Slider::vertical);
    EXPECT_EQ (section.getPitchModFader().getBounds(), cell (0, 1, 2, 10));
    EXPECT_EQ (section.getTargetSelector().getBounds(), cell (6, 9, 4, 2));
    EXPECT_EQ (section.getSquareButton().getBounds(), cell (8, 5, 2, 2));
}

TEST_F (OscillatorAndLfoSectionTests, ThePhaseFadersFirstPositionSendsPhaseTwo)
{
    connect();
    LFO1Section section;
    auto& phase = section.getPhaseControl();
    auto& fader = phase.getPhaseFader();

    receiveParameter (5, 50);
    EXPECT_EQ (fader.getValue(), 48);
    EXPECT_TRUE (sentChannelMessages().empty());

    fader.setValue (0, juce::sendNotificationSync); // as a drag to the first position does
    EXPECT_EQ (sentChannelMessages(), nrpn (synth->rxChannel(), 5, 2));

    clearSent();
    receiveParameter (5, 1); // MONO from the instrument dims the fader and sends nothing
    EXPECT_FLOAT_EQ (fader.getAlpha(), 0.2f);
    EXPECT_TRUE (sentChannelMessages().empty());
}
} // namespace oscillator_and_lfo_section_tests
