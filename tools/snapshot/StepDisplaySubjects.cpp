// Snapshot subjects of the step displays: the arpeggiator's bars over their tie row, and the
// control sequencer's step sliders, each in full detail and compact. Values are set on the
// bars' own models, as the bindings would; no synth model is needed.
#include "SnapshotSubjects.h"

#include <Tabs/ArpTieComponent.h>
#include <Tabs/ArpeggiatorDisplay.h>
#include <Tabs/ControlSequencerDisplay.h>

#include <cmath>

namespace
{
using Snapshot::paintAt;
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;
using Area = juce::Rectangle<int>;

/** A pattern of 24 steps with varied velocities and gates; steps 5 and 6 and 14 tied. */
void fillPattern (ArpeggiatorDisplay& display, ArpTieComponent* ties)
{
    // Both the display and the tie row get this same value, so the faded steps line up; the
    // caption calls it a 24-step pattern, with steps 25 to 32 faded.
    constexpr int lengthValue = 23;
    for (int i = 0; i < ArpeggiatorDisplay::stepCount; ++i)
    {
        // Velocities run from 40 to 127: step 1 gets 40 + 37 = 77, and step 3 gets 40 + 111 % 88 =
        // 63.
        const auto velocity = (unsigned char) (40 + (i * 37) % 88);
        const bool tied = i == 5 || i == 6 || i == 14;
        // Untied gates stay in 0 to 119 (step 2 gets 46), so the 128 given to tied steps is above
        // every untied value.
        const auto gate = (unsigned char) (tied ? 128 : (i * 23) % 120);
        auto& step = display.getStep (i);
        step.getVelocityControl().setValue (velocity, juce::dontSendNotification);
        step.getGateControl().setValue (gate, juce::dontSendNotification);
        // Step i - 1 had its gate set on the previous pass, so its value is final when it is
        // copied into this step's previous-gate control; step 0 has no predecessor and keeps its
        // own.
        if (i > 0)
            display.getStep (i).getPreviousGateControl().setValue (display.getStep (i - 1).getGateControl().getValue(),
                                                                   juce::dontSendNotification);
        // The compact display has no tie row and passes null, so only the display's models are
        // filled.
        if (ties != nullptr)
            ties->getButton (i).setToggleState (tied, juce::dontSendNotification);
    }
    display.setPatternLength (lengthValue);
    if (ties != nullptr)
    {
        ties->setPatternLength (lengthValue);
        // These are the same three steps whose tie buttons were toggled on above.
        for (int i : { 5, 6, 14 })
            ties->getLink (i).setVisible (true);
    }
}

void paintArpeggiatorSteps (juce::Graphics& g, Area area)
{
    // Kept alive for the whole function, so the captions and both displays measure and draw in the
    // bundled font until it returns.
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    // This leaves a 10-pixel margin on each side.
    const int width = area.getWidth() - 20;
    caption (g, "level 2: 24-step pattern (steps 25-32 faded), steps 5, 6 and 14 tied; tie row below",
             { area.getX() + 10, area.getY() + 4, width, 16 }, juce::Justification::centredLeft);

    ArpeggiatorDisplay display;
    display.setLevelOfDetail (2);
    display.setBounds (0, 0, width, 300);
    ArpTieComponent ties;
    ties.setBounds (0, 0, width, 50);
    // The tie buttons span the same horizontal range as the display's step bars, so each tie sits
    // under its bar.
    ties.setHorizontalExtent (display.getStepsArea().getX(), display.getStepsArea().getRight());
    fillPattern (display, &ties);
    // Going down the sheet: caption at 4, display from 24 to 324, tie row from 330 to 380, second
    // caption at 388 and compact display from 408 to 468, inside the registered height of 480.
    paintAt (display, g, { area.getX() + 10, area.getY() + 24, width, 300 });
    paintAt (ties, g, { area.getX() + 10, area.getY() + 330, width, 50 });

    caption (g, "level 0 (footer summary), in gate-edit mode", { area.getX() + 10, area.getY() + 388, width, 16 },
             juce::Justification::centredLeft);
    ArpeggiatorDisplay compact;
    compact.setBounds (0, 0, 330, 60);
    // The compact display is put in gate mode before it is filled, so it shows the gates rather
    // than the velocities.
    compact.setMode (ArpeggiatorDisplaySlider::gateMode);
    fillPattern (compact, nullptr);
    paintAt (compact, g, { area.getX() + 10, area.getY() + 408, 330, 60 });
}

void paintControlSequencerSteps (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const int width = area.getWidth() - 20;
    caption (g, "level 2: 20 active steps of a wave (values shown less 128), steps 21-32 faded",
             { area.getX() + 10, area.getY() + 4, width, 16 }, juce::Justification::centredLeft);

    const auto fill = [] (ControlSequencerDisplay& display) {
        for (int i = 0; i < ControlSequencerDisplay::stepCount; ++i)
        {
            // This is a sine with a period of 16 steps. Step 0 gives 128, step 4 gives 128 + 127 =
            // 255, and step 12 gives 1; jlimit keeps every value within an unsigned char.
            const double wave = std::sin ((double) i * juce::MathConstants<double>::twoPi / 16.0);
            display.getSlider (i).setValue ((unsigned char) juce::jlimit (0, 255, (int) std::lround (128.0 + 127.0 * wave)),
                                            juce::dontSendNotification);
        }
        // Only the first 20 steps are active, so steps 21 to 32 are drawn faded.
        display.setActiveStepCount (20);
    };

    ControlSequencerDisplay display;
    display.setLevelOfDetail (2);
    display.setBounds (0, 0, width, 320);
    fill (display);
    // The layout runs down the sheet: display from 24 to 344, caption at 352 and compact display
    // from 372 to 432, within the registered height of 445.
    paintAt (display, g, { area.getX() + 10, area.getY() + 24, width, 320 });

    caption (g, "level 0 (footer summary)", { area.getX() + 10, area.getY() + 352, width, 16 }, juce::Justification::centredLeft);
    ControlSequencerDisplay compact;
    compact.setBounds (0, 0, 330, 60);
    fill (compact);
    paintAt (compact, g, { area.getX() + 10, area.getY() + 372, 330, 60 });
}

// The lambda runs during this file's static initialization and registers both subjects; the bool
// exists only so that it runs.
const bool StepDisplaySubjectsRegistered = [] {
    Snapshot::add ({ "steps/arpeggiator", "arpeggiator step bars and tie row at level 2, and compact at level 0", 900, 480,
                     paintArpeggiatorSteps });
    Snapshot::add ({ "steps/control-sequencer", "control-sequencer step sliders at level 2, and compact at level 0", 900, 445,
                     paintControlSequencerSteps });
    return true;
}();
} // namespace
