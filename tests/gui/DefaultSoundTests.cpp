// The default program as the user meets it: the emulated instrument starts on it, and the
// overview shows its pitch-bend ranges as two semitones up and two down.
#include "EmulatedGlobalSynthFixture.h"
#include "WidgetTestSupport.h"

#include "ProgramData.h"
#include "Tabs/PortamentoSection.h"

#include <gtest/gtest.h>

using DefaultSound = settings_testing::EmulatedGlobalSynthFixture;

TEST_F (DefaultSound, TheInstrumentsFirstSoundBendsTwoSemitonesEachWayOnTheOverview)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    connect();
    for (auto offset : { kPitchBendUpOffset, kPitchBendDownOffset })
    {
        EXPECT_EQ (synth->getEditBuffer()[offset], defaultProgram()[offset]) << offset;
        EXPECT_EQ ((int) defaultProgram()[offset], kPitchBendCentre + 2) << offset;
    }

    juce::Component overview;
    PortamentoSection section;
    overview.addAndMakeVisible (section);
    const auto& up = section.getFader (PortamentoSection::bendUpFader);
    const auto& down = section.getFader (PortamentoSection::bendDownFader);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return up.getValueText() == "2"; })) << up.getValueText();
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return down.getValueText() == "-2"; })) << down.getValueText();
    overview.removeChildComponent (&section);
}
