// A fader bound to a parameter of the real synth model on in-memory ports: the user's drag
// is sent to the instrument and shown as the mapped value text; the instrument's change
// moves the fader and its text without anything going back.
#include "SliderTestSupport.h"

#include "UI/OverviewFader.h"
#include "core/SynthTestFixture.h"

using namespace slider_tests;
using namespace synth_testing;

namespace
{
constexpr int swingParameter = 163;
constexpr float swingTextOffset = 50.0f;
} // namespace

class BoundSlider : public SynthFixture
{
};

TEST_F (BoundSlider, ADragChangesTheParameterAndTheValueLabelShowsTheMappedText)
{
    connect();
    synth->setParameter (swingParameter, 4, false);
    clearSent();

    OverviewFader fader;
    const auto valueLabel = fader.getValueLabel();
    fader.setRange (0, 25, 0);
    fader.getValueMapper().setOffset (swingTextOffset);
    fader.setSize (40, 200); // cap 18 high: 182 pixels of travel

    auto binding = synth->bindControl (swingParameter, static_cast<Vesk12Control<unsigned char>*> (&fader));
    EXPECT_EQ (fader.getValue(), 4);
    EXPECT_EQ (valueLabel->getText(), "54") << "the bound value shows at once, mapped";
    EXPECT_TRUE (sent().empty());

    Gesture drag (fader, { 20.0f, 150.0f });
    drag.dragBy (0.0f, -91.0f); // half the travel: 4 / 25 + 0.5 of the range
    drag.release();

    const int expected = static_cast<int> ((4.0f / 25.0f + 0.5f) * 25.0f);
    EXPECT_EQ (fader.getValue(), expected);
    EXPECT_EQ (synth->getParameter (swingParameter), expected);
    EXPECT_EQ (sent(), nrpn (0, swingParameter, expected)) << "one NRPN on the receive channel";
    EXPECT_EQ (valueLabel->getText(), juce::String (expected + 50));

    // From the instrument: the fader and its text follow, nothing is sent back.
    clearSent();
    receive (nrpn (0, swingParameter, 25));
    EXPECT_EQ (fader.getValue(), 25);
    EXPECT_EQ (valueLabel->getText(), "75");
    EXPECT_EQ (fader.getCap().getY(), 0) << "the cap moved to the top";
    EXPECT_TRUE (sent().empty());
}
