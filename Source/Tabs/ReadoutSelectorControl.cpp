#include "Tabs/ReadoutSelectorControl.h"

#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

ReadoutSelectorControl::ReadoutSelectorControl()
    : Vesk12ControlComponent<int> (0, 1, 1)
{
    constexpr int i = pictureInset;
    darkOption = makeResizableImage (BinaryData::option_dark_png, BinaryData::option_dark_pngSize, i, i, i, i);
    litOption = makeResizableImage (BinaryData::option_lit_png, BinaryData::option_lit_pngSize, i, i, i, i);

    for (auto* label : { &firstOption, &secondOption })
    {
        label->setFont (juce::Font (optionFontHeight));
        label->setBorderSize (juce::BorderSize<int> (optionBorder));
    }

    // A click switches the option through the control model; the button keeps no state.
    button.setClickingTogglesState (false);
    button.addListener (this);
    addAndMakeVisible (button);
    addAndMakeVisible (firstOption);
    addAndMakeVisible (secondOption);
    updateLook();
}

ReadoutSelectorControl::~ReadoutSelectorControl()
{
    button.removeListener (this);
}

void ReadoutSelectorControl::setOptions (const std::vector<juce::String>& options, const std::vector<juce::String>& shortOptions)
{
    jassert (options.size() >= 2);
    optionTexts.clear();
    shortOptionTexts.clear();
    if (options.size() >= 1)
        optionTexts.add (&firstOption, options[0]);
    if (options.size() >= 2)
        optionTexts.add (&secondOption, options[1]);
    if (shortOptions.size() >= 2)
    {
        shortOptionTexts.add (&firstOption, shortOptions[0]);
        shortOptionTexts.add (&secondOption, shortOptions[1]);
    }
}

void ReadoutSelectorControl::setButtonText (const juce::String& text)
{
    button.setButtonText (text);
}

void ReadoutSelectorControl::resized()
{
    const auto bounds = getLocalBounds();
    const auto halves = arrangement == buttonAbove ? rowsScaled (bounds, 2, 1.0f) : columnsScaled (bounds, 2, 1.0f);
    button.setBounds (halves[0]);

    const auto optionRows = rowsScaled (halves[1], 2, 1.0f);
    firstOption.setBounds (scaleAroundCentre (optionRows[0], optionScale, optionScale));
    secondOption.setBounds (scaleAroundCentre (optionRows[1], optionScale, optionScale));

    // Names too small to read help no one: the short forms, else the lamps alone.
    if (! optionTexts.fitLegibleText (0, 0, optionFontMaximum, legibleTextHeight) && ! shortOptionTexts.getEntries().empty())
        shortOptionTexts.fitLegibleText (0, 0, optionFontMaximum, legibleTextHeight);
}

void ReadoutSelectorControl::valueChanged()
{
    updateLook();
}

void ReadoutSelectorControl::buttonClicked (juce::Button*)
{
    setValue ((getValue() + 1) % 2, juce::sendNotificationSync);
}

void ReadoutSelectorControl::updateLook()
{
    const int value = getValue();
    if (value != 0 && value != 1)
        return;

    auto& lit = value == 0 ? firstOption : secondOption;
    auto& dark = value == 0 ? secondOption : firstOption;
    lit.setBackgroundImage (litOption);
    lit.setColour (juce::Label::textColourId, juce::Colours::white);
    dark.setBackgroundImage (darkOption);
    dark.setColour (juce::Label::textColourId, juce::Colours::black);
}
