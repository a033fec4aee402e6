/*
 * Shows one envelope stage as two screen-styled sliders, value and curve, each painting its
 * current value as centred white digits, with a caption for each. What is shown follows the level
 * of detail: level 0 keeps only the value screen and level 2 stacks all four parts in rows.
 */
#include "Tabs/EnvelopeValueDisplay.h"

#include "UI/LayoutHelpers.h"
#include "UI/TextSizingGroup.h"

#include <BinaryData.h>

EnvelopeValueDisplay::Slider::Slider()
{
    background.setImage (BinaryData::selector_screen_png, BinaryData::selector_screen_pngSize, 0, 0, 0, 0);
    // The screen image is stretched over the whole slider rather than kept at its own size.
    background.setDrawMode (ResizableImage::stretchedWhole);
}

void EnvelopeValueDisplay::Slider::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());

    const auto layout = getReadoutLayout();
    g.setFont (layout.font);
    g.setColour (juce::Colours::white);
    Vesk12LookAndFeel::drawWrappedLines (g, layout.lines, layout.font, layout.area, juce::Justification::centred);
}

Vesk12LookAndFeel::TextLayout EnvelopeValueDisplay::Slider::getReadoutLayout() const
{
    // A third of the height, but not below what can be read while the screen has room for
    // it; a screen too small for that shows no digits.
    const auto area = getLocalBounds().reduced (textInset);
    const auto text = juce::String (static_cast<int> (getValue()));
    const float fontHeight = juce::jmax (static_cast<float> (getHeight() / fontDivisor), legibleTextHeight);
    auto layout = Vesk12LookAndFeel::layOutText (text, juce::Font (fontHeight), area);
    if (! layout.fits())
        layout.lines.clear();
    return layout;
}

void EnvelopeValueDisplay::Slider::valueChanged()
{
    // The base class handles the change first; the repaint then redraws the digits with the new
    // value.
    Vesk12Slider::valueChanged();
    repaint();
}

EnvelopeValueDisplay::EnvelopeValueDisplay (const juce::String& stageName)
    : name (stageName)
{
    addAndMakeVisible (valueCaption);
    addAndMakeVisible (curveCaption);
    addAndMakeVisible (valueSlider);
    addAndMakeVisible (curveSlider);
    // Runs the layout once so the parts' visibility matches the starting level before any resize.
    levelOfDetailChanged();
}

EnvelopeValueDisplay::~EnvelopeValueDisplay() = default;

void EnvelopeValueDisplay::resized()
{
    const auto bounds = getLocalBounds();
    const int level = getLevelOfDetail();

    if (level == 0)
    {
        valueSlider.setVisible (true);
        curveSlider.setVisible (false);
        valueCaption.setVisible (false);
        curveCaption.setVisible (false);
        valueSlider.setBounds (scaleAroundCentre (bounds, levelZeroScale, levelZeroScale));
    }
    else if (level == 2)
    {
        juce::Component* const stack[] = { &valueSlider, &valueCaption, &curveSlider, &curveCaption };
        // Rows run value screen, value caption, curve screen, curve caption, weighted 2:1:2:1 so
        // each screen gets twice its caption's share.
        const auto rows = rowsByWeights ({ 2.0f, 1.0f, 2.0f, 1.0f }, bounds, 0);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            stack[i]->setVisible (true);
            stack[i]->setBounds (scaleAroundCentre (rows[i], rowScale, rowScale));
        }
    }
    // Level 1 is never chosen by the page: the parts stay as they are.
}

void EnvelopeValueDisplay::levelOfDetailChanged()
{
    resized();
}
