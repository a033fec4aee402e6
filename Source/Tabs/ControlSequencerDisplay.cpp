/*
 * Creates 32 step sliders in alternating bar colours and spreads them as equal columns across the
 * step area. On each parent change it binds slider i to step parameter 123 + i and adds a callback
 * on the length parameter, which enables only the first (value + 2) sliders.
 */
#include "Tabs/ControlSequencerDisplay.h"

#include "Models/Bindings.h"
#include "Tabs/StepDisplayParts.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

ControlSequencerDisplay::ControlSequencerDisplay()
{
    for (int i = 0; i < stepCount; ++i)
    {
        auto slider = std::make_shared<ControlSequencerSlider>();
        // Even steps are yellow and odd steps orange.
        slider->setBarStyle (i % 2 == 0 ? StepDisplayParts::yellowStyle : StepDisplayParts::orangeStyle);
        addAndMakeVisible (*slider);
        sliders.push_back (std::move (slider));
    }

    // Gives the new sliders and the background the current level of detail.
    levelOfDetailChanged();
}

ControlSequencerDisplay::~ControlSequencerDisplay()
{
    bindings.clear();
}

void ControlSequencerDisplay::setActiveStepCount (std::uint16_t count)
{
    // activeStepCount starts empty, so the first call always applies, even for a count of 0.
    if (activeStepCount == count)
        return;

    activeStepCount = count;
    for (int i = 0; i < stepCount; ++i)
    {
        const bool active = i < (int) count;
        auto& slider = *sliders[(size_t) i];
        slider.setEnabled (active);
        slider.setInterceptsMouseClicks (active, active);
    }
}

void ControlSequencerDisplay::levelOfDetailChanged()
{
    for (auto& slider : sliders)
        slider->setLevelOfDetail (getLevelOfDetail());

    background = StepDisplayParts::backgroundPicture (getLevelOfDetail());
    repaint();
}

void ControlSequencerDisplay::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void ControlSequencerDisplay::resized()
{
    stepArea = StepDisplayParts::stepsArea (getLocalBounds());
    applyBoundsToComponents (columnsScaled (stepArea, stepCount, 1.0f), sliders);
}

void ControlSequencerDisplay::parentHierarchyChanged()
{
    bindings.clear();

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    for (int i = 0; i < stepCount; ++i)
        bindings.push_back (synth->bindControl<unsigned char> (firstStepParameter + i, sliders[(size_t) i].get()));

    bindings.push_back (synth->bindCallback (lengthParameter, [this] (std::uint16_t value) {
        // For example, a length value of 6 gives a count of 8: sliders 0 to 7 are enabled, and 8
        // to 31 are faded and ignore clicks.
        setActiveStepCount ((std::uint16_t) (value + shortestLength));
    }));
}
