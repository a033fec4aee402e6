// Snapshot subjects of the arpeggiator and control-sequencer pages at a window's size, with
// values set on their controls as the bindings would; the arpeggiator once more with its
// settings panel open. No synth model is needed.
#include "SnapshotSubjects.h"

#include <Tabs/ArpeggiatorComponent.h>
#include <Tabs/ControlSequencerComponent.h>

#include <cmath>

namespace
{
using Snapshot::paintAt;
using Snapshot::ScopedLookAndFeel;
using Area = juce::Rectangle<int>;

// Velocities are 50 + (i * 29) % 78, which lies in 50..127; for example, step 1 gets 79. Gates are
// 20 + (i * 17) % 100, which lies in 20..119, except step index 3, which gets 128.
void fillArpeggiator (ArpeggiatorComponent& page)
{
    auto& display = page.getStepDisplay();
    for (int i = 0; i < ArpeggiatorDisplay::stepCount; ++i)
    {
        auto& step = display.getStep (i);
        step.getVelocityControl().setValue ((unsigned char) (50 + (i * 29) % 78), juce::dontSendNotification);
        step.getGateControl().setValue ((unsigned char) (i == 3 ? 128 : 20 + (i * 17) % 100), juce::dontSendNotification);
        // Each step after the first copies its predecessor's gate. Step 0 has no predecessor and
        // keeps its own default.
        if (i > 0)
            step.getPreviousGateControl().setValue (display.getStep (i - 1).getGateControl().getValue(), juce::dontSendNotification);
        // Only step index 3 is tied, which matches its gate of 128 and the link shown below.
        page.getTieRow().getButton (i).setToggleState (i == 3, juce::dontSendNotification);
    }
    // The same length goes to the display, the tie row and the length box, so all three show the
    // same pattern length.
    display.setPatternLength (15);
    page.getTieRow().setPatternLength (15);
    page.getTieRow().getLink (3).setVisible (true);

    page.getOnButton().setToggleState (true, juce::dontSendNotification);
    page.getModeBox().setValue (2, juce::dontSendNotification);
    page.getClockBox().setValue (4, juce::dontSendNotification);
    page.getOctaveBox().setValue (1, juce::dontSendNotification);
    page.getPatternLengthBox().setValue (15, juce::dontSendNotification);
    page.getSwingFader().setValue (10, juce::dontSendNotification);
    page.getRateFader().setValue (100, juce::dontSendNotification);
    page.getGateFader().setValue (180, juce::dontSendNotification);
    // The page is told of pattern 35, and the table selects row 35 to match.
    page.patternChanged (35);
    page.getPatternTable().getTable().selectRow ({ 0, 35 }, true, true);
}

void paintArpeggiatorPage (juce::Graphics& g, Area area, bool settingsOpen)
{
    ScopedLookAndFeel lookAndFeel;
    ArpeggiatorComponent page;
    page.setBounds (area.withZeroOrigin());
    page.setVisible (true);
    fillArpeggiator (page);
    // Opened after filling, so the panel lies over a fully set page.
    if (settingsOpen)
        page.openSettings();
    // The page was laid out at the zero origin; paintAt places it at the area.
    paintAt (page, g, area);
}

void paintControlSequencerPage (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    ControlSequencerComponent page;
    page.setBounds (area.withZeroOrigin());
    auto& display = page.getStepDisplay();
    for (int i = 0; i < ControlSequencerDisplay::stepCount; ++i)
    {
        // The ramp repeats every eight steps from 0 to 1. For example, i = 3 gives 3 / 7 * 255 ≈
        // 109.3, which is rounded to 109, and i = 8 starts again at 0.
        const double ramp = (double) (i % 8) / 7.0;
        display.getSlider (i).setValue ((unsigned char) std::lround (255.0 * ramp), juce::dontSendNotification);
    }
    display.setActiveStepCount (24);
    page.getOnButton().setToggleState (true, juce::dontSendNotification);
    page.getLengthBox().setValue (22, juce::dontSendNotification);
    page.getSwingBox().setValue (4, juce::dontSendNotification);
    page.getClockBox().setValue (6, juce::dontSendNotification);
    page.getKeyLoopBox().setValue (1, juce::dontSendNotification);
    page.getSlewFader().setValue (90, juce::dontSendNotification);
    paintAt (page, g, area);
}

// All three subjects share one window size of 1024 x 656.
const bool SequencerPageSubjectsRegistered = [] {
    Snapshot::add ({ "page/arpeggiator", "the arpeggiator page: a 16-step user pattern, step 4 tied, user pattern 3 selected",
                     1024, 656, [] (juce::Graphics& g, Area a) { paintArpeggiatorPage (g, a, false); } });
    Snapshot::add ({ "page/arpeggiator-settings", "the arpeggiator page with its settings panel open over the overlay", 1024, 656,
                     [] (juce::Graphics& g, Area a) { paintArpeggiatorPage (g, a, true); } });
    Snapshot::add ({ "page/control-sequencer", "the control-sequencer page: 24 steps of a rising ramp", 1024, 656,
                     paintControlSequencerPage });
    return true;
}();
} // namespace
