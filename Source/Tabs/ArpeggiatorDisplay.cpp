/*
 * Styles, lays out and binds the 32 step bars of the pattern being edited. The constructor adds
 * every bar with alternating colours. Whenever the display moves in the hierarchy,
 * parentHierarchyChanged rebinds each bar's velocity, gate and previous-step gate models, along
 * with the pattern length. setPatternLength then enables only the bars inside the pattern, and the
 * mode and level of detail are pushed down to every bar.
 */
#include "Tabs/ArpeggiatorDisplay.h"

#include "Models/Bindings.h"
#include "Tabs/StepDisplayParts.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

ArpeggiatorDisplay::ArpeggiatorDisplay()
{
    for (int i = 0; i < stepCount; ++i)
    {
        auto& step = steps[(size_t) i];
        // Neighbouring steps alternate in colour: yellow on the even ones.
        step.setBarStyle (i % 2 == 0 ? StepDisplayParts::yellowStyle : StepDisplayParts::orangeStyle);
        addAndMakeVisible (step);
    }

    setMode (ArpeggiatorDisplaySlider::velocityMode);
    levelOfDetailChanged();
}

ArpeggiatorDisplay::~ArpeggiatorDisplay()
{
    bindings.clear();
}

void ArpeggiatorDisplay::setMode (int newMode)
{
    mode = newMode;
    for (auto& step : steps)
        step.setEditMode (newMode);
}

void ArpeggiatorDisplay::setPatternLength (std::uint16_t value)
{
    // The parameter holds the length minus 1, so a value of 15 puts steps 0 to 15 in the pattern.
    const auto inPattern = (std::uint16_t) (value + 1);

    for (int i = 0; i < stepCount; ++i)
    {
        const bool active = i < inPattern;
        auto& step = steps[(size_t) i];
        step.setEnabled (active);
        // Bars outside the pattern let clicks pass through as well as looking disabled, so they
        // can't be edited.
        step.setInterceptsMouseClicks (active, active);
    }
}

void ArpeggiatorDisplay::levelOfDetailChanged()
{
    for (auto& step : steps)
        step.setLevelOfDetail (getLevelOfDetail());

    background = StepDisplayParts::backgroundPicture (getLevelOfDetail());
    repaint();
}

void ArpeggiatorDisplay::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void ArpeggiatorDisplay::resized()
{
    stepsArea = StepDisplayParts::stepsArea (getLocalBounds());
    const auto columns = columnsScaled (stepsArea, stepCount, 1.0f);

    for (size_t i = 0; i < columns.size(); ++i)
        steps[i].setBounds (columns[i]);
}

void ArpeggiatorDisplay::parentHierarchyChanged()
{
    // Dropped first, so that moving to another parent never leaves two sets of bindings on the
    // same bars.
    bindings.clear();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    bindings.push_back (synth->bindCallback (patternLengthParameter, [this] (std::uint16_t value) { setPatternLength (value); }));

    for (int i = 0; i < stepCount; ++i)
    {
        auto& step = steps[(size_t) i];
        bindings.push_back (synth->bindControl<unsigned char> (firstVelocityParameter + i, &step.getVelocityControl()));
        bindings.push_back (synth->bindControl<unsigned char> (firstGateParameter + i, &step.getGateControl()));
        // Each bar also watches the gate of the step before it, to draw a tie coming in from the
        // left; step 0 has no step before it, so its previous-gate model stays unbound.
        if (i > 0)
            bindings.push_back (synth->bindControl<unsigned char> (firstGateParameter + i - 1, &step.getPreviousGateControl()));
    }
}
